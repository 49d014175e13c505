// What the page tells a visitor: a line of what to do, a status that says
// what just happened and then clears, and a help panel with the keys,
// hotkeys and buttons.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  engines, forEachEngine, headlessPicture, kPatience, openGame, pressKey, pressOneByOne, replays, waitForFile, waitForKeyWait,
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

// The sound's words are the truth: Sound on only while the page can sound,
// and the volume beside Mute heard at once and kept for the next visit.
forEachEngine('what the page says of its sound', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('says the sound is on only while it sounds', async () => {
    const { page, errors } = await openGame(browser);
    await page.click('#mute');
    await waitForStatus(page, /^Sound off\.$/);
    assert.equal(await page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')), 'true');
    await page.click('#mute');
    await waitForStatus(page, /^(Sound on\.|No sound: .*)$/);
    // A browser with no sound card runs no sound clock: then the status says so.
    const sounding = (await page.evaluate(() => window.trundlepaths.state().sound)) === 'running';
    assert.equal(await statusText(page), sounding ? 'Sound on.' : 'No sound: the browser has not let the page play any.');
    assert.equal(await page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')), 'false');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('turns the sound up and down by the volume beside Mute, and keeps it for the next visit', async () => {
    const { page, errors } = await openGame(browser);
    const slider = () => page.evaluate(() => {
      const volume = document.getElementById('volume');
      return { min: volume.min, max: volume.max, value: volume.value, gain: window.trundlepaths.soundClock().gain };
    });
    assert.deepEqual(await slider(), { min: '0', max: '100', value: '50', gain: 1 }, 'the game\'s own loudness at first');
    const setVolume = (value) => page.evaluate((wanted) => {
      const volume = document.getElementById('volume');
      volume.value = String(wanted);
      volume.dispatchEvent(new Event('input'));
      volume.dispatchEvent(new Event('change'));
    }, value);
    // [volume, the gain on the game's own loudness]: the window's scale.
    for (const [volume, gain] of [[100, 2], [0, 0], [25, 0.5], [80, 1.6]]) {
      await setVolume(volume);
      const got = await slider();
      assert.equal(got.value, String(volume));
      assert.ok(Math.abs(got.gain - gain) < 1e-6, `volume ${volume}: gain ${got.gain}`);
      assert.equal(await statusText(page), `Volume ${volume}.`);
    }
    await page.reload();
    await waitForKeyWait(page, 0);
    const again = await slider();
    assert.equal(again.value, '80', 'the next visit keeps the volume');
    assert.ok(Math.abs(again.gain - 1.6) < 1e-6);
    await setVolume(50);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
