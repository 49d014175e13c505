// The game's page in headless Chromium, driven with real key presses and
// compared with the headless program given the same keys.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  assertSameAsHeadless, assertSamePicture, cpuPercentOver, gameState, headlessPicture, kPatience, launchBrowser,
  openGame, pagePicture, pitchOf, pressKey, pressOneByOne, renderedSound, replays, waitForFile, waitForKeyWait,
} from './support.mjs';

function canvasLayout(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const shown = canvas.getBoundingClientRect();
    return {
      width: canvas.width, height: canvas.height, shownWidth: shown.width, shownHeight: shown.height,
      rendering: getComputedStyle(canvas).imageRendering,
    };
  });
}

// The sample of the rendered sound that belongs to a game time.
function sampleAt(sound, gameMs) {
  return Math.round(((gameMs - sound.firstGameMs) * sound.rate) / 1000);
}

function assertTonesInTune(sound, tones) {
  // A tone the game began before the first chunk caught (the capture starts
  // between two chunks, in the middle of the beeps) has no sound of its own
  // there to hear: only tones from the first caught chunk on are weighed.
  for (const tone of tones.filter((heard) => heard.startMs >= sound.firstGameMs)) {
    // The middle of each tone, clear of its edges.
    const from = sampleAt(sound, tone.startMs + 0.15 * tone.lengthMs);
    const to = sampleAt(sound, tone.startMs + 0.85 * tone.lengthMs);
    const pitch = pitchOf(sound.wave.slice(from, to), sound.rate);
    assert.ok(Math.abs(pitch / tone.frequencyHz - 1) < 0.01,
      `tone ${sound.tones.indexOf(tone)}: ${pitch.toFixed(1)} Hz heard for ${tone.frequencyHz.toFixed(1)} Hz`);
  }
}

// The longest run of silent samples between two game times.
function longestQuiet(sound, fromMs, toMs) {
  let longest = 0;
  for (let i = sampleAt(sound, fromMs), quiet = 0; i < sampleAt(sound, toMs); ++i) {
    quiet = Math.abs(sound.wave[i]) < 1e-4 ? quiet + 1 : 0;
    longest = Math.max(longest, quiet);
  }
  return longest;
}

describe('the page in headless Chromium', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it('gives the game the same key strings as the window and keeps the keys the game needs', async () => {
    const { page, errors } = await openGame(browser);
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
    });
    // [puppeteer's key, the key's name in a replay]; the colour question
    // reads every key until Y or N. (Tab, Shift+Tab and F1 are the page's:
    // keyboard.test.mjs.)
    const table = [
      ['ArrowUp', 'up'], ['ArrowDown', 'down'], ['ArrowLeft', 'left'], ['ArrowRight', 'right'],
      ['Enter', 'enter'], ['Space', 'space'], ['Escape', 'esc'], ['Backspace', 'backspace'],
      ['F2', 'f2'], ['F10', 'f10'], ['Shift+F1', 'hex:0054'], ['Control+F2', 'hex:005f'],
      ['Home', 'hex:0047'], ['PageDown', 'hex:0051'], ['Delete', 'hex:0053'],
      ['a', 'a'], ['Shift+KeyA', 'A'], ['KeyQ', 'q'], ['7', '7'], ['Shift+Digit1', '!'], ['Control+Pause', 'break'],
    ];
    await pressOneByOne(page, table.map(([press]) => press));
    // Keys that type nothing reach the game not at all, nor do the
    // machine's own: Alt+M mutes and Alt+P pauses, each twice.
    for (const press of ['Shift', 'Control', 'Alt', 'Control+KeyB', 'F11', 'Alt+KeyP', 'Alt+KeyP']) await pressKey(page, press);
    await pressKey(page, 'Alt+KeyM');
    assert.equal((await gameState(page)).muted, true, 'Alt+M mutes');
    await pressKey(page, 'Alt+KeyM');
    assert.equal((await gameState(page)).muted, false, 'Alt+M again brings the sound back');
    await pressOneByOne(page, ['y']);
    const lines = table.map(([, name], read) => `${read} ${name}`);
    lines.push(`${table.length} y`);
    assert.equal(await page.evaluate(() => window.trundlepaths.recording()), `trundlepaths replay 1\n${lines.join('\n')}\n`);

    const taken = await page.evaluate(() => window.keysSeen.filter(([, prevented]) => prevented).map(([key]) => key));
    for (const key of ['ArrowUp', 'ArrowDown', ' ', 'Backspace', 'F2', 'Home', 'PageDown']) {
      assert.ok(taken.includes(key), `the page keeps ${key} from the browser`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('has buttons that leave Space and Enter to the game', async () => {
    const { page, errors } = await openGame(browser);
    const buttons = [
      { id: '#mute', field: 'muted' },
      { id: '#pause', field: 'paused' },
    ];
    for (const button of buttons) {
      await page.click(button.id);
      assert.equal((await gameState(page))[button.field], true, `${button.id} switches on`);
      // Space or Enter on a button that kept the focus would switch it back.
      await pressKey(page, 'Space');
      await pressKey(page, 'Enter');
      assert.equal((await gameState(page))[button.field], true, `${button.id} stays on`);
      await page.click(button.id);
      assert.equal((await gameState(page))[button.field], false, `${button.id} switches off`);
    }
    await pressOneByOne(page, ['Space', 'Enter']);
    // Those typed while muted were the game's; those typed while paused were not.
    assert.equal(await page.evaluate(() => window.trundlepaths.recording()),
      'trundlepaths replay 1\n0 space\n1 enter\n2 space\n3 enter\n');
    assert.deepEqual(errors, []);
    await page.close();
  });

  describe('a game played with real keys', () => {
    let page;
    let errors;
    before(async () => {
      ({ page, errors } = await openGame(browser));
    });
    after(async () => {
      await page?.close();
    });

    it('shows the text screen at 640 x 200 and the graphics screen at 320 x 200, both at 4:3 without smoothing', async () => {
      const text = await canvasLayout(page);
      assert.deepEqual([text.width, text.height], [640, 200]);
      assert.ok(Math.abs(text.shownWidth / text.shownHeight - 4 / 3) < 0.01, `shown ${text.shownWidth} x ${text.shownHeight}`);
      assert.equal(text.rendering, 'pixelated');
      await pressOneByOne(page, ['y']);
      await assertSameAsHeadless(page, 'the title');
      await page.waitForFunction(() => document.getElementById('screen').width === 320, kPatience);
      const graphics = await canvasLayout(page);
      assert.deepEqual([graphics.width, graphics.height], [320, 200]);
      assert.ok(Math.abs(graphics.shownWidth / graphics.shownHeight - 4 / 3) < 0.01);
    });

    it('equals the headless program at every key wait: the title, the menus, the maze drawn', async () => {
      const stops = [
        { presses: ['Space'], what: 'the instructions question' },
        { presses: ['n'], what: 'the level menu' },
        { presses: ['Shift+KeyE'], what: 'the maze menu' },
        { presses: ['Shift+KeyA'], what: 'maze A drawn, waiting for a direction' },
      ];
      for (const stop of stops) {
        await pressOneByOne(page, stop.presses);
        await assertSameAsHeadless(page, stop.what);
      }
    });

    it('plays the maze, quits it with q, plays the rating tune in tune and asks PLAY AGAIN? as the headless program does', async () => {
      await page.evaluate(() => window.trundlepaths.captureSound());
      await pressOneByOne(page, ['ArrowRight']);
      await pressKey(page, 'q');
      await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
      await assertSameAsHeadless(page, 'the rating and PLAY AGAIN?');
      const sound = await renderedSound(page);
      assert.ok(sound.tones.length >= 5, `the tune has its tones (${sound.tones.length})`);
      assertTonesInTune(sound, sound.tones);
      // No holes: the tones follow one another without a silent stretch.
      const lastTone = sound.tones[sound.tones.length - 1];
      const quiet = longestQuiet(sound, sound.tones[0].startMs, lastTone.startMs + lastTone.lengthMs);
      assert.ok(quiet < sound.rate / 500, `a silent stretch of ${quiet} samples within the tune`);
      assert.deepEqual(errors, []);
    });
  });

  it('watches an opened replay to the headless program\'s last picture, and refuses what is not a replay', async () => {
    const { page, errors } = await openGame(browser);
    assert.match(await page.evaluate(() => window.trundlepaths.openReplay('hello\n')), /not a replay/);
    assert.equal((await gameState(page)).reads, 0, 'the refused file leaves the game as it was');

    // A file larger than any game records is refused before it is read.
    const input = await page.$('#replay-file');
    const scratch = mkdtempSync(join(tmpdir(), 'tp_web_'));
    try {
      const huge = join(scratch, 'huge.replay');
      writeFileSync(huge, 'trundlepaths replay 1\n');
      truncateSync(huge, 16 * 1024 * 1024 + 1);
      await input.uploadFile(huge);
      await page.waitForFunction(() => /larger than 16 MiB/.test(document.getElementById('status').textContent),
        kPatience);
      assert.equal((await gameState(page)).reads, 0, 'the refused file leaves the game as it was');
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }

    const file = join(replays, 'quit_in_first_step.replay');
    await input.uploadFile(file);
    const expected = headlessPicture(readFileSync(file, 'utf8'));
    await waitForKeyWait(page, expected.reads);
    assertSamePicture(await pagePicture(page), expected, 'the replay\'s last picture');
    // The replay's keys are this game's recording.
    const keyLines = (text) => text.split('\n').filter((line) => /^\d/.test(line));
    assert.deepEqual(keyLines(await page.evaluate(() => window.trundlepaths.recording())), keyLines(readFileSync(file, 'utf8')));
    assert.deepEqual(errors, []);
    await page.close();
  });

  describe('stands still in play', () => {
    const setHidden = (page, hidden) => page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const ways = [
      { what: 'while the page is hidden', pause: (page) => setHidden(page, true), goOn: (page) => setHidden(page, false) },
      {
        what: 'while its window does not have the focus',
        pause: (page) => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
        goOn: (page) => page.evaluate(() => window.dispatchEvent(new Event('focus'))),
      },
      {
        what: 'while the player pauses with Alt+P', pause: (page) => pressKey(page, 'Alt+KeyP'),
        goOn: (page) => pressKey(page, 'Alt+KeyP'), typeWhilePaused: 'q',
      },
    ];
    for (const way of ways) {
      it(way.what, async () => {
        const { page, errors } = await openGame(browser);
        await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyA', 'Shift+KeyA', 'ArrowRight']);
        await way.pause(page);
        const paused = await gameState(page);
        assert.equal(paused.paused, true);
        const dimming = () => page.evaluate(() => getComputedStyle(document.getElementById('screen')).filter);
        assert.equal(await dimming(), 'brightness(0.5)', 'the picture is dimmed');
        // A key typed now is not given to the game, then or later.
        if (way.typeWhilePaused) await pressKey(page, way.typeWhilePaused);
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.equal((await gameState(page)).reads, paused.reads, 'no step of play while paused');
        const recording = () => page.evaluate(() => window.trundlepaths.recording());
        assert.doesNotMatch(await recording(), / q\n/);
        await way.goOn(page);
        await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 10, kPatience, paused.reads);
        assert.doesNotMatch(await recording(), / q\n/);
        assert.equal(await dimming(), 'none');
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });

  it('keeps the rest of the tone sounding when paused, which sounds on from where it was as the game goes on, and plays the tones after it at their times', async () => {
    const { page, errors } = await openGame(browser);
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
    await page.evaluate(() => window.trundlepaths.captureSound());
    await pressKey(page, 'q');
    // Paused with the button a few milliseconds into a tone in the middle
    // of the tune, so that most of the tone is left for after the pause.
    const pausedMs = await page.evaluate(() => new Promise((resolve) => {
      const tryNow = () => {
        const now = window.trundlepaths.state().gameMs;
        const tones = window.trundlepaths.capturedSound().tones;
        const sounding = tones.find((tone) => tone.startMs <= now && now < tone.startMs + tone.lengthMs);
        if (tones.length >= 20 && sounding && now - sounding.startMs > 3 && now - sounding.startMs < 12) {
          document.getElementById('pause').click();
          resolve(window.trundlepaths.state().gameMs);
        } else {
          setTimeout(tryNow, 1);
        }
      };
      tryNow();
    }));
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.click('#pause');
    const sound = await renderedSound(page);
    const cut = sound.tones.find((tone) => tone.startMs <= pausedMs && pausedMs < tone.startMs + tone.lengthMs);
    const rms = (fromMs, toMs) => {
      const part = sound.wave.slice(sampleAt(sound, fromMs), sampleAt(sound, toMs));
      return Math.sqrt(part.reduce((sum, x) => sum + x * x, 0) / part.length);
    };
    // The game's sound stands still with its time: from 2 ms after the
    // pause to the tone's end the rest of it sounds as loud as the tone
    // that follows, in tune, and the tune has no silent stretch.
    const cutEndMs = cut.startMs + cut.lengthMs;
    const afterPause = rms(pausedMs + 2, cutEndMs);
    const nextTone = rms(cutEndMs, cutEndMs + 20);
    assert.ok(afterPause > 0.7 * nextTone, `after the pause ${afterPause.toFixed(3)}, the next tone ${nextTone.toFixed(3)}`);
    assertTonesInTune(sound, sound.tones);
    const lastTone = sound.tones[sound.tones.length - 1];
    const quiet = longestQuiet(sound, sound.tones[0].startMs, lastTone.startMs + lastTone.lengthMs);
    assert.ok(quiet < sound.rate / 500, `a silent stretch of ${quiet} samples within the tune`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('runs its sound clock again as play starts after a long silence, so the tune of a Q sounds whole', async () => {
    const { page, errors } = await openGame(browser);
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyA']);
    // A silence at the maze menu long enough for the sound clock to stop.
    await page.waitForFunction(() => window.trundlepaths.state().sound === 'suspended', kPatience);
    await pressOneByOne(page, ['Shift+KeyA']);
    // In play the clock runs before any beep or tune asks for it, and a
    // silence of play (the ball rolls slowly at NOVICE, far from any wall)
    // longer than the one that stopped it at the menu does not stop it.
    await page.waitForFunction(() => window.trundlepaths.state().sound === 'running', { timeout: 2000, polling: 10 });
    await new Promise((resolve) => setTimeout(resolve, 4500));
    assert.equal((await gameState(page)).sound, 'running', 'the sound clock after 4.5 s of silent play');
    await page.evaluate(() => window.trundlepaths.captureSound());
    await pressKey(page, 'q');
    const sound = await renderedSound(page);
    assert.ok(sound.tones.length > 0, 'the rating\'s tune is heard');
    // Caught from a silence: the sound begins no later than the tune's first tone.
    assert.ok(sound.firstGameMs <= sound.tones[0].startMs,
      `the first sound at ${sound.firstGameMs} ms, the tune at ${sound.tones[0].startMs} ms`);
    assertTonesInTune(sound, sound.tones);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('lets a held key\'s repeats in only while no key waits, as the window does', async () => {
    const { page, errors } = await openGame(browser);
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyA', 'Shift+KeyA', 'ArrowRight']);
    // A press and its repeats, all between two steps of play.
    await page.evaluate(() => {
      for (let i = 0; i < 10; ++i) {
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', code: 'ArrowUp', repeat: i > 0 }));
      }
    });
    await page.waitForFunction(() => / up\n/.test(window.trundlepaths.recording()), kPatience);
    const reads = (await gameState(page)).reads;
    await page.waitForFunction((n) => window.trundlepaths.state().reads > n + 5, kPatience, reads);
    const ups = (await page.evaluate(() => window.trundlepaths.recording())).split('\n').filter((line) => / up$/.test(line));
    assert.equal(ups.length, 1, `the press went in and its repeats did not: ${ups.join(', ')}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('ends at PLAY AGAIN? N as the headless program does, and starts again on a key', async () => {
    const { page, errors } = await openGame(browser);
    const first = await pagePicture(page);
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyA', 'ArrowRight']);
    await pressKey(page, 'q');
    await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
    await assertSameAsHeadless(page, 'PLAY AGAIN?');
    await pressKey(page, 'n');
    await page.waitForFunction(() => window.trundlepaths.state().over, kPatience);
    const recording = await page.evaluate(() => window.trundlepaths.recording());
    const expected = headlessPicture(recording);
    assertSamePicture(await pagePicture(page), expected, 'the end of the program');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /has ended/);
    // The button saves the game's recording as a replay file.
    const downloads = mkdtempSync(join(tmpdir(), 'tp-web-downloads-'));
    try {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await page.click('#save');
      const saved = join(downloads, 'trundlepaths.replay');
      await waitForFile(saved);
      assert.equal(readFileSync(saved, 'utf8'), recording);
    } finally {
      rmSync(downloads, { recursive: true, force: true });
    }
    // The next key starts the program from its beginning, with a new recording.
    await pressKey(page, 'Space');
    await waitForKeyWait(page, 0);
    assert.deepEqual(await pagePicture(page), first);
    assert.equal(await page.evaluate(() => window.trundlepaths.recording()), 'trundlepaths replay 1\n');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('uses next to no CPU at a key wait (and says what it uses in play)', async () => {
    const { page } = await openGame(browser);
    await pressOneByOne(page, ['y', 'Space', 'n', 'Shift+KeyE', 'Shift+KeyH', 'ArrowRight']);
    const inPlay = await cpuPercentOver(browser, 5);
    await pressKey(page, 'q');
    await page.waitForFunction(() => / q\n$/.test(window.trundlepaths.recording()), kPatience);
    await page.waitForFunction(() => window.trundlepaths.state().waitingForKey, kPatience);
    await page.waitForFunction(() => window.trundlepaths.state().sound === 'suspended', kPatience);
    // The browser winds its sound output down in the seconds after; its own
    // housekeeping comes and goes, so the quieter of two stretches counts.
    await new Promise((resolve) => setTimeout(resolve, 4000));
    const atKeyWait = Math.min(await cpuPercentOver(browser, 4), await cpuPercentOver(browser, 4));
    console.log(`# CPU of the browser's processes: ${inPlay.toFixed(2)} % of a core in play, ${atKeyWait.toFixed(2)} % at a key wait`);
    // The count is the scheduler's own, every short wake of every thread of
    // the browser's (a tick's sampling missed most of them), and of it the
    // browser's looking for game controllers at a question, which it does
    // 250 times a second while a page listens for them, is about 1 % of a
    // core; that the page itself sleeps is held by drawing.test.mjs.
    assert.ok(atKeyWait < 4, `${atKeyWait.toFixed(2)} % of a core at a key wait`);
    await page.close();
  });
});
