// The page stands still by the window's rule: each reason holds the game
// until it is gone, whichever came first.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { gameState, launchBrowser, openGame, pressKey, pressOneByOne } from './support.mjs';

const setHidden = (page, hidden) => page.evaluate((value) => {
  Object.defineProperty(document, 'hidden', { value, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const blur = (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')));
const focus = (page) => page.evaluate(() => window.dispatchEvent(new Event('focus')));
const byHand = (page) => pressKey(page, 'Alt+KeyP');

describe('the page\'s pause rule', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  // Each case: the steps, and after each whether the game stands still.
  const cases = [
    { what: 'hidden, then without the focus, shown again: still without the focus',
      steps: [[setHidden, true, true], [blur, null, true], [setHidden, false, true], [focus, null, false]] },
    { what: 'paused by hand, then the focus lost and back: still paused by hand',
      steps: [[byHand, null, true], [blur, null, true], [focus, null, true], [byHand, null, false]] },
    { what: 'without the focus, paused and gone on by hand: still without the focus',
      steps: [[blur, null, true], [byHand, null, true], [byHand, null, true], [focus, null, false]] },
  ];
  for (const { what, steps } of cases) {
    it(what, async () => {
      const { page, errors } = await openGame(browser);
      await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyA', 'Shift+KeyA', 'ArrowRight']);
      for (const [step, value, standing] of steps) {
        await step(page, value);
        assert.equal((await gameState(page)).paused, standing, `after ${step.name}(${value ?? ''})`);
      }
      // The game goes on from where it stood.
      const reads = (await gameState(page)).reads;
      await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 5, { timeout: 30000 }, reads);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
