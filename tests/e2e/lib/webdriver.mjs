// A small WebDriver client over the W3C protocol (plain fetch), and the start of
// WebKitWebDriver with the program as its browser.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { LoggedChild, privateSession, processTree } from './processes.mjs';
import { freePort, oneAtATime, repoRoot, sleep, waitFor, withTimeout } from './util.mjs';

// What the program reports to the driver as its browser name.
export const BROWSER_NAME = 'Pommeray';
export const APP_ORIGIN = 'app://localhost';

// Generous limits: a slow machine must fail a test by time-out, never hang it.
const SCRIPT_TIMEOUT = 30_000;
const PAGE_LOAD_TIMEOUT = 30_000;
const SESSION_TIMEOUT = 60_000;

export function driverPath() {
  if (existsSync('/usr/bin/WebKitWebDriver')) return '/usr/bin/WebKitWebDriver';
  const listed = execFileSync('dpkg', ['-L', 'webkit2gtk-driver'], { encoding: 'utf8' })
    .split('\n')
    .find((file) => file.endsWith('/WebKitWebDriver'));
  if (!listed) throw new Error('WebKitWebDriver not found: install webkit2gtk-driver');
  return listed;
}

export class WebDriverError extends Error {
  constructor(error, message, status) {
    super(`${error}: ${message}`);
    this.error = error;
    this.status = status;
  }
}

// WebKitWebDriver on a free loopback port, with `env` (the browser inherits it).
export async function startDriver(scope, env) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const driver = new LoggedChild(driverPath(), [`--port=${port}`, '--host=127.0.0.1'], {
      env,
      name: 'WebKitWebDriver',
    });
    const url = `http://127.0.0.1:${port}`;
    try {
      await waitFor(
        async () => {
          if (!driver.running) throw new Error(`the driver ended\n${driver.tail()}`);
          const answer = await fetch(`${url}/status`, { signal: AbortSignal.timeout(2000) });
          return answer.ok;
        },
        { timeout: 10_000, what: 'WebKitWebDriver to answer /status' },
      );
      scope.defer(() => driver.stop());
      return { url, process: driver };
    } catch (error) {
      await driver.stop();
      if (attempt >= 3) throw error; // the port may have been taken meanwhile
    }
  }
}

export class Session {
  constructor(url, id, driver) {
    this.url = url;
    this.id = id;
    this.driver = driver;
  }

  static async create(driver, bin, { args = ['--automation'], browserName = BROWSER_NAME } = {}) {
    const capabilities = {
      alwaysMatch: {
        browserName,
        'webkitgtk:browserOptions': { binary: bin, args },
        timeouts: { script: SCRIPT_TIMEOUT, pageLoad: PAGE_LOAD_TIMEOUT, implicit: 0 },
      },
    };
    // The driver gives its browser a port it asked for and let go: two browsers started at once
    // can be handed the same one, and the driver of the browser that lost it then reaches the
    // other's automation server and breaks that session. Browsers start one at a time, each
    // holding its port before the next is handed one.
    const value = await oneAtATime('browser-start', () =>
      command(driver.url, 'POST', '/session', { capabilities }, SESSION_TIMEOUT, driver.process),
    );
    return new Session(driver.url, value.sessionId, driver.process);
  }

  send(method, path, body, timeout = SCRIPT_TIMEOUT + 10_000) {
    return command(this.url, method, `/session/${this.id}${path}`, body, timeout, this.driver);
  }

  executeScript(script, args = []) {
    return this.send('POST', '/execute/sync', { script, args });
  }

  // The script finishes by calling `arguments[arguments.length - 1](value)`.
  executeAsyncScript(script, args = []) {
    return this.send('POST', '/execute/async', { script, args });
  }

  navigate(url) {
    return this.send('POST', '/url', { url }, PAGE_LOAD_TIMEOUT + 10_000);
  }

  // Loads url as a new document and waits until it has replaced the one before. A client-side
  // route change of the old document to the same address (the sign-out redirect to /login/,
  // say) can otherwise pass for the new page, which then replaces it under the test.
  async load(url) {
    await this.executeScript('window.__e2eLeft = true;').catch(() => {});
    await this.navigate(url);
    await this.waitUntil('!window.__e2eLeft', { what: `a new document for ${url}` });
  }

  currentUrl() {
    return this.send('GET', '/url');
  }

  windowHandle() {
    return this.send('GET', '/window');
  }

  windowHandles() {
    return this.send('GET', '/window/handles');
  }

  switchToWindow(handle) {
    return this.send('POST', '/window', { handle });
  }

  // The first element matching a CSS selector; resolves with its reference.
  async findElement(selector) {
    const value = await this.send('POST', '/element', { using: 'css selector', value: selector });
    return Object.values(value)[0];
  }

  // A real click through the input system, so the page sees a user gesture.
  clickElement(element) {
    return this.send('POST', `/element/${element}/click`, {});
  }

  clearElement(element) {
    return this.send('POST', `/element/${element}/clear`, {});
  }

  // Types through the input system, so the page's own handlers see it.
  typeInto(element, text) {
    return this.send('POST', `/element/${element}/value`, { text });
  }

  // Presses keys together through the input system ("\uE009" is Control), then lets them go.
  async pressKeys(...keys) {
    const down = keys.map((value) => ({ type: 'keyDown', value }));
    const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
    await this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }] });
    await this.send('DELETE', '/actions');
  }

  // The outer size of the window, as far as the program lets the driver set it.
  setWindowRect({ width, height }) {
    return this.send('POST', '/window/rect', { width, height });
  }

  // The webview's own alert, confirm or prompt that the page opened, and the answer to it.
  alertText() {
    return this.send('GET', '/alert/text');
  }

  // Types into the webview's own prompt (before it is accepted).
  sendAlertText(text) {
    return this.send('POST', '/alert/text', { text });
  }

  acceptAlert() {
    return this.send('POST', '/alert/accept', {});
  }

  dismissAlert() {
    return this.send('POST', '/alert/dismiss', {});
  }

  async screenshot() {
    return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
  }

  // Polls an expression in the page until it is truthy; resolves with its value.
  async waitUntil(expression, { timeout = 20_000, what = expression } = {}) {
    try {
      return await waitFor(() => this.executeScript(`return (${expression});`), { timeout, interval: 100, what });
    } catch (error) {
      error.message += `${await this.whatItShows()}\n${this.driver?.tail() ?? ''}`;
      throw error;
    }
  }

  // For a wait that failed: where the page is, what covers it, what has the focus and what its
  // main part says, and a picture of it under $E2E_ARTIFACTS/failures/. A session that no
  // longer answers leaves it out.
  async whatItShows() {
    try {
      const seen = await withTimeout(
        this.executeScript(`return {
          url: location.href,
          cover: document.querySelector('[data-lock-cover]')?.dataset.lockCover ?? null,
          focus: document.activeElement ? document.activeElement.tagName + (document.activeElement.id ? '#' + document.activeElement.id : '') : null,
          main: (document.querySelector('main')?.innerText ?? document.body?.innerText ?? '').slice(0, 1200),
        };`),
        5_000,
        'the page to say what it shows',
      );
      const folder = path.join(process.env.E2E_ARTIFACTS ?? path.join(repoRoot, 'build/test/e2e-artifacts'), 'failures');
      const picture = path.join(folder, `${new Date().toISOString().replace(/[:.]/g, '-')}-${process.pid}.png`);
      await mkdir(folder, { recursive: true });
      await writeFile(picture, await withTimeout(this.screenshot(), 10_000, 'a picture of the page'));
      return `\n--- the page then: ${seen.url} (cover ${seen.cover}, focus ${seen.focus}; picture ${picture}) ---\n${seen.main}`;
    } catch (failure) {
      return `\n--- the page could not say what it showed: ${failure.message} ---\n${browserProcesses(this.driver?.pid)}`;
    }
  }

  async deleteSession() {
    if (!this.id) return;
    const id = this.id;
    this.id = null;
    await command(this.url, 'DELETE', `/session/${id}`, undefined, 15_000, this.driver);
  }
}

// What runs under the driver: whether the program (and its web processes) still lives when its
// session no longer answers.
function browserProcesses(driverPid) {
  if (!driverPid) return '';
  const lines = [];
  for (const pid of processTree(driverPid)) {
    if (pid === driverPid) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      lines.push(`${pid} ${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))} (${stat.slice(stat.lastIndexOf(')') + 2).split(' ')[0]})`);
    } catch {
      // ended meanwhile
    }
  }
  return `--- under the driver: ${lines.length ? `\n${lines.join('\n')}` : 'no process any more'} ---`;
}

async function command(base, method, path, body, timeout, driver) {
  let answer;
  try {
    answer = await fetch(`${base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
  } catch (error) {
    const why = error.name === 'TimeoutError' ? `no answer within ${timeout} ms` : error.message;
    throw new Error(`WebDriver ${method} ${path}: ${why}\n${driver?.tail() ?? ''}`);
  }
  const text = await answer.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new Error(`WebDriver ${method} ${path}: answer ${answer.status} is not JSON: ${text.slice(0, 200)}`);
  }
  if (!answer.ok || json?.value?.error) {
    const { error = `HTTP ${answer.status}`, message = '' } = json?.value ?? {};
    throw new WebDriverError(error, message, answer.status);
  }
  return json.value;
}

// Some other process can still take the port the driver picked before its browser holds it: the
// browser then has no automation server, and its driver reaches whatever holds the port.
const INSPECTOR_CLASH = /Failed to start remote inspector server|already has an active automation session/;

async function startSession(scope, env, bin, args) {
  for (let attempt = 1; ; attempt++) {
    const driver = await startDriver(scope, env);
    try {
      return { driver, session: await Session.create(driver, bin, args ? { args } : {}) };
    } catch (error) {
      if (attempt >= 3 || !INSPECTOR_CLASH.test(`${error.message}\n${driver.process.tail()}`)) throw error;
      await driver.process.stop(); // and the browser it started
    }
  }
}

// The program's main window driven over WebDriver, in its own bus, keyring and
// XDG folders. Everything is ended through `scope`.
// `session` reuses a private session (its buses, keyring and folders), as a restart does;
// `args` are the program's arguments ("--automation" among them).
export async function openApp(scope, display, bin, { extraEnv = {}, session: reuse, args } = {}) {
  const { env, home } = reuse ?? (await privateSession(scope, display, { extra: extraEnv }));
  const { driver, session } = await startSession(scope, env, bin, args);
  scope.defer(async () => {
    try {
      await session.deleteSession();
    } catch {
      // the driver is stopped next either way
    }
    await sleep(100);
  });
  // The driver's view starts empty, as a browser's new session does.
  if (!(await session.currentUrl()).startsWith(APP_ORIGIN)) await session.navigate(`${APP_ORIGIN}/`);
  return { session, driver: driver.process, env, home };
}

// The root page is up and React has hydrated it.
export async function waitForHydration(session, timeout = 30_000) {
  try {
    await session.waitUntil(
      "document.readyState !== 'loading' && !!(window.next && window.next.router) && location.protocol === 'app:'",
      { timeout, what: 'the main page to hydrate (window.next.router)' },
    );
  } catch (error) {
    const seen = await session
      .executeScript('return JSON.stringify({ href: location.href, readyState: document.readyState, next: typeof window.next, desktop: typeof window.__DRUVO_DESKTOP__ })')
      .catch((failure) => `(could not read the page: ${failure.message})`);
    error.message = `${error.message}\npage: ${seen}`;
    throw error;
  }
}

// A call on the page's command channel: { ok: true, value } or { ok: false, error } with the
// refusal as sent. As text, since the driver does not keep the key order of an object it
// hands back.
export async function invoke(page, command, args = {}) {
  const answer = await page.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__DRUVO_DESKTOP__.invoke(arguments[0], arguments[1]).then(
       (value) => done(JSON.stringify({ ok: true, value })),
       (error) => done(JSON.stringify({ ok: false, error })));`,
    [command, args],
  );
  return JSON.parse(answer);
}
