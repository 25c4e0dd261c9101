import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

const EMAILS = {
  admin: 'office@stand-in.test',
  manager: 'manager@stand-in.test',
  dispatcher: 'dispatcher@stand-in.test',
  driver: 'driver@stand-in.test',
  auditor: 'auditor@stand-in.test',
};

async function signInAs(s, role) {
  const email = EMAILS[role];
  const password = PASSWORDS[email] ?? 'stand-in-office';
  const answer = await s.api('POST', '/auth/login', { body: { email, password } });
  assert.equal(answer.status, 200, `${role} signs in`);
  return answer.body;
}

test('every role signs in with its own password and /auth/me gives that user', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  for (const role of Object.keys(EMAILS)) {
    const { accessToken, user } = await signInAs(s, role);
    assert.equal(user.role, role);
    const me = await s.api('GET', '/auth/me', { token: accessToken });
    assert.equal(me.body.email, EMAILS[role]);
  }
  const wrong = await s.api('POST', '/auth/login', { body: { email: EMAILS.manager, password: 'stand-in-office' } });
  assert.equal(wrong.status, 401, "another user's password does not open an account");
  const retired = await s.api('POST', '/auth/login', { body: { email: 'rita@stand-in.test', password: 'anything-at-all' } });
  assert.equal(retired.status, 401);
});

test('the paths of the app shell answer by role', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const tokens = {};
  for (const role of Object.keys(EMAILS)) tokens[role] = (await signInAs(s, role)).accessToken;

  const cases = [
    { role: 'manager', path: '/documents/batches/summary', status: 200, check: (body) => assert.equal(body.pages, 11) },
    { role: 'driver', path: '/documents/batches/summary', status: 403 },
    { role: 'dispatcher', path: '/units', status: 200, check: (body) => assert.equal(body.items.length, 9) },
    { role: 'driver', path: '/units', status: 200, check: (body) => assert.deepEqual(body.items.map((u) => u.unitNumber), ['101']) },
    { role: 'manager', path: '/units?mine=true', status: 200, check: (body) => assert.deepEqual(body.items.map((u) => u.unitNumber), ['102']) },
    {
      role: 'auditor',
      path: '/documents/readiness',
      status: 200,
      check: (body) => assert.deepEqual(body.drivers.map((d) => d.entity.label), ['Mona Manager', 'Dora Driver']),
    },
    { role: 'driver', path: '/documents/readiness', status: 403 },
    { role: 'admin', path: '/users', status: 200, check: (body) => assert.ok(body.items.every((u) => u.active)) },
    { role: 'driver', path: '/users?active=false', status: 403 },
    { role: 'admin', path: '/config', status: 200, check: (body) => assert.deepEqual(body.eld, { available: true, status: 'ok' }) },
  ];
  for (const c of cases) {
    const answer = await s.api('GET', c.path, { token: tokens[c.role] });
    assert.equal(answer.status, c.status, `${c.role} GET ${c.path}`);
    c.check?.(answer.body);
  }

  // Paged as the service pages: limit and page from 1, until a short page.
  const seen = [];
  for (let page = 1; page <= 10; page++) {
    const { body } = await s.api('GET', `/users?active=false&limit=3&page=${page}`, { token: tokens.manager });
    seen.push(...body.items.map((user) => user.id));
    if (body.items.length < 3) break;
  }
  assert.deepEqual(seen, ['u1', 'u2', 'u3', 'u4', 'u5', 'u6', 'u7']);

  const handoff = await s.api('POST', '/auth/office-handoff', { token: tokens.dispatcher });
  const redeemed = await s.api('POST', '/auth/office-handoff/redeem', { body: { code: handoff.body.code } });
  assert.equal(redeemed.body.user.role, 'dispatcher', 'a hand-off signs in the same user');
});

test('an administrator opens a read-only view of a driver, and the view changes nothing', async (t) => {
  let now = Date.parse('2026-03-05T12:00:00Z');
  const s = await started({ now: () => now });
  t.after(() => s.standIn.close());
  const admin = (await signInAs(s, 'admin')).accessToken;
  const manager = (await signInAs(s, 'manager')).accessToken;

  const refusals = [
    { token: manager, id: 'u4', status: 403, why: 'only an administrator' },
    { token: admin, id: 'u1', status: 403, why: 'not oneself' },
    { token: admin, id: 'u5', status: 403, why: 'not an auditor' },
    { token: admin, id: 'u6', status: 403, why: 'not an inactive account' },
    { token: admin, id: 'u7', status: 403, why: 'not a candidate' },
    { token: admin, id: 'nobody', status: 404, why: 'not an unknown id' },
  ];
  for (const r of refusals) {
    assert.equal((await s.api('POST', `/auth/authenticate-as/${r.id}`, { token: r.token })).status, r.status, r.why);
  }

  const view = await s.api('POST', '/auth/authenticate-as/u4', { token: admin });
  assert.equal(view.status, 200);
  assert.deepEqual(view.body.viewing, { id: 'u4', name: 'Dora Driver' });
  assert.equal(view.body.expiresAt, '2026-03-05T12:15:00.000Z');
  assert.equal((await s.api('GET', '/auth/me', { token: view.body.accessToken })).body.name, 'Dora Driver');
  const change = await s.api('POST', '/auth/change-password', {
    token: view.body.accessToken,
    body: { currentPassword: PASSWORDS['driver@stand-in.test'], newPassword: 'changed-in-a-view' },
  });
  assert.equal(change.status, 403);
  assert.equal((await s.api('POST', '/auth/authenticate-as/u2', { token: admin })).status, 200, 'a manager who drives');

  const log = await s.api('GET', '/auth/authenticate-as/log?driverUserId=u4&limit=5', { token: admin });
  assert.deepEqual(log.body.map((entry) => [entry.driverUserId, entry.byName]), [['u4', 'Olive Office']]);

  now += 15 * 60 * 1000;
  assert.equal((await s.api('GET', '/auth/me', { token: view.body.accessToken })).status, 401, 'the view runs out');
});
