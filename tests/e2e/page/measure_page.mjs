// The page's CPU against a minimal page doing the same visible work, side
// by side in one run: the game in play at level E and at a key wait. The
// minimal page draws as many frames a second as the game's page did over the
// same stretch, each changing as many pixels, on a canvas of the same size
// shown as large, and sounds a tone. Rounds of both in turn, each in a
// browser of its own; the median ratio counts, as other work on the machine
// comes and goes. Run by scripts/measure_page.sh, which serves both pages.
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
// A browser's CPU over a stretch, by the kind of process, with the X
// server's beside it.
async function measure(browser) {
  const pids = [browser.process().pid];
  if (xPid) pids.push(xPid);
  const [own, x] = await cpuPercentsOver(pids, seconds, { byKind: true });
  return { own: own.total, kinds: own.kinds, x: x ? x.total : 0 };
}

const launch = () => puppeteer.launch({
  executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless,
  args: ['--no-sandbox', '--window-size=800,600', '--autoplay-policy=no-user-gesture-required'],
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
async function framesDrawn(page) {
  const frames = await page.evaluate(() => Array.from(window.frames_.values()));
  return { rate: frames.length / seconds, pixels: frames.reduce((sum, pixels) => sum + pixels, 0) / Math.max(1, frames.length) };
}

async function measureGame() {
  const browser = await launch();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countFrames);
  await page.goto(gameUrl);
  await page.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, { timeout: 30000 });
  // Maze H at level E, the ball set rolling: a long way before it stops.
  await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight']);
  await sleep(kSettleMs);
  await resetFrames(page);
  const soundBefore = await page.evaluate(() => window.trundlepaths.state().sound);
  const inPlay = await measure(browser);
  const frames = await framesDrawn(page);
  const canvas = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    return { width: screen.width, height: screen.height, shownWidth: screen.clientWidth, shownHeight: screen.clientHeight };
  });
  const sounding = soundBefore === 'running' || (await page.evaluate(() => window.trundlepaths.state().sound)) === 'running';
  const stillInPlay = await page.evaluate(() => !window.trundlepaths.state().waitingForKey);

  // The key wait: the game quit to its rating, its sound clock stopped.
  await page.keyboard.press('q');
  await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), { timeout: 30000 });
  await page.waitForFunction(() => window.trundlepaths.state().waitingForKey && window.trundlepaths.state().sound === 'suspended', { timeout: 30000 });
  await sleep(kKeyWaitSettleMs);
  await resetFrames(page);
  const atKeyWait = await measure(browser);
  const keyWaitFrames = await framesDrawn(page);
  await browser.close();
  return { inPlay, atKeyWait, frames, keyWaitFrames, canvas, sounding, stillInPlay };
}

// The minimal page alone on the machine, showing the same changes, then none.
async function measureMinimal(game) {
  const browser = await launch();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countFrames);
  const { width, height, shownWidth, shownHeight } = game.canvas;
  const shape = `width=${width}&height=${height}&shownWidth=${shownWidth}&shownHeight=${shownHeight}`;
  await page.goto(`${minimalUrl}?rate=${game.frames.rate.toFixed(2)}&side=${Math.sqrt(game.frames.pixels).toFixed(1)}&${shape}` +
    `&sound=${game.sounding ? 1 : 0}`);
  await sleep(kSettleMs);
  await resetFrames(page);
  const inPlay = await measure(browser);
  const frames = await framesDrawn(page);
  await page.goto(`${minimalUrl}?rate=0&${shape}&sound=${game.sounding ? 'stopped' : '0'}`);
  // As long as the game's page was given to settle at its key wait.
  await sleep(kKeyWaitSettleMs);
  const atKeyWait = await measure(browser);
  await browser.close();
  return { inPlay, atKeyWait, frames };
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
const line = (what, page, minimalPage) => {
  let text = `measure_page:   ${what} the page ${page.own.toFixed(2)} %, the minimal page ${minimalPage.own.toFixed(2)} % of a core: ` +
    `ratio ${shown(ratio(page.own, minimalPage.own))}`;
  if (xPid) text += `; the X server ${page.x.toFixed(2)} % against ${minimalPage.x.toFixed(2)} %`;
  return text;
};

console.log(`measure_page: ${headless ? 'headless' : 'headful'} Chromium, ${rounds} rounds of ${seconds} s each`);
const inPlayRatios = [];
const keyWaitRatios = [];
for (let round = 1; round <= rounds; ++round) {
  const game = await measureGame();
  const minimal = await measureMinimal(game);
  inPlayRatios.push(ratio(game.inPlay.own, minimal.inPlay.own));
  keyWaitRatios.push(ratio(game.atKeyWait.own, minimal.atKeyWait.own));
  console.log(`measure_page: round ${round}: ${game.frames.rate.toFixed(1)} frames a second of ${game.frames.pixels.toFixed(0)} pixels ` +
    `(the minimal page ${minimal.frames.rate.toFixed(1)} of ${minimal.frames.pixels.toFixed(0)}) on ${game.canvas.width}x${game.canvas.height} ` +
    `shown at ${game.canvas.shownWidth}x${game.canvas.shownHeight}, ${game.sounding ? 'with' : 'without'} sound` +
    `${game.stillInPlay ? '' : ', BUT THE BALL STOPPED'}; ${game.keyWaitFrames.rate.toFixed(1)} frames a second at the key wait`);
  console.log(line('in play  ', game.inPlay, minimal.inPlay));
  console.log(`measure_page:     the page: ${kinds(game.inPlay)}; the minimal page: ${kinds(minimal.inPlay)}`);
  console.log(line('key wait ', game.atKeyWait, minimal.atKeyWait));
  console.log(`measure_page:     the page: ${kinds(game.atKeyWait)}; the minimal page: ${kinds(minimal.atKeyWait)}`);
}
console.log(`measure_page: in play the page costs ${shown(median(inPlayRatios))} times the minimal page ` +
  `(the median of ${inPlayRatios.map(shown).join(', ')}); at a key wait ${shown(median(keyWaitRatios))}`);
