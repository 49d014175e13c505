// The page's drawing: only what changed is drawn again, and the canvas
// always ends up showing the game's picture exactly.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { kPatience, launchBrowser, pressKey, pressOneByOne, waitForKeyWait, pageUrl } from './support.mjs';

// After the browser has drawn its next frames: whether the canvas shows the
// picture's colours pixel for pixel, and the first pixel that does not.
function canvasAgainstPicture(page) {
  return page.evaluate(async () => {
    for (let i = 0; i < 3; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
    const picture = window.trundlepaths.picture();
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    if (canvas.width !== picture.width || canvas.height !== picture.height) return { differing: 0, size: `${canvas.width}x${canvas.height}` };
    for (let i = 0; i < picture.pixels.length; ++i) {
      const colour = picture.pixels[i];
      for (let c = 0; c < 3; ++c) {
        if (shown[4 * i + c] !== picture.palette[3 * colour + c]) return { differing: i, width: picture.width };
      }
    }
    return { differing: -1 };
  });
}

describe('the page\'s drawing', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launchBrowser();
    page = await browser.newPage();
    // Every area the page puts on the canvas, counted in pixels, and every
    // timer and animation frame it asks for.
    await page.evaluateOnNewDocument(() => {
      window.asked = { timers: 0, frames: 0 };
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
        const ask = window[name];
        window[name] = function (...args) {
          window.asked[name === 'requestAnimationFrame' ? 'frames' : 'timers'] += 1;
          return ask.apply(this, args);
        };
      }
      window.putPixels = [];
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
        window.putPixels.push(dirty.length === 4 ? dirty[2] * dirty[3] : image.width * image.height);
        return put.call(this, image, x, y, ...dirty);
      };
    });
    await page.goto(pageUrl);
    await waitForKeyWait(page, 0);
  });
  after(async () => {
    await browser?.close();
  });

  it('shows the picture exactly at the menus and while the ball rolls, paused at random moments', async () => {
    const check = async (what) => {
      const result = await canvasAgainstPicture(page);
      assert.equal(result.differing, -1,
        `${what}: the canvas differs at x ${result.differing % result.width}, y ${Math.floor(result.differing / result.width)}`);
    };
    await check('the colour question');
    await pressOneByOne(page, ['y', 'Space', 'n']);
    await check('the level menu');
    await pressOneByOne(page, ['Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
    for (const waitMs of [120, 250, 90, 400]) {
      await new Promise((resolve) => setTimeout(resolve, waitMs));
      await pressKey(page, 'Alt+KeyP');
      await check(`paused ${waitMs} ms later`);
      await pressKey(page, 'Alt+KeyP');
    }
  });

  it('puts only the changed areas on the canvas while the ball rolls', async () => {
    await page.evaluate(() => {
      window.putPixels = [];
    });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const put = await page.evaluate(() => window.putPixels);
    const mean = put.reduce((sum, pixels) => sum + pixels, 0) / put.length;
    console.log(`# ${put.length} areas put in 1.5 s of play, ${mean.toFixed(0)} pixels each on average`);
    assert.ok(put.length > 10, `${put.length} areas put while the ball rolled`);
    assert.ok(mean < 0.05 * 320 * 200, `${mean.toFixed(0)} pixels an area`);
    await pressKey(page, 'q');
    await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    const result = await canvasAgainstPicture(page);
    assert.equal(result.differing, -1, 'the rating, drawn over the maze');
  });

  it('neither draws, nor wakes the game, nor asks for a timer or a frame while the game waits for a key', async () => {
    // The rating of the maze given up above, once its sound clock has stopped.
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey && window.trundlepaths.state().sound !== 'running', kPatience);
    const look = () => page.evaluate(() => {
      const state = window.trundlepaths.state();
      return { wakes: state.wakes, framesDrawn: state.framesDrawn, puts: window.putPixels.length, ...window.asked };
    });
    const before = await look();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.deepEqual(await look(), before);
  });
});
