// The desktop's tray host as the end-to-end tests play it: the test's own
// org.kde.StatusNotifierWatcher on the program's private session bus (a helper built with
// the test build), and the calls a host makes on the icon and its menu, through gdbus.
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { existsSync } from 'node:fs';
import { Child, readLines } from './processes.mjs';
import { programPath, withTimeout } from './util.mjs';

const run = promisify(execFile);

export const ITEM_PATH = '/StatusNotifierItem';
export const MENU_PATH = '/MenuBar';

// A helper of the test build, beside the program.
export function helperPath(name) {
  const helper = path.join(path.dirname(programPath()), name);
  if (!existsSync(helper)) throw new Error(`${helper} does not exist: build the test build first`);
  return helper;
}

// Starts the tray host on env's bus; resolves once it owns the watcher's name. Its
// `registrations` fill in as items register; `registration(n)` waits for the nth (from 0).
export async function startTrayHost(scope, env) {
  const host = new Child(helperPath('pommeray-test-tray-watcher'), [], {
    env,
    stdio: ['pipe', 'pipe', 'inherit'],
    name: 'tray host',
  });
  scope.defer(() => host.stop());
  const registrations = [];
  const waiters = new Set();
  let ready;
  const owned = new Promise((resolve) => (ready = resolve));
  readLines(host.proc.stdout, (line) => {
    if (line === 'ready') ready();
    const registered = /^registered (.+)$/.exec(line);
    if (registered) registrations.push(registered[1]);
    for (const waiter of waiters) waiter();
  });
  await withTimeout(Promise.race([owned, host.exited.then(() => Promise.reject(new Error('the tray host ended')))]),
    10_000, 'the tray host to own org.kde.StatusNotifierWatcher');
  return {
    registrations,
    registration(n = 0, timeout = 30_000) {
      return withTimeout(
        new Promise((resolve) => {
          const check = () => {
            if (registrations.length > n) {
              waiters.delete(check);
              resolve(registrations[n]);
            }
          };
          waiters.add(check);
          check();
        }),
        timeout,
        'the program to register its tray icon',
      );
    },
  };
}

// One call on the program's bus; resolves with gdbus's printed reply.
export async function busCall(env, service, objectPath, method, args = []) {
  const { stdout } = await run(
    'gdbus',
    ['call', '--session', '--dest', service, '--object-path', objectPath, '--method', method, '--', ...args],
    { env, timeout: 10_000 },
  );
  return stdout.trim();
}

export function itemProperty(env, service, name) {
  return busCall(env, service, ITEM_PATH, 'org.freedesktop.DBus.Properties.Get', ['org.kde.StatusNotifierItem', name]);
}

// The dbusmenu id of the menu item with this label.
export async function menuItemId(env, service, label) {
  const layout = await busCall(env, service, MENU_PATH, 'com.canonical.dbusmenu.GetLayout', ['0', '-1', '[]']);
  const quoted = label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const found = new RegExp(`\\((\\d+), \\{[^}]*'label': <'${quoted}'>`).exec(layout);
  if (!found) throw new Error(`no menu item "${label}" in ${layout}`);
  return found[1];
}

// What a host does when the user picks the item.
export async function clickMenuItem(env, service, label) {
  const id = await menuItemId(env, service, label);
  return busCall(env, service, MENU_PATH, 'com.canonical.dbusmenu.Event', [id, "'clicked'", '<0>', '0']);
}

// The desktop's notification server and file manager, on env's bus; resolves once it owns both
// names. `calls` fills in as the program calls them: { kind: 'notify', summary, body } or
// { kind: 'show', uri }.
export async function startDesktopServices(scope, env) {
  const services = new Child(helperPath('pommeray-test-desktop-services'), [], {
    env,
    stdio: ['pipe', 'pipe', 'inherit'],
    name: 'desktop services',
  });
  scope.defer(() => services.stop());
  const calls = [];
  let ready;
  const owned = new Promise((resolve) => (ready = resolve));
  readLines(services.proc.stdout, (line) => {
    if (line === 'ready') return ready();
    const [kind, ...rest] = line.split('\t');
    if (kind === 'notify') calls.push({ kind, summary: rest[0], body: rest[1] });
    else calls.push({ kind, uri: rest[0] });
  });
  await withTimeout(owned, 10_000, 'the desktop services to own their names');
  return { calls };
}
