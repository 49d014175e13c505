// The page's sound as a sound server hears it: headful Chromium (under
// xvfb, on the private server scripts/measure_page_sound.sh starts) plays a
// quick start, runs of tones after silences and a resume after a pause, and
// the server's recording is held against the game times of the tones and
// the headless program's WAV of the same keys. Prints the figures.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { pressOneByOne } from './support.mjs';

const pageUrl = process.env.TP_WEB_URL;
const program = process.env.TP_PROGRAM;
const recorded = process.env.TP_RECORDED;
const scratch = process.env.TP_SCRATCH;
const kRate = 48000;
// A tone at the game's volume peaks near a quarter of full scale.
const kToneLevel = 1000;
// Runs of tones are told apart by a quiet stretch this long.
const kRunGapMs = 5;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const patience = { timeout: 30000, polling: 20 };

const browser = await puppeteer.launch({
  executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless: false,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'], ignoreDefaultArgs: ['--mute-audio'],
});
const page = await browser.newPage();
await page.goto(pageUrl);
await page.waitForFunction(() => window.trundlepaths && window.trundlepaths.state().waitingForKey, patience);
await page.evaluate(() => window.trundlepaths.captureSound());

const tuneOver = () => page.waitForFunction(() => {
  const state = window.trundlepaths.state();
  return state.waitingForKey && / q\n$/.test(window.trundlepaths.recording());
}, patience);
// Real time minus game time: grows by each pause.
const standing = () => page.evaluate(() => performance.now() - window.trundlepaths.state().gameMs);

// A quick start: the first key makes the sound, the tune follows at once.
await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight', 'q']);
await tuneOver();
for (const silenceMs of [500, 1000, 2000]) {
  await sleep(silenceMs);
  await pressOneByOne(page, ['y', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight', 'q']);
  await tuneOver();
}
// A pause in the middle of a tune, and the resume.
await sleep(700);
await pressOneByOne(page, ['y', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
const tonesBefore = await page.evaluate(() => window.trundlepaths.capturedSound().tones.length);
const standingBefore = await standing();
await page.keyboard.press('q');
await page.waitForFunction((n) => window.trundlepaths.capturedSound().tones.length > n + 15, patience, tonesBefore);
await page.keyboard.down('Alt');
await page.keyboard.press('KeyP');
await page.keyboard.up('Alt');
const pausedAtMs = await page.evaluate(() => window.trundlepaths.state().gameMs);
await sleep(400);
await page.keyboard.down('Alt');
await page.keyboard.press('KeyP');
await page.keyboard.up('Alt');
await tuneOver();
const pauseMs = (await standing()) - standingBefore;
await sleep(1500);
const run = await page.evaluate(() => {
  const captured = window.trundlepaths.capturedSound();
  return {
    tones: captured.tones, recording: window.trundlepaths.recording(), chunks: captured.chunks.length,
    mappings: captured.mappings.length, cut: captured.chunks.filter((chunk) => chunk.cut > 0).length,
  };
});
await browser.close();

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

const replay = join(scratch, 'page.replay');
const wav = join(scratch, 'headless.wav');
writeFileSync(replay, run.recording);
const headless = spawnSync(program, ['--headless', '--replay', replay, '--wav', wav], { encoding: 'utf8' });
if (headless.status !== 0) throw new Error(`the headless run failed: ${headless.stderr}`);
const headlessRuns = runsOf(wavSamples(readFileSync(wav)), kToneLevel);

// The runs the game played, by the game times of their tones: a run starts
// with a tone that does not follow on from the one before, or with the
// first tone after the pause.
const expected = [];
let end = -Infinity;
let resumed = false;
for (const tone of run.tones) {
  const afterPause = tone.startMs >= pausedAtMs;
  if (tone.startMs > end + kRunGapMs || (afterPause && !resumed)) expected.push({ startMs: tone.startMs, afterPause });
  resumed = resumed || afterPause;
  end = Math.max(end, tone.startMs + tone.lengthMs);
}
const lines = [];
lines.push(`measure_page_sound: ${run.tones.length} tones, ${run.chunks} chunks (${run.cut} cut) on ${run.mappings} mappings; the recording holds ${heardRuns.length} runs, ` +
  `the page's game ${expected.length}, the headless WAV ${headlessRuns.length} (it has no pause)`);
// Each run the game played against the heard run that starts nearest to
// it. The time origin is the run after the quick start (the quick start
// may be cut where the sound clock stood still); its own end is held
// against the game's. Heard runs that match none are named.
const names = ['a quick start', 'after 0.5 s', 'after 1 s', 'after 2 s', 'after 0.7 s, paused in the middle', 'after the resume'];
const allHeard = heardRuns.map(([from, to]) => ({ startMs: (from / kRate) * 1000, endMs: (to / kRate) * 1000 }));
const heardAt = allHeard.filter((run) => run.endMs - run.startMs >= 2);
// Clicks: sound shorter than 2 ms on its own.
const clicks = allHeard.filter((run) => run.endMs - run.startMs < 2);
const gameAt = expected.map((run) => run.startMs + (run.afterPause ? pauseMs : 0));
const origin = heardAt.length > 1 && expected.length > 1 ? heardAt[1].startMs - gameAt[1] : 0;
const matched = new Set();
let worst = 0;
for (let i = 0; i < expected.length; ++i) {
  let nearest = -1;
  const off = (k) => heardAt[k].startMs - origin - gameAt[i];
  for (let k = 0; k < heardAt.length; ++k) if (nearest < 0 || Math.abs(off(k)) < Math.abs(off(nearest))) nearest = k;
  if (nearest < 0) break;
  matched.add(nearest);
  const length = heardAt[nearest].endMs - heardAt[nearest].startMs;
  if (i > 0) worst = Math.max(worst, Math.abs(off(nearest)));
  lines.push(`measure_page_sound: run ${i} (${names[i] || ''}): starts ${off(nearest) >= 0 ? '+' : ''}${off(nearest).toFixed(2)} ms from its game time, sounds ${length.toFixed(1)} ms`);
}
if (heardAt.length > 1 && expected.length > 2) {
  // A run's end against its last tone's, beside the same for run 1: the
  // speaker's filter rings on a little after every run alike.
  const endOf = (i) => run.tones.filter((tone) => tone.startMs >= expected[i].startMs && tone.startMs < expected[i + 1].startMs)
    .reduce((end, tone) => Math.max(end, tone.startMs + tone.lengthMs), 0);
  const endOff = (i) => heardAt[i].endMs - origin - endOf(i);
  lines.push(`measure_page_sound: the quick start ends ${(endOff(0) - endOff(1)).toFixed(2)} ms from where run 1's end puts it; ` +
    `its first ${(heardAt[0].startMs - origin - gameAt[0]).toFixed(1)} ms came before the sound clock moved and were cut`);
}
heardAt.forEach((heard, k) => {
  if (!matched.has(k)) lines.push(`measure_page_sound: heard, not matched: at ${(heard.startMs - origin).toFixed(1)} ms game time, ${(heard.endMs - heard.startMs).toFixed(1)} ms`);
});
if (clicks.length) {
  lines.push(`measure_page_sound: ${clicks.length} clicks under 2 ms, at ${clicks.map((click) => (click.startMs - origin).toFixed(1)).join(', ')} ms game time ` +
    `(the pause at ${(pausedAtMs).toFixed(1)} ms, the resume at ${(pausedAtMs + pauseMs).toFixed(1)} ms)`);
}
lines.push(`measure_page_sound: worst onset after the quick start ${worst.toFixed(2)} ms; the pause stood ${pauseMs.toFixed(1)} ms`);
console.log(lines.join('\n'));
