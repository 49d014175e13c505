// Words a screen reader can read: when a screen waits for a key (the
// questions, the title, the menus, the rating and the score), its words go
// into a polite live region as plain text, read from the screen itself by
// the program (services/screen_words.h). In play nothing is said: the ball
// does not wait for a reader.
(function () {
  'use strict';

  const page = Module.page;
  const region = document.createElement('div');
  region.id = 'words';
  region.className = 'for-readers';
  region.setAttribute('aria-live', 'polite');
  document.body.appendChild(region);

  page.onSleep((waitsForKey) => {
    // What the game reads, as reading.js names it.
    if (!waitsForKey || document.body.dataset.reads === 'play') return;
    const words = UTF8ToString(Module._tp_web_screen_words());
    if (words !== region.textContent) region.textContent = words;
  });
})();
