// The page after one visit, with no network, in both engines: its service
// worker keeps the site's files, one build whole at a time.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import {
  assertSameAsHeadless, assertSamePicture, forEachEngine, headlessPicture, kPatience, openGame, pagePicture, pressOneByOne,
  waitForEditor, waitForKeyWait,
} from './support.mjs';

const site = process.env.TP_WEB_SITE;
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function storeNames(page) {
  return page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('trundlepaths-')));
}
// Waits until the page's worker is active and has kept the site.
async function waitUntilKept(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  await page.waitForFunction(async () => (await caches.keys()).some((name) => name.startsWith('trundlepaths-')), kPatience);
}
function versionOf(folder) {
  return /const kVersion = '([0-9a-f]+)'/.exec(readFileSync(join(folder, 'service_worker.js'), 'utf8'))[1];
}

// A copy of the site on a server of its own, to be rebuilt under a page.
async function serveCopy() {
  const folder = mkdtempSync(join(tmpdir(), 'tp-web-site-'));
  cpSync(site, folder, { recursive: true });
  const port = await new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0; ; ++tries) {
    try {
      await fetch(url);
      break;
    } catch (error) {
      if (tries > 100) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return {
    folder, url,
    stop: () => {
      server.kill();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A file of a later build. The server tells a file's age in whole seconds,
// and the test rebuilds faster than that: each write is dated a minute on.
let builtAt = Date.now() / 1000;
function writeBuilt(path, content) {
  writeFileSync(path, content);
  builtAt += 60;
  utimesSync(path, builtAt, builtAt);
}

// What a build does to the worker: each kept file's SHA-256, and the version made of them.
function rebuildWorker(folder) {
  const path = join(folder, 'service_worker.js');
  let list = '';
  let worker = readFileSync(path, 'utf8').replace(/'([^']+)': '[0-9a-f]{64}'/g, (_, file) => {
    const hash = sha256(readFileSync(join(folder, file)));
    list += `${file} ${hash}\n`;
    return `'${file}': '${hash}'`;
  });
  worker = worker.replace(/const kVersion = '[0-9a-f]+'/, `const kVersion = '${sha256(list).slice(0, 16)}'`);
  writeBuilt(path, worker);
}

forEachEngine('the page offline', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays into maze A with no network after one visit, the picture the headless program\'s', async () => {
    const { page, errors } = await openGame(browser);
    await waitUntilKept(page);
    assert.deepEqual(await storeNames(page), [`trundlepaths-${versionOf(site)}`]);
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await waitForKeyWait(page, 0);
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
      await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a']);
      await assertSameAsHeadless(page, 'maze A drawn, offline');
      // The manifest and icons are kept too: the page installs from what it has.
      const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((response) => response.json()));
      assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
      assert.equal(manifest.orientation, 'any');
      for (const icon of manifest.icons) {
        const size = await page.evaluate(async (src) => {
          const bitmap = await createImageBitmap(await (await fetch(src)).blob());
          return `${bitmap.width}x${bitmap.height}`;
        }, icon.src);
        assert.equal(size, icon.sizes, icon.src);
      }
      assert.ok(manifest.icons.some((icon) => icon.sizes === '192x192') && manifest.icons.some((icon) => icon.sizes === '512x512'));
      // A phone may cut a maskable icon down to the circle of 40 % of its
      // size around the middle: all of the picture is inside, the rest one colour.
      const maskable = manifest.icons.filter((icon) => icon.purpose === 'maskable');
      assert.ok(maskable.some((icon) => icon.sizes === '512x512'), JSON.stringify(manifest.icons));
      for (const icon of maskable) {
        const outside = await page.evaluate(async (src) => {
          const bitmap = await createImageBitmap(await (await fetch(src)).blob());
          const canvas = document.createElement('canvas');
          canvas.width = bitmap.width;
          canvas.height = bitmap.height;
          const context = canvas.getContext('2d');
          context.drawImage(bitmap, 0, 0);
          const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
          const colours = new Set();
          const middle = bitmap.width / 2;
          for (let y = 0; y < bitmap.height; ++y) {
            for (let x = 0; x < bitmap.width; ++x) {
              if (Math.hypot(x + 0.5 - middle, y + 0.5 - middle) <= 0.4 * bitmap.width) continue;
              const at = 4 * (y * bitmap.width + x);
              colours.add(data.slice(at, at + 4).join(','));
            }
          }
          return [...colours];
        }, icon.src);
        assert.equal(outside.length, 1, `${icon.src} outside its safe circle: ${outside.slice(0, 5).join(' ')}`);
      }
      // The maze editor and its worker are kept too: it proves a maze with no network.
      await waitForEditor(page);
      const proved = await page.evaluate(async (maze) => {
        window.trundlepaths.editor.setText(maze);
        return window.trundlepaths.editor.result();
      }, 'trundlepaths maze 1\nname OFFLINE\nfill_box 150 95 155 100 1\nplot_point 90 155\ndraw_path c2 u120 r125 d125 l175 u5 r50\n');
      assert.equal(proved.ok, true, JSON.stringify(proved.errors));
      assert.ok(proved.steps > 0);
      assert.deepEqual(errors, []);
      // And the network was off: a file the site does not keep is not there.
      assert.equal(await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'no network')), 'no network');
      // A replay link opens with no network too.
      const played = await page.evaluate(() => window.trundlepaths.recording());
      const link = await page.evaluate(() => window.trundlepaths.replayLink());
      await page.goto('about:blank');
      await page.goto(link);
      const expected = headlessPicture(played);
      await waitForKeyWait(page, expected.reads);
      assertSamePicture(await pagePicture(page), expected, 'the link\'s replay, offline');
      assert.equal(await page.evaluate(() => window.trundlepaths.recording()), played);
    } finally {
      await page.setOfflineMode(false);
    }
    await page.close();
  });

  it('keeps a new build only whole, and then serves it alone', async () => {
    const copy = await serveCopy();
    try {
      const { page, errors } = await openGame(browser, { url: copy.url });
      await waitUntilKept(page);
      // The page the worker serves is the next one opened.
      await page.reload();
      await waitForKeyWait(page, 0);
      const first = await storeNames(page);
      const update = () => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        // The update's install has ended, well or not.
        while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 20));
      });

      // A site caught half way through its update: the new page and worker,
      // but the program of a third build.
      const index = join(copy.folder, 'index.html');
      writeBuilt(index, readFileSync(index, 'utf8').replace('<body>', '<body>\n<!-- build two -->'));
      rebuildWorker(copy.folder);
      const program = join(copy.folder, 'trundlepaths.js');
      const programOfBuildTwo = readFileSync(program);
      writeBuilt(program, Buffer.concat([programOfBuildTwo, Buffer.from('\n// build three\n')]));
      await update();
      assert.deepEqual(await storeNames(page), first, 'a build not whole is not kept');
      const servedPage = () => page.evaluate(() => fetch('index.html').then((response) => response.text()));
      assert.equal((await servedPage()).includes('build two'), false, 'the page served is still the first build\'s');

      // The update complete: the new build takes over before the first key, whole.
      // (The browser may be checking for an update of its own meanwhile, with
      // the files as they were: the page asks until it has the new build.)
      writeBuilt(program, programOfBuildTwo);
      const giveUp = Date.now() + kPatience.timeout;
      for (;;) {
        try {
          await update();
          if (await page.evaluate(() => document.documentElement.outerHTML.includes('build two') &&
            window.trundlepaths.state().waitingForKey)) break;
        } catch {
          // The page was reloading into the new build.
        }
        assert.ok(Date.now() < giveUp, 'the new build never took over');
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      assert.deepEqual(await storeNames(page), [`trundlepaths-${versionOf(copy.folder)}`]);
      assert.notDeepEqual(await storeNames(page), first);
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      copy.stop();
    }
  });
});
