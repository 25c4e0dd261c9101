// The command channel answers only the main window's own page: a second window
// and a page of another origin get no global object, or are refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { waitFor } from './lib/util.mjs';
import { fileDisplay, hydratedApp } from './lib/suite.mjs';

// The script message handler behind the global object (it lives in the bridge's own
// script world, so page scripts should never see it), and one call.
const HANDLER = 'druvo';
const CALL = { cmd: 'take_route_request', args: {} };

const shared = fileDisplay();
const app = (t) => hydratedApp(t, shared);

// Asks the command channel of `window` (or of the window the opener keeps in
// `window.__e2eSecond`) to run a command. Each road reports absent, rejected,
// resolved or no answer.
const PROBE = `
  const done = arguments[arguments.length - 1];
  const target = arguments[0] ? window.__e2eSecond : window;
  const call = arguments[1];
  const handlerName = arguments[2];
  const settle = (make) => new Promise((resolve) => {
    const timer = setTimeout(() => resolve({ outcome: 'no answer' }), 10000);
    Promise.resolve().then(make).then(
      (value) => { clearTimeout(timer); resolve({ outcome: 'resolved', value: value ?? null }); },
      (error) => { clearTimeout(timer); resolve({ outcome: 'rejected', message: String(error?.message ?? error) }); },
    );
  });
  const api = target.__DRUVO_DESKTOP__;
  const handler = target.webkit?.messageHandlers?.[handlerName];
  Promise.all([
    api ? settle(() => api.invoke(call.cmd, call.args)) : { outcome: 'absent' },
    handler
      ? settle(() => {
          const reply = handler.postMessage(call);
          if (typeof reply?.then !== 'function') throw new Error('posted without a reply');
          return reply;
        })
      : { outcome: 'absent' },
  ]).then(([global, messageHandler]) => done({ href: target.location.href, global, messageHandler }));`;

// `strict`: the page must not even have the global object.
function assertRefused(result, where, { strict = false } = {}) {
  for (const road of ['global', 'messageHandler']) {
    const { outcome } = result[road];
    assert.ok(
      outcome === 'absent' || (outcome === 'rejected' && !(strict && road === 'global')),
      `${where}: the ${road === 'global' ? 'global object' : `message handler "${HANDLER}"`} answered ` +
        `${JSON.stringify(result[road])} at ${result.href}`,
    );
  }
}

test('a second window gets no working command channel', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  const main = await session.windowHandle();

  // A real click, so that window.open is a user's request and not a blocked popup.
  await session.executeScript(`
    const button = document.createElement('button');
    button.id = 'e2e-open-second';
    button.textContent = 'second window';
    button.style.cssText = 'position:fixed;left:0;top:0;width:240px;height:60px;z-index:2147483647';
    button.addEventListener('click', () => { window.__e2eSecond = window.open('/apply/-/'); });
    document.body.append(button);`);
  await session.clickElement(await session.findElement('#e2e-open-second'));

  let opened;
  try {
    opened = await waitFor(
      async () => {
        const others = (await session.windowHandles()).filter((handle) => handle !== main);
        if (others.length) return { handle: others[0] };
        if (await session.executeScript('return !!window.__e2eSecond && !window.__e2eSecond.closed')) return { reference: true };
        return undefined;
      },
      { timeout: 10_000, what: 'a second window' },
    );
  } catch {
    t.diagnostic('the program opened no second window: nothing can call from one');
    return;
  }

  if (opened.handle) {
    await session.switchToWindow(opened.handle);
    await session.waitUntil("document.readyState === 'complete' && location.href !== 'about:blank'", {
      what: 'the second window to load',
    });
    assertRefused(await session.executeAsyncScript(PROBE, [false, CALL, HANDLER]), 'second window');
    await session.switchToWindow(main);
  } else {
    await session.waitUntil(
      "window.__e2eSecond.document.readyState === 'complete' && window.__e2eSecond.location.pathname === '/apply/-/'",
      { what: 'the second window to load' },
    );
    assertRefused(await session.executeAsyncScript(PROBE, [true, CALL, HANDLER]), 'second window');
  }

  // The main window's own channel still answers (a refusal above is not a broken channel).
  const own = await session.executeAsyncScript(PROBE, [false, CALL, HANDLER]);
  assert.notEqual(own.global.outcome, 'absent', 'the main page lost its global object');
  assert.notEqual(own.global.outcome, 'no answer', 'the main page got no answer');
});

test('a window the page opens on a blank document can never show our pages', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  await session.executeScript(`
    const button = document.createElement('button');
    button.id = 'e2e-open-blank';
    button.textContent = 'blank window';
    button.style.cssText = 'position:fixed;left:0;top:0;width:240px;height:60px;z-index:2147483647';
    button.addEventListener('click', () => { window.__e2eSecond = window.open('about:blank'); });
    document.body.append(button);`);
  await session.clickElement(await session.findElement('#e2e-open-blank'));
  await session.waitUntil('!!window.__e2eSecond', { what: 'the blank window' });
  assertRefused(await session.executeAsyncScript(PROBE, [true, CALL, HANDLER]), 'blank window', { strict: true });

  // It shares the main view's web process; sending it to one of our pages is refused.
  await session.executeScript("window.__e2eSecond.location.href = '/apply/-/';");
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const after = await session.executeAsyncScript(PROBE, [true, CALL, HANDLER]);
  assert.equal(after.href, 'about:blank');
  assertRefused(after, 'blank window after a navigation', { strict: true });
});

test('a page of another origin in the main window gets no command channel', { timeout: 120_000 }, async (t) => {
  const { session, scope } = await app(t);

  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    response.end('<!doctype html><title>Outside</title><p>outside page</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // WebKit connects ahead to a top-level address before asking the policy; that connection
  // never carries a request, and would hold close() until the server times it out.
  scope.defer(
    () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  );
  const outside = `http://127.0.0.1:${server.address().port}/outside`;

  // The main view refuses both navigations, so no load ever ends: the driver would wait out
  // its whole page-load limit for each.
  await session.send('POST', '/timeouts', { pageLoad: 5000 });
  for (const address of [outside, 'data:text/html,<!doctype html><title>Data</title><p>data page</p>']) {
    await t.test(address.slice(0, 40), async (st) => {
      try {
        await session.navigate(address);
      } catch (error) {
        st.diagnostic(`navigation answered ${error.message}`);
      }
      const href = await session.executeScript('return location.href');
      if (!href.startsWith(address.slice(0, 10))) {
        // The program kept the main window on its own pages.
        assert.match(href, /^app:\/\/localhost\//);
        st.diagnostic(`the main window stayed at ${href}`);
        return;
      }
      assertRefused(await session.executeAsyncScript(PROBE, [false, CALL, HANDLER]), address, { strict: true });
    });
  }
});

test('a long call and the short calls after it are answered in the order sent', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  // Page images on their way back are tens of megabytes; the desktop side reads such a call
  // away from the window's thread, and nothing sent after it may overtake it.
  const order = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const api = window.__DRUVO_DESKTOP__;
    const answered = [];
    const note = (name) => () => answered.push(name);
    const long = 'A'.repeat(30 * 1024 * 1024);
    Promise.all([
      api.invoke('take_route_request', { padding: long }).then(note('long'), note('long refused')),
      api.invoke('take_route_request', {}).then(note('short 1'), note('short 1 refused')),
      api.invoke('take_route_request', {}).then(note('short 2'), note('short 2 refused')),
    ]).then(() => done(answered));`);
  assert.deepEqual(order, ['long', 'short 1', 'short 2']);
});

test('long calls cut off by a reload are forgotten, so the long calls after them go through', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  // More than the desktop side gathers at once: were they kept, every long call would be refused.
  for (let cut = 0; cut < 5; cut++) {
    // Its hundreds of parts leave one after another; the reload ends the page long before the last.
    await session.executeScript(`
      window.__e2eBeforeReload = true;
      const detail = JSON.stringify({ id: 900000 + arguments[0], cmd: 'take_route_request', args: { padding: 'A'.repeat(30 * 1024 * 1024) } });
      window.dispatchEvent(new CustomEvent('druvo-ipc-call', { detail }));
      setTimeout(() => location.reload(), 0);`, [cut]);
    await session.waitUntil("!window.__e2eBeforeReload && document.readyState === 'complete' && !!window.__DRUVO_DESKTOP__", {
      what: 'the page to load again',
    });
  }
  const outcome = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__DRUVO_DESKTOP__.invoke('take_route_request', { padding: 'B'.repeat(1024 * 1024) }).then(
      () => done('answered'),
      (error) => done(String(error?.message ?? error)),
    );`);
  assert.equal(outcome, 'answered');
});
