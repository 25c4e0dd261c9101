// One application in the real program against the stand-in, one launch signed in as the
// office user: the last checks recorded and the candidate hired; his photograph replaced
// and a file added; a hire's previous employers called, closed, corrected and reminded,
// and a state's record marked received; a careers-page employer list approved; his link
// sent again and a new one made to share; an application rejected; and a driver already
// hired, whose filed application shows his employers only.
import { after, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { samplePdf, samplePng } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';
import { control, elementOf, fill, mainHas, mainText, press } from './lib/page-actions.mjs';
import { waitFor } from './lib/util.mjs';

const app = signedInApp();
const folder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-application-'));
after(() => rmSync(folder, { recursive: true, force: true }));

const click = { links: false, through: 'driver' };
const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Phoenix' }).format(new Date());
// The first day offered is the computer's own date.
const localToday = new Intl.DateTimeFormat('en-CA').format(new Date());
const inText = (selector) => `(document.querySelector(${JSON.stringify(selector)})?.innerText ?? '')`;
const toast = "(document.querySelector('[aria-label=\"Notices\"]')?.innerText ?? '')";
const toastSays = (words) => `${toast}.includes(${JSON.stringify(words)})`;

// The toast says `words`; it is then dismissed, as it would sit over the controls behind it.
async function told(page, words, what) {
  await page.waitUntil(toastSays(words), { what });
  await press(page, 'Dismiss', { within: '[aria-label="Notices"]', links: false, byName: true });
}

async function sentBy(since, method, apiPath) {
  return waitFor(async () => (await app.standIn.sentSince(since, method, apiPath))[0], { timeout: 20_000, interval: 100, what: `${method} ${apiPath}` });
}

// The webview's own question, answered yes once it is asked.
async function confirmAsked(page, starts) {
  const question = await waitFor(() => page.alertText().catch(() => null), { timeout: 20_000, interval: 100, what: 'the question' });
  assert.ok(question.startsWith(starts), question);
  await page.acceptAlert();
}

async function pick(page, label, value, within) {
  await page.waitUntil(`!!${control(label, within)}`, { what: `the choice "${label}"` });
  await page.executeScript(`const box = ${control(label, within)}; box.value = arguments[0]; box.dispatchEvent(new Event('change', { bubbles: true }));`, [value]);
}

async function upload(page, label, file) {
  const input = `document.querySelector('main input[type="file"][aria-label=${JSON.stringify(label)}]')`;
  await page.waitUntil(`!!${input}`, { what: `the chooser "${label}"` });
  await page.typeInto(await elementOf(page, input), file);
}

suite('the hiring application', () => {
  test('the road test and a new medical are recorded, and he is hired', { timeout: 180_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h3');
    await page.waitUntil(mainHas('Jamal Brooks', 'Can he drive?', 'Next: Road test or CDL — Give him a road test, or accept his CDL.'), { what: 'his application' });
    // Hire waits on the two items.
    assert.equal(await page.executeScript("return [...document.querySelectorAll('main button')].find((b) => b.textContent === 'Hire Jamal').disabled;"), true);

    const since = await app.standIn.lastSeq();
    // The first item missing starts open.
    await pick(page, 'How', 'road_test', '#item-road_test');
    await fill(page, control('Tested on', '#item-road_test'), today);
    await page.typeInto(await elementOf(page, control('Given by', '#item-road_test')), 'Mona Manager');
    await press(page, 'Save the road test', { ...click, within: '#item-road_test' });
    await told(page, 'Road test recorded.', 'the road test recorded');
    assert.deepEqual((await sentBy(since, 'PATCH', '/hiring/h3/steps/road-test')).body, { mode: 'road_test', testedAt: today, examinerName: 'Mona Manager' });

    await press(page, 'Record', { ...click, within: '#item-medical' });
    await page.waitUntil(`${inText('#item-medical')}.includes('He cannot drive on it.')`, { what: 'the expired certificate warned of' });
    const nextYear = `${Number(today.slice(0, 4)) + 1}${today.slice(4)}`;
    await fill(page, control('Expires on', '#item-medical'), nextYear);
    await page.executeScript("[...document.querySelectorAll('#item-medical label')].find((l) => l.textContent.startsWith('I checked')).querySelector('input').click();");
    await press(page, 'Save the medical', { ...click, within: '#item-medical' });
    await told(page, 'Medical certificate recorded.', 'the medical recorded');
    assert.deepEqual((await sentBy(since, 'PATCH', '/hiring/h3/steps/medical')).body, { expiresOn: nextYear, registryVerified: true });
    await page.waitUntil(mainHas('Everything before driving is done. A manager can hire him.', 'Can drive: yes, all 7 done'), { what: 'him ready' });

    await press(page, 'Hire Jamal', click);
    await confirmAsked(page, 'Hire Jamal Brooks from ');
    await told(page, 'Hired. His papers are filed into his qualification file.', 'the hire');
    assert.deepEqual((await sentBy(since, 'POST', '/hiring/h3/hire')).body, { on: localToday });
    // Hired, the 30-day checks come first.
    await page.waitUntil(`${mainText}.indexOf('30-day checks') > -1 && ${mainText}.indexOf('30-day checks') < ${mainText}.indexOf('Can he drive?')`, { what: 'the 30-day checks first' });
    await page.waitUntil(mainHas('Hired from ', 'Driving record from each state he held a license in · 391.23(a)(1)', 'MVR — NV'), { what: 'his 30-day checks' });
  });

  test("his CDL photograph is replaced, and another file added", { timeout: 120_000 }, async () => {
    const page = app.session;
    const photo = path.join(folder, 'cdl-front-clearer.png');
    const letter = path.join(folder, 'reference-letter.pdf');
    writeFileSync(photo, samplePng());
    writeFileSync(letter, samplePdf(1));
    await open(page, '/hiring/detail/?id=h4');
    await page.waitUntil(mainHas('Ana Torres', 'Files', 'No files yet.'), { what: 'her files' });
    const since = await app.standIn.lastSeq();

    await pick(page, 'Attach as', 'cdl_front');
    await upload(page, 'Choose a file', photo);
    await told(page, 'CDL — front added.', 'the first photograph added');
    await upload(page, 'Replace', photo);
    await told(page, 'CDL — front replaced. The earlier one stays on the application and is not filed.', 'the photograph replaced');
    await page.waitUntil(`${mainText}.includes('— not filed')`, { what: 'the earlier one greyed' });

    await pick(page, 'Attach as', 'other');
    await upload(page, 'Choose a file', letter);
    await told(page, 'Other added.', 'the letter added');
    const kinds = (await app.standIn.sentSince(since, 'POST', '/hiring/h4/files')).length;
    assert.equal(kinds, 3);
  });

  test("a hire's previous employers are called, closed, corrected and reminded, and a state's record received", { timeout: 180_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h5');
    await page.waitUntil(mainHas('Dmitri Volkov', 'Previous employers · safety performance history · 391.23(d)', 'Red Rock Freight'), { what: 'his employers' });
    // Sunbelt's request went after the hire: its 30 days end after his deadline.
    await page.waitUntil(`${inText('#employer-e3')}.includes('call or fax now so this check is closed in time')`, { what: 'the deadline warning' });
    assert.ok(!(await page.executeScript(`return ${inText('#employer-e2')};`)).includes('call or fax now'));
    assert.ok((await page.executeScript(`return ${inText('#employer-e1')};`)).includes('49 CFR 40.25(e): he may not perform safety-sensitive work'));
    const since = await app.standIn.lastSeq();

    await press(page, 'Log a call or fax', { ...click, within: '#employer-e2' });
    await page.typeInto(await elementOf(page, control('What happened', '#employer-e2')), 'Spoke to Jo at dispatch; the records clerk is out.');
    await press(page, 'Log it', { ...click, within: '#employer-e2' });
    await told(page, 'Phone call logged.', 'the call logged');
    assert.deepEqual((await sentBy(since, 'POST', '/hiring/h5/employers/e2/attempts')).body, { method: 'phone', note: 'Spoke to Jo at dispatch; the records clerk is out.' });

    await press(page, 'Close without an answer', { ...click, within: '#employer-e2' });
    await page.typeInto(await elementOf(page, control('Note', '#employer-e2')), 'E-mailed and called three times; no answer.');
    await press(page, 'Close it', { ...click, within: '#employer-e2' });
    await told(page, 'Red Rock Freight: closed.', 'the check closed');
    await page.waitUntil(`${inText('#employer-e2')}.includes('Closed — Good-faith effort, no answer')`, { what: 'the close on its row' });

    await press(page, 'Correct the e-mail address', { ...click, within: '#employer-e3' });
    await page.typeInto(await elementOf(page, control('E-mail address', '#employer-e3')), 'HR@Sunbelt-Express.test');
    await press(page, 'Save the address', { ...click, within: '#employer-e3' });
    await told(page, 'E-mail address corrected to hr@sunbelt-express.test.', 'the address corrected');
    await press(page, 'Send reminder', { ...click, within: '#employer-e3' });
    await confirmAsked(page, 'E-mail Sunbelt Express a reminder at hr@sunbelt-express.test?');
    await told(page, 'Reminder e-mailed to Sunbelt Express.', 'the reminder sent');

    await press(page, 'Mark received', { ...click, within: '#thirty-day' });
    await told(page, 'MVR from TX marked received.', 'the record received');
    assert.deepEqual((await sentBy(since, 'PATCH', '/hiring/h5/steps/mvr')).body, { state: 'TX', received: true });
  });

  test('an employer list from the careers page is approved, and one employer could not be e-mailed', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h4');
    await page.waitUntil(mainHas('Look over the names and addresses below, then approve the list'), { what: 'the list to approve' });
    await press(page, 'Approve the list and send the requests', click);
    await confirmAsked(page, 'Approve this employer list?');
    await page.waitUntil(`${toast}.includes('Employer list approved.') && !!document.querySelector('[aria-label="Notices"] .notice-warning')`, { what: 'the approval, amber' });
    await page.waitUntil(mainHas('Employer list approved by Olive Office on '), { what: 'the approval recorded' });
  });

  test('his link is sent again, and a new one made to share', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h1');
    await page.waitUntil(mainHas('Carlos Vega', 'His link', 'SMS (602) 555-0131'), { what: 'his link' });
    const since = await app.standIn.lastSeq();
    await press(page, 'Resend link', click);
    await told(page, 'Link texted to (602) 555-0131 and e-mailed to carlos.vega@example.test.', 'the link sent');
    assert.deepEqual((await sentBy(since, 'POST', '/hiring/h1/link')).body, { send: ['sms', 'email'] });

    await press(page, 'New link to share', click);
    await confirmAsked(page, 'Make a new link to send him yourself?');
    await told(page, 'A new link is ready in the card below to send him yourself.', 'the new link');
    await page.waitUntil(`[...document.querySelectorAll('main input')].some((i) => /^https:\\/\\/apply\\.stand-in\\.test\\/apply\\//.test(i.value))`, { what: 'the link to copy' });
  });

  test('a manager rejects an application with the reason on the record', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h2');
    await page.waitUntil(mainHas('Priya Nair', 'Not yet. Still open: '), { what: 'the application' });
    await press(page, 'Close the application…', click);
    await page.executeScript("[...document.querySelectorAll('main label')].find((l) => l.textContent === 'We are not hiring him').querySelector('input').click();");
    await page.waitUntil(mainHas('the FCRA requires a pre-adverse action notice'), { what: 'the FCRA note' });
    await press(page, 'Reject', click);
    await told(page, 'Write the reason — it stays on the record.', 'the reason asked for');
    await page.typeInto(await elementOf(page, control('Reason')), 'No tanker experience for this run.');
    await press(page, 'Reject', click);
    await confirmAsked(page, 'Reject Priya Nair? His link stops working and the application is closed.');
    await told(page, 'The application is closed.', 'the close');
    await page.waitUntil(mainHas('Closed. Nothing more is done on this application.', 'by Olive Office: No tanker experience for this run.'), { what: 'the closed line' });
    assert.equal(await page.executeScript(`return ${mainText}.includes('His link');`), false);
  });

  test('a driver already hired shows his filed application with his employers only, and a note is added', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/detail/?id=h12');
    await page.waitUntil(mainHas('Employment application for Mona Manager (already hired)', 'Previous employers · safety performance history · 49 CFR 391.23(d), (e)', 'Copper State Transport'), { what: 'the filed application' });
    const shown = await page.executeScript(`return ${mainText};`);
    for (const absent of ['Can he drive?', 'Hire', '30-day checks', 'Files']) assert.ok(!shown.split('\n').includes(absent), absent);

    await page.typeInto(await elementOf(page, control('Note')), 'Asked Copper State to fax the answer.');
    await press(page, 'Add note', click);
    await told(page, 'Note added.', 'the note added');
    await page.waitUntil(mainHas('Asked Copper State to fax the answer.'), { what: 'the note listed' });
  });
});
