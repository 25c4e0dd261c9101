// The desktop settings and start at login through the page's own command channel: a save
// lands in desktop-settings.json and is what the next start reads; switching start at login
// on writes an autostart entry that starts this very program with "--autostart".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import path from 'node:path';
import { Scope } from './lib/util.mjs';
import { privateSession } from './lib/processes.mjs';
import { fileDisplay } from './lib/suite.mjs';
import { invoke, openApp, waitForHydration } from './lib/webdriver.mjs';

const IDENTIFIER = 'com.pommeray.desktop.dev';
const shared = fileDisplay();

test('saved settings are kept in their file and read at the next start; start at login writes the entry', { timeout: 180_000 }, async (t) => {
  const scope = new Scope();
  t.after(() => scope.close());
  const session = await privateSession(scope, shared.display);
  const launch = async () => {
    const opened = await openApp(scope, shared.display, shared.bin, { session });
    await waitForHydration(opened.session);
    return opened.session;
  };
  const settingsFile = path.join(session.home.config, IDENTIFIER, 'desktop-settings.json');
  const entryFile = path.join(session.home.config, 'autostart', `${IDENTIFIER}.desktop`);

  let page = await launch();
  const first = await invoke(page, 'load_desktop_settings', {});
  assert.equal(first.ok, true, first.error);
  assert.deepEqual(Object.keys(first.value), [
    'settings', 'startAtLogin', 'startAtLoginKnown', 'startAtLoginLocked', 'packaged', 'serverUrl', 'signedIn',
    'sessionExpired', 'lastCheck', 'appVersion', 'minIntervalMinutes', 'maxIntervalMinutes', 'watchStatus', 'queue',
    'suggestedScanFolder', 'maxLockAfterMinutes',
  ]);
  assert.equal(first.value.startAtLogin, false);
  assert.equal(first.value.startAtLoginKnown, true);
  assert.equal(existsSync(settingsFile), false, 'loading wrote the settings file');

  const saved = await invoke(page, 'save_desktop_settings', {
    settings: { quarroEnabled: true, lockAfterMinutes: 10000, scanFolder: '  /srv/scans  ', watchEnabled: true },
  });
  assert.equal(saved.ok, true, saved.error);
  const want = {
    keepRunningInTray: true,
    startMinimised: true,
    notificationsEnabled: true,
    checkIntervalMinutes: 5,
    closeToTrayExplained: false,
    scanFolder: '/srv/scans',
    watchEnabled: true,
    lockAfterMinutes: 480,
    quarroEnabled: true,
  };
  assert.deepEqual(saved.value.settings, want);
  assert.equal(readFileSync(settingsFile, 'utf8'), JSON.stringify(want, null, 2));

  const on = await invoke(page, 'set_start_at_login', { enabled: true });
  assert.deepEqual(on, { ok: true, value: true });
  const entry = readFileSync(entryFile, 'utf8');
  const exec = /^Exec=(.*)$/m.exec(entry)?.[1];
  assert.equal(exec, `"${realpathSync(shared.bin)}" --autostart`, entry);

  // A restart: the setup step reads the file before anything else.
  await page.deleteSession();
  page = await launch();
  const again = await invoke(page, 'load_desktop_settings', {});
  assert.equal(again.ok, true, again.error);
  assert.deepEqual(again.value.settings, want);
  assert.equal(again.value.startAtLogin, true);

  const off = await invoke(page, 'set_start_at_login', { enabled: false });
  assert.deepEqual(off, { ok: true, value: false });
  assert.equal(existsSync(entryFile), false, 'switching off left the entry');
});
