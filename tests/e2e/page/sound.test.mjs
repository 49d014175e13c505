// The page's sound on its sound clock: every chunk the game hands over is
// placed by one mapping from game time, from a quick start through silences
// to a pause, and that mapping agrees with where the output really stands.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { forEachEngine, kPatience, launchBrowser, openGame, pressKey, pressOneByOne } from './support.mjs';

// Into maze A at level E, one step, and Q: the rating tune, about 3.3 s of
// tones back to back.
const kToTheTune = ['Shift+KeyE', 'Shift+KeyA', 'ArrowRight'];

// Waits until the chunks cover the last tone the game started.
async function tuneHandedOver(page) {
  await page.waitForFunction(() => {
    const captured = window.trundlepaths.capturedSound();
    const chunk = captured.chunks[captured.chunks.length - 1];
    const tone = captured.tones[captured.tones.length - 1];
    return chunk && tone && chunk.gameMs + (1000 * chunk.wave.length) / chunk.rate >= tone.startMs + tone.lengthMs;
  }, kPatience);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where each chunk lands on the sound clock against its game time, in ms.
const offsetMs = (chunk) => 1000 * chunk.when - chunk.gameMs;
const spread = (values) => Math.max(...values) - Math.min(...values);

describe('the page\'s sound on the sound clock', () => {
  let browser;
  let run;
  before(async () => {
    browser = await launchBrowser();
    const { page, errors } = await openGame(browser);
    await page.evaluate(() => {
      window.trundlepaths.captureSound();
      // Where the output stands, looked at often, independently of the page.
      window.clockLooks = [];
      setInterval(() => {
        const look = window.trundlepaths.soundClock();
        if (look) window.clockLooks.push(look);
      }, 15);
    });
    // A quick start: the first key makes the sound, the tune follows at once.
    await pressOneByOne(page, ['y', 'Space', 'n', ...kToTheTune]);
    await pressKey(page, 'q');
    await tuneHandedOver(page);
    // Silences of half a second and of two seconds between tunes.
    for (const silenceMs of [500, 2000]) {
      await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
      await sleep(silenceMs);
      await pressOneByOne(page, ['y', ...kToTheTune]);
      await pressKey(page, 'q');
      await tuneHandedOver(page);
    }
    // A pause of 300 ms in the middle of the last tune.
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    await pressOneByOne(page, ['y', ...kToTheTune]);
    const tonesBefore = await page.evaluate(() => window.trundlepaths.capturedSound().tones.length);
    await pressKey(page, 'q');
    await page.waitForFunction((n) => window.trundlepaths.capturedSound().tones.length > n + 20, kPatience, tonesBefore);
    const pausedRealMs = await page.evaluate(() => performance.now());
    await pressKey(page, 'Alt+KeyP');
    await sleep(300);
    await pressKey(page, 'Alt+KeyP');
    await tuneHandedOver(page);
    await sleep(200);
    run = await page.evaluate(() => {
      const captured = window.trundlepaths.capturedSound();
      const strip = (chunk) => ({
        when: chunk.when, cut: chunk.cut, gameMs: chunk.gameMs, rate: chunk.rate, samples: chunk.wave.length,
        mapping: chunk.mapping,
      });
      return { chunks: captured.chunks.map(strip), mappings: captured.mappings, looks: window.clockLooks };
    });
    run.pausedRealMs = pausedRealMs;
    run.errors = errors;
    await page.close();
  });
  after(async () => {
    await browser?.close();
  });

  it('places the chunks of a quick start, of runs after silences and after a pause by one mapping', () => {
    const mappings = new Set(run.chunks.map((chunk) => chunk.mapping));
    assert.equal(mappings.size, 1, `four tunes, two silences and a pause made ${mappings.size} mappings`);
    const offsets = run.chunks.map(offsetMs);
    assert.ok(spread(offsets) < 1, `the chunks' offsets spread over ${spread(offsets).toFixed(3)} ms`);
    // Chunks of one timeline join sample to sample.
    for (let i = 1; i < run.chunks.length; ++i) {
      const [previous, chunk] = [run.chunks[i - 1], run.chunks[i]];
      const previousEnd = previous.when + previous.samples / previous.rate;
      if (Math.abs(chunk.gameMs - (previous.gameMs + (1000 * previous.samples) / previous.rate)) < 0.001) {
        assert.ok(Math.abs(chunk.when - previousEnd) < 1e-6, `chunk ${i} leaves ${(chunk.when - previousEnd) * 1e6} µs`);
      }
    }
  });

  it('puts game time at one distance from the output through silences and after a pause', () => {
    // For every chunk and every look at the output before the pause: the
    // chunk's game time heard where the mapping puts it, the same lead after
    // the game's clock throughout. Each look jitters a little.
    const leadsOf = (looks) => {
      const leads = [];
      for (const look of looks) {
        if (look.state !== 'running' || !look.mapped || !(look.performanceTime > 0)) continue;
        // The game time at the moment the output stood at look.contextTime.
        const heardGameMs = look.gameMs - (look.realMs - look.performanceTime);
        for (const chunk of run.chunks) leads.push(1000 * (chunk.when - look.contextTime) - (chunk.gameMs - heardGameMs));
      }
      return leads.sort((a, b) => a - b);
    };
    const pausedAt = run.looks.findIndex((look) => look.state !== 'running' && look.realMs > run.pausedRealMs);
    const before = leadsOf(run.looks.slice(0, pausedAt));
    const after = leadsOf(run.looks.slice(pausedAt));
    const middle = (leads) => leads[Math.floor(leads.length / 2)];
    console.log(`# game time to output: ${middle(before).toFixed(2)} ms before the pause, ${middle(after).toFixed(2)} ms after it`);
    assert.ok(before.length > 1000, `only ${before.length} looks at the output while it ran`);
    const far = before.filter((lead) => Math.abs(lead - middle(before)) > 1).length;
    assert.ok(far <= before.length / 5, `${far} of ${before.length} looks put the output more than 1 ms from ${middle(before).toFixed(2)} ms`);
    assert.ok(after.length > 1000, `only ${after.length} looks at the output after the pause`);
    assert.ok(Math.abs(middle(after) - middle(before)) < 1, 'the same distance after the pause');
  });

  it('hands the sound clock fewer, longer chunks, cut but never shifted', () => {
    const seconds = run.chunks.reduce((sum, chunk) => sum + chunk.samples / chunk.rate, 0);
    const short = run.chunks.filter((chunk) => chunk.samples < 32);
    console.log(`# ${(run.chunks.length / seconds).toFixed(1)} chunks per second of sound, ${short.length} under 32 samples`);
    assert.ok(run.chunks.length / seconds < 60, `${(run.chunks.length / seconds).toFixed(1)} chunks a second`);
    // Short chunks only at the end of a run of tones.
    assert.ok(short.length <= 8, `${short.length} chunks under 32 samples`);
    for (const chunk of run.chunks) assert.ok(chunk.cut >= 0 && chunk.cut < chunk.samples / chunk.rate);
    assert.deepEqual(run.errors, []);
  });
});

// The chunks of the run of tones that begins with the first tone at or
// after `fromMs`, up to the next silence: how much of each the sound clock
// cut because it was not yet running, and whether the first begins with
// the run's first tone.
async function runFrom(page, fromMs) {
  return page.evaluate((from) => {
    const captured = window.trundlepaths.capturedSound();
    const tones = captured.tones.filter((tone) => tone.startMs >= from).sort((a, b) => a.startMs - b.startMs);
    let end = tones[0].startMs;
    for (const tone of tones) {
      if (tone.startMs > end + 5) break;
      end = Math.max(end, tone.startMs + tone.lengthMs);
    }
    const chunks = captured.chunks.filter((chunk) => chunk.gameMs + 1000 * chunk.wave.length / chunk.rate > tones[0].startMs && chunk.gameMs < end);
    return {
      firstToneMs: tones[0].startMs, endMs: end, firstChunkMs: chunks.length ? chunks[0].gameMs : null,
      handedOverMs: chunks.reduce((sum, chunk) => sum + 1000 * chunk.wave.length / chunk.rate, 0),
      cutMs: chunks.reduce((sum, chunk) => sum + 1000 * chunk.cut, 0), holds: captured.holds,
    };
  }, fromMs);
}

// A sound clock may start slowly, at the first key and again after a
// silence long enough to stop it: the game's clock waits for it, so that
// the tune that follows at once is heard whole, from its first sample.
// Firefox without a sound card (as under CI) never runs a sound clock.
forEachEngine('the sound clock starting', (engine) => {
  const noSoundCard = engine.name === 'Firefox' && 'Firefox runs no sound clock without a sound card';
  let browser;
  before(async () => {
    if (!noSoundCard) browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('sounds the whole of the first tune after a quick first key, and of a tune after a silence that stopped the clock', { skip: noSoundCard }, async () => {
    // A sound device as slow to start as a sound server can be: the clock
    // runs half a second after the page asks.
    const slowDevice = (page) => page.evaluateOnNewDocument(() => {
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () {
        return new Promise((resolve) => setTimeout(resolve, 500)).then(() => resume.call(this));
      };
    });
    const { page, errors } = await openGame(browser, { prepare: slowDevice });
    await page.evaluate(() => window.trundlepaths.captureSound());
    assert.notEqual((await page.evaluate(() => window.trundlepaths.state().sound)), 'running', 'the browser holds the sound until a key');
    const tuneOf = async (keys) => {
      await pressOneByOne(page, keys);
      // The game's opening tune may still sound: the tune is the one after Q.
      const fromMs = await page.evaluate(() => window.trundlepaths.state().gameMs);
      await pressKey(page, 'q');
      await page.waitForFunction((from) => window.trundlepaths.capturedSound().tones.some((tone) => tone.startMs >= from), kPatience, fromMs);
      await tuneHandedOver(page);
      return runFrom(page, fromMs);
    };
    const cases = [{ what: 'the first tune', tune: await tuneOf(['y', 'Space', 'n', ...kToTheTune]) }];
    // At the play-again question the silence stops the sound clock.
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    await page.waitForFunction(() => window.trundlepaths.state().sound === 'suspended', kPatience);
    cases.push({ what: 'the tune after the silence', tune: await tuneOf(['y', ...kToTheTune]) });
    for (const { what, tune } of cases) {
      assert.ok(Math.abs(tune.firstChunkMs - tune.firstToneMs) < 0.05, `${what}: its sound begins at ${tune.firstChunkMs} ms, its first tone at ${tune.firstToneMs} ms`);
      assert.ok(tune.handedOverMs >= tune.endMs - tune.firstToneMs, `${what}: ${tune.handedOverMs.toFixed(1)} ms handed over of ${(tune.endMs - tune.firstToneMs).toFixed(1)}`);
      assert.equal(tune.cutMs, 0, `${what}: ${tune.cutMs.toFixed(1)} ms cut off by a sound clock not yet running`);
    }
    // The game's clock waited at the first key and after the silence, and each time the sound clock came.
    const holds = cases[1].tune.holds;
    assert.ok(holds.length >= 2 && holds.every((hold) => hold.ran), JSON.stringify(holds));
    assert.deepEqual(errors, []);
    await page.close();
  });
});
