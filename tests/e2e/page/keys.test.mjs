// The player's own keys on the page, in both engines: a key given in the
// Keys panel plays as the key it stands for and is recorded as that key,
// what is typed into the panel never reaches the game, a key another action
// has and an unknown name are told in one line, and the keys are kept for
// the next visit.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import { forEachEngine, kPatience, openGame, pressOneByOne, waitForKeyWait } from './support.mjs';

const recording = (page) => page.evaluate(() => window.trundlepaths.recording());

// Types names into an action's field and leaves it, as a player does; what
// the panel then says.
async function giveKeys(page, action, names) {
  const field = `#keys-${action}`;
  await page.$eval(field, (input) => {
    input.value = '';
  });
  await page.focus(field);
  await page.keyboard.type(names);
  await page.$eval(field, (input) => {
    input.dispatchEvent(new Event('change'));
    input.blur();
  });
  return page.$eval('#keys-said', (said) => said.textContent);
}

forEachEngine('your own keys on the page', (engine) => {
  let browser;
  before(async () => {
    browser = await engine.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it('plays with keys of one\'s own, recorded as the game\'s keys, tells what it refuses, and keeps them', async () => {
    const context = await browser.createBrowserContext();
    const { page, errors } = await openGame(context);
    await page.click('#help-button');
    assert.deepEqual(await page.$$eval('#keys-panel input', (inputs) => inputs.map((i) => i.dataset.action)),
      ['key_up', 'key_down', 'key_left', 'key_right', 'key_quit', 'key_yes', 'key_no']);
    assert.equal(await giveKeys(page, 'key_right', 'd l'), 'key_right: d l.');
    assert.equal(await giveKeys(page, 'key_yes', 'j'), 'key_yes: j.');
    // Refused, in one line each, and nothing changes.
    const refusals = [
      { action: 'key_left', names: 'D', said: /^key_left: 'D' is key_right's already; the keys stay as they were\.$/ },
      { action: 'key_up', names: 'y', said: /^key_up: 'y' is key_yes's already/ },
      { action: 'key_down', names: 'nokey', said: /^key_down: no key is named 'nokey'/ },
    ];
    for (const refusal of refusals) assert.match(await giveKeys(page, refusal.action, refusal.names), refusal.said);
    assert.equal(await recording(page), 'trundlepaths replay 1\n', 'what is typed into the panel is not the game\'s');
    await page.click('#help-button');

    // j answers yes; at the menus the letters are themselves; d steers right.
    await pressOneByOne(page, ['j', 'Space', 'n', 'a', 'd']);
    await waitForKeyWait(page, 5);
    await pressOneByOne(page, ['d']);
    await page.waitForFunction(() => / right\n$/.test(window.trundlepaths.recording()), kPatience);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n1 space\n2 n\n3 a\n4 d\n5 right\n');

    // Kept for the next visit.
    await page.reload();
    await waitForKeyWait(page, 0);
    assert.equal(await page.$eval('#keys-key_right', (input) => input.value), 'd l');
    assert.equal(await page.$eval('#keys-key_left', (input) => input.value), '', 'a refused key is not kept');
    await pressOneByOne(page, ['j']);
    assert.equal(await recording(page), 'trundlepaths replay 1\n0 y\n');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
