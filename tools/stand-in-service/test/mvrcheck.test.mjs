import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORDS } from '../fixture.mjs';
import { started } from './started.mjs';

const SANDBOX_TOKEN = 'sandbox.eyJzdGFuZC1pbiI6dHJ1ZX0.c2lnbmF0dXJlLXNieA';

async function signedIn(t) {
  const s = await started();
  t.after(() => s.standIn.close());
  const login = async (email) => (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] } })).body.accessToken;
  const tokens = { admin: (await s.signIn()).accessToken, manager: await login('manager@stand-in.test'), dispatcher: await login('dispatcher@stand-in.test') };
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  return { ...s, admin: as('admin'), manager: as('manager'), dispatcher: as('dispatcher') };
}

test('the live account the fixture starts with: read by managers, never by a dispatcher, and what the fleet may order follows it', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.dispatcher('GET', '/settings/mvrcheck')).status, 403);
  const { body } = await s.manager('GET', '/settings/mvrcheck');
  assert.deepEqual([body.apiKeyStored, body.maskedKey, body.environment, body.clientName, body.products], [true, '••••Q7aZ', 'production', 'Stand-in Freight LLC', { STATE_MVR: 'Instant MVR', CDLIS: 'CDLIS Search', PSP: 'PSP Report' }]);
  assert.deepEqual((await s.manager('GET', '/mvr-orders/ordering')).body, { available: true, environment: 'production', products: ['STATE_MVR', 'CDLIS', 'PSP'], message: null });

  // Another client clears the products; they are chosen again one kind at a time.
  const moved = await s.manager('PUT', '/settings/mvrcheck/account', { clientGuid: 'cl-sif-oo' });
  assert.deepEqual([moved.body.clientName, moved.body.products, moved.body.orderingAvailable], ['Stand-in Freight owner-operators', { STATE_MVR: null, CDLIS: null, PSP: null }, false]);
  assert.equal((await s.manager('GET', '/mvr-orders/ordering')).body.available, false);
  assert.equal((await s.manager('PUT', '/settings/mvrcheck/account', { products: { CDLIS: 'pr-mvr' } })).status, 400, 'a product of another client');
  assert.equal((await s.manager('PUT', '/settings/mvrcheck/account', { products: { PSP: 'pr-oo-mvr' } })).status, 400, 'a product that does not run the search');
  await s.manager('PUT', '/settings/mvrcheck/account', { products: { STATE_MVR: 'pr-oo-mvr' } });
  const chosen = (await s.manager('PUT', '/settings/mvrcheck/account', { products: { CDLIS: 'pr-oo-cdlis' } })).body;
  assert.deepEqual(chosen.products, { STATE_MVR: 'Owner-operator MVR', CDLIS: 'Owner-operator CDLIS', PSP: null });
  assert.deepEqual((await s.manager('GET', '/mvr-orders/ordering')).body.products, ['STATE_MVR', 'CDLIS']);
  const catalog = (await s.manager('GET', '/settings/mvrcheck/catalog')).body;
  assert.deepEqual([catalog.clients.length, catalog.products.map((one) => one.guid), catalog.productsLeftOut], [2, ['pr-oo-mvr', 'pr-oo-cdlis'], 1]);
});

test('a token and a webhook secret are kept sealed, and never in the request record', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.admin('PUT', '/settings/mvrcheck', { apiKey: 'not.a-token' })).status, 400);
  assert.equal((await s.admin('GET', '/settings/mvrcheck')).body.environment, 'production', 'a refused token changes nothing');

  const stored = (await s.admin('PUT', '/settings/mvrcheck', { apiKey: ` ${SANDBOX_TOKEN} ` })).body;
  assert.deepEqual([stored.environment, stored.maskedKey, stored.clientChosen, stored.testOrderAvailable], ['sandbox', '••••NieA', false, false]);
  assert.deepEqual((await s.admin('GET', '/mvr-orders/ordering')).body, { available: false, environment: 'sandbox', products: [], message: null });

  assert.equal((await s.admin('POST', '/settings/mvrcheck/webhook-secret', { secret: 'x'.repeat(23) })).status, 400);
  const pasted = (await s.admin('POST', '/settings/mvrcheck/webhook-secret', { secret: 'p'.repeat(20) + 'TAIL' })).body;
  assert.deepEqual([pasted.source, pasted.maskedWebhookSecret], ['pasted', '••••TAIL']);
  const made = (await s.admin('POST', '/settings/mvrcheck/webhook-secret', {})).body;
  assert.equal(made.source, 'generated');
  assert.match(made.secret, /^whsec_[\w-]{32}$/);
  const later = (await s.admin('GET', '/settings/mvrcheck')).body;
  assert.equal(JSON.stringify(later).includes(made.secret), false);

  const record = JSON.stringify(await s.control('GET', '/requests'));
  for (const secret of [SANDBOX_TOKEN, 'p'.repeat(20) + 'TAIL', 'x'.repeat(23)]) assert.equal(record.includes(secret), false);
  assert.ok(record.includes('<redacted>'));
});

test('the job location is kept tidied, and removed with three empty texts', async (t) => {
  const s = await signedIn(t);
  for (const body of [{ city: '', county: 'Pima', state: 'AZ' }, { city: 'Tucson', county: '', state: 'Arizona' }]) {
    assert.equal((await s.manager('PUT', '/settings/mvrcheck/job-location', body)).status, 400, JSON.stringify(body));
  }
  const saved = (await s.manager('PUT', '/settings/mvrcheck/job-location', { city: '  South   Tucson ', county: '', state: 'az' })).body;
  assert.deepEqual([saved.jobLocation, saved.jobLocationSetByName], [{ city: 'South Tucson', county: null, state: 'AZ' }, 'Mona Manager']);
  const removed = (await s.manager('PUT', '/settings/mvrcheck/job-location', { city: '', county: '', state: '' })).body;
  assert.deepEqual([removed.jobLocation, removed.jobLocationSetByName], [null, 'Mona Manager']);
});

test('a test order goes only on a sandbox token with a saved product, and is listed attached to nobody', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.admin('POST', '/mvr-orders/test-order', { orderType: 'STATE_MVR', applicant: 'clean' })).status, 409, 'a live token');
  await s.admin('PUT', '/settings/mvrcheck', { apiKey: SANDBOX_TOKEN });
  await s.admin('PUT', '/settings/mvrcheck/account', { clientGuid: 'cl-test' });
  assert.equal((await s.admin('POST', '/mvr-orders/test-order', { orderType: 'STATE_MVR', applicant: 'clean' })).status, 409, 'no product saved');
  const ready = (await s.admin('PUT', '/settings/mvrcheck/account', { products: { STATE_MVR: 'pr-sbx-mvr' } })).body;
  assert.equal(ready.testOrderAvailable, true);
  assert.equal((await s.admin('POST', '/mvr-orders/test-order', { orderType: 'STATE_MVR', applicant: 'somebody' })).status, 400);
  const sent = await s.admin('POST', '/mvr-orders/test-order', { orderType: 'STATE_MVR', applicant: 'records' });
  assert.equal(sent.status, 201);
  const listed = (await s.admin('GET', '/mvr-orders')).body.items.find((one) => one.id === sent.body.id);
  assert.deepEqual(
    [listed.providerOrderId, listed.sandbox, listed.subject.kind, listed.subject.name, listed.status, listed.violations.length, listed.licenseState],
    [sent.body.providerOrderId, true, 'unassigned', 'Casey MVRcheck Test Applicant', 'flagged_for_review', 1, 'AZ'],
  );
});
