// The worker's side of the maze workshop (workshop_main.cpp): the editor
// sends a text, the worker answers with its check, its proof, its picture
// and its marks. Texts that come while the program is still loading wait.
'use strict';

(function () {
  const kPixels = 320 * 200;
  let ready = false;
  const early = [];

  function withText(text, use) {
    const length = lengthBytesUTF8(text);
    const copy = _malloc(length + 1);
    stringToUTF8(text, copy, length + 1);
    try {
      return use(copy, length);
    } finally {
      _free(copy);
    }
  }

  function answer(message) {
    if (message.kind === 'catalogue') {
      postMessage({ kind: 'catalogue', mazes: JSON.parse(UTF8ToString(Module._tp_workshop_catalogue())) });
      return;
    }
    if (message.kind !== 'check') return;
    const started = performance.now();
    const result = JSON.parse(withText(message.text, (text, length) => UTF8ToString(Module._tp_workshop_check(text, length, message.shown))));
    const picture = HEAPU8.slice(Module._tp_workshop_picture(), Module._tp_workshop_picture() + kPixels);
    const marks = HEAPU8.slice(Module._tp_workshop_marks(), Module._tp_workshop_marks() + kPixels);
    const palette = HEAPU8.slice(Module._tp_workshop_palette(), Module._tp_workshop_palette() + 12);
    const written = result.written || [];
    delete result.written;
    postMessage({
      kind: 'checked', text: message.text, shown: message.shown, sent: message.sent, result: result, written: written,
      picture: picture, marks: marks, palette: palette, checkMs: performance.now() - started,
    }, [picture.buffer, marks.buffer]);
  }

  self.onmessage = (event) => {
    if (ready) answer(event.data);
    else early.push(event.data);
  };
  Module.onRuntimeInitialized = () => {
    ready = true;
    for (const message of early.splice(0)) answer(message);
  };
})();
