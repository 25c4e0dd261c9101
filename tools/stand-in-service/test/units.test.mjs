import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';
import { PICTURE_MS } from '../cameras.mjs';

async function fleet(t) {
  let clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) {
    const role = email.split('@')[0];
    tokens[role] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  return { ...s, as, tokens, pass: (ms) => (clock += ms) };
}

test('units: a manager adds one, a dispatcher edits it, and every unit is reckoned for its next PM', async (t) => {
  const s = await fleet(t);
  const manager = s.as('manager');
  const dispatcher = s.as('dispatcher');

  assert.deepEqual((await manager('POST', '/units', { type: 'truck', unitNumber: ' ' })).body.message, ['unitNumber should not be empty']);
  assert.equal((await manager('POST', '/units', { type: 'truck', unitNumber: '102' })).status, 409);
  assert.equal((await dispatcher('POST', '/units', { type: 'truck', unitNumber: '900' })).status, 403);

  const added = await manager('POST', '/units', { unitNumber: ' 900 ', type: 'truck', vin: 'VIN900', registrationExpiry: '2027-01-31', lastPmOdometer: 1000 });
  assert.equal(added.status, 201);
  assert.equal(added.body.unitNumber, '900');
  assert.equal(added.body.nextPmDue, 26_000);

  const edited = await dispatcher('PATCH', `/units/${added.body.id}`, { registrationExpiry: null, ownerType: 'lease', active: false });
  assert.equal(edited.status, 200);
  assert.equal(edited.body.registrationExpiry, null);
  assert.equal(edited.body.vin, 'VIN900');
  assert.equal((await dispatcher('PATCH', `/units/${added.body.id}`, { vin: null, bogus: 1 })).body.message.join('; '), 'property bogus should not exist; vin must be a string; vin should not be null');

  const listed = (await dispatcher('GET', '/units')).body.items;
  assert.equal(listed.find((unit) => unit.unitNumber === '900').active, false);
  assert.deepEqual(
    Object.fromEntries(listed.map((unit) => [unit.unitNumber, unit.milesToNextPm])),
    { 101: 1150, 102: -150, 103: 15_000, 'T-201': null, 104: 2001, 105: null, 106: null, 'C-77': null, 'T-202': null, 900: null },
  );
});

test('maintenance files: the chosen units for a manager, every active one for an auditor', async (t) => {
  const s = await fleet(t);
  const pdf = async (role, path) => {
    const answer = await s.call('GET', `/api/v1${path}`, { token: s.tokens[role] });
    if (answer.status !== 200) return answer.status;
    assert.equal(answer.headers.get('content-type'), 'application/pdf');
    return Number(/\/Count (\d+) >>/.exec(Buffer.from(await answer.arrayBuffer()).toString('latin1'))[1]);
  };
  assert.equal(await pdf('manager', '/reports/maintenance-files.pdf?units=v1%2Cv4'), 2);
  assert.equal(await pdf('auditor', '/reports/maintenance-files.pdf?active=true'), 7);
  assert.equal(await pdf('dispatcher', '/reports/maintenance-files.pdf?units=v1'), 403);
  assert.equal(await pdf('manager', '/reports/maintenance-files.pdf?units=v1,nope'), 404);
  assert.equal(await pdf('manager', '/reports/maintenance-files.pdf'), 400);
});

test('combinations: every truck with its driver, trailer and position; a contested trailer names both claims', async (t) => {
  const s = await fleet(t);
  const { body } = await s.as('dispatcher')('GET', '/trailers/active');
  assert.deepEqual(body.combinations.map((row) => row.unit.unitNumber), ['101', '102', '104', '105', '106']);
  const contested = body.combinations.find((row) => row.contested);
  assert.deepEqual(contested.contested.claims.map((claim) => claim.unitNumber), ['104', '106']);
  assert.equal(Date.parse(contested.since) - Date.parse(contested.position.truckLocatedAt), 45 * 60_000);
  assert.equal(body.trailers.find((trailer) => trailer.number === 'H9').lastSeenOn, null);
  assert.equal((await s.as('driver')('GET', '/trailers/active')).status, 403);
});

test('cameras: Refresh all asks the trucks with a camera, whose pictures arrive a few seconds later', async (t) => {
  const s = await fleet(t);
  const dispatcher = s.as('dispatcher');
  const before = (await dispatcher('GET', '/cameras')).body;
  assert.deepEqual(before.cameras.map((row) => row.unitNumber), ['101', '102', '104', '105', '106']);
  assert.equal(before.pending, false);
  assert.equal((await dispatcher('GET', '/cameras/v7/image')).status, 404);

  const asked = (await dispatcher('POST', '/cameras/refresh')).body;
  assert.equal(asked.asked, 3);
  assert.equal(asked.pending, true);
  assert.equal((await dispatcher('POST', '/cameras/refresh')).body.asked, 0);

  s.pass(PICTURE_MS);
  const after = (await dispatcher('GET', '/cameras')).body;
  assert.equal(after.pending, false);
  const row = (number) => after.cameras.find((camera) => camera.unitNumber === number);
  assert.equal(row('102').takenAt, new Date(Date.parse('2026-03-05T18:00:00Z') + PICTURE_MS).toISOString());
  assert.deepEqual([row('106').request.state, row('106').takenAt], ['failed', null]);
  const picture = await s.call('GET', '/api/v1/cameras/v1/image?v=1', { token: s.tokens.dispatcher });
  assert.equal(picture.headers.get('content-type'), 'image/png');
});
