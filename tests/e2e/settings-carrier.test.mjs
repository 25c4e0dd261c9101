// The carrier settings in the real program against the stand-in, signed in as the
// administrator: office rules changed and read back, QuickBooks coming back from its
// connection page and connected again in a browser, a Kelvandor key shown once, the
// Motive link on /settings/eld, and what a manager sees.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInApp } from './lib/suite.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { choose, control, fieldNamed, fill, landedOn, mainHas, mainText, press, sectionHas, sectionText, within } from './lib/page-actions.mjs';

const app = signedInApp();

// Replaces what the field labelled `label` holds with `text`: emptied as a deletion would
// (the driver's clear passes a controlled field by), then typed.
async function retype(page, label, text, where) {
  const field = await fieldNamed(page, label, where);
  await fill(page, control(label, where), '');
  if (text) await page.typeInto(field, text);
}

// The page's own confirm dialog answers yes, and keeps the questions it was asked.
const answerYes = (page) => page.executeScript('window.__asked = []; window.confirm = (question) => { window.__asked.push(question); return true; };');

test('the pay period and the office phone are changed, said back and kept', { timeout: 120_000 }, async () => {
  const page = app.session;
  await open(page, '/settings/#settings-office-phone');
  await page.waitUntil(landedOn('settings-office-phone'), { what: 'the page to land on the office phone' });
  await page.waitUntil(sectionHas('settings-pay-period', 'Pay periods run every two weeks. The one running now is'), { what: 'the pay period' });

  const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Phoenix' }).format(new Date());
  const before = await app.standIn.lastSeq();
  await retype(page, 'First day of a pay period', today, '#settings-pay-period');
  await choose(page, 'How often', '7', '#settings-pay-period');
  await page.waitUntil(sectionHas('settings-pay-period', 'With this, the pay period running now is'), { what: 'the preview' });
  await press(page, 'Change the pay period', within('settings-pay-period'));
  await page.waitUntil(sectionHas('settings-pay-period', 'Pay periods run every week from now on. The one running now is', 'Set by Olive Office on'), { what: 'the pay period set' });
  assert.deepEqual((await app.standIn.sentSince(before, 'POST', '/settings/pay-period')).map((r) => r.body), [{ firstDay: today, lengthDays: 7 }]);

  await retype(page, 'Office phone number', '', '#settings-office-phone');
  await press(page, 'Hide the button', within('settings-office-phone'));
  await page.waitUntil(sectionHas('settings-office-phone', 'The driver app will show no Call office button.', 'No number is set, so the driver app shows no Call office button.'), {
    what: 'the number cleared',
  });
  await retype(page, 'Office phone number', '602 555 0142', '#settings-office-phone');
  await press(page, 'Save the number', within('settings-office-phone'));
  await page.waitUntil(sectionHas('settings-office-phone', 'The driver app’s Call office button will dial (602) 555-0142.'), { what: 'the number saved' });
  assert.deepEqual((await app.standIn.sentSince(before, 'POST', '/settings/office-phone')).map((r) => r.body), [{ phone: '' }, { phone: '602 555 0142' }]);

  // A new page load reads both back from the service.
  await open(page, '/settings/');
  await page.waitUntil(sectionHas('settings-pay-period', 'Pay periods run every week.') + ' && ' + sectionHas('settings-office-phone', 'Drivers’ Call office button dials (602) 555-0142.'), {
    what: 'both read back',
  });
});

test('coming back from QuickBooks’ connection page with a refusal says so and leaves /settings in the address', { timeout: 60_000 }, async () => {
  const page = app.session;
  await open(page, '/settings/?quickbooks=error&reason=access_denied');
  await page.waitUntil(sectionHas('settings-quickbooks', 'QuickBooks was not connected: access was not allowed on Intuit’s page. Nothing was changed.'), { what: 'the refusal' });
  assert.deepEqual(await page.executeScript('return [location.pathname, location.search];'), ['/settings/', '']);
});

test('QuickBooks is disconnected here, connected again in a browser, and its bank account chosen', { timeout: 120_000 }, async () => {
  const page = app.session;
  await open(page, '/settings/');
  await page.waitUntil(sectionHas('settings-quickbooks', 'Connected to QuickBooks Online — Live · Stand-in Freight LLC', 'Operating checking ··1234'), { what: 'the connection' });
  await answerYes(page);
  await press(page, 'Disconnect', within('settings-quickbooks'));
  await page.waitUntil(sectionHas('settings-quickbooks', 'QuickBooks is disconnected.', 'QuickBooks is not connected.', 'Intuit’s page does not open inside Vantrelle Desktop.'), { what: 'the card disconnected' });
  assert.deepEqual(await page.executeScript('return window.__asked;'), ['Disconnect QuickBooks? The Reconcile tab stops reading it until it is connected again. The reasons already given for discrepancies stay.']);
  assert.equal(await page.executeScript(`return !!${`[...document.querySelectorAll('#settings-quickbooks button')].find((b) => b.textContent === 'Connect QuickBooks')`};`), false);

  // The administrator connects in a web browser, and Intuit sends the answer to the service.
  const connect = await app.standIn.fetchAs(STAND_IN_USERS.admin, '/quickbooks/connect', { method: 'POST' });
  const state = new URL((await connect.json()).url).searchParams.get('state');
  const back = await fetch(`${app.standIn.origin}/api/v1/quickbooks/callback?state=${state}&code=stand-in-code`);
  assert.equal(back.status, 200);

  // Back in the program's window.
  await page.executeScript("window.dispatchEvent(new Event('focus'));");
  await page.waitUntil(sectionHas('settings-quickbooks', 'QuickBooks is connected.', 'Connected to QuickBooks Online'), { what: 'the new connection' });
  // Without a bank account the picker opens by itself.
  await choose(page, 'Bank account in QuickBooks', '36', '#settings-quickbooks');
  await press(page, 'Save', within('settings-quickbooks'));
  await page.waitUntil(sectionHas('settings-quickbooks', 'The bank account to reconcile is saved: Payroll checking ··5678.', 'Bank account: Payroll checking ··5678.'), { what: 'the account saved' });
});

test('a Kelvandor key is shown once and hidden', { timeout: 60_000 }, async () => {
  const page = app.session;
  await open(page, '/settings/');
  await press(page, 'Create a key', within('settings-kelvandor'));
  await page.waitUntil(sectionHas('settings-kelvandor', 'Copy this key now; it is not shown again.', 'Paste it once in Kelvandor → Settings → Pommeray.'), { what: 'the new key' });
  const key = await page.executeScript(`return document.querySelector('#settings-kelvandor input[aria-label="Kelvandor key"]').value;`);
  assert.match(key, /^kv_[\w-]{32}$/);
  assert.ok((await page.executeScript(`return ${sectionText('settings-kelvandor')};`)).includes(`Key ••••${key.slice(-4)} · created by Olive Office on`));
  await press(page, 'It is in Kelvandor — hide it', within('settings-kelvandor'));
  await page.waitUntil(`!document.querySelector('#settings-kelvandor input[aria-label="Kelvandor key"]')`, { what: 'the key hidden' });
  assert.equal(await page.executeScript(`return document.documentElement.outerHTML.includes(${JSON.stringify(key)});`), false);
  await answerYes(page);
  await press(page, 'Remove key', within('settings-kelvandor'));
  await page.waitUntil(sectionHas('settings-kelvandor', 'The key is removed. Kelvandor can no longer read this fleet’s alerts.', 'No key yet.'), { what: 'the key removed' });
});

test('the Motive link refuses a mistyped key, takes one, fetches again and disconnects', { timeout: 120_000 }, async () => {
  const page = app.session;
  await open(page, '/settings/eld/');
  await page.waitUntil(mainHas('Motive (ELD) connection', 'No Motive account is connected'), { what: 'the ELD page' });
  await retype(page, 'Motive API key', 'mistyped');
  await press(page, 'Connect', { links: false });
  await page.waitUntil(mainHas('Motive refused that key.'), { what: 'the key refused' });
  await retype(page, 'Motive API key', 'mtv_0123456789abcdefWXYZ');
  await press(page, 'Connect', { links: false });
  await page.waitUntil(mainHas('Motive is connected. The first sweep picks it up within the quarter hour', 'Key on file', '••••WXYZ'), { what: 'the key taken' });
  await press(page, 'Fetch everything again');
  await page.waitUntil(mainHas('Fetched the last two weeks from Motive again'), { what: 'the fetch' });
  await press(page, 'Disconnect');
  await page.waitUntil(mainHas('Disconnect Motive?', 'stays exactly where it is'), { what: 'the question' });
  await press(page, 'Yes, disconnect');
  await page.waitUntil(mainHas('Motive is disconnected. Nothing that has already arrived has been removed', 'No Motive account is connected'), { what: 'the link gone' });
  assert.equal(await page.executeScript(`return ${mainText}.includes('mtv_0123456789abcdefWXYZ');`), false);
});

test('a manager sees what only an administrator may change, and nothing of QuickBooks is asked', { timeout: 90_000 }, async () => {
  const page = app.session;
  await signOut(page);
  await signInAs(page, 'manager');
  const before = await app.standIn.lastSeq();
  await open(page, '/settings/');
  await page.waitUntil(sectionHas('settings-quickbooks', 'Connecting QuickBooks and choosing its bank account are for an administrator.'), { what: 'the QuickBooks notice' });
  await page.waitUntil(sectionHas('settings-deletion-pin', 'Only an administrator can set this.') + ' && ' + sectionHas('settings-pay-period', 'Change the pay period'), {
    what: 'the manager’s sections',
  });
  assert.deepEqual(await app.standIn.sentSince(before, 'GET', '/quickbooks/status'), []);
});
