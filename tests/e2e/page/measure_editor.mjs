// The maze editor's time per change, in headless Chromium: each maze is
// opened (set in place of the last one), then changed again and again (a comment added at its end, which the
// check reads like any other change), and for every change the time from
// the change to its answer on the page (check, proof and picture), the
// worker's part of it, the page's own part (the change handed on), and the
// longest the page went without a frame while it all ran (how long it did
// not answer); and the same for the opening.
// Run by scripts/measure_editor.sh.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { launchBrowser, openGame, program, waitForEditor } from './support.mjs';

const changes = Number(process.env.TP_MEASURE_CHANGES || 10);
const kLongest = 256 * 1024;

const mazes = [];
for (const letter of 'ABCDEFGHIJ') {
  const run = spawnSync(program, ['--write-maze', letter], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(run.stderr);
  mazes.push({ name: `maze ${letter}`, text: run.stdout });
}
for (const file of readdirSync(process.env.TP_MAZES).filter((name) => name.endsWith('.maze')).sort()) {
  mazes.push({ name: `mazes/${file}`, text: readFileSync(join(process.env.TP_MAZES, file), 'utf8') });
}

// The heaviest mazes that keep every rule within 256 KB: the frame, then
// the same costly operation again and again, clear of the way to the goal.
function heavy(name, operation) {
  let text = 'trundlepaths maze 1\nname HEAVY\nfill_box 120 60 125 65 1\nplot_point 90 155\ndraw_path c2 u120 r125 d125 l175 u5 r50\n';
  // Room for the comment each change adds.
  while (text.length + operation.length + 1 + 16 <= kLongest) text += `${operation}\n`;
  return { name, text };
}
mazes.push(heavy('256 KB of circles', 'draw_circle 165 110 45 2'));
mazes.push(heavy('256 KB of filled boxes', 'fill_box 150 40 210 90 2'));
mazes.push(heavy('256 KB of short lines', 'draw_path r5 l5'));
mazes.push(heavy('256 KB of path moves', `plot_point 150 70\ndraw_path c2 ${'r5 l5 '.repeat(2000).trim()}`));

const browser = await launchBrowser();
const { page } = await openGame(browser);
await waitForEditor(page);
await page.evaluate(() => {
  // The longest wait between two frames: how long the page did not answer.
  window.frameGap = 0;
  let lastFrame = performance.now();
  const frame = (now) => {
    window.frameGap = Math.max(window.frameGap, now - lastFrame);
    lastFrame = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.trundlepaths.editor.open();
});

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (cells) => console.log(cells.map((cell, i) => (i === 0 ? String(cell).padEnd(24) : String(cell).padStart(11))).join(''));
row(['maze', 'bytes', 'ok', 'change ms', 'worst ms', 'worker ms', 'page ms', 'frame gap', 'open ms', 'open gap']);
for (const maze of mazes) {
  const measured = await page.evaluate(async (text, count) => {
    const editor = window.trundlepaths.editor;
    await new Promise((resolve) => setTimeout(resolve, 100));
    window.frameGap = 0;
    const opening = performance.now();
    editor.setText(text);
    const first = await editor.result();
    const openMs = performance.now() - opening;
    await new Promise((resolve) => setTimeout(resolve, 200));
    const openGap = window.frameGap;
    window.frameGap = 0;
    const runs = [];
    for (let i = 0; i < count; ++i) {
      const changed = `${text}# change ${i}\n`;
      const start = performance.now();
      editor.setText(changed);
      const handedOn = performance.now();
      const result = await editor.result();
      runs.push({ total: performance.now() - start, page: handedOn - start, worker: result.checkMs });
    }
    // The last frames come a little after the last answer.
    await new Promise((resolve) => setTimeout(resolve, 200));
    return { ok: first.ok, errors: first.errors, runs, gap: window.frameGap, openMs, openGap };
  }, maze.text, changes);
  const totals = measured.runs.map((r) => r.total);
  row([maze.name, maze.text.length, measured.ok ? 'yes' : 'no', median(totals).toFixed(1), Math.max(...totals).toFixed(1),
    median(measured.runs.map((r) => r.worker)).toFixed(1), median(measured.runs.map((r) => r.page)).toFixed(1),
    measured.gap.toFixed(0), measured.openMs.toFixed(1), measured.openGap.toFixed(0)]);
  if (!measured.ok) console.log(`  ${JSON.stringify(measured.errors.slice(0, 2))}`);
}
await browser.close();
