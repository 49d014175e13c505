// A game as a link, in both engines: made in one page, opened in another,
// it plays the same game to the headless program's last picture; a damaged
// link is refused as a damaged file is.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';

import {
  assertSamePicture, forEachEngine, gameState, headlessPicture, kPatience, openGame, pagePicture, pageUrl, pressKey,
  pressOneByOne, replays, waitForKeyWait,
} from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());
const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const keyLines = (text) => text.split('\n').filter((line) => /^\d/.test(line));

// A game into maze A, steered, given up, and answered at PLAY AGAIN? with Y.
async function playAGame(page) {
  await pressOneByOne(page, ['y', 'Space', 'n', 'e', 'a', 'ArrowRight']);
  const reads = (await gameState(page)).reads;
  await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 30, kPatience, reads);
  await pressOneByOne(page, ['ArrowUp']);
  await pressKey(page, 'q');
  await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
}

forEachEngine('a replay as a link', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays, in a page opened at the link, the same game to the headless program\'s last picture, then hands over the keys',
    async () => {
      const { page, errors } = await openGame(browser);
      await playAGame(page);
      const played = await recording(page);
      const link = await page.evaluate(() => window.trundlepaths.replayLink());
      assert.ok(link.startsWith(`${pageUrl}#replay=`), link);
      assert.match(link, /#replay=[A-Za-z0-9_-]+$/, 'the link is all address characters');
      await page.close();

      const opened = await browser.newPage();
      opened.on('pageerror', (error) => errors.push(error.message));
      await opened.goto(link);
      const expected = headlessPicture(played);
      await waitForKeyWait(opened, expected.reads);
      assertSamePicture(await pagePicture(opened), expected, 'the link\'s last picture');
      assert.deepEqual(keyLines(await recording(opened)), keyLines(played));
      // The status says the replay has run out, and later goes back to saying what to do.
      await opened.waitForFunction(() => /replay has ended/.test(document.getElementById('status').textContent), kPatience);
      await opened.waitForFunction(() => /cursor keys/.test(document.getElementById('status').textContent), kPatience);
      // The keys are the player's again: PLAY AGAIN? takes a typed N.
      await pressOneByOne(opened, ['n']);
      await opened.waitForFunction(() => window.trundlepaths.state().over, kPatience);
      assert.deepEqual(errors, []);
      await opened.close();
    });

  it('refuses a damaged link as it refuses a damaged file, and leaves the game as it was', async () => {
    const { page } = await openGame(browser);
    await playAGame(page);
    const link = await page.evaluate(() => window.trundlepaths.replayLink());
    const fileRefusal = await page.evaluate(() => window.trundlepaths.openReplay('hello\n'));
    const notAReplay = await page.evaluate(() => Module.links.address('replay', 'hello\n'));
    await page.close();
    const packed = link.slice(link.indexOf('=') + 1);
    const middle = Math.floor(packed.length / 2);
    const changed = packed.slice(0, middle) + (packed[middle] === 'A' ? 'B' : 'A') + packed.slice(middle + 1);
    const cases = [
      { what: 'cut short', fragment: `replay=${packed.slice(0, -6)}`, refusal: 'the link is damaged' },
      { what: 'a letter changed', fragment: `replay=${changed}`, refusal: 'the link is damaged' },
      { what: 'not base64url', fragment: 'replay=no+such/link', refusal: 'the link is damaged' },
      { what: 'empty', fragment: 'replay=', refusal: 'the link is damaged' },
      { what: 'whole, but not a replay', fragment: notAReplay.slice(notAReplay.indexOf('#') + 1), refusal: fileRefusal },
    ];
    for (const { what, fragment, refusal } of cases) {
      const { page: opened, errors } = await openGame(browser, { url: `${pageUrl}#${fragment}` });
      await opened.waitForFunction(() => /Not a replay/.test(document.getElementById('status').textContent), kPatience);
      assert.equal(await statusText(opened), `Not a replay the game can play: ${refusal}`, what);
      const state = await gameState(opened);
      assert.equal(state.replaying, false, `${what}: nothing replays`);
      assert.equal(await recording(opened), 'trundlepaths replay 1\n', `${what}: the game is as it was`);
      // The page plays on, by the keys.
      await pressOneByOne(opened, ['y']);
      assert.deepEqual(errors, [], what);
      await opened.close();
    }
  });

  it('reads a long replay, of a link or a file, outside the game\'s memory, which it leaves as it was, whether it plays or not',
    async () => {
      const game = readFileSync(join(replays, 'quit_in_first_step.replay'), 'utf8');
      // 15 MB of comments in a game of a few keys; 300 000 keys before a line that is wrong.
      const commented = game.replace(/^(trundlepaths replay 1\n)/, `$1${`# ${'x'.repeat(1000)}\n`.repeat(15000)}`);
      let keys = 'trundlepaths replay 1\n';
      for (let read = 0; read < 300000; ++read) keys += `${read} up\n`;
      const cases = [
        { what: '15 MB of comments', text: commented, plays: true },
        { what: '300 000 keys, then a wrong line', text: `${keys}x y\n`, refusal: 'line 300002: bad read number \'x\'' },
      ];
      const scratch = mkdtempSync(join(tmpdir(), 'tp-web-long-replay-'));
      const ways = {
        link: (page, replay) => page.evaluate(async (t) => {
          window.location.hash = `replay=${await Module.links.pack(t)}`;
        }, replay),
        file: async (page, replay) => {
          const file = join(scratch, 'long.replay');
          writeFileSync(file, replay);
          await (await page.$('#replay-file')).uploadFile(file);
        },
      };
      const runs = Object.entries(ways).flatMap(([way, open]) => cases.map((one) => ({ ...one, way, open })));
      for (const { what: kind, text, plays, refusal, way, open } of runs) {
        const what = `${kind}, as a ${way}`;
        const { page, errors } = await openGame(browser);
        const before = await page.evaluate(() => window.trundlepaths.memoryBytes());
        await open(page, text);
        if (plays) {
          await page.waitForFunction((wanted) => window.trundlepaths.recording().split('\n').filter((line) => /^\d/.test(line))
            .join('\n') === wanted, kPatience, keyLines(game).join('\n'));
        } else {
          await page.waitForFunction(() => /^Not a replay/.test(document.getElementById('status').textContent), kPatience);
          assert.equal(await statusText(page), `Not a replay the game can play: ${refusal}`, what);
          assert.equal(await recording(page), 'trundlepaths replay 1\n', `${what}: the game is as it was`);
        }
        assert.equal(await page.evaluate(() => window.trundlepaths.memoryBytes()), before, `${what}: the game's memory grew`);
        assert.deepEqual(errors, [], what);
        await page.close();
      }
      rmSync(scratch, { recursive: true, force: true });
    });

  it('packs every replay of the tests into a shorter text that unpacks to the same', async () => {
    const { page, errors } = await openGame(browser);
    for (const name of readdirSync(replays).filter((file) => file.endsWith('.replay'))) {
      const text = readFileSync(join(replays, name), 'utf8');
      const { packed, unpacked } = await page.evaluate(async (replay) => {
        const packedText = await Module.links.pack(replay);
        return { packed: packedText, unpacked: await Module.links.unpack(packedText, () => null) };
      }, text);
      assert.equal(unpacked, text, name);
      assert.match(packed, /^[A-Za-z0-9_-]+$/, name);
      if (text.length > 200) assert.ok(packed.length < text.length, `${name}: ${packed.length} packed, ${text.length} as a file`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  if (engine.name === 'Chromium') {
    it('copies the link with its button, and says so', async () => {
      const { page, errors } = await openGame(browser);
      await browser.defaultBrowserContext().overridePermissions(new URL(pageUrl).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await pressOneByOne(page, ['y', 'Space']);
      await page.click('#copy-link');
      await page.waitForFunction(() => /link is copied/.test(document.getElementById('status').textContent), kPatience);
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, await page.evaluate(() => window.trundlepaths.replayLink()));
      // The status clears again to say what to do.
      await page.waitForFunction(() => /cursor keys/.test(document.getElementById('status').textContent), kPatience);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
