// Mazes of one's own on the page: opened as files or carried in the page's
// address, played from the menus to the perfect rating against the headless
// program with the same mazes, and refused with the check's line when bad.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { after, before, describe, it } from 'node:test';

import {
  decodePng, engines, forEachEngine, gameState, kPatience, openGame, pageUrl, pagePicture, pressOneByOne, program, waitForKeyWait,
} from './support.mjs';

const mazes = fileURLToPath(new URL('../../../mazes/', import.meta.url));
const spiral = join(mazes, 'spiral.maze');
const zigzag = join(mazes, 'zigzag.maze');
const broken = 'trundlepaths maze 1\nname BROKEN\nplot_point 90 155\n';
// The multi-level game over zigzag and spiral, each by its shortest way
// (scripts/make_replays.sh writes it again).
const multiLevel = fileURLToPath(new URL('./zigzag_spiral_multi_level.replay', import.meta.url));

// The page's address carrying maze files, one after the other, as the page
// packs them: deflate, then base64url.
function mazeLink(...texts) {
  return `${pageUrl}#mazes=${deflateSync(Buffer.from(texts.join(''), 'utf8')).toString('base64url')}`;
}

function statusOf(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

// The page opened with mazes in its address, once it plays them.
async function openWithMazes(browser, address, names) {
  const opened = await openPage(browser, address);
  await opened.page.waitForFunction(
    (wanted) => document.getElementById('status').textContent.startsWith(`Mazes of your own: ${wanted}.`),
    kPatience, names);
  await waitForKeyWait(opened.page, 0);
  return opened;
}

// Runs the headless program in a scratch folder; its last picture, reads and
// what it wrote.
function headless(args, files = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-mazes-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(join(scratch, name), text);
    const run = spawnSync(program, args, { cwd: scratch, encoding: 'utf8' });
    const result = { status: run.status, stdout: run.stdout, stderr: run.stderr, files: {} };
    for (const name of ['end.png', 'solved.replay']) {
      try {
        result.files[name] = readFileSync(join(scratch, name));
      } catch {
        // not written
      }
    }
    const reads = /reads (\d+)/.exec(run.stdout);
    if (reads) result.reads = Number(reads[1]);
    return result;
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

function solvedReplay(maze) {
  const run = headless(['--solve-maze', maze, '--record', 'solved.replay']);
  assert.equal(run.status, 0, run.stderr);
  return run.files['solved.replay'].toString('utf8');
}

function assertSamePicture(pagePixels, png, what) {
  const expected = decodePng(png);
  assert.equal(pagePixels.width, expected.width, `${what}: width`);
  assert.equal(pagePixels.height, expected.height, `${what}: height`);
  const first = pagePixels.pixels.findIndex((p, i) => p !== expected.pixels[i]);
  assert.equal(first, -1, `${what}: the first differing pixel is (${first % expected.width},${Math.floor(first / expected.width)})`);
}

function openPage(browser, address) {
  return openGame(browser, { url: address });
}

forEachEngine('mazes of your own on the page', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays a maze carried in its address from the menus to the perfect rating, as the program does', async () => {
    const { page, errors } = await openWithMazes(browser, mazeLink(readFileSync(spiral, 'utf8')), 'SPIRAL STAIRS');
    const replay = solvedReplay(spiral);
    const expected = headless(['--headless', '--maze', spiral, '--replay', 'solved.replay', '--screenshot', 'end.png'],
      { 'solved.replay': replay });
    assert.equal(expected.status, 0, expected.stderr);

    assert.equal(await page.evaluate((text) => window.trundlepaths.openReplay(text), replay), null);
    await waitForKeyWait(page, expected.reads);
    assertSamePicture(await pagePicture(page), expected.files['end.png'], 'the perfect rating');
    assert.equal(await page.evaluate(() => window.trundlepaths.recording()), replay,
      'the page records the same keys and names the same maze');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays the multi-level game over two mazes to the perfect rating, as the program does', async () => {
    const { page, errors } = await openWithMazes(
      browser, mazeLink(readFileSync(zigzag, 'utf8'), readFileSync(spiral, 'utf8')), 'ZIGZAG, SPIRAL STAIRS');
    const replay = readFileSync(multiLevel, 'utf8');
    const expected = headless(['--headless', '--maze', zigzag, '--maze', spiral, '--replay', 'solved.replay',
      '--screenshot', 'end.png'], { 'solved.replay': replay });
    assert.equal(expected.status, 0, expected.stderr);
    assert.equal(await page.evaluate((text) => window.trundlepaths.openReplay(text), replay), null);
    // Both mazes at the ball's own pace take about half a minute.
    await page.waitForFunction(
      (wanted) => {
        const state = window.trundlepaths.state();
        return state.waitingForKey && !state.replaying && state.reads === wanted;
      },
      { timeout: 120000, polling: 100 },
      expected.reads,
    );
    assertSamePicture(await pagePicture(page), expected.files['end.png'], 'the rating after both mazes');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('refuses a bad maze with the check line and plays on with what it had', async () => {
    const { page, errors } = await openPage(browser, pageUrl);
    await pressOneByOne(page, ['y']);
    const refusal = await page.evaluate(
      (text, good) => window.trundlepaths.openMazes([{ name: 'good.maze', text: good }, { name: 'broken.maze', text }]),
      broken, readFileSync(spiral, 'utf8'));
    assert.equal(refusal, 'broken.maze line 3: the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1');
    assert.equal((await gameState(page)).reads, 1, 'the game was not started again');
    assert.equal(await page.evaluate(() => location.hash), '', 'the address carries no maze');
    // A replay of the ten still plays: nothing of the good file was taken.
    assert.equal(await page.evaluate(() => window.trundlepaths.openReplay('trundlepaths replay 1\n0 y\n')), null);
    assert.deepEqual(errors, []);
    await page.close();

    const linked = await openPage(browser, mazeLink(broken));
    await linked.page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Not mazes'),
      kPatience);
    assert.equal(await statusOf(linked.page),
      "Not mazes the game can play: the link's maze 1 line 3: the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1");
    assert.deepEqual(linked.errors, []);
    await linked.page.close();
  });

  it('refuses a replay made with other mazes', async () => {
    const { page, errors } = await openWithMazes(browser, mazeLink(readFileSync(zigzag, 'utf8')), 'ZIGZAG');
    const replay = solvedReplay(spiral);
    assert.equal(await page.evaluate((text) => window.trundlepaths.openReplay(text), replay),
      'it was played with other mazes than the ones open');
    assert.equal(await page.evaluate(() => window.trundlepaths.openReplay('trundlepaths replay 1\n0 y\n')),
      'it was played with the ten mazes; open the page without mazes of your own');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// The file chooser is Chromium's to drive.
describe('maze files opened on the page in Chromium', () => {
  let browser;
  before(async () => {
    browser = await engines.find((engine) => engine.name === 'Chromium').launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('opens maze files, offers them in the maze menu and carries them in its address', async () => {
    const { page, errors } = await openPage(browser, pageUrl);
    const [chooser] = await Promise.all([page.waitForFileChooser(kPatience), page.click('#open-mazes')]);
    await chooser.accept([zigzag, spiral]);
    await page.waitForFunction(
      () => document.getElementById('status').textContent.startsWith('Mazes of your own: ZIGZAG, SPIRAL STAIRS.'),
      kPatience);
    await waitForKeyWait(page, 0);
    await pressOneByOne(page, ['y', 't', 'n', 'e']);
    await waitForKeyWait(page, 4);
    // The page's recording names both mazes; the program plays it with them.
    const keys = await page.evaluate(() => window.trundlepaths.recording());
    assert.match(keys, /^trundlepaths replay 1\nmazes [0-9a-f]{16} [0-9a-f]{16}\n0 y\n1 t\n2 n\n3 e\n$/);
    const expected = headless(['--headless', '--maze', zigzag, '--maze', spiral, '--replay', 'menu.replay',
      '--screenshot', 'end.png'], { 'menu.replay': keys });
    assert.equal(expected.status, 0, expected.stderr);
    assertSamePicture(await pagePicture(page), expected.files['end.png'], 'the maze menu with A and B');

    // The address now plays the same two mazes.
    await page.waitForFunction(() => location.hash.startsWith('#mazes='), kPatience);
    const address = await page.evaluate(() => location.href);
    const linked = await openWithMazes(browser, address, 'ZIGZAG, SPIRAL STAIRS');
    await pressOneByOne(linked.page, ['y', 't', 'n', 'e']);
    await waitForKeyWait(linked.page, 4);
    assertSamePicture(await pagePicture(linked.page), expected.files['end.png'], 'the maze menu of the link');
    assert.deepEqual(linked.errors, []);
    await linked.page.close();
    assert.deepEqual(errors, []);
    await page.close();
  });
});
