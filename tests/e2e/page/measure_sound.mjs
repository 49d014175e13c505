// The page's sound as a sound server hears it, over a long game: headful
// Chromium (under xvfb, on the private server scripts/measure_page_sound.sh
// starts) plays a quick start, then game after game of beeps at a wall and
// rating tunes, parted by silences of half a second to five seconds, for
// TP_SOUND_SECONDS (300), and ends with a pause in the middle of a tune.
// The server's recording is timed on the monotonic clock
// (tests/support/timed_recording.py), as is the page's own clock, so that
// every run of tones the game played is held against its game time on one
// clock: a
// recording's own count of samples runs at the sound device's rate, as the
// page's sound clock does, and cannot show how far the two drift from the
// game. Prints every run's offset and the figures.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { pressKey, pressOneByOne } from './support.mjs';

const pageUrl = process.env.TP_WEB_URL;
const program = process.env.TP_PROGRAM;
const recorded = process.env.TP_RECORDED;
const recordedTimes = process.env.TP_RECORDED_TIMES;
const scratch = process.env.TP_SCRATCH;
const gameSeconds = Number(process.env.TP_SOUND_SECONDS || 300);
const kRate = 48000;
// A tone at the game's volume peaks near a quarter of full scale.
const kToneLevel = 1000;
// Runs of tones are told apart by a quiet stretch this long.
const kRunGapMs = 5;
// A silence this long outside play stops the page's sound clock.
const kLongSilenceMs = 3000;
// The silences between games, in turn: the longer ones stop the sound clock.
const kSilencesMs = [500, 1000, 2000, 3500, 5000, 1500, 4000];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const patience = { timeout: 30000, polling: 20 };
const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

const browser = await puppeteer.launch({
  executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless: false,
  args: ['--no-sandbox'], ignoreDefaultArgs: ['--mute-audio'],
});
const page = await browser.newPage();
await page.goto(pageUrl);
await page.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, patience);
await page.evaluate(() => window.trundlepaths.captureSound());
if (process.env.TP_SOUND_KEEP) {
  await page.evaluate(() => {
    window.clockLooks = [];
    setInterval(() => {
      const look = window.trundlepaths.soundClock();
      if (look && look.state === 'running' && window.clockLooks.length < 20000) window.clockLooks.push([look.performanceTime, 1000 * look.contextTime, look.realMs, 1000 * look.currentTime]);
    }, 10);
  });
}

// The page's clock on the monotonic clock (node's hrtime is it, and so is
// Chromium's performance.now()): the look with the shortest round trip.
async function pageClockOnMonotonic() {
  let best = null;
  for (let i = 0; i < 40; ++i) {
    const before = monotonicMs();
    const pageMs = await page.evaluate(() => performance.now());
    const after = monotonicMs();
    if (!best || after - before < best.roundTrip) best = { roundTrip: after - before, offset: (before + after) / 2 - pageMs };
  }
  return best;
}
const clockBefore = await pageClockOnMonotonic();

const tuneOver = () => page.waitForFunction(() => {
  const state = window.trundlepaths.state();
  return state.waitingForKey && / q\n$/.test(window.trundlepaths.recording());
}, patience);

// A quick start: the first key starts the sound clock, the tune follows at once.
const startedAt = monotonicMs();
await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight', 'q']);
await tuneOver();
// Games until the time is up: rolling, then at the wall (a beep a step),
// away from it, then Q and the tune.
for (let game = 0; monotonicMs() - startedAt < 1000 * gameSeconds; ++game) {
  await sleep(kSilencesMs[game % kSilencesMs.length]);
  await pressOneByOne(page, ['y', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
  await sleep(1000);
  await pressKey(page, 'ArrowUp');
  await sleep(1500);
  // Back along the free row, so that the tune is a run of its own.
  await pressKey(page, 'ArrowLeft');
  await sleep(400);
  await pressKey(page, 'q');
  await tuneOver();
}
// A pause in the middle of a tune, and the resume.
await sleep(700);
await pressOneByOne(page, ['y', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
const tonesBefore = await page.evaluate(() => window.trundlepaths.capturedSound().tones.length);
await page.keyboard.press('q');
await page.waitForFunction((n) => window.trundlepaths.capturedSound().tones.length > n + 15, patience, tonesBefore);
const pausedAtMs = await page.evaluate(() => window.trundlepaths.state().gameMs);
await pressKey(page, 'Alt+KeyP');
await sleep(400);
await pressKey(page, 'Alt+KeyP');
await tuneOver();
await sleep(1500);
const clockAfter = await pageClockOnMonotonic();
const run = await page.evaluate(() => {
  const captured = window.trundlepaths.capturedSound();
  return {
    tones: captured.tones, recording: window.trundlepaths.recording(), chunks: captured.chunks.length,
    mappings: captured.mappings.length, cut: captured.chunks.filter((chunk) => chunk.cut > 0).length,
    holds: captured.holds, stamps: captured.stamps,
    chunkPlaces: captured.chunks.map((chunk) => ({ when: chunk.when, gameMs: chunk.gameMs, realMs: chunk.realMs, mapping: chunk.mapping, n: chunk.wave.length })),
    fitPpm: captured.chunks.length ? captured.chunks[captured.chunks.length - 1].fitPpm : 0,
  };
});
const looks = process.env.TP_SOUND_KEEP ? await page.evaluate(() => window.clockLooks) : null;
await browser.close();
// TP_SOUND_KEEP names a folder that keeps what was measured, for a closer look.
if (process.env.TP_SOUND_KEEP) {
  writeFileSync(join(process.env.TP_SOUND_KEEP, 'run.json'), JSON.stringify({ run, clockBefore, clockAfter, pausedAtMs, looks }));
  writeFileSync(join(process.env.TP_SOUND_KEEP, 'heard.raw'), readFileSync(recorded));
  writeFileSync(join(process.env.TP_SOUND_KEEP, 'heard.times'), readFileSync(recordedTimes));
}

// Runs of sound in samples: [first, last] of each.
function runsOf(samples, level) {
  const runs = [];
  let quiet = Infinity;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) >= level) {
      if (quiet >= (kRunGapMs * kRate) / 1000) runs.push([i, i]);
      runs[runs.length - 1][1] = i;
      quiet = 0;
    } else {
      quiet += 1;
    }
  }
  return runs;
}
function wavSamples(file) {
  let at = 12;
  while (file.toString('latin1', at, at + 4) !== 'data') at += 8 + file.readUInt32LE(at + 4);
  const data = file.subarray(at + 8, at + 8 + file.readUInt32LE(at + 4));
  return new Int16Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.length));
}
const raw = readFileSync(recorded);
const heard = new Int16Array(raw.buffer.slice(raw.byteOffset, raw.byteOffset + raw.length - (raw.length % 2)));
const heardRuns = runsOf(heard, kToneLevel);

// A recorded sample's time on the monotonic clock. Each read of the
// recording says how many samples had come by then; a sample is never read
// before it was recorded, so over the reads near it the recording's line is
// the lower edge of (time, count): its slope fitted, its offset near the least.
const reads = readFileSync(recordedTimes, 'utf8').trim().split('\n').map((line) => line.split(' ').map(Number));
function monotonicOfSample(sample) {
  const kSpan = 20 * kRate;
  const near = reads.filter(([count]) => Math.abs(count - sample) <= kSpan);
  const n = near.length;
  const meanS = near.reduce((sum, [count]) => sum + count, 0) / n;
  const meanT = near.reduce((sum, [, at]) => sum + at, 0) / n;
  let across = 0;
  let square = 0;
  for (const [count, at] of near) {
    across += (count - meanS) * (at - meanT);
    square += (count - meanS) * (count - meanS);
  }
  const slope = across / square;
  // A low share rather than the least: a read now and then comes early, as when the recorder stops.
  const residuals = near.map(([count, at]) => at - meanT - slope * (count - meanS)).sort((a, b) => a - b);
  const least = residuals[Math.floor(residuals.length / 50)];
  return meanT + least + slope * (sample - meanS);
}
const [firstCount, firstAt] = reads[0];
const [lastCount, lastAt] = reads[reads.length - 1];
const recordingPpm = (((lastCount - firstCount) / kRate) * 1000 / (lastAt - firstAt) - 1) * 1e6;

const replay = join(scratch, 'page.replay');
const wav = join(scratch, 'headless.wav');
writeFileSync(replay, run.recording);
const headless = spawnSync(program, ['--headless', '--replay', replay, '--wav', wav], { encoding: 'utf8' });
if (headless.status !== 0) throw new Error(`the headless run failed: ${headless.stderr}`);
const headlessRuns = runsOf(wavSamples(readFileSync(wav)), kToneLevel);

// The runs the game played, by its tones: a run starts with a tone that
// does not follow on from the one before. Each on the monotonic clock by
// the page's time at which the game started it, the page's clock put on
// the monotonic one between the looks before and after.
const pageToMonotonic = (pageMs) => pageMs + (clockBefore.offset + clockAfter.offset) / 2;
const expected = [];
let end = -Infinity;
for (const tone of [...run.tones].sort((a, b) => a.startMs - b.startMs)) {
  if (tone.startMs > end + kRunGapMs) {
    expected.push({
      startMs: tone.startMs, atMs: pageToMonotonic(tone.realMs), silenceMs: tone.startMs - end, lengthMs: 0,
      afterPause: tone.startMs >= pausedAtMs,
    });
  }
  end = Math.max(end, tone.startMs + tone.lengthMs);
  const last = expected[expected.length - 1];
  last.lengthMs = end - last.startMs;
  // The run the pause parts is heard in two, its length not the game's.
  last.paused = last.startMs < pausedAtMs && end > pausedAtMs;
}
const heardAt = heardRuns.map(([from, to]) => {
  const atMs = monotonicOfSample(from);
  return { atMs, lengthMs: monotonicOfSample(to) - atMs };
}).filter((heardRun) => heardRun.lengthMs >= 2);

// From game time to the ear: the distance most runs keep (near every run
// the game played, the heard run that begins soonest after it).
const firstAfter = expected.map((gameRun) => {
  const later = heardAt.filter((heardRun) => heardRun.atMs >= gameRun.atMs && heardRun.atMs < gameRun.atMs + 500);
  return later.length ? later[0].atMs - gameRun.atMs : null;
}).filter((lead) => lead !== null).sort((a, b) => a - b);
const usualLead = firstAfter[Math.floor(firstAfter.length / 2)];
// Each run the game played against the heard run that starts nearest to where the usual lead puts it.
const matched = expected.map((gameRun) => {
  let nearest = null;
  for (const heardRun of heardAt) {
    const off = heardRun.atMs - gameRun.atMs - usualLead;
    if (Math.abs(off) < 40 && (!nearest || Math.abs(off) < Math.abs(nearest.off))) nearest = { off, heardRun };
  }
  return nearest && Object.assign({ gameRun }, nearest);
});
// The distance at the start: the runs of the first 20 s after the first tune.
const early = matched.slice(1).filter((match) => match && match.gameRun.startMs - expected[0].startMs < 20000);
const reference = early.map((match) => match.off).sort((a, b) => a - b)[Math.floor(early.length / 2)] + usualLead;
const offsetOf = (match) => match.heardRun.atMs - match.gameRun.atMs - reference;
const sign = (ms) => `${ms >= 0 ? '+' : ''}${ms.toFixed(2)}`;
const secondsOf = (gameRun) => (gameRun.startMs - expected[0].startMs) / 1000;

const lines = [];
const say = (text) => lines.push(`measure_page_sound: ${text}`);
say(`${run.tones.length} tones, ${run.chunks} chunks (${run.cut} cut) on ${run.mappings} mappings, the sound clock fitted at ` +
  `${sign(run.fitPpm)} ppm of the page's; the recording holds ${heardRuns.length} runs over ${((lastAt - firstAt) / 1000).toFixed(1)} s ` +
  `(its count of samples ${sign(recordingPpm)} ppm of the monotonic clock), the game ${expected.length}, the headless WAV ${headlessRuns.length}`);
say(`the page's clock against the monotonic one: ${sign(clockAfter.offset - clockBefore.offset)} ms from first look to last ` +
  `(round trips ${clockBefore.roundTrip.toFixed(2)} and ${clockAfter.roundTrip.toFixed(2)} ms)`);
say(`the game's clock waited for the sound clock ${run.holds.map((hold) => `${hold.heldMs.toFixed(0)} ms${hold.ran ? '' : ' (in vain)'}`).join(', ') || 'never'}`);
say(`game time to the ear: ${reference.toFixed(2)} ms at the start; each run's offset from that, at its time in the game:`);
const unmatched = [];
matched.forEach((match, i) => {
  const gameRun = expected[i];
  const silence = gameRun.silenceMs === Infinity ? 'first' : `after ${(gameRun.silenceMs / 1000).toFixed(2)} s`;
  if (!match) {
    unmatched.push(i);
    say(`  run ${i} at ${secondsOf(gameRun).toFixed(1)} s (${silence}): not heard`);
    return;
  }
  const pause = gameRun.afterPause ? ', after the pause' : gameRun.paused ? ', paused in the middle' : '';
  say(`  run ${i} at ${secondsOf(gameRun).toFixed(1)} s (${silence}${pause}): ` +
    `${sign(offsetOf(match))} ms, ${match.heardRun.lengthMs.toFixed(1)} ms heard of ${gameRun.lengthMs.toFixed(1)}`);
});
const beforePause = matched.filter((match) => match && !match.gameRun.afterPause && !match.gameRun.paused);
const nearestTo = (seconds) => beforePause.reduce((best, match) =>
  (!best || Math.abs(secondsOf(match.gameRun) - seconds) < Math.abs(secondsOf(best.gameRun) - seconds) ? match : best), null);
say(`at ${[10, 60, 120, 300].map((seconds) => {
  const match = nearestTo(seconds);
  return `${seconds} s ${sign(offsetOf(match))} ms (run at ${secondsOf(match.gameRun).toFixed(1)} s)`;
}).join(', ')}`);
const offsets = beforePause.map(offsetOf);
say(`over the game before the pause: offsets from ${sign(Math.min(...offsets))} to ${sign(Math.max(...offsets))} ms, ` +
  `${offsets.filter((off) => Math.abs(off) > 2).length} of ${offsets.length} runs beyond 2 ms; ${unmatched.length} runs not heard`);
// How much shorter a run is heard than most runs the game plays as long
// (the same tones): the speaker's filter rings on after each a little.
const longer = (match) => match.heardRun.lengthMs - match.gameRun.lengthMs;
const shorterOf = (match) => {
  const alike = beforePause.filter((other) => Math.abs(other.gameRun.lengthMs - match.gameRun.lengthMs) < 1).map(longer).sort((a, b) => a - b);
  return alike[Math.floor(alike.length / 2)] - longer(match);
};
if (matched[0]) {
  say(`the first tune: begins ${sign(offsetOf(matched[0]))} ms from the rest, ${matched[0].heardRun.lengthMs.toFixed(1)} ms heard ` +
    `of ${expected[0].lengthMs.toFixed(1)}, ${sign(shorterOf(matched[0]))} ms shorter than the other tunes`);
}
const afterSilence = matched.filter((match, i) => i > 0 && match && expected[i].silenceMs > kLongSilenceMs && !match.gameRun.afterPause);
if (afterSilence.length) {
  const late = afterSilence.map(offsetOf);
  const shorter = afterSilence.map(shorterOf);
  say(`${afterSilence.length} runs after a silence over ${kLongSilenceMs / 1000} s: offsets from ${sign(Math.min(...late))} to ${sign(Math.max(...late))} ms, ` +
    `at most ${Math.max(...shorter).toFixed(2)} ms shorter than the runs ring on`);
}
const afterPause = matched.filter((match) => match && match.gameRun.afterPause && match.gameRun.startMs > pausedAtMs + 1);
if (afterPause.length) say(`the runs after the pause: ${afterPause.map((match) => `${sign(offsetOf(match))} ms`).join(', ')}`);
console.log(lines.join('\n'));
