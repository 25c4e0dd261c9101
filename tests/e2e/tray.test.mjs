// The tray icon as the desktop's tray host sees it, and the window rules it leads to. One
// launch, started at login (so the window starts hidden), with a tray host the test owns
// on the program's private bus; the cases follow one another on that launch.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmod, readFile, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { Scope, waitFor } from './lib/util.mjs';
import { privateSession, visibleWindows } from './lib/processes.mjs';
import { fileDisplay } from './lib/suite.mjs';
import { openApp, waitForHydration } from './lib/webdriver.mjs';
import { busCall, clickMenuItem, helperPath, itemProperty, ITEM_PATH, startTrayHost } from './lib/tray.mjs';

const run = promisify(execFile);
const shared = fileDisplay();
const scope = new Scope();
after(() => scope.close());

let app; // { session, driver, env, home }
let service; // the icon's bus name, as it registered
let statusFile; // where the program's exit status is written when it ends

const mainWindows = () => visibleWindows(shared.display, 'Vantrelle');

before(async () => {
  await shared.ready;
  const session = await privateSession(scope, shared.display);
  const host = await startTrayHost(scope, session.env);
  // The driver starts the program itself; this wrapper keeps its exit status.
  statusFile = path.join(session.home.root, 'exit-status');
  const wrapper = path.join(session.home.root, 'pommeray-with-status');
  await writeFile(wrapper, `#!/bin/sh\n"${shared.bin}" "$@"\necho $? > "${statusFile}"\n`);
  await chmod(wrapper, 0o755);
  app = await openApp(scope, shared.display, wrapper, { session, args: ['--automation', '--autostart'] });
  service = await host.registration(0);
});

test('the icon registers with the tray host and its tooltip reads "Vantrelle"', { timeout: 60_000 }, async () => {
  assert.match(service, /^org\.kde\.StatusNotifierItem-\d+-\d+$/);
  // Started at login with startMinimised on: no window yet, so nothing refreshed the tooltip.
  assert.deepEqual(await mainWindows(), []);
  assert.equal(await itemProperty(app.env, service, 'ToolTip'), "(<('', @a(iiay) [], 'Vantrelle', '')>,)");
  const pixmap = await itemProperty(app.env, service, 'IconPixmap');
  assert.match(pixmap, /^\(<\[\(32, 32, \[byte 0x/);
});

test('Activate, the left click, shows the main window', { timeout: 60_000 }, async () => {
  await busCall(app.env, service, ITEM_PATH, 'org.kde.StatusNotifierItem.Activate', ['0', '0']);
  await waitFor(async () => (await mainWindows()).length > 0, { timeout: 15_000, what: 'the main window to show' });
  await app.driver.waitForLine(/^\[window\] main window shown$/, 15_000);
  await waitForHydration(app.session);
  // Shown, the window has refreshed the tooltip.
  await waitFor(async () => /Vantrelle — checking shortly/.test(await itemProperty(app.env, service, 'ToolTip')), {
    timeout: 10_000,
    what: 'the refreshed tooltip',
  });
});

test('"Desktop app settings" in the tray leads the page to /desktop', { timeout: 60_000 }, async () => {
  await clickMenuItem(app.env, service, 'Desktop app settings');
  // The page takes the pending route with take_route_request when the event arrives.
  await app.session.waitUntil("location.pathname.replace(/\\/$/, '') === '/desktop'", {
    timeout: 20_000,
    what: 'the page to reach /desktop',
  });
  const left = await app.session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__DRUVO_DESKTOP__.invoke('take_route_request', {}).then(done, (e) => done('error: ' + e));`);
  assert.equal(left, null, 'the route was left pending');
});

test('the settings page saves a change, and the file on disk holds it', { timeout: 60_000 }, async () => {
  const file = path.join(app.home.config, 'com.pommeray.desktop.dev', 'desktop-settings.json');
  await app.session.waitUntil("!!document.querySelector('#start-minimised') && !document.querySelector('#start-minimised').disabled", {
    what: 'the settings page',
  });
  assert.equal(await app.session.executeScript("return document.querySelector('#start-minimised').checked"), true);
  await app.session.clickElement(await app.session.findElement('#start-minimised'));
  // The file as the save leaves it: an earlier write may land first while the page settles.
  const saved = await waitFor(
    async () => {
      const now = existsSync(file) ? JSON.parse(await readFile(file, 'utf8')) : undefined;
      return now?.startMinimised === false ? now : undefined;
    },
    { timeout: 15_000, what: 'the settings file to hold the change' },
  );
  assert.equal(saved.keepRunningInTray, true);
  // The page shows the change once the save's answer is in, which can come after the file.
  await app.session.waitUntil("!document.querySelector('#start-minimised').checked", { what: 'the switch to show the change' });
});

test('"Lock Vantrelle" in the tray covers the page at once, and guarded commands refuse', { timeout: 60_000 }, async () => {
  const invoke = (command, args) =>
    app.session.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__DRUVO_DESKTOP__.invoke(arguments[0], arguments[1]).then((value) => done({ value }), (error) => done({ refusal: String(error) }));`,
      [command, args],
    );
  assert.equal((await invoke('set_app_pin', { pin: '2468' })).refusal, undefined);
  await clickMenuItem(app.env, service, 'Lock Vantrelle');
  await app.session.waitUntil("!!document.querySelector('#lock-pin')", { timeout: 15_000, what: 'the lock screen' });
  assert.equal(await app.session.executeScript("return !!document.querySelector('[inert]')"), true, 'the page is not inert');
  const refused = await invoke('save_desktop_settings', { settings: {} });
  assert.equal(refused.refusal, 'Vantrelle is locked on this computer. Enter the PIN first.');
  // The PIN opens it again, so the cases after this one see the page.
  assert.equal((await invoke('unlock_app', { pin: '2468' })).value.locked, false);
});

test('closing the main window with keepRunningInTray on hides it', { timeout: 60_000 }, async () => {
  const [window] = await mainWindows();
  assert.ok(window, 'no main window to close');
  await run(helperPath('pommeray-test-close-window'), [window], { env: { ...app.env, DISPLAY: shared.display } });
  await app.driver.waitForLine(/^\[window\] main window hidden$/, 15_000);
  await app.driver.waitForLine(/^\[window\] message shown: Vantrelle is still running$/, 15_000);
  await waitFor(async () => (await mainWindows()).length === 0, { timeout: 10_000, what: 'the window to go' });
  assert.equal(existsSync(statusFile), false, 'the program ended');
  // The icon is still there to bring the window back.
  assert.match(await itemProperty(app.env, service, 'Status'), /'Active'/);
});

test('"Quit Vantrelle" in the tray ends the program with status 0', { timeout: 60_000 }, async () => {
  await clickMenuItem(app.env, service, 'Quit Vantrelle');
  const status = await waitFor(async () => (existsSync(statusFile) ? (await readFile(statusFile, 'utf8')).trim() : undefined), {
    timeout: 20_000,
    what: 'the program to end',
  });
  assert.equal(status, '0');
});
