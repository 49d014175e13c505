// The maze editor in both engines: a maze typed gives the headless
// program's picture of it; a fault is told on its line and marked on the
// picture, and undone; drawing by pointer writes its operation lines; the
// work outlives a reload; the maze plays to its goal; its links open the
// game and the editor in a new page.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { after, before, describe, it } from 'node:test';

import {
  assertSamePicture, decodePng, engines, forEachEngine, kPatience, openGame, pagePicture, pressOneByOne, program, waitForEditor, waitForFile, waitForKeyWait,
} from './support.mjs';

// A small maze that keeps every rule, one operation a line from line 3.
const kMaze = [
  'trundlepaths maze 1',
  'name FIRST STEPS',
  'fill_box 120 60 125 65 1',
  'plot_point 90 155',
  'draw_path c2 u120 r125 d125 l175 u5 r50',
  'draw_line 110 140 215 140 2',
  'draw_box 170 80 180 95 2',
  'draw_circle 150 110 10 2',
  '',
].join('\n');
const kLines = kMaze.split('\n');
const withLine = (line, text) => kLines.map((old, i) => (i === line - 1 ? text : old)).join('\n');
const withExtra = (text) => `${kMaze}${text}\n`;

// Runs the headless program in a scratch folder with the files given; what
// it said and the files it wrote.
function headless(args, files = {}, wanted = []) {
  const scratch = mkdtempSync(join(tmpdir(), 'tp-web-editor-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(join(scratch, name), text);
    const run = spawnSync(program, args, { cwd: scratch, encoding: 'utf8' });
    const written = {};
    for (const name of wanted) {
      try {
        written[name] = readFileSync(join(scratch, name));
      } catch {
        // not written
      }
    }
    const reads = /reads (\d+)/.exec(run.stdout);
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, files: written, reads: reads ? Number(reads[1]) : null };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

function solvingReplay(text) {
  const run = headless(['--solve-maze', 'my.maze', '--record', 'solved.replay'], { 'my.maze': text }, ['solved.replay']);
  assert.equal(run.status, 0, run.stderr);
  return run.files['solved.replay'].toString('utf8');
}

// A text a link carries: base64url, then deflate.
function unpacked(packed) {
  return inflateSync(Buffer.from(packed, 'base64url')).toString('utf8');
}
function carried(link, name) {
  const item = new URL(link).hash.slice(1).split('&').find((part) => part.startsWith(`${name}=`));
  return item === undefined ? null : unpacked(item.slice(name.length + 1));
}

// The game's page with the editor open on nothing kept from before, its
// worker (which comes only after the game's first picture) answering.
async function openEditor(browser, options = {}) {
  const opened = await openGame(browser, options);
  await opened.page.evaluate(() => localStorage.clear());
  await opened.page.reload();
  await waitForKeyWait(opened.page, 0);
  await waitForEditor(opened.page);
  await opened.page.evaluate(() => window.trundlepaths.editor.open());
  await opened.page.evaluate(() => window.trundlepaths.editor.result());
  return opened;
}

const editor = {
  setText: (page, text) => page.evaluate((t) => window.trundlepaths.editor.setText(t), text),
  getText: (page) => page.evaluate(() => window.trundlepaths.editor.getText()),
  result: (page) => page.evaluate(() => window.trundlepaths.editor.result()),
  undo: (page) => page.evaluate(() => window.trundlepaths.editor.undo()),
  redo: (page) => page.evaluate(() => window.trundlepaths.editor.redo()),
  marks: (page) => page.evaluate(async () => {
    await window.trundlepaths.editor.result();
    return window.trundlepaths.editor.marks();
  }),
};

// The editor's picture as colour numbers, read back from its canvas through
// the palette given (red, green and blue of each number).
async function editorPicture(page, palette) {
  await editor.result(page);
  const rgba = await page.evaluate(() => {
    const canvas = document.querySelector('canvas[data-editor-picture]');
    return { width: canvas.width, height: canvas.height, data: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data) };
  });
  const numbers = new Map();
  for (let i = 0; i < palette.length / 3; ++i) {
    const key = (palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2];
    if (!numbers.has(key)) numbers.set(key, i);
  }
  const pixels = [];
  for (let i = 0; i < rgba.width * rgba.height; ++i) {
    const key = (rgba.data[4 * i] << 16) | (rgba.data[4 * i + 1] << 8) | rgba.data[4 * i + 2];
    pixels.push(numbers.has(key) ? numbers.get(key) : -1);
  }
  return { width: rgba.width, height: rgba.height, pixels };
}

// The headless program's picture of a maze file: the game's four colour
// numbers, and its marks in numbers of their own above them.
function headlessMazePicture(text) {
  const run = headless(['--check-maze', 'my.maze', '--picture', 'maze.png'], { 'my.maze': text }, ['maze.png']);
  assert.ok(run.files['maze.png'], `the program drew no picture: ${run.stderr}`);
  return decodePng(run.files['maze.png']);
}

// A point of the picture as the pointer reaches it on the page.
async function pointAt(page, x, y) {
  const box = await page.evaluate(() => {
    const rect = document.querySelector('#editor .editor-marks').getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return { x: box.left + ((x + 0.5) / 320) * box.width, y: box.top + ((y + 0.5) / 200) * box.height };
}
async function drag(page, from, to) {
  const start = await pointAt(page, from[0], from[1]);
  const end = await pointAt(page, to[0], to[1]);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move((start.x + end.x) / 2, (start.y + end.y) / 2, { steps: 3 });
  await page.mouse.move(end.x, end.y, { steps: 3 });
  await page.mouse.up();
}
async function tap(page, at) {
  const point = await pointAt(page, at[0], at[1]);
  await page.mouse.click(point.x, point.y);
}

forEachEngine('the maze editor', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('draws a typed maze as the headless program does and proves it as --check-maze does', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, '');
    await page.focus('#editor textarea');
    await page.keyboard.type(kMaze);
    assert.equal(await editor.getText(page), kMaze);
    const result = await editor.result(page);
    assert.equal(result.ok, true, JSON.stringify(result.errors));
    const check = headless(['--check-maze', 'my.maze'], { 'my.maze': kMaze });
    assert.match(check.stdout, new RegExp(`shortest wall-free run is ${result.steps} steps with ${result.turns} turns`));

    const expected = headlessMazePicture(kMaze);
    const got = await editorPicture(page, expected.palette);
    assert.equal(`${got.width}x${got.height}`, `${expected.width}x${expected.height}`);
    // The program's marks stand on pixels of their own; every other pixel is the game's.
    const differing = got.pixels.findIndex((colour, i) => expected.pixels[i] < 4 && colour !== expected.pixels[i]);
    assert.equal(differing, -1, `first differing pixel at x ${differing % 320}, y ${Math.floor(differing / 320)}`);
    assert.ok(expected.pixels.some((colour) => colour >= 4), 'the program marks the route');
    // Typing is undone a line at a time: the last new line, then the last line's words.
    await editor.undo(page);
    assert.equal(await editor.getText(page), kMaze.slice(0, -1));
    await editor.undo(page);
    assert.equal(await editor.getText(page), `${kLines.slice(0, -2).join('\n')}\n`);
    await editor.redo(page);
    await editor.redo(page);
    assert.equal(await editor.getText(page), kMaze);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('tells a fault on its line, marks it on the picture, and is whole again after Undo', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, kMaze);
    assert.equal((await editor.result(page)).ok, true);
    const faults = [
      { what: 'a line off the grid', text: withLine(6, 'draw_line 110 141 215 141 2'), line: 6, words: /off the 5-pixel grid/ },
      { what: 'a wall across the entry corridor', text: withExtra('draw_line 60 155 60 160 2'), line: 9, words: /entry corridor/ },
      { what: 'a gap in the frame', text: withLine(5, 'draw_path c2 u120 r125 d125 l175 u5 r45'), words: /gap/ },
      { what: 'a goal walled in', text: withExtra('draw_box 115 55 130 70 2'), words: /cannot be reached/ },
      { what: 'an unknown operation', text: withLine(7, 'draw_boks 170 80 180 95 2'), line: 7, words: /unknown operation 'draw_boks'/, unread: true },
    ];
    for (const fault of faults) {
      await editor.setText(page, fault.text);
      const result = await editor.result(page);
      assert.equal(result.ok, false, fault.what);
      const told = result.errors.find((error) => fault.words.test(error.message));
      assert.ok(told, `${fault.what}: ${JSON.stringify(result.errors)}`);
      if (fault.line) assert.equal(told.line, fault.line, fault.what);
      // The line number beside the text is marked, with the fault's words.
      const marked = await page.$$eval('#editor .editor-gutter .fault', (spans) => spans.map((s) => ({ line: Number(s.dataset.line), title: s.title })));
      assert.ok(marked.some((m) => m.line === told.line && m.title === told.message), `${fault.what}: ${JSON.stringify(marked)}`);
      assert.ok((await page.$eval('#editor .editor-faults', (list) => list.textContent)).includes(`line ${told.line}: ${told.message}`));
      // The picture is marked where the fault's words point.
      const marks = await editor.marks(page);
      const point = /\((\d+),(\d+)\)/.exec(told.message);
      if (point) {
        const [x, y] = [Number(point[1]), Number(point[2])];
        let near = false;
        for (let dy = -3; dy <= 3; ++dy) for (let dx = -3; dx <= 3; ++dx) near = near || marks[(y + dy) * 320 + x + dx] === 1 || marks[(y + dy) * 320 + x + dx] === 2;
        assert.ok(near, `${fault.what}: no mark near (${x},${y})`);
      } else if (!fault.unread) {
        assert.ok(marks.some((m) => m === 1 || m === 2), `${fault.what}: nothing is marked`);
      }
      // The picture of the refused maze is still the program's, marks aside.
      const expected = headlessMazePicture(fault.text);
      const got = await editorPicture(page, expected.palette);
      const differing = got.pixels.findIndex((colour, i) => expected.pixels[i] < 4 && colour !== expected.pixels[i]);
      assert.equal(differing, -1, `${fault.what}: first differing pixel at x ${differing % 320}, y ${Math.floor(differing / 320)}`);
      assert.equal(await editor.undo(page), true);
      const mended = await editor.result(page);
      assert.equal(mended.ok, true, `${fault.what}, undone: ${JSON.stringify(mended.errors)}`);
      assert.equal(await editor.getText(page), kMaze);
      assert.equal(await page.$$eval('#editor .editor-gutter .fault', (spans) => spans.length), 0);
      assert.ok((await editor.marks(page)).every((m) => m === 0 || m === 3), `${fault.what}: marks stay after Undo`);
    }
    // Every fault at once, each on its line.
    await editor.setText(page, withLine(6, 'draw_line 110 141 215 141 2').replace('draw_box 170 80 180 95 2', 'draw_box 170 80 180 95 3'));
    const both = await editor.result(page);
    assert.deepEqual([...new Set(both.errors.map((error) => error.line))].sort(), [6, 7], JSON.stringify(both.errors));
    await editor.undo(page);
    // Redo brings the last change back; New and Open can be undone too.
    assert.equal(await editor.redo(page), true);
    assert.notEqual(await editor.getText(page), kMaze);
    await page.click('#editor .editor-new');
    assert.match(await editor.getText(page), /^trundlepaths maze 1\nname MY MAZE\n/);
    assert.equal((await editor.result(page)).ok, true, 'a new maze keeps every rule');
    await editor.undo(page);
    assert.notEqual(await editor.getText(page), kMaze);
    assert.match(await editor.getText(page), /draw_box 170 80 180 95 3/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('holds the text to the game\'s own limits: ten mazes of the largest file, not a character more', async () => {
    const { page, errors } = await openEditor(browser);
    const limit = 10 * 256 * 1024;
    const filled = (length) => `${kMaze}#${'.'.repeat(length - kMaze.length - 2)}\n`;
    assert.equal(await editor.setText(page, filled(limit)), true, 'the longest text is taken');
    assert.equal(await editor.setText(page, filled(limit + 1)), false, 'a character more is not');
    assert.equal(await page.evaluate(() => document.querySelector('#editor .editor-note').textContent),
      'The text is longer than 10 mazes of 256 KB can be; the change is not taken.');
    assert.equal((await editor.getText(page)).length, limit, 'the text before the change stays');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('checks several mazes one after the other, tells each fault on its line of the whole text, and shows the caret\'s maze', async () => {
    const { page, errors } = await openEditor(browser);
    const second = withLine(6, 'draw_line 110 141 215 141 2').replace('FIRST STEPS', 'SECOND').replace('draw_box 170 80 180 95 2', 'draw_box 130 80 140 95 2');
    const both = `${kMaze}${second}`;
    await editor.setText(page, both);
    const moveCaret = (line) => page.evaluate((at) => {
      const area = document.querySelector('#editor textarea');
      const offset = area.value.split('\n').slice(0, at - 1).join('\n').length + 1;
      area.focus();
      area.setSelectionRange(offset, offset);
      area.dispatchEvent(new KeyboardEvent('keyup'));
    }, line);
    await moveCaret(2);
    const result = await editor.result(page);
    assert.equal(result.ok, false);
    assert.deepEqual(result.mazes.map((maze) => [maze.name, maze.ok, maze.first]), [['FIRST STEPS', true, 1], ['SECOND', false, 9]]);
    assert.deepEqual(result.errors.map((error) => error.line), [14], JSON.stringify(result.errors));
    for (const [line, maze] of [[2, kMaze], [12, second], [3, kMaze]]) {
      await moveCaret(line);
      const expected = headlessMazePicture(maze);
      const got = await editorPicture(page, expected.palette);
      const differing = got.pixels.findIndex((colour, i) => expected.pixels[i] < 4 && colour !== expected.pixels[i]);
      assert.equal(differing, -1, `caret on line ${line}: first differing pixel at x ${differing % 320}, y ${Math.floor(differing / 320)}`);
    }
    // Mended, the two play as one game.
    await editor.setText(page, `${kMaze}${second.replace('draw_line 110 141 215 141 2', 'draw_line 110 140 215 140 2')}`);
    assert.equal((await editor.result(page)).ok, true);
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.play()), true);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Mazes of your own: FIRST STEPS, SECOND.'), kPatience);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('opens each of the ten as --write-maze writes it, and proves it', async () => {
    const { page, errors } = await openEditor(browser);
    for (const letter of 'ABCDEFGHIJ') {
      const written = headless(['--write-maze', letter]);
      assert.equal(written.status, 0, written.stderr);
      // The ten come from the workshop's worker, which may still be loading.
      await page.waitForSelector(`#editor .editor-starts option[value="${letter}"]`, kPatience);
      await page.select('#editor .editor-starts', letter);
      assert.equal(await editor.getText(page), written.stdout, `maze ${letter}`);
      const result = await editor.result(page);
      assert.equal(result.ok, true, `maze ${letter}: ${JSON.stringify(result.errors)}`);
      const check = headless(['--check-maze', 'my.maze'], { 'my.maze': written.stdout });
      assert.match(check.stdout, new RegExp(`is ${result.steps} steps with ${result.turns} turns?$`, 'm'), `maze ${letter}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('writes a drag as a line or a box and taps as a path, each an operation line, and undoes them', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, kMaze);
    await editor.result(page);
    const lastLines = async (n) => (await editor.getText(page)).trimEnd().split('\n').slice(-n);

    await drag(page, [100, 50], [151, 49]);
    assert.deepEqual(await lastLines(1), ['draw_line 100 50 150 50 2']);
    await page.select('#editor .editor-tool', 'draw_box');
    await drag(page, [204, 44], [190, 61]);
    assert.deepEqual(await lastLines(1), ['draw_box 205 45 190 60 2']);
    await tap(page, [190, 110]);
    assert.deepEqual(await lastLines(2), ['plot_point 190 110', 'draw_path c2']);
    await tap(page, [205, 111]);
    await tap(page, [205, 125]);
    assert.deepEqual(await lastLines(2), ['plot_point 190 110', 'draw_path c2 r15 d15']);
    const result = await editor.result(page);
    assert.equal(result.ok, true, JSON.stringify(result.errors));
    // The drawn walls are on the picture, as the game draws them.
    const expected = headlessMazePicture(await editor.getText(page));
    const got = await editorPicture(page, expected.palette);
    const differing = got.pixels.findIndex((colour, i) => expected.pixels[i] < 4 && colour !== expected.pixels[i]);
    assert.equal(differing, -1, `first differing pixel at x ${differing % 320}, y ${Math.floor(differing / 320)}`);

    await editor.undo(page);
    assert.deepEqual(await lastLines(2), ['plot_point 190 110', 'draw_path c2 r15']);
    await editor.undo(page);
    await editor.undo(page);
    await editor.undo(page);
    assert.deepEqual(await lastLines(1), ['draw_line 100 50 150 50 2']);
    await editor.undo(page);
    assert.equal(await editor.getText(page), kMaze);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the work and its history through a reload', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, kMaze);
    await drag(page, [100, 50], [150, 50]);
    const drawn = await editor.getText(page);
    await page.reload();
    await waitForEditor(page);
    // The bar's button opens the editor on the work kept, and so does the help's.
    await page.click('#editor-button');
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.isOpen()), true);
    assert.equal(await page.$eval('#editor textarea', (area) => area.value), drawn);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.isOpen()), false);
    await page.click('#help-button');
    await page.click('#help-editor');
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.isOpen()), true);
    assert.equal(await editor.getText(page), drawn);
    assert.equal((await editor.result(page)).ok, true);
    assert.equal(await editor.undo(page), true);
    assert.equal(await editor.getText(page), kMaze);
    assert.equal(await editor.redo(page), true);
    assert.equal(await editor.getText(page), drawn);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays the maze to its goal at once, as the program does, and comes back to the editor as it was', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, kMaze);
    await editor.setText(page, withExtra('draw_line 190 45 190 75 2'));
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.play()), true);
    assert.equal(await page.evaluate(() => window.trundlepaths.editor.isOpen()), false);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Mazes of your own: FIRST STEPS.'), kPatience);
    await waitForKeyWait(page, 0);

    const played = withExtra('draw_line 190 45 190 75 2');
    const replay = solvingReplay(played);
    const expected = headless(['--headless', '--maze', 'my.maze', '--replay', 'solved.replay', '--screenshot', 'end.png'],
      { 'my.maze': played, 'solved.replay': replay }, ['end.png']);
    assert.equal(expected.status, 0, expected.stderr);
    assert.equal(await page.evaluate((text) => window.trundlepaths.openReplay(text), replay), null);
    await waitForKeyWait(page, expected.reads);
    assertSamePicture(await pagePicture(page), decodePng(expected.files['end.png']), 'the perfect rating');

    await page.evaluate(() => window.trundlepaths.editor.open());
    assert.equal(await editor.getText(page), played);
    await editor.undo(page);
    assert.equal(await editor.getText(page), kMaze);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shares a link that plays the maze with its proof in a new page, and one that opens it in the editor', async () => {
    const { page, errors } = await openEditor(browser);
    const text = withExtra('# a comment the edit link keeps\ndraw_line 190 45 190 75 2');
    await editor.setText(page, text);
    const link = await page.evaluate(() => window.trundlepaths.editor.shareLink({ proof: true }));
    const proof = solvingReplay(text);
    assert.equal(carried(link, 'replay'), proof, 'the proof is the replay --solve-maze writes');
    assert.match(carried(link, 'mazes'), /^trundlepaths maze 1\nname FIRST STEPS\nfill_box 120 60 125 65 1\n/);
    const plain = await page.evaluate(() => window.trundlepaths.editor.shareLink());
    assert.equal(carried(plain, 'replay'), null);
    const editLink = await page.evaluate(() => window.trundlepaths.editor.editLink());
    assert.equal(carried(editLink, 'edit'), text);
    await page.close();

    const expected = headless(['--headless', '--maze', 'my.maze', '--replay', 'solved.replay', '--screenshot', 'end.png'],
      { 'my.maze': text, 'solved.replay': proof }, ['end.png']);
    const game = await browser.newPage();
    game.on('pageerror', (error) => errors.push(error.message));
    await game.goto(link);
    await waitForKeyWait(game, expected.reads);
    assertSamePicture(await pagePicture(game), decodePng(expected.files['end.png']), 'the link\'s proof at its end');
    await game.close();

    const edited = await browser.newPage();
    edited.on('pageerror', (error) => errors.push(error.message));
    await edited.goto(editLink);
    await edited.waitForFunction(() => window.trundlepaths && window.trundlepaths.editor && window.trundlepaths.editor.isOpen(), kPatience);
    await edited.waitForFunction((t) => window.trundlepaths.editor.getText() === t, kPatience, text);
    assert.equal((await editor.result(edited)).ok, true);
    assert.equal(await edited.evaluate(() => window.location.hash), '', 'the address no longer carries the text');
    assert.deepEqual(errors, []);
    await edited.close();
  });
});

// A page whose editor's script is held back on its way until release():
// `prepare` is openGame's, the page set up before it opens.
function holdingEditorScript() {
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  const prepare = async (page) => {
    await page.setRequestInterception(true);
    page.on('request', async (request) => {
      if (request.url().endsWith('/editor.js')) await held;
      request.continue();
    });
  };
  return { prepare, release };
}

// What Chromium alone is driven to do here: a finger on a touch screen,
// and files opened and saved.
describe('the maze editor by touch and with files in Chromium', () => {
  let browser;
  before(async () => {
    browser = await engines[0].launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('opens from its button pressed before its script has come, once it comes', async () => {
    // The editor's script held back on its way until the button was pressed.
    const { prepare, release } = holdingEditorScript();
    const { page, errors } = await openGame(browser, { prepare });
    await page.click('#editor-button');
    assert.equal(await page.evaluate(() => Boolean(window.trundlepaths.editor)), false, 'the editor came before it was let through');
    release();
    await page.waitForFunction(() => window.trundlepaths.editor && window.trundlepaths.editor.isOpen(), kPatience);
    assert.equal(await page.$eval('#editor', (panel) => getComputedStyle(panel).position), 'fixed', 'the editor has its style');
    assert.equal(typeof (await editor.result(page)).ok, 'boolean', 'its worker answers');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The editor's script is held back until the address has changed: the
  // rule for a changed address holds whether or not the editor has come.
  for (const { when, keys, opens } of [
    { when: 'before the first key', keys: [], opens: true },
    { when: 'after the first key', keys: ['y'], opens: false },
  ]) {
    it(`${opens ? 'opens' : 'leaves'} an edit link the address changes to ${when}, the editor not yet there`, async () => {
      const { prepare, release } = holdingEditorScript();
      const { page, errors } = await openGame(browser, { prepare });
      await pressOneByOne(page, keys);
      const text = withExtra('# carried by the link\ndraw_line 190 45 190 75 2');
      const hash = await page.evaluate(async (t) => `#edit=${await Module.links.pack(t)}`, text);
      await page.evaluate((h) => {
        window.location.hash = h;
      }, hash);
      if (!opens) {
        await page.waitForFunction(() => document.getElementById('status').textContent
          === 'The address changed to a link; the game goes on. Reload the page to open the link.', kPatience);
      }
      release();
      await waitForEditor(page);
      if (opens) {
        await page.waitForFunction((t) => window.trundlepaths.editor.isOpen() && window.trundlepaths.editor.getText() === t, kPatience, text);
        assert.equal(await page.evaluate(() => window.location.hash), '', 'the address no longer carries the text');
      } else {
        // An editor that took the link would have taken it off the address as it came.
        assert.equal(await page.evaluate(() => window.location.hash), hash);
        assert.equal(await page.evaluate(() => window.trundlepaths.editor.isOpen()), false);
        await pressOneByOne(page, ['Space']);
        assert.equal(await page.evaluate(() => window.trundlepaths.recording()), 'trundlepaths replay 1\n0 y\n1 space\n', 'the player\'s own game');
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('writes a finger\'s drag as a line and its taps as a path', async () => {
    const { page, errors } = await openEditor(browser, { viewport: { width: 844, height: 390 }, touch: true });
    await editor.setText(page, kMaze);
    await editor.result(page);
    const lastLines = async (n) => (await editor.getText(page)).trimEnd().split('\n').slice(-n);
    const start = await pointAt(page, 100, 50);
    const end = await pointAt(page, 150, 50);
    await page.touchscreen.touchStart(start.x, start.y);
    await page.touchscreen.touchMove((start.x + end.x) / 2, start.y);
    await page.touchscreen.touchMove(end.x, end.y);
    await page.touchscreen.touchEnd();
    assert.deepEqual(await lastLines(1), ['draw_line 100 50 150 50 2']);
    for (const [x, y] of [[190, 110], [205, 110]]) {
      const at = await pointAt(page, x, y);
      await page.touchscreen.tap(at.x, at.y);
    }
    assert.deepEqual(await lastLines(2), ['plot_point 190 110', 'draw_path c2 r15']);
    assert.equal((await editor.result(page)).ok, true);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('opens a maze file as a change Undo takes back, and saves the text as a file', async () => {
    const { page, errors } = await openEditor(browser);
    await editor.setText(page, kMaze);
    const scratch = mkdtempSync(join(tmpdir(), 'tp-web-editor-files-'));
    try {
      const opened = withExtra('draw_line 190 45 190 75 2');
      const file = join(scratch, 'opened.maze');
      writeFileSync(file, `\uFEFF${opened}`);
      await (await page.$('#editor input[type=file]')).uploadFile(file);
      await page.waitForFunction((t) => window.trundlepaths.editor.getText() === t, kPatience, opened);
      assert.equal(await editor.undo(page), true);
      assert.equal(await editor.getText(page), kMaze);
      await editor.redo(page);

      const downloads = join(scratch, 'downloads');
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await editor.result(page);
      await page.click('#editor .editor-save');
      const saved = join(downloads, 'first_steps.maze');
      await waitForFile(saved);
      assert.equal(readFileSync(saved, 'utf8'), opened);
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
