// The game played by touch alone, on a phone upright and on its side, in
// both engines: the picture equals the headless program's after the same
// keys, since a touched key is recorded as a typed one.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import {
  assertSameAsHeadless, forEachEngine, gameState, kPatience, openGame, pagePicture, headlessPicture,
  assertSamePicture, pressKey, swipePicture, tapPicture, touchOneByOne, waitForKeyWait,
} from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());
const keyLines = (text) => text.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' ')[1]);

// Where the page stands: it has neither scrolled nor gone anywhere.
function whereThePageIs(page) {
  return page.evaluate(() => ({
    href: window.location.href, history: window.history.length, scrollX: window.scrollX, scrollY: window.scrollY,
    wider: document.documentElement.scrollWidth > window.innerWidth,
    taller: document.documentElement.scrollHeight > window.innerHeight,
  }));
}

forEachEngine('touch play', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch({ touch: true });
  });
  after(async () => {
    await browser?.close();
  });

  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    it(`plays by touch alone at ${viewport.width} x ${viewport.height}: the questions, the menus, maze A, the rating and the end`,
      async () => {
        const { page, errors } = await openGame(browser, { viewport, touch: true });
        const start = await whereThePageIs(page);
        await page.evaluate(() => {
          window.movesLetThrough = 0;
          document.addEventListener('touchmove', (event) => {
            if (!event.defaultPrevented) window.movesLetThrough += 1;
          });
        });
        // The title's "any key" is a tap on the picture.
        await touchOneByOne(page, ['y', 'tap', 'n', 'e', 'a']);
        await assertSameAsHeadless(page, 'maze A drawn, waiting for a direction');
        // A swipe steers the ball, and the key it stands for is recorded.
        await touchOneByOne(page, ['swipe-right']);
        assert.match(await recording(page), / right\n$/);
        const reads = (await gameState(page)).reads;
        await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 20, kPatience, reads);
        await touchOneByOne(page, ['swipe-down']);
        await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 40, kPatience, reads);
        // Q in play asks for a second touch.
        await touchOneByOne(page, ['q', 'q']);
        await assertSameAsHeadless(page, 'the rating and PLAY AGAIN?');
        await touchOneByOne(page, ['n']);
        await page.waitForFunction(() => window.trundlepaths.state().over, kPatience);
        assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
          'The game has ended. A key or a tap starts it again.');
        const expected = headlessPicture(await recording(page));
        assertSamePicture(await pagePicture(page), expected, 'the end of the program');
        const keys = keyLines(await recording(page));
        assert.deepEqual(keys.slice(0, 5), ['y', 'space', 'n', 'e', 'a']);
        assert.deepEqual(keys.slice(5), ['right', 'down', 'q', 'n']);

        // A sideways swipe across the whole screen, from its very edge, goes nowhere.
        await page.touchscreen.touchStart(2, viewport.height / 2);
        for (let x = 2; x < viewport.width - 2; x += viewport.width / 8) await page.touchscreen.touchMove(x, viewport.height / 2);
        await page.touchscreen.touchEnd();
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.deepEqual(await whereThePageIs(page), start);
        assert.equal(await page.evaluate(() => window.movesLetThrough), 0, 'the page claims every move of a finger');
        assert.deepEqual(errors, []);
        await page.close();
      });
  }

  it('gives up a maze at a second touch of Q only, and stands the game still while the help is open', async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 390, height: 844 }, touch: true });
    const status = () => page.evaluate(() => document.getElementById('status').textContent);
    await touchOneByOne(page, ['y', 'tap', 'n', 'a', 'a', 'swipe-right']);
    await touchOneByOne(page, ['q']);
    assert.equal(await status(), 'Touch Q again to give up the maze.');
    // A touch of Q long after the first asks again.
    await new Promise((resolve) => setTimeout(resolve, 2300));
    await touchOneByOne(page, ['q']);
    assert.doesNotMatch(await recording(page), / q\n/, 'one touch of Q gives nothing up');
    // The help, opened in play, stands the game still; closed, the game goes on.
    await page.tap('#help-button');
    assert.equal((await gameState(page)).paused, true, 'the help stands the game still');
    const reads = (await gameState(page)).reads;
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await gameState(page)).reads, reads, 'no step while the help is open');
    await page.tap('#help-button');
    assert.equal((await gameState(page)).paused, false, 'and goes on as it closes');
    await touchOneByOne(page, ['q', 'q']);
    assert.match(await recording(page), / q\n$/, 'the second touch gives up');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('acts on a key as the finger comes down, not as it lifts', async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 390, height: 844 }, touch: true });
    const box = await (await page.$('button[data-key="y"]')).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => / y\n$/.test(window.trundlepaths.recording()), kPatience);
    await page.touchscreen.touchEnd();
    await waitForKeyWait(page, 1);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n', 'one press, given once');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('puts the touch keys aside when keys are typed, and back at the next touch', async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 390, height: 844 }, touch: true });
    const keysShown = () => page.evaluate(() => document.querySelector('button[data-key="up"]').getClientRects().length > 0);
    assert.equal(await keysShown(), true, 'a touch screen shows the keys from the start');
    await pressKey(page, 'y');
    await waitForKeyWait(page, 1);
    assert.equal(await keysShown(), false, 'typing puts them aside');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /cursor keys/);
    await tapPicture(page);
    await waitForKeyWait(page, 2);
    assert.equal(await keysShown(), true, 'a touch brings them back');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /swipe/i);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n1 space\n');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Upright, the thumb is below the picture: the bare page between the
  // picture and the keys steers and taps as the picture does, so the maze
  // need not be covered.
  for (const viewport of [{ width: 390, height: 844 }, { width: 360, height: 640 }]) {
    it(`steers by a swipe between the picture and the keys at ${viewport.width} x ${viewport.height}, as a key would`, async () => {
      const { page, errors } = await openGame(browser, { viewport, touch: true });
      // The middle of the bare page between the status line and the highest key.
      const gap = await page.evaluate(() => {
        const shown = Array.from(document.querySelectorAll('button[data-key]')).filter((key) => key.getClientRects().length);
        const top = Math.min(...shown.map((key) => key.getBoundingClientRect().top));
        const bottom = document.getElementById('status').getBoundingClientRect().bottom;
        const x = window.innerWidth / 2;
        const y = (top + bottom) / 2;
        return { x, y, height: top - bottom, there: document.elementFromPoint(x, y).tagName };
      });
      assert.ok(gap.height >= 16, `only ${gap.height} px between the status and the keys`);
      assert.equal(gap.there, 'BODY', 'the bare page is under the finger');
      const stroke = async (dx, dy) => {
        const before = (await gameState(page)).reads;
        await page.touchscreen.touchStart(gap.x, gap.y);
        for (let step = 1; step <= 4; ++step) await page.touchscreen.touchMove(gap.x + (dx * step) / 4, gap.y + (dy * step) / 4);
        await page.touchscreen.touchEnd();
        await page.waitForFunction((n) => window.trundlepaths.state().reads > n, kPatience, before);
      };
      // The title's "any key" is a tap there too.
      await touchOneByOne(page, ['y']);
      await stroke(0, 0);
      await touchOneByOne(page, ['n', 'e', 'a']);
      await assertSameAsHeadless(page, 'maze A drawn, waiting for a direction');
      await stroke(60, 0);
      const reads = (await gameState(page)).reads;
      await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 20, kPatience, reads);
      // Down, from the gap onto the keys: the stroke is the gap's, no key is touched.
      await stroke(0, 60);
      await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 40, kPatience, reads);
      await touchOneByOne(page, ['q', 'q']);
      await assertSameAsHeadless(page, 'the rating and PLAY AGAIN? after steering in the gap');
      assert.deepEqual(keyLines(await recording(page)), ['y', 'space', 'n', 'e', 'a', 'right', 'down', 'q']);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('takes a short touch that wanders as a tap, and a swipe as steering only', async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 844, height: 390 }, touch: true });
    await touchOneByOne(page, ['y', 'tap', 'n', 'e', 'a']);
    // Under the swipe distance on either axis: not a direction; and no tap
    // either, once the finger has gone further than a tap's.
    await swipePicture(page, 15, 15);
    // An L-shaped stroke turns twice.
    const box = await (await page.$('#screen')).boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x, y - 40);
    await page.touchscreen.touchMove(x + 40, y - 40);
    await page.touchscreen.touchEnd();
    await page.waitForFunction(() => / right\n$/.test(window.trundlepaths.recording()), kPatience);
    assert.deepEqual(keyLines(await recording(page)).slice(5), ['up', 'right']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
