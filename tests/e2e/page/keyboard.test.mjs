// The page's buttons by keyboard alone, in both engines: Tab and Shift+Tab
// go among them and to the picture with a focus ring that shows, never
// reaching the game; a button reached so keeps Space and Enter, the volume
// its arrows, and every other key is the game's; on the picture every key
// is the game's; F1 opens and closes the help and is never the game's.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import { forEachEngine, gameState, kPatience, openGame, pressKey, pressOneByOne, waitForKeyWait } from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());
const keyLines = (text) => text.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' ')[1]);

// What has the keyboard now, and whether it shows: its own ring, or the
// picture's area's ring for the picture.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const ringed = element.id === 'screen' ? document.getElementById('screen-area') : element;
    const style = getComputedStyle(ringed);
    return {
      id: element.id || element.tagName,
      visible: element.matches(':focus-visible') && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    };
  });
}

// Presses a key and gives the page time to act on it; a key the game took
// would be read at its wait by then.
async function pressAndSettle(page, press) {
  await pressKey(page, press);
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 150)));
}

forEachEngine('the page by keyboard', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('goes among the buttons and to the picture by Tab and Shift+Tab, the focus shown, the game none the wiser', async () => {
    const { page, errors } = await openGame(browser);
    const controls = await page.evaluate(() => Array.from(document.querySelectorAll('#bar button, #bar input'))
      .filter((control) => control.getClientRects().length > 0).map((control) => control.id));
    assert.ok(controls.includes('help-button') && controls.includes('mute') && controls.includes('volume'));
    const walked = [];
    for (let i = 0; i <= controls.length; ++i) {
      await pressKey(page, 'Tab');
      const now = await focused(page);
      assert.ok(now.visible, `${now.id} has the focus and shows it`);
      walked.push(now.id);
    }
    assert.deepEqual(walked, [...controls, 'screen'], 'every button in turn, then the picture');
    for (const id of [...controls].reverse().slice(0, 3)) {
      await pressKey(page, 'Shift+Tab');
      assert.equal((await focused(page)).id, id, 'Shift+Tab goes back');
    }
    await waitForKeyWait(page, 0);
    assert.equal(await recording(page), 'trundlepaths replay 1\n', 'no Tab reached the game');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('leaves Space and Enter to a button reached by Tab, the arrows to the volume, every other key to the game', async () => {
    const { page, errors } = await openGame(browser);
    await page.evaluate(() => document.getElementById('pause').focus());
    await pressKey(page, 'Tab');
    assert.equal((await focused(page)).id, 'mute');
    await pressAndSettle(page, 'Enter');
    assert.equal((await gameState(page)).muted, true, 'Enter presses Mute');
    await pressAndSettle(page, 'Space');
    assert.equal((await gameState(page)).muted, false, 'Space presses it again');
    await pressKey(page, 'Tab');
    assert.equal((await focused(page)).id, 'volume');
    const volume = () => page.$eval('#volume', (slider) => Number(slider.value));
    const loud = await volume();
    await pressAndSettle(page, 'ArrowLeft');
    assert.ok((await volume()) < loud, 'the left arrow turns the volume down');
    await pressAndSettle(page, 'ArrowRight');
    assert.equal(await volume(), loud, 'and the right one up again');
    assert.equal(await recording(page), 'trundlepaths replay 1\n', 'none of those reached the game');
    // With the volume or a button in hand, the keys they do not take are the game's.
    await pressOneByOne(page, ['Escape']);
    await pressKey(page, 'Shift+Tab');
    assert.equal((await focused(page)).id, 'mute');
    await pressOneByOne(page, ['ArrowUp', 'y']);
    // On the picture every key is the game's, Space and Enter too.
    await page.evaluate(() => document.getElementById('help-button').focus());
    await pressKey(page, 'Tab');
    assert.equal((await focused(page)).id, 'screen');
    await pressOneByOne(page, ['Space', 'Enter', 'n']);
    assert.deepEqual(keyLines(await recording(page)), ['esc', 'up', 'y', 'space', 'enter', 'n']);
    assert.equal((await gameState(page)).muted, false);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('opens and closes the help at F1, which the game never sees, in play standing the game still', async () => {
    const { page, errors } = await openGame(browser);
    const helpShown = () => page.evaluate(() => ({
      shown: !document.getElementById('help').hidden,
      expanded: document.getElementById('help-button').getAttribute('aria-expanded'),
    }));
    await page.evaluate(() => {
      window.f1Taken = [];
      window.addEventListener('keydown', (event) => {
        if (event.key === 'F1') window.f1Taken.push(event.defaultPrevented);
      });
    });
    await pressAndSettle(page, 'F1');
    assert.deepEqual(await helpShown(), { shown: true, expanded: 'true' }, 'F1 opens the help');
    await pressAndSettle(page, 'F1');
    assert.deepEqual(await helpShown(), { shown: false, expanded: 'false' }, 'F1 again closes it');
    assert.deepEqual(await page.evaluate(() => window.f1Taken), [true, true], 'the browser does nothing of its own at F1');
    // With Shift, F1 is the game's still.
    await pressOneByOne(page, ['Shift+F1', 'y', 'Space', 'n', 'a', 'a', 'ArrowRight']);
    await page.waitForFunction(() => window.trundlepaths.state().reads > 10, kPatience);
    await pressAndSettle(page, 'F1');
    assert.equal((await gameState(page)).paused, true, 'the help opened in play stands the game still');
    const reads = (await gameState(page)).reads;
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
    assert.equal((await gameState(page)).reads, reads, 'no step while the help is open');
    await pressAndSettle(page, 'F1');
    assert.equal((await gameState(page)).paused, false, 'and goes on as it closes');
    assert.deepEqual(keyLines(await recording(page)), ['hex:0054', 'y', 'space', 'n', 'a', 'a', 'right']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
