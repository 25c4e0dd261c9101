// Start-up as a user sees it: the program started directly (no driver) under Xvfb,
// each run with its own session bus, keyring and XDG folders.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Scope, sleep, waitFor } from './lib/util.mjs';
import { privateSession, startProgram, visibleWindows } from './lib/processes.mjs';
import { fileDisplay } from './lib/suite.mjs';

const CREATED_HIDDEN = /^\[window\] main window created hidden$/;
const CREATED = /^\[window\] main window created/;
const SHOWN = /^\[window\] main window shown$/;
const LOADED = /^\[window\] main page loaded: (.*)$/;

const shared = fileDisplay();

async function launch(t, { args = [] } = {}) {
  const scope = new Scope();
  t.after(() => scope.close());
  const { env } = await privateSession(scope, shared.display);
  const program = startProgram(scope, shared.bin, { args, env });
  return { program, env, scope };
}

test('the main window is created hidden, then shown and mapped', { timeout: 90_000 }, async (t) => {
  const { program } = await launch(t);
  await program.waitForLine(SHOWN, 45_000);
  const created = program.indexOf(CREATED_HIDDEN);
  assert.ok(created >= 0, `no "[window] main window created hidden" line\n${program.tail()}`);
  assert.ok(created < program.indexOf(SHOWN), 'the window was shown before it was created hidden');

  const windows = await waitFor(async () => (await visibleWindows(shared.display, 'Vantrelle')).length > 0 || undefined, {
    timeout: 15_000,
    what: 'a visible X window titled "Vantrelle"',
  });
  assert.ok(windows);

  const loaded = LOADED.exec(await program.waitForLine(LOADED, 45_000));
  assert.match(loaded[1], /^app:\/\/localhost\//);
  assert.equal(program.running, true, 'the program ended on its own');
});

test('a second launch hands its arguments to the running one and ends with status 0', { timeout: 120_000 }, async (t) => {
  const first = await launch(t);
  await first.program.waitForLine(LOADED, 45_000);

  // Same bus and folders: the same user starting the program again.
  const second = startProgram(first.scope, shared.bin, { args: ['--autostart'], env: first.env, name: 'pommeray (second)' });
  const status = await second.waitForExit(30_000);
  assert.deepEqual({ code: status.code, signal: status.signal }, { code: 0, signal: null }, second.tail());
  assert.equal(second.hasLine(CREATED), false, `the second launch created a window\n${second.tail()}`);

  await first.program.waitForLine(/^\[window\] another launch handed over its arguments: --autostart$/, 15_000);
  assert.equal(first.program.running, true, 'the first instance ended');
});

test('a tray icon that cannot be put on the bus stops the start with status 101', { timeout: 60_000 }, async (t) => {
  const scope = new Scope();
  t.after(() => scope.close());
  // No session bus at all: the icon's object has nowhere to go.
  const { env } = await privateSession(scope, shared.display, {
    keyring: false,
    extra: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' },
  });
  const program = startProgram(scope, shared.bin, { env });
  const status = await program.waitForExit(30_000);
  assert.deepEqual({ code: status.code, signal: status.signal }, { code: 101, signal: null }, program.tail());
  assert.ok(program.hasLine(/the setup step failed: the tray icon could not be put on the session bus/), program.tail());
  assert.equal(program.hasLine(SHOWN), false, `the window was shown\n${program.tail()}`);
});

for (const { answer, opens } of [
  { answer: 'cancel', opens: 0 },
  { answer: 'ok', opens: 1 },
]) {
  test(`a missing runtime shows the box; ${answer} ends with status 0 and no window`, { timeout: 60_000 }, async (t) => {
    const scope = new Scope();
    t.after(() => scope.close());
    const { env, opened } = await privateSession(scope, shared.display, {
      extra: { POMMERAY_TEST_RUNTIME: 'missing', POMMERAY_TEST_BOX_ANSWER: answer },
    });
    const program = startProgram(scope, shared.bin, { env });

    await program.waitForLine(/^\[window\] message box shown: Vantrelle$/, 30_000);
    const status = await program.waitForExit(30_000);
    assert.deepEqual({ code: status.code, signal: status.signal }, { code: 0, signal: null }, program.tail());
    assert.equal(program.hasLine(CREATED), false, `a main window was created\n${program.tail()}`);

    if (opens) {
      const addresses = await waitFor(() => (opened().length ? opened() : undefined), {
        timeout: 10_000,
        what: 'the download page to be opened in the default browser',
      });
      await sleep(500); // a second open would show up by now
      assert.equal(opened().length, 1, `opened: ${opened().join(', ')}`);
      assert.match(addresses[0], /^https:\/\//);
    } else {
      await sleep(1000); // the launcher runs asynchronously; give a stray open time to land
      assert.deepEqual(opened(), []);
    }
  });
}
