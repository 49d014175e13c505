// The page around the game: the game's clock, the canvas, the keys, the
// sound and the buttons. The game calls in through page_library.js; tests and
// tools look in through window.trundlepaths.
Module.page = (function () {
  'use strict';

  // The PC's codes of the keys that type nothing, read from the program's
  // one table (web_keys.cpp) once it runs; until then no key is the game's.
  const kKeyCodeNames = [
    'enter', 'escape', 'backspace', 'tab', 'break', 'shiftTab', 'f1', 'shiftF1', 'ctrlF1', 'altF1',
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
  ];
  const kExtendedKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete'];
  let keyCodes = null;
  function readKeyCodes() {
    if (Module._tp_web_key_code_count() !== kKeyCodeNames.length) throw new Error('the page and the program disagree on the key codes');
    const table = HEAPU8.subarray(Module._tp_web_key_codes(), Module._tp_web_key_codes() + kKeyCodeNames.length);
    keyCodes = {};
    kKeyCodeNames.forEach((name, i) => {
      keyCodes[name] = table[i];
    });
  }
  // Keys typed faster than the game reads them wait here, as in the
  // machine's own buffer; a page left alone does not pile up more.
  const kMostQueuedKeys = 64;

  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const muteButton = document.getElementById('mute');

  // The game's clock, in milliseconds, is the machine's (web_pause.cpp):
  // it stands still by the window's own rule (platform/pause_rule.h) while
  // the page is hidden, while its window does not have the focus and while
  // the player pauses it. Until the program runs it runs with the page's.
  let programReady = false;
  function now() {
    return programReady ? Module._tp_web_game_ms() : performance.now();
  }
  // Whether the game stands still, as the machine last said.
  let standing = false;

  // The game sleeps here between its steps and while it waits for a key.
  let sleeper = null;
  // How often the game has been woken and the picture drawn, for tests
  // that hold the page to doing nothing while nothing changes.
  let wakes = 0;
  let framesDrawn = 0;
  function wake() {
    const woken = sleeper;
    if (!woken) return;
    sleeper = null;
    wakes += 1;
    clearTimeout(woken.timer);
    woken.wakeUp();
  }
  // The deadline is on the page's real clock; the machine gives none while
  // the game stands still.
  function armTimer() {
    if (!sleeper || sleeper.deadline === Infinity) return;
    const left = sleeper.deadline - performance.now();
    if (left <= 0) {
      wake();
      return;
    }
    sleeper.timer = setTimeout(armTimer, Math.ceil(left));
  }
  // Whoever looks in at each of the game's waits, told whether it waits for
  // a key alone (pad.js, words.js).
  const sleepListeners = [];
  function sleep(deadline, wakeOnKey, wakeUp) {
    noticeReplayEnd();
    for (const listener of sleepListeners) listener(wakeOnKey && deadline === Infinity);
    sleeper = { deadline: deadline, wakeOnKey: wakeOnKey, wakeUp: wakeUp, timer: 0 };
    if (wakeOnKey && keys.length > 0) {
      wake();
      return;
    }
    armTimer();
  }

  const keys = [];
  function keyString(event) {
    if (!keyCodes) return null;
    const key = event.key;
    switch (key) {
      case 'Enter': return [keyCodes.enter];
      case 'Escape': return [keyCodes.escape];
      case 'Backspace': return [keyCodes.backspace];
      case 'Pause':
      case 'Cancel': return event.ctrlKey ? [keyCodes.break] : null;
      default: break;
    }
    const functionKey = /^F([1-9]|10)$/.exec(key);
    if (functionKey) {
      const first = event.altKey ? keyCodes.altF1 : event.ctrlKey ? keyCodes.ctrlF1 : event.shiftKey ? keyCodes.shiftF1 : keyCodes.f1;
      return [0, first + Number(functionKey[1]) - 1];
    }
    if (kExtendedKeys.indexOf(key) >= 0) return [0, keyCodes[key]];
    // Typed characters as typed, Shift and layout included; shortcuts with
    // Ctrl, Alt or the system key stay the browser's.
    const shortcut = event.metaKey || ((event.ctrlKey || event.altKey) && !event.getModifierState('AltGraph'));
    if (key.length === 1 && !shortcut) {
      const code = key.charCodeAt(0);
      if (code >= 32 && code < 127) return [code];
    }
    return null;
  }
  const machineKeys = {
    Enter: () => toggleFullscreen(), NumpadEnter: () => toggleFullscreen(),
    KeyP: () => togglePause(), KeyM: () => toggleMute(),
  };
  function takeKey() {
    return keys.shift();
  }
  // A control the keyboard has reached keeps the keys it acts on; every
  // other key is the game's still.
  const kControlKeys = [' ', 'Enter'];
  const kSliderKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown'];
  function controlsKey(target, key) {
    if (!(target instanceof Element)) return false;
    if (target.matches('input[type="range"], select') && kSliderKeys.indexOf(key) >= 0) return true;
    return target.matches('button, input, select, a[href], summary') && kControlKeys.indexOf(key) >= 0;
  }
  document.addEventListener('keydown', (event) => {
    // What is typed into the maze editor is the editor's, and into the Keys panel the panel's.
    if (event.target instanceof Element && event.target.closest('[data-editor], #keys-panel input')) return;
    // Tab and Shift+Tab go from button to button, as on any page, and a key
    // the page took already (F1 for the help) is not the game's.
    if (event.key === 'Tab' || event.defaultPrevented || controlsKey(event.target, event.key)) return;
    // The machine's own keys, as in the window; the game never sees them.
    const machineKey = event.altKey && !event.ctrlKey && machineKeys[event.code];
    if (machineKey) {
      event.preventDefault();
      if (!event.repeat) machineKey();
      return;
    }
    const key = keyString(event);
    if (!key) return;
    // Cursor keys, Space, Backspace and the function keys are the game's.
    event.preventDefault();
    giveKey(key, event.repeat);
  });
  // A key for the game, typed or touched: both are recorded alike.
  function giveKey(bytes, repeat) {
    // Keys typed while the game stands still are not given to it, as in the
    // window: a recording of the game has nothing to say about the pause.
    if (standing) return;
    if (over) {
      over = false;
      setStatus('');
    }
    if (keys.length < kMostQueuedKeys) keys.push({ bytes: bytes, repeat: repeat });
    if (sleeper && sleeper.wakeOnKey) wake();
  }

  // The picture, drawn at the browser's next frame after it changed: only
  // the areas that changed since the last frame are converted and put, so
  // the browser composites only those again.
  let picture = null;
  let image = null;
  let framePending = false;
  // The areas to draw at the next frame, or null for the whole picture.
  let dirty = null;
  const kMostDirtyAreas = 16;
  function show(pixels, width, height, palette, paletteSize, areas) {
    const sameSize = picture && picture.width === width && picture.height === height;
    picture = { pixels: pixels, width: width, height: height, palette: palette, paletteSize: paletteSize };
    if (!framePending) dirty = [];
    if (dirty !== null) {
      if (areas.length === 0 || !sameSize) {
        dirty = null;
      } else {
        for (let i = 0; i < areas.length; i += 4) dirty.push([areas[i], areas[i + 1], areas[i + 2], areas[i + 3]]);
        if (dirty.length > kMostDirtyAreas) dirty = [dirty.reduce(joined)];
      }
    }
    if (!framePending) {
      framePending = true;
      requestAnimationFrame(draw);
    }
  }
  function joined(a, b) {
    return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
  }
  // Who waits for the first picture to be on the screen: whatever the page
  // fetches for later waits for it, so that nothing shares a slow phone's
  // network with the game's own files before it.
  const pictureListeners = [];
  let pictureShown = false;
  function draw() {
    framePending = false;
    framesDrawn += 1;
    if (!pictureShown) {
      pictureShown = true;
      setTimeout(() => {
        for (const listener of pictureListeners.splice(0)) listener();
      });
    }
    const width = picture.width;
    const height = picture.height;
    if (!image || image.width !== width || image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      image = context2d.createImageData(width, height);
      dirty = null;
    }
    const colours = new Uint32Array(picture.paletteSize);
    for (let i = 0; i < picture.paletteSize; ++i) {
      const rgb = HEAPU8.subarray(picture.palette + 3 * i, picture.palette + 3 * i + 3);
      colours[i] = (255 << 24 | rgb[2] << 16 | rgb[1] << 8 | rgb[0]) >>> 0;
    }
    const out = new Uint32Array(image.data.buffer);
    const colourNumbers = HEAPU8.subarray(picture.pixels, picture.pixels + width * height);
    const areas = dirty === null ? [[0, 0, width, height]] : dirty;
    for (const area of areas) {
      const left = area[0];
      const top = area[1];
      const right = area[2];
      const bottom = area[3];
      for (let y = top; y < bottom; ++y) {
        for (let i = y * width + left, end = y * width + right; i < end; ++i) out[i] = colours[colourNumbers[i]];
      }
      context2d.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    }
    dirty = [];
  }
  function currentPicture() {
    if (!picture) return null;
    const size = picture.width * picture.height;
    return {
      width: picture.width, height: picture.height, pixels: HEAPU8.slice(picture.pixels, picture.pixels + size),
      palette: HEAPU8.slice(picture.palette, picture.palette + 3 * picture.paletteSize),
    };
  }

  // Whatever the picture's own size, it fills the largest 4:3 area that fits.
  // The area changes with the window, and with the touch keys and the help
  // panel coming and going.
  const screenArea = document.getElementById('screen-area');
  function fitScreen() {
    const width = Math.min(screenArea.clientWidth, screenArea.clientHeight * 4 / 3);
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(width * 3 / 4)}px`;
  }
  new ResizeObserver(fitScreen).observe(screenArea);
  fitScreen();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // Sound, on the sound clock by a mapping from game time (page_sound.js).
  // While the sound clock starts the game's clock waits for it (the
  // machine's hold), and the game sleeps on by it once it goes on.
  function holdForSound(holding) {
    if (!programReady) return;
    Module._tp_web_hold_for_sound(holding ? 1 : 0);
    if (!holding) setTimeout(wake, 0);
  }
  const sound = Module.pageSound(now, holdForSound);
  sound.start();
  // Every key, click and touch starts the sound, or starts it again after a
  // silence, within the gesture as browsers require: a touch as the finger
  // lifts, since that is when a phone allows it.
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend', 'click']) {
    document.addEventListener(type, sound.unlock, { capture: true, passive: true });
  }

  // What happens to the page goes to the machine, which says whether the
  // game now stands still: it then stops its clock and the game's sound, and
  // has the picture dimmed, as the window does; the page's sound stops with
  // it. What happens to the page, numbered as web_platform.h takes it.
  const kPauseEvents = { focusLost: 0, focusGained: 1, hidden: 2, shown: 3, toggleByHand: 4 };
  // Events before the program runs wait for it: its calls exist before it
  // is ready, but fail.
  const earlyPauseEvents = [];
  let pausedByHand = false;
  function pauseEvent(event) {
    if (!programReady) {
      earlyPauseEvents.push(event);
      return;
    }
    const answer = Module._tp_web_pause_event(event);
    pausedByHand = (answer & 2) !== 0;
    const nowStanding = (answer & 1) !== 0;
    if (nowStanding === standing) return;
    standing = nowStanding;
    if (standing) {
      // The game sleeps on with no timer until the machine's clock goes on.
      if (sleeper) clearTimeout(sleeper.timer);
      sound.pause();
    } else {
      sound.goOn((aheadMs) => {
        // The game's clock moves on to where the sound puts it.
        if (standing) return;
        Module._tp_web_clock_catch_up(aheadMs);
        setTimeout(wake, 0);
      });
      // The game sleeps again by its clock as it now stands, once the
      // sound has gone on.
      setTimeout(wake, 0);
    }
  }
  function dim(percent) {
    canvas.style.filter = percent < 100 ? `brightness(${percent}%)` : '';
  }
  document.addEventListener('visibilitychange', () => pauseEvent(document.hidden ? kPauseEvents.hidden : kPauseEvents.shown));
  window.addEventListener('blur', () => pauseEvent(kPauseEvents.focusLost));
  window.addEventListener('focus', () => pauseEvent(kPauseEvents.focusGained));
  const pauseButton = document.getElementById('pause');
  // A button's label, in full and in the few letters a phone has room for.
  function label(button, long, short) {
    button.querySelector('.long').textContent = long;
    button.querySelector('.short').textContent = short;
  }
  function togglePause() {
    pauseEvent(kPauseEvents.toggleByHand);
    label(pauseButton, pausedByHand ? 'Go on' : 'Pause', pausedByHand ? 'Go on' : 'Pause');
    pauseButton.setAttribute('aria-pressed', String(pausedByHand));
    if (pausedByHand) {
      setStatus(document.body.classList.contains('touch') ? 'Paused: touch Go on to play on.' : 'Paused: Alt+P goes on.', true);
    } else {
      setStatus('');
    }
  }
  pauseButton.addEventListener('click', togglePause);
  // How long the sound may take to start before the status says it has not.
  const kSoundStartMs = 1000;
  function toggleMute() {
    const muted = sound.toggleMute();
    label(muteButton, muted ? 'Sound on' : 'Mute', muted ? 'Sound' : 'Mute');
    muteButton.setAttribute('aria-pressed', String(muted));
    if (muted) {
      setStatus('Sound off.');
      return;
    }
    // The button's own click or key lets the sound start; the status says
    // it is on only once it is.
    sound.unlock();
    sound.whenRunning(kSoundStartMs).then((running) => {
      if (!sound.muted()) setStatus(running ? 'Sound on.' : 'No sound: the browser has not let the page play any.');
    });
  }
  muteButton.addEventListener('click', toggleMute);

  // Recording and replay files, in the program's own format.
  function recording() {
    if (picture === null) return '';
    return UTF8ToString(Module._tp_web_recording());
  }
  // `how` says in the status where the replay came from.
  function openReplay(text, how) {
    const length = lengthBytesUTF8(text);
    const copy = _malloc(length + 1);
    stringToUTF8(text, copy, length + 1);
    const refusal = Module._tp_web_open_replay(copy, length);
    _free(copy);
    if (refusal) return UTF8ToString(refusal);
    replayOpened(how);
    return null;
  }
  // A replay the game has taken, from a file or read elsewhere (links.js).
  function replayOpened(how) {
    keys.length = 0;
    over = false;
    watching = true;
    setStatus(`Watching ${how || 'a replay'}; once it has run out the keys are yours.`, true);
    wake();
  }
  // The game ends and starts again with mazes of one's own (page_mazes.js).
  function restarted(text) {
    keys.length = 0;
    over = false;
    watching = false;
    setStatus(text, true);
    wake();
  }
  // Whether the status says a replay is being watched; it says so until
  // the game has read the replay's last key.
  let watching = false;
  function noticeReplayEnd() {
    if (!watching || Module._tp_web_replaying()) return;
    watching = false;
    setStatus('The replay has ended: the keys are yours now.');
  }
  document.getElementById('save').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([recording()], { type: 'text/plain' }));
    link.download = 'trundlepaths.replay';
    link.click();
    URL.revokeObjectURL(link.href);
    setStatus('The replay of this game is saved as trundlepaths.replay.');
  });
  const replayFile = document.getElementById('replay-file');
  document.getElementById('open').addEventListener('click', () => replayFile.click());
  replayFile.addEventListener('change', async () => {
    const file = replayFile.files[0];
    replayFile.value = '';
    if (!file) return;
    // A file larger than any game records is refused before it is read.
    const tooLarge = Module._tp_web_refuse_replay_size(file.size);
    if (tooLarge) {
      setStatus(`Not a replay the game can play: ${UTF8ToString(tooLarge)}`);
      return;
    }
    const refusal = await replayReader(await file.text());
    if (refusal) setStatus(`Not a replay the game can play: ${refusal}`);
  });
  // Who reads an opened file's replay: the game itself, unless the page's
  // program reads replays off the page's thread (readReplaysWith).
  let replayReader = async (text) => openReplay(text);
  // Buttons never keep the keyboard: Space and Enter belong to the game.
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('mouseup', () => button.blur());
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // The status says what just happened and, a few seconds later, what to
  // do again; a lasting text stays until the next one.
  const kStatusSeconds = 6;
  let statusTimer = 0;
  function hint() {
    return document.body.classList.contains('touch')
      ? 'Swipe on the picture to steer, tap it for any key.'
      : 'Type the keys the game asks for: the cursor keys steer, Q gives up.';
  }
  function setStatus(text, lasting) {
    clearTimeout(statusTimer);
    statusTimer = 0;
    status.textContent = text || hint();
    status.classList.toggle('hint', !text);
    if (text && !lasting) statusTimer = setTimeout(() => setStatus(''), kStatusSeconds * 1000);
  }
  // The hint follows the keys in use, unless the status says something else.
  new MutationObserver(() => {
    if (status.classList.contains('hint')) status.textContent = hint();
  }).observe(document.body, { attributes: true, attributeFilter: ['class'] });
  let over = false;
  function gameOver(reason) {
    over = true;
    watching = false;
    const again = document.body.classList.contains('touch') ? 'A key or a tap starts it again.' : 'A key starts it again.';
    setStatus(reason ? `The game stopped: ${reason}. ${again}` : `The game has ended. ${again}`, true);
  }

  window.trundlepaths = {
    // The picture as the game drew it: colour numbers, row by row.
    picture: currentPicture,
    state: () => ({
      started: picture !== null,
      waitingForKey: page.waitingForKey,
      // The game's calls are there once it has shown its first picture.
      reads: picture !== null ? Module._tp_web_reads() : 0,
      replaying: picture !== null ? Module._tp_web_replaying() !== 0 : false,
      over: over,
      paused: standing,
      gameMs: now(),
      sound: sound.state(),
      muted: sound.muted(),
      wakes: wakes,
      framesDrawn: framesDrawn,
    }),
    recording: recording,
    openReplay: openReplay,
    // Keeps every tone the game starts and every chunk of sound handed to
    // the sound clock from now on.
    captureSound: sound.capture,
    capturedSound: sound.captured,
    // Where the sound's output stands, against the game's clock.
    soundClock: sound.clock,
  };

  // Who waits for the program's calls to be ready (volume.js).
  const readyListeners = [];
  Module.onRuntimeInitialized = () => {
    programReady = true;
    readKeyCodes();
    setStatus('');
    if (document.hidden) pauseEvent(kPauseEvents.hidden);
    for (const event of earlyPauseEvents.splice(0)) pauseEvent(event);
    for (const listener of readyListeners.splice(0)) listener();
  };

  // What the game reads now, told to whoever listens (reading.js, pad.js),
  // by the names of ReadMode::Kind in its order (services/read_mode.h).
  const kReadKinds = ['any_key', 'yes_no', 'level_letter', 'maze_letter', 'play', 'none'];
  const readingListeners = [];
  function reading(kind) {
    sound.playing(kReadKinds[kind] === 'play');
    for (const listener of readingListeners) listener(kind);
  }

  // The minifier of the build does not know shorthand properties: all are spelt out.
  const page = {
    now: now, sleep: sleep, takeKey: takeKey, show: show, soundRate: sound.rate, play: sound.play, tone: sound.tone,
    gameOver: gameOver, dim: dim,
    waitingForKey: false,
    reading: reading, onReading: (listener) => readingListeners.push(listener), readKinds: kReadKinds,
    onSleep: (listener) => sleepListeners.push(listener),
    // For the pad (pad.js): Start pauses and goes on as Alt+P.
    togglePause: togglePause, pausedByHand: () => pausedByHand,
    // For the touch keys and the links (touch.js, links.js).
    giveKey: giveKey, setStatus: setStatus, openReplay: openReplay, replayOpened: replayOpened, recording: recording,
    // For mazes of one's own (page_mazes.js).
    restarted: restarted,
    // Whether the game has shown its first picture (and its calls can be made).
    started: () => picture !== null,
    onReady: (listener) => (programReady ? listener() : readyListeners.push(listener)),
    afterFirstPicture: (listener) => (pictureShown ? setTimeout(listener) : pictureListeners.push(listener)),
    // The volume's gain (volume.js), and the sound started by a gesture
    // the page does not see itself (a pad's button).
    setVolumeGain: sound.setVolumeGain, startSound: sound.unlock,
    // For a game left unfinished, played again to where it stood (page_resume.js).
    remapSound: sound.remap,
    // For the links (links.js), which read replays outside the game's memory.
    readReplaysWith: (reader) => {
      replayReader = reader;
    },
    // For the help, which stands the game still while it is open in play (site.js).
    togglePause: togglePause, pausedByHand: () => pausedByHand,
  };
  return page;
})();
