// The users pages in the real program against the stand-in, one launch signed in as the
// office user (an administrator): the accounts list, an account added and edited, trucks set
// by hand, the row's switches, a password and an auditor's PIN set by the office, the reset
// requests, the drivers from Motive created, linked and unlinked, and the read-only view of
// a driver opened from her row.
import { before, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { screensFolder } from './lib/screens.mjs';
import { dismissPinPrompt, open } from './lib/sign-in.mjs';
import { choose, control, fieldNamed, mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();
before(() => mkdir(screensFolder(), { recursive: true }));
const click = { links: false, through: 'driver' };
const byName = { links: false, byName: true };

// The text of the users table's row that names `name`.
const rowOf = (name) =>
  `([...document.querySelectorAll('main table[aria-label="Users"] tbody tr')].find((tr) => tr.innerText.includes(${JSON.stringify(name)}))?.innerText ?? '')`;
// The check box labelled `label` in the row that names `name`.
const checkIn = (name, label) =>
  `[...[...document.querySelectorAll('main table[aria-label="Users"] tbody tr')].find((tr) => tr.innerText.includes(${JSON.stringify(name)}))
  ?.querySelectorAll('label') ?? []].find((l) => l.textContent.trim() === ${JSON.stringify(label)})?.querySelector('input')`;
const motiveRow = (name) =>
  `([...document.querySelectorAll('main table[aria-label="Drivers from Motive"] tbody tr')].find((tr) => tr.cells[1]?.innerText.includes(${JSON.stringify(name)}))?.innerText ?? '')`;
// The enabled button `label` in the Motive row that names `name`.
const pressIn = (name, label) =>
  `[...([...document.querySelectorAll('main table[aria-label="Drivers from Motive"] tbody tr')].find((tr) => tr.cells[1]?.innerText.includes(${JSON.stringify(name)}))?.querySelectorAll('button') ?? [])].find((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled)`;

async function pressInRow(page, name, label) {
  await page.waitUntil(`!!${pressIn(name, label)}`, { what: `"${label}" on ${name}'s row` });
  await page.executeScript(`${pressIn(name, label)}.click();`);
}

async function openUsers(page) {
  await open(page, '/users/');
  await page.waitUntil(`${rowOf('Dora Driver')} !== ''`, { what: 'the accounts' });
}

suite('users', () => {
  test('the accounts list shows each role, its trucks, the phone that cannot warn a driver and the row’s actions', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    const dora = await page.executeScript(`return ${rowOf('Dora Driver')};`);
    assert.match(dora, /driver@stand-in\.test/);
    assert.match(dora, /Only while they are looking at it/);
    assert.match(dora, /Driver\s+Active/);
    assert.match(dora, /Documents\s+Edit\s+Trucks\s+Owns\s+Authenticate as Dora Driver \(read only\)\s+Reset password/);
    const olive = await page.executeScript(`return ${rowOf('Olive Office')};`);
    assert.match(olive, /101\s+106/);
    assert.doesNotMatch(olive, /Reset password/, 'nobody resets their own password here');
    assert.match(await page.executeScript(`return ${rowOf('Abe Auditor')};`), /Document PIN/);
    assert.equal(await page.executeScript(`return ${checkIn('Dale Dispatcher', 'Restricted file')}.checked;`), true);
    assert.equal(await page.executeScript(`return ${checkIn('Mona Manager', 'Also drives')}.checked;`), true);
    const tooltip = await page.executeScript(
      "return document.querySelector('main table[aria-label=\"Users\"] a.chip.tone-sky')?.parentElement.getAttribute('title');",
    );
    assert.equal(tooltip, 'Attached by Motive');
    await page.waitUntil(mainHas('marks a unit attached by Motive rather than typed in here.', 'adds a driver\'s view of this person\'s own trucks.'), {
      what: 'the two footnotes',
    });
    await writeFile(path.join(screensFolder(), 'admin--users-list.png'), await page.screenshot());
  });

  test('a driver account is added with her trucks, then made a dispatcher, who gives them up', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Add user', click);
    const since = await app.standIn.lastSeq();
    await page.typeInto(await fieldNamed(page, 'Email *'), 'nina@stand-in.test');
    await page.typeInto(await fieldNamed(page, 'Name *'), 'Nina Novak');
    await page.typeInto(await fieldNamed(page, 'Password *'), 'long enough');
    await page.executeScript(
      "[...[...document.querySelectorAll('main fieldset')].find((f) => f.innerText.startsWith('Trucks they drive')).querySelectorAll('label')].find((l) => l.textContent.trim() === '105').querySelector('input').click();",
    );
    await page.executeScript(
      `const select = document.querySelector('main select[aria-label="Where this driver\\'s weigh-station warning comes from"]');
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'device');
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    await page.waitUntil(mainHas('Nothing warns this driver until they sign in on their phone'), { what: 'the note on a phone not yet signed in' });
    await writeFile(path.join(screensFolder(), 'admin--users-new.png'), await page.screenshot());
    await press(page, 'Save', click);

    await page.waitUntil(`${rowOf('Nina Novak')}.includes('105')`, { what: 'her account in the list with truck 105' });
    const [post] = await app.standIn.sentSince(since, 'POST', '/users');
    assert.deepEqual(post.body, {
      email: 'nina@stand-in.test',
      password: '<redacted>',
      name: 'Nina Novak',
      role: 'driver',
      ownedUnitNumbers: [],
      assignedUnitNumbers: ['105'],
      geofenceAlertSource: 'device',
    });
    assert.match(await page.executeScript(`return ${rowOf('Nina Novak')};`), /Nothing from the phone yet/);

    const edit = await app.standIn.lastSeq();
    await press(page, 'Edit Nina Novak', byName);
    await page.waitUntil(mainHas('Edit user', 'Trucks are changed from the row, not here.'), { what: 'the edit form' });
    await choose(page, 'Role *', 'dispatcher');
    await press(page, 'Save', click);
    await page.waitUntil(`${rowOf('Nina Novak')}.includes('Dispatcher')`, { what: 'her new role in the list' });
    const [patch] = await app.standIn.sentSince(edit, 'PATCH', '/users/u101');
    assert.deepEqual(patch.body, { name: 'Nina Novak', role: 'dispatcher', active: true, assignedUnitNumbers: [] });
  });

  test('a truck set by hand joins the one Motive gave the driver, and says who set it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Trucks Dora Driver drives', byName);
    await page.waitUntil(mainHas('Trucks Dora Driver drives', 'From Motive — last changed Jan 5, 2026', 'also Mona Manager', 'Nothing changed yet.'), {
      what: 'the units dialog',
    });
    const since = await app.standIn.lastSeq();
    await page.executeScript(
      "[...document.querySelectorAll('main section label')].find((l) => l.textContent.trim().startsWith('102')).querySelector('input').click();",
    );
    await press(page, 'Save', click);
    await page.waitUntil(`${rowOf('Dora Driver')}.includes('102')`, { what: '102 on her row' });
    const [patch] = await app.standIn.sentSince(since, 'PATCH', '/users/u4/assigned-units');
    assert.deepEqual(patch.body, { unitNumbers: ['101', '102'] });

    await press(page, 'Trucks Dora Driver drives', byName);
    await page.waitUntil(mainHas('Last changed by Olive Office on', 'Set here by Olive Office on', 'Motive still has this truck on nobody, so this stands.'), {
      what: 'who set 102, and that Motive has nobody on it',
    });
    await press(page, 'Cancel', click);
  });

  test('the row’s switches save at once: also drives, and the restricted file', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    const since = await app.standIn.lastSeq();
    await page.executeScript(`${checkIn('Dale Dispatcher', 'Also drives')}.click();`);
    await page.waitUntil(`${rowOf('Dale Dispatcher')}.includes('No trucks on this account yet — the driver view stays hidden until one is assigned.')`, {
      what: 'the note that his driver view waits for a truck',
    });
    await page.executeScript(`${checkIn('Dale Dispatcher', 'Restricted file')}.click();`);
    await page.waitUntil(`${checkIn('Dale Dispatcher', 'Restricted file')}?.checked === false`, { what: 'the restricted file taken away' });
    const patches = await app.standIn.sentSince(since, 'PATCH', '/users/u3');
    assert.deepEqual(
      patches.map((one) => one.body),
      [{ alsoDrives: true }, { maySeeRestrictedDocuments: false }],
    );
  });

  test('a password set for a caller works at once, and the reset requests show who asked', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Reset the password for Dora Driver', byName);
    await page.waitUntil(mainHas('Reset the password for Dora Driver', 'driver@stand-in.test — nothing is emailed.'), { what: 'the reset form' });
    await page.typeInto(await fieldNamed(page, 'New password *'), 'read-it-to-her');
    await press(page, 'Reset password', click);
    await page.waitUntil(mainHas('Dora Driver’s password is changed.'), { what: 'the answer’s sentence' });
    const signedIn = await app.standIn.fetchAs({ email: 'driver@stand-in.test', password: 'read-it-to-her' }, '/auth/me');
    assert.equal(signedIn.status, 200);
    await press(page, 'Dismiss', click);

    const asked = await fetch(`${app.standIn.origin}/api/v1/auth/forgot-password`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ email: 'nobody@stand-in.test' }),
    });
    assert.equal(asked.status, 200);
    await press(page, 'Password reset requests');
    await page.waitUntil(mainHas('nobody@stand-in.test', 'no account with that address', '4 requests', 'Page 1 of 1'), { what: 'the reset requests' });
    const rows = await page.executeScript("return [...document.querySelectorAll('main tbody tr')].map((tr) => tr.cells[1].innerText + ' · ' + tr.cells[3].innerText.split('\\n')[0]);");
    assert.deepEqual(rows, [
      'nobody@stand-in.test · No account with that address',
      'driver@stand-in.test · Refused by the mail service',
      'dale.dispatch@stand-in.test · No account with that address',
      'manager@stand-in.test · Emailed',
    ]);
    await page.waitUntil(mainHas('region US-WEST-2: driver@stand-in.test', 'Link used'), { what: 'the cleaned detail line and the used link' });
  });

  test('an auditor’s document PIN takes digits only', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Set the document PIN for Abe Auditor', byName);
    const pin = await fieldNamed(page, 'PIN (4–8 digits) *');
    await page.typeInto(pin, '12-a 3');
    assert.equal(await page.executeScript("return document.querySelector('main form button[type=submit]').disabled;"), true);
    await page.typeInto(pin, '4567890');
    assert.equal(await page.executeScript(`return ${control('PIN (4–8 digits) *')}.value;`), '12345678');
    const since = await app.standIn.lastSeq();
    await press(page, 'Set the PIN', click);
    await page.waitUntil(mainHas('The document PIN for Abe Auditor is set.'), { what: 'the PIN set' });
    const [sent] = await app.standIn.sentSince(since, 'POST', '/users/u5/document-pin');
    assert.deepEqual(sent.body, { pin: '<redacted>' });
  });

  test('drivers from Motive get accounts in bulk, their passwords shown once', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Drivers from Motive');
    await page.waitUntil(`${motiveRow('Sam Reyes')} !== ''`, { what: 'the Motive drivers' });
    const order = await page.executeScript(
      "return [...document.querySelectorAll('main table[aria-label=\"Drivers from Motive\"] tbody tr')].map((tr) => tr.cells[1].innerText.split('\\n')[0]);",
    );
    assert.deepEqual(order, ['ORTEGA, RAY', 'Mona Manager', 'Luis Ortiz', 'Sam Reyes', 'Rita Retired', 'Dora Driver']);
    await page.waitUntil(mainHas('Everyone Motive has 6', 'Needs you 1', 'Linked to nobody 1', 'Ready to create 2', 'Create 2 accounts'), { what: 'the chips and the bulk bar' });
    await writeFile(path.join(screensFolder(), 'admin--users-motive-list.png'), await page.screenshot());

    const since = await app.standIn.lastSeq();
    await press(page, 'Create 2 accounts', click);
    await page.waitUntil(mainHas('2 accounts created — write these passwords down now'), { what: 'the accounts created' });
    const [sent] = await app.standIn.sentSince(since, 'POST', '/users/motive-drivers/import');
    assert.deepEqual(sent.body, { emails: ['luis.ortiz@example.test', 'sam.reyes@example.test'] });
    const sam = await page.executeScript(
      "const row = [...document.querySelectorAll('main table[aria-label=\"Accounts created\"] tbody tr')].find((tr) => tr.innerText.includes('Sam Reyes')); const cell = row.querySelector('td:nth-child(3) > span'); return [cell.getAttribute('aria-label'), [...cell.querySelectorAll(':scope > span > span:last-child')].map((box) => box.textContent)];",
    );
    const [password, boxes] = sam;
    assert.equal(boxes.length, 4, 'four boxes to read out');
    assert.equal(boxes.join('-'), password);
    const signedIn = await app.standIn.fetchAs({ email: 'sam.reyes@example.test', password }, '/auth/me');
    assert.equal((await signedIn.json()).assignedUnitNumbers.join(), '106');
    await writeFile(path.join(screensFolder(), 'admin--users-motive-created.png'), await page.screenshot());
    await press(page, 'Done', click);
    await page.waitUntil(`${motiveRow('Sam Reyes')}.includes('Has an account')`, { what: 'Sam Reyes linked after the fresh load' });
  });

  test('a Motive driver without an email gets the account typed in, and shows what Motive knows', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/users/motive/');
    await page.waitUntil(`${motiveRow('ORTEGA, RAY')} !== ''`, { what: 'the Motive drivers' });
    await pressInRow(page, 'ORTEGA, RAY', 'What Motive knows');
    await page.waitUntil(mainHas('What Motive knows about ORTEGA, RAY', '60 hours in 7 days', '88 E Benson Hwy, Tucson, AZ 85706', 'Motive holds no email for this driver.'), {
      what: 'what Motive knows about him',
    });
    await pressInRow(page, 'ORTEGA, RAY', 'Link an account');
    await page.waitUntil(mainHas('There is no driver account here that could be ORTEGA, RAY'), { what: 'nobody to link him to' });
    await pressInRow(page, 'ORTEGA, RAY', 'Create the account');
    await page.waitUntil(mainHas('The trucks Motive has them on (104) and anything they own come with the account.'), { what: 'the create pane' });
    await page.typeInto(await fieldNamed(page, 'Email *'), 'ray@');
    await press(page, 'Create the account for ORTEGA, RAY', click);
    await page.waitUntil(mainHas('“ray@” is not an email address.'), { what: 'the address refused before anything is sent' });
    const since = await app.standIn.lastSeq();
    await page.typeInto(await fieldNamed(page, 'Email *'), 'stand-in.test');
    const name = await fieldNamed(page, 'Name');
    await page.clearElement(name);
    await page.typeInto(name, 'Ray Ortega');
    await press(page, 'Create the account for ORTEGA, RAY', click);
    await page.waitUntil(mainHas('1 account created — write these passwords down now', 'ray@stand-in.test'), { what: 'his account created' });
    const [sent] = await app.standIn.sentSince(since, 'POST', '/users/motive-drivers/create');
    assert.deepEqual(sent.body, { motiveDriverId: 'm-2003', email: 'ray@stand-in.test', name: 'Ray Ortega' });
  });

  test('a link undone pairs again on the email, and is made by hand', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/users/motive/');
    await page.waitUntil(`${motiveRow('Dora Driver')}.includes('Paired on the email by a sync')`, { what: 'Dora paired by a sync' });
    await pressInRow(page, 'Dora Driver', 'Undo the link');
    await page.waitUntil(mainHas('Undo the link between driver@stand-in.test and this Motive driver?'), { what: 'the undo pane' });
    await page.executeScript("[...document.querySelectorAll('main section[aria-label=\"Undo the link\"] button')].find((b) => b.textContent === 'Undo the link').click();");
    await page.waitUntil(mainHas('driver@stand-in.test is no longer tied to this Motive driver.'), { what: 'the link undone' });
    await page.waitUntil(`${motiveRow('Dora Driver')}.includes('Matched on email')`, { what: 'Dora matched on her email' });
    await pressInRow(page, 'Dora Driver', 'Link this account');
    await page.waitUntil(mainHas('driver@stand-in.test is now Dora Driver in Motive.'), { what: 'the link made by hand' });
    await page.waitUntil(`${motiveRow('Dora Driver')}.includes('Linked by someone in the office')`, { what: 'Dora linked by the office' });
  });

  test('the read-only view of a driver opens from her row', { timeout: 120_000 }, async () => {
    const page = app.session;
    await openUsers(page);
    await press(page, 'Authenticate as Dora Driver (read only)', click);
    await page.waitUntil("location.pathname === '/' && document.body.innerText.includes('Viewing as Dora Driver. Read only')", { what: 'the view of Dora' });
    // Entering and leaving the view are full page loads, each followed by the PIN offer.
    await dismissPinPrompt(page);
    await page.executeScript("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Exit').click();");
    await page.waitUntil("location.pathname.startsWith('/drivers/detail') && !document.body.innerText.includes('Viewing as Dora Driver')", { what: 'back on the office account' });
    await dismissPinPrompt(page);
  });
});
