import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';

async function signInAs(s, email, password) {
  return (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
}

test('a manager edits the accounts he may, and no more', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const manager = await signInAs(s, 'manager@stand-in.test', 'stand-in-manager');
  const refusals = [
    { why: 'an administrator’s account', path: '/users/u1', body: { name: 'Olive' }, status: 403 },
    { why: 'a field it does not know', path: '/users/u4', body: { email: 'x@y.test' }, status: 400 },
    { why: 'the administrator’s role', path: '/users/u4', body: { role: 'admin' }, status: 403 },
    { why: 'his own account switched off', path: '/users/u2', body: { active: false }, status: 409 },
    { why: 'the restricted file for a driver', path: '/users/u4', body: { maySeeRestrictedDocuments: true }, status: 400 },
    { why: 'a unit the fleet has not', path: '/users/u4/assigned-units', body: { unitNumbers: ['999'] }, status: 400 },
  ];
  for (const { why, path, body, status } of refusals) {
    assert.equal((await s.api('PATCH', path, { token: manager, body })).status, status, why);
  }
  const dale = await s.api('PATCH', '/users/u3', { token: manager, body: { alsoDrives: true } });
  assert.deepEqual([dale.body.alsoDrives, dale.body.driverViewAvailable], [true, false], 'no truck, no driver view yet');
  const owned = await s.api('PATCH', '/users/u3/owned-units', { token: manager, body: { unitNumbers: ['104'] } });
  assert.deepEqual([owned.body.ownedUnitNumbers, owned.body.ownedUnitsChangedBy, owned.body.ownerViewAvailable], [['104'], 'Mona Manager', true]);
  const dispatcher = await signInAs(s, 'dispatcher@stand-in.test', 'stand-in-dispatcher');
  assert.equal((await s.api('PATCH', '/users/u4', { token: dispatcher, body: { name: 'Dora' } })).status, 403);
});

test('a truck set by hand that Motive has on somebody else is kept as an override, and one taken away leaves Motive’s list', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();
  const set = await s.api('PATCH', '/users/u4/assigned-units', { token, body: { unitNumbers: ['104', '102'] } });
  assert.equal(set.status, 200);
  assert.deepEqual(set.body.motiveAssignedUnitNumbers, [], '101 taken away by hand');
  assert.deepEqual(
    set.body.motiveAssignmentOverrides.map(({ unitNumber, by, motiveDriverId, motiveDriverName }) => [unitNumber, by, motiveDriverId, motiveDriverName]),
    [
      ['104', 'Olive Office', 'm-2003', 'ORTEGA, RAY'],
      ['102', 'Olive Office', null, null],
    ],
  );
  assert.equal(set.body.assignedUnitsChangedBy, 'Olive Office');
});

test('the office sets a password that works at once, and an auditor’s PIN', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();
  assert.equal((await s.api('POST', '/users/u4/password', { token, body: { password: 'short' } })).status, 400);
  assert.equal((await s.api('POST', '/users/u1/password', { token, body: { password: 'long enough' } })).status, 409, 'not his own');
  const reset = await s.api('POST', '/users/u4/password', { token, body: { password: 'long enough' } });
  assert.match(reset.body.message, /^Dora Driver’s password is changed\./);
  assert.ok(await signInAs(s, 'driver@stand-in.test', 'long enough'));
  assert.equal((await s.api('POST', '/users/u4/document-pin', { token, body: { pin: '1234' } })).status, 400, 'a driver has none');
  assert.equal((await s.api('POST', '/users/u5/document-pin', { token, body: { pin: '12a4' } })).status, 400);
  assert.equal((await s.api('POST', '/users/u5/document-pin', { token, body: { pin: '123456' } })).status, 200);
  const manager = await signInAs(s, 'manager@stand-in.test', 'stand-in-manager');
  assert.equal((await s.api('POST', '/users/u5/document-pin', { token: manager, body: { pin: '123456' } })).status, 403);
});

test('the reset requests of the last week, newest first, follow what became of each', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  for (const email of ['nobody@stand-in.test', 'rita@stand-in.test', 'DRIVER@stand-in.test']) await s.api('POST', '/auth/forgot-password', { body: { email } });
  const [mail] = await s.control('GET', '/mail');
  await s.api('POST', '/auth/reset-password', { body: { token: mail.token, newPassword: 'a new one' } });
  const { accessToken: token } = await s.signIn();
  const page = (await s.api('GET', '/auth/password-resets?page=1&limit=25', { token })).body;
  assert.equal(page.total, 6, 'the one nine days old is left out');
  assert.deepEqual(
    page.items.slice(0, 4).map((one) => [one.requestedEmail, one.userName, one.deliveryStatus, one.linkIssued, one.usedAt !== null]),
    [
      ['DRIVER@stand-in.test', 'Dora Driver', 'sent', true, true],
      ['rita@stand-in.test', 'Rita Retired', 'inactive_account', false, false],
      ['nobody@stand-in.test', null, 'no_account', false, false],
      ['driver@stand-in.test', 'Dora Driver', 'rejected', true, false],
    ],
  );
  const dispatcher = await signInAs(s, 'dispatcher@stand-in.test', 'stand-in-dispatcher');
  assert.equal((await s.api('GET', '/auth/password-resets', { token: dispatcher })).status, 403);
});

test('Motive’s drivers are created once, linked, unlinked and paired again on the email', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();
  const statuses = async () => Object.fromEntries((await s.api('GET', '/users/motive-drivers', { token })).body.items.map((row) => [row.name, row.status]));
  assert.deepEqual(await statuses(), {
    'Dora Driver': 'linked',
    'Sam Reyes': 'importable',
    'ORTEGA, RAY': 'needs_office',
    'Luis Ortiz': 'importable',
    'Rita Retired': 'motive_deactivated',
    'Mona Manager': 'missing_in_motive',
  });

  const first = await s.api('POST', '/users/motive-drivers/import', { token, body: { emails: ['Sam.Reyes@example.test', 'rita@stand-in.test', 'who@x.test'] } });
  assert.equal(first.status, 201);
  const [sam] = first.body.imported;
  assert.match(sam.password, /^[a-z2-9]{4}(-[a-z2-9]{4}){3}$/);
  assert.deepEqual(sam.assignedUnitNumbers, ['106']);
  assert.deepEqual(first.body.skipped.map((one) => one.email), ['rita@stand-in.test', 'who@x.test']);
  const again = await s.api('POST', '/users/motive-drivers/import', { token, body: { emails: ['sam.reyes@example.test'] } });
  assert.deepEqual([again.body.imported, again.body.skipped.length], [[], 1], 'no second account');
  assert.ok(await signInAs(s, 'sam.reyes@example.test', sam.password), 'the password shown once works');

  const ray = await s.api('POST', '/users/motive-drivers/create', { token, body: { motiveDriverId: 'm-2003', email: 'ray@stand-in.test', name: 'Ray Ortega' } });
  assert.deepEqual([ray.status, ray.body.name, ray.body.assignedUnitNumbers], [201, 'Ray Ortega', ['104']]);
  assert.equal((await s.api('POST', '/users/motive-drivers/create', { token, body: { motiveDriverId: 'm-2003', email: 'ray2@stand-in.test' } })).status, 409);

  const undone = await s.api('DELETE', '/users/u4/motive-link', { token });
  assert.deepEqual([undone.body.user.motiveDriverId, undone.body.user.assignedUnitNumbers], [null, ['101']], 'the trucks stay');
  assert.equal((await statuses())['Dora Driver'], 'matched_by_email');
  assert.equal((await s.api('POST', '/users/u2/motive-link', { token, body: { motiveDriverId: 'm-2001' } })).status, 400, 'a manager is no driver account');
  assert.equal((await s.api('POST', '/users/u101/motive-link', { token, body: { motiveDriverId: 'm-2003' } })).status, 409, 'tied to another');
  const linked = await s.api('POST', '/users/u4/motive-link', { token, body: { motiveDriverId: 'm-2001' } });
  assert.deepEqual([linked.body.user.email, linked.body.user.motiveLinkedBy], ['driver@stand-in.test', 'Olive Office']);
  const dispatcher = await signInAs(s, 'dispatcher@stand-in.test', 'stand-in-dispatcher');
  assert.equal((await s.api('GET', '/users/motive-drivers', { token: dispatcher })).status, 403);
});
