import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORDS } from '../fixture.mjs';
import { started } from './started.mjs';

// 2025-04-10 11:00 in Phoenix.
const NOW = Date.parse('2025-04-10T18:00:00Z');

async function signedIn(t) {
  const s = await started({ now: () => NOW });
  t.after(() => s.standIn.close());
  const tokens = {};
  for (const [role, email] of [['admin', 'office@stand-in.test'], ['manager', 'manager@stand-in.test'], ['dispatcher', 'dispatcher@stand-in.test']]) {
    const password = role === 'admin' ? undefined : PASSWORDS[email];
    tokens[role] = role === 'admin' ? (await s.signIn()).accessToken : (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  return { ...s, admin: as('admin'), manager: as('manager'), dispatcher: as('dispatcher') };
}

test('managers read the office rules; the administrators change them, but for the pay period and the office phone', async (t) => {
  const s = await signedIn(t);
  const reads = ['deletion-pin', 'document-access', 'public-registration', 'signing-policy', 'route-provider', 'dvir-form', 'pay-period', 'office-phone', 'kelvandor'];
  for (const name of reads) {
    assert.equal((await s.manager('GET', `/settings/${name}`)).status, 200, name);
    assert.equal((await s.dispatcher('GET', `/settings/${name}`)).status, 403, name);
  }
  assert.equal((await s.manager('POST', '/settings/public-registration', { enabled: true })).status, 403);
  assert.equal((await s.manager('POST', '/settings/office-phone', { phone: '' })).status, 200);
  assert.equal((await s.manager('GET', '/settings/motive')).status, 403);
  const changed = await s.admin('POST', '/settings/signing-policy', { remindEveryHours: 168 });
  assert.deepEqual([changed.body.remind, changed.body.remindEveryHours, changed.body.setByName], [true, 168, 'Olive Office']);
  assert.equal((await s.admin('POST', '/settings/signing-policy', { remindEveryHours: 3 })).status, 400);
  assert.equal((await s.admin('POST', '/settings/route-provider', { provider: 'google' })).status, 400);
});

test('the pay period runs in 14-day periods from its first day, and can be cleared', async (t) => {
  const s = await signedIn(t);
  const { body } = await s.manager('GET', '/settings/pay-period');
  assert.deepEqual([body.firstDay, body.lengthDays, body.current], ['2025-03-21', 14, { from: '2025-04-04', to: '2025-04-17' }]);
  const set = await s.manager('POST', '/settings/pay-period', { firstDay: '2025-04-07', lengthDays: 7 });
  assert.deepEqual(set.body.current, { from: '2025-04-07', to: '2025-04-13' });
  assert.equal((await s.manager('POST', '/settings/pay-period', { firstDay: '2025-02-30', lengthDays: 10 })).body.message.length, 2);
  const cleared = await s.manager('POST', '/settings/pay-period', { firstDay: null });
  assert.deepEqual([cleared.body.firstDay, cleared.body.current, cleared.body.setByName], [null, null, 'Mona Manager']);
});

test('the office phone keeps a number a phone can dial, or none', async (t) => {
  const s = await signedIn(t);
  for (const [typed, phone, shown] of [
    ['602 555 0142', '+16025550142', '(602) 555-0142'],
    ['+44 20 7946 0958', '+442079460958', '+442079460958'],
    ['  ', null, null],
  ]) {
    const { body } = await s.admin('POST', '/settings/office-phone', { phone: typed });
    assert.deepEqual([body.phone, body.phoneFormatted], [phone, shown], typed);
  }
  assert.equal((await s.admin('POST', '/settings/office-phone', { phone: 'call us' })).status, 400);
});

test('the deletion PIN set here is the one a record is removed with, and without one nothing is', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.admin('POST', '/settings/deletion-pin', { pin: '123456789' })).status, 400);
  assert.equal((await s.admin('POST', '/settings/deletion-pin', { pin: '0042' })).body.configured, true);
  const remove = (pin) => s.admin('DELETE', '/records/r1', { reason: 'Duplicate of r8', pin });
  assert.equal((await remove('1357')).status, 403);
  await s.admin('DELETE', '/settings/deletion-pin');
  assert.equal((await remove('0042')).body.message, 'No deletion PIN is set, so nothing can be deleted.');
  await s.admin('POST', '/settings/deletion-pin', { pin: '0042' });
  assert.equal((await remove('0042')).status, 200);
});

test('QuickBooks is disconnected, connected again through Intuit’s answer, and its bank account chosen', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.admin('POST', '/quickbooks/disconnect')).body.connected, false);
  assert.equal((await s.admin('GET', '/quickbooks/bank-accounts')).status, 409);
  const { url } = (await s.admin('POST', '/quickbooks/connect')).body;
  const address = new URL(url);
  assert.equal(`${address.origin}${address.pathname}`, 'https://appcenter.intuit.com/connect/oauth2');
  const state = address.searchParams.get('state');
  assert.deepEqual((await s.api('GET', `/quickbooks/callback?state=${state}&error=access_denied`)).body, { quickbooks: 'error', reason: 'access_denied' });
  // An attempt is answered once.
  const again = (await s.admin('POST', '/quickbooks/connect')).body.url;
  const fresh = new URL(again).searchParams.get('state');
  assert.equal((await s.api('GET', `/quickbooks/callback?state=${fresh}&code=abc`)).status, 200);
  assert.equal((await s.api('GET', `/quickbooks/callback?state=${fresh}&code=abc`)).body.reason, 'state');
  const status = (await s.admin('GET', '/quickbooks/status')).body;
  assert.deepEqual([status.connected, status.connectedByName, status.bankAccount], [true, 'Olive Office', null]);
  const accounts = (await s.admin('GET', '/quickbooks/bank-accounts')).body.items;
  assert.equal(accounts.length, 3);
  assert.equal((await s.admin('PUT', '/quickbooks/bank-account', { accountId: '99' })).status, 400);
  assert.deepEqual((await s.admin('PUT', '/quickbooks/bank-account', { accountId: '36' })).body.bankAccount, { id: '36', name: 'Payroll checking ··5678' });
  assert.deepEqual((await s.admin('GET', '/quickbooks/reconciliation?month=2025-03')).body.bankAccount, { id: '36', name: 'Payroll checking ··5678' });
});

test('a Kelvandor key is shown once, kept only as its last characters, and removed', async (t) => {
  const s = await signedIn(t);
  assert.deepEqual((await s.manager('GET', '/settings/kelvandor')).body, { connected: false });
  const made = (await s.manager('POST', '/settings/kelvandor/key')).body;
  assert.match(made.key, /^kv_[\w-]{32}$/);
  const status = (await s.admin('GET', '/settings/kelvandor')).body;
  assert.deepEqual(status, { connected: true, hint: made.key.slice(-4), setAt: new Date(NOW).toISOString(), setByName: 'Mona Manager', lastUsedAt: null, creatorCanUseIt: true });
  assert.equal(JSON.stringify(status).includes(made.key), false);
  assert.equal((await s.manager('DELETE', '/settings/kelvandor/key')).status, 204);
  assert.deepEqual((await s.admin('GET', '/settings/kelvandor')).body, { connected: false });
});

test('Motive takes a key of its own shape, fetches again, and forgets the key', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.admin('GET', '/settings/motive')).body.status, 'not_connected');
  assert.equal((await s.admin('POST', '/settings/motive/resync')).status, 409);
  assert.equal((await s.admin('POST', '/settings/motive', { apiKey: 'too short' })).status, 400);
  const linked = (await s.admin('POST', '/settings/motive', { apiKey: '  mtv_0123456789abcdefWXYZ ' })).body;
  assert.deepEqual([linked.status, linked.maskedKey, linked.lastSyncAt], ['ok', '••••WXYZ', null]);
  assert.match((await s.admin('POST', '/settings/motive/resync')).body.message, /last two weeks/);
  assert.equal((await s.admin('GET', '/settings/motive')).body.lastSyncAt, new Date(NOW).toISOString());
  assert.equal((await s.admin('DELETE', '/settings/motive')).body.status, 'not_connected');
});
