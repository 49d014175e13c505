// The player's colours on the page: a choice of the maze screens' palettes,
// the window's own (platform/ways/palettes.h, named by the program), kept in
// the browser's storage. The picture keeps its colour numbers; only the
// colours it is shown in change.
(function () {
  'use strict';

  const page = Module.page;
  const kStored = 'trundlepaths.palette';

  function stored(key) {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;  // storage refused: the page's defaults
    }
  }
  function store(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // not kept, but still used in this page
    }
  }

  // In the help panel, which has the room: the bar's line stays one line.
  const heading = document.createElement('h2');
  heading.textContent = 'Colours';
  const label = document.createElement('label');
  label.textContent = 'The maze screens in ';
  const choice = document.createElement('select');
  choice.id = 'palette';
  label.appendChild(choice);
  const help = document.getElementById('help');
  help.appendChild(heading);
  help.appendChild(label);

  let applied = false;
  function apply() {
    if (!page.started()) return;
    const length = lengthBytesUTF8(choice.value) + 1;
    const name = _malloc(length);
    stringToUTF8(choice.value, name, length);
    const known = Module._tp_web_set_palette(name) !== 0;
    _free(name);
    if (!known) choice.value = 'game';
    applied = true;
  }
  choice.addEventListener('change', () => {
    store(kStored, choice.value);
    apply();
    // The cursor keys and Space are the game's, not the list's.
    choice.blur();
    page.setStatus(`Colours: ${choice.value}.`);
  });

  // The names come from the program, once it runs; the first wait of the
  // game shows the kept choice.
  page.onSleep(() => {
    if (applied) return;
    if (choice.options.length === 0) {
      for (let i = 0; ; ++i) {
        const name = Module._tp_web_palette_name(i);
        if (!name) break;
        const option = document.createElement('option');
        option.value = UTF8ToString(name);
        option.textContent = option.value;
        choice.appendChild(option);
      }
      choice.value = stored(kStored) || 'game';
      if (choice.selectedIndex < 0) choice.value = 'game';
    }
    apply();
  });
})();
