// The page's layout on the four phone shapes and on desktops, in both
// engines: nothing wider than the screen, the picture at 4:3 and as large as
// the shape allows, the keys thumb-sized and never over the picture, the
// status one line whatever it says, the help panel beside the picture.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import { forEachEngine, kPhones, openGame } from './support.mjs';

// Every box the page shows, in CSS pixels,
// once the browser has drawn a frame since the last change (the picture is
// fitted to its area as that area changes, before the frame is drawn).
function layout(page) {
  return page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shown = (element) => element.getClientRects().length > 0;
    const status = document.getElementById('status');
    const area = document.getElementById('screen-area');
    return {
      canvas: box(document.getElementById('screen')),
      area: { width: area.clientWidth, height: area.clientHeight },
      status: { ...box(status), oneLine: status.scrollHeight <= status.clientHeight + 1 },
      help: shown(document.getElementById('help')) ? box(document.getElementById('help')) : null,
      keys: Array.from(document.querySelectorAll('button[data-key]')).filter(shown)
        .map((button) => ({ name: button.dataset.key, ...box(button) })),
      buttons: Array.from(document.querySelectorAll('#bar button')).filter(shown)
        .map((button) => ({ name: button.id, ...box(button) })),
      pageWidth: document.documentElement.scrollWidth,
      pageHeight: document.documentElement.scrollHeight,
    };
  });
}

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const size = (box) => `${Math.round(box.width)} x ${Math.round(box.height)}`;

function assertFits(got, viewport, what) {
  assert.ok(got.pageWidth <= viewport.width, `${what}: the page is ${got.pageWidth} wide`);
  assert.ok(got.pageHeight <= viewport.height, `${what}: the page is ${got.pageHeight} high`);
  assert.ok(Math.abs(got.canvas.width / got.canvas.height - 4 / 3) < 0.01, `${what}: the picture at ${size(got.canvas)}`);
  assert.ok(got.status.oneLine, `${what}: the status wraps`);
  for (const other of [...got.keys, ...got.buttons, got.status, ...(got.help ? [got.help] : [])]) {
    assert.ok(!overlap(other, got.canvas), `${what}: ${other.name || 'the status or help'} covers the picture`);
    assert.ok(other.right <= viewport.width + 0.5 && other.bottom <= viewport.height + 0.5,
      `${what}: ${other.name || 'the status or help'} is off the screen`);
  }
}

forEachEngine('the layout', (engine) => {
  let touchBrowser;
  let desktopBrowser;
  before(async () => {
    touchBrowser = await engine.launch({ touch: true });
    desktopBrowser = await engine.launch();
  });
  after(async () => {
    await touchBrowser?.close();
    await desktopBrowser?.close();
  });

  // The phones, and a tablet upright.
  for (const viewport of [...kPhones, { width: 768, height: 1024 }]) {
    const portrait = viewport.height > viewport.width;
    const what = `${viewport.width} x ${viewport.height}`;
    it(`fits a phone of ${what}, the picture ${portrait ? 'the width' : 'most of the height'}, the keys beside it`, async () => {
      const { page, errors } = await openGame(touchBrowser, { viewport, touch: true });
      const got = await layout(page);
      console.log(`# ${engine.name} ${what}: the picture at ${size(got.canvas)}`);
      assertFits(got, viewport, what);
      if (portrait) {
        assert.ok(got.canvas.width >= 0.95 * viewport.width, `${what}: the picture only ${size(got.canvas)}`);
      } else {
        assert.ok(got.canvas.height >= 0.85 * viewport.height, `${what}: the picture only ${size(got.canvas)}`);
      }
      const names = got.keys.map((key) => key.name).sort();
      assert.deepEqual(names, ['a', 'b', 'c', 'd', 'down', 'e', 'f', 'g', 'h', 'i', 'j', 'left', 'n', 'q', 'right',
        'space', 'up', 'y', 'z']);
      for (const button of [...got.keys, ...got.buttons]) {
        assert.ok(button.width >= 44 && button.height >= 44, `${what}: ${button.name} is ${size(button)}`);
      }
      // The buttons' lines are even: none holds a button alone (Help, the last, once did).
      const lines = new Map();
      for (const button of got.buttons) {
        const line = Math.round(button.top);
        lines.set(line, [...(lines.get(line) || []), button.name]);
      }
      for (const names of lines.values()) assert.ok(names.length >= 2, `${what}: ${names} alone on a line of buttons`);
      // Q, which gives up the maze at once, is no thumb's slip from the direction keys.
      const q = got.keys.find((key) => key.name === 'q');
      for (const key of got.keys.filter((other) => ['up', 'down', 'left', 'right', 'space'].includes(other.name))) {
        const apart = Math.max(q.left - key.right, key.left - q.right, q.top - key.bottom, key.top - q.bottom);
        assert.ok(apart >= 44, `${what}: Q is ${Math.round(apart)} px from ${key.name}`);
      }
      for (const [i, a] of got.keys.entries()) {
        for (const b of got.keys.slice(i + 1)) assert.ok(!overlap(a, b), `${what}: ${a.name} and ${b.name} overlap`);
      }

      // The longest status there is stays on its line and leaves the picture be.
      await page.evaluate(() => {
        document.getElementById('status').textContent = 'The game stopped: the replay file could not be read. '.repeat(4);
      });
      const longStatus = await layout(page);
      assertFits(longStatus, viewport, `${what} with a long status`);
      assert.deepEqual(longStatus.canvas, got.canvas, `${what}: a long status moves the picture`);

      // Help comes beside or below the picture, never over it.
      await page.tap('#help-button');
      const withHelp = await layout(page);
      assert.ok(withHelp.help && withHelp.help.width > 100 && withHelp.help.height > 100,
        `${what}: the help panel at ${withHelp.help && size(withHelp.help)}`);
      assertFits(withHelp, viewport, `${what} with help`);
      await page.tap('#help-button');
      assert.deepEqual((await layout(page)).canvas, got.canvas, `${what}: closing the help gives the picture back`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('brings the touch keys out at the first touch on a screen that did not say it is one', async () => {
    const viewport = { width: 844, height: 390 };
    const { page, errors } = await openGame(desktopBrowser, { viewport });
    assert.deepEqual((await layout(page)).keys, []);
    await page.evaluate(() => {
      document.getElementById('screen').dispatchEvent(new PointerEvent('pointerdown', { pointerType: 'touch', bubbles: true }));
    });
    const got = await layout(page);
    assert.equal(got.keys.length, 19, 'every touch key is out');
    assertFits(got, viewport, 'after the first touch');
    assert.ok(got.canvas.height >= 0.85 * viewport.height, `the picture only ${size(got.canvas)}`);
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /swipe/i);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The window shapes in which a wrapped status once squeezed the picture.
  for (const viewport of [{ width: 1280, height: 800 }, { width: 640, height: 337 }, { width: 500, height: 157 }]) {
    const what = `${viewport.width} x ${viewport.height}`;
    it(`fits a desktop window of ${what}, with no touch keys and the picture in all the room left`, async () => {
      const { page, errors } = await openGame(desktopBrowser, { viewport });
      await page.evaluate(() => {
        document.getElementById('status').textContent = 'The game stopped: the replay file could not be read. '.repeat(4);
      });
      const got = await layout(page);
      console.log(`# ${engine.name} ${what}: the picture at ${size(got.canvas)}`);
      assertFits(got, viewport, what);
      assert.deepEqual(got.keys, [], 'no touch keys without a touch');
      // The picture is the largest 4:3 box of its area, which takes all but
      // the buttons' and the status's lines.
      assert.ok(Math.abs(got.canvas.width - Math.min(got.area.width, (got.area.height * 4) / 3)) <= 1,
        `${what}: the picture ${size(got.canvas)} in ${got.area.width} x ${got.area.height}`);
      assert.ok(got.area.height >= viewport.height - 64, `${what}: the picture has only ${got.area.height} of the height`);
      await page.click('#help-button');
      assertFits(await layout(page), viewport, `${what} with help`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
