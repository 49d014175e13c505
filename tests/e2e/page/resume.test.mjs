// A game left unfinished, in both engines: the page keeps it as it goes,
// and the next visit asks whether to go on. Going on plays it again to
// where it stood, the same picture and recording, and the game then ends as
// one played without the break does, on the headless program too; declining
// forgets it, an ended game is never offered, and a kept game that cannot
// go on is told in one line and forgotten. The mazes of one's own are kept
// once a game, apart from the keys, which are kept at every key; a storage
// too full to keep the game is told once, and the game plays on.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { after, afterEach, before, it } from 'node:test';

import {
  assertSamePicture, decodePng, forEachEngine, gameState, heaviestMaze, kPatience, openGame, pagePicture, pageUrl, pressKey,
  pressOneByOne, program, waitForKeyWait,
} from './support.mjs';

const kStorage = 'trundlepaths-unfinished';
const kMazesStorage = 'trundlepaths-unfinished-mazes';
const mazes = fileURLToPath(new URL('../../../mazes/', import.meta.url));
const zigzag = join(mazes, 'zigzag.maze');
const spiral = join(mazes, 'spiral.maze');
const multiLevelText = readFileSync(fileURLToPath(new URL('./zigzag_spiral_multi_level.replay', import.meta.url)), 'utf8');
// The replay's keys, each at its read, without its comments.
const multiLevelKeys = multiLevelText.split('\n').filter((line) => /^\d+ /.test(line)).map((line) => {
  const [read, key] = line.split(' ');
  return [Number(read), key];
});
// A read of the second maze of the multi-level game, between two of its keys.
const kInTheSecondMaze = 800;

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const kept = (page) => page.evaluate(() => window.trundlepaths.unfinished.kept());
const keptMazes = (page) => page.evaluate((key) => localStorage.getItem(key), kMazesStorage);
const recording = (page) => page.evaluate(() => window.trundlepaths.recording());
const mazeLink = (...files) =>
  `${pageUrl}#mazes=${deflateSync(Buffer.from(files.map((file) => readFileSync(file, 'utf8')).join(''))).toString('base64url')}`;

// Ten of the heaviest mazes, as a link carries them: megabytes of text.
const kHeavyLink = `${pageUrl}#mazes=${deflateSync(Buffer.from(heaviestMaze.repeat(10))).toString('base64url')}`;
const kPatientForHeavy = { timeout: 120000, polling: 50 };

// Counts the page's writes into its storage, by the name written, those the
// storage refused too. Set before the page's scripts run.
function countWrites(page) {
  return page.evaluateOnNewDocument(() => {
    const writes = {};
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      writes[key] = (writes[key] || 0) + 1;
      return setItem.call(this, key, value);
    };
    window.storageWrites = writes;
  });
}
const writesOf = (page, key) => page.evaluate((name) => window.storageWrites[name] || 0, key);
// Once the game's recording holds `count` keys, and it has slept since.
async function waitForKeys(page, count) {
  await page.waitForFunction((wanted) => window.trundlepaths.recording().split('\n').filter((line) => /^\d+ /.test(line))
    .length === wanted, kPatience, count);
  const reads = (await gameState(page)).reads;
  await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 1, kPatience, reads);
}

// The game's canvas as the browser shows it, red, green and blue of each pixel.
function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgba: Array.from(data) };
  });
}

// Once the browser has drawn the picture the game shows now.
function drawn(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The player's keys, each given as the game makes its read: the page's own
// way of giving a key (the touch keys' and the pad's), so the game records
// them at these reads. A busy machine may have the game make a read with no
// wait before it (it catches up with a late timer): its key then comes at
// the next wait, as a player's late key does, and lateKeys() tells it.
async function giveKeysAtReads(page, keys) {
  await page.evaluate((plan) => {
    const entries = plan.map(([read, name]) => [read, Module.page.keyNamed(name)]);
    window.lateKeys = [];
    let next = 0;
    const give = () => {
      if (window.trundlepaths.state().paused) return;
      const reads = Module._tp_web_reads();
      if (next >= entries.length || entries[next][0] > reads) return;
      if (entries[next][0] < reads) window.lateKeys.push(plan[next][0]);
      Module.page.giveKey(entries[next++][1], false);
    };
    Module.page.onSleep(give);
    // A game asleep at a key wait now is given its key at once.
    if (window.trundlepaths.state().waitingForKey) give();
  }, keys);
}
const lateKeys = (page) => page.evaluate(() => window.lateKeys);

// The page as it opens: once it has asked whether to go on, or found nothing to ask.
async function reopened(browser, url) {
  const opened = await openGame(browser, { url, keepUnfinished: true });
  await opened.page.evaluate(() => window.trundlepaths.unfinished.offered);
  return opened;
}

// A page of the origin with nothing kept, closed again.
async function forgetAll(browser) {
  const { page } = await openGame(browser);
  await page.evaluate((keys) => keys.forEach((key) => localStorage.removeItem(key)), [kStorage, kMazesStorage]);
  await page.close();
}

// Runs the headless program in a scratch folder: its status, last picture and reads.
function headless(args, replayText) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-resume-'));
  try {
    writeFileSync(join(scratch, 'game.replay'), replayText);
    const run = spawnSync(program, [...args, '--replay', 'game.replay', '--screenshot', 'end.png'],
      { cwd: scratch, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return { reads: Number(/reads (\d+)/.exec(run.stdout)[1]), ...decodePng(readFileSync(join(scratch, 'end.png'))) };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The multi-level game over zigzag and spiral, played by the player to the
// second maze and paused there; the page then goes.
async function leaveInTheSecondMaze(browser) {
  const { page, errors } = await openGame(browser, { url: mazeLink(zigzag, spiral) });
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Mazes of your own:'), kPatience);
  await giveKeysAtReads(page, multiLevelKeys);
  await page.waitForFunction((read) => window.trundlepaths.state().reads >= read, { timeout: 120000, polling: 20 },
    kInTheSecondMaze);
  await pressKey(page, 'Alt+p');
  await page.waitForFunction(() => window.trundlepaths.state().paused, kPatience);
  await drawn(page);
  const left = {
    reads: (await gameState(page)).reads, picture: await pagePicture(page), canvas: await canvasPixels(page),
    recording: await recording(page), late: await lateKeys(page),
  };
  assert.deepEqual(errors, []);
  return { page, left };
}

forEachEngine('a game left unfinished', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });
  // A page a failed test left open would go on keeping its game.
  afterEach(async () => {
    for (const open of await browser.pages()) if (open.url().startsWith(pageUrl)) await open.close();
  });

  // A tab closed and the page opened anew at its bare address (the mazes
  // come back from the storage), or the page reloaded at its link; the
  // question answered by key or by click.
  // (Firefox takes the first alone.)
  const breaks = [
    { how: 'a closed tab', again: () => pageUrl, answer: (page) => pressKey(page, 'y') },
    { how: 'a reload', again: () => mazeLink(zigzag, spiral), answer: (page) => page.click('#go-on [data-answer="yes"]') },
  ].slice(0, engine.name === 'Chromium' ? 2 : 1);
  for (const { how, again, answer } of breaks) {
    it(`goes on after ${how} in the second maze to the same picture, and ends as the game without the break`, async () => {
      await forgetAll(browser);
      const { page, left } = await leaveInTheSecondMaze(browser);
      // Kept at every key; where it stands is kept as the page goes.
      assert.equal(JSON.parse(await kept(page)).recording, left.recording);
      await page.close();

      const opened = await reopened(browser, again());
      const errors = opened.errors;
      assert.ok(await opened.page.evaluate(() => window.trundlepaths.unfinished.asking()), 'the page asks');
      assert.equal(await opened.page.$eval('#go-on', (box) => box.getAttribute('role')), 'alertdialog');
      await answer(opened.page);
      await opened.page.waitForFunction(
        () => !window.trundlepaths.unfinished.catchingUp() && window.trundlepaths.state().paused, kPatience);
      await drawn(opened.page);
      const state = await gameState(opened.page);
      assert.equal(state.reads, left.reads, 'played again to the read it stood at');
      assert.equal(await recording(opened.page), left.recording);
      assertSamePicture(await pagePicture(opened.page), left.picture, 'the picture where the game was left');
      const canvas = await canvasPixels(opened.page);
      assert.equal(`${canvas.width}x${canvas.height}`, `${left.canvas.width}x${left.canvas.height}`);
      assert.ok(canvas.rgba.every((value, i) => value === left.canvas.rgba[i]), 'the canvas shows the same pixels');
      assert.match(await statusText(opened.page), /^Back where the game was left, paused/);
      assert.equal(JSON.parse(await kept(opened.page)).reads, left.reads, 'kept again, as it goes on');

      // The player goes on and plays the rest of the game's keys, to its
      // end: the rating after both mazes, or after the points ran out.
      await giveKeysAtReads(opened.page, multiLevelKeys.filter(([read]) => read >= left.reads));
      await pressKey(opened.page, 'Alt+p');
      await opened.page.waitForFunction(() => window.trundlepaths.unfinished.kept() === null,
        { timeout: 180000, polling: 100 });
      const whole = await recording(opened.page);
      assert.ok(whole.startsWith(left.recording), 'the recording goes on from the one left');
      // The desktop program plays the page's recording to the same end, as
      // a game without the break.
      const expected = headless(['--headless', '--maze', zigzag, '--maze', spiral], whole);
      await waitForKeyWait(opened.page, expected.reads);
      assertSamePicture(await pagePicture(opened.page), expected, 'the rating after both mazes');
      // With every key at its read it is the game of the replay, to the perfect rating.
      if (left.late.length === 0 && (await lateKeys(opened.page)).length === 0) {
        assert.equal(whole, multiLevelText.split('\n').filter((line) => !line.startsWith('#')).join('\n'),
          'the same recording as the game without the break');
      }
      assert.deepEqual(errors, []);
      await opened.page.close();
    });
  }

  // Maze A at level E, steered once and left rolling.
  async function leaveMazeA({ touch = false } = {}) {
    await forgetAll(browser);
    const { page, errors } = await openGame(browser, { touch, keepUnfinished: true });
    await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a', 'ArrowRight']);
    await page.waitForFunction(() => window.trundlepaths.unfinished.kept() !== null, kPatience);
    return { page, errors };
  }

  it('forgets a game the player does not go on with, by key and by touch', async () => {
    const answers = [
      ['N', (page) => pressKey(page, 'n')],
      ['Escape', (page) => pressKey(page, 'Escape')],
    ];
    // A touch screen is Chromium's by emulation.
    if (engine.name === 'Chromium') {
      answers.push(['a touch', async (page) => {
        const box = await (await page.$('#go-on [data-answer="no"]')).boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      }]);
    }
    for (const [what, answer] of answers) {
      const { page, errors } = await leaveMazeA({ touch: what === 'a touch' });
      await page.reload();
      await page.evaluate(() => window.trundlepaths.unfinished.offered);
      assert.ok(await page.evaluate(() => window.trundlepaths.unfinished.asking()), what);
      await answer(page);
      await page.waitForFunction(() => !window.trundlepaths.unfinished.asking(), kPatience);
      assert.equal(await kept(page), null, what);
      assert.equal((await gameState(page)).reads, 0, `${what}: the answer is no key of the game's`);
      assert.equal(await statusText(page), 'The game left unfinished is forgotten.', what);
      await page.reload();
      await page.evaluate(() => window.trundlepaths.unfinished.offered);
      assert.equal(await page.evaluate(() => window.trundlepaths.unfinished.asking()), false, what);
      // The game is the player's as ever.
      await waitForKeyWait(page, 0);
      await pressOneByOne(page, ['y']);
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  });

  it('offers nothing once the game has ended, given up or left at the last question', async () => {
    for (const [what, keys] of [['given up', ['q']], ['left at PLAY AGAIN?', ['q', 'n']]]) {
      const { page, errors } = await leaveMazeA();
      await pressOneByOne(page, keys);
      assert.equal(await kept(page), null, what);
      await page.reload();
      await page.evaluate(() => window.trundlepaths.unfinished.offered);
      assert.equal(await page.evaluate(() => window.trundlepaths.unfinished.asking()), false, what);
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  });

  it('does not offer a game still played in another tab', async () => {
    const { page, errors } = await leaveMazeA();
    const other = await reopened(browser, pageUrl);
    assert.equal(await other.page.evaluate(() => window.trundlepaths.unfinished.asking()), false);
    assert.notEqual(await kept(other.page), null, 'the other tab keeps it still');
    await other.page.close();
    // Once its page is gone, the game is left, and offered.
    await page.close();
    const later = await reopened(browser, pageUrl);
    assert.ok(await later.page.evaluate(() => window.trundlepaths.unfinished.asking()));
    assert.deepEqual([...errors, ...other.errors, ...later.errors], []);
    await later.page.close();
  });

  it('refuses, in one line, a kept game that cannot go on, and plays on', async () => {
    const recordingOf = (lines) => `trundlepaths replay 1\n${lines}`;
    const cases = [
      ['damaged storage', '{"format":1,"recording":', 'what the browser kept of it is damaged'],
      ['another shape', JSON.stringify({ format: 99, recording: '', reads: 3, mazes: [] }), 'what the browser kept of it is damaged'],
      ['a damaged recording', JSON.stringify({ format: 1, recording: 'trundlepaths replay 1\n0 y\nnonsense\n', reads: 3, mazes: [] }),
        'line 3: '],
      ['a recording out of step', JSON.stringify({ format: 1, recording: recordingOf('0 y\n1 space\n5 n\n'), reads: 9, mazes: [] }),
        'replay out of step at read 2'],
      ['its mazes missing', JSON.stringify({ format: 1, recording: multiLevelText, reads: 900, mazes: [] }),
        'its mazes are not kept with it'],
      ['a damaged maze', JSON.stringify({ format: 1, recording: multiLevelText, reads: 900, mazes: ['trundlepaths maze 1\nbogus\n'] }),
        'maze 1 line 2'],
      ['other mazes', JSON.stringify({ format: 1, recording: multiLevelText, reads: 900,
        mazes: [readFileSync(spiral, 'utf8'), readFileSync(zigzag, 'utf8')] }), 'its mazes are not kept with it'],
    ];
    // Kept as the page keeps a game now: its mazes apart, under the name the game gives them.
    const game = (fields) => JSON.stringify({ format: 2, recording: multiLevelText, reads: 900, mazes: 'this', ...fields });
    const mazesKept = (fields) => JSON.stringify({
      format: 2, name: 'this', mazes: [readFileSync(zigzag, 'utf8'), readFileSync(spiral, 'utf8')], ...fields,
    });
    cases.push(
      ['a damaged recording, kept apart', game({ recording: 'trundlepaths replay 1\n0 y\nnonsense\n', mazes: null }), 'line 3: '],
      ['a recording out of step, kept apart', game({ recording: recordingOf('0 y\n1 space\n5 n\n'), reads: 9, mazes: null }),
        'replay out of step at read 2'],
      ['no name for its mazes', game({ mazes: 7 }), 'what the browser kept of it is damaged', mazesKept()],
      ['its mazes not kept', game(), 'its mazes are not kept with it'],
      ['the mazes of another game', game(), 'its mazes are not kept with it', mazesKept({ name: 'another' })],
      ['its mazes damaged', game(), 'what the browser kept of it is damaged', '{"format":2,"name":"this","mazes":['],
      ['its mazes in another shape', game(), 'what the browser kept of it is damaged', mazesKept({ format: 1 })],
      ['a damaged maze, kept apart', game(), 'maze 1 line 2', mazesKept({ mazes: ['trundlepaths maze 1\nbogus\n'] })],
      ['other mazes, kept apart', game(), 'its mazes are not kept with it',
        mazesKept({ mazes: [readFileSync(spiral, 'utf8'), readFileSync(zigzag, 'utf8')] })],
    );
    for (const [what, text, why, mazesText = null] of cases) {
      const { page, errors } = await reopened(browser, pageUrl);
      await page.evaluate((keys, values) => keys.forEach((key, i) => {
        if (values[i] === null) localStorage.removeItem(key);
        else localStorage.setItem(key, values[i]);
      }), [kStorage, kMazesStorage], [text, mazesText]);
      await page.reload();
      await page.evaluate(() => window.trundlepaths.unfinished.offered);
      assert.equal(await page.evaluate(() => window.trundlepaths.unfinished.asking()), false, what);
      const status = await statusText(page);
      assert.ok(status.startsWith(`The game left unfinished here cannot go on (${why}`), `${what}: ${status}`);
      assert.ok(status.endsWith('): it is forgotten.'), `${what}: ${status}`);
      assert.equal(await kept(page), null, what);
      assert.equal(await keptMazes(page), null, `${what}: its mazes are forgotten with it`);
      // Nothing of it was played: the game is at its first question, the player's.
      await waitForKeyWait(page, 0);
      assert.equal(await recording(page), 'trundlepaths replay 1\n', what);
      await pressOneByOne(page, ['y']);
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  });

  it('keeps a game on ten mazes of 256 KB of its own, their texts once a game, and goes on with it on the next visit', async () => {
    await forgetAll(browser);
    const { page, errors } = await openGame(browser, { url: kHeavyLink, keepUnfinished: true, prepare: countWrites });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Mazes of your own:'),
      kPatientForHeavy);
    await waitForKeyWait(page, 0);
    await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a']);
    await page.waitForFunction(() => window.trundlepaths.unfinished.kept() !== null, kPatience);
    // The player steers: each key is kept, the mazes are not written again.
    const keysBefore = await writesOf(page, kStorage);
    await pressOneByOne(page, ['ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowUp']);
    await waitForKeys(page, 10);
    await pressKey(page, 'Alt+p');
    await page.waitForFunction(() => window.trundlepaths.state().paused, kPatience);
    const left = { reads: (await gameState(page)).reads, recording: await recording(page) };
    assert.equal(await writesOf(page, kMazesStorage), 1, 'the mazes are written once');
    assert.ok(await writesOf(page, kStorage) >= keysBefore + 5, 'the keys are kept as they come');
    const game = JSON.parse(await kept(page));
    assert.equal(game.recording, left.recording);
    const keptTexts = JSON.parse(await keptMazes(page));
    assert.equal(keptTexts.name, game.mazes, 'the mazes kept are the game\'s own');
    assert.deepEqual(keptTexts.mazes, Array(10).fill(heaviestMaze));
    await page.close();

    // The next visit, at the bare address: the mazes come back from the storage.
    const opened = await openGame(browser, { url: pageUrl, keepUnfinished: true, prepare: countWrites });
    await opened.page.evaluate(() => window.trundlepaths.unfinished.offered);
    assert.ok(await opened.page.evaluate(() => window.trundlepaths.unfinished.asking()), 'the page asks');
    await pressKey(opened.page, 'y');
    await opened.page.waitForFunction(
      () => !window.trundlepaths.unfinished.catchingUp() && window.trundlepaths.state().paused, kPatientForHeavy);
    // (The ball hit walls on the way: the pause may come at another of the
    // beeps between two reads, so the picture is left to the test above.)
    assert.equal((await gameState(opened.page)).reads, left.reads, 'played again to the read it stood at');
    assert.equal(await recording(opened.page), left.recording);
    // Kept anew as it goes on, under a name of this game's.
    const goneOn = JSON.parse(await kept(opened.page));
    assert.equal(goneOn.reads, left.reads);
    assert.notEqual(goneOn.mazes, game.mazes);
    assert.equal(JSON.parse(await keptMazes(opened.page)).name, goneOn.mazes);
    // The mazes are written once as it goes on; given up, the game is
    // forgotten, mazes and all.
    await pressKey(opened.page, 'Alt+p');
    await pressOneByOne(opened.page, ['ArrowLeft', 'ArrowUp']);
    await opened.page.waitForFunction(
      () => JSON.parse(window.trundlepaths.unfinished.kept()).recording === window.trundlepaths.recording(), kPatience);
    assert.equal(await writesOf(opened.page, kMazesStorage), 1, 'the mazes are written once as it goes on');
    await pressOneByOne(opened.page, ['q']);
    await opened.page.waitForFunction(() => window.trundlepaths.unfinished.kept() === null, kPatience);
    assert.equal(await keptMazes(opened.page), null, 'its mazes are forgotten with it');
    assert.deepEqual([...errors, ...opened.errors], []);
    await opened.page.close();
  });

  // Fills the origin's storage, all but `room` characters of it, in a page of its own.
  async function fillStorage(room) {
    const { page } = await openGame(browser);
    await page.evaluate((left) => {
      localStorage.setItem('filler-room', 'x'.repeat(left));
      let n = 0;
      for (let size = 1 << 20; size >= 1; size = Math.floor(size / 4)) {
        const filler = 'x'.repeat(size);
        for (;;) {
          try {
            localStorage.setItem(`filler-${n}`, filler);
            ++n;
          } catch {
            break;
          }
        }
      }
      localStorage.removeItem('filler-room');
    }, room);
    await page.close();
  }
  async function emptyStorage() {
    const { page } = await openGame(browser);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  }

  it('tells once, in one line, that a full storage keeps no game, keeps nothing half, and plays on', async () => {
    const cases = [
      ['the ten mazes, no room at all', pageUrl, 0],
      ['mazes of one\'s own, room for the keys but not the mazes', kHeavyLink, 100000],
    ];
    for (const [what, url, room] of cases) {
      await forgetAll(browser);
      await fillStorage(room);
      try {
        const { page, errors } = await openGame(browser, { url, keepUnfinished: true, prepare: countWrites });
        if (url !== pageUrl) {
          await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Mazes of your own:'),
            kPatientForHeavy);
          await waitForKeyWait(page, 0);
        }
        await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a']);
        const line = 'This game is not kept as it goes: the browser\'s storage for this page is full.';
        await page.waitForFunction((words) => document.getElementById('status').textContent === words, kPatience, line);
        const tried = [await writesOf(page, kStorage), await writesOf(page, kMazesStorage)];
        assert.equal(await kept(page), null, what);
        assert.equal(await keptMazes(page), null, `${what}: nothing of it half-kept`);
        // The game plays on, and nothing more is tried at its keys.
        await pressOneByOne(page, ['ArrowUp', 'ArrowRight', 'ArrowDown']);
        await waitForKeys(page, 8);
        assert.deepEqual([await writesOf(page, kStorage), await writesOf(page, kMazesStorage)], tried, what);
        assert.equal(await statusText(page), line, what);
        assert.deepEqual(errors, [], what);
        await page.close();
      } finally {
        await emptyStorage();
      }
      const later = await reopened(browser, pageUrl);
      assert.equal(await later.page.evaluate(() => window.trundlepaths.unfinished.asking()), false, what);
      assert.doesNotMatch(await statusText(later.page), /unfinished/, what);
      await later.page.close();
    }
  });

  it('goes on with a game kept in the older shape, its mazes with its keys', async () => {
    await forgetAll(browser);
    const reads = kInTheSecondMaze;
    const keys = multiLevelKeys.filter(([read]) => read < reads).map(([read, key]) => `${read} ${key}\n`).join('');
    const header = multiLevelText.split('\n').slice(0, 2).join('\n');
    const older = JSON.stringify({
      format: 1, recording: `${header}\n${keys}`, reads: reads,
      mazes: [readFileSync(zigzag, 'utf8'), readFileSync(spiral, 'utf8')], page: 'a page long gone',
    });
    const { page, errors } = await reopened(browser, pageUrl);
    await page.evaluate((key, value) => localStorage.setItem(key, value), kStorage, older);
    await page.reload();
    await page.evaluate(() => window.trundlepaths.unfinished.offered);
    assert.ok(await page.evaluate(() => window.trundlepaths.unfinished.asking()), await statusText(page));
    await pressKey(page, 'y');
    await page.waitForFunction(() => !window.trundlepaths.unfinished.catchingUp() && window.trundlepaths.state().paused,
      kPatience);
    assert.equal((await gameState(page)).reads, reads);
    assert.equal(await recording(page), `${header}\n${keys}`);
    // Kept again in the shape of today.
    const game = JSON.parse(await kept(page));
    assert.equal(game.format, 2);
    assert.equal(JSON.parse(await keptMazes(page)).name, game.mazes);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('replaces what was kept of an old game with the new one\'s', async () => {
    await forgetAll(browser);
    const { page, errors } = await openGame(browser, { keepUnfinished: true });
    // Mazes an old game left kept.
    await page.evaluate((key, value) => localStorage.setItem(key, value), kMazesStorage,
      JSON.stringify({ format: 2, name: 'old', mazes: [readFileSync(zigzag, 'utf8')] }));
    await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a', 'ArrowRight']);
    await page.waitForFunction(() => window.trundlepaths.unfinished.kept() !== null, kPatience);
    assert.equal(JSON.parse(await kept(page)).mazes, null, 'the game of the ten');
    assert.equal(await keptMazes(page), null, 'the old game\'s mazes are gone');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the game played last when two tabs play, and another tab going or ending takes nothing from it', async () => {
    await forgetAll(browser);
    const keptBy = async (page) => JSON.parse(await kept(page)).page;
    const play = async (page, keys) => {
      await page.bringToFront();
      await pressOneByOne(page, keys);
    };
    const tabs = [];
    for (let i = 0; i < 3; ++i) {
      tabs.push(await openGame(browser, { keepUnfinished: true }));
      await tabs[i].page.evaluate(() => window.trundlepaths.unfinished.offered);
      assert.equal(await tabs[i].page.evaluate(() => window.trundlepaths.unfinished.asking()), false, `tab ${i}`);
      await play(tabs[i].page, ['y', 'Space', 'n', 'e', 'a', 'ArrowRight']);
      await tabs[i].page.waitForFunction(() => window.trundlepaths.unfinished.kept() !== null, kPatience);
    }
    const [going, ending, last] = tabs;
    const lastPage = await keptBy(last.page);
    // A tab closed with its game under way, and a game given up in another.
    await going.page.close();
    assert.equal(await keptBy(last.page), lastPage, 'a tab going leaves the game played last');
    await play(ending.page, ['q']);
    await ending.page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    assert.equal(await keptBy(last.page), lastPage, 'a game ended in another tab leaves it');
    // The last tab's game is still kept as it goes.
    await play(last.page, ['ArrowUp']);
    await last.page.waitForFunction(
      () => JSON.parse(window.trundlepaths.unfinished.kept()).recording === window.trundlepaths.recording(), kPatience);
    assert.deepEqual([...going.errors, ...ending.errors, ...last.errors], []);
    await ending.page.close();
    await last.page.close();
  });
});
