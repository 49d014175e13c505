// The maze screens' colours on the page, in both engines: each palette the
// program names shows the picture in the colours the headless program's
// PNG gives for it, the picture's colour numbers unchanged, and the choice
// is kept for the next visit.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import {
  assertSamePicture, decodePng, forEachEngine, kPatience, openGame, pagePicture, pressOneByOne, program, waitForKeyWait,
} from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());

// The headless program's last picture for a replay in a palette, and the
// colours its PNG gives the colour numbers.
function headlessInPalette(replayText, palette) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-palette-'));
  try {
    writeFileSync(join(scratch, 'keys.replay'), replayText);
    const run = spawnSync(program, ['--headless', '--palette', palette, '--replay', 'keys.replay', '--screenshot', 'end.png'],
      { cwd: scratch, encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the headless run failed (${run.status}): ${run.stderr}`);
    const png = readFileSync(join(scratch, 'end.png'));
    const at = png.indexOf('PLTE');
    const length = png.readUInt32BE(at - 4);
    const colours = [];
    for (let i = 0; i < length; i += 3) colours.push([png[at + 4 + i], png[at + 5 + i], png[at + 6 + i]]);
    return { ...decodePng(png), colours };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The first pixel of the canvas not in the colour its number is given, or null.
async function firstWrongColour(page, colours) {
  // Two frames: the picture is put on the canvas at the next one.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate((expected) => {
    const picture = window.trundlepaths.picture();
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < picture.width * picture.height; ++i) {
      const want = expected[picture.pixels[i]];
      if (data[4 * i] !== want[0] || data[4 * i + 1] !== want[1] || data[4 * i + 2] !== want[2]) {
        return { x: i % picture.width, y: Math.floor(i / picture.width), got: Array.from(data.slice(4 * i, 4 * i + 3)), want };
      }
    }
    return null;
  }, colours);
}

forEachEngine('the palettes on the page', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('shows maze A in each palette as the headless program does, and keeps the choice for the next visit', async () => {
    const context = await browser.createBrowserContext();
    const { page, errors } = await openGame(context);
    assert.deepEqual(await page.$$eval('#palette option', (options) => options.map((o) => o.value)),
      ['game', 'contrast', 'redgreen', 'blueyellow']);
    await pressOneByOne(page, ['y', 'Space', 'n', 'a', 'a']);
    await waitForKeyWait(page, 5);
    const keys = await recording(page);
    for (const palette of ['contrast', 'redgreen', 'blueyellow', 'game']) {
      await page.select('#palette', palette);
      const expected = headlessInPalette(keys, palette);
      assertSamePicture(await pagePicture(page), expected, `${palette}: the colour numbers`);
      assert.equal(await firstWrongColour(page, expected.colours), null, `${palette}: the colours shown`);
      assert.equal(await page.evaluate(() => document.activeElement.id), '', `${palette}: the list gives the keys back`);
    }
    // The choice is kept: the next visit shows the title in it.
    await page.select('#palette', 'blueyellow');
    await page.reload();
    await waitForKeyWait(page, 0);
    assert.equal(await page.$eval('#palette', (list) => list.value), 'blueyellow');
    const title = headlessInPalette('trundlepaths replay 1\n', 'blueyellow');
    assert.equal(await firstWrongColour(page, title.colours), null, 'the first question, in the kept palette');
    await pressOneByOne(page, ['y', 'Space', 'n', 'a', 'a']);
    await waitForKeyWait(page, 5);
    assert.equal(await firstWrongColour(page, headlessInPalette(keys, 'blueyellow').colours), null, 'maze A, in the kept palette');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
