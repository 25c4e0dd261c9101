// Sending and messages in the real program against the stand-in, one launch signed in as
// the office user: two documents sent from the outbox and the mail system's answer seen;
// a contact added to the phone book; a message written to the drivers and who has read it;
// a POD a driver's phone sent confirmed and sent to the customer; an accident recorded
// with a photo and the office's answers.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { samplePng } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { control, fieldNamed, fill, mainHas, mainText, press, type } from './lib/page-actions.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { waitFor } from './lib/util.mjs';

const app = signedInApp();
const inDialog = { within: '[role="dialog"]' };

// A call of the driver app: the driver presses "I have read it" under a message.
async function driverReads(messageId) {
  const answer = await app.standIn.fetchAs(STAND_IN_USERS.driver, `/messages/${encodeURIComponent(messageId)}/acknowledge`, { method: 'POST' });
  assert.equal(answer.status, 200);
}

suite('sending and messages', () => {
  test('two documents go out from the outbox, and the mail system’s answer shows', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/outbox/');
    await page.waitUntil(mainHas('Accident documents — unit 101', 'CDL licence — Dora Driver'), { what: 'the outbox with its lists' });
    await type(page, 'Or type an address', 'Claims <CLAIMS@Harbor-Mutual.example>\uE007');
    await page.waitUntil(`!!document.querySelector('main [aria-label="Remove claims@harbor-mutual.example"]')`, { what: 'the address added, normalised' });
    await type(page, 'Subject', 'Claim 2026-118');
    await type(page, 'Message', 'Good afternoon, the papers for the claim.');
    for (const label of ['CDL licence — Dora Driver', 'Police report — unit 101']) {
      await page.executeScript(
        `[...document.querySelectorAll('main li')].find((row) => row.innerText.includes(arguments[0])).querySelector('input[type="checkbox"]').click();`,
        [label],
      );
    }
    await page.waitUntil(mainHas('3. Which documents — 2 chosen'), { what: 'two documents chosen' });

    const before = await app.standIn.lastSeq();
    await press(page, 'Send');
    await page.waitUntil(mainHas('On its way to claims@harbor-mutual.example. It shows below as soon as the mail system answers.'), { what: 'the send to be taken' });
    const [request] = await app.standIn.sentSince(before, 'POST', '/outbox');
    assert.deepEqual(request.body, {
      to: ['claims@harbor-mutual.example'],
      subject: 'Claim 2026-118',
      body: 'Good afternoon, the papers for the claim.',
      mode: 'attachment',
      files: [
        { source: 'document', sourceId: 'd1' },
        { source: 'accident', sourceId: 'ad2' },
      ],
    });
    // The form starts afresh; the message heads the sent list.
    assert.equal(await page.executeScript(`return ${control('Subject')}.value;`), '');

    await press(page, 'Claim 2026-118');
    await page.waitUntil("location.pathname === '/outbox/detail/'", { what: 'the sent message’s page' });
    await page.waitUntil(mainHas('Claim 2026-118', 'Documents — attached', 'dora-cdl-2025.pdf', 'police-report.pdf'), { what: 'the sent message' });
    // The stand-in's mail system reports it delivered a few seconds after it went; the page
    // reads it again whenever it becomes visible.
    const delivered = mainHas('Delivered', 'Their mail server accepted it', 'Handed to Amazon for sending');
    await waitFor(
      async () => {
        await page.executeScript("document.dispatchEvent(new Event('visibilitychange'));");
        return page.executeScript(`return ${delivered};`);
      },
      { timeout: 20_000, interval: 500, what: 'the mail system’s reports' },
    );
  });

  test('a contact is added to the phone book', { timeout: 90_000 }, async () => {
    const page = app.session;
    await open(page, '/contacts/');
    await page.waitUntil("document.querySelectorAll('main table tbody tr').length >= 5", { what: 'the contacts' });
    await press(page, 'Add contact');
    await page.waitUntil("!!document.querySelector('[role=\"dialog\"]')", { what: 'the contact form' });
    await type(page, 'Name *', 'Yard gate', '[role="dialog"]');
    await type(page, 'Phone (E.164) *', '602 555 0111', '[role="dialog"]');
    const before = await app.standIn.lastSeq();
    await press(page, 'Save', inDialog);
    await page.waitUntil(
      "(document.querySelector('[role=\"dialog\"]')?.innerText ?? '').includes('Phone must be in E.164 format, e.g. +16025551234 (a + followed by country code and number).')",
      { what: 'the E.164 refusal' },
    );
    assert.equal((await app.standIn.sentSince(before, 'POST', '/contacts')).length, 0, 'a refused phone is never sent');

    const phone = await fieldNamed(page, 'Phone (E.164) *', '[role="dialog"]');
    await page.clearElement(phone);
    await page.typeInto(phone, '+16025550111');
    await press(page, 'Save', inDialog);
    await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'the form to close' });
    const [created] = await app.standIn.sentSince(before, 'POST', '/contacts');
    assert.deepEqual(created.body, { name: 'Yard gate', phone: '+16025550111', kind: 'driver' });
    await page.waitUntil(mainHas('Yard gate', '+16025550111'), { what: 'the new contact in the list' });
  });

  test('a message goes to the drivers, and the page shows who has read it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/messages/new/');
    await page.waitUntil(mainHas('Everyone', '(2 drivers)'), { what: 'the composer with the list of drivers' });
    await page.typeInto(await page.findElement('main textarea'), 'The wash bay is closed on Friday.');
    await page.waitUntil(mainHas('This reaches 2 people.'), { what: 'the preview' });
    const before = await app.standIn.lastSeq();
    await press(page, 'Send — in the app only, no texts');
    await page.waitUntil("location.pathname === '/messages/detail/'", { what: 'the message’s page' });
    await page.waitUntil(mainHas('Sent. No text messages — it is in the app.', 'Who has read it', '0 of 2 acknowledged', 'Still waiting (2)'), { what: 'the sent message' });
    const [request] = await app.standIn.sentSince(before, 'POST', '/messages');
    assert.equal(request.body.body, 'The wash bay is closed on Friday.');
    assert.deepEqual(request.body.expect, { smsCount: 0, userIds: ['u2', 'u4'] });
    assert.equal(request.body.expiresInDays, 3);

    const id = await page.executeScript("return new URLSearchParams(location.search).get('id');");
    await driverReads(id);
    await open(page, `/messages/detail/?id=${encodeURIComponent(id)}`);
    await page.waitUntil(mainHas('1 of 2 acknowledged', 'Still waiting (1)', 'Read it (1)', 'Dora Driver'), { what: 'the driver who read it' });
  });

  test('a driver’s phone sends a POD; the office confirms its load and sends it to the customer', { timeout: 120_000 }, async () => {
    const page = app.session;
    const filed = await app.standIn.filePod({ driverUserId: 'u4', unitNumber: '101', photos: 2, expected: 2 });
    await open(page, '/pods/');
    // Newest first: the POD that just arrived, with the load Quarro suggests.
    const firstRow = "document.querySelector('main table tbody tr')";
    await page.waitUntil(`(${firstRow}?.innerText ?? '').includes('Dora Driver') && ${firstRow}.innerText.includes('55120?')`, { what: 'the new POD at the top' });
    await page.executeScript(`[...${firstRow}.querySelectorAll('a')].find((a) => a.textContent.trim() === 'Open').click();`);
    await page.waitUntil(`location.pathname === '/pods/detail/' && location.search === ${JSON.stringify(`?id=${filed.id}`)}`, { what: 'the POD’s page' });
    await page.waitUntil(mainHas('Suggested from Quarro — check it, not confirmed', 'Load 55120 · Acme Foods'), { what: 'the suggested load' });

    let before = await app.standIn.lastSeq();
    await press(page, 'Confirm this load');
    await page.waitUntil(mainHas('Load 55120 · Acme Foods', 'Saved.') + ` && !${mainText}.includes('Suggested from Quarro')`, { what: 'the load confirmed' });
    const [confirm] = await app.standIn.sentSince(before, 'PATCH', `/pods/${filed.id}/load`);
    assert.deepEqual(confirm.body, { confirmLegId: 'leg-55120' });

    await page.setWindowRect(SCREEN_SIZE);
    await press(page, 'Send');
    const dialog = "(document.querySelector('[role=\"dialog\"]')?.innerText ?? '')";
    await page.waitUntil(`${dialog}.includes('Suggested from the last POD sent for Acme Foods, by Dale Dispatcher on') && ${dialog}.includes('One PDF with 2 pages')`, { what: 'the prepared message' });
    await page.waitUntil(`!!document.querySelector('[role="dialog"] [aria-label="Remove ap@acme-foods.example"]')`, { what: 'the billing address suggested' });
    await page.executeAsyncScript('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
    await writeFile(path.join(screensFolder(), 'admin--pods-send-dialog.png'), await page.screenshot());
    before = await app.standIn.lastSeq();
    await press(page, 'Send', inDialog);
    await page.waitUntil(`${dialog}.includes('On its way to ap@acme-foods.example. It shows in Send documents as soon as the mail service answers.')`, { what: 'the message sent' });
    const [request] = await app.standIn.sentSince(before, 'POST', '/outbox');
    assert.equal(request.body.podId, filed.id);
    assert.deepEqual([request.body.to, request.body.cc, request.body.mode], [['ap@acme-foods.example'], [], 'pdf']);
    assert.deepEqual(request.body.files, filed.photos.map((photo) => ({ source: 'pod', sourceId: photo.id })));

    await press(page, 'Done', inDialog);
    // Closed after a send, the page reads the POD and its messages again.
    await page.waitUntil(`!document.querySelector('[role="dialog"]') && ${mainText}.includes('To ap@acme-foods.example')`, { what: 'the message in the Sent section' });
    assert.ok((await app.standIn.sentSince(before, 'GET', `/pods/${filed.id}`)).length >= 1);
  });

  test('an accident is recorded with a photo, and the office answers what the register asks', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/accidents/');
    await page.waitUntil(mainHas('Accidents & incidents', 'St. George'), { what: 'the register' });
    await press(page, 'Record one');
    await page.waitUntil(`!!${control('When it happened')}`, { what: 'the record form' });
    // Nowhere said: refused before anything is sent.
    let before = await app.standIn.lastSeq();
    await fill(page, control('When it happened'), new Date(Date.now() - 3_600_000).toLocaleString('sv').slice(0, 16).replace(' ', 'T'));
    await press(page, 'File it');
    await page.waitUntil(mainHas('Say where — a town, or something like “I-80 Exit 42” or “Love’s Truck Stop”.'), { what: 'the refusal of a record without a place' });
    assert.equal((await app.standIn.sentSince(before, 'POST', '/accidents')).length, 0);

    await type(page, 'Unit (truck or trailer)', '103');
    await type(page, 'City / town', 'Mesa');
    await type(page, 'What happened', 'Contact occurred between the trailer and a gate post.');
    await page.executeScript(
      `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
       const transfer = new DataTransfer();
       transfer.items.add(new File([bytes], 'gate-post.png', { type: 'image/png' }));
       const input = ${control('Photographs, films, voice notes, the estimate')};
       input.files = transfer.files;
       input.dispatchEvent(new Event('change', { bubbles: true }));`,
      [samplePng().toString('base64')],
    );
    await page.setWindowRect(SCREEN_SIZE);
    await writeFile(path.join(screensFolder(), 'admin--accidents-record-form.png'), await page.screenshot());
    before = await app.standIn.lastSeq();
    await press(page, 'File it');
    await page.waitUntil(mainHas('Filed. It is on the register now.', 'Mesa'), { what: 'the accident filed and listed' });
    const [filed] = await app.standIn.sentSince(before, 'POST', '/accidents');
    assert.ok(filed.bodyBytes > samplePng().length, 'the photo went with it');

    await page.executeScript(
      "[...document.querySelectorAll('main table tbody tr')].find((row) => row.innerText.includes('Mesa')).querySelector('a').click();",
    );
    await page.waitUntil("location.pathname === '/accidents/detail/'", { what: 'the record’s page' });
    await page.waitUntil(mainHas('Unit 103', 'Contact occurred between the trailer and a gate post.', 'Whether this is DOT-recordable is not settled yet.') + " && !!document.querySelector('main img')", {
      what: 'the record with its photo',
    });
    await type(page, 'Injuries (qty)', '0');
    await page.executeScript(
      `const box = ${control('Vehicle towed from the scene')};
       box.value = 'yes';
       box.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    before = await app.standIn.lastSeq();
    await press(page, 'Save');
    await page.waitUntil(mainHas('Saved.', 'This is a DOT-recordable accident (49 CFR 390.5)'), { what: 'the answers saved' });
    const id = await page.executeScript("return new URLSearchParams(location.search).get('id');");
    const [answers] = await app.standIn.sentSince(before, 'PATCH', `/accidents/${id}`);
    assert.deepEqual(answers.body, { injuries: 0, vehicleTowed: true });
  });
});
