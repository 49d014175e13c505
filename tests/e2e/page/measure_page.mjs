// The page's CPU against a minimal page doing the same visible work, side
// by side in one run: the game in play at level E and at a key wait. The
// minimal page draws as many frames a second as the game's page, each
// changing as many pixels, on a canvas of the same size shown as large, and
// sounds a tone. The two run at once, each in a browser of its own, and are
// measured over the same stretch, so that other work on the machine weighs
// on both alike; the median of a few rounds counts. Run by
// scripts/measure_page.sh, which serves both pages.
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
// The two browsers' CPU over one stretch, by the kind of process, with the
// X server's (which shows both) beside them.
async function measureBoth(game, minimal) {
  const pids = [game.process().pid, minimal.process().pid];
  if (xPid) pids.push(xPid);
  const [own, minimalOwn, x] = await cpuPercentsOver(pids, seconds, { byKind: true });
  return { game: { own: own.total, kinds: own.kinds }, minimal: { own: minimalOwn.total, kinds: minimalOwn.kinds }, x: x ? x.total : 0 };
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
// puts of one animation frame share its time.
function countFrames() {
  window.frames_ = new Map();
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
    const frame = document.timeline.currentTime;
    const pixels = dirty.length === 4 ? dirty[2] * dirty[3] : image.width * image.height;
    window.frames_.set(frame, (window.frames_.get(frame) || 0) + pixels);
    return put.call(this, image, x, y, ...dirty);
  };
}
const resetFrames = (page) => page.evaluate(() => window.frames_.clear());
async function framesDrawn(page, span) {
  const frames = await page.evaluate(() => Array.from(window.frames_.values()));
  return { rate: frames.length / span, pixels: frames.reduce((sum, pixels) => sum + pixels, 0) / Math.max(1, frames.length) };
}

// One round: the game in play and the minimal page measured together, then
// both at a key wait.
async function measureRound() {
  // The minimal page's window first: the game's, opened last, keeps the
  // focus, without which the game stands still.
  const minimalBrowser = await launch(kWindow.width + 10);
  const minimal = await minimalBrowser.newPage();
  await minimal.evaluateOnNewDocument(countFrames);
  const gameBrowser = await launch(0);
  const game = await gameBrowser.newPage();
  await game.evaluateOnNewDocument(countFrames);
  await game.goto(gameUrl);
  await game.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, { timeout: 30000 });
  // Maze H at level E, the ball set rolling: a long way before it stops.
  await pressOneByOne(game, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight']);
  await sleep(kSettleMs);
  // What the minimal page is to draw: the game's frames over a first stretch.
  await resetFrames(game);
  await sleep(kCountMs);
  const asked = await framesDrawn(game, kCountMs / 1000);
  const canvas = await game.evaluate(() => {
    const screen = document.getElementById('screen');
    return { width: screen.width, height: screen.height, shownWidth: screen.clientWidth, shownHeight: screen.clientHeight };
  });
  const sounding = (await game.evaluate(() => window.trundlepaths.state().sound)) === 'running';

  const shape = `width=${canvas.width}&height=${canvas.height}&shownWidth=${canvas.shownWidth}&shownHeight=${canvas.shownHeight}`;
  await minimal.goto(`${minimalUrl}?rate=${asked.rate.toFixed(2)}&side=${Math.sqrt(asked.pixels).toFixed(1)}&${shape}` +
    `&sound=${sounding ? 1 : 0}`);
  await sleep(kSettleMs);
  await Promise.all([resetFrames(game), resetFrames(minimal)]);
  const inPlay = await measureBoth(gameBrowser, minimalBrowser);
  const frames = { game: await framesDrawn(game, seconds), minimal: await framesDrawn(minimal, seconds) };
  const stillInPlay = await game.evaluate(() => !window.trundlepaths.state().waitingForKey && !window.trundlepaths.state().paused);

  // The key wait: the game quit to its rating, its sound clock stopped; the
  // minimal page changing nothing, its clock stopped after a second.
  await game.keyboard.press('q');
  await minimal.goto(`${minimalUrl}?rate=0&${shape}&sound=${sounding ? 'stopped' : '0'}`);
  await game.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), { timeout: 30000 });
  await game.waitForFunction(() => window.trundlepaths.state().waitingForKey && window.trundlepaths.state().sound === 'suspended', { timeout: 30000 });
  await sleep(kKeyWaitSettleMs);
  await resetFrames(game);
  const atKeyWait = await measureBoth(gameBrowser, minimalBrowser);
  const keyWaitFrames = await framesDrawn(game, seconds);
  await Promise.all([gameBrowser.close(), minimalBrowser.close()]);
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
const line = (what, both) => {
  let text = `measure_page:   ${what} the page ${both.game.own.toFixed(2)} %, the minimal page ${both.minimal.own.toFixed(2)} % of a core: ` +
    `ratio ${shown(ratio(both.game.own, both.minimal.own))}`;
  if (xPid) text += `; the X server showing both ${both.x.toFixed(2)} %`;
  return `${text}\nmeasure_page:     the page: ${kinds(both.game)}; the minimal page: ${kinds(both.minimal)}`;
};

console.log(`measure_page: ${headless ? 'headless' : 'headful'} Chromium, ${rounds} rounds of ${seconds} s each, both pages at once`);
const inPlayRatios = [];
const keyWaitRatios = [];
for (let round = 1; round <= rounds; ++round) {
  const result = await measureRound();
  inPlayRatios.push(ratio(result.inPlay.game.own, result.inPlay.minimal.own));
  keyWaitRatios.push(ratio(result.atKeyWait.game.own, result.atKeyWait.minimal.own));
  const { game, minimal } = result.frames;
  console.log(`measure_page: round ${round}: ${game.rate.toFixed(1)} frames a second of ${game.pixels.toFixed(0)} pixels ` +
    `(the minimal page ${minimal.rate.toFixed(1)} of ${minimal.pixels.toFixed(0)}) on ${result.canvas.width}x${result.canvas.height} ` +
    `shown at ${result.canvas.shownWidth}x${result.canvas.shownHeight}, ${result.sounding ? 'with' : 'without'} sound` +
    `${result.stillInPlay ? '' : ', BUT THE GAME STOPPED OR STOOD STILL'}; ${result.keyWaitFrames.rate.toFixed(1)} frames a second at the key wait`);
  console.log(line('in play  ', result.inPlay));
  console.log(line('key wait ', result.atKeyWait));
}
console.log(`measure_page: in play the page costs ${shown(median(inPlayRatios))} times the minimal page ` +
  `(the median of ${inPlayRatios.map(shown).join(', ')}); at a key wait ${shown(median(keyWaitRatios))}`);
