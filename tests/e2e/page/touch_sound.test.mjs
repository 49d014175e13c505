// The sound of a game played by touch alone, against the headless WAV of its
// keys. A file of its own, as it weighs the page's sound against real time:
// scripts/web_test.sh runs it apart from the others.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import {
  forEachEngine, gameState, headlessSound, kPatience, openGame, pitchTrack, pitchTrackFaults, renderedSound,
  touchOneByOne,
} from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());

forEachEngine('touch sound', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch({ touch: true });
  });
  after(async () => {
    await browser?.close();
  });

  // A browser lets a page sound only after a gesture of the player's, and a
  // phone only as a finger lifts: the first touch starts the sound, and a
  // game played by touch alone sounds as the headless WAV of its keys.
  // Firefox without a sound card (as under CI) never runs a sound clock.
  const noSoundCard = engine.name === 'Firefox' && 'Firefox runs no sound clock without a sound card';
  it('sounds the beeps and the tune of a game played by touch alone, from the first touch on', { skip: noSoundCard }, async () => {
    const { page, errors } = await openGame(browser, { viewport: { width: 390, height: 844 }, touch: true });
    await page.evaluate(() => window.trundlepaths.captureSound());
    assert.notEqual((await gameState(page)).sound, 'running', 'the browser holds the sound until the player touches');
    await touchOneByOne(page, ['y']);
    await page.waitForFunction(() => window.trundlepaths.state().sound === 'running', kPatience);
    // Maze A, steered up into the wall at once: a beep at every step, then Q
    // and the rating's tune.
    await touchOneByOne(page, ['tap', 'n', 'e', 'a', 'swipe-up']);
    const reads = (await gameState(page)).reads;
    await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 12, kPatience, reads);
    await touchOneByOne(page, ['q', 'q']);
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    const heard = await renderedSound(page);
    const expected = headlessSound(await recording(page));
    assert.ok(heard.tones.length > 12, `only ${heard.tones.length} tones`);
    const got = pitchTrack({ rate: heard.rate, wave: Float32Array.from(heard.wave) });
    const faults = pitchTrackFaults(got, pitchTrack(expected));
    assert.deepEqual(faults, [], 'the page sounds as the headless WAV');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
