import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';

async function tokenOf(s, email, password) {
  return (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
}

async function office(t) {
  const s = await started();
  t.after(() => s.standIn.close());
  const token = (await s.signIn()).accessToken;
  return { s, get: (path) => s.api('GET', path, { token }), post: (path, body = {}) => s.api('POST', path, { token, body }) };
}

test('a driver’s file lists every paper with what counts; what the reader may not open shows only its state', async (t) => {
  const { s, get } = await office(t);
  const file = (await get('/documents/readiness/driver/u4')).body;
  assert.deepEqual(file.entity, { scope: 'driver', key: 'u4', label: 'Dora Driver' });
  assert.deepEqual(file.items.map((item) => [item.typeCode, item.state]), [['CDL', 'ok'], ['MEC', 'urgent'], ['MVR', 'missing'], ['PEV', 'missing'], ['ARV', 'ok']]);
  const cdl = file.items[0];
  assert.deepEqual([cdl.document.id, cdl.copies.length, cdl.supersededCount], ['d1', 2, 1]);
  assert.equal(file.summary.total, 5);
  assert.ok(Array.isArray(file.items.find((item) => item.typeCode === 'PEV').employers));

  // The medical card is in the restricted file: a dispatcher sees that it is there, not what it is.
  const dispatcher = await tokenOf(s, 'dispatcher@stand-in.test', 'stand-in-dispatcher');
  const seen = (await s.api('GET', '/documents/readiness/driver/u4', { token: dispatcher })).body.items.find((item) => item.typeCode === 'MEC');
  assert.deepEqual([seen.state, seen.document, seen.restricted], ['urgent', null, true]);

  assert.equal((await get('/documents/readiness/driver/u3')).status, 404);
  const driver = await tokenOf(s, 'driver@stand-in.test', 'stand-in-driver');
  assert.equal((await s.api('GET', '/documents/readiness/driver/u2', { token: driver })).status, 403);
});

test('a driver leaves, his dates are corrected with a reason, and his hire day is set', async (t) => {
  const { get, post } = await office(t);
  assert.equal((await post('/users/u4/leave', { on: '2999-01-01' })).status, 400);
  assert.deepEqual((await post('/users/u4/leave', { on: '2026-01-05' })).body, { leftOn: '2026-01-05', fileKeptUntil: '2029-01-05' });
  const past = (await get('/users?active=false')).body.items.find((user) => user.id === 'u4');
  assert.deepEqual([past.active, past.leftOn], [false, '2026-01-05']);
  assert.equal((await post('/users/u4/leave', { on: '2026-01-05' })).status, 409);

  const refused = [
    { leftOn: '2026-01-04' },
    { leftOn: '2999-01-01', reason: 'typed wrong' },
    { reason: 'nothing to change' },
    { hiredOn: '2026-02-01', reason: 'started after he left' },
  ];
  for (const body of refused) assert.equal((await post('/users/u4/employment-dates', body)).status, 400, JSON.stringify(body));
  const corrected = await post('/users/u4/employment-dates', { leftOn: '2026-01-02', hiredOn: '2024-06-03', reason: 'Motive last saw him on Jan 2.' });
  assert.deepEqual(corrected.body, { hiredOn: '2024-06-03', leftOn: '2026-01-02', fileKeptUntil: '2029-01-02' });

  assert.deepEqual((await post('/users/u2/hired-on', { on: '2999-06-24' })).body, { hiredOn: '2999-06-24' });
  assert.equal((await post('/users/u2/hired-on', { on: '2026-02-30' })).status, 400);
});

test('the employment application asked from a driver’s file, sent back, and his previous employers asked from it', async (t) => {
  const { s, get, post } = await office(t);
  const dora = async () => (await get('/hiring/employer-checks?driverUserId=u4')).body;
  const out = await dora();
  assert.equal(out.id, undefined);
  assert.deepEqual(out.context.openRosterApplication?.id, 'h11');

  const asked = (await post('/hiring/roster', { driverUserId: 'u4', send: ['email'], share: true })).body;
  assert.deepEqual([asked.id, asked.reused, asked.delivery.email.sent, typeof asked.link.url], ['h11', true, true, 'string']);
  assert.match(asked.notice, /^Dora Driver already had an employment application open; it has a new link\.$/);
  assert.equal((await post('/hiring/roster', { driverUserId: 'u6', send: [], share: true })).status, 409);
  assert.deepEqual((await get('/hiring?source=roster&driverUserId=u4')).body.items.map((one) => one.id), ['h11']);

  await s.control('POST', '/roster-application', {
    driverUserId: 'u4',
    employers: [
      { name: 'Desert Haulers', email: 'safety@deserthaulers.test' },
      { name: 'Stand-in Freight LLC' },
    ],
  });
  const filed = await dora();
  assert.deepEqual([filed.id, filed.context.holder, filed.context.release.usable, filed.context.firstAskCloses, filed.employersToVerify], ['h11', 'roster', true, 1, ['e1', 'e2']]);
  const sent = (await post('/hiring/h11/employers/request-all')).body;
  assert.deepEqual(sent.employerRequests.map((one) => one.outcome), ['sent', 'closed']);
  const after = await dora();
  assert.ok(after.employerRequestsApprovedAt);
  assert.deepEqual(after.employerChecks.map((one) => [one.employerId, Boolean(one.firstSentAt), Boolean(one.closedAt)]), [['e1', true, false], ['e2', false, true]]);

  // Mona's filed application was asked already; Rita has left; Cody is a candidate.
  assert.ok((await get('/hiring/employer-checks?driverUserId=u2')).body.employerRequestsApprovedAt);
  assert.equal((await get('/hiring/employer-checks?driverUserId=u6')).body.context.driver.active, false);
  assert.equal((await get('/hiring/employer-checks?driverUserId=u7')).status, 404);
});

test('the signature requests of one driver still out, and the views of his screens', async (t) => {
  const { s, get } = await office(t);
  const out = (await get('/documents/signatures?status=sent&driverUserId=u4')).body;
  assert.ok(out.length > 0 && out.every((one) => one.status === 'sent' && one.driverUserId === 'u4'));
  const token = (await s.signIn()).accessToken;
  assert.equal((await s.api('POST', '/auth/authenticate-as/u4', { token })).status, 200);
  const [view] = (await get('/auth/authenticate-as/log?driverUserId=u4&limit=5')).body;
  assert.deepEqual([view.by.name, view.ip, typeof view.id], ['Olive Office', '127.0.0.1', 'string']);
});
