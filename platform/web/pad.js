// Game controllers on the page: the browser's pads (the standard mapping),
// read on animation frames while one is there and at each of the game's
// waits, never in a loop of their own. What a button or the stick does is
// the window's own rule (platform/ways/pad_rule.h, through web_pad.cpp):
// the pad only types the keys a player would type, so a game played with it
// records and replays as one played on the keyboard.
(function () {
  'use strict';

  // The standard mapping's buttons, in the order of PadButton: A, B, Back,
  // Start and the D-pad's up, down, left and right.
  const kButtons = [0, 1, 8, 9, 12, 13, 14, 15];
  const kStick = { x: 0, y: 1 };

  const page = Module.page;
  if (!navigator.getGamepads) return;

  // What was last read of the pads: every pad's buttons together, the stick
  // of the one pushed furthest.
  let held = kButtons.map(() => false);
  let stick = [0, 0];
  let present = false;
  let used = false;
  let framePending = false;

  function readPads() {
    let pads = [];
    try {
      pads = Array.from(navigator.getGamepads() || []).filter((pad) => pad && pad.connected !== false);
    } catch {
      // A page not allowed the pads has none.
    }
    const buttons = kButtons.map((number) => pads.some((pad) => {
      const button = pad.buttons[number];
      return Boolean(button && (typeof button === 'object' ? button.pressed : button > 0.5));
    }));
    let axes = [0, 0];
    for (const pad of pads) {
      const x = Number(pad.axes[kStick.x]) || 0;
      const y = Number(pad.axes[kStick.y]) || 0;
      if (Math.max(Math.abs(x), Math.abs(y)) > Math.max(Math.abs(axes[0]), Math.abs(axes[1]))) axes = [x, y];
    }
    return { present: pads.length > 0, buttons: buttons, axes: axes };
  }

  // What the rule answered: whether to toggle the pause, then the keys.
  function follow(answer) {
    const toggle = HEAPU8[answer] !== 0;
    const count = HEAPU8[answer + 1];
    for (let i = 0, at = answer + 2; i < count; ++i) {
      const length = HEAPU8[at];
      page.giveKey(Array.from(HEAPU8.subarray(at + 1, at + 1 + length)), false);
      at += 1 + length;
    }
    // The pause waits for the game to be asleep, as a click on Pause would.
    if (toggle) setTimeout(() => page.togglePause(), 0);
  }

  function showChoice() {
    if (!used) return;
    const words = UTF8ToString(Module._tp_web_pad_choice());
    if (words) page.setStatus(`${words}: A takes it, up and down choose.`, true);
    else if (choiceShown) page.setStatus('');
    choiceShown = words !== '';
  }
  let choiceShown = false;

  function poll() {
    if (!page.started()) return;
    const now = performance.now();
    const pads = readPads();
    if (!pads.present) {
      if (present) {
        // A pad gone in play pauses the game, and nothing it held stays held.
        Module._tp_web_pad_let_go();
        held = kButtons.map(() => false);
        stick = [0, 0];
        if (Module._tp_web_pad_in_play() && !page.pausedByHand()) setTimeout(() => page.togglePause(), 0);
      }
      present = false;
      return;
    }
    present = true;
    seen = true;
    lookForPads();
    let changed = false;
    pads.buttons.forEach((pressed, i) => {
      if (pressed === held[i]) return;
      held[i] = pressed;
      changed = true;
      follow(Module._tp_web_pad_button(i, pressed ? 1 : 0, now));
    });
    if (pads.axes[0] !== stick[0] || pads.axes[1] !== stick[1]) {
      stick = pads.axes;
      changed = true;
      follow(Module._tp_web_pad_stick(stick[0], stick[1], now));
    }
    follow(Module._tp_web_pad_tick(now));
    if (changed) {
      // The touch keys step aside while a pad plays.
      if (!used) page.setStatus('A game controller: the D-pad or the stick steers, A is Y or goes on, B is N, Start pauses.');
      used = true;
      document.body.classList.remove('touch');
      showChoice();
    }
    nextFrame();
  }
  function nextFrame() {
    if (framePending || !present) return;
    framePending = true;
    requestAnimationFrame(() => {
      framePending = false;
      poll();
    });
  }

  // A browser looks at the pads hundreds of times a second for as long as
  // a page listens for them to come and go (Chromium at 250 Hz, in a thread
  // of its own). So until a pad has been seen the page looks for one only
  // outside a maze's play, at the questions and menus: a pad picked up while
  // the ball rolls is seen at the next of them. Once one has been seen the
  // page keeps looking, as the pad is read in play and may come and go.
  let inPlay = false;
  let seen = false;
  let looking = false;
  const padsChanged = () => poll();
  function lookForPads() {
    const look = seen || !inPlay;
    if (look === looking) return;
    looking = look;
    for (const type of ['gamepadconnected', 'gamepaddisconnected']) {
      if (look) window.addEventListener(type, padsChanged);
      else window.removeEventListener(type, padsChanged);
    }
  }
  lookForPads();
  page.onSleep(() => {
    if (looking) poll();
  });
  page.onReading((kind) => {
    inPlay = page.readKinds[kind] === 'play';
    lookForPads();
    showChoice();
  });
})();
