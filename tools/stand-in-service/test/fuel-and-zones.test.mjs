import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';
import { SEARCHES_A_MINUTE } from '../geofences.mjs';

async function office(t) {
  const s = await started({ now: () => Date.parse('2026-03-05T18:00:00Z') });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) {
    tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  return { ...s, as: (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] }) };
}

const ids = (answer) => answer.body.rows.map((row) => row.id);

test('fuel check: each view lists its purchases and parks with the period counts, newest first', async (t) => {
  const s = await office(t);
  const dispatcher = s.as('dispatcher');
  const attention = await dispatcher('GET', '/fuel-checks?filter=attention&days=400');
  assert.deepEqual(ids(attention), ['fp1', 'fp2', 'fp3', 'fp9']);
  assert.deepEqual(attention.body.counts, { away: 3, noGps: 1, short: 1, unreviewed: 4, unchecked: 1 });
  assert.deepEqual(ids(await dispatcher('GET', '/fuel-checks?filter=suspicious&days=400')), ['fp1', 'fp6', 'fp9']);
  assert.deepEqual(ids(await dispatcher('GET', '/fuel-checks?filter=all&days=90')), ['fp8', 'fp1', 'fp2', 'fp3', 'fp4', 'fp5', 'fp6', 'fp7']);

  assert.deepEqual(ids(await dispatcher('GET', '/fuel-checks/parks?filter=attention&days=30')), ['pk1']);
  assert.deepEqual(ids(await dispatcher('GET', '/fuel-checks/parks?filter=dropped&days=90')), ['pk1', 'pk3']);
  const long = await dispatcher('GET', '/fuel-checks/parks?filter=dropped&days=400');
  assert.deepEqual(ids(long), ['pk1', 'pk3', 'pk4']);
  assert.deepEqual(long.body.counts, { dropped: 3, unreviewed: 1, judged: 4 });

  assert.equal((await dispatcher('GET', '/fuel-checks?filter=odd&days=30')).status, 400);
  assert.equal((await dispatcher('GET', '/fuel-checks/parks?filter=all&days=401')).status, 400);
  assert.equal((await s.as('driver')('GET', '/fuel-checks?filter=all&days=90')).status, 403);
});

test('fuel check: an answer is kept with who gave it, and leaves the attention view', async (t) => {
  const s = await office(t);
  const manager = s.as('manager');
  const answered = await manager('POST', '/fuel-checks/fp1/review', { verdict: 'fraud', note: '  Called the card company. ' });
  assert.equal(answered.status, 200);
  assert.deepEqual({ ...answered.body.review, at: null }, { verdict: 'fraud', byName: 'Mona Manager', at: null, note: 'Called the card company.' });
  assert.equal(answered.body.review.at, '2026-03-05T18:00:00.000Z');
  const attention = await manager('GET', '/fuel-checks?filter=attention&days=400');
  assert.deepEqual([ids(attention), attention.body.counts.unreviewed], [['fp2', 'fp3', 'fp9'], 3]);

  const park = await manager('POST', '/fuel-checks/parks/pk1/review', { verdict: 'explained' });
  assert.deepEqual([park.body.review.verdict, park.body.review.note], ['explained', null]);

  for (const [path, body] of [
    ['/fuel-checks/fp2/review', { verdict: 'theft' }],
    ['/fuel-checks/parks/pk1/review', { verdict: 'ours' }],
    ['/fuel-checks/fp2/review', { verdict: 'ours', note: 'x'.repeat(1001) }],
    ['/fuel-checks/fp2/review', ['ours']],
  ]) {
    assert.equal((await manager('POST', path, body)).status, 400, `${path} ${JSON.stringify(body).slice(0, 40)}`);
  }
  assert.equal((await manager('POST', '/fuel-checks/nope/review', { verdict: 'ours' })).status, 404);
});

test('alert zones: added, changed, switched off and deleted; the history names each zone as it stands', async (t) => {
  const s = await office(t);
  const dispatcher = s.as('dispatcher');
  const added = await dispatcher('POST', '/geofences', { name: ' I-17 NB — Cordes scale ', lat: 34.3, lon: -112.12, radiusKm: 12, active: true, headingDeg: 0, headingToleranceDeg: 60 });
  assert.equal(added.status, 201);
  assert.deepEqual([added.body.name, added.body.message], ['I-17 NB — Cordes scale', null]);
  const changed = await dispatcher('PATCH', `/geofences/${added.body.id}`, { headingDeg: null, message: 'Scale ahead.' });
  assert.deepEqual([changed.body.headingDeg, changed.body.message], [null, 'Scale ahead.']);
  assert.equal((await dispatcher('PATCH', '/geofences/gz1', { active: false })).body.active, false);

  const refused = await dispatcher('POST', '/geofences', { name: '', lat: 91, lon: 0, radiusKm: 0.2, headingDeg: 360, message: 'x'.repeat(301), colour: 'red' });
  assert.deepEqual(refused.body.message, [
    'name should not be empty',
    'lat must be a latitude',
    'radiusKm must not be less than 0.5 or greater than 80',
    'headingDeg must be from 0 to below 360',
    'message must be shorter than or equal to 300 characters',
    'property colour should not exist',
  ]);

  assert.equal((await dispatcher('DELETE', `/geofences/${added.body.id}`)).status, 204);
  assert.equal((await dispatcher('DELETE', `/geofences/${added.body.id}`)).status, 404);
  assert.deepEqual((await dispatcher('GET', '/geofences')).body.map((zone) => zone.id), ['gz1', 'gz2', 'gz3']);

  const history = (await dispatcher('GET', '/geofences/alerts?limit=50')).body.items;
  assert.deepEqual(history.map((row) => row.id), ['zw1', 'zw2', 'zw3', 'zw4', 'zw5', 'zw6']);
  assert.deepEqual([history[2].geofenceName, history[2].geofenceHeadingDeg, history[2].geofenceHeadingToleranceDeg], ['I-15 NB — Perry Port of Entry', 0, 60]);
  assert.equal(history[5].geofenceName, 'US-93 — Kingman scale (retired)');
});

test('alert zones: the place search is the managers’, needs three letters and answers 429 when pressed too often', async (t) => {
  const s = await office(t);
  const manager = s.as('manager');
  assert.equal((await s.as('dispatcher')('GET', '/geofences/places?q=perry')).status, 403);
  assert.equal((await manager('GET', '/geofences/places?q=pe')).status, 400);
  const found = (await manager('GET', '/geofences/places?q=port%20utah')).body;
  assert.deepEqual([found.items.map((place) => place.name), found.provider], [['Perry Port of Entry', 'St. George Port of Entry'], 'openstreetmap']);
  for (let i = 1; i < SEARCHES_A_MINUTE; i++) assert.equal((await manager('GET', '/geofences/places?q=perry')).status, 200);
  assert.equal((await manager('GET', '/geofences/places?q=perry')).status, 429);
});
