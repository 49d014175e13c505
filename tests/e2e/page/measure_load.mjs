// The page's first picture on a slow phone's network and CPU, beside a
// trivial page's, each loaded afresh a few times. Run by
// scripts/measure_page_load.sh, which serves both. Prints the figures.
import puppeteer from 'puppeteer-core';

const siteUrl = process.env.TP_SITE_URL;
const loads = Number(process.env.TP_MEASURE_LOADS || 5);
// 150 ms round trip, 1.6 Mbit/s down and 750 kbit/s up, a CPU four times slower.
const kNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kCpuSlowdown = 4;

// Milliseconds from the start of the load: the first paint of anything, and
// the game's first picture (its first frame drawn after the game showed one).
async function load(url, isGame) {
  const browser = await puppeteer.launch({
    executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    await session.send('Network.emulateNetworkConditions', kNetwork);
    await session.send('Emulation.setCPUThrottlingRate', { rate: kCpuSlowdown });
    let bytes = 0;
    session.on('Network.loadingFinished', (event) => {
      bytes += event.encodedDataLength;
    });
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    let pictureMs = null;
    if (isGame) {
      await page.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().started, { timeout: 120000, polling: 'raf' });
      pictureMs = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now()))));
    }
    const paintMs = await page.evaluate(() => new Promise((resolve) => {
      const seen = performance.getEntriesByName('first-contentful-paint')[0];
      if (seen) resolve(seen.startTime);
      new PerformanceObserver((list) => resolve(list.getEntries()[0].startTime)).observe({ type: 'paint', buffered: true });
    }));
    return { paintMs, pictureMs, bytes };
  } finally {
    await browser.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const trivial = [];
const game = [];
for (let i = 0; i < loads; ++i) {
  trivial.push(await load(new URL('trivial.html', siteUrl).href, false));
  game.push(await load(siteUrl, true));
}
const ms = (values) => `${(median(values) / 1000).toFixed(2)} s (${values.map((v) => (v / 1000).toFixed(2)).join(', ')})`;
console.log(`measure_page_load: ${loads} loads each at 150 ms round trip, 1.6 Mbit/s, CPU x${kCpuSlowdown}`);
console.log(`measure_page_load: the trivial page's first paint ${ms(trivial.map((run) => run.paintMs))}, ${median(trivial.map((run) => run.bytes))} bytes`);
console.log(`measure_page_load: the game's first paint ${ms(game.map((run) => run.paintMs))}, its first picture ${ms(game.map((run) => run.pictureMs))}, ` +
  `${median(game.map((run) => run.bytes))} bytes over the wire`);
