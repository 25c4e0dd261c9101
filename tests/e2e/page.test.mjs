// The main window's page, driven over WebDriver: how it is served, that it
// hydrates, moves between routes in place, stays on the app's own pages, and what
// the command channel answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { mkdir, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { Scope, freePort, repoRoot, tempDir } from './lib/util.mjs';
import { processTree, statFields } from './lib/processes.mjs';
import { fileDisplay, hydratedApp } from './lib/suite.mjs';
import { startStandIn } from './lib/stand-in.mjs';
import { waitForHydration } from './lib/webdriver.mjs';

// The policy every page is served under, with the map tile server (here the stand-in's)
// admitted for images; script-src gets the hashes added.
const policyWithTiles = (tiles) =>
  `default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: ${tiles}; ` +
  "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost https: http:; object-src 'none'; " +
  "frame-src 'self' blob:; base-uri 'self'; form-action 'self'";

const shared = fileDisplay();
const app = (t) => hydratedApp(t, shared);

function directives(policy) {
  return new Map(
    policy
      .split(';')
      .map((part) => part.trim().split(/\s+/))
      .filter((tokens) => tokens[0])
      .map(([name, ...sources]) => [name, sources]),
  );
}

// Inline scripts as the webview hashes them: the raw bytes between a <script>
// tag without src and its closing tag.
function inlineScriptHashes(html) {
  const hashes = [];
  for (const match of html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script/gi)) {
    if (/\bsrc\s*=/i.test(match[1])) continue;
    hashes.push(`'sha256-${createHash('sha256').update(match[2], 'utf8').digest('base64')}'`);
  }
  return hashes;
}

// A process's name as the kernel keeps it (15 characters at most); empty once it is gone.
function comm(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

function pngSize(png) {
  assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'the screenshot is not a PNG');
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

test('the root page is served from app://localhost under its policy and hydrates', { timeout: 120_000 }, async (t) => {
  const scope = new Scope();
  t.after(() => scope.close());
  const standIn = await startStandIn(scope);
  const { session } = await hydratedApp(t, shared, {
    extraEnv: { POMMERAY_TEST_MAP_TILES: `${standIn.origin}/tiles/{z}/{x}/{y}.png` },
  });
  const POLICY = policyWithTiles(standIn.origin);

  assert.match(await session.currentUrl(), /^app:\/\/localhost\//);
  assert.match(await session.executeScript('return document.location.href'), /^app:\/\/localhost\//);

  const root = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    fetch('/').then(async (answer) => done({
      status: answer.status,
      type: answer.headers.get('content-type'),
      policy: answer.headers.get('content-security-policy'),
      html: await answer.text(),
    }), (error) => done({ error: String(error) }));`);
  assert.equal(root.error, undefined, root.error);
  assert.equal(root.status, 200);
  assert.match(root.type ?? '', /^text\/html/);
  assert.ok(root.policy, 'the root page came without a Content-Security-Policy header');

  const served = directives(root.policy);
  for (const [name, sources] of directives(POLICY)) {
    if (name === 'script-src') continue;
    assert.deepEqual(served.get(name), sources, `directive ${name}`);
  }
  const scriptSources = served.get('script-src') ?? [];
  assert.equal(scriptSources[0], "'self'");
  assert.ok(!scriptSources.includes("'unsafe-inline'"), 'script-src allows any inline script');
  const inline = inlineScriptHashes(root.html);
  assert.ok(inline.length > 0, 'the root page has no inline scripts to check');
  for (const hash of inline) assert.ok(scriptSources.includes(hash), `inline script ${hash} is not in script-src`);

  // An inline script whose hash the policy does not list is refused.
  const refused = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
    const script = document.createElement('script');
    script.textContent = 'window.__e2eInlineRan = true;';
    document.head.appendChild(script);
    setTimeout(() => done({ ran: window.__e2eInlineRan === true, violations }), 500);`);
  assert.equal(refused.ran, false, 'an unlisted inline script ran');
  assert.ok(
    refused.violations.some((directive) => directive.startsWith('script-src')),
    `no script-src violation was reported: ${JSON.stringify(refused.violations)}`,
  );

  // The tile server's images load; the same server under another origin, and a script or
  // a frame from the tile server, are refused before any request leaves.
  const other = standIn.origin.replace('127.0.0.1', 'localhost');
  const tiles = await session.executeAsyncScript(
    `
    const [tiles, other, done] = arguments;
    const violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
    const image = (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => resolve(0);
      img.src = src;
    });
    const script = document.createElement('script');
    script.src = tiles + '/tiles/0/0/0.js';
    document.head.appendChild(script);
    const frame = document.createElement('iframe');
    frame.src = tiles + '/tiles/3/2/7.png';
    document.body.appendChild(frame);
    Promise.all([image(tiles + '/tiles/3/2/5.png'), image(other + '/tiles/3/2/6.png')]).then(([tile, elsewhere]) =>
      setTimeout(() => {
        frame.remove();
        script.remove();
        done({ tile, elsewhere, violations });
      }, 500));`,
    [standIn.origin, other],
  );
  assert.equal(tiles.tile, 256, 'the tile from the tile server did not load');
  assert.equal(tiles.elsewhere, 0, 'an image from another origin loaded');
  for (const directive of ['img-src', 'script-src-elem', 'frame-src']) {
    assert.ok(tiles.violations.includes(directive), `no ${directive} violation: ${JSON.stringify(tiles.violations)}`);
  }
  const asked = (await standIn.requests()).map((request) => request.path).filter((p) => p.startsWith('/tiles/'));
  assert.deepEqual(asked, ['/tiles/3/2/5.png']);

  const png = await session.screenshot();
  const size = pngSize(png);
  assert.ok(size.width > 0 && size.height > 0);
  const artifacts = process.env.E2E_ARTIFACTS ?? path.join(repoRoot, 'build/test/e2e-artifacts');
  await mkdir(artifacts, { recursive: true });
  await writeFile(path.join(artifacts, 'main-page.png'), png);
  t.diagnostic(`screenshot ${size.width}x${size.height}: ${path.join(artifacts, 'main-page.png')}`);
});

test('a client-side move between routes makes no full page load', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  // Signed out, the root page first moves on to the sign-in page by itself.
  await session.waitUntil("location.pathname === '/login/'", { what: 'the root page to move on to /login/' });
  await session.executeScript("window.__e2eMarker = 1; window.next.router.push('/apply/-/');");
  await session.waitUntil("location.pathname === '/apply/-/'", { what: 'the route /apply/-/' });
  assert.equal(await session.executeScript('return window.__e2eMarker'), 1, 'the page was loaded anew');
  assert.match(await session.currentUrl(), /^app:\/\/localhost\/apply\/-\/$/);
});

test('a main page whose process crashed is loaded again, once within a minute', { timeout: 120_000 }, async (t) => {
  const { session, driver } = await app(t);
  await session.waitUntil("location.pathname === '/login/'", { what: 'the sign-in page' });
  const pagesProcess = () => {
    const found = processTree(driver.proc.pid).filter((pid) => comm(pid) === 'WebKitWebProces');
    assert.equal(found.length, 1, `one web process under the program: ${found.join(', ')}`);
    return found[0];
  };
  const first = pagesProcess();
  const before = driver.lines.length;
  process.kill(first, 'SIGABRT');
  await driver.waitForLine(/^\[window\] the main page's process ended: it crashed$/, 20_000, { from: before });
  await driver.waitForLine(/^\[window\] loading the main page again$/, 20_000, { from: before });
  // The driver's session ends with the page's process; the program's log says the page is back.
  await driver.waitForLine(/^\[window\] main page loaded: app:\/\/localhost\/login\/$/, 20_000, { from: before });
  const second = pagesProcess();
  assert.notEqual(second, first);

  // A page that takes its process down again at once is left blank rather than loaded in a loop.
  const ended = driver.lines.length;
  process.kill(second, 'SIGABRT');
  await driver.waitForLine(/^\[window\] the main page is not loaded again: its process ended twice within a minute$/, 20_000, { from: ended });
  assert.equal(driver.indexOf(/^\[window\] loading the main page again$/, ended), -1);
});

// A thread's scheduling policy from its stat line: 1, 2 and 6 are the real-time ones.
function policy(pid, tid) {
  return Number(statFields(`/proc/${pid}/task/${tid}/stat`)?.[38] ?? 0);
}

test('no thread of the program or of the engine’s processes runs at a real-time priority', { timeout: 120_000 }, async (t) => {
  const { session, driver } = await app(t);
  await session.waitUntil("location.pathname === '/login/'", { what: 'the sign-in page' });
  // The tests run as root, where the engine would otherwise raise some of its threads.
  const processes = processTree(driver.proc.pid).filter((pid) => pid !== driver.proc.pid);
  const names = processes.map(comm);
  for (const name of ['pommeray', 'WebKitWebProces', 'WebKitNetworkPr']) assert.ok(names.includes(name), `no ${name} process: ${names}`);
  const realTime = [];
  for (const pid of processes) {
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      if ([1, 2, 6].includes(policy(pid, tid))) realTime.push(`${comm(pid)}: ${comm(`${pid}/task/${tid}`)}`);
    }
  }
  assert.deepEqual(realTime, []);
});

test('a page sending the main view to an outside address stays, and the address goes to the browser', { timeout: 120_000 }, async (t) => {
  const { session, driver } = await app(t);
  // A loopback port nothing listens on: were the navigation let through, it would end on an error page.
  const port = await freePort();
  const outside = `http://127.0.0.1:${port}/look-alike/sign-in/?code=e2e-secret`;
  await session.executeScript("window.__e2eMarker = 'stayed'; window.location.href = arguments[0];", [outside]);

  // The decision is taken before anything loads; the line names the address without its query.
  const handed = await driver.waitForLine(/^\[window\] the main view stays on the app; the default browser is asked to show /);
  assert.equal(handed.endsWith(` show http://127.0.0.1:${port}/look-alike/sign-in/`), true, handed);
  assert.equal(driver.hasLine(/e2e-secret/), false, 'a log line carries the query');

  assert.match(await session.currentUrl(), /^app:\/\/localhost\//);
  assert.equal(await session.executeScript('return window.__e2eMarker'), 'stayed', 'the page was replaced');
  const name = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__DRUVO_DESKTOP__.invoke('plugin:app|name', {}).then(done, (error) => done({ rejected: String(error) }));`);
  assert.equal(name, 'Pommeray');
  const refused = driver.lines.find((line) => line.startsWith('[window] could not open an address outside the app: '));
  if (refused) t.diagnostic(refused);
});

test('the page’s own bytes are saved where the save dialog says; a download from an outside page is not', { timeout: 120_000 }, async (t) => {
  const scope = new Scope();
  t.after(() => scope.close());
  // An outside address that hands out an attachment.
  const outside = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Disposition': 'attachment; filename="dropped.txt"' });
    res.end('a file nobody asked for');
  });
  await new Promise((resolve) => outside.listen(0, '127.0.0.1', resolve));
  scope.defer(() => new Promise((resolve) => outside.close(resolve)));
  const folder = await tempDir('pommeray-e2e-saved-');
  scope.defer(() => rm(folder, { recursive: true, force: true }));
  // Test builds answer the save dialog with this path instead of showing it.
  const saveTo = path.join(folder, 'the copy.bin');
  const { session, driver } = await hydratedApp(t, shared, { extraEnv: { POMMERAY_TEST_SAVE_ANSWER: saveTo } });
  // Signed out, the root page goes on to the sign-in page; a notice sent to the page it leaves is gone with it.
  await session.waitUntil("location.pathname === '/login/'", { what: 'the sign-in page' });
  await waitForHydration(session);

  // A window the page opens goes to the outside address: its attachment is refused.
  const attachment = `http://127.0.0.1:${outside.address().port}/attachment`;
  await session.executeScript("window.open('').location.href = arguments[0];", [attachment]);
  await driver.waitForLine(new RegExp(`^\\[window\\] only the main page's own bytes are saved; refused ${attachment}$`));
  assert.equal(existsSync(saveTo), false, 'the refused download reached the disk');

  // The page's own blob, handed over the way a read-only view's "Save a copy" does it.
  const bytes = [0x25, 0x50, 0x44, 0x46, 0x00, 0xff, 0x0a, 0xc3, 0xa9];
  await session.executeScript(`
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([new Uint8Array(arguments[0])], { type: 'application/pdf' }));
    link.download = 'unit-12.pdf';
    document.body.append(link);
    link.click();
    URL.revokeObjectURL(link.href);`, [bytes]);
  const shown = await session.waitUntil(
    "(() => { const toast = document.querySelector('.saved-toast'); return toast ? toast.querySelector('.saved-toast-path').textContent : null; })()",
    { what: 'the saved notice' },
  );
  assert.equal(shown, saveTo);
  assert.deepEqual([...readFileSync(saveTo)], bytes);
  assert.match(await session.currentUrl(), /^app:\/\/localhost\//);
});

test('invoking an unknown command rejects with the framework’s sentence', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  const outcome = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__DRUVO_DESKTOP__.invoke('no_such_command', {}).then(
      (value) => done({ resolved: value ?? null }),
      (error) => done({ rejected: typeof error === 'string' ? error : String(error?.message ?? error) }),
    );`);
  assert.deepEqual(outcome, { rejected: 'Command no_such_command not found' });
});

test('the capability: framework calls the page may make, and those it refuses', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  const outcome = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const api = window.__DRUVO_DESKTOP__;
    const settle = (name, args) => api.invoke(name, args).then(
      (value) => ({ resolved: value ?? null }),
      (error) => ({ rejected: typeof error === 'string' ? error : String(error?.message ?? error) }));
    (async () => {
      const heard = new Promise((resolve) => api.listen('e2e://ping', (event) => resolve(event.payload)));
      const emitted = await settle('plugin:event|emit', { event: 'e2e://ping', payload: { n: 1 } });
      done({
        name: await settle('plugin:app|name', {}),
        version: await settle('plugin:app|version', {}),
        emitted, heard: await heard,
        file: await settle('plugin:opener|open_url', { url: 'file:///etc/passwd' }),
        dialog: await settle('plugin:dialog|open', {}),
        notify: await settle('plugin:notification|notify', { title: 'x' }),
        title: await settle('plugin:window|set_title', { value: 'x' }),
        autostart: await settle('plugin:autostart|enable', {}),
      });
    })();`);
  assert.deepEqual(outcome.name, { resolved: 'Pommeray' });
  // The build keeps the front end's package version equal to the project's.
  const { version } = JSON.parse(readFileSync(path.join(repoRoot, 'web/package.json'), 'utf8'));
  assert.deepEqual(outcome.version, { resolved: version });
  assert.deepEqual(outcome.emitted, { resolved: null });
  assert.deepEqual(outcome.heard, { n: 1 });
  assert.match(outcome.file.rejected ?? '', /http, https, mailto and tel/);
  for (const refused of ['dialog', 'notify', 'title', 'autostart']) {
    assert.match(outcome[refused].rejected ?? '', /not allowed/, refused);
  }
});

test('the asset server answers by path: payloads, types, HEAD, and the root page for anything else', { timeout: 120_000 }, async (t) => {
  const { session } = await app(t);
  const answers = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ask = async (path, method = 'GET') => {
      try {
        const answer = await fetch(path, { method });
        const text = method === 'HEAD' ? '' : await answer.text();
        return { status: answer.status, type: answer.headers.get('content-type'),
                 policy: !!answer.headers.get('content-security-policy'), html: text.startsWith('<!DOCTYPE html') };
      } catch (error) {
        return { error: path + ': ' + error };
      }
    };
    (async () => done({
      payload: await ask('/apply/-/index.txt?_rsc=abc'),
      wasm: await ask('/pdfjs/6.3.289/wasm/openjpeg.wasm'),
      worker: await ask('/pdfjs/6.3.289/pdf.worker.min.mjs'),
      head: await ask('/apply/-/', 'HEAD'),
      nothing: await ask('/no/such/page/%zz'),
    }))().catch((error) => done({ error: String(error) }));`);
  assert.equal(answers.error, undefined);
  assert.match(answers.payload.type, /^text\/plain/);
  assert.equal(answers.payload.policy, false);
  assert.equal(answers.wasm.type, 'application/wasm');
  assert.match(answers.worker.type, /^text\/javascript/);
  assert.equal(answers.head.status, 200);
  assert.match(answers.head.type, /^text\/html/);
  assert.deepEqual([answers.nothing.status, answers.nothing.html, answers.nothing.policy], [200, true, true]);
});
