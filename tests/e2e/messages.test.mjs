// Sending and messages in the real program against the stand-in, one launch signed in as
// the office user: two documents sent from the outbox and the mail system's answer seen;
// a contact added to the phone book; a message written to the drivers and who has read it.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { waitFor } from './lib/util.mjs';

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

// The reference of the field labelled `label`, once it is there.
async function fieldNamed(page, label, within) {
  await page.waitUntil(`!!${control(label, within)}`, { what: `the field "${label}"` });
  return Object.values(await page.executeScript(`return ${control(label, within)};`))[0];
}

async function type(page, label, text, within) {
  await page.typeInto(await fieldNamed(page, label, within), text);
}

// The requests the page sent since `since` (a request sequence number).
async function sent(since, method, apiPath) {
  const requests = await app.standIn.requests();
  return requests.filter((r) => r.seq > since && r.method === method && r.path === `/api/v1${apiPath}`);
}

const lastSeq = async () => (await app.standIn.requests()).at(-1)?.seq ?? 0;

// A call of the driver app: the driver presses "I have read it" under a message.
async function driverReads(messageId) {
  const driver = STAND_IN_USERS.driver;
  const login = await fetch(`${app.standIn.origin}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email: driver.email, password: driver.password }),
  });
  const { accessToken } = await login.json();
  const answer = await fetch(`${app.standIn.origin}/api/v1/messages/${encodeURIComponent(messageId)}/acknowledge`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${accessToken}` },
  });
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

    const before = await lastSeq();
    await press(page, 'Send');
    await page.waitUntil(mainHas('On its way to claims@harbor-mutual.example. It shows below as soon as the mail system answers.'), { what: 'the send to be taken' });
    const [request] = await sent(before, 'POST', '/outbox');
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
    const before = await lastSeq();
    await press(page, 'Save', '[role="dialog"]');
    await page.waitUntil(
      "(document.querySelector('[role=\"dialog\"]')?.innerText ?? '').includes('Phone must be in E.164 format, e.g. +16025551234 (a + followed by country code and number).')",
      { what: 'the E.164 refusal' },
    );
    assert.equal((await sent(before, 'POST', '/contacts')).length, 0, 'a refused phone is never sent');

    const phone = await fieldNamed(page, 'Phone (E.164) *', '[role="dialog"]');
    await page.clearElement(phone);
    await page.typeInto(phone, '+16025550111');
    await press(page, 'Save', '[role="dialog"]');
    await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'the form to close' });
    const [created] = await sent(before, 'POST', '/contacts');
    assert.deepEqual(created.body, { name: 'Yard gate', phone: '+16025550111', kind: 'driver' });
    await page.waitUntil(mainHas('Yard gate', '+16025550111'), { what: 'the new contact in the list' });
  });

  test('a message goes to the drivers, and the page shows who has read it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/messages/new/');
    await page.waitUntil(mainHas('Everyone', '(2 drivers)'), { what: 'the composer with the list of drivers' });
    await page.typeInto(await page.findElement('main textarea'), 'The wash bay is closed on Friday.');
    await page.waitUntil(mainHas('This reaches 2 people.'), { what: 'the preview' });
    const before = await lastSeq();
    await press(page, 'Send — in the app only, no texts');
    await page.waitUntil("location.pathname === '/messages/detail/'", { what: 'the message’s page' });
    await page.waitUntil(mainHas('Sent. No text messages — it is in the app.', 'Who has read it', '0 of 2 acknowledged', 'Still waiting (2)'), { what: 'the sent message' });
    const [request] = await sent(before, 'POST', '/messages');
    assert.equal(request.body.body, 'The wash bay is closed on Friday.');
    assert.deepEqual(request.body.expect, { smsCount: 0, userIds: ['u2', 'u4'] });
    assert.equal(request.body.expiresInDays, 3);

    const id = await page.executeScript("return new URLSearchParams(location.search).get('id');");
    await driverReads(id);
    await open(page, `/messages/detail/?id=${encodeURIComponent(id)}`);
    await page.waitUntil(mainHas('1 of 2 acknowledged', 'Still waiting (1)', 'Read it (1)', 'Dora Driver'), { what: 'the driver who read it' });
  });
});
