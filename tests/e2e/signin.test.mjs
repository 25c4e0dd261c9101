// Signing in against the stand-in service: the server gate, the sign-in kept in the
// Secret Service and never in the page's storage, a restart, and session renewal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { Scope, waitFor } from './lib/util.mjs';
import { privateSession } from './lib/processes.mjs';
import { APP_ORIGIN, openApp, waitForHydration } from './lib/webdriver.mjs';
import { fileDisplay } from './lib/suite.mjs';
import { startStandIn } from './lib/stand-in.mjs';

const shared = fileDisplay();
const IDENTIFIER = 'com.pommeray.desktop.dev';
const OFFICE = { email: 'office@stand-in.test', password: 'stand-in-office' };

async function stored(env, key) {
  try {
    const { stdout } = await promisify(execFile)('secret-tool', ['lookup', 'service', IDENTIFIER, 'key', key], {
      env,
      timeout: 10_000,
    });
    return stdout.trim();
  } catch {
    return ''; // secret-tool ends with 1 when nothing is stored
  }
}

async function start(t, extra = {}) {
  const scope = new Scope();
  t.after(() => scope.close());
  const standIn = await startStandIn(scope);
  const session = await privateSession(scope, shared.display, {
    extra: { DRUVO_DESKTOP_SERVER_URL: standIn.origin, ...extra },
  });
  const launch = async () => {
    const opened = await openApp(scope, shared.display, shared.bin, { session });
    await waitForHydration(opened.session);
    return opened.session;
  };
  return { scope, standIn, env: session.env, launch };
}

async function open(page, route) {
  await page.load(`${APP_ORIGIN}${route}`);
}

async function signIn(page) {
  await open(page, '/login/');
  await page.waitUntil("!!document.querySelector('#login-email')", { what: 'the sign-in form' });
  await page.typeInto(await page.findElement('#login-email'), OFFICE.email);
  await page.typeInto(await page.findElement('#login-password'), OFFICE.password);
  await page.clickElement(await page.findElement('button[type="submit"]'));
  await page.waitUntil("location.pathname === '/'", { what: 'the sign-in to land on /' });
}

const pageStorage = `return JSON.stringify([Object.entries(localStorage), Object.entries(sessionStorage)]);`;

test('a sign-in is kept in the Secret Service, survives a restart and is renewed once', { timeout: 180_000 }, async (t) => {
  const { standIn, env, launch } = await start(t);
  let page = await launch();
  await signIn(page);

  const access = await stored(env, 'access_token');
  const refresh = await stored(env, 'refresh_token');
  assert.ok(access && refresh, 'both tokens are in the Secret Service');
  assert.equal(await stored(env, 'server_url'), standIn.origin);
  const storage = await page.executeScript(pageStorage);
  assert.ok(!storage.includes(access) && !storage.includes(refresh), `the page's storage holds a token: ${storage}`);
  assert.ok(!/accessToken|refreshToken/.test(storage), `the page's storage names a token: ${storage}`);

  // A restart: the program ends with the driver's session and starts again on the same keyring.
  await page.deleteSession();
  page = await launch();
  await open(page, '/account/');
  await page.waitUntil("document.body.innerText.includes('Olive Office')", { what: 'the account page after a restart' });

  // An access token that has run out is renewed once, and the request goes through. The
  // shell's own polling must not meet the expired token first: it waits on a page without it.
  await open(page, '/apply/-/');
  await standIn.expireAccessTokens();
  await standIn.clearRequests();
  await open(page, '/account/');
  await page.waitUntil("document.body.innerText.includes('Olive Office')", { what: 'the account page after renewal' });
  // The page draws the stored user at once: wait until every request refused with the
  // expired token has been sent again with the renewed one.
  const seen = await waitFor(
    async () => {
      const requests = (await standIn.requests()).filter((r) => r.bearer && r.method !== 'OPTIONS');
      const expired = requests[0]?.tokenId;
      const refused = new Set(requests.filter((r) => r.tokenId === expired).map((r) => r.path));
      const resent = new Set(requests.filter((r) => r.tokenId !== expired).map((r) => r.path));
      return refused.size > 0 && [...refused].every((path) => resent.has(path)) ? standIn.requests() : null;
    },
    { timeout: 20_000, what: 'the refused requests to be sent again after the renewal' },
  );
  assert.equal(seen.filter((r) => r.method === 'POST' && r.path === '/api/v1/auth/refresh').length, 1, JSON.stringify(seen.map((r) => [r.path, r.tokenId, r.body, r.headers.origin])));
  // The page hands the renewed pair to the credential store without waiting for it.
  await waitFor(async () => (await stored(env, 'refresh_token')) !== refresh, { what: 'the renewed pair to be stored' });
  assert.equal(await page.executeScript("return location.pathname"), '/account/');

  // A refused renewal ends the sign-in on /login.
  await standIn.expireAccessTokens();
  await standIn.arm({ path: '/auth/refresh', status: 401, body: { message: 'Sign in again.' } });
  await open(page, '/account/');
  await page.waitUntil("location.pathname === '/login/'", { what: 'a refused renewal to land on /login' });
  assert.equal(await stored(env, 'access_token'), '');
});

test('the server gate refuses an address that is not http or https and keeps a good one', { timeout: 120_000 }, async (t) => {
  const { standIn, env, launch } = await start(t);
  const page = await launch();
  await page.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__DRUVO_DESKTOP__.invoke('delete_credential', { key: 'server_url' }).then(done, done);`);
  await open(page, '/');
  await page.waitUntil("!!document.querySelector('#server-url')", { what: 'the server gate' });

  const field = await page.findElement('#server-url');
  await page.typeInto(field, 'ftp://example.com');
  await page.clickElement(await page.findElement('button[type="submit"]'));
  await page.waitUntil(
    "document.body.innerText.includes('Enter a valid URL starting with http:// or https://')",
    { what: 'the gate to refuse an ftp address' },
  );
  assert.equal(await stored(env, 'server_url'), '');

  await page.clearElement(await page.findElement('#server-url'));
  await page.typeInto(await page.findElement('#server-url'), standIn.origin);
  await page.clickElement(await page.findElement('button[type="submit"]'));
  await page.waitUntil("!document.querySelector('#server-url') && !!(window.next && window.next.router)", {
    what: 'the gate to give way after a good address',
  });
  assert.equal(await stored(env, 'server_url'), standIn.origin);
});
