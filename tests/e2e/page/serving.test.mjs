// The site as scripts/web.sh serves it: every text and wasm file goes over
// the wire precompressed to a browser that takes it, the same bytes once
// unpacked, with the headers the README asks of a host.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { request } from 'node:http';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { forEachEngine, openGame, pageUrl } from './support.mjs';

const site = process.env.TP_WEB_SITE;

function get(path, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding ? { 'Accept-Encoding': acceptEncoding } : {};
    request(new URL(path, pageUrl), { headers }, (answer) => {
      const parts = [];
      answer.on('data', (part) => parts.push(part));
      answer.on('end', () => resolve({ status: answer.statusCode, headers: answer.headers, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
}

it('sends each file of the site precompressed to a browser that takes it, and whole to one that does not', async () => {
  const files = readdirSync(site).filter((name) => /\.(html|js|css|wasm|webmanifest)$/.test(name));
  assert.ok(files.includes('trundlepaths.wasm') && files.includes('index.html'));
  let plain = 0;
  let packed = 0;
  // [what the browser takes, the encoding it gets, how it is unpacked]
  const table = [
    ['gzip, deflate, br', 'br', brotliDecompressSync],
    ['gzip, deflate', 'gzip', gunzipSync],
    ['', undefined, (body) => body],
  ];
  for (const name of files) {
    const whole = readFileSync(join(site, name));
    for (const [takes, encoding, unpack] of table) {
      const answer = await get(`/${name}`, takes);
      assert.equal(answer.status, 200, name);
      assert.equal(answer.headers['content-encoding'], encoding, `${name} to a browser taking "${takes}"`);
      assert.ok(unpack(answer.body).equals(whole), `${name} as ${encoding || 'itself'}`);
      if (name.endsWith('.wasm')) assert.equal(answer.headers['content-type'], 'application/wasm');
      if (encoding === 'br') packed += answer.body.length;
      if (!encoding) plain += answer.body.length;
    }
  }
  console.log(`# the site's ${files.length} text and wasm files: ${plain} bytes, ${packed} in brotli`);
  assert.ok(packed < plain / 2.5, `brotli makes ${plain} bytes only ${packed}`);
  const page = await get('/', 'gzip');
  assert.equal(page.headers['content-encoding'], 'gzip', 'the page itself by its folder\'s name');
  assert.match(page.headers['content-security-policy'], /frame-ancestors 'self'/);
  assert.equal(page.headers['cross-origin-opener-policy'], 'same-origin');
  assert.equal(page.headers['x-content-type-options'], 'nosniff');
});

forEachEngine('the page\'s loading', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('fetches the program once, beside its scripts, and leaves the network to it until the first picture', async () => {
    // Whether the game had shown its picture when each of the others set out
    // to fetch their files: the maze editor's script, its worker and the service worker.
    const prepare = (page) => page.evaluateOnNewDocument(() => {
      window.fetchedAt = {};
      const shown = () => Boolean(window.trundlepaths && window.trundlepaths.state().started);
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const added of change.addedNodes) {
            if (added.src && added.src.endsWith('/editor.js')) window.fetchedAt.editor ??= shown();
            if (added.href && added.href.endsWith('/editor.css')) window.fetchedAt.editorStyle ??= shown();
          }
        }
      }).observe(document, { childList: true, subtree: true });
      const PlainWorker = window.Worker;
      window.Worker = function (...args) {
        window.fetchedAt.worker ??= shown();
        return new PlainWorker(...args);
      };
      // (A document of no site, as Firefox makes first, has no service workers.)
      const container = navigator.serviceWorker;
      if (!container) return;
      const register = container.register.bind(container);
      container.register = (...args) => {
        window.fetchedAt.serviceWorker ??= shown();
        return register(...args);
      };
    });
    const { page, errors } = await openGame(browser, { prepare });
    await page.waitForFunction(() => ['worker', 'serviceWorker', 'editor', 'editorStyle'].every((name) => name in window.fetchedAt),
      { timeout: 30000, polling: 50 });
    assert.deepEqual(await page.evaluate(() => window.fetchedAt), { worker: true, serviceWorker: true, editor: true, editorStyle: true });
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => ({
      name: new URL(entry.name).pathname.split('/').pop(), startTime: entry.startTime, responseEnd: entry.responseEnd,
    })));
    const wasm = fetched.filter((entry) => entry.name === 'trundlepaths.wasm');
    const script = fetched.find((entry) => entry.name === 'trundlepaths.js');
    // A preload the program's own fetch cannot take would fetch it twice.
    assert.equal(wasm.length, 1, JSON.stringify(fetched));
    assert.ok(wasm[0].startTime < script.responseEnd, 'the program is asked for before its script has come, not after it ran');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
