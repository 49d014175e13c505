// The touch keys show what the game's read asks for, at every kind of read
// of a game: the keys it does not ask for step back, dimmed, in both engines.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import { forEachEngine, kPatience, openGame, touchOneByOne } from './support.mjs';

const kAllKeys = ['up', 'left', 'space', 'right', 'down', 'y', 'n', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'z', 'q'];

// The keys shown in full, and whether every other one is dimmed.
function keysShown(page) {
  return page.evaluate(() => {
    const shown = [];
    let othersDimmed = true;
    for (const button of document.querySelectorAll('button[data-key]')) {
      const opacity = Number(getComputedStyle(button).opacity);
      if (button.getAttribute('aria-disabled') !== 'true' && opacity === 1) shown.push(button.dataset.key);
      else if (!(opacity < 0.5 && button.getAttribute('aria-disabled') === 'true')) othersDimmed = false;
    }
    return { shown, othersDimmed };
  });
}

forEachEngine('the touch keys at each read', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch({ touch: true });
  });
  after(async () => {
    await browser?.close();
  });

  it('shows the keys of each read and dims the others, from the first question to play and the next game', async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 390, height: 844 }, touch: true });
    // After the touches of each row, the read that waits and the keys it asks for.
    const steps = [
      { touches: [], what: 'the first question', shown: ['y', 'n'] },
      { touches: ['y'], what: 'the title', shown: kAllKeys },
      { touches: ['tap'], what: 'the second question', shown: ['y', 'n'] },
      { touches: ['n'], what: 'the level menu', shown: ['a', 'b', 'c', 'd', 'e'] },
      { touches: ['e'], what: 'the maze menu', shown: ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'z'] },
      { touches: ['a'], what: 'maze A in play', shown: ['up', 'left', 'right', 'down', 'q'] },
      { touches: ['q'], what: 'PLAY AGAIN?', shown: ['y', 'n'] },
    ];
    for (const step of steps) {
      await touchOneByOne(page, step.touches);
      // The rating's tune plays before PLAY AGAIN? waits.
      await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
      assert.deepEqual(await keysShown(page), { shown: step.shown, othersDimmed: true }, step.what);
    }
    // The program's end waits for any key to start again.
    await touchOneByOne(page, ['n']);
    await page.waitForFunction(() => window.trundlepaths.state().over, kPatience);
    assert.deepEqual(await keysShown(page), { shown: kAllKeys, othersDimmed: true }, 'the end of the program');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
