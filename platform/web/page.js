// The page around the game: the game's clock, the canvas, the keys, the
// sound and the buttons. The game calls in through page_library.js; tests and
// tools look in through window.trundlepaths.
Module.page = (function () {
  'use strict';

  // The PC's key strings for the keys that type nothing.
  const kEnter = 13;
  const kEscape = 27;
  const kBackspace = 8;
  const kTab = 9;
  const kBreak = 3;
  const kScanShiftTab = 15;
  const kScanF1 = 59;
  const kScanShiftF1 = 84;
  const kScanCtrlF1 = 94;
  const kScanAltF1 = 104;
  const kScanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  };
  // Keys typed faster than the game reads them wait here, as in the
  // machine's own buffer; a page left alone does not pile up more.
  const kMostQueuedKeys = 64;
  // The sound is stopped once it has been silent this long: a running
  // sound clock costs the computer work for nothing.
  const kSilenceBeforeSuspendSeconds = 1;

  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const muteButton = document.getElementById('mute');

  // The game's clock: milliseconds of the game not standing still. It
  // stands still while the page is hidden, while the page's window does not
  // have the focus (as the game's own window does) and while the player
  // pauses it.
  const pausedFor = { hidden: document.hidden, unfocused: false, player: false };
  let pausedSince = document.hidden ? performance.now() : null;
  let pausedTotal = 0;
  function now() {
    return (pausedSince === null ? performance.now() : pausedSince) - pausedTotal;
  }

  // The game sleeps here between its steps and while it waits for a key.
  let sleeper = null;
  function wake() {
    const woken = sleeper;
    if (!woken) return;
    sleeper = null;
    clearTimeout(woken.timer);
    woken.wakeUp();
  }
  function armTimer() {
    if (!sleeper || pausedSince !== null || sleeper.deadline === Infinity) return;
    const left = sleeper.deadline - now();
    if (left <= 0) {
      wake();
      return;
    }
    sleeper.timer = setTimeout(armTimer, Math.ceil(left));
  }
  function sleep(deadline, wakeOnKey, wakeUp) {
    noticeReplayEnd();
    sleeper = { deadline: deadline, wakeOnKey: wakeOnKey, wakeUp: wakeUp, timer: 0 };
    if (wakeOnKey && keys.length > 0) {
      wake();
      return;
    }
    armTimer();
  }

  const keys = [];
  function keyString(event) {
    const key = event.key;
    switch (key) {
      case 'Enter': return [kEnter];
      case 'Escape': return [kEscape];
      case 'Backspace': return [kBackspace];
      case 'Tab': return event.shiftKey ? [0, kScanShiftTab] : [kTab];
      case 'Pause':
      case 'Cancel': return event.ctrlKey ? [kBreak] : null;
      default: break;
    }
    const functionKey = /^F([1-9]|10)$/.exec(key);
    if (functionKey) {
      const first = event.altKey ? kScanAltF1 : event.ctrlKey ? kScanCtrlF1 : event.shiftKey ? kScanShiftF1 : kScanF1;
      return [0, first + Number(functionKey[1]) - 1];
    }
    if (Object.prototype.hasOwnProperty.call(kScanCodes, key)) return [0, kScanCodes[key]];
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
  document.addEventListener('keydown', (event) => {
    startSound();
    // The machine's own keys, as in the window; the game never sees them.
    const machineKey = event.altKey && !event.ctrlKey && machineKeys[event.code];
    if (machineKey) {
      event.preventDefault();
      if (!event.repeat) machineKey();
      return;
    }
    const key = keyString(event);
    if (!key) return;
    // Cursor keys, Space, Tab, Backspace and the function keys are the game's.
    event.preventDefault();
    giveKey(key, event.repeat);
  });
  // A key for the game, typed or touched: both are recorded alike.
  function giveKey(bytes, repeat) {
    // Keys typed while the game stands still are not given to it, as in the
    // window: a recording of the game has nothing to say about the pause.
    if (pausedSince !== null) return;
    if (over) {
      over = false;
      setStatus('');
    }
    if (keys.length < kMostQueuedKeys) keys.push({ bytes: bytes, repeat: repeat });
    if (sleeper && sleeper.wakeOnKey) wake();
  }

  // The picture, drawn at the browser's next frame after it changed.
  let picture = null;
  let image = null;
  let framePending = false;
  function show(pixels, width, height, palette, paletteSize) {
    picture = { pixels: pixels, width: width, height: height, palette: palette, paletteSize: paletteSize };
    if (!framePending) {
      framePending = true;
      requestAnimationFrame(draw);
    }
  }
  function draw() {
    framePending = false;
    const width = picture.width;
    const height = picture.height;
    if (!image || image.width !== width || image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      image = context2d.createImageData(width, height);
    }
    const colours = new Uint32Array(picture.paletteSize);
    for (let i = 0; i < picture.paletteSize; ++i) {
      const rgb = HEAPU8.subarray(picture.palette + 3 * i, picture.palette + 3 * i + 3);
      colours[i] = (255 << 24 | rgb[2] << 16 | rgb[1] << 8 | rgb[0]) >>> 0;
    }
    const out = new Uint32Array(image.data.buffer);
    const colourNumbers = HEAPU8.subarray(picture.pixels, picture.pixels + width * height);
    for (let i = 0; i < out.length; ++i) out[i] = colours[colourNumbers[i]];
    context2d.putImageData(image, 0, 0);
  }
  function currentPicture() {
    if (!picture) return null;
    const size = picture.width * picture.height;
    return { width: picture.width, height: picture.height, pixels: HEAPU8.slice(picture.pixels, picture.pixels + size) };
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

  // Sound: each rendered chunk plays on the sound clock, the chunks of one
  // timeline back to back, sample to sample.
  const sound = { context: null, muted: false, timeline: -1, origin: 0, end: 0, silenceTimer: 0, captured: null };
  function startSound() {
    if (sound.context) return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    sound.context = new AudioContextType({ latencyHint: 'interactive' });
    watchSilence();
  }
  function soundRate() {
    return sound.context ? sound.context.sampleRate : 0;
  }
  function watchSilence() {
    if (sound.silenceTimer) return;
    const check = () => {
      sound.silenceTimer = 0;
      const context = sound.context;
      if (context.state !== 'running') return;
      const left = sound.end + kSilenceBeforeSuspendSeconds - context.currentTime;
      if (left <= 0) {
        context.suspend();
      } else {
        sound.silenceTimer = setTimeout(check, left * 1000);
      }
    };
    sound.silenceTimer = setTimeout(check, kSilenceBeforeSuspendSeconds * 1000);
  }
  function resumeSound() {
    if (sound.context.state === 'suspended') sound.context.resume().then(watchSilence);
  }
  function play(samples, firstSample, timeline, firstMs, playInMs) {
    const context = sound.context;
    if (!context || sound.muted || pausedSince !== null) return;
    resumeSound();
    const rate = context.sampleRate;
    let when = sound.origin + firstSample / rate;
    if (timeline !== sound.timeline || when < context.currentTime) {
      sound.timeline = timeline;
      sound.origin = context.currentTime + Math.max(playInMs, 0) / 1000 - firstSample / rate;
      when = sound.origin + firstSample / rate;
    }
    const buffer = context.createBuffer(1, samples.length, rate);
    const wave = buffer.getChannelData(0);
    for (let i = 0; i < samples.length; ++i) wave[i] = samples[i] / 32768;
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(when);
    sound.end = when + samples.length / rate;
    if (sound.captured) sound.captured.chunks.push({ when: when, gameMs: firstMs, rate: rate, wave: wave });
    watchSilence();
  }
  function tone(frequencyHz, startMs, lengthMs) {
    if (sound.captured) sound.captured.tones.push({ frequencyHz: frequencyHz, startMs: startMs, lengthMs: lengthMs });
  }

  // While paused the game's sleep is held, its sound stops and its picture
  // is dimmed to half its brightness, as in the window.
  function setPaused(reason, paused) {
    pausedFor[reason] = paused;
    const pausing = pausedFor.hidden || pausedFor.unfocused || pausedFor.player;
    canvas.style.filter = pausing ? 'brightness(50%)' : '';
    // The game hands over its sound up to the pause before the clock stops,
    // and goes on with it after the clock goes on.
    const tellGame = (stopped) => {
      if (Module._tp_web_pause) Module._tp_web_pause(stopped ? 1 : 0);
    };
    if (pausing && pausedSince === null) {
      tellGame(true);
      pausedSince = performance.now();
      if (sleeper) clearTimeout(sleeper.timer);
      if (sound.context && sound.context.state === 'running') sound.context.suspend();
    } else if (!pausing && pausedSince !== null) {
      pausedTotal += performance.now() - pausedSince;
      pausedSince = null;
      tellGame(false);
      if (sound.context && !sound.muted && sound.end > sound.context.currentTime) resumeSound();
      armTimer();
    }
  }
  document.addEventListener('visibilitychange', () => setPaused('hidden', document.hidden));
  window.addEventListener('blur', () => setPaused('unfocused', true));
  window.addEventListener('focus', () => setPaused('unfocused', false));
  const pauseButton = document.getElementById('pause');
  // A button's label, in full and in the few letters a phone has room for.
  function label(button, long, short) {
    button.querySelector('.long').textContent = long;
    button.querySelector('.short').textContent = short;
  }
  function togglePause() {
    setPaused('player', !pausedFor.player);
    label(pauseButton, pausedFor.player ? 'Go on' : 'Pause', pausedFor.player ? 'Go on' : 'Pause');
    pauseButton.setAttribute('aria-pressed', String(pausedFor.player));
    if (pausedFor.player) {
      setStatus(document.body.classList.contains('touch') ? 'Paused: touch Go on to play on.' : 'Paused: Alt+P goes on.', true);
    } else {
      setStatus('');
    }
  }
  pauseButton.addEventListener('click', togglePause);
  function toggleMute() {
    sound.muted = !sound.muted;
    label(muteButton, sound.muted ? 'Sound on' : 'Mute', sound.muted ? 'Sound' : 'Mute');
    setStatus(sound.muted ? 'Sound off.' : 'Sound on.');
    muteButton.setAttribute('aria-pressed', String(sound.muted));
    if (sound.muted && sound.context && sound.context.state === 'running') sound.context.suspend();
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
    keys.length = 0;
    over = false;
    watching = true;
    setStatus(`Watching ${how || 'a replay'}; once it has run out the keys are yours.`, true);
    wake();
    return null;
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
    const refusal = openReplay(await file.text());
    if (refusal) setStatus(`Not a replay the game can play: ${refusal}`);
  });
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
    setStatus(reason ? `The game stopped: ${reason}. A key starts it again.` : 'The game has ended. A key starts it again.',
      true);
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
      paused: pausedSince !== null,
      gameMs: now(),
      sound: sound.context ? sound.context.state : 'none',
      muted: sound.muted,
    }),
    recording: recording,
    openReplay: openReplay,
    // Keeps every tone the game starts and every chunk of sound handed to
    // the sound clock from now on.
    captureSound: () => {
      sound.captured = { tones: [], chunks: [] };
    },
    capturedSound: () => sound.captured,
  };

  Module.onRuntimeInitialized = () => setStatus('');

  // The minifier of the build does not know shorthand properties: all are spelt out.
  const page = {
    now: now, sleep: sleep, takeKey: takeKey, show: show, soundRate: soundRate, play: play, tone: tone, gameOver: gameOver,
    waitingForKey: false,
    // For the touch keys and the links (touch.js, links.js).
    giveKey: giveKey, setStatus: setStatus, openReplay: openReplay, recording: recording,
    // For mazes of one's own (page_mazes.js).
    restarted: restarted,
    // Whether the game has shown its first picture (and its calls can be made).
    started: () => picture !== null,
  };
  return page;
})();
