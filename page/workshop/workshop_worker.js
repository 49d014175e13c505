// The worker's side of the maze workshop (workshop_main.cpp): the editor
// sends a text, the worker answers with its check, its proof, its picture
// and its marks; the page sends mazes of one's own it is to play, and the
// worker proves them. Texts that come while the program is still loading wait.
'use strict';

(function () {
  const kPixels = 320 * 200;
  let ready = false;
  const early = [];

  function answer(message) {
    if (message.kind === 'catalogue') {
      postMessage({ kind: 'catalogue', mazes: JSON.parse(UTF8ToString(Module._tp_workshop_catalogue())) });
      return;
    }
    if (message.kind === 'prove') {
      // Mazes of one's own for the game (page_mazes.js): the line that
      // refuses the first bad one, or the names a recording gives them.
      const names = [];
      for (const file of message.files) {
        const refused = withText(file.name, (name) =>
          withText(file.text, (text, length) => Module._tp_workshop_prove_maze(name, text, length)));
        if (refused) {
          postMessage({ kind: 'proved', refusal: UTF8ToString(refused) });
          return;
        }
        names.push(UTF8ToString(Module._tp_workshop_proved_name()));
      }
      postMessage({ kind: 'proved', refusal: null, names: names });
      return;
    }
    if (message.kind === 'read replay') {
      // A replay for the game (links.js): the line that refuses it, or its
      // keys as lists the page keeps outside the game's memory.
      const refused = withText(message.text, (text, length) => Module._tp_workshop_read_replay(text, length));
      if (refused) {
        postMessage({ kind: 'replay read', refusal: UTF8ToString(refused) });
        return;
      }
      const count = Module._tp_workshop_replay_keys();
      const reads = HEAPF64.slice(Module._tp_workshop_replay_reads() / 8, Module._tp_workshop_replay_reads() / 8 + count);
      const keyEnds = HEAPU32.slice(Module._tp_workshop_replay_key_ends() / 4, Module._tp_workshop_replay_key_ends() / 4 + count);
      const bytes = count > 0 ? keyEnds[count - 1] : 0;
      const keyBytes = HEAPU8.slice(Module._tp_workshop_replay_key_bytes(), Module._tp_workshop_replay_key_bytes() + bytes);
      postMessage({
        kind: 'replay read', refusal: null, reads: reads, keyEnds: keyEnds, keyBytes: keyBytes,
        mazes: UTF8ToString(Module._tp_workshop_replay_mazes()),
      }, [reads.buffer, keyEnds.buffer, keyBytes.buffer]);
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
