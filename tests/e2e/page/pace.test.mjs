// The pace of play on the page, in both engines: at 50 % a replay plays to
// the headless program's last picture as at 100 %, the beeps of play last
// twice as long at their own pitch, and the tune after play keeps its own.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import { assertSamePicture, forEachEngine, headlessPicture, openGame, pagePicture, replays } from './support.mjs';

// The tones of a replay watched to its end at a pace, and its last picture.
async function watchAtPace(page, replay, percent, reads) {
  await page.select('#pace', String(percent));
  await page.evaluate(() => window.trundlepaths.captureSound());
  assert.equal(await page.evaluate((text) => window.trundlepaths.openReplay(text), replay), null);
  // The game starts again: its play takes seconds before the end comes back.
  await page.waitForFunction((end) => window.trundlepaths.state().reads < end, { timeout: 30000, polling: 10 }, reads);
  // Until the points run out, which at half pace takes about a minute.
  await page.waitForFunction((wanted) => {
    const state = window.trundlepaths.state();
    return state.waitingForKey && !state.replaying && state.reads === wanted;
  }, { timeout: 150000, polling: 100 }, reads);
  return { tones: await page.evaluate(() => window.trundlepaths.capturedSound().tones), picture: await pagePicture(page) };
}

forEachEngine('the pace on the page', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays a replay at half pace to the same end, its beeps in play twice as long and its tunes as they are', async () => {
    const context = await browser.createBrowserContext();
    const { page, errors } = await openGame(context);
    // Down against a wall until the points run out: beeps in play, then the rating's tune.
    const replay = readFileSync(join(replays, 'wall_until_out.replay'), 'utf8');
    const expected = headlessPicture(replay);
    const full = await watchAtPace(page, replay, 100, expected.reads);
    const half = await watchAtPace(page, replay, 50, expected.reads);
    assertSamePicture(full.picture, expected, 'at 100 %');
    assertSamePicture(half.picture, expected, 'at 50 %');
    assert.ok(full.tones.length > 2, 'beeps and a tune were heard');
    assert.deepEqual(half.tones.map((t) => t.frequencyHz), full.tones.map((t) => t.frequencyHz), 'the same tones, at their pitch');
    const beep = (run) => run.tones[0].lengthMs;
    const lastNote = (run) => run.tones[run.tones.length - 1].lengthMs;
    assert.ok(Math.abs(beep(half) - 2 * beep(full)) < 0.01, `a beep of play: ${beep(half)} ms at 50 %, ${beep(full)} ms at 100 %`);
    assert.ok(Math.abs(lastNote(half) - lastNote(full)) < 0.01, `the tune's last note: ${lastNote(half)} ms, ${lastNote(full)} ms`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
