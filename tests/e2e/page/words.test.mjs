// Words a screen reader can read, in both engines: each screen that waits
// for a key puts its words in a polite live region, nothing is said in
// play, and axe-core finds no serious or critical fault in the page, with
// and without the touch keys.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, it } from 'node:test';

import { forEachEngine, kPatience, openGame, pressOneByOne, waitForKeyWait } from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const words = (page) => page.evaluate(() => {
  const region = document.querySelector('[aria-live="polite"]#words');
  return region ? region.textContent : null;
});

// The serious and critical faults axe-core finds in the page as it is.
async function seriousFaults(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

forEachEngine('words for screen readers', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch({ touch: true });
  });
  after(async () => {
    await browser?.close();
  });

  it('says the words of each screen that waits, and nothing in play', async () => {
    const { page, errors } = await openGame(browser);
    // After the keys of each row, words the screen shows that the region must hold.
    const steps = [
      { keys: [], reads: 0, says: [/\(Y\/N\)/] },
      { keys: ['y'], reads: 1, says: [/TRUNDLEPATHS|trundlepaths/i] },
      { keys: ['Space'], reads: 2, says: [/\(Y\/N\)/] },
      { keys: ['n'], reads: 3, says: [/NOVICE/, /ROAMER/, /EXPERT/] },
      { keys: ['c'], reads: 4, says: [/MULTI-LEVEL MAZE/] },
    ];
    const said = [];
    for (const step of steps) {
      await pressOneByOne(page, step.keys);
      await waitForKeyWait(page, step.reads);
      await page.waitForFunction((before) => document.getElementById('words').textContent !== before, kPatience,
        said.length ? said[said.length - 1] : '');
      const text = await words(page);
      for (const pattern of step.says) assert.match(text, pattern, `read ${step.reads}`);
      assert.doesNotMatch(text, / {2}|^ | $/m, 'plain text, no runs of blanks');
      said.push(text);
    }
    // In play the maze's first wait says nothing new, nor does the ball.
    await pressOneByOne(page, ['a', 'ArrowRight']);
    await page.waitForFunction(() => window.trundlepaths.state().reads > 30, kPatience);
    assert.equal(await words(page), said[said.length - 1]);
    await pressOneByOne(page, ['q']);
    await page.waitForFunction(() => /PLAY AGAIN\?/.test(document.getElementById('words').textContent), kPatience);
    assert.match(await words(page), /\(Y\/N\)/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  for (const touch of [false, true]) {
    it(`has no serious or critical fault for axe-core ${touch ? 'with' : 'without'} the touch keys, the help open or not`, async () => {
      const { page, errors } = await openGame(browser, { touch, viewport: touch ? { width: 390, height: 844 } : undefined });
      assert.deepEqual(await seriousFaults(page), [], 'at the first question');
      await page.click('#help-button');
      assert.deepEqual(await seriousFaults(page), [], 'with the help open');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
