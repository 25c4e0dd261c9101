// Hours, dispatch, roadside inspections and alerts in the real program against the
// stand-in, one launch signed in as the office user: a DOT inspection recorded by hand
// and seen in the list; an expired document recorded as renewed from the alerts list.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';

const app = signedInApp();

const mainText = "(document.querySelector('main')?.innerText ?? '')";
const mainHas = (...words) => words.map((one) => `${mainText}.includes(${JSON.stringify(one)})`).join(' && ');
const control = (label, within = 'main') =>
  `[...document.querySelectorAll(${JSON.stringify(`${within} label`)})].find((l) => l.textContent.trim() === ${JSON.stringify(label)})?.control`;

// Presses the enabled button or link whose text is `label`, once there is one.
async function press(page, label, within = 'main') {
  const found = `[...document.querySelectorAll(${JSON.stringify(`${within} button, ${within} a`)})].find((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled)`;
  await page.waitUntil(`!!${found}`, { what: `"${label}" to press` });
  await page.executeScript(`${found}.click();`);
}

// Sets a field the way typing would, for the controls a keyboard cannot fill in one go.
async function setField(page, selector, value) {
  await page.waitUntil(`!!(${selector})`, { what: 'the field to fill' });
  await page.executeScript(
    `const box = ${selector};
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(box, arguments[0]);
     box.dispatchEvent(new Event('input', { bubbles: true }));`,
    [value],
  );
}

async function sent(since, method, apiPath) {
  const requests = await app.standIn.requests();
  return requests.filter((r) => r.seq > since && r.method === method && r.path === `/api/v1${apiPath}`);
}

// The record form, apart from the reports' own "Record it".
const FORM = 'main form[aria-label="Record an inspection"]';

const lastSeq = async () => (await app.standIn.requests()).at(-1)?.seq ?? 0;

suite('hours, dispatch, roadside inspections and alerts', () => {
  test('a DOT inspection recorded by hand shows in the list with what it owes', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/roadside/');
    await page.waitUntil(mainHas('DOT inspections', 'Sent by drivers', '3 waiting', 'NM2026120700231'), { what: 'the inspections and the reports drivers sent' });
    await press(page, 'Record an inspection');

    // Nothing typed: refused before anything is sent.
    let before = await lastSeq();
    await press(page, 'Record it', FORM);
    await page.waitUntil(mainHas('The inspection number off the report'), { what: 'the refusal of a record without its number' });
    assert.equal((await sent(before, 'POST', '/roadside-inspections')).length, 0);

    await setField(page, control('Inspection number'), 'TX2026121500001');
    await setField(page, control('When'), new Date(Date.now() - 2 * 3_600_000).toLocaleString('sv').slice(0, 16).replace(' ', 'T'));
    await setField(page, control('State'), 'Texas');
    await press(page, 'Add a line');
    await setField(page, "document.querySelector('main input[aria-label=\"Section\"]')", '393.9A');
    await writeFile(path.join(screensFolder(), 'admin--roadside-record-form.png'), await page.screenshot());
    before = await lastSeq();
    // A section without its text: refused, naming the section.
    await press(page, 'Record it', FORM);
    await page.waitUntil(mainHas('“393.9A” has only one of the two.'), { what: 'the one-of-two refusal' });
    await setField(page, "document.querySelector('main input[aria-label=\"What the report says\"]')", 'Inoperable lamp');
    await press(page, 'Record it', FORM);
    await page.waitUntil(mainHas('Recorded. The fifteen days run from the inspection, not from today.', 'TX2026121500001', '1 violation still to correct'), {
      what: 'the notice and the new inspection in the list',
    });
    const [recorded] = await sent(before, 'POST', '/roadside-inspections');
    assert.deepEqual(
      { ...recorded.body, inspectedAt: typeof recorded.body.inspectedAt },
      { reportNumber: 'TX2026121500001', inspectedAt: 'string', level: 2, state: 'Texas', violations: [{ code: '393.9A', description: 'Inoperable lamp', against: 'vehicle', outOfService: false }] },
    );
  });

  test('an expired document recorded as renewed from the alerts list, and taken back', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/alerts/');
    const expired = 'The medical certificate of Dora Driver has expired.';
    await page.waitUntil(mainHas('Alerts', expired, 'AHEAD · Unit 101', 'critical'), { what: 'the alerts list' });
    let before = await lastSeq();
    await press(page, 'It was renewed — the copy is not on file yet');
    await setField(page, control('What tells you it was renewed'), 'The MVR of Dec 1 shows it valid to 2028.');
    await press(page, 'Record it');
    const renewed = 'Medical certificate was renewed — the copy has not been uploaded.';
    await page.waitUntil(`${mainHas(renewed)} && !${mainHas(expired)}`, { what: 'the row waiting for the copy' });
    const [recorded] = await sent(before, 'POST', '/documents/readiness/renewals');
    assert.deepEqual(recorded.body, { scope: 'driver', typeCode: 'medical_card', driverUserId: 'u4', note: 'The MVR of Dec 1 shows it valid to 2028.' });

    before = await lastSeq();
    await press(page, 'It has not been renewed after all');
    await page.waitUntil(mainHas(expired), { what: 'the expired row back' });
    // The stand-in numbers its renewals from rn1 on each launch.
    assert.equal((await sent(before, 'DELETE', '/documents/readiness/renewals/rn1')).length, 1);
  });
});
