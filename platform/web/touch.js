// Playing by touch: the on-screen keys, and swipes and taps on the picture
// and the bare page around it.
// A touched key is given to the game exactly as the same key typed, so a
// game played by touch records, and replays, as one played on a keyboard.
(function () {
  'use strict';

  // A swipe steers once the finger has gone this far in one main direction.
  const kSwipeStartPx = 24;
  // A touch that ends within this distance of where it began is a tap.
  const kTapMostPx = 10;
  const kLongestKey = 8;

  const page = Module.page;
  const body = document.body;

  // The key string a name of a replay file stands for, as the game reads it.
  const keyStrings = new Map();
  function keyString(name) {
    if (!keyStrings.has(name)) {
      const nameBytes = lengthBytesUTF8(name) + 1;
      const scratch = _malloc(nameBytes + kLongestKey);
      stringToUTF8(name, scratch, nameBytes);
      const length = Module._tp_web_key_from_name(scratch, scratch + nameBytes, kLongestKey);
      keyStrings.set(name, length < 0 ? null : Array.from(HEAPU8.subarray(scratch + nameBytes, scratch + nameBytes + length)));
      _free(scratch);
    }
    return keyStrings.get(name);
  }
  // For the other ways of giving keys (reading.js, pad.js).
  page.keyNamed = keyString;
  function press(name) {
    const bytes = keyString(name);
    if (bytes) page.giveKey(bytes, false);
  }

  // The touch keys show once the screen is touched (or is a touch screen
  // to begin with) and step aside when keys are typed.
  function useTouch(touch) {
    body.classList.toggle('touch', touch);
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) useTouch(true);
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') useTouch(true);
  }, { capture: true });
  document.addEventListener('keydown', (event) => {
    if (event.isTrusted && !event.altKey) useTouch(false);
  }, { capture: true });

  // While the ball rolls a touch of Q ends the maze, a whole multi-level
  // game, at once, and it is a thumb's slip from the direction keys: it asks
  // for a second touch within this long, and says so.
  const kSecondTouchMs = 2000;
  let quitArmedUntil = 0;
  function pressQ() {
    const rolling = body.dataset.reads === 'play' && !page.waitingForKey;
    if (!rolling || performance.now() < quitArmedUntil) {
      quitArmedUntil = 0;
      press('q');
      return;
    }
    quitArmedUntil = performance.now() + kSecondTouchMs;
    page.setStatus('Touch Q again to give up the maze.');
  }

  // A key acts as the finger comes down: the ball does not wait.
  for (const button of document.querySelectorAll('button[data-key]')) {
    const name = button.dataset.key;
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      button.classList.add('pressed');
      if (name === 'q') pressQ();
      else press(name);
    });
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(end, () => button.classList.remove('pressed'));
    }
  }

  // On the picture, and on the bare page between it and the keys (where the
  // thumb is when the phone is upright, off the maze): a swipe steers in its
  // main direction, a tap is any key. The keys, the buttons and the panels
  // keep their own touches.
  function steersHere(target) {
    if (!(target instanceof Element)) return false;
    return target === body || target === document.documentElement || target.closest('#screen-area, #status') !== null;
  }
  let stroke = null;
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' || !steersHere(event.target)) return;
    event.preventDefault();
    stroke = { id: event.pointerId, x: event.clientX, y: event.clientY, steered: null, far: false };
  });
  document.addEventListener('pointermove', (event) => {
    if (!stroke || event.pointerId !== stroke.id) return;
    event.preventDefault();
    const dx = event.clientX - stroke.x;
    const dy = event.clientY - stroke.y;
    if (Math.hypot(dx, dy) > kTapMostPx) stroke.far = true;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipeStartPx) return;
    const direction = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'right' : 'left') : (dy > 0 ? 'down' : 'up');
    // One stroke may turn more than once: each new direction steers anew.
    stroke.x = event.clientX;
    stroke.y = event.clientY;
    if (direction === stroke.steered) return;
    stroke.steered = direction;
    press(direction);
  });
  document.addEventListener('pointerup', (event) => {
    if (!stroke || event.pointerId !== stroke.id) return;
    const tapped = !stroke.far && stroke.steered === null;
    stroke = null;
    if (tapped) press('space');
  });
  document.addEventListener('pointercancel', (event) => {
    if (stroke && event.pointerId === stroke.id) stroke = null;
  });

  // While playing by touch the page keeps the gestures: no scrolling,
  // zooming, pull-to-refresh or going back, and no menu on a long press.
  // A button's own touch start is left alone, or it would never be clicked.
  const claim = (event) => {
    if (!body.classList.contains('touch') || event.target.closest('#help, [data-editor]')) return;
    if (event.type === 'touchstart' && event.target.closest('button:not([data-key])')) return;
    event.preventDefault();
  };
  for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart']) {
    document.addEventListener(type, claim, { passive: false });
  }
})();
