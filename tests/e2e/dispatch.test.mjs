// Dispatch, hours, roadside inspections and alerts in the real program against the
// stand-in, one launch signed in as the dispatcher: a board edit refused because
// somebody else saved the truck first re-reads the board and shows what they saved, and
// saving again goes through; the drivers' hours show, tightest first, and a run is
// checked against every driver; a DOT inspection recorded by hand shows in the list;
// then, signed in as a manager, an expired document is recorded as renewed from the
// alerts list and taken back.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { screensFolder } from './lib/screens.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { control, fill, mainHas, mainText, press } from './lib/page-actions.mjs';

const app = signedInApp({ user: STAND_IN_USERS.dispatcher });

const within = (selector) => `document.querySelector(${JSON.stringify(selector)})`;
// The board's buttons go by their names ("Edit the time off of truck 102").
const named = (scope = 'main') => ({ within: scope, links: false, byName: true });

// The record form, apart from the reports' own "Record it".
const FORM = 'main form[aria-label="Record an inspection"]';

suite('dispatch, hours, roadside inspections and alerts', () => {
  test('a board edit answered 409 re-reads the board, shows what the other person saved, and saves again with the new stamp', async () => {
    const page = app.session;
    await open(page, '/dispatch/');
    await page.waitUntil(`${within('table[aria-label="Trucks, by when each is free"]')} !== null && ${mainHas('Dentist in the morning')}`, {
      what: 'the board with truck 102',
    });
    await press(page, 'Edit the time off of truck 102', named());
    const form = 'form[aria-label="Time off of truck 102"]';
    await fill(page, control('Note', form), 'Gone fishing');

    // Somebody else saves the truck while the editor is open.
    await app.standIn.saveBoardRow({ unitId: 'v2', byName: 'Mona Manager', timeOffNote: 'Back on Monday' });
    await press(page, 'Save', named(form));
    await page.waitUntil(`(${within(form)}?.innerText ?? '').includes('Mona Manager changed truck 102 after you opened it.')`, {
      what: 'the conflict in the editor',
    });
    const editor = await page.executeScript(`return ${within(form)}.innerText;`);
    assert.match(editor, /On the board now: off until .* \(Back on Monday\)\. It is on the Active tab\./);
    // The board behind the editor is the newer one.
    await page.waitUntil(mainHas('Back on Monday', 'Mona Manager'), { what: 'the newer board' });

    await press(page, 'Save', named(form));
    await page.waitUntil(`${within(form)} === null && ${mainHas('Gone fishing')}`, { what: 'the second save to land' });
    const puts = (await app.standIn.requests()).filter((one) => one.method === 'PUT' && one.path === '/api/v1/dispatch/units/v2');
    assert.equal(puts.length, 2);
    assert.notEqual(puts[0].body.ifUpdatedAt, puts[1].body.ifUpdatedAt);
    assert.equal(puts[1].body.timeOffNote, 'Gone fishing');
  });

  test("the drivers' hours show tightest first, and a run is checked against every driver", async () => {
    const page = app.session;
    await open(page, '/hours/');
    // The age is drawn once the answer's own moment is taken as now: wait for that, not the first drawing.
    await page.waitUntil(mainHas('The fleet, tightest first', 'Dora Driver', 'Hank Hauler', 'Live from Motive, read 1 min ago.'), { what: 'the hours of the fleet' });
    const text = await page.executeScript(`return ${mainText};`);
    assert.match(text, /Live from Motive, read 1 min ago\./);
    assert.ok(text.indexOf('Hank Hauler') < text.indexOf('Mona Manager') && text.indexOf('Mona Manager') < text.indexOf('Dora Driver'), 'refused, then the tightest');
    assert.match(text, /He has minutes, not hours — call him\./);
    assert.match(text, /Motive did not answer for Hank Hauler\. Check Motive\./);

    await fill(page, control('Driving time', '#run-check'), '4:30');
    await press(page, 'Check', named('#run-check'));
    await page.waitUntil(`(${within('#run-check')}.innerText).includes('3 drivers, against 4h30 of driving.')`, { what: 'the answers' });
    const answers = await page.executeScript(`return ${within('#run-check')}.innerText;`);
    assert.ok(answers.indexOf('Yes — today') < answers.indexOf('Yes, but not in one day'), 'by verdict');
  });

  test('a DOT inspection recorded by hand shows in the list with what it owes', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/roadside/');
    await page.waitUntil(mainHas('DOT inspections', 'Sent by drivers', '3 waiting', 'NM2026120700231'), { what: 'the inspections and the reports drivers sent' });
    await press(page, 'Record an inspection');

    // Nothing typed: refused before anything is sent.
    let before = await app.standIn.lastSeq();
    await press(page, 'Record it', { within: FORM });
    await page.waitUntil(mainHas('The inspection number off the report'), { what: 'the refusal of a record without its number' });
    assert.equal((await app.standIn.sentSince(before, 'POST', '/roadside-inspections')).length, 0);

    await fill(page, control('Inspection number'), 'TX2026121500001');
    await fill(page, control('When'), new Date(Date.now() - 2 * 3_600_000).toLocaleString('sv').slice(0, 16).replace(' ', 'T'));
    await fill(page, control('State'), 'Texas');
    await press(page, 'Add a line');
    await fill(page, "document.querySelector('main input[aria-label=\"Section\"]')", '393.9A');
    await mkdir(screensFolder(), { recursive: true });
    await writeFile(path.join(screensFolder(), 'dispatcher--roadside-record-form.png'), await page.screenshot());
    before = await app.standIn.lastSeq();
    // A section without its text: refused, naming the section.
    await press(page, 'Record it', { within: FORM });
    await page.waitUntil(mainHas('“393.9A” has only one of the two.'), { what: 'the one-of-two refusal' });
    await fill(page, "document.querySelector('main input[aria-label=\"What the report says\"]')", 'Inoperable lamp');
    await press(page, 'Record it', { within: FORM });
    await page.waitUntil(mainHas('Recorded. The fifteen days run from the inspection, not from today.', 'TX2026121500001', '1 violation still to correct'), {
      what: 'the notice and the new inspection in the list',
    });
    const [recorded] = await app.standIn.sentSince(before, 'POST', '/roadside-inspections');
    assert.deepEqual(
      { ...recorded.body, inspectedAt: typeof recorded.body.inspectedAt },
      { reportNumber: 'TX2026121500001', inspectedAt: 'string', level: 2, state: 'Texas', violations: [{ code: '393.9A', description: 'Inoperable lamp', against: 'vehicle', outOfService: false }] },
    );
  });

  test('an expired document recorded as renewed from the alerts list, and taken back', { timeout: 120_000 }, async () => {
    const page = app.session;
    // Only a manager records renewals.
    await signOut(page);
    await signInAs(page, 'manager');
    await open(page, '/alerts/');
    const expired = 'The medical certificate of Dora Driver has expired.';
    await page.waitUntil(mainHas('Alerts', expired, 'AHEAD · Unit 101', 'critical'), { what: 'the alerts list' });
    let before = await app.standIn.lastSeq();
    await press(page, 'It was renewed — the copy is not on file yet');
    await fill(page, control('What tells you it was renewed'), 'The MVR of Dec 1 shows it valid to 2028.');
    await press(page, 'Record it');
    const renewed = 'Medical certificate was renewed — the copy has not been uploaded.';
    await page.waitUntil(`${mainHas(renewed)} && !${mainHas(expired)}`, { what: 'the row waiting for the copy' });
    const [recorded] = await app.standIn.sentSince(before, 'POST', '/documents/readiness/renewals');
    assert.deepEqual(recorded.body, { scope: 'driver', typeCode: 'medical_card', driverUserId: 'u4', note: 'The MVR of Dec 1 shows it valid to 2028.' });

    before = await app.standIn.lastSeq();
    await press(page, 'It has not been renewed after all');
    await page.waitUntil(mainHas(expired), { what: 'the expired row back' });
    // The stand-in numbers its renewals from rn1 on each launch.
    assert.equal((await app.standIn.sentSince(before, 'DELETE', '/documents/readiness/renewals/rn1')).length, 1);
  });
});
