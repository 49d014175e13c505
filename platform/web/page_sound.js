// The page's sound: the game's rendered chunks put on the sound clock by a
// mapping from game time, made once the sound clock is seen moving. The
// sound clock runs at the sound device's rate, never quite the page's, so
// each run of tones is placed by a line fitted through where the output
// has stood over the recent past, its rate and its offset; the chunks of a
// run join sample to sample. A pause stops the sound clock with the game's
// and keeps the mapping, as both stand still; only a clock stopped for a
// long silence or for the mute makes a new mapping when it runs again.
// While the sound clock is starting, the game's clock waits for it (at most
// kLongestHoldMs, through `holdGame`), so that no tone is lost to a clock
// waking up: the game's timeline is the same, only later.
Module.pageSound = function (gameNow, holdGame) {
  'use strict';

  // How far behind its game time a chunk sounds, beyond the output's own
  // latency: the game hands over its sound up to the present in chunks of
  // 40 ms (WebSound::kChunk), so a chunk's first sample is up to that old
  // when it arrives, and a timer may be late.
  const kLeadSeconds = 0.075;
  // The sound is stopped once it has been silent this long: a running sound
  // clock costs the computer work for nothing. Longer than the game's
  // silences in play, so that they keep one mapping.
  const kSilenceBeforeSuspendSeconds = 3;
  // How often a stopped clock is looked at until it moves, how well two
  // looks must agree, and how long a resume may take before the game's
  // clock goes on without waiting for the sound's.
  const kLongestResumeMs = 500;
  const kWatchMs = 5;
  const kSteadyMs = 0.5;
  // A chunk due this close to the clock's present is started a little
  // later, its head cut off: the clock renders ahead of currentTime.
  const kSafetySeconds = 0.01;
  // Chunks waiting for the clock to move; a clock that never moves does not
  // pile them up.
  const kMostHeldChunks = 256;
  // Where the output stands is read this often while it runs, and a line
  // is fitted through the looks of the last kFitWindowMs; a rate only over
  // at least kRateSpanMs of them, before which the sound clock is taken to
  // run at the page's.
  const kStampMs = 200;
  const kFitWindowMs = 30000;
  const kRateSpanMs = 3000;
  // A look this far off the line is a stamp's hiccup, left out; several in
  // a row say the output's clock jumped, and the line starts again from them.
  const kJumpMs = 2;
  const kJumpsToStartAgain = 3;
  // How long the game's clock waits for a sound clock that starts; one
  // that did not run in that time is not waited for again until it has.
  const kLongestHoldMs = 1000;

  const sound = {
    context: null, muted: false, paused: false, pausedAtMs: null, stopped: null, goingOn: 0,
    // Game time gameMs sounds at context time contextTime: set while the
    // clock runs, null while it stands still.
    mapping: null, mappings: 0, mappedAtMs: 0, latencySeconds: null,
    // The chunks handed to the sound clock that may not have ended yet.
    sources: [],
    // The timeline and the context time of its sample 0, to join chunks
    // sample to sample.
    timeline: null,
    held: [], watchTimer: 0, silenceTimer: 0,
    // The looks at the output since it last started running: page time p
    // and context time c, in ms; and the looks off the line just now.
    stamps: [], jumps: [], stampTimer: 0,
    // The game's clock waiting for the sound clock to run.
    holding: false, holdTimer: 0, holdStartMs: 0, heldInVain: false,
    // The rate of the sound clock against the page's, as last fitted.
    fitPpm: 0,
    // Context time at which the last chunk handed over ends.
    end: 0,
    captured: null,
    // The player's volume, as a gain on the game's own loudness.
    gain: null, volumeGain: 1,
    // Whether the player has done something on the page, so that the
    // browser lets the clock run.
    allowed: false,
    // Whether a maze is in play: then the clock runs through every silence,
    // as a beep or the rating's tune may come at any step and a clock woken
    // for it would sound its first tens of milliseconds too late.
    inPlay: false,
  };

  // The clock is made as the page opens, so that the game knows its rate
  // and its first sound waits for it; a browser runs it only once the
  // player has done something on the page (unlock()).
  function start() {
    if (sound.context) return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    const context = new AudioContextType({ latencyHint: 'interactive' });
    sound.context = context;
    sound.gain = context.createGain();
    sound.gain.gain.value = sound.volumeGain;
    sound.gain.connect(context.destination);
    // A clock that runs (again) is watched until it moves; one that stands
    // still is not looked at.
    context.addEventListener('statechange', () => {
      if (context.state === 'running') {
        if (!sound.paused) watchClock();
      } else {
        stopStamps();
      }
    });
    watchClock();
  }

  // A key, click or touch of the player's: the one moment every browser
  // lets a page start its sound, and iOS only at the end of a touch. The
  // clock is made, or run again after a silence, there and then, with
  // nothing awaited before it.
  function unlock() {
    start();
    sound.allowed = true;
    needSound();
  }

  // The sound clock runs, or is made to run while the game's clock waits
  // for it.
  function needSound() {
    const context = sound.context;
    if (!context || !sound.allowed || sound.muted || sound.paused || sound.mapping) return;
    holdUntilMapped();
    resume();
  }

  function holdUntilMapped() {
    if (sound.holding || sound.heldInVain || !holdGame) return;
    sound.holding = true;
    sound.holdStartMs = performance.now();
    holdGame(true);
    sound.holdTimer = setTimeout(() => endHold(false), kLongestHoldMs);
  }

  function endHold(ran) {
    if (!sound.holding) return;
    clearTimeout(sound.holdTimer);
    sound.holdTimer = 0;
    sound.holding = false;
    sound.heldInVain = !ran;
    holdGame(false);
    const captured = sound.captured;
    if (captured) {
      captured.holds.push({ realMs: sound.holdStartMs, heldMs: performance.now() - sound.holdStartMs, ran: ran });
      // The tones the game started while its clock stood still begin when it goes on.
      for (const started of captured.tones) {
        if (started.realMs >= sound.holdStartMs) started.realMs = performance.now() + (started.startMs - gameNow());
      }
    }
  }

  // Where the output stands, looked at while it runs.
  function takeStamp() {
    const context = sound.context;
    if (context.state !== 'running' || !context.getOutputTimestamp) return;
    const stamp = context.getOutputTimestamp();
    const look = { p: stamp.performanceTime, c: 1000 * stamp.contextTime };
    const last = sound.stamps[sound.stamps.length - 1];
    if (!(look.p > 0) || (last && !(look.c > last.c && look.p > last.p))) return;
    const line = lineOf(sound.stamps);
    if (line && sound.stamps.length >= kJumpsToStartAgain && Math.abs(line.contextMs(look.p) - look.c) > kJumpMs) {
      sound.jumps.push(look);
      if (sound.jumps.length >= kJumpsToStartAgain) {
        sound.stamps = sound.jumps;
        sound.jumps = [];
      }
      return;
    }
    sound.jumps = [];
    sound.stamps.push(look);
    if (sound.captured) sound.captured.stamps.push(look);
    while (sound.stamps[0].p < look.p - kFitWindowMs) sound.stamps.shift();
  }

  function startStamps() {
    sound.stamps = [];
    sound.jumps = [];
    takeStamp();
    if (!sound.stampTimer) sound.stampTimer = setInterval(takeStamp, kStampMs);
  }

  function stopStamps() {
    clearInterval(sound.stampTimer);
    sound.stampTimer = 0;
    sound.stamps = [];
    sound.jumps = [];
  }

  // The line through the looks: the context time, in ms, at page time p.
  // Fitted as the difference of the two clocks, which changes slowly.
  function lineOf(stamps) {
    const n = stamps.length;
    if (n === 0) return null;
    let meanP = 0;
    let meanD = 0;
    for (const look of stamps) {
      meanP += look.p / n;
      meanD += (look.c - look.p) / n;
    }
    let slope = 0;
    if (stamps[n - 1].p - stamps[0].p >= kRateSpanMs) {
      let across = 0;
      let square = 0;
      for (const look of stamps) {
        across += (look.p - meanP) * (look.c - look.p - meanD);
        square += (look.p - meanP) * (look.p - meanP);
      }
      slope = across / square;
    }
    return { contextMs: (p) => p + meanD + slope * (p - meanP), ppm: slope * 1e6 };
  }

  // Resolves whether the clock runs, once it does or after `ms`.
  function whenRunning(ms) {
    const context = sound.context;
    if (!context) return Promise.resolve(false);
    if (context.state === 'running') return Promise.resolve(true);
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        context.removeEventListener('statechange', changed);
        resolve(context.state === 'running');
      };
      const changed = () => {
        if (context.state === 'running') done();
      };
      const timer = setTimeout(done, ms);
      context.addEventListener('statechange', changed);
    });
  }

  function setVolumeGain(gain) {
    sound.volumeGain = gain;
    if (sound.gain) sound.gain.gain.value = gain;
  }

  function rate() {
    return sound.context ? sound.context.sampleRate : 0;
  }

  // Where the output stands now: the context time being heard, and the
  // game time at that moment. Null until the clock is seen moving steadily:
  // the browser's first stamps after a start can be a callback off, so two
  // stamps in a row must agree on how the sound clock lies on real time.
  function outputNow(since) {
    const context = sound.context;
    if (context.state !== 'running') return null;
    const realNow = performance.now();
    if (context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      // A stamp from before the clock (re)started says nothing yet.
      if (!(stamp.contextTime > since.contextTime) || !(stamp.performanceTime > since.realMs)) return null;
      const lies = 1000 * stamp.contextTime - stamp.performanceTime;
      const last = since.stamp;
      if (!last || !(stamp.contextTime > last.contextTime) || Math.abs(lies - last.lies) > kSteadyMs) {
        if (!last || stamp.contextTime > last.contextTime) since.stamp = { contextTime: stamp.contextTime, lies: lies };
        return null;
      }
      return {
        contextTime: stamp.contextTime + (realNow - stamp.performanceTime) / 1000,
        gameMs: gameNow(),
        renderedAhead: context.currentTime - stamp.contextTime - (realNow - stamp.performanceTime) / 1000,
      };
    }
    if (!(context.currentTime > since.contextTime)) return null;
    return { contextTime: context.currentTime, gameMs: gameNow(), renderedAhead: context.baseLatency || 0 };
  }

  // Looks at the clock until it moves, then makes the mapping and places
  // the chunks that waited.
  function watchClock() {
    if (sound.watchTimer || sound.mapping || sound.context.state !== 'running') return;
    const since = { contextTime: sound.context.currentTime, realMs: performance.now() };
    const look = () => {
      sound.watchTimer = 0;
      if (sound.mapping || sound.paused || sound.context.state !== 'running') return;
      const output = outputNow(since);
      if (!output) {
        sound.watchTimer = setTimeout(look, kWatchMs);
        return;
      }
      // The output's latency is taken once for the context, so that every
      // mapping it makes puts game time at the same distance from the ear.
      if (sound.latencySeconds === null) sound.latencySeconds = Math.max(0, output.renderedAhead);
      sound.mapping = {
        contextTime: output.contextTime + kLeadSeconds + sound.latencySeconds, gameMs: output.gameMs,
      };
      sound.mappings += 1;
      sound.timeline = null;
      if (sound.captured) sound.captured.mappings.push(Object.assign({ realMs: performance.now() }, sound.mapping));
      sound.mappedAtMs = performance.now();
      startStamps();
      endHold(true);
      const held = sound.held;
      sound.held = [];
      for (const chunk of held) place(chunk);
      watchSilence();
    };
    sound.watchTimer = setTimeout(look, 0);
  }

  function contextTimeOf(gameMs) {
    return sound.mapping.contextTime + (gameMs - sound.mapping.gameMs) / 1000;
  }

  // A run of tones starts where the line through the output's looks puts
  // its game time, at the same distance from the ear as the first mapping;
  // the mapping follows it, for the runs after a pause.
  function contextTimeOfRun(gameMs) {
    const line = lineOf(sound.stamps);
    if (line) {
      const realMs = performance.now() + (gameMs - gameNow());
      sound.mapping = { contextTime: line.contextMs(realMs) / 1000 + kLeadSeconds + sound.latencySeconds, gameMs: gameMs };
      sound.fitPpm = line.ppm;
    }
    return contextTimeOf(gameMs);
  }

  function place(chunk) {
    const context = sound.context;
    const rate = context.sampleRate;
    const timeline = sound.timeline;
    let when;
    if (timeline && timeline.number === chunk.timeline) {
      when = timeline.origin + chunk.firstSample / rate;
    } else {
      when = contextTimeOfRun(chunk.firstMs);
      sound.timeline = { number: chunk.timeline, origin: when - chunk.firstSample / rate };
    }
    const length = chunk.samples.length / rate;
    // A chunk already due plays from where the clock stands: cut, never shifted.
    const earliest = context.currentTime + kSafetySeconds;
    const cut = Math.max(0, earliest - when);
    if (cut >= length) {
      // A chunk just rendered that is already past: the sound clock ran
      // away from an old mapping (the browser held the page up), and a new
      // one is made from where it stands. Older chunks are simply past.
      const fresh = gameNow() - chunk.firstMs < 1000 * kLeadSeconds / 2;
      if (fresh && performance.now() - sound.mappedAtMs > kLongestResumeMs) {
        sound.mapping = null;
        sound.timeline = null;
        sound.held.push(chunk);
        watchClock();
      }
      return;
    }
    const buffer = context.createBuffer(1, chunk.samples.length, rate);
    const wave = buffer.getChannelData(0);
    for (let i = 0; i < chunk.samples.length; ++i) wave[i] = chunk.samples[i] / 32768;
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.gain);
    source.start(when + cut, cut);
    sound.end = Math.max(sound.end, when + length);
    sound.sources = sound.sources.filter((playing) => playing.end > context.currentTime);
    sound.sources.push({ source: source, end: when + length });
    if (sound.captured) {
      sound.captured.chunks.push({
        when: when, cut: cut, gameMs: chunk.firstMs, rate: rate, wave: wave, mapping: sound.mappings,
        realMs: performance.now() + (chunk.firstMs - gameNow()), fitPpm: sound.fitPpm,
      });
    }
  }

  function watchSilence() {
    if (sound.silenceTimer) return;
    const check = () => {
      sound.silenceTimer = 0;
      const context = sound.context;
      if (context.state !== 'running' || !sound.mapping) return;
      const left = sound.inPlay ? kSilenceBeforeSuspendSeconds : sound.end + kSilenceBeforeSuspendSeconds - context.currentTime;
      if (left <= 0) {
        suspend();
      } else {
        sound.silenceTimer = setTimeout(check, left * 1000);
      }
    };
    sound.silenceTimer = setTimeout(check, kSilenceBeforeSuspendSeconds * 1000);
  }

  // The clock stops while game time goes on: the mapping goes with it.
  function suspend() {
    sound.mapping = null;
    sound.timeline = null;
    stopStamps();
    clearTimeout(sound.watchTimer);
    sound.watchTimer = 0;
    if (sound.context.state === 'running') sound.context.suspend();
  }

  function resume() {
    if (sound.context.state === 'suspended') {
      sound.context.resume().then(() => {
        watchClock();
        watchSilence();
      });
    } else {
      watchClock();
    }
  }

  // The game starts or ends a maze's play. A clock stopped by a silence
  // before it (the menus) runs again as play starts, ahead of the first beep.
  function playing(inPlay) {
    sound.inPlay = inPlay;
    const context = sound.context;
    if (!inPlay || !context || !sound.allowed || sound.muted || sound.paused) return;
    if (sound.mapping) {
      watchSilence();
    } else {
      needSound();
    }
  }

  // A chunk of the game's sound, sample `firstSample` of its timeline, the
  // first sample at game time `firstMs`.
  function play(samples, firstSample, timeline, firstMs) {
    if (!sound.context || sound.muted || sound.paused) return;
    const chunk = { samples: samples.slice(), firstSample: firstSample, timeline: timeline, firstMs: firstMs };
    if (sound.mapping) {
      place(chunk);
      watchSilence();
      return;
    }
    if (sound.held.length < kMostHeldChunks) sound.held.push(chunk);
    // Before the player's first gesture the chunks wait for it.
    needSound();
  }

  // The game's clock stops at game time P: the sound clock stops with it at
  // once, keeping the mapping; the sound handed over up to P that it has not
  // yet played is dropped.
  function pause() {
    endHold(true);
    sound.paused = true;
    sound.held = [];
    clearTimeout(sound.watchTimer);
    sound.watchTimer = 0;
    stopStamps();
    const context = sound.context;
    if (!context) return;
    if (context.state !== 'running' || !sound.mapping) {
      suspend();
      return;
    }
    sound.pausedAtMs = gameNow();
    // What the clock had not yet played when it stopped is not heard after
    // the pause: the sound stops with the game, as it does in the window.
    sound.stopped = context.suspend().then(() => {
      const frozenAt = context.currentTime;
      for (const playing of sound.sources) {
        if (playing.end > frozenAt) playing.source.stop(frozenAt);
      }
      sound.sources = [];
    });
  }

  // The game's clock goes on from P at once, and the sound clock with it
  // by the same mapping. Once the sound clock is seen moving steadily: if it puts
  // the game's sound early (it stopped late, or came back quickly), the
  // game's clock moves on by `catchUp(ms)` to match it, so that every game
  // time keeps its distance from the ear.
  function goOn(catchUp) {
    sound.paused = false;
    const context = sound.context;
    const pausedAtMs = sound.pausedAtMs;
    sound.pausedAtMs = null;
    const token = ++sound.goingOn;
    if (!context || sound.muted || pausedAtMs === null || !sound.mapping) {
      sound.mapping = null;
      sound.timeline = null;
      return;
    }
    sound.stopped.then(() => {
      if (token !== sound.goingOn || sound.paused) return;
      const since = { contextTime: context.currentTime, realMs: performance.now() };
      const giveUp = performance.now() + kLongestResumeMs;
      context.resume();
      const look = () => {
        if (token !== sound.goingOn || sound.paused) return;
        const output = context.state === 'running' ? outputNow(since) : null;
        if (output && !sound.mapping) {
          // A chunk came past the old mapping while the clock came back (a
          // busy machine): a new mapping is made from where it stands now.
          watchClock();
        } else if (output) {
          const earlyMs = 1000 * (kLeadSeconds + sound.latencySeconds) - 1000 * (contextTimeOf(output.gameMs) - output.contextTime);
          if (earlyMs > 0) catchUp(earlyMs);
          startStamps();
          watchSilence();
        } else if (performance.now() < giveUp) {
          setTimeout(look, kWatchMs);
        }
      };
      look();
    });
  }

  // The game's clock jumped ahead of the sound's (a game left unfinished,
  // played again to where it stood): the next sound takes a new mapping
  // from where the two clocks stand then.
  function remap() {
    sound.mapping = null;
    sound.timeline = null;
    sound.held = [];
    clearTimeout(sound.watchTimer);
    sound.watchTimer = 0;
    if (sound.context && sound.context.state === 'running' && !sound.paused) watchClock();
  }

  function toggleMute() {
    sound.muted = !sound.muted;
    sound.held = [];
    if (sound.muted) endHold(true);
    if (sound.muted && sound.context && sound.context.state === 'running') suspend();
    return sound.muted;
  }

  // A tone the game starts: a sound clock stopped in a silence runs again
  // before the tone's first sample is due.
  function tone(frequencyHz, startMs, lengthMs) {
    if (sound.captured) {
      sound.captured.tones.push({
        frequencyHz: frequencyHz, startMs: startMs, lengthMs: lengthMs, realMs: performance.now() + (startMs - gameNow()),
      });
    }
    needSound();
  }

  // Where the output stands, for tests that check the mapping against it.
  function clock() {
    const context = sound.context;
    if (!context) return null;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : { contextTime: 0, performanceTime: 0 };
    return {
      state: context.state, currentTime: context.currentTime, contextTime: stamp.contextTime,
      performanceTime: stamp.performanceTime, realMs: performance.now(), gameMs: gameNow(),
      mapped: sound.mapping !== null, mappings: sound.mappings, leadSeconds: kLeadSeconds + (sound.latencySeconds || 0),
      gain: sound.gain ? sound.gain.gain.value : null, holding: sound.holding,
    };
  }

  return {
    start: start, unlock: unlock, whenRunning: whenRunning, setVolumeGain: setVolumeGain,
    rate: rate, play: play, tone: tone, pause: pause, goOn: goOn, toggleMute: toggleMute, playing: playing,
    remap: remap,
    muted: () => sound.muted,
    state: () => (sound.context ? sound.context.state : 'none'),
    clock: clock,
    capture: () => {
      sound.captured = { tones: [], chunks: [], mappings: [], holds: [], stamps: [] };
    },
    captured: () => sound.captured,
  };
};
