// What the page tells a visitor: a line of what to do, a status that says
// what just happened and then clears, and a help panel with the keys,
// hotkeys and buttons.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  engines, headlessPicture, kPatience, openGame, pressKey, pressOneByOne, replays, waitForFile, waitForKeyWait,
} from './support.mjs';

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const waitForStatus = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('status').textContent), kPatience, pattern.source);
const kWhatToDo = /^Type the keys the game asks for/;

describe('what the page tells a visitor, in Chromium', () => {
  let browser;
  before(async () => {
    browser = await engines[0].launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('says what to do, then what each button did, and then what to do again', async () => {
    const { page, errors } = await openGame(browser);
    assert.match(await statusText(page), kWhatToDo);
    const downloads = mkdtempSync(join(tmpdir(), 'tp-web-downloads-'));
    try {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      // [what is done, what the status says, whether it stays until the next thing]
      const table = [
        [() => page.click('#save'), /saved as trundlepaths\.replay/, false],
        [() => pressKey(page, 'Alt+KeyM'), /^Sound off\.$/, false],
        [() => pressKey(page, 'Alt+KeyM'), /^Sound on\.$/, false],
        [() => pressKey(page, 'Alt+KeyP'), /^Paused: Alt\+P goes on\.$/, true],
      ];
      for (const [act, says, stays] of table) {
        await act();
        await waitForStatus(page, says);
        if (!stays) await waitForStatus(page, kWhatToDo);
      }
      await waitForFile(join(downloads, 'trundlepaths.replay'));
      // Paused, the status stays until the game goes on.
      await new Promise((resolve) => setTimeout(resolve, 7000));
      assert.match(await statusText(page), /^Paused/);
      await pressKey(page, 'Alt+KeyP');
      await waitForStatus(page, kWhatToDo);
    } finally {
      rmSync(downloads, { recursive: true, force: true });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('says a replay is watched only while it is, and then that the keys are the player\'s', async () => {
    const { page, errors } = await openGame(browser);
    const file = join(replays, 'quit_in_first_step.replay');
    const text = readFileSync(file, 'utf8');
    await (await page.$('#replay-file')).uploadFile(file);
    const expected = headlessPicture(text);
    await waitForKeyWait(page, expected.reads);
    await waitForStatus(page, /^The replay has ended: the keys are yours now\.$/);
    await waitForStatus(page, kWhatToDo);
    await pressOneByOne(page, ['y']);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('has a help panel with the keys, the hotkeys and the buttons, opened and closed by its button', async () => {
    const { page, errors } = await openGame(browser);
    const helpShown = () => page.evaluate(() => !document.getElementById('help').hidden);
    assert.equal(await helpShown(), false);
    await page.click('#help-button');
    assert.equal(await helpShown(), true);
    const help = await page.evaluate(() => document.getElementById('help').textContent);
    const buttons = await page.evaluate(() => Array.from(document.querySelectorAll('#bar button .long'), (label) => label.textContent));
    for (const needed of ['Y, N', 'A–J, Z', 'Q', 'Cursor keys', 'swipe', 'Alt+P', 'Alt+M', 'Alt+Enter',
      ...buttons.filter((label) => label !== 'Help')]) {
      assert.ok(help.includes(needed), `the help tells of ${needed}`);
    }
    // The game plays on with the help open, and its button keeps no key.
    await pressOneByOne(page, ['y', 'Space']);
    await page.click('#help-button');
    assert.equal(await helpShown(), false);
    assert.equal(await page.evaluate(() => window.trundlepaths.recording()), 'trundlepaths replay 1\n0 y\n1 space\n');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
