import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORDS } from '../fixture.mjs';
import { started } from './started.mjs';

const NOW = Date.parse('2025-04-10T18:00:00Z');

async function signedIn(t, now = () => NOW) {
  const s = await started({ now });
  t.after(() => s.standIn.close());
  const admin = (await s.signIn()).accessToken;
  const manager = (await s.api('POST', '/auth/login', { body: { email: 'manager@stand-in.test', password: PASSWORDS['manager@stand-in.test'] } })).body.accessToken;
  const as = (token) => (method, path, body) => s.api(method, path, { body, token });
  return { ...s, admin: as(admin), manager: as(manager) };
}

test('a service category with records filed under it is refused deletion; a new one takes its id from the label', async (t) => {
  const s = await signedIn(t);
  const listed = (await s.manager('GET', '/settings/service-categories?includeInactive=true')).body;
  assert.deepEqual(listed.find((category) => category.slug === 'pm_service').recordCount, 2);
  const refused = await s.manager('DELETE', '/settings/service-categories/sc1');
  assert.equal(refused.status, 409);
  assert.match(refused.body.message, /filed under “PM service”/);
  const added = await s.manager('POST', '/settings/service-categories', { label: 'Routine PM (Oil/Filters)', hint: '', active: true });
  assert.deepEqual([added.status, added.body.slug, added.body.recordCount], [201, 'routine_pm_oil_filters', 0]);
  assert.equal((await s.manager('PATCH', `/settings/service-categories/${added.body.id}`, { slug: 'other' })).status, 400);
  assert.equal((await s.manager('DELETE', `/settings/service-categories/${added.body.id}`)).status, 204);
});

test('a document type renamed by an administrator takes its documents along and keeps the old code from coming back', async (t) => {
  const s = await signedIn(t);
  const row = { label: 'Insurance card', rule: 'expires', scope: 'unit', code: 'INS_CARD', warnDays: 30, urgentDays: 10 };
  assert.equal((await s.manager('PATCH', '/documents/types/INS', row)).status, 403);
  const renamed = await s.admin('PATCH', '/documents/types/INS', row);
  assert.deepEqual([renamed.body.code, renamed.body.movedDocuments, renamed.body.renamedFrom], ['INS_CARD', 3, ['INS']]);
  const again = await s.admin('POST', '/documents/types', { code: 'INS', label: 'Insurance', scope: 'unit', rule: 'once', requiredForAll: false, restricted: false });
  assert.equal(again.status, 409);
  // The thresholds are read nearest first: orange wider than amber is refused.
  assert.equal((await s.manager('PATCH', '/documents/types/INS_CARD', { warnDays: 14, urgentDays: 30 })).status, 400);
  assert.equal((await s.manager('DELETE', '/documents/types/CDL')).status, 409);
  assert.equal((await s.manager('DELETE', '/documents/types/MVR')).body.active, false);
});

test('an alert rule names a known category for miles, and known units when it chooses them', async (t) => {
  const s = await signedIn(t);
  const wrong = await s.manager('POST', '/alerts/rules', { name: 'Tires', kind: 'mileage', categorySlug: 'nope', intervalMiles: 0, appliesTo: 'units', unitNumbers: ['999'] });
  assert.deepEqual(wrong.body.message, ['categorySlug must name a service category', 'intervalMiles must be a whole number of miles above 0', 'unitNumbers must name units of this fleet']);
  const added = await s.manager('POST', '/alerts/rules', { name: 'Tires', kind: 'mileage', categorySlug: 'tires', intervalMiles: 80000, appliesTo: 'all', unitNumbers: [], active: true });
  assert.equal(added.status, 201);
  const changed = await s.manager('PATCH', `/alerts/rules/${added.body.id}`, { kind: 'date', dateField: 'registrationExpiry', warnWithinDays: 20 });
  assert.deepEqual([changed.body.kind, changed.body.categorySlug, changed.body.dateField], ['date', undefined, 'registrationExpiry']);
  assert.equal((await s.manager('GET', '/alerts/rules')).body.length, 3);
});

test('the fleet phone is paired by scanning its code, and sends a test text once it is back online', async (t) => {
  let now = NOW;
  const s = await signedIn(t, () => now);
  assert.equal((await s.manager('GET', '/settings/text-messages')).status, 403);
  assert.deepEqual((await s.admin('GET', '/settings/text-messages')).body.state, 'not_connected');
  assert.equal((await s.admin('POST', '/settings/text-messages/test', { to: '+1 602 555 0100' })).status, 409);
  const code = (await s.admin('POST', '/settings/text-messages/pairing')).body;
  assert.deepEqual([code.state, code.pairing.startedByName, code.pairing.expiresAt], ['pairing', 'Olive Office', '2025-04-10T18:10:00.000Z']);
  now += 11 * 60_000;
  assert.match((await s.control('PUT', '/text-phone', { scan: true })).message, /no code/);
  await s.admin('POST', '/settings/text-messages/pairing');
  const paired = await s.control('PUT', '/text-phone', { scan: true, online: false });
  assert.deepEqual([paired.state, paired.pairing, paired.phone.online, paired.connectedByName], ['connected', null, false, 'Olive Office']);
  const sent = (await s.admin('POST', '/settings/text-messages/test', { to: '602 555 0100' })).body;
  assert.deepEqual([sent.toNumber, sent.pending], ['+1 602 555 0100', true]);
  await s.control('PUT', '/text-phone', { online: true, deliver: true });
  assert.deepEqual((await s.admin('GET', `/settings/text-messages/test/${sent.id}`)).body.pending, false);
  assert.equal((await s.admin('DELETE', '/settings/text-messages')).body.state, 'not_connected');
});
