// The Quarro bridge with the real program: Quarro's stand-in site served over https on
// loopback under its own host names (a proxy and a throw-away certificate only test builds
// take), the service's stand-in naming this computer the reader or not. One launch and one
// sign-in; the cases run in order and each leaves the state the next one starts from.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { Scope, waitFor } from './lib/util.mjs';
import { privateSession, startXvfb } from './lib/processes.mjs';
import { captureRoute, screensFolder } from './lib/screens.mjs';
import { startStandIn } from './lib/stand-in.mjs';
import { signedInBesideTray } from './lib/suite.mjs';
import { clickMenuItem, menuItemId } from './lib/tray.mjs';
import { invoke as invokeOn } from './lib/webdriver.mjs';

const scope = new Scope();
const shared = { standIn: undefined, session: undefined, page: undefined, services: undefined, tray: undefined };

const MACHINE = 'FRONT-DESK';
const LOADS_QUERY =
  'query Loads($first: Int, $after: String) { loads(first: $first, after: $after) ' +
  '{ edges { cursor node { reference } } pageInfo { hasNextPage endCursor } } }';
const READER = {
  enabled: true,
  orgSlug: 'acme',
  appUrl: 'https://app.quarro.com/acme',
  role: 'reader',
  intervalSec: 300,
  jobs: [
    { id: 'loads', query: LOADS_QUERY, variables: { first: 3 }, page: { path: ['loads'], cursorVariable: 'after', maxPages: 5 } },
    { id: 'write', query: 'mutation { cancelLoad(id: "L-1") { id } }' },
  ],
};
const STANDBY = {
  enabled: true,
  orgSlug: 'acme',
  role: 'standby',
  reader: { machine: 'DISPATCH-2', since: '2026-12-16T07:00:00Z' },
  intervalSec: 120,
};
const SIGN_IN_NOTICE = {
  kind: 'notify',
  summary: 'Quarro needs you to sign in',
  body:
    'Vantrelle cannot read loads from Quarro on this computer until someone signs in. Right-click the Vantrelle ' +
    'icon by the clock, choose Open Quarro, and sign in.',
};

function invoke(command, args) {
  return invokeOn(shared.page, command, args);
}

async function status() {
  const answer = await invoke('quarro_status', { refresh: false });
  assert.equal(answer.ok, true, JSON.stringify(answer.error));
  return answer.value;
}

async function setReading(on) {
  const saved = await invoke('save_desktop_settings', { settings: { quarroEnabled: on } });
  assert.equal(saved.ok, true, JSON.stringify(saved.error));
}

before(async () => {
  const display = await startXvfb(scope);
  shared.standIn = await startStandIn(scope, { quarroSite: true });
  const site = await shared.standIn.quarroSite();
  await shared.standIn.setQuarroSite({ autoSignIn: true, org: 'acme' });
  await shared.standIn.setQuarro({ jobs: READER });
  shared.session = await privateSession(scope, display, {
    extra: {
      DRUVO_DESKTOP_SERVER_URL: shared.standIn.origin,
      POMMERAY_TEST_PAGE_PROXY: site.proxy,
      POMMERAY_TEST_PAGE_CERT: site.certPath,
      COMPUTERNAME: MACHINE,
    },
  });
  Object.assign(shared, await signedInBesideTray(scope, display, shared.session));
});
after(() => scope.close());

test('as the reader, the hidden window reads through the page’s own sign-in and posts the snapshot', { timeout: 150_000 }, async () => {
  const { standIn } = shared;
  assert.equal((await status()).state, 'off');
  await setReading(true);

  const posted = await waitFor(async () => (await standIn.quarro()).snapshots[0] ?? null, {
    timeout: 120_000,
    interval: 500,
    what: 'the first snapshot',
  });
  assert.equal(posted.status, 200);
  assert.match(posted.client, /^[0-9a-f]{32}$/);
  assert.equal(posted.machine, MACHINE);
  assert.equal(posted.version, '1.16.0');

  const body = posted.body;
  assert.deepEqual(Object.keys(body), ['orgSlug', 'takenAt', 'session', 'results', 'client']);
  assert.equal(body.orgSlug, 'acme');
  assert.equal(body.session, 'ok');
  assert.match(body.takenAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(body.client, { version: '1.16.0', machine: MACHINE });
  const [loads, write] = body.results;
  assert.deepEqual(
    { id: loads.id, ok: loads.ok, status: loads.status, pages: loads.pages, truncated: loads.truncated },
    { id: 'loads', ok: true, status: 200, pages: 3, truncated: false },
  );
  assert.equal(loads.data.loads.edges.length, 7, 'every page’s edges are merged into the first');
  assert.equal(loads.data.loads.pageInfo.hasNextPage, false);
  // The mutation never reached the page; it comes back as refused.
  assert.deepEqual(write, { id: 'write', ok: false, errors: [{ message: 'Refused by Vantrelle Desktop: not a read-only GraphQL query.' }] });

  // Every query went to Quarro with the page's own sign-in and organisation; none wrote.
  const { graphqlRequests } = await standIn.quarroSite();
  const ours = graphqlRequests.filter((r) => r.query === LOADS_QUERY);
  assert.equal(ours.length, 3);
  for (const request of graphqlRequests) {
    assert.deepEqual({ authorization: request.authorization, signedIn: request.signedIn, org: request.org }, {
      authorization: true,
      signedIn: true,
      org: 'acme',
    });
    assert.doesNotMatch(request.query, /mutation/i);
  }
  assert.deepEqual(ours.map((r) => r.variables.after ?? null).slice(0, 1), [null]);

  const now = await status();
  assert.deepEqual(
    { ...now, checkedAt: typeof now.checkedAt, lastOkAt: typeof now.lastOkAt },
    {
      enabled: true,
      linked: true,
      state: 'ok',
      message: null,
      checkedAt: 'number',
      lastOkAt: 'number',
      windowOpen: true,
      windowVisible: false,
      readerMachine: null,
    },
  );
  assert.ok(await menuItemId(shared.session.env, shared.tray, 'Open Quarro'), 'the tray offers Open Quarro');
  await captureRoute(shared.page, 'admin', '/desktop/', { inShell: false });
  // The Quarro section lies below the fold: a second picture from its heading down.
  await shared.page.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const heading = [...document.querySelectorAll('h2, h3')].find((h) => h.textContent.trim() === 'Quarro');
    if (heading) heading.scrollIntoView();
    requestAnimationFrame(() => requestAnimationFrame(() => done(Boolean(heading))));`);
  await writeFile(path.join(screensFolder(), 'admin--desktop-quarro.png'), await shared.page.screenshot());
});

test('the Quarro page cannot reach the command channel', async () => {
  const { pageProbes } = await shared.standIn.quarroSite();
  assert.ok(pageProbes.length >= 1, 'the page reported what it could see');
  for (const probe of pageProbes) {
    assert.deepEqual({ desktop: probe.seen.desktop, handler: probe.seen.handler, invoke: probe.seen.invoke }, {
      desktop: 'undefined',
      handler: 'undefined',
      invoke: 'none',
    });
  }
});

test('the tray opens the window, and locking hides it', { timeout: 60_000 }, async () => {
  const { session, tray } = shared;
  await clickMenuItem(session.env, tray, 'Open Quarro');
  await waitFor(async () => (await status()).windowVisible || null, { timeout: 20_000, what: 'the Quarro window to show' });

  const PIN = '2468';
  assert.equal((await invoke('set_app_pin', { pin: PIN })).ok, true);
  assert.equal((await invoke('lock_app')).value.locked, true);
  await waitFor(async () => (await status()).windowVisible === false || null, { what: 'the lock to hide the window' });
  const locked = await status();
  assert.equal(locked.windowOpen, true, 'hidden, not closed');
  assert.deepEqual(await invoke('open_quarro'), {
    ok: false,
    error: 'Vantrelle is locked on this computer. Enter the PIN first.',
  });
  assert.equal((await invoke('unlock_app', { pin: PIN })).value.locked, false);
  assert.equal((await invoke('clear_app_pin', { current: PIN })).ok, true);
});

test('turned off, it releases the reading once and closes the window', { timeout: 60_000 }, async () => {
  const { standIn } = shared;
  await setReading(false);
  await waitFor(async () => (await standIn.quarro()).releases.length === 1 || null, {
    timeout: 30_000,
    what: 'the release',
  });
  const [release] = (await standIn.quarro()).releases;
  assert.equal(release.status, 204);
  assert.match(release.client, /^[0-9a-f]{32}$/);
  await waitFor(async () => (await status()).windowOpen === false || null, { what: 'the window to close' });
  assert.equal((await status()).state, 'off');
});

test('on standby it reads nothing and names the computer that reads', { timeout: 60_000 }, async () => {
  const { standIn } = shared;
  await standIn.setQuarro({ jobs: STANDBY });
  const before = await standIn.quarro();
  const queriesBefore = (await standIn.quarroSite()).graphqlRequests.length;
  await setReading(true);
  await waitFor(async () => ((await status()).state === 'standby' ? true : null), { timeout: 30_000, what: 'standby' });

  const now = await status();
  assert.equal(now.readerMachine, 'DISPATCH-2');
  assert.equal(now.windowOpen, false);
  const after = await standIn.quarro();
  assert.ok(after.jobsRequests.length > before.jobsRequests.length, 'the jobs were asked for');
  assert.equal(after.snapshots.length, before.snapshots.length, 'no snapshot on standby');
  assert.equal((await standIn.quarroSite()).graphqlRequests.length, queriesBefore, 'no query on standby');
  assert.equal(after.releases.length, 1, 'no second release');
});

test('a page that is signed out ends as logged_out, with one sign-in notice', { timeout: 150_000 }, async () => {
  const { standIn, services } = shared;
  await standIn.setQuarroSite({ signOut: true, autoSignIn: false });
  await standIn.setQuarro({ jobs: READER });
  const posted = (await standIn.quarro()).snapshots.length;
  // Becoming the reader on a refresh wakes the loop.
  const refreshed = await invoke('quarro_status', { refresh: true });
  assert.equal(refreshed.ok, true, JSON.stringify(refreshed.error));

  const snapshot = await waitFor(async () => (await standIn.quarro()).snapshots[posted] ?? null, {
    timeout: 120_000,
    interval: 500,
    what: 'the signed-out snapshot',
  });
  assert.deepEqual(snapshot.body.session, 'logged_out');
  assert.deepEqual(snapshot.body.results, []);
  assert.equal('message' in snapshot.body, false);
  await waitFor(async () => ((await status()).state === 'logged_out' ? true : null), { what: 'the logged_out state' });
  // The alerts loop notifies on this bus too; only the Quarro notices count here.
  const notices = () => services.calls.filter((c) => c.kind === 'notify' && c.summary === SIGN_IN_NOTICE.summary);
  await waitFor(() => notices().length > 0 || null, { what: 'the sign-in notice' });
  assert.deepEqual(notices(), [SIGN_IN_NOTICE]);
});
