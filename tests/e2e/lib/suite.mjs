// What end-to-end test files set up: one Xvfb for the file, and the program under
// WebKitWebDriver with its page hydrated, either for each test or once for the file.
import { before, after } from 'node:test';
import { Scope, programPath } from './util.mjs';
import { privateSession, startXvfb } from './processes.mjs';
import { dismissPinPrompt, signInAs } from './sign-in.mjs';
import { startStandIn } from './stand-in.mjs';
import { startDesktopServices, startTrayHost } from './tray.mjs';
import { APP_ORIGIN, openApp, waitForHydration } from './webdriver.mjs';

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

// `options` as openApp takes them (`extraEnv`, `args`).
export async function hydratedApp(t, shared, options = {}) {
  const scope = new Scope();
  t.after(() => scope.close());
  const opened = await openApp(scope, shared.display, shared.bin, options);
  await waitForHydration(opened.session);
  return { ...opened, scope };
}

export const OFFICE = { email: 'office@stand-in.test', password: 'stand-in-office' };

// One program against its own stand-in, signed in as the office user (or `user`: an
// email and password), shared by the file's tests: `app.session`, `app.standIn` and
// `app.driver` are set once `before` has run. `extra` gives the program more environment.
export function signedInApp({ extra = {}, user = OFFICE } = {}) {
  const scope = new Scope();
  const app = { session: undefined, standIn: undefined, driver: undefined };
  before(async () => {
    const display = await startXvfb(scope);
    app.standIn = await startStandIn(scope);
    const session = await privateSession(scope, display, { extra: { DRUVO_DESKTOP_SERVER_URL: app.standIn.origin, ...extra } });
    const opened = await openApp(scope, display, programPath(), { session });
    await waitForHydration(opened.session);
    app.session = opened.session;
    // The driver's process carries the program's standard error.
    app.driver = opened.driver;
    const page = app.session;
    await page.load(`${APP_ORIGIN}/login/`);
    await page.waitUntil("!!document.querySelector('#login-email')", { what: 'the sign-in form' });
    await page.typeInto(await page.findElement('#login-email'), user.email);
    await page.typeInto(await page.findElement('#login-password'), user.password);
    await page.clickElement(await page.findElement('button[type="submit"]'));
    await page.waitUntil("location.pathname === '/'", { what: 'the sign-in to land on /' });
    await dismissPinPrompt(page);
  });
  after(() => scope.close());
  return app;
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

// The program under the driver in `session`, beside the desktop services and a tray host,
// hydrated and signed in as the administrator: { services, page, tray }.
export async function signedInBesideTray(scope, display, session) {
  const services = await startDesktopServices(scope, session.env);
  const host = await startTrayHost(scope, session.env);
  const opened = await openApp(scope, display, programPath(), { session });
  await waitForHydration(opened.session);
  const tray = await host.registration(0);
  await signInAs(opened.session, 'admin');
  return { services, page: opened.session, tray };
}
