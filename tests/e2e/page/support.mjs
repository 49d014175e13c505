// What the page tests share: the browsers, the page, the headless program to
// compare with, and readers for its PNG and for the browser's CPU time.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import puppeteer from 'puppeteer-core';

export const pageUrl = process.env.TP_WEB_URL;
export const program = process.env.TP_PROGRAM;
export const replays = process.env.TP_REPLAYS;
if (!pageUrl || !program || !replays) {
  throw new Error('run through scripts/web_test.sh: it sets TP_WEB_URL, TP_PROGRAM and TP_REPLAYS');
}

// Long enough for a slow machine; a game that never gets there fails, not hangs.
export const kPatience = { timeout: 30000, polling: 50 };

export async function launchBrowser() {
  return engines[0].launch();
}

// The two browser engines the page is tested in. A touch screen is the
// page's own in Chromium (touch emulation); Firefox is told so at launch.
export const engines = [
  {
    name: 'Chromium',
    launch: () => puppeteer.launch({
      executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox'],
      // Headless mode mutes the sound; the sound clock must run as a player's does.
      ignoreDefaultArgs: ['--mute-audio'],
    }),
  },
  {
    name: 'Firefox',
    launch: ({ touch = false } = {}) => puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.TP_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: touch
        ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1 }
        : {},
    }),
  },
];

// A describe block of the same tests for each engine.
export function forEachEngine(what, tests) {
  for (const engine of engines) describe(`${what} in ${engine.name}`, () => tests(engine));
}

// The phone shapes the page is laid out for, in CSS pixels.
export const kPhones = [
  { width: 360, height: 640 }, { width: 390, height: 844 }, { width: 640, height: 360 }, { width: 844, height: 390 },
];

// One of the heaviest mazes that keep every rule: the goal and the frame,
// then a circle clear of the way again and again, up to the largest file a
// maze may be (256 KB). The game takes seconds to prove ten of them.
export const heaviestMaze = (() => {
  const circle = 'draw_circle 165 110 45 2\n';
  let text = 'trundlepaths maze 1\nname HEAVY\nfill_box 120 60 125 65 1\nplot_point 90 155\n' +
    'draw_path c2 u120 r125 d125 l175 u5 r50\n';
  while (text.length + circle.length <= 256 * 1024) text += circle;
  return text;
})();

// The game's page, loaded and at its first key wait; on a touch screen of
// the viewport's size when `touch` is set. (Firefox takes its window's size
// only from setViewport.)
// A game another test left unfinished in the browser's storage is no part
// of this one (the page would ask whether to go on with it) unless
// `keepUnfinished` is set.
export async function openGame(browser, {
  viewport = { width: 800, height: 600 }, touch = false, url = pageUrl, prepare, keepUnfinished = false,
} = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch });
  if (!keepUnfinished) {
    await page.evaluateOnNewDocument(() => {
      try {
        localStorage.removeItem('trundlepaths-unfinished');
        localStorage.removeItem('trundlepaths-unfinished-mazes');
      } catch {
        // A page that may keep nothing has nothing kept.
      }
    });
  }
  // Whatever the page must find in place before its scripts run.
  if (prepare) await prepare(page);
  await page.goto(url);
  await waitForKeyWait(page, 0);
  return { page, errors };
}

export function gameState(page) {
  return page.evaluate(() => window.trundlepaths.state());
}

// Waits until the game waits for a key after exactly `reads` reads.
export async function waitForKeyWait(page, reads) {
  await page.waitForFunction(
    (wanted) => {
      const state = window.trundlepaths && window.trundlepaths.state();
      return state && state.started && state.waitingForKey && !state.replaying && state.reads === wanted;
    },
    kPatience,
    reads,
  );
}

// Presses keys one at a time, each read by the game before the next.
export async function pressOneByOne(page, presses) {
  for (const press of presses) {
    const before = (await gameState(page)).reads;
    await pressKey(page, press);
    await page.waitForFunction((n) => window.trundlepaths.state().reads > n, kPatience, before);
  }
}

// A press as puppeteer names its keys, with modifiers: 'Shift+F1'.
export async function pressKey(page, press) {
  const parts = press.split('+');
  // Firefox's keyboard knows Space only as ' ', which Chromium takes too.
  const key = parts.pop().replace(/^Space$/, ' ');
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

// Waits, as long as a page would, for the browser to write a file.
export async function waitForFile(path) {
  const giveUp = Date.now() + kPatience.timeout;
  while (!existsSync(path)) {
    if (Date.now() > giveUp) throw new Error(`${path} never came`);
    await new Promise((resolve) => setTimeout(resolve, kPatience.polling));
  }
}

// The page's picture equals the headless program's, pixel for pixel.
export function assertSamePicture(got, expected, what) {
  assert.equal(`${got.width}x${got.height}`, `${expected.width}x${expected.height}`, `${what}: picture size`);
  const differing = got.pixels.findIndex((colour, i) => colour !== expected.pixels[i]);
  assert.equal(differing, -1, `${what}: first differing pixel at x ${differing % got.width}, y ${Math.floor(differing / got.width)}`);
}

// The page at a key wait equals the headless program after the keys of the
// page's own recording.
export async function assertSameAsHeadless(page, what) {
  const recording = await page.evaluate(() => window.trundlepaths.recording());
  const expected = headlessPicture(recording);
  await waitForKeyWait(page, expected.reads);
  assertSamePicture(await pagePicture(page), expected, what);
  return expected;
}

export function pagePicture(page) {
  return page.evaluate(() => {
    const picture = window.trundlepaths.picture();
    return { width: picture.width, height: picture.height, pixels: Array.from(picture.pixels) };
  });
}

// The headless program's last picture for a replay, read from its PNG.
export function headlessPicture(replayText) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-'));
  try {
    const replay = join(scratch, 'keys.replay');
    const png = join(scratch, 'end.png');
    writeFileSync(replay, replayText);
    const run = spawnSync(program, ['--headless', '--replay', replay, '--screenshot', png], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the headless run failed (${run.status}): ${run.stderr}`);
    const reads = Number(/reads (\d+)/.exec(run.stdout)[1]);
    return { reads, ...decodePng(readFileSync(png)) };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// Colour numbers, row by row, of an indexed-colour PNG without interlace.
export function decodePng(file) {
  const chunks = {};
  let data = Buffer.alloc(0);
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') data = Buffer.concat([data, body]);
    else chunks[type] = body;
    at += 12 + length;
  }
  const width = chunks.IHDR.readUInt32BE(0);
  const height = chunks.IHDR.readUInt32BE(4);
  const depth = chunks.IHDR[8];
  if (chunks.IHDR[9] !== 3 || chunks.IHDR[12] !== 0) throw new Error('not an indexed-colour PNG without interlace');
  const raw = inflateSync(data);
  const stride = Math.ceil((width * depth) / 8);
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i > 0 ? row[i - 1] : 0;
      const up = previous[i];
      const upLeft = i > 0 ? previous[i - 1] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predictor = a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      row[i] = (row[i] + predictor) & 0xff;
    }
    rows.push(row);
    previous = row;
  }
  const pixels = [];
  const perByte = 8 / depth;
  for (const row of rows) {
    for (let x = 0; x < width; ++x) {
      const byte = row[Math.floor(x / perByte)];
      const shift = 8 - depth * ((x % perByte) + 1);
      pixels.push((byte >> shift) & ((1 << depth) - 1));
    }
  }
  // The palette as red, green and blue of each colour number.
  return { width, height, pixels, palette: chunks.PLTE ? Array.from(chunks.PLTE) : [] };
}

// The CPU time so far, in seconds, of each thread of a process and of its
// descendants, with the kind of process each is (Chromium's --type:
// renderer, gpu-process, utility:audio...; the browser itself). A thread's
// time is the scheduler's own count in nanoseconds (schedstat), as a clock
// tick's sampling misses or overcounts the many short wakes of a browser's
// threads; without schedstat, the process's ticks.
const ticksPerSecond = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout.trim()) || 100;
function read(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;  // gone meanwhile
  }
}
function processKind(pid) {
  const command = (read(`/proc/${pid}/cmdline`) || '').replace(/\0/g, ' ');
  const type = /--type=(\S+)/.exec(command);
  const sub = /--utility-sub-type=(\w+)/.exec(command);
  return type ? (sub ? `${type[1]}:${sub[1]}` : type[1]) : 'browser';
}
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    // The fields after the command's name, which is in brackets.
    if (stat) parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
  }
  const inTree = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at)) if (at === rootPid) return true;
    return false;
  };
  const times = new Map();
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    const kind = processKind(pid);
    let threads = [];
    try {
      threads = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    const schedstats = threads.map((tid) => read(`/proc/${pid}/task/${tid}/schedstat`));
    if (schedstats.every((line) => line !== null)) {
      threads.forEach((tid, i) => times.set(`${pid}/${tid}`, { kind, seconds: Number(schedstats[i].split(' ')[0]) / 1e9 }));
    } else {
      const stat = read(`/proc/${pid}/stat`);
      if (!stat) continue;
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      times.set(`${pid}`, { kind, seconds: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond });
    }
  }
  return times;
}

// The browser's CPU use over a stretch of wall time, in % of one core.
export async function cpuPercentOver(browser, seconds) {
  return (await cpuPercentsOver([browser.process().pid], seconds))[0];
}

// The CPU use of each of some processes with their descendants over one
// stretch of wall time, in % of one core; with `byKind`, each as
// { total, kinds: { renderer: %, ... } }.
export async function cpuPercentsOver(pids, seconds, { byKind = false } = {}) {
  const before = pids.map(treeCpuSeconds);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return pids.map((pid, i) => {
    // Threads that ended meanwhile are left out, new ones count whole.
    const kinds = {};
    let total = 0;
    for (const [thread, { kind, seconds: time }] of treeCpuSeconds(pid)) {
      const percent = (100 * (time - (before[i].get(thread)?.seconds ?? 0))) / wall;
      kinds[kind] = (kinds[kind] || 0) + percent;
      total += percent;
    }
    return byKind ? { total, kinds } : total;
  });
}

// Touch: a finger on an on-screen key, a tap and a swipe on the picture.
async function centreOf(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  if (!box) throw new Error(`${selector} is not shown`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
export async function touchKey(page, name) {
  const { x, y } = await centreOf(page, `button[data-key="${name}"]`);
  await page.touchscreen.tap(x, y);
}
export async function tapPicture(page) {
  const { x, y } = await centreOf(page, '#screen');
  await page.touchscreen.tap(x, y);
}
export async function swipePicture(page, dx, dy) {
  const { x, y } = await centreOf(page, '#screen');
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 4; ++step) await page.touchscreen.touchMove(x + (dx * step) / 4, y + (dy * step) / 4);
  await page.touchscreen.touchEnd();
}
// Touches, one at a time, each read by the game before the next: a key's
// name, 'tap' for the picture, or 'swipe-<direction>'.
export async function touchOneByOne(page, touches) {
  const swipes = { 'swipe-up': [0, -60], 'swipe-down': [0, 60], 'swipe-left': [-60, 0], 'swipe-right': [60, 0] };
  for (const touch of touches) {
    const before = (await gameState(page)).reads;
    if (touch === 'tap') await tapPicture(page);
    else if (swipes[touch]) await swipePicture(page, ...swipes[touch]);
    else await touchKey(page, touch);
    await page.waitForFunction((n) => window.trundlepaths.state().reads > n, kPatience, before);
  }
}

// The sound the page gave its sound clock since captureSound(), rendered
// again offline, with the tones the game started meanwhile: once every
// tone's samples are handed over and the sound clock has stopped a second
// after the last.
export async function renderedSound(page) {
  await page.waitForFunction(() => {
    const captured = window.trundlepaths.capturedSound();
    const chunk = captured.chunks[captured.chunks.length - 1];
    const tone = captured.tones[captured.tones.length - 1];
    return window.trundlepaths.state().sound === 'suspended' && chunk && tone &&
      chunk.gameMs + (1000 * chunk.wave.length) / chunk.rate >= tone.startMs + tone.lengthMs;
  }, kPatience);
  return page.evaluate(async () => {
    const captured = window.trundlepaths.capturedSound();
    const first = captured.chunks[0];
    const last = captured.chunks[captured.chunks.length - 1];
    const rate = first.rate;
    const offline = new OfflineAudioContext(1, Math.ceil((last.when - first.when) * rate) + last.wave.length, rate);
    for (const chunk of captured.chunks) {
      const buffer = offline.createBuffer(1, chunk.wave.length, rate);
      buffer.copyToChannel(chunk.wave, 0);
      const source = offline.createBufferSource();
      source.buffer = buffer;
      source.connect(offline.destination);
      // As the page starts it: a chunk's head the sound clock had passed is not heard.
      source.start(chunk.when - first.when + chunk.cut, chunk.cut);
    }
    const rendered = await offline.startRendering();
    return { rate, tones: captured.tones, wave: Array.from(rendered.getChannelData(0)), firstGameMs: first.gameMs };
  });
}

// Frequency of a stretch of sound from its zero crossings, two a cycle.
export function pitchOf(wave, rate) {
  const crossings = [];
  for (let i = 1; i < wave.length; ++i) {
    if ((wave[i - 1] < 0) !== (wave[i] < 0)) crossings.push(i - 1 + wave[i - 1] / (wave[i - 1] - wave[i]));
  }
  if (crossings.length < 3) return 0;
  return ((crossings.length - 1) * rate) / (2 * (crossings[crossings.length - 1] - crossings[0]));
}

// The headless program's WAV of a recording: its rate and its samples, on
// the scale of full scale 1.
export function headlessSound(replayText) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-wav-'));
  try {
    const replay = join(scratch, 'game.replay');
    const wav = join(scratch, 'game.wav');
    writeFileSync(replay, replayText);
    const run = spawnSync(program, ['--headless', '--replay', replay, '--wav', wav], { encoding: 'utf8' });
    if (!existsSync(wav)) throw new Error(`the headless program made no WAV: ${run.stderr}`);
    const file = readFileSync(wav);
    const rate = file.readUInt32LE(24);
    let at = 12;
    while (file.toString('latin1', at, at + 4) !== 'data') at += 8 + file.readUInt32LE(at + 4);
    const wave = new Float32Array(file.readUInt32LE(at + 4) / 2);
    for (let i = 0; i < wave.length; ++i) wave[i] = file.readInt16LE(at + 8 + 2 * i) / 32768;
    return { rate, wave };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// What a sound says to the ear, whatever its sample rate: from its first
// sound on, the pitch of each 10 ms, 0 where it is quiet, and null where it
// cannot say (a tone's end ringing out in the speaker's filter, or a tone
// too low to be measured in so short a time).
export function pitchTrack({ rate, wave }) {
  const kWindowMs = 10;
  const kLoud = 0.05;
  const kQuiet = 0.005;
  const first = wave.findIndex((sample) => Math.abs(sample) >= kLoud);
  const track = [];
  if (first < 0) return track;
  const window = Math.round((rate * kWindowMs) / 1000);
  for (let from = first; from + window <= wave.length; from += window) {
    const part = wave.subarray(from, from + window);
    const rms = Math.sqrt(part.reduce((sum, sample) => sum + sample * sample, 0) / part.length);
    // A tone too low to cross zero three times in a window has no pitch there.
    track.push(rms >= kLoud ? pitchOf(part, rate) || null : rms < kQuiet ? 0 : null);
  }
  while (track.length && !track[track.length - 1]) track.pop();
  return track;
}

// Whether two pitch tracks sound alike: every 10 ms that is steady in
// `expected` (its neighbours the same) is quiet in both or of the same pitch
// within 1 %, unless `got` is too faint there to say. Returns the faults,
// the first few.
export function pitchTrackFaults(got, expected) {
  const faults = [];
  const same = (a, b) => (a === 0 ? b === 0 : a !== null && b !== null && b !== 0 && Math.abs(b / a - 1) < 0.01);
  if (Math.abs(got.length - expected.length) > 1) faults.push(`${got.length * 10} ms of sound, ${expected.length * 10} expected`);
  for (let i = 1; i + 1 < expected.length && faults.length < 5; ++i) {
    if (expected[i] === null || !same(expected[i - 1], expected[i]) || !same(expected[i + 1], expected[i])) continue;
    if (got[i] === null) continue;
    if (!same(expected[i], got[i] ?? 0)) faults.push(`at ${i * 10} ms: ${(got[i] ?? 0).toFixed(1)} Hz for ${expected[i].toFixed(1)} Hz`);
  }
  return faults;
}
