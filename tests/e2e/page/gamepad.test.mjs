// A game controller on the page, in both engines. The browsers cannot
// emulate a pad, so a stand-in for navigator.getGamepads gives the page a
// pad in the standard mapping: a scripted one, whose buttons and stick
// follow the game's reads, plays a maze from the first question to its
// PERFECT; a live one, moved by the test, shows the rest of the mapping.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import {
  assertSamePicture, forEachEngine, gameState, headlessPicture, kPatience, openGame, pagePicture, pressKey, pressOneByOne,
  replays, waitForKeyWait,
} from './support.mjs';

// The standard mapping's buttons.
const A = 0;
const B = 1;
const BACK = 8;
const START = 9;
const DPAD = { up: 12, down: 13, left: 14, right: 15 };
// The stick pushed mostly one way, a little the other, beyond the dead zone.
const STICK = { up: [0.3, -0.9], down: [-0.3, 0.9], left: [-0.9, 0.3], right: [0.9, -0.3] };

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());

// The stand-in, put in the page before its scripts run. A scripted pad
// shows each of its frames to at least one reading of the pads, and moves
// on to the next once the game has made as many reads as that frame says;
// a live pad (no frames) shows window.padNow, or no pad while it is null.
function standInPad(frames) {
  const buttonsOf = (pressed) => Array.from({ length: 17 }, (_, i) => {
    const down = pressed.includes(i);
    return { pressed: down, touched: down, value: down ? 1 : 0 };
  });
  let at = 0;
  let shown = false;
  let padNow = { index: 0, buttons: [], axes: [0, 0] };
  // The live pad moves; going and coming back it is told as a browser tells it.
  window.movePad = (pad) => {
    const event = padNow && !pad ? 'gamepaddisconnected' : !padNow && pad ? 'gamepadconnected' : null;
    padNow = pad;
    window.padReadings = 0;
    if (event) window.dispatchEvent(new Event(event));
  };
  window.padReadings = 0;
  // The scripted pad is let go once the page waits at its first question.
  window.padGo = false;
  const padAt = () => {
    if (!frames) return padNow;
    if (!window.padGo) return { buttons: [], axes: [0, 0] };
    const reads = window.trundlepaths && window.trundlepaths.state().started ? window.trundlepaths.state().reads : 0;
    if (shown && at + 1 < frames.length && reads >= frames[at + 1].reads) {
      at += 1;
      shown = false;
    }
    shown = true;
    return frames[at];
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => {
      window.padReadings += 1;
      const now = padAt();
      if (!now) return [null, null, null, null];
      const pads = [null, null, null, null];
      pads[now.index || 0] = {
        id: 'stand-in pad', index: now.index || 0, connected: true, mapping: 'standard', timestamp: performance.now(),
        buttons: buttonsOf(now.buttons), axes: [...now.axes, 0, 0],
      };
      return pads;
    },
  });
}

// A keyboard replay as a pad plays it: A for y and for a page's key, B for
// n, at a menu down to the letter and A, and each direction held until the
// next, on the D-pad and on the stick by turns, with Back brushed once in
// play. Each key's frames come at the read the replay gives it.
function padFrames(replayText) {
  const lines = replayText.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' '));
  const frames = [];
  let steer = { buttons: [], axes: [0, 0] };
  const frame = (reads, buttons = [], axes = steer.axes) => frames.push({ reads, buttons: [...steer.buttons, ...buttons], axes });
  const press = (reads, button) => {
    frame(reads, [button]);
    frame(reads);
  };
  let menu = 0;
  let turns = 0;
  for (const [at, key] of lines) {
    const reads = Number(at);
    if (key === 'y' || key === 'space') press(reads, A);
    else if (key === 'n') press(reads, B);
    else if (/^[A-Za-z]$/.test(key)) {
      // The level menu's letters from A; the maze menu's from Z, then A on.
      const order = menu === 0 ? 'ABCDE' : 'ZABCDEFGHIJ';
      for (let i = 0; i < order.indexOf(key.toUpperCase()); ++i) press(reads, DPAD.down);
      press(reads, A);
      menu += 1;
    } else {
      steer = turns % 2 === 0 ? { buttons: [DPAD[key]], axes: [0, 0] } : { buttons: [], axes: STICK[key] };
      frame(reads);
      // Back brushed, not held: it does not leave the maze.
      if (turns === 2) press(reads + 3, BACK);
      turns += 1;
    }
  }
  return frames;
}

// The recording a keyboard makes of the same game: the letters as typed.
function typedRecording(replayText) {
  const keys = replayText.split('\n').filter((line) => /^\d/.test(line))
    .map((line) => line.replace(/ ([A-Z])$/, (_, letter) => ` ${letter.toLowerCase()}`));
  return `trundlepaths replay 1\n${keys.join('\n')}\n`;
}

// How many listeners the page has for pads coming and going: while there
// is one, a browser polls the pads for the page (Chromium 250 times a second).
function countPadListeners() {
  const listening = { gamepadconnected: new Set(), gamepaddisconnected: new Set() };
  const add = window.addEventListener;
  const remove = window.removeEventListener;
  window.addEventListener = function (type, listener, options) {
    if (listening[type]) listening[type].add(listener);
    return add.call(this, type, listener, options);
  };
  window.removeEventListener = function (type, listener, options) {
    if (listening[type]) listening[type].delete(listener);
    return remove.call(this, type, listener, options);
  };
  window.padListeners = () => listening.gamepadconnected.size + listening.gamepaddisconnected.size;
}
const padListeners = (page) => page.evaluate(() => window.padListeners());
// Into maze H, where the ball rolls a long way.
const kIntoPlay = ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight'];
const inPlay = (page) => page.waitForFunction(() => document.body.dataset.reads === 'play', kPatience);

async function movePad(page, pad) {
  await page.evaluate((now) => window.movePad(now), pad);
}

async function statusText(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

forEachEngine('a game controller', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch({ touch: true });
  });
  after(async () => {
    await browser?.close();
  });

  it('plays maze C by pad alone from the first question to its PERFECT, recorded as the keys typed', async () => {
    const replay = readFileSync(join(replays, 'maze_c.replay'), 'utf8');
    const frames = padFrames(replay);
    const { page, errors } = await openGame(browser, { prepare: (p) => p.evaluateOnNewDocument(standInPad, frames) });
    await page.evaluate(() => {
      window.padGo = true;
    });
    // The keyboard's game ends at its rating, PERFECT, where the pad's must.
    const expected = headlessPicture(typedRecording(replay));
    await waitForKeyWait(page, expected.reads);
    assertSamePicture(await pagePicture(page), expected, 'the rating of the maze, PERFECT');
    assert.equal(await recording(page), typedRecording(replay));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('looks for pads at the questions and menus, in play only once a pad has been seen', async () => {
    // No pad: the page stops looking while the ball rolls, and looks again at the next question.
    const { page, errors } = await openGame(browser, { prepare: (p) => p.evaluateOnNewDocument(countPadListeners) });
    assert.ok(await padListeners(page) > 0, 'the first question looks for pads');
    await pressOneByOne(page, kIntoPlay);
    await inPlay(page);
    assert.equal(await padListeners(page), 0, 'a maze in play with no pad seen');
    await pressKey(page, 'q');
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    assert.ok(await padListeners(page) > 0, 'the rating looks for pads again');
    assert.deepEqual(errors, []);
    await page.close();

    // A pad seen at the first question is looked for in play too, as it may go.
    const withPad = await openGame(browser, {
      prepare: async (p) => {
        await p.evaluateOnNewDocument(countPadListeners);
        await p.evaluateOnNewDocument(standInPad, null);
      },
    });
    await withPad.page.waitForFunction(() => window.padReadings > 0, kPatience);
    await pressOneByOne(withPad.page, kIntoPlay);
    await inPlay(withPad.page);
    assert.ok(await padListeners(withPad.page) > 0, 'a maze in play with a pad seen');
    assert.deepEqual(withPad.errors, []);
    await withPad.page.close();
  });

  it('shows a menu\'s choice, pauses on Start, leaves a maze only when Back is held, and pauses when the pad goes', async () => {
    // A context of its own: no service worker of an earlier page reloads it
    // under the test's hands.
    const context = await browser.createBrowserContext();
    const { page, errors } = await openGame(context, {
      viewport: { width: 390, height: 844 }, touch: true, prepare: (p) => p.evaluateOnNewDocument(standInPad, null),
    });
    // Keys are the game's only while the page has the focus.
    await page.bringToFront();
    await page.waitForFunction(() => !window.trundlepaths.state().paused, kPatience);
    const touchKeysShown = () => page.evaluate(() => document.body.classList.contains('touch'));
    assert.equal(await touchKeysShown(), true, 'a touch screen shows its keys');
    // A button pressed and let go, each read by the page twice, while the pad
    // otherwise stays as `held` says; or the stick pushed and let go.
    const show = async (pad) => {
        await movePad(page, pad);
      await page.waitForFunction(() => window.padReadings > 1, kPatience);
    };
    const tap = async (button, held = {}) => {
      await show({ index: 0, axes: [0, 0], ...held, buttons: [button] });
      await show({ index: 0, axes: [0, 0], ...held, buttons: [] });
    };
    const nudge = async (axes) => {
      await show({ index: 0, axes: axes, buttons: [] });
      await show({ index: 0, axes: [0, 0], buttons: [] });
    };
    await tap(A);
    await waitForKeyWait(page, 1);
    assert.equal(await touchKeysShown(), false, 'the touch keys step aside while the pad plays');
    await tap(A);
    await waitForKeyWait(page, 2);
    await tap(B);
    await waitForKeyWait(page, 3);
    assert.match(await statusText(page), /^level A NOVICE/);
    // Up at the first letter stays there; the stick moves the choice too.
    await tap(DPAD.up);
    assert.match(await statusText(page), /^level A NOVICE/);
    await tap(DPAD.down);
    await nudge(STICK.down);
    await nudge(STICK.down);
    assert.match(await statusText(page), /^level D ASSISTANT/);
    await tap(A);
    await waitForKeyWait(page, 4);
    // Each wait of a menu starts at its first letter.
    assert.match(await statusText(page), /^maze Z MULTI-LEVEL MAZE/);
    await tap(DPAD.down);
    await tap(A);
    await waitForKeyWait(page, 5);
    assert.doesNotMatch(await statusText(page), /^maze/, 'the choice goes with the menu');
    await movePad(page, { index: 0, buttons: [], axes: STICK.right });
    await page.waitForFunction(() => / right\n$/.test(window.trundlepaths.recording()), kPatience);

    // Start pauses as Alt+P, and goes on.
    await tap(START, { axes: STICK.right });
    await page.waitForFunction(() => window.trundlepaths.state().paused, kPatience);
    await tap(START, { axes: STICK.right });
    await page.waitForFunction(() => !window.trundlepaths.state().paused, kPatience);

    // Back brushed does nothing; held, it is Q.
    await tap(BACK, { axes: STICK.right });
    const afterBrush = (await gameState(page)).reads;
    await page.waitForFunction((n) => {
      const state = window.trundlepaths.state();
      return state.reads > n + 30 || state.waitingForKey;
    }, kPatience, afterBrush);
    assert.doesNotMatch(await recording(page), / q\n/, 'a brush of Back leaves the ball rolling');
    await movePad(page, { index: 0, buttons: [BACK], axes: STICK.right });
    await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
    await movePad(page, { index: 0, buttons: [], axes: [0, 0] });
    assert.deepEqual((await recording(page)).split('\n').slice(1, -1).map((line) => line.split(' ')[1]),
      ['y', 'space', 'n', 'd', 'a', 'right', 'q']);
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    // PLAY AGAIN?, then the next maze, from which the pad goes away.
    await tap(A);
    await waitForKeyWait(page, (await gameState(page)).reads);
    await tap(A);
    await tap(A);
    await movePad(page, { index: 0, buttons: [DPAD.down], axes: [0, 0] });
    await page.waitForFunction(() => / down\n$/.test(window.trundlepaths.recording()), kPatience);
    await movePad(page, null);
    await page.waitForFunction(() => window.trundlepaths.state().paused, kPatience);
    // The pad back (under another number, as after a reconnect) goes on with Start and steers.
    await tap(START, { index: 1 });
    await page.waitForFunction(() => !window.trundlepaths.state().paused, kPatience);
    await movePad(page, { index: 1, buttons: [DPAD.left], axes: [0, 0] });
    await page.waitForFunction(() => / left\n$/.test(window.trundlepaths.recording()), kPatience);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
