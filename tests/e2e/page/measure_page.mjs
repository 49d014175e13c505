// The page's CPU against a minimal page doing the same visible work, side
// by side in one run: the game in play at level E and at a key wait. The
// minimal page draws as many frames a second as the game's page, each
// changing as many pixels, on a canvas of the same size shown as large, and
// sounds: once handing its sound to the sound clock in as many chunks as
// the game's page, once as one oscillator. The three run at once, each in
// a browser of its own, and are measured over the same stretch, so that
// other work on the machine weighs on all alike; the median of a few rounds
// counts. Run by scripts/measure_page.sh, which serves the pages.
import { readdirSync, readFileSync } from 'node:fs';

import puppeteer from 'puppeteer-core';

import { cpuPercentsOver, pressOneByOne } from './support.mjs';

const gameUrl = process.env.TP_WEB_URL;
const minimalUrl = process.env.TP_MINIMAL_URL;
const seconds = Number(process.env.TP_MEASURE_SECONDS || 8);
const rounds = Number(process.env.TP_MEASURE_ROUNDS || 3);
const headless = process.env.DISPLAY ? false : true;
// The first seconds of a page are its loading and its first drawing: both
// pages are measured once they have settled into their steady work.
const kSettleMs = 2000;
// At a key wait the browser winds its sound output down first.
const kKeyWaitSettleMs = 8000;
// How long the game's frames are counted to tell the minimal page its work.
const kCountMs = 3000;

// The X server that shows the windows, when there is one: its own process,
// found by the display it serves.
function xServerPid() {
  if (headless) return null;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let command;
    try {
      command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (/Xvfb$/.test(command[0]) && command.includes(process.env.DISPLAY)) return Number(entry);
  }
  return null;
}
const xPid = xServerPid();
// The browsers' CPU over one stretch, by the kind of process, with the
// X server's (which shows them all) beside them.
async function measureAll(browsers) {
  const pids = browsers.map((browser) => browser.process().pid);
  if (xPid) pids.push(xPid);
  const cpu = await cpuPercentsOver(pids, seconds, { byKind: true });
  return { pages: cpu.slice(0, browsers.length).map((own) => ({ own: own.total, kinds: own.kinds })), x: xPid ? cpu[browsers.length].total : 0 };
}

// Each page in a browser of its own, the two windows side by side.
const kWindow = { width: 800, height: 600 };
const launch = (left) => puppeteer.launch({
  executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless,
  args: ['--no-sandbox', `--window-size=${kWindow.width},${kWindow.height}`, `--window-position=${left},0`,
    '--autoplay-policy=no-user-gesture-required'],
  ignoreDefaultArgs: ['--mute-audio'],
});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every frame that puts something on a canvas, and the pixels it puts: the
// puts of one animation frame share its time. And every chunk of sound
// handed to the sound clock, with its length.
function countFrames() {
  window.frames_ = new Map();
  window.chunks_ = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
    const frame = document.timeline.currentTime;
    const pixels = dirty.length === 4 ? dirty[2] * dirty[3] : image.width * image.height;
    window.frames_.set(frame, (window.frames_.get(frame) || 0) + pixels);
    return put.call(this, image, x, y, ...dirty);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.chunks_.push(this.buffer ? this.buffer.length : 0);
    return start.apply(this, args);
  };
}
const resetFrames = (page) => page.evaluate(() => {
  window.frames_.clear();
  window.chunks_.length = 0;
});
async function framesDrawn(page, span) {
  const [frames, chunks] = await page.evaluate(() => [Array.from(window.frames_.values()), window.chunks_]);
  const mean = (values) => values.reduce((sum, value) => sum + value, 0) / Math.max(1, values.length);
  return { rate: frames.length / span, pixels: mean(frames), chunks: chunks.length / span, chunkSamples: mean(chunks) };
}

// One round: the game in play and the two minimal pages measured together,
// then all three at a key wait. One minimal page hands its sound over in
// chunks as the game's page does, the other sounds one oscillator: the
// difference between the two is what a sound made as it goes costs a page.
async function measureRound() {
  // The minimal pages' windows first: the game's, opened last, keeps the
  // focus, without which the game stands still.
  const minimals = [];
  for (const left of [kWindow.width + 10, 2 * (kWindow.width + 10)]) {
    const browser = await launch(left);
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(countFrames);
    minimals.push({ browser, page });
  }
  const gameBrowser = await launch(0);
  const game = await gameBrowser.newPage();
  await game.evaluateOnNewDocument(countFrames);
  await game.goto(gameUrl);
  await game.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, { timeout: 30000 });
  // Maze H at level E, the ball set rolling: a long way before it stops.
  await pressOneByOne(game, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight']);
  await sleep(kSettleMs);
  // What the minimal pages are to do: the game's frames and chunks over a first stretch.
  await resetFrames(game);
  await sleep(kCountMs);
  const asked = await framesDrawn(game, kCountMs / 1000);
  const canvas = await game.evaluate(() => {
    const screen = document.getElementById('screen');
    return { width: screen.width, height: screen.height, shownWidth: screen.clientWidth, shownHeight: screen.clientHeight };
  });
  const sounding = (await game.evaluate(() => window.trundlepaths.state().sound)) === 'running';

  const shape = `width=${canvas.width}&height=${canvas.height}&shownWidth=${canvas.shownWidth}&shownHeight=${canvas.shownHeight}`;
  const drawing = `rate=${asked.rate.toFixed(2)}&side=${Math.sqrt(asked.pixels).toFixed(1)}&${shape}&sound=${sounding ? 1 : 0}`;
  await minimals[0].page.goto(`${minimalUrl}?${drawing}&chunks=${asked.chunks.toFixed(2)}&chunkSamples=${asked.chunkSamples.toFixed(0)}`);
  await minimals[1].page.goto(`${minimalUrl}?${drawing}`);
  const pages = [game, ...minimals.map((minimal) => minimal.page)];
  const browsers = [gameBrowser, ...minimals.map((minimal) => minimal.browser)];
  await sleep(kSettleMs);
  await Promise.all(pages.map(resetFrames));
  const inPlay = await measureAll(browsers);
  const frames = [];
  for (const page of pages) frames.push(await framesDrawn(page, seconds));
  const stillInPlay = await game.evaluate(() => !window.trundlepaths.state().waitingForKey && !window.trundlepaths.state().paused);

  // The key wait: the game quit to its rating, its sound clock stopped; the
  // minimal pages changing nothing, their clocks stopped after a second.
  await game.keyboard.press('q');
  for (const minimal of minimals) await minimal.page.goto(`${minimalUrl}?rate=0&${shape}&sound=${sounding ? 'stopped' : '0'}`);
  await game.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), { timeout: 30000 });
  await game.waitForFunction(() => window.trundlepaths.state().waitingForKey && window.trundlepaths.state().sound === 'suspended', { timeout: 30000 });
  await sleep(kKeyWaitSettleMs);
  await resetFrames(game);
  const atKeyWait = await measureAll(browsers);
  const keyWaitFrames = await framesDrawn(game, seconds);
  await Promise.all(browsers.map((browser) => browser.close()));
  return { inPlay, atKeyWait, frames, keyWaitFrames, canvas, sounding, stillInPlay };
}

const ratio = (a, b) => (b > 0 ? a / b : NaN);
const shown = (value) => (Number.isFinite(value) ? value.toFixed(2) : 'n/a');
const median = (values) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
// Where the CPU goes, by kind of process, the largest first.
const kinds = (cpu) => Object.entries(cpu.kinds).filter(([, percent]) => percent >= 0.05).sort((a, b) => b[1] - a[1])
  .map(([kind, percent]) => `${kind} ${percent.toFixed(2)}`).join(', ');
const line = (what, cpu) => {
  const [page, streamed, tone] = cpu.pages;
  let text = `measure_page:   ${what} the page ${page.own.toFixed(2)} %; the minimal page ${streamed.own.toFixed(2)} % ` +
    `with its sound in chunks, ${tone.own.toFixed(2)} % with one tone: ratios ${shown(ratio(page.own, streamed.own))} and ` +
    `${shown(ratio(page.own, tone.own))}`;
  if (xPid) text += `; the X server showing all three ${cpu.x.toFixed(2)} %`;
  return `${text}\nmeasure_page:     the page: ${kinds(page)}; the minimal pages: ${kinds(streamed)}; ${kinds(tone)}`;
};
const framesLine = (frames) => `${frames.rate.toFixed(1)} frames a second of ${frames.pixels.toFixed(0)} pixels, ` +
  `${frames.chunks.toFixed(1)} chunks of sound of ${frames.chunkSamples.toFixed(0)} samples`;

console.log(`measure_page: ${headless ? 'headless' : 'headful'} Chromium, ${rounds} rounds of ${seconds} s each, the three pages at once`);
const ratios = { streamed: [], tone: [], keyWait: [] };
for (let round = 1; round <= rounds; ++round) {
  const result = await measureRound();
  const [page, streamed, tone] = result.inPlay.pages;
  ratios.streamed.push(ratio(page.own, streamed.own));
  ratios.tone.push(ratio(page.own, tone.own));
  ratios.keyWait.push(ratio(result.atKeyWait.pages[0].own, result.atKeyWait.pages[2].own));
  console.log(`measure_page: round ${round}: the page ${framesLine(result.frames[0])}; the minimal pages ${framesLine(result.frames[1])}; ` +
    `${framesLine(result.frames[2])}; on ${result.canvas.width}x${result.canvas.height} shown at ` +
    `${result.canvas.shownWidth}x${result.canvas.shownHeight}, ${result.sounding ? 'with' : 'without'} sound` +
    `${result.stillInPlay ? '' : ', BUT THE GAME STOPPED OR STOOD STILL'}; ${result.keyWaitFrames.rate.toFixed(1)} frames a second at the key wait`);
  console.log(line('in play  ', result.inPlay));
  console.log(line('key wait ', result.atKeyWait));
}
const summary = (values) => `${shown(median(values))} (the median of ${values.map(shown).join(', ')})`;
console.log(`measure_page: in play the page costs ${summary(ratios.streamed)} times the minimal page that hands its sound over ` +
  `in chunks as the game's page does, ${summary(ratios.tone)} times the one that sounds one tone; at a key wait ${summary(ratios.keyWait)}`);
