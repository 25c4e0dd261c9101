// The PIN lock through the page's desktop object: setting a PIN, locking, the refusals
// while locked, the waits after wrong PINs and unlocking. One launch for every case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor } from './lib/util.mjs';
import { fileDisplay, hydratedApp } from './lib/suite.mjs';

const shared = fileDisplay();
const IDENTIFIER = 'com.pommeray.desktop.dev';
const LOCKED = 'Vantrelle is locked on this computer. Enter the PIN first.';
const PIN = '86421357';
const WRONG = '31415926';

// Settles one command: { ok: true, value } or { ok: false, refusal }. (A script result
// with an `error` key would read as the driver's own error.)
function invoke(page, command, args = {}) {
  return page.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__DRUVO_DESKTOP__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value: value ?? null }),
       (error) => done({ ok: false, refusal: String(error) }));`,
    [command, args],
  );
}

async function storedPin(env) {
  try {
    const { stdout } = await promisify(execFile)('secret-tool', ['lookup', 'service', IDENTIFIER, 'key', 'app_pin'], {
      env,
      timeout: 10_000,
    });
    return stdout.trim();
  } catch {
    return ''; // secret-tool ends with 1 when nothing is stored
  }
}

test('the PIN lock, driven through the desktop object', { timeout: 180_000 }, async (t) => {
  const { session: page, driver, env } = await hydratedApp(t, shared);
  await page.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__e2eLocked = 0;
    window.__DRUVO_DESKTOP__.listen('lock://locked', () => { window.__e2eLocked += 1; }).then(() => done(true));`);
  let verifier = '';

  await t.test('a PIN is set, and locking tells the page once', async () => {
    const set = await invoke(page, 'set_app_pin', { pin: PIN });
    assert.deepEqual(set, {
      ok: true,
      value: { locked: false, hasPin: true, storeWorks: true, signedIn: false, lockAfterMinutes: 15, waitSeconds: 0 },
    });
    verifier = await storedPin(env);
    assert.match(verifier, /^\{"version":1,"salt":"[0-9a-f]{32}","rounds":120000,"hash":"[0-9a-f]{64}"\}$/);

    const locked = await invoke(page, 'lock_app');
    assert.equal(locked.ok, true);
    assert.equal(locked.value.locked, true);
    await page.waitUntil('window.__e2eLocked === 1', { what: 'the lock://locked event' });
    assert.equal((await invoke(page, 'lock_app')).value.locked, true);
    // The second locking's event would have come before this answer.
    assert.equal((await invoke(page, 'lock_status')).value.locked, true);
    assert.equal(await page.executeScript('return window.__e2eLocked'), 1, 'one event per locking');
  });

  await t.test('while locked, the PIN cannot be changed or cleared', async () => {
    const before = await storedPin(env);
    assert.deepEqual(await invoke(page, 'set_app_pin', { pin: '1357', current: PIN }), { ok: false, refusal: LOCKED });
    assert.deepEqual(await invoke(page, 'clear_app_pin', { current: PIN }), { ok: false, refusal: LOCKED });
    assert.equal(await storedPin(env), before, 'nothing changed in the store');
    const status = await invoke(page, 'lock_status');
    assert.equal(status.value.locked, true);
    assert.equal(status.value.hasPin, true);
  });

  await t.test('three wrong PINs make the next try wait, the right one included', async () => {
    assert.deepEqual(await invoke(page, 'unlock_app', { pin: WRONG }), { ok: false, refusal: 'That is not the PIN.' });
    assert.deepEqual(await invoke(page, 'unlock_app', { pin: WRONG }), { ok: false, refusal: 'That is not the PIN.' });
    assert.deepEqual(await invoke(page, 'unlock_app', { pin: WRONG }), {
      ok: false,
      refusal: 'That is not the PIN. Wait 5 seconds and try again.',
    });
    const waiting = await invoke(page, 'lock_status');
    assert.ok(waiting.value.waitSeconds >= 1 && waiting.value.waitSeconds <= 5, JSON.stringify(waiting));
    const early = await invoke(page, 'unlock_app', { pin: PIN });
    assert.equal(early.ok, false);
    assert.match(early.refusal, /^Too many wrong tries\. Wait [1-5] seconds? and try again\.$/);
    assert.equal((await invoke(page, 'lock_status')).value.locked, true);
  });

  await t.test('the right PIN after the wait unlocks', async () => {
    await waitFor(async () => (await invoke(page, 'lock_status')).value.waitSeconds === 0, {
      timeout: 10_000,
      interval: 250,
      what: 'the wait to run out',
    });
    const unlocked = await invoke(page, 'unlock_app', { pin: PIN });
    assert.deepEqual(unlocked, {
      ok: true,
      value: { locked: false, hasPin: true, storeWorks: true, signedIn: false, lockAfterMinutes: 15, waitSeconds: 0 },
    });
    // Unlocked, the guarded command works again.
    assert.equal((await invoke(page, 'clear_app_pin', { current: PIN })).value?.hasPin, false);
    assert.equal(await storedPin(env), '');
  });

  await t.test('no PIN reaches the program’s standard error', () => {
    assert.ok(driver.hasLine(/^\[window\] main window shown/), 'the program’s standard error is read');
    assert.ok(verifier);
    for (const secret of [PIN, WRONG, verifier, ...verifier.match(/[0-9a-f]{32,}/g)]) {
      assert.ok(!driver.lines.some((line) => line.includes(secret)), `${secret} was logged`);
    }
  });
});
