// The page's records in both engines: a game's end that beats the record
// kept in the browser's storage is told beside the picture and kept as the
// replay the headless program verifies, the same the window keeps; one no
// better, and a watched replay, keep nothing (a game is proved once its
// play-again question is answered); the Records part of the help's
// panel shows the table, watches a record and copies its link.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import {
  forEachEngine, kPatience, openGame, pageUrl, pressKey, pressOneByOne, program, replays, waitForKeyWait,
} from './support.mjs';

const kStorage = 'trundlepaths-records';
const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const records = (page) => page.evaluate(() => window.trundlepaths.records());

// The same game's record as the window keeps it: maze A at level E given up
// at its first key.
const kGivenUp = 'result maze A level E score 0 rating BAD! time 0.000 reads 6\n';

// What --verify says of a record's text.
function verified(text) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-records-'));
  try {
    const file = join(scratch, 'record.replay');
    writeFileSync(file, text);
    const run = spawnSync(program, ['--verify', file], { encoding: 'utf8' });
    return { status: run.status, line: run.stdout.trim() };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The game's page with no records kept: the pages of one browser share them.
async function openWithoutRecords(browser) {
  const opened = await openGame(browser);
  await opened.page.evaluate((key) => localStorage.removeItem(key), kStorage);
  return opened;
}

// Maze A at level E, given up at the first key: the game is over with 0,
// and Y answers the play-again question, where the page proves the game.
// It returns once the game's end is proved and kept, or not, at the level
// menu of the next game. The status is cleared first: it tells this game's
// end alone.
async function giveUpMazeA(page, { first = true } = {}) {
  await page.evaluate(() => Module.page.setStatus(''));
  const proved = await page.evaluate(() => window.trundlepaths.gamesProved());
  await pressOneByOne(page, first ? ['y', 'Space', 'n', 'e', 'a', 'q'] : ['e', 'a', 'q']);
  await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
  await pressKey(page, 'y');
  await page.waitForFunction((n) => window.trundlepaths.gamesProved() > n, kPatience, proved);
}

// The record of maze A at level E with another score in its claim, as a
// browser would have kept it before.
function claimingScore(text, score, rating) {
  return text.replace(/^result .*$/m, `result maze A level E score ${score} rating ${rating} time 0.000 reads 6`);
}

forEachEngine('the records', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser.close();
  });

  it('keeps a new best, tells it, verifies it, and keeps nothing no better', async () => {
    const { page, errors } = await openWithoutRecords(browser);
    await giveUpMazeA(page);
    assert.equal(await statusText(page), 'A new best: maze A at EXPERT, 0.');
    const kept = await records(page);
    assert.deepEqual(Object.keys(kept), ['A-E']);
    assert.ok(kept['A-E'].endsWith(kGivenUp), kept['A-E']);
    assert.match(kept['A-E'], /^trundlepaths replay 1\n# maze ROCKING HORSE\n# played \d{4}-\d\d-\d\d \d\d:\d\d\n0 y\n1 space\n2 n\n3 e\n4 a\n5 q\n/);
    const check = verified(kept['A-E']);
    assert.equal(check.status, 0, check.line);
    assert.match(check.line, /: holds$/);

    // The same again is no new best: the record stays as it was.
    await giveUpMazeA(page, { first: false });
    assert.doesNotMatch(await statusText(page), /new best/);
    assert.deepEqual(await records(page), kept);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('replaces a worse record and keeps a better one', async () => {
    for (const [score, rating, replaced] of [[-1, 'BAD!', true], [100, 'PERFECT', false]]) {
      const what = `a kept score of ${score}`;
      const { page, errors } = await openWithoutRecords(browser);
      await giveUpMazeA(page);
      const ours = (await records(page))['A-E'];
      // Another page kept this one meanwhile.
      const theirs = claimingScore(ours, score, rating);
      await page.evaluate((key, text) => localStorage.setItem(key, JSON.stringify({ 'A-E': text })), kStorage, theirs);
      await giveUpMazeA(page, { first: false });
      assert.equal((await records(page))['A-E'].endsWith(kGivenUp), replaced, what);
      assert.equal(/new best/.test(await statusText(page)), replaced, what);
      if (!replaced) assert.equal((await records(page))['A-E'], theirs, what);
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  });

  // The page proves a game on the same headless machine as --verify: every
  // kept replay and every tampered run of the ten comes to the same verdict
  // and the same result there. (A run of mazes of one's own needs them open,
  // and the window's and Wine's checks take those.)
  it('comes to what --verify says of every kept replay and tampered run', async () => {
    const { page, errors } = await openGame(browser);
    const folders = [replays, join(replays, '..', 'tampered')];
    const compared = [];
    for (const folder of folders) {
      for (const name of readdirSync(folder).filter((file) => file.endsWith('.replay')).sort()) {
        const file = join(folder, name);
        const text = readFileSync(file, 'utf8');
        if (/^mazes /m.test(text)) continue;
        const linux = JSON.parse(spawnSync(program, ['--verify', '--json', file], { encoding: 'utf8' }).stdout);
        const told = await page.evaluate((replay) => {
          const length = lengthBytesUTF8(replay);
          const copy = _malloc(length + 1);
          stringToUTF8(replay, copy, length + 1);
          const lines = UTF8ToString(Module._tp_web_verify(copy, length)).split('\n');
          _free(copy);
          return lines;
        }, text);
        assert.equal(told[0], linux.verdict, name);
        if (linux.score === undefined) {
          assert.equal(told[3], '', name);
        } else {
          assert.deepEqual(told.slice(1),
            [linux.maze, linux.level, String(linux.score), linux.rating, linux.game_time.toFixed(3), String(linux.reads)], name);
        }
        compared.push(name);
      }
    }
    for (const name of ['maze_j.replay', 'multi_level_start_over.replay', 'key_changed.replay', 'level_changed.replay',
      'line_removed.replay', 'cut_short.replay']) {
      assert.ok(compared.includes(name), `${name} was compared`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows the table, watches a record without keeping it, and copies its link', async () => {
    const { page, errors } = await openWithoutRecords(browser);
    await giveUpMazeA(page);
    const kept = await records(page);

    await page.click('#help-button');
    const row = await page.$$eval('#records tr[data-record="A-E"] td', (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(row.slice(0, 5), ['A ROCKING HORSE', 'EXPERT', '0', 'BAD!', '0.000 s']);
    assert.match(row[5], /^\d{4}-\d\d-\d\d \d\d:\d\d$/);

    // Watched, the record plays to its rating, and keeps nothing new.
    await page.click('#records tr[data-record="A-E"] button[data-action="watch"]');
    // So short a record is watched at once: the status says it has run out.
    await page.waitForFunction(() => /replay has ended/.test(document.getElementById('status').textContent), kPatience);
    await page.waitForFunction(() => {
      const state = window.trundlepaths.state();
      return state.waitingForKey && !state.replaying && state.reads === 6;
    }, kPatience);
    assert.deepEqual(await records(page), kept);
    assert.doesNotMatch(await statusText(page), /new best/);

    if (engine.name === 'Chromium') {
      await browser.defaultBrowserContext().overridePermissions(new URL(pageUrl).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    }
    await page.click('#records tr[data-record="A-E"] button[data-action="copy-link"]');
    await page.waitForFunction(() => /plays the record/.test(document.getElementById('status').textContent), kPatience);
    const link = /copied/.test(await statusText(page))
      ? await page.evaluate(() => navigator.clipboard.readText())
      : await page.evaluate(() => window.location.href);
    const carried = await page.evaluate(async (address) => {
      const packed = new URL(address).hash.replace(/^#replay=/, '');
      return Module.links.unpack(packed, () => null);
    }, link);
    assert.equal(carried, kept['A-E']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
