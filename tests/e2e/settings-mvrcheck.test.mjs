// The MVRcheck card of the carrier settings in the real program against the stand-in,
// signed in as the administrator: the live account checked and moved to another client
// with its products, the job location changed and removed, a webhook secret shown once,
// and a sandbox token stored, never shown or logged, and a test order sent through it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';
import { screensFolder } from './lib/screens.mjs';
import { choose, control, fieldNamed, fill, landedOn, mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();

const CARD = 'settings-mvrcheck';
const WHERE = `#${CARD}`;
const within = { within: WHERE };
const cardText = `(document.getElementById('${CARD}')?.innerText ?? '')`;
const cardHas = (...words) => words.map((one) => `${cardText}.includes(${JSON.stringify(one)})`).join(' && ');
const SANDBOX_TOKEN = 'sandbox.eyJhcHAiOiJwb21tZXJheSJ9.c2FuZGJveC1zaWduYXR1cmU';

// The page's own confirm dialog answers yes, and keeps the questions it was asked.
const answerYes = (page) => page.executeScript('window.__asked = []; window.confirm = (question) => { window.__asked.push(question); return true; };');
const asked = (page) => page.executeScript('return window.__asked;');

async function openCard(page) {
  await open(page, `/settings/${WHERE}`);
  await page.waitUntil(`${cardHas('Webhook secret')} && ${landedOn(CARD)}`, { what: 'the MVRcheck card, landed on' });
}

// A picture of the card from `heading` down, for a person to look at.
async function picture(page, name, heading) {
  await page.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const at = [...document.querySelectorAll('${WHERE} h2, ${WHERE} h3')].find((h) => h.textContent === arguments[0]);
     // Scrolled as a person would, so the page stops holding the card where it landed.
     window.dispatchEvent(new WheelEvent('wheel'));
     at.scrollIntoView({ block: 'start' });
     requestAnimationFrame(() => requestAnimationFrame(() => done(true)));`,
    [heading],
  );
  await mkdir(screensFolder(), { recursive: true });
  await writeFile(path.join(screensFolder(), `admin--settings-mvrcheck-${name}.png`), await page.screenshot());
}

test('the live account is checked, moved to another client, and given its products', { timeout: 120_000 }, async () => {
  const page = app.session;
  await page.setWindowRect({ width: 1280, height: 860 });
  await openCard(page);
  await page.waitUntil(
    cardHas(
      'Connected to MVRcheck.',
      'Connected to MVRcheck — Live · CRA Stand-in Screening Services · ordering as Stand-in Freight LLC',
      'API token ••••Q7aZ, entered by Olive Office on',
      'State MVR: Instant MVR · CDLIS: CDLIS Search · PSP: PSP Report.',
      'Records are ordered from this app and billed to your MVRcheck account.',
    ),
    { what: 'the live connection' },
  );
  await picture(page, 'live', 'MVRcheck — driving records');
  await press(page, 'Check connection', within);
  await page.waitUntil(cardHas('MVRcheck accepted the token just now.'), { what: 'the check' });

  await press(page, 'Read my clients and products from MVRcheck', within);
  await page.waitUntil(cardHas('Read the list again', 'Every order runs: state driving record.'), { what: 'the list' });
  const before = await app.standIn.lastSeq();
  await answerYes(page);
  await choose(page, 'Order as this MVRcheck client', 'cl-sif-oo', WHERE);
  await press(page, 'Order as this client', within);
  await page.waitUntil(cardHas('The client is saved. Choose its products below, and save them.', 'ordering as Stand-in Freight owner-operators', 'Not saved yet:'), {
    what: 'the client saved and its products suggested',
  });
  assert.deepEqual(await asked(page), ['The products are chosen per client. Changing the client clears all three, and nothing can be ordered from this app until they are chosen again.']);
  await page.waitUntil(
    cardHas(
      'Records cannot be ordered from this app yet: no product is chosen.',
      'MVRcheck lists no product for this client that runs a PSP crash and inspection history.',
      'MVRcheck lists one more product for this client that could not be read here',
    ),
    { what: 'the new client’s products' },
  );
  await picture(page, 'products', 'What this fleet orders');
  await press(page, 'Save the products', within);
  await page.waitUntil(cardHas('The products are saved.', 'State MVR: Owner-operator MVR · CDLIS: Owner-operator CDLIS · PSP: not chosen.'), { what: 'the products saved' });
  assert.deepEqual((await app.standIn.sentSince(before, 'PUT', '/settings/mvrcheck/account')).map((r) => r.body), [
    { clientGuid: 'cl-sif-oo' },
    { products: { STATE_MVR: 'pr-oo-mvr', CDLIS: 'pr-oo-cdlis' } },
  ]);
  assert.equal(await page.executeScript(`return ${cardHas('Not saved yet:')};`), false);
  // What the driving-records pages may order follows at once.
  const ordering = await (await app.standIn.fetchAs({ email: 'office@stand-in.test', password: 'stand-in-office' }, '/mvr-orders/ordering')).json();
  assert.deepEqual(ordering.products, ['STATE_MVR', 'CDLIS']);
});

test('the job location is changed, then removed after asking', { timeout: 90_000 }, async () => {
  const page = app.session;
  await openCard(page);
  await page.waitUntil(`${control('City', WHERE)}?.value === 'Phoenix'`, { what: 'the stored job location' });
  await fill(page, control('City', WHERE), '  Tempe ');
  await fill(page, control('State (two letters)', WHERE), 'az');
  await page.waitUntil(cardHas('Not saved yet.'), { what: 'the change noticed' });
  const before = await app.standIn.lastSeq();
  await press(page, 'Save the job location', within);
  await page.waitUntil(cardHas('The job location is saved. Every order from now on carries it.', 'Job location: Tempe, Maricopa County, AZ — sent with every order.', 'Entered by Olive Office on'), {
    what: 'the job location saved',
  });
  await answerYes(page);
  await press(page, 'Remove it', within);
  await page.waitUntil(cardHas('The job location is removed. Orders go to MVRcheck without one.', 'No job location entered yet. MVRcheck may refuse an order without one.', 'Removed by Olive Office on'), {
    what: 'the job location removed',
  });
  assert.deepEqual((await app.standIn.sentSince(before, 'PUT', '/settings/mvrcheck/job-location')).map((r) => r.body), [
    { city: 'Tempe', county: 'Maricopa', state: 'AZ' },
    { city: '', county: '', state: '' },
  ]);
});

test('a webhook secret is made, shown once as the whole header, and hidden', { timeout: 90_000 }, async () => {
  const page = app.session;
  await openCard(page);
  await page.waitUntil(cardHas('https://fleet.stand-in.test/api/v1/webhooks/mvrcheck', 'Bearer <secret>', 'order.completed, order.canceled', 'Webhook secret ••••3kPw, set by Mona Manager on'), {
    what: 'the webhook values',
  });
  await answerYes(page);
  await press(page, 'Replace the webhook secret', within);
  await page.waitUntil(cardHas('Copy this into the Authorization Header box of the MVRcheck developer portal now.', 'Paste it whole, the word Bearer included.'), { what: 'the secret shown' });
  const header = await page.executeScript(`return document.querySelector('${WHERE} input[aria-label="Webhook Authorization Header"]').value;`);
  assert.match(header, /^Bearer whsec_[\w-]{32}$/);
  const secret = header.slice('Bearer '.length);
  await picture(page, 'secret', 'MVRcheck — driving records');
  await press(page, 'It is in the portal — hide it', within);
  await page.waitUntil(`!document.querySelector('${WHERE} input[aria-label="Webhook Authorization Header"]') && ${cardHas(`Webhook secret ••••${secret.slice(-4)}, set by Olive Office on`)}`, {
    what: 'the secret hidden',
  });
  assert.equal(await page.executeScript(`return document.documentElement.outerHTML.includes(${JSON.stringify(secret)});`), false);
  assert.equal(app.driver.hasLine(new RegExp(secret)), false, 'a log line carries the secret');
});

test('a sandbox token is stored without being shown or logged, and a test order goes through it', { timeout: 150_000 }, async () => {
  const page = app.session;
  await openCard(page);
  const box = 'Replace the MVRcheck API token';
  await page.typeInto(await fieldNamed(page, box, WHERE), 'sandbox.two parts');
  await press(page, 'Check and store the token', within);
  await page.waitUntil(cardHas('That is not an MVRcheck API token.'), { what: 'the mistyped token refused' });
  const before = await app.standIn.lastSeq();
  assert.deepEqual(await app.standIn.sentSince(0, 'PUT', '/settings/mvrcheck'), []);

  await fill(page, control(box, WHERE), '');
  await page.typeInto(await fieldNamed(page, box, WHERE), SANDBOX_TOKEN);
  await press(page, 'Check and store the token', within);
  await page.waitUntil(cardHas('MVRcheck accepted the token. It is stored sealed, and only its last four characters are shown again.', 'Connected to MVRcheck’s sandbox.', 'Sandbox: test orders only, never a real person'), {
    what: 'the sandbox token stored',
  });
  await page.waitUntil(cardHas(`API token ••••${SANDBOX_TOKEN.slice(-4)}`, 'Connected to MVRcheck — Sandbox · CRA MVRcheck Sandbox · no client chosen yet', 'Send a test order'), {
    what: 'the card read again',
  });
  assert.equal(await page.executeScript(`return ${control(box, WHERE)}.value;`), '');
  assert.equal(await page.executeScript(`return document.documentElement.outerHTML.includes(${JSON.stringify(SANDBOX_TOKEN)});`), false);
  const record = JSON.stringify(await app.standIn.requests());
  assert.equal(record.includes(SANDBOX_TOKEN), false, 'the stand-in recorded the token');
  assert.deepEqual((await app.standIn.sentSince(before, 'PUT', '/settings/mvrcheck')).map((r) => r.body), [{ apiKey: '<redacted>' }]);
  assert.equal(app.driver.hasLine(new RegExp(SANDBOX_TOKEN.split('.')[2])), false, 'a log line carries the token');

  // The sandbox's only client starts chosen, and its suggested products are saved.
  await page.waitUntil(cardHas('Choose the client and at least one product above, and save them. A test order can be sent after that.'), { what: 'the test order waiting' });
  await press(page, 'Read my clients and products from MVRcheck', within);
  await page.waitUntil(`${control('Order as this MVRcheck client', WHERE)}?.value === 'cl-test'`, { what: 'the only client chosen' });
  await press(page, 'Order as this client', within);
  await page.waitUntil(`${cardHas('The client is saved.')} && ${control('State MVR', WHERE)}?.value === 'pr-sbx-mvr'`, { what: 'the sandbox client saved, its products suggested' });
  await press(page, 'Save the products', within);
  await page.waitUntil(cardHas('The products are saved.', 'A test order can be sent from this card.', 'With no job location entered above, it carries Phoenix, Maricopa County, AZ'), {
    what: 'the sandbox products saved',
  });

  await choose(page, 'Product', 'PSP', WHERE);
  await choose(page, 'Test applicant', 'records', WHERE);
  await press(page, 'Send a test order', within);
  await page.waitUntil(cardHas('The test order went to MVRcheck’s sandbox as order SBX-7001. Its canned result is read like a real one and listed on Driving records, attached to nobody.'), {
    what: 'the test order sent',
  });
  await picture(page, 'sandbox', 'Send a test order');
  await press(page, 'Open it on Driving records', within);
  await page.waitUntil(mainHas('Sandbox test order — Casey MVRcheck Test Applicant', 'SBX-7001'), { what: 'the test order on Driving records' });
  assert.match(await page.executeScript('return location.pathname + location.search;'), /^\/mvr\/\?order=m\d+$/);
});
