import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

// 18:00 UTC is 11:00 in Phoenix; the pay period running then is Feb 27 – Mar 12, 2026.
async function office(t) {
  const s = await started({ now: () => Date.parse('2026-03-05T18:00:00Z') });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) {
    tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  return { ...s, as: (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] }) };
}

const ids = (answer) => answer.body.items.map((one) => one.id);

test('fuel purchases: the fleet over the pay period running now, truck by truck, and an earlier one', async (t) => {
  const s = await office(t);
  const dispatcher = s.as('dispatcher');
  const now = await dispatcher('GET', '/fuel-checks/purchases/fleet');
  assert.equal(now.status, 200);
  assert.deepEqual(now.body.period, { from: '2026-02-27', to: '2026-03-12', payPeriod: true });
  assert.deepEqual(now.body.periods.at(-1), { from: '2026-02-27', to: '2026-03-12', current: true });
  assert.deepEqual(now.body.periods[0], { from: '2025-12-19', to: '2026-01-01', current: false });
  assert.deepEqual(ids(now), ['fp8', 'fp1', 'fp2', 'fp3', 'fp4', 'fp5', 'fp6']);
  assert.deepEqual(now.body.totals.flagged, { count: 3, cost: 1736.4 });
  const fp3 = now.body.items.find((one) => one.id === 'fp3');
  assert.deepEqual([fp3.unitId, fp3.driverUserId, fp3.pricePerGallon, fp3.fuelType, fp3.flagged], ['v1', 'u4', 4.088, 'Diesel #2', true]);
  assert.deepEqual(
    now.body.trucks.map((truck) => [truck.unitNumber, truck.count, truck.driverNames]),
    [['101', 2, ['Dora Driver']], ['102', 2, ['Mona Manager']], ['104', 2, []], ['106', 1, []]],
  );

  const before = await dispatcher('GET', '/fuel-checks/purchases/fleet?from=2026-02-13&to=2026-02-26');
  assert.deepEqual([before.body.period.payPeriod, ids(before)], [true, ['fp7']]);
  for (const range of ['from=2026-03-05', 'from=2026-03-05&to=2026-03-01', 'from=2025-01-01&to=2026-01-02', 'from=2026-02-30&to=2026-03-01']) {
    assert.equal((await dispatcher('GET', `/fuel-checks/purchases/fleet?${range}`)).status, 400, range);
  }
  assert.equal((await s.as('driver')('GET', '/fuel-checks/purchases/fleet')).status, 403);
});

test('fuel purchases: a truck’s, a driver’s, and the driver’s own; the last 14 days without a pay period', async (t) => {
  const s = await office(t);
  const manager = s.as('manager');
  assert.deepEqual(ids(await manager('GET', '/fuel-checks/purchases?unitId=v2')), ['fp1', 'fp5']);
  assert.deepEqual(ids(await manager('GET', '/fuel-checks/purchases?driverUserId=u4&from=2026-02-01&to=2026-03-05')), ['fp3', 'fp4', 'fp7']);
  assert.equal((await manager('GET', '/fuel-checks/purchases?unitId=v99')).status, 404);
  assert.equal((await manager('GET', '/fuel-checks/purchases')).status, 400);

  const mine = await s.as('driver')('GET', '/fuel-checks/mine');
  assert.deepEqual(ids(mine), ['fp3', 'fp4']);
  assert.deepEqual(mine.body.totals, { count: 2, gallons: 302.5, cost: 1237.15 });
  assert.equal('flagged' in mine.body.items[0], false);

  await s.as('admin')('POST', '/settings/pay-period', { firstDay: null });
  const last = await s.as('driver')('GET', '/fuel-checks/mine');
  assert.deepEqual([last.body.period, last.body.periods], [{ from: '2026-02-20', to: '2026-03-05', payPeriod: false }, []]);
});

test('fuel and tanks: the days of the period, what wants an answer, the tanks and one truck’s line', async (t) => {
  const s = await office(t);
  const dispatcher = s.as('dispatcher');
  const overview = (await dispatcher('GET', '/fuel-checks/overview')).body;
  assert.deepEqual([overview.today, overview.days.length, overview.days[0].day, overview.days.at(-1).day], ['2026-03-05', 14, '2026-02-27', '2026-03-12']);
  const today = overview.days.find((day) => day.day === '2026-03-05');
  assert.deepEqual([today.count, today.flaggedCount, today.flaggedCost], [2, 1, 612.4]);
  assert.deepEqual(
    overview.problems.map((one) => [one.id, one.reason, one.severity]),
    [['fp1', 'away', 'error'], ['pk1', 'dropped', 'error'], ['fp2', 'no_gps', 'warning'], ['fp3', 'short', 'error']],
  );
  assert.equal(overview.problemCount, 4);
  assert.equal(overview.newestPurchaseAt, '2026-03-05T17:00:00.000Z');
  assert.equal((await dispatcher('GET', '/fuel-checks/overview?from=2026-02-13&to=2026-02-26')).body.totals.count, 1);

  const tanks = (await dispatcher('GET', '/fuel-checks/tanks')).body;
  assert.deepEqual(
    tanks.trucks.map((one) => [one.unitNumber, one.tankPercent, one.problem?.newest.id ?? null]),
    [['101', 62.4, 'fp3'], ['102', 18.2, 'fp1'], ['104', 7, 'pk1'], ['106', null, 'fp2']],
  );

  const week = (await dispatcher('GET', '/fuel-checks/tank-history?unitId=v5&hours=168')).body;
  assert.deepEqual([week.track, week.gauge, week.fills.map((one) => one.purchaseId)], ['read', 'works', ['fp6', 'fp5', 'fp8']]);
  assert.equal(week.points.at(-1).tank, 7);
  // No reading while it stood with the engine off.
  const [park] = week.parks;
  assert.equal(week.points.some((point) => point.at > park.arrivedAt && point.at < park.leftAt), false);
  const dead = (await dispatcher('GET', '/fuel-checks/tank-history?unitId=v7&hours=48')).body;
  assert.deepEqual([dead.gauge, dead.points], ['dead', []]);
  assert.equal((await dispatcher('GET', '/fuel-checks/tank-history?unitId=v6&hours=48')).body.track, 'not_connected');
  assert.equal((await dispatcher('GET', '/fuel-checks/tank-history?unitId=v1&hours=12')).status, 400);

  const day = (await dispatcher('GET', '/fuel-checks/day?day=2026-03-05')).body;
  assert.deepEqual([day.purchases.map((one) => one.id), day.parks.map((one) => one.id)], [['fp8', 'fp1'], ['pk1', 'pk5']]);
  assert.equal((await dispatcher('GET', '/fuel-checks/day?day=March')).status, 400);
  assert.equal((await s.as('driver')('GET', '/fuel-checks/tanks')).status, 403);
});
