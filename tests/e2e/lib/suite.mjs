// What every end-to-end test file sets up: one Xvfb for the file, and the program
// under WebKitWebDriver with its page hydrated, ended after each test.
import { before, after } from 'node:test';
import { Scope, programPath } from './util.mjs';
import { startXvfb } from './processes.mjs';
import { openApp, waitForHydration } from './webdriver.mjs';

// `ready` settles once the display is up: Node runs a file's top-level before hooks at
// the same time, so a file's own set-up waits for it.
export function fileDisplay() {
  const scope = new Scope();
  const shared = { display: undefined, bin: undefined, ready: undefined };
  let settle;
  shared.ready = new Promise((resolve, reject) => (settle = { resolve, reject }));
  shared.ready.catch(() => {}); // a failure is reported by the hook itself
  before(async () => {
    try {
      shared.bin = programPath();
      shared.display = await startXvfb(scope);
      settle.resolve();
    } catch (error) {
      settle.reject(error);
      throw error;
    }
  });
  after(() => scope.close());
  return shared;
}

export async function hydratedApp(t, shared) {
  const scope = new Scope();
  t.after(() => scope.close());
  const opened = await openApp(scope, shared.display, shared.bin);
  await waitForHydration(opened.session);
  return { ...opened, scope };
}
