// The documents pages in the real program against the stand-in, one launch signed in as the
// office user: a document opened in the drawer, archived and put back; one document uploaded
// and the reader's suggestions filled into its boxes; a folder of two PDFs uploaded into a
// batch, the batch cut, checked and validated; and the scanner page's links reaching the
// batch its scans went into.
import { after, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp, OFFICE } from './lib/suite.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { mainHas, press, pressable } from './lib/page-actions.mjs';
import { invoke } from './lib/webdriver.mjs';
import { waitFor } from './lib/util.mjs';

const app = signedInApp();
const folder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-documents-'));
after(() => rmSync(folder, { recursive: true, force: true }));

const DIALOG = "document.querySelector('[role=\"dialog\"]')";
const dialogText = `(${DIALOG}?.innerText ?? '')`;
const inDialog = { within: '[role="dialog"]', links: false };
const anywhere = { within: 'body', links: false };

async function summary(standIn) {
  return (await standIn.fetchAs(OFFICE, '/documents/batches/summary')).json();
}

suite('documents', () => {
  test('a document opens in the drawer, is archived and put back', { timeout: 120_000 }, async () => {
    const page = app.session;
    // The search comes from the address, as the upload batches' "Where it went" links to it.
    await open(page, '/documents/?q=dora-cdl-old');
    await page.waitUntil("document.querySelectorAll('table tbody tr').length === 1", { what: 'the one document the search finds' });
    assert.equal(await page.executeScript("return document.querySelector('input[type=\"search\"]').value;"), 'dora-cdl-old');
    await page.executeScript("document.querySelector('table tbody tr').click();");
    await page.waitUntil(`${dialogText}.includes('Kept in the file behind the copy that counts')`, { what: 'the drawer with the standing' });
    await page.waitUntil(`!!${DIALOG}.querySelector('canvas') && !${dialogText}.includes('Opening the document…')`, { what: 'the page preview drawn', timeout: 30_000 });
    await page.setWindowRect(SCREEN_SIZE);
    await mkdir(screensFolder(), { recursive: true });
    await writeFile(path.join(screensFolder(), 'admin--documents-drawer.png'), await page.screenshot());

    const before = await app.standIn.lastSeq();
    await press(page, 'Archive (older copy)', inDialog);
    await page.waitUntil(`${dialogText}.includes('Archived as an older copy') && !!${pressable('Undo', inDialog)}`, { what: 'the archived copy with Undo' });
    const [archive] = await app.standIn.sentSince(before, 'POST', '/documents/archive');
    assert.deepEqual(archive.body, { ids: ['d2'], reason: 'older_copy' });

    await press(page, 'Undo', inDialog);
    await page.waitUntil(`${dialogText}.includes('Kept in the file behind the copy that counts') && !${pressable('Undo', inDialog)}`, { what: 'the copy back in the file' });
    const [restore] = await app.standIn.sentSince(before, 'POST', '/documents/d2/restore');
    assert.deepEqual(restore.body, { reason: 'Put back: archived by mistake a moment ago' });

    await press(page, 'Done', inDialog);
    await page.waitUntil(`!${DIALOG}`, { what: 'the drawer to close' });
    // The list was read again after each change.
    assert.ok((await app.standIn.sentSince(before, 'GET', '/documents')).length >= 2);
  });

  test('one document is uploaded and the reader’s suggestions fill its boxes', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/documents/upload/?type=cdl');
    await page.waitUntil("document.querySelector('input[role=\"combobox\"]')?.value === 'CDL licence'", { what: 'the type the address presets' });
    // A file handed to the page's file chooser, as choosing one does.
    await page.executeScript(
      `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
       const transfer = new DataTransfer();
       transfer.items.add(new File([bytes], '2024-02-29_cdl.pdf', { type: 'application/pdf' }));
       const input = document.querySelector('input[type="file"]:not([webkitdirectory])');
       input.files = transfer.files;
       input.dispatchEvent(new Event('change', { bubbles: true }));`,
      [samplePdf(1).toString('base64')],
    );
    await press(page, 'File it', anywhere);
    await page.waitUntil("document.body.innerText.includes('Reading the page — usually a few seconds.')", { what: 'the reader at work' });
    const issue = "[...document.querySelectorAll('label')].find((l) => l.textContent === 'Issue date').control";
    assert.equal(await page.executeScript(`return ${issue}.value;`), '2024-02-29');

    // The stand-in's reader answers after about four seconds; the page asks every three.
    const boxes = `(() => {
      const box = (name) => [...document.querySelectorAll('label')].find((l) => l.textContent === name)?.control?.value;
      return { driver: box('Whose file'), expiry: box('Expiration date'), issue: box('Issue date'), title: box('Title') };
    })()`;
    await page.waitUntil(`${boxes}.driver === 'u4'`, { what: 'the suggested driver filled in', timeout: 30_000 });
    assert.deepEqual(await page.executeScript(`return ${boxes};`), { driver: 'u4', expiry: '2028-06-01', issue: '2024-02-29', title: 'CDL licence — Dora Driver' });
    const text = await page.executeScript('return document.body.innerText;');
    assert.ok(text.includes('The file name says Feb 29, 2024; the reader read Jun 1, 2025 off the page.'), 'the file-name note');
    assert.ok(text.includes('Read off the page: “DORA DRIVER”.'), 'the driver note');
    assert.ok(text.includes('Suggested from the page — change it if you would call it something else.'), 'the title note');

    await writeFile(path.join(screensFolder(), 'admin--documents-upload-read.png'), await page.screenshot());

    const before = await app.standIn.lastSeq();
    await press(page, 'Confirm', anywhere);
    await page.waitUntil(`!!${pressable('Saved', anywhere)}`, { what: 'the confirmation saved' });
    const [confirm] = (await app.standIn.requests()).filter((r) => r.seq > before && r.method === 'PATCH');
    assert.deepEqual(confirm.body, {
      typeCode: 'CDL',
      driverUserId: 'u4',
      unitNumber: '',
      issueDate: '2024-02-29',
      expiryDate: '2028-06-01',
      title: 'CDL licence — Dora Driver',
      notes: '',
      employerName: null,
      verificationOutcome: null,
    });
  });

  const shared = { batchId: undefined };

  test('a folder of two PDFs goes up in one request and opens its batch once read', { timeout: 120_000 }, async () => {
    const page = app.session;
    const files = [
      ['dora-cdl-2026-01-05.pdf', samplePdf(1)],
      ['two documents.pdf', samplePdf(2)],
    ].map(([name, bytes]) => {
      writeFileSync(path.join(folder, name), bytes);
      return path.join(folder, name);
    });
    await open(page, '/documents/upload/');
    await page.waitUntil(mainHas('Upload documents'), { what: 'the upload page' });
    await press(page, 'A whole folder');
    await page.typeInto(await page.findElement('input[type="file"][multiple]:not([webkitdirectory])'), files.join('\n'));
    await page.waitUntil(mainHas('0 of 2 filed · 2 waiting (0%)'), { what: 'the two files in the queue' });
    await press(page, 'Start filing');

    const search = await page.waitUntil("location.pathname === '/documents/batches/' && location.search.startsWith('?batch=') ? location.search : null", {
      what: 'the pass to open its batch',
    });
    shared.batchId = new URLSearchParams(search).get('batch');
    const uploads = (await app.standIn.uploads()).filter((upload) => upload.batchId === shared.batchId);
    assert.deepEqual(
      uploads.map((upload) => [upload.newBatch, upload.parts.map((part) => [part.name, part.filename, part.contentType])]),
      [
        [
          true,
          [
            ['documents', 'dora-cdl-2026-01-05.pdf', 'application/pdf'],
            ['documents', 'two documents.pdf', 'application/pdf'],
          ],
        ],
      ],
    );
    // The batch is read at the page's looks every 2 seconds, then Validate opens.
    await page.waitUntil(mainHas('Ready to check') + " && !document.querySelector('main').innerText.includes('Still reading.')", {
      what: 'the batch to be read',
      timeout: 30_000,
    });
    assert.ok(await page.executeScript("return document.querySelector('main').innerText.includes('Goes to: Dora Driver');"));
  });

  test('the batch is cut, checked and validated', { timeout: 120_000 }, async () => {
    const page = app.session;
    assert.ok(shared.batchId, 'the upload made a batch');
    // Open the two-page row and cut it after its first page.
    await page.executeScript(
      `[...document.querySelectorAll('main li > button[aria-expanded]')].find((b) => b.textContent.includes('two documents.pdf')).click();`,
    );
    await page.waitUntil(mainHas('This file holds more than one document — the next one starts at'), { what: 'the split choice' });
    await page.clickElement(await page.findElement('main select option[value="2"]'));
    await press(page, 'Split here');
    await page.waitUntil(mainHas('page 1 of 2', 'page 2 of 2'), { what: 'the cut-off page as a row of its own' });

    // The first piece is a W-9: chosen in the type picker and saved.
    await page.waitUntil(mainHas('What it is'), { what: 'the correction form of the opened row' });
    const picker = await page.executeScript(
      `const label = [...document.querySelectorAll('main label')].find((l) => l.textContent === 'What it is');
       return label.htmlFor;`,
    );
    await page.typeInto(await page.findElement(`[id="${picker}"]`), 'W-9');
    await page.pressKeys('\uE007');
    await press(page, 'Save this page');
    await page.waitUntil(mainHas('Saved in this batch. It goes into the carrier’s own file when you file it.'), { what: 'the saved note' });

    // The second piece is left out; the rest is validated.
    const secondPiece = `[...document.querySelectorAll('main li')].find((li) => li.firstElementChild?.textContent.includes('page 2 of 2'))`;
    await page.executeScript(`${secondPiece}.firstElementChild.click();`);
    await page.waitUntil(
      `[...${secondPiece}.querySelectorAll('button')].some((b) => b.textContent === 'Leave it out' && !b.disabled)`,
      { what: 'Leave it out on the second piece' },
    );
    await page.executeScript(`[...${secondPiece}.querySelectorAll('button')].find((b) => b.textContent === 'Leave it out').click();`);
    await page.waitUntil(mainHas('Validate — file 2 pages'), { what: 'Validate to count two pages' });
    await press(page, 'Validate — file 2 pages');
    await page.waitUntil(mainHas('2 pages filed.'), { what: 'the result of validating' });
    await page.waitUntil(mainHas('Filed') + " && !document.querySelector('main').innerText.includes('Discard the batch')", { what: 'the batch filed' });

    const requests = (await app.standIn.requests()).filter((r) => r.path.startsWith(`/api/v1/documents/batches/${shared.batchId}`) && ['POST', 'PATCH', 'DELETE'].includes(r.method));
    assert.deepEqual(
      requests.map((r) => `${r.method} ${r.path.replace(`/api/v1/documents/batches/${shared.batchId}`, '')}`).map((line) => line.replace(/f\d+/, 'F')),
      ['POST /files/F/split', 'PATCH /files/F', 'POST /files/F/exclude', 'POST /validate'],
    );
    assert.equal(requests[1].body.typeCode, 'W9');
  });

  test('the scanner page’s links reach their batch, and the Documents badge counts the pages waiting', { timeout: 180_000 }, async () => {
    const page = app.session;
    const scans = mkdtempSync(path.join(os.tmpdir(), 'pommeray-documents-scans-'));
    after(() => rmSync(scans, { recursive: true, force: true }));
    const saved = await invoke(page, 'save_desktop_settings', { settings: { scanFolder: scans, watchEnabled: true } });
    assert.equal(saved.ok, true, saved.error);
    // Written beside, then renamed in, as a scanner that saves whole files does.
    writeFileSync(path.join(folder, 'scan.pdf.part'), samplePdf(1));
    renameSync(path.join(folder, 'scan.pdf.part'), path.join(scans, 'inspection.pdf'));
    const item = await waitFor(
      async () => (await invoke(page, 'load_scan_queue')).value?.items.find((one) => one.name === 'inspection.pdf' && one.state === 'landed') ?? null,
      { timeout: 90_000, what: 'the scan to land in a batch' },
    );
    assert.ok(item.batchId, 'the scan landed in a batch');

    await open(page, '/desktop/scanner/');
    await page.waitUntil("document.body.innerText.includes('Open its batch')", { what: 'the landed row with its link' });
    const links = await page.executeScript(
      `const href = (text) => [...document.querySelectorAll('a')].find((a) => a.textContent.trim() === text)?.getAttribute('href') ?? null;
       return { row: href('Open its batch'), going: href('Open the batch these are going into →'), validate: href('Validate them →') };`,
    );
    // The router writes the route with its trailing "/".
    const batchHref = `/documents/batches/?batch=${encodeURIComponent(item.batchId)}`;
    assert.deepEqual(links, { row: batchHref, going: batchHref, validate: '/documents/batches/' });

    await page.executeScript("[...document.querySelectorAll('a')].find((a) => a.textContent.trim() === 'Open its batch').click();");
    await page.waitUntil(
      `location.pathname === '/documents/batches/' && new URLSearchParams(location.search).get('batch') === ${JSON.stringify(item.batchId)}`,
      { what: 'Open its batch to reach the batch' },
    );
    await page.waitUntil(mainHas('inspection.pdf'), { what: 'the batch view with the scanned file' });

    await open(page, '/desktop/scanner/');
    await page.waitUntil("[...document.querySelectorAll('a')].some((a) => a.textContent.trim() === 'Validate them →')", { what: 'the validation box' });
    await page.executeScript("[...document.querySelectorAll('a')].find((a) => a.textContent.trim() === 'Validate them →').click();");
    await page.waitUntil("location.pathname === '/documents/batches/' && location.search === ''", { what: 'Validate them → to reach the list' });
    await page.waitUntil(mainHas('Upload batches'), { what: 'the list of batches' });

    const { pages } = await summary(app.standIn);
    await page.waitUntil(
      `document.querySelector('nav[aria-label="Main"] .badge .sr-only')?.textContent === ${JSON.stringify(`${pages} uploaded pages waiting to be validated`)}`,
      { what: 'the Documents badge to count the pages waiting' },
    );
  });
});
