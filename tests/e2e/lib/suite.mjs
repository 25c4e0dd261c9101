// What every end-to-end test file sets up: one Xvfb for the file, and the program
// under WebKitWebDriver with its page hydrated, ended after each test.
import { before, after } from 'node:test';
import { Scope, programPath } from './util.mjs';
import { startXvfb } from './processes.mjs';
import { openApp, waitForHydration } from './webdriver.mjs';

export function fileDisplay() {
  const scope = new Scope();
  const shared = { display: undefined, bin: undefined };
  before(async () => {
    shared.bin = programPath();
    shared.display = await startXvfb(scope);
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
