import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function standIn(t) {
  let clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const office = (await s.signIn()).accessToken;
  const as = async (email) => (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] } })).body.accessToken;
  const api = (method, path, body, token = office) => s.api(method, path, { body, token });
  return { ...s, api, as, pass: (ms) => (clock += ms) };
}

const rowOf = (board, unitId) => board.rows.find((row) => row.unitId === unitId);

test('the board lists the trucks by when each is free, with the PTA, hours and Quarro’s loads', async (t) => {
  const s = await standIn(t);
  const { status, body: board } = await s.api('GET', '/dispatch');
  assert.equal(status, 200);
  assert.equal(board.timeZone, 'America/Phoenix');
  assert.deepEqual(board.rows.map((row) => row.truckNumber), ['101', '102', '103']);
  const free = board.rows.map((row) => row.availableAt).filter(Boolean);
  assert.deepEqual(free, [...free].sort());

  const dora = rowOf(board, 'v1');
  assert.equal(dora.deliverySource, 'quarro');
  assert.equal(Date.parse(dora.pta) - Date.parse(dora.deliveryAt), 150 * 60_000);
  assert.equal(dora.hos.availableTodaySec, 5 * 3600 + 40 * 60);
  // Time off that ends after the PTA decides when the truck is free.
  const mona = rowOf(board, 'v2');
  assert.equal(mona.availableBy, 'time_off');
  assert.equal(mona.availableAt, mona.timeOffUntil);
  assert.equal(rowOf(board, 'v3').onDemand, true);
  assert.equal(board.availableLoads.length, 1);

  const driver = await s.as('driver@stand-in.test');
  assert.equal((await s.api('GET', '/dispatch', undefined, driver)).status, 403);
});

test('a save carries the row’s stamp: a stale stamp is refused with 409, a fresh one saves and answers the board', async (t) => {
  const s = await standIn(t);
  const opened = rowOf((await s.api('GET', '/dispatch')).body, 'v2');
  // Somebody else saves the row after it was opened.
  s.pass(60_000);
  assert.equal((await s.call('POST', '/__stand-in/dispatch-save', { body: { unitId: 'v2', byName: 'Mona Manager', status: 'S' } })).status, 200);

  const stale = await s.api('PUT', '/dispatch/units/v2', { status: 'BD', ifUpdatedAt: opened.updatedAt });
  assert.equal(stale.status, 409);
  assert.match(stale.body.message, /Mona Manager changed truck 102/);
  const now = rowOf((await s.api('GET', '/dispatch')).body, 'v2');
  assert.equal(now.status, 'S');

  s.pass(60_000);
  const saved = await s.api('PUT', '/dispatch/units/v2', {
    status: 'BD',
    deliveryAt: '2026-03-06T01:00:00.000Z',
    location: { city: '  Casa   Grande ', state: 'az' },
    timeOffUntil: null,
    timeOffNote: null,
    onDemand: true,
    ifUpdatedAt: now.updatedAt,
  });
  assert.equal(saved.status, 200);
  const row = rowOf(saved.body, 'v2');
  assert.deepEqual(
    [row.status, row.typedDeliveryAt, row.typedLocation.city, row.typedLocation.state, row.timeOffUntil, row.onDemand, row.onDemandBy, row.updatedByName],
    ['BD', '2026-03-06T01:00:00.000Z', 'Casa Grande', 'AZ', null, true, 'driver', 'Olive Office'],
  );
  assert.equal(row.pta, '2026-03-06T03:30:00.000Z');
  assert.notEqual(row.updatedAt, now.updatedAt);

  const stamp = row.updatedAt;
  for (const body of [
    { status: 'X', ifUpdatedAt: stamp },
    { deliveryAt: 'soon', ifUpdatedAt: stamp },
    { location: { city: 'Mesa', state: 'Arizona' }, ifUpdatedAt: stamp },
    { timeOffNote: 'x'.repeat(61), ifUpdatedAt: stamp },
    { status: 'H' },
  ]) {
    assert.equal((await s.api('PUT', '/dispatch/units/v2', body)).status, 400, JSON.stringify(body));
  }
  assert.equal(rowOf((await s.api('GET', '/dispatch')).body, 'v2').status, 'BD');
});

test('the hours: the fleet, a check of so many hours, a run measured from the truck, and the places', async (t) => {
  const s = await standIn(t);
  const fleet = (await s.api('GET', '/hours')).body;
  assert.equal(fleet.source, 'motive_live');
  assert.deepEqual(fleet.rows.map((row) => row.name), ['Dora Driver', 'Mona Manager', 'Hank Hauler']);
  assert.equal(fleet.rows[2].refusal, 'motive_unreachable');
  assert.equal(fleet.rows[0].runway.length, 5);

  const check = (await s.api('GET', '/hours/check?drivingHours=4')).body;
  assert.deepEqual(check.answers.map((one) => one.verdict), ['today', 'split', 'unknown']);
  const one = (await s.api('GET', '/hours/check?drivingHours=40&motiveDriverId=md4')).body;
  assert.deepEqual(one.answers.map((a) => a.verdict), ['needs_reset']);
  assert.equal((await s.api('GET', '/hours/check?drivingHours=')).status, 400);

  const dallas = (await s.api('GET', '/hours/places?q=dallas')).body;
  assert.deepEqual(dallas.items.map((place) => place.address.split(', ')[1]), ['Texas', 'Georgia']);
  const flagstaff = (await s.api('GET', '/hours/places?q=flagstaff%20arizona')).body.items[0];

  const run = (await s.api('GET', `/hours/run?motiveDriverId=md4&destLat=${flagstaff.lat}&destLon=${flagstaff.lon}&destName=Flagstaff`)).body;
  assert.equal(run.answer.hoursFrom, 'route');
  assert.equal(run.answer.route.roundTripSec, 2 * run.answer.route.oneWaySec);
  assert.equal(run.answer.drivingHours, run.answer.route.roundTripSec / 3600);
  assert.equal(run.answer.verdict, 'today');
  const typed = (await s.api('GET', `/hours/run?motiveDriverId=md4&destLat=1&destLon=2&drivingHours=30`)).body;
  assert.deepEqual([typed.answer.hoursFrom, typed.answer.verdict], ['typed', 'split']);
  assert.equal((await s.api('GET', '/hours/run?motiveDriverId=nobody&destLat=1&destLon=2')).status, 400);
});
