// The page's CPU against a minimal page doing the same visible work, side
// by side in one run: the game in play at level E and at a key wait.
// Run by scripts/measure_page.sh, which serves both pages.
import { readdirSync, readFileSync } from 'node:fs';

import puppeteer from 'puppeteer-core';

import { cpuPercentsOver, pressOneByOne } from './support.mjs';

const gameUrl = process.env.TP_WEB_URL;
const minimalUrl = process.env.TP_MINIMAL_URL;
const seconds = Number(process.env.TP_MEASURE_SECONDS || 5);
const headless = process.env.DISPLAY ? false : true;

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
// A browser's CPU over a stretch, with the X server's beside it.
async function measure(browser) {
  const pids = [browser.process().pid];
  if (xPid) pids.push(xPid);
  const [own, x] = await cpuPercentsOver(pids, seconds);
  return { own, x };
}

const launch = () => puppeteer.launch({
  executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless,
  args: ['--no-sandbox', '--window-size=800,600', '--autoplay-policy=no-user-gesture-required'],
  ignoreDefaultArgs: ['--mute-audio'],
});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const game = await launch();
const gamePage = await game.newPage();
await gamePage.evaluateOnNewDocument(() => {
  window.putAreas = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
    window.putAreas.push({ at: performance.now(), pixels: dirty.length === 4 ? dirty[2] * dirty[3] : image.width * image.height });
    return put.call(this, image, x, y, ...dirty);
  };
});
await gamePage.goto(gameUrl);
await gamePage.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, { timeout: 30000 });
// Maze H at level E, the ball set rolling: a long way before it stops.
await pressOneByOne(gamePage, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight']);
await gamePage.evaluate(() => {
  window.putAreas = [];
});
const soundBefore = await gamePage.evaluate(() => window.trundlepaths.state().sound);
const gameInPlay = await measure(game);
const sounding = soundBefore === 'running' || (await gamePage.evaluate(() => window.trundlepaths.state().sound)) === 'running';
const areas = await gamePage.evaluate(() => window.putAreas);
const rate = areas.length / seconds;
const side = Math.sqrt(areas.reduce((sum, area) => sum + area.pixels, 0) / Math.max(1, areas.length));

// The key wait: the game quit to its rating, its sound clock stopped.
await gamePage.keyboard.press('q');
await gamePage.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), { timeout: 30000 });
await gamePage.waitForFunction(() => window.trundlepaths.state().waitingForKey && window.trundlepaths.state().sound === 'suspended', { timeout: 30000 });
await sleep(8000);
const gameAtKeyWait = await measure(game);
await game.close();

// The minimal page alone on the machine, showing the same changes, then none.
const minimal = await launch();
const minimalPage = await minimal.newPage();
await minimalPage.goto(`${minimalUrl}?rate=${rate.toFixed(2)}&side=${side.toFixed(1)}&sound=${sounding ? 1 : 0}`);
await sleep(1000);
const minimalInPlay = await measure(minimal);
await minimalPage.goto(`${minimalUrl}?rate=0&sound=${sounding ? 'stopped' : '0'}`);
// As long as the game's page was given to settle at its key wait, where the
// browser winds its sound output down.
await sleep(8000);
const minimalAtKeyWait = await measure(minimal);
await minimal.close();

const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : 'n/a');
const line = (what, page, minimalPage) => {
  let text = `measure_page: ${what} the page ${page.own.toFixed(2)} %, the minimal page ${minimalPage.own.toFixed(2)} % of a core: ` +
    `ratio ${ratio(page.own, minimalPage.own)}`;
  if (xPid) text += `; the X server ${page.x.toFixed(2)} % against ${minimalPage.x.toFixed(2)} %: ratio ${ratio(page.x, minimalPage.x)}`;
  return text;
};
console.log(`measure_page: ${headless ? 'headless' : 'headful'} Chromium, ${seconds} s each, ` +
  `${rate.toFixed(1)} changed areas a second of ${side.toFixed(1)} px square on average, ${sounding ? 'with' : 'without'} sound`);
console.log(line('in play  ', gameInPlay, minimalInPlay));
console.log(line('key wait ', gameAtKeyWait, minimalAtKeyWait));
