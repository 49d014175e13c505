// The page safe from links, files and other sites: it plays under its own
// Content-Security-Policy, refuses to run inside another site's page, acts
// on a changed address only before the player's first key, refuses a maze
// file by its size before reading it, and proves the heaviest mazes of a
// link or of files without holding its thread, within a time it waits.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { basename, extname, join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { after, before, it } from 'node:test';

import {
  forEachEngine, heaviestMaze, kPatience, openGame, pageUrl, pressOneByOne, program, replays, waitForKeyWait,
} from './support.mjs';

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const waitForStatus = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('status').textContent), kPatience, pattern.source);
const recording = (page) => page.evaluate(() => window.trundlepaths.recording());

// Ten of them as the page's address carries mazes: deflate, then base64url.
const kHeaviestLink = `mazes=${deflateSync(Buffer.from(heaviestMaze.repeat(10), 'utf8')).toString('base64url')}`;
const kHeaviestTitles = Array(10).fill('HEAVY').join(', ');
// The name a recording gives the maze, as the headless program writes it.
function heaviestName() {
  const folder = mkdtempSync(join(tmpdir(), 'tp-web-heavy-'));
  try {
    writeFileSync(join(folder, 'heavy.maze'), heaviestMaze);
    const run = spawnSync(program, ['--solve-maze', 'heavy.maze', '--record', 'solved.replay'], { cwd: folder, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return /^mazes (\S+)$/m.exec(readFileSync(join(folder, 'solved.replay'), 'utf8'))[1];
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Watches the page's thread from now on: the longest it went without
// running a timer (in every engine), and the long tasks Chromium tells of.
function watchThread(page) {
  return page.evaluate(() => {
    const watch = { longestGap: 0, longTasks: [] };
    let last = performance.now();
    watch.timer = setInterval(() => {
      const now = performance.now();
      watch.longestGap = Math.max(watch.longestGap, now - last);
      last = now;
    }, 10);
    if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
      watch.observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) watch.longTasks.push(Math.round(entry.duration));
      });
      watch.observer.observe({ type: 'longtask' });
    }
    window.threadWatch = watch;
  });
}
function threadWatched(page) {
  return page.evaluate(() => {
    const watch = window.threadWatch;
    clearInterval(watch.timer);
    watch.observer?.disconnect();
    return { longestGap: Math.round(watch.longestGap), longTasks: watch.longTasks };
  });
}
// A page that answers within this long is one a player can play on.
const kLongestGapMs = 100;
function assertAnswered(watched, what) {
  assert.ok(watched.longestGap <= kLongestGapMs, `${what}: the page did not answer for ${watched.longestGap} ms`);
  assert.deepEqual(watched.longTasks.filter((ms) => ms > kLongestGapMs), [], `${what}: tasks that held the page`);
}

// The site's files from a server that adds no header of its own, as a bare
// static host does.
function serveWithoutHeaders() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = createServer((asked, answer) => {
    const name = new URL(asked.url, 'http://host').pathname.slice(1) || 'index.html';
    try {
      const body = readFileSync(join(process.env.TP_WEB_SITE, basename(name)));
      answer.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
      answer.end(body);
    } catch {
      answer.writeHead(404);
      answer.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
  }));
}

forEachEngine('the page safe from links, files and other sites', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays under its policy, which stops a script it did not bring', async () => {
    const { page, errors } = await openGame(browser);
    // The page's own scripts, the game and a few keys break no rule of it
    // (a broken one is an error on the console).
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
    const policy = await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content);
    assert.equal(policy, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'");
    assert.deepEqual(errors, []);
    const stopped = await page.evaluate(() => new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (event) => resolve(event.violatedDirective), { once: true });
      const script = document.createElement('script');
      script.textContent = 'window.injected = true;';
      document.head.appendChild(script);
      setTimeout(() => resolve(window.injected ? 'ran' : 'no word'), 2000);
    }));
    assert.match(stopped, /^script-src/, 'a script put into the page does not run');
    assert.equal(await page.evaluate(() => window.injected), undefined);
    await page.close();
  });

  it('refuses to run inside another site\'s page, by the host\'s header and by itself where a host sends none', async () => {
    const page = await browser.newPage();
    // about:blank is of no site: the page it frames is another site's.
    const framed = async (url) => {
      await page.setContent(`<iframe id="game" src="${url}" width="640" height="480"></iframe>`);
      const frame = await (await page.waitForSelector('#game')).contentFrame();
      await new Promise((resolve) => setTimeout(resolve, 1500));
      return frame.evaluate(() => ({
        says: document.getElementById('framed')?.textContent ?? null,
        game: typeof window.trundlepaths,
        canvas: document.getElementById('screen') !== null,
      })).catch(() => ({ says: null, game: 'undefined', canvas: false }));
    };
    // As scripts/web.sh serves it, the header keeps the page out of the frame.
    const byHeader = await framed(pageUrl);
    assert.equal(byHeader.game, 'undefined', 'the game never starts in the frame');
    assert.equal(byHeader.canvas, false);
    // A host with no such header: the page's own check stops it.
    const bare = await serveWithoutHeaders();
    try {
      const bySelf = await framed(bare.url);
      assert.equal(bySelf.says, 'TRUNDLEPATHS plays only on its own page, not inside another site\'s. Open it on its own.');
      assert.equal(bySelf.game, 'undefined', 'the game never starts');
      assert.equal(bySelf.canvas, false);
    } finally {
      bare.server.close();
    }
    await page.close();
  });

  it('acts on a changed address only before the first key, and tells the player after it', async () => {
    const replay = readFileSync(join(replays, 'quit_in_first_step.replay'), 'utf8');
    const linkTo = (page) => page.evaluate(async (text) => (await Module.links.address('replay', text)).split('#')[1], replay);
    // Before the first key the link is the page's to open.
    const fresh = await openGame(browser);
    await fresh.page.evaluate(async (hash) => {
      window.location.hash = hash;
    }, await linkTo(fresh.page));
    const keyLines = (text) => text.split('\n').filter((line) => /^\d/.test(line));
    await fresh.page.waitForFunction((wanted) => window.trundlepaths.recording().split('\n').filter((line) => /^\d/.test(line))
      .join('\n') === wanted, kPatience, keyLines(replay).join('\n'));
    assert.deepEqual(fresh.errors, []);
    await fresh.page.close();
    // After it, the game in progress goes on, and the status says how to open the link.
    const { page, errors } = await openGame(browser);
    await pressOneByOne(page, ['y', 'Space']);
    await page.evaluate(async (hash) => {
      window.location.hash = hash;
    }, await linkTo(page));
    await waitForStatus(page, /^The address changed to a link; the game goes on\. Reload the page to open the link\.$/);
    await pressOneByOne(page, ['n']);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n1 space\n2 n\n', 'the player\'s own game');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('refuses maze files by their number or size before reading any', async () => {
    const { page, errors } = await openGame(browser);
    const folder = mkdtempSync(join(tmpdir(), 'tp-web-mazes-'));
    try {
      // 600 MB, all holes: reading it would take the page seconds and its memory.
      const huge = join(folder, 'huge.maze');
      writeFileSync(huge, '');
      truncateSync(huge, 600 * 1024 * 1024);
      const input = await page.$('#maze-files');
      await input.uploadFile(huge);
      await waitForStatus(page, /^Not mazes the game can play: /);
      assert.equal(await statusText(page), 'Not mazes the game can play: huge.maze: larger than 256 KB: no maze is');
      const eleven = [];
      for (let i = 0; i < 11; ++i) {
        eleven.push(join(folder, `maze${i}.maze`));
        writeFileSync(eleven[i], '');
      }
      await input.uploadFile(...eleven);
      await waitForStatus(page, /not 11$/);
      assert.equal(await statusText(page), 'Not mazes the game can play: a game has 1 to 10 mazes, not 11');
      await waitForKeyWait(page, 0);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('proves a link of ten of the heaviest mazes without holding its thread, and plays them', async () => {
    const { page, errors } = await openGame(browser);
    await watchThread(page);
    await page.evaluate((hash) => {
      window.location.hash = hash;
    }, kHeaviestLink);
    await waitForStatus(page, /^Proving the 10 mazes…$/);
    await waitForStatus(page, /^Mazes of your own: /);
    assertAnswered(await threadWatched(page), 'while the link\'s mazes were proved and taken');
    assert.equal(await statusText(page), `Mazes of your own: ${kHeaviestTitles}. The page's address is a link that plays them.`);
    await waitForKeyWait(page, 0);
    // The game names them as the headless program does, so their replays play there.
    assert.equal(await recording(page), `trundlepaths replay 1\nmazes ${Array(10).fill(heaviestName()).join(' ')}\n`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays on while a link\'s mazes are proved, and then keeps the game the player began', async () => {
    const { page, errors } = await openGame(browser);
    await page.evaluate((hash) => {
      window.location.hash = hash;
    }, kHeaviestLink);
    await waitForStatus(page, /^Proving the 10 mazes…$/);
    // The first question takes its answer at once: the page is the player's meanwhile.
    await pressOneByOne(page, ['y']);
    await waitForStatus(page, /^The link's mazes can be played, but a game is under way: it goes on\. Reload the page to play them\.$/);
    await pressOneByOne(page, ['Space']);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n1 space\n', 'the player\'s own game, of the ten');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('refuses maze files it cannot prove within the time it waits, and takes them when it can', async () => {
    const { page, errors } = await openGame(browser);
    const folder = mkdtempSync(join(tmpdir(), 'tp-web-heavy-'));
    try {
      const files = [];
      for (let i = 0; i < 10; ++i) {
        files.push(join(folder, `heavy${i}.maze`));
        writeFileSync(files[i], heaviestMaze);
      }
      const input = await page.$('#maze-files');
      // The page gives up far sooner than ten of them take to prove.
      await page.evaluate(() => {
        window.trundlepaths.mazeProof.budgetMs = 200;
      });
      await watchThread(page);
      await input.uploadFile(...files);
      await waitForStatus(page, /^Not mazes the game can play: /);
      assert.equal(await statusText(page), 'Not mazes the game can play: proving them takes longer than the page waits (0.2 s)');
      await waitForKeyWait(page, 0);
      assert.equal(await recording(page), 'trundlepaths replay 1\n', 'the ten mazes still');
      // As long as the page waits for them, they are proved and played.
      await page.evaluate(() => {
        window.trundlepaths.mazeProof.budgetMs = 30000;
      });
      await input.uploadFile(...files);
      await waitForStatus(page, /^Mazes of your own: /);
      assertAnswered(await threadWatched(page), 'while the files were proved and taken');
      assert.equal(await statusText(page), `Mazes of your own: ${kHeaviestTitles}. The page's address is a link that plays them.`);
      await waitForKeyWait(page, 0);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
