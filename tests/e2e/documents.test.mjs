// The documents pages in the real program against the stand-in, signed in once as the
// office: a document opened in the drawer, archived and put back; one document uploaded
// and the reader's suggestions filled into its boxes.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';

const app = signedInApp();

const DIALOG = "document.querySelector('[role=\"dialog\"]')";
const dialogText = `(${DIALOG}?.innerText ?? '')`;
const buttonNamed = (name, within = 'document') =>
  `[...${within}.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)} && !b.disabled)`;

async function press(page, name, within) {
  await page.waitUntil(`!!${buttonNamed(name, within)}`, { what: `the button "${name}"` });
  await page.executeScript(`${buttonNamed(name, within)}.click();`);
}

// The requests the page sent since `since` (a request sequence number).
async function sent(since, method, apiPath) {
  const requests = await app.standIn.requests();
  return requests.filter((r) => r.seq > since && r.method === method && r.path === `/api/v1${apiPath}`);
}

const lastSeq = async () => (await app.standIn.requests()).at(-1)?.seq ?? 0;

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

    const before = await lastSeq();
    await press(page, 'Archive (older copy)', DIALOG);
    await page.waitUntil(`${dialogText}.includes('Archived as an older copy') && !!${buttonNamed('Undo', DIALOG)}`, { what: 'the archived copy with Undo' });
    const [archive] = await sent(before, 'POST', '/documents/archive');
    assert.deepEqual(archive.body, { ids: ['d2'], reason: 'older_copy' });

    await press(page, 'Undo', DIALOG);
    await page.waitUntil(`${dialogText}.includes('Kept in the file behind the copy that counts') && !${buttonNamed('Undo', DIALOG)}`, { what: 'the copy back in the file' });
    const [restore] = await sent(before, 'POST', '/documents/d2/restore');
    assert.deepEqual(restore.body, { reason: 'Put back: archived by mistake a moment ago' });

    await press(page, 'Done', DIALOG);
    await page.waitUntil(`!${DIALOG}`, { what: 'the drawer to close' });
    // The list was read again after each change.
    assert.ok((await sent(before, 'GET', '/documents')).length >= 2);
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
    await press(page, 'File it');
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

    const before = await lastSeq();
    await press(page, 'Confirm');
    await page.waitUntil(`!!${buttonNamed('Saved')}`, { what: 'the confirmation saved' });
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
});
