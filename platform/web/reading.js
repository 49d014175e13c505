// The touch keys show what the game's read asks for: the other keys step
// back, dimmed, and still type if touched (the game decides what a key
// does). Which keys a read asks for is the program's rule
// (services/read_mode.h), asked through web_reading.cpp.
(function () {
  'use strict';

  // ReadMode::Kind, in its order.
  const kReadKinds = ['any_key', 'yes_no', 'level_letter', 'maze_letter', 'play', 'none'];

  const page = Module.page;
  const keys = Array.from(document.querySelectorAll('button[data-key]'));

  function asksFor(bytes) {
    if (!bytes) return false;
    const copy = _malloc(bytes.length);
    HEAPU8.set(bytes, copy);
    const asked = Module._tp_web_asks_for(copy, bytes.length) !== 0;
    _free(copy);
    return asked;
  }

  page.onReading((kind) => {
    document.body.dataset.reads = kReadKinds[kind];
    for (const button of keys) {
      const asked = asksFor(page.keyNamed(button.dataset.key));
      button.classList.toggle('not-asked', !asked);
      button.setAttribute('aria-disabled', String(!asked));
    }
  });
})();
