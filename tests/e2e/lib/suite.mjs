// What end-to-end test files set up: one Xvfb for the file, and the program under
// WebKitWebDriver with its page hydrated, either for each test or once for the file.
import { before, after } from 'node:test';
import { Scope, programPath } from './util.mjs';
import { startXvfb } from './processes.mjs';
import { openApp, waitForHydration } from './webdriver.mjs';
import { startStandIn } from './stand-in.mjs';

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

// One program launch for the whole file, against a stand-in service of its own:
// the tests of the file sign in and out within it, one after another.
export function fileAppWithStandIn() {
  const scope = new Scope();
  const shared = { page: undefined, standIn: undefined };
  before(async () => {
    const display = await startXvfb(scope);
    shared.standIn = await startStandIn(scope);
    const opened = await openApp(scope, display, programPath(), {
      extraEnv: { DRUVO_DESKTOP_SERVER_URL: shared.standIn.origin },
    });
    await waitForHydration(opened.session);
    shared.page = opened.session;
  });
  after(() => scope.close());
  return shared;
}
