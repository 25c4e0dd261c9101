import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';

async function signInAs(s, email, password) {
  return (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
}

test('a manager adds a driver account he can sign in with, and the roster shows his empty file', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const manager = await signInAs(s, 'manager@stand-in.test', 'stand-in-manager');
  const body = { name: ' Sam Reyes ', email: 'Sam@x.test', role: 'driver', password: 'long enough', phone: '+16235551234' };
  const added = await s.api('POST', '/users', { token: manager, body });
  assert.equal(added.status, 201);
  assert.equal(added.body.name, 'Sam Reyes');
  assert.ok(await signInAs(s, 'sam@x.test', 'long enough'));
  const { drivers } = (await s.api('GET', '/documents/readiness', { token: manager })).body;
  assert.deepEqual(drivers.find((one) => one.entity.key === added.body.id)?.summary, { missing: 4, expired: 0 });

  const refusals = [
    { body: { ...body, email: 'sam@x.test' }, status: 409 },
    { body: { ...body, email: 'other@x.test', role: 'admin' }, status: 403 },
    { body: { ...body, email: 'other@x.test', password: 'short' }, status: 400 },
    { body: { ...body, email: 'other@x.test', phone: '623-555-1234' }, status: 400 },
  ];
  for (const refusal of refusals) assert.equal((await s.api('POST', '/users', { token: manager, body: refusal.body })).status, refusal.status, JSON.stringify(refusal.body));
  const dispatcher = await signInAs(s, 'dispatcher@stand-in.test', 'stand-in-dispatcher');
  assert.equal((await s.api('POST', '/users', { token: dispatcher, body: { ...body, email: 'd@x.test' } })).status, 403);
});

test('a past driver comes back, as a re-hire after more than 30 days, and only once', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();
  const span = await s.api('GET', '/users/u6/duty-span', { token });
  assert.equal(span.body.lastDvirAt, '2025-11-28T16:45:00Z');
  assert.equal((await s.api('POST', '/users/u6/return', { token, body: { leftOn: '2999-01-01' } })).status, 400);
  const back = await s.api('POST', '/users/u6/return', { token, body: {} });
  assert.deepEqual(back.body, { rehired: true });
  assert.equal((await s.api('POST', '/users/u6/return', { token, body: {} })).status, 409);
  const users = (await s.api('GET', '/users?active=false', { token })).body.items;
  assert.equal(users.find((user) => user.id === 'u6').active, true);
  assert.equal((await s.api('POST', '/users/u7/return', { token, body: {} })).status, 409, 'a candidate is not a past driver');
});

test('the roster reads the recruits’ applications and every driver review', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const auditor = await signInAs(s, 'auditor@stand-in.test', 'stand-in-auditor');
  await s.api('PUT', '/audit-reviews/driver/u4', { token: auditor, body: { verdict: 'not_ok' } });
  await s.api('PUT', '/audit-reviews/unit/101', { token: auditor, body: { verdict: 'ok' } });
  const reviews = (await s.api('GET', '/audit-reviews?kind=driver', { token: auditor })).body;
  assert.deepEqual(reviews.map((review) => [review.subjectId, review.verdict]), [['u4', 'not_ok']]);
  const { accessToken: token } = await s.signIn();
  assert.deepEqual((await s.api('GET', '/hiring/by-driver', { token })).body, [{ userId: 'uc3', applicationId: 'h3' }]);
  assert.equal((await s.api('GET', '/hiring/by-driver', { token: auditor })).status, 403);
});

test('a driver file’s forms are listed, printed one or all at once, and e-mailed to be signed', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();
  const { body } = await s.api('GET', '/documents/driver-forms/u4', { token });
  assert.equal(body.driver.email, 'driver@stand-in.test');
  assert.deepEqual(body.forms.filter((one) => one.printable && one.driverSigns).map((one) => one.typeCode), ['MVR', 'PEV']);
  const one = await s.call('GET', '/api/v1/documents/driver-forms/u4/MVR/pdf', { token });
  assert.equal(one.headers.get('content-type'), 'application/pdf');
  assert.equal((await s.call('GET', '/api/v1/documents/driver-forms/u4/pdf?types=MVR,PEV', { token })).status, 200);
  assert.equal((await s.call('GET', '/api/v1/documents/driver-forms/u4/pdf?types=CDL', { token })).status, 400);
  assert.equal((await s.api('GET', '/documents/driver-forms/u3', { token })).status, 404, 'a dispatcher has no driver file');

  const sent = await s.api('POST', '/documents/email-signing', { token, body: { driverUserId: 'u4', catalogueCode: 'employer-release', email: ' Dora@Home.test ' } });
  assert.equal(sent.status, 201);
  assert.equal(sent.body.sentTo, 'dora@home.test');
  assert.equal(sent.body.noticeSentTo, 'driver@stand-in.test');
  const refused = await s.api('POST', '/documents/email-signing', { token, body: { driverUserId: 'u4', catalogueCode: 'nope', email: 'x' } });
  assert.equal(refused.status, 400);
  assert.equal(refused.body.message.length, 2);
});
