// Scanning and filing with the real program, the stand-in and a real scan folder: a PDF
// dropped into the folder lands in an upload batch with its pages drawn; a refusal fails
// with a retry time and lands after a retry; a program killed while sending finds the item
// failed at its next start; and no file is ever filed twice, also across a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, writeFileSync, renameSync } from 'node:fs';
import path from 'node:path';
import { samplePdf, samplePng } from '../../tools/stand-in-service/sample-files.mjs';
import { Scope, programPath, sleep, waitFor } from './lib/util.mjs';
import { privateSession, startXvfb } from './lib/processes.mjs';
import { dismissPinPrompt, open, signInAs } from './lib/sign-in.mjs';
import { startStandIn } from './lib/stand-in.mjs';
import { invoke, openApp, waitForHydration } from './lib/webdriver.mjs';
import { captureRoute } from './lib/screens.mjs';

const scope = new Scope();
const shared = { display: undefined, standIn: undefined, session: undefined, folder: undefined, page: undefined, driver: undefined };

async function queue(page) {
  const view = await invoke(page, 'load_scan_queue');
  assert.equal(view.ok, true, view.error);
  return view.value;
}

async function launch() {
  const opened = await openApp(scope, shared.display, programPath(), { session: shared.session });
  await waitForHydration(opened.session);
  shared.page = opened.session;
  shared.driver = opened.driver;
  return opened.session;
}

// Written beside, then renamed in, the way a scanner that saves whole files does.
function drop(name, bytes) {
  const aside = path.join(shared.session.home.root, `.${name}.part`);
  writeFileSync(aside, bytes);
  renameSync(aside, path.join(shared.folder, name));
  return createHash('sha256').update(bytes).digest('hex');
}

const sha = (part) => part.sha256;

before(async () => {
  shared.display = await startXvfb(scope);
  shared.standIn = await startStandIn(scope);
  shared.session = await privateSession(scope, shared.display, { extra: { DRUVO_DESKTOP_SERVER_URL: shared.standIn.origin } });
  shared.folder = path.join(shared.session.home.root, 'Scans');
  mkdirSync(shared.folder);
  const page = await launch();
  await signInAs(page, 'admin');
  const saved = await invoke(page, 'save_desktop_settings', { settings: { scanFolder: shared.folder, watchEnabled: true } });
  assert.equal(saved.ok, true, saved.error);
});
after(() => scope.close());

test('a two-page PDF dropped into the folder lands with two drawn JPEG pages', { timeout: 120_000 }, async () => {
  const page = shared.page;
  // A few megabytes, so the page job and its answer cross the channel in parts.
  const digest = drop('two pages.pdf', samplePdf(2, { padBytes: 3 * 1024 * 1024 }));
  const uploads = await waitFor(async () => {
    const all = await shared.standIn.uploads();
    return all.length >= 1 ? all : null;
  }, { timeout: 60_000, what: 'the PDF to land at the stand-in' });
  assert.equal(uploads.length, 1);
  const [upload] = uploads;
  assert.equal(upload.newBatch, true);
  assert.deepEqual(upload.parts.map((p) => [p.name, p.filename, p.contentType]), [
    ['name', null, null],
    ['file', 'two pages.pdf', 'application/pdf'],
    ['pageCount', null, null],
    ['pages', 'page-0001.jpg', 'image/jpeg'],
    ['pages', 'page-0002.jpg', 'image/jpeg'],
  ]);
  assert.equal(upload.parts[0].value, 'Scanned on this computer');
  assert.equal(upload.parts[1].sha256, digest);
  assert.equal(upload.parts[2].value, '2');
  for (const image of upload.parts.slice(3)) assert.ok(image.bytes > 1000, `a page image of ${image.bytes} bytes`);

  const view = await waitFor(async () => {
    const v = await queue(page);
    return v.items[0]?.state === 'landed' ? v : null;
  }, { what: 'the item to be landed' });
  assert.equal(view.items[0].pages, 2);
  assert.equal(view.items[0].batchId, upload.batchId);
  assert.equal(view.batchId, upload.batchId);
  assert.equal(view.sentRemembered, 1);

  await captureRoute(page, 'admin', '/desktop/scanner/', { inShell: false });
  await page.waitUntil("document.body.innerText.includes('In a batch')", { what: 'the landed row on the scanner page' });
});

test('a refusal fails with its sentence and a retry time, and a retry lands it', { timeout: 120_000 }, async () => {
  const page = shared.page;
  const [first] = await shared.standIn.uploads();
  await shared.standIn.arm({ path: `/documents/batches/${first.batchId}/files`, method: 'POST', status: 503, body: 'busy' });
  drop('picture.png', samplePng());
  const failed = await waitFor(async () => {
    const v = await queue(page);
    return v.items.find((i) => i.name === 'picture.png' && i.state === 'failed') ?? null;
  }, { timeout: 60_000, what: 'the picture to fail' });
  assert.equal(failed.reason, 'The server refused the file (503).');
  assert.equal(failed.attempts, 1);
  assert.ok(failed.retryAt > failed.finishedAt, 'no retry time');

  const retried = await invoke(page, 'retry_scan_item', { id: failed.id });
  assert.deepEqual(retried, { ok: true, value: null });
  const landed = await waitFor(async () => {
    const v = await queue(page);
    return v.items.find((i) => i.id === failed.id && i.state === 'landed') ?? null;
  }, { what: 'the picture to land after the retry' });
  assert.equal(landed.batchId, first.batchId, 'it joined the open batch');
  assert.equal(landed.pages, null);
  const uploads = await shared.standIn.uploads();
  assert.equal(uploads.length, 2);
  assert.deepEqual(uploads[1].parts.map((p) => [p.name, p.contentType]), [['documents', 'image/png']]);
});

test('a program killed while sending finds the item failed at its next start, and nothing goes up twice', { timeout: 240_000 }, async () => {
  let page = shared.page;
  const [first] = await shared.standIn.uploads();
  await shared.standIn.arm({ path: `/documents/batches/${first.batchId}/files`, method: 'POST', delayMs: 60_000 });
  drop('slow.png', samplePng(120, 80));
  await waitFor(async () => {
    const v = await queue(page);
    return v.items.some((i) => i.name === 'slow.png' && i.state === 'sending') || null;
  }, { timeout: 60_000, what: 'the slow picture to be sending' });

  // The program is the driver's child.
  execFileSync('pkill', ['-KILL', '-P', String(shared.driver.pid), '-f', 'pommeray']);
  await sleep(500);
  page = await launch();
  await dismissPinPrompt(page);
  const view = await queue(page);
  const slow = view.items.find((i) => i.name === 'slow.png');
  assert.equal(slow.state, 'failed');
  assert.equal(
    slow.reason,
    'The app closed while this was going up. It may already be in the batch — open the batch and look before sending it again.',
  );
  assert.equal(slow.attempts, 1);
  assert.equal(slow.retryAt, null);

  // The watcher's first passes at start find every file again; none is queued or sent anew. A
  // file dropped in once the three are listed lands only after a whole cycle of the watcher
  // (listed, settled, offered, saved) that had the three ready no later than itself.
  await waitFor(async () => (await queue(page)).status?.files === 3 || null, { what: 'the watcher to list the folder' });
  drop('after the restart.png', samplePng(60, 40));
  await waitFor(async () => {
    const v = await queue(page);
    return v.items.find((i) => i.name === 'after the restart.png' && i.state === 'landed') ?? null;
  // Once in seven full runs it took over a minute on a loaded machine; the cause is not known yet.
  }, { timeout: 120_000, what: 'a file dropped after the restart to land' });
  const after = await queue(page);
  assert.deepEqual(
    after.items.map((i) => i.name),
    ['two pages.pdf', 'picture.png', 'slow.png', 'after the restart.png'],
    JSON.stringify(after.items.map((i) => [i.name, i.state])),
  );
  const sent = (await shared.standIn.uploads()).flatMap((u) => u.parts.filter((p) => p.name === 'file' || p.name === 'documents').map(sha));
  assert.equal(new Set(sent).size, sent.length, 'a file went up twice');
});
