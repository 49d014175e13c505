// The page in Firefox ESR: the same pictures as the headless program's (and
// so as Chromium's, which page.test.mjs checks the same way) at every key
// wait of a game, from the colour question to the end of the program.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import {
  assertSameAsHeadless, assertSamePicture, engines, headlessPicture, kPatience, openGame, pagePicture, pressKey,
  pressOneByOne,
} from './support.mjs';

const firefox = engines.find((engine) => engine.name === 'Firefox');

describe('the page in Firefox', () => {
  let browser;
  before(async () => {
    browser = await firefox.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('equals the headless program at every key wait of a game, and at its end', async () => {
    const { page, errors } = await openGame(browser);
    await assertSameAsHeadless(page, 'the colour question');
    const stops = [
      { presses: ['y'], what: 'the title' },
      { presses: ['Space'], what: 'the instructions question' },
      { presses: ['y'], what: 'the first page of instructions' },
      { presses: ['ArrowDown', 'Enter'], what: 'the level menu' },
      { presses: ['Shift+KeyC'], what: 'the maze menu' },
      { presses: ['Shift+KeyA'], what: 'maze A drawn, waiting for a direction' },
    ];
    for (const stop of stops) {
      await pressOneByOne(page, stop.presses);
      await assertSameAsHeadless(page, stop.what);
    }
    await pressOneByOne(page, ['ArrowRight']);
    await pressKey(page, 'q');
    await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
    await assertSameAsHeadless(page, 'the rating and PLAY AGAIN?');
    await pressKey(page, 'n');
    await page.waitForFunction(() => window.trundlepaths.state().over, kPatience);
    const recording = await page.evaluate(() => window.trundlepaths.recording());
    assertSamePicture(await pagePicture(page), headlessPicture(recording), 'the end of the program');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /has ended/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
