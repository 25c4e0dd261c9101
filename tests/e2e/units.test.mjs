// The units and records pages in the real program against the stand-in, one launch signed
// in as the office user: a truck added; a receipt photographed, read and its work confirmed;
// a record completed and approved.
import { after, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { samplePng } from '../../tools/stand-in-service/sample-files.mjs';
import { OFFICE, signedInApp } from './lib/suite.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { fieldNamed, mainHas, press } from './lib/page-actions.mjs';
import { sleep } from './lib/util.mjs';

const app = signedInApp();
const folder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-units-'));
after(() => rmSync(folder, { recursive: true, force: true }));

const unitNumbers = "[...document.querySelectorAll('main tbody tr td a')].map((a) => a.textContent)";
// Buttons, clicked through the input system as a user would.
const click = { links: false, through: 'driver' };

suite('units', () => {
  test('the office adds a truck and sees it in the list', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/units/');
    await page.waitUntil(`${unitNumbers}.includes('101')`, { what: 'the fleet in the list' });
    const since = await app.standIn.lastSeq();

    await press(page, 'Add unit', click);
    await page.typeInto(await fieldNamed(page, 'Unit number *'), '777');
    await page.typeInto(await fieldNamed(page, 'Make'), 'Mack');
    await page.typeInto(await fieldNamed(page, 'Year'), '2024');
    await press(page, 'Save', click);

    await page.waitUntil(`${unitNumbers}.includes('777')`, { what: 'the new truck in the list' });
    const [post] = await app.standIn.sentSince(since, 'POST', '/units');
    assert.deepEqual(post.body, { unitNumber: '777', type: 'truck', make: 'Mack', year: 2024 });
    const row = await page.executeScript(
      "return [...document.querySelectorAll('main tbody tr')].find((r) => r.querySelector('td a')?.textContent === '777').innerText;",
    );
    assert.match(row, /2024 Mack/);
    assert.match(row, /No owner recorded/);
    assert.equal(await page.executeScript("return document.querySelector('main form');"), null);
  });

  test('a receipt is photographed for a truck, read, and its work confirmed by hand', { timeout: 120_000 }, async () => {
    const page = app.session;
    const photo = path.join(folder, 'receipt.png');
    // A picture of its own: the fixture's receipts are filed already, and the same file is not filed twice.
    writeFileSync(photo, samplePng(150, 220));
    await open(page, '/records/new/');
    await page.waitUntil(mainHas('Which truck?'), { what: 'the receipt page with its trucks' });
    const since = await app.standIn.lastSeq();
    await page.typeInto(await page.findElement('main input[type="file"][capture]'), photo);
    await page.typeInto(await fieldNamed(page, 'Anything to add?'), 'Flat on the steer tire');
    await press(page, 'Send receipt', click);

    // The stand-in reads a receipt three seconds after it is complete; the page looks every 1.5 s.
    await page.waitUntil(mainHas('Read it. Check the work below and send it off.'), { what: 'the reading of the receipt', timeout: 30_000 });
    const [sentReceipt] = await app.standIn.sentSince(since, 'POST', '/records');
    assert.ok(sentReceipt, 'the receipt went to the service');
    const chosen = "[...document.querySelectorAll('main button[aria-pressed=\"true\"]')].map((b) => b.textContent)";
    await page.setWindowRect(SCREEN_SIZE);
    await mkdir(screensFolder(), { recursive: true });
    await writeFile(path.join(screensFolder(), 'admin--records-new-confirm.png'), await page.screenshot());
    // The work the reader suggested is chosen already.
    assert.deepEqual(await page.executeScript(`return ${chosen};`), ['Tires']);
    await press(page, 'Brakes', click);
    await press(page, 'Done — send it in', click);
    await page.waitUntil(mainHas('Receipt sent. Thank you!'), { what: 'the receipt sent' });
    const [confirm] = (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'PATCH' && r.path.startsWith('/api/v1/records/'));
    assert.deepEqual(confirm.body, { serviceCategories: ['tires', 'brakes'], driverNotes: 'Flat on the steer tire' });
    // Sent for the first truck by number, the one chosen at first.
    const id = confirm.path.split('/').at(-1);
    const filed = await (await app.standIn.fetchAs(OFFICE, `/records/${id}`)).json();
    assert.deepEqual([filed.unitNumber, filed.driverNotes, filed.awaitingDriverConfirmation], ['101', 'Flat on the steer tire', false]);
  });

  test('declining the PIN offer on a long record leaves the record at its top', { timeout: 60_000 }, async () => {
    const page = app.session;
    await open(page, '/records/detail/?id=r3');
    await page.waitUntil(mainHas('Record details', 'AI extraction'), { what: 'the whole record' });
    // The page once went far down by itself a moment after the offer went away.
    await sleep(1500);
    assert.equal(await page.executeScript('return scrollY;'), 0);
  });

  test('a record without a vendor is completed and approved', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/records/detail/?id=r3');
    await page.waitUntil(mainHas('Vendor and cost are required before this record can be approved.'), { what: 'the record that cannot be approved yet' });
    const approveOff = "[...document.querySelectorAll('main button')].find((b) => b.textContent.trim() === 'Approve')?.disabled";
    assert.equal(await page.executeScript(`return ${approveOff};`), true);
    const since = await app.standIn.lastSeq();

    await press(page, 'Edit', click);
    await page.typeInto(await fieldNamed(page, 'Vendor'), 'Brake Masters');
    await page.typeInto(await fieldNamed(page, 'Cost (USD)'), '412.80');
    await press(page, 'Save', click);
    await page.waitUntil(mainHas('Changes saved.'), { what: 'the record saved' });
    const [edit] = await app.standIn.sentSince(since, 'PATCH', '/records/r3');
    assert.deepEqual([edit.body.vendor, edit.body.cost, edit.body.descriptionOfService], ['Brake Masters', 412.8, null]);

    await press(page, 'Approve', click);
    await page.waitUntil(mainHas('Record approved.'), { what: 'the record approved' });
    assert.equal((await app.standIn.sentSince(since, 'POST', '/records/r3/approve')).length, 1);
    await page.waitUntil(`${mainHas('Reopen for editing')} && [...document.querySelectorAll('main .chip')].some((c) => c.textContent === 'Approved')`, {
      what: 'the approved record read again',
    });
  });
});
