import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function fleet(t) {
  const start = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => start });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) {
    tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  return { ...s, as, start };
}

test('the dashboard layout is kept per user; a list it cannot take is refused whole', async (t) => {
  const s = await fleet(t);
  const admin = s.as('admin');
  const dispatcher = s.as('dispatcher');
  assert.deepEqual((await admin('GET', '/dashboard/layout')).body, { widgets: [] });
  const saved = await admin('PUT', '/dashboard/layout', { widgets: [{ id: 'alerts', visible: false, extra: 1 }, { id: 'stats', visible: true }] });
  assert.deepEqual(saved.body, { widgets: [{ id: 'alerts', visible: false }, { id: 'stats', visible: true }] });
  assert.deepEqual((await admin('GET', '/dashboard/layout')).body.widgets.map((entry) => entry.id), ['alerts', 'stats']);
  assert.deepEqual((await dispatcher('GET', '/dashboard/layout')).body, { widgets: [] });

  for (const widgets of [[{ id: 'Alerts', visible: true }], [{ id: 'alerts', visible: 'yes' }], [{ id: 'a', visible: true }, { id: 'a', visible: false }], 'alerts']) {
    assert.equal((await admin('PUT', '/dashboard/layout', { widgets })).status, 400, JSON.stringify(widgets));
  }
  assert.equal((await admin('PUT', '/dashboard/layout', { widgets: Array.from({ length: 41 }, (_, at) => ({ id: `w${at}`, visible: true })) })).status, 400);
  assert.equal((await admin('GET', '/dashboard/layout')).body.widgets.length, 2);
});

test('fuel economy: the fleet for the office, a driver his own truck', async (t) => {
  const s = await fleet(t);
  const fleetRows = (await s.as('dispatcher')('GET', '/fuel-economy')).body;
  assert.equal(fleetRows.windowDays, 7);
  assert.deepEqual(fleetRows.items.map((row) => [row.unitNumber, row.mpg, row.refusal]), [['101', 6.84, null], ['102', 7.36, null], ['104', null, 'no_fuel_readings'], ['106', null, null]]);
  assert.deepEqual((await s.as('driver')('GET', '/fuel-economy')).body.items.map((row) => row.unitId), ['v1']);
  assert.deepEqual((await s.as('manager')('GET', '/fuel-economy?mine=true')).body.items.map((row) => row.unitNumber), ['102']);
});

test('the fleet cost summary, the readiness blockers and the record counts the dashboards read', async (t) => {
  const s = await fleet(t);
  const admin = s.as('admin');
  const summary = (await admin('GET', '/stats/summary')).body;
  assert.equal(summary.scope, 'fleet');
  assert.deepEqual([summary.recordCount, summary.totalCost], [3, 3212.4]);
  assert.deepEqual(summary.byUnit.map((row) => row.unitNumber).sort(), ['101', '106']);
  assert.equal((await admin('GET', '/stats/summary?from=2026-03-01')).body.recordCount, 0);
  assert.equal((await s.as('driver')('GET', '/stats/summary')).status, 403);

  const { blockers } = (await admin('GET', '/documents/readiness')).body;
  assert.deepEqual(blockers, [
    { entity: { scope: 'unit', key: '101', label: '101' }, items: [{ typeCode: 'REG', label: 'Registration', state: 'expired', stops: true, dueDate: '2026-03-02', daysLeft: -3 }] },
  ]);

  const driver = s.as('driver');
  assert.equal((await driver('GET', '/records?mine=true&page=1&limit=1&awaitingPages=true')).body.total, 1);
  assert.equal((await driver('GET', '/records?mine=true&page=1&limit=1&awaitingDriverConfirmation=true')).body.total, 1);
});

test('a driver’s own alerts: his messages and what is about him or his truck', async (t) => {
  const s = await fleet(t);
  const { items } = (await s.as('driver')('GET', '/alerts?mine=true')).body;
  assert.ok(items.length > 0);
  assert.ok(items.every((alert) => alert.messageId || alert.driverUserId === 'u4' || alert.unitId === 'v1'), JSON.stringify(items.map((alert) => alert.message)));
  assert.ok((await s.as('driver')('GET', '/alerts')).body.items.some((alert) => alert.unitId === 'v2'));
});

test('a driver’s hours, and his truck’s last position', async (t) => {
  const s = await fleet(t);
  const mine = (await s.as('driver')('GET', '/hours/mine')).body;
  assert.deepEqual([mine.driver.name, mine.headline, mine.source], ['Dora Driver', 'You can drive 5h40 more today.', 'motive_live']);
  assert.equal((await s.as('dispatcher')('GET', '/hours/mine')).body.refusal, 'no_motive_link');

  const location = (await s.as('driver')('GET', '/units/v1/location')).body;
  assert.deepEqual([location.lat, location.description, location.source], [33.4484, '1200 W Buckeye Rd, Phoenix, AZ', 'motive']);
  assert.equal(location.locatedAt, new Date(s.start - 22 * 60_000).toISOString());
  assert.equal((await s.as('driver')('GET', '/units/v2/location')).status, 403);
  assert.equal((await s.as('dispatcher')('GET', '/units/v9/location')).body.lat, null);
});

test('a driver drops his trailer and hooks another; an event sent twice is taken once, an older one changes nothing', async (t) => {
  const s = await fleet(t);
  const driver = s.as('driver');
  const before = (await driver('GET', '/trailers/mine')).body;
  assert.deepEqual([before.unit, before.trailer.number, before.trailer.source, before.everAnswered, before.suggestion], [{ id: 'v1', unitNumber: '101' }, 'T201', 'driver', true, null]);
  assert.deepEqual(before.shortcuts, ['T202', 'H9']);
  // Mona's truck has what a DVIR said, to confirm.
  assert.deepEqual((await s.as('manager')('GET', '/trailers/mine')).body.suggestion, { trailerNumber: 'GD1908' });

  const at = new Date(s.start).toISOString();
  const position = { lat: 33.4, lon: -112.1, source: 'truck', capturedAt: at, truckLocatedAt: at, description: 'Yard' };
  const drop = { eventId: 'e1', unitId: 'v1', occurredAt: at, position, action: 'drop', trailerNumber: 'T201' };
  const dropped = await driver('POST', '/trailers/events', drop);
  assert.deepEqual([dropped.body.outcome, dropped.body.current.trailer, dropped.body.note], ['recorded', null, 'Trailer T201 is down as dropped. The office can see where.']);
  assert.deepEqual((await driver('POST', '/trailers/events', drop)).body, dropped.body);
  const row = (await s.as('dispatcher')('GET', '/trailers/active')).body.combinations.find((one) => one.unit.unitNumber === '101');
  assert.deepEqual([row.trailer, row.position], [null, position]);

  const hooked = await driver('POST', '/trailers/events', { ...drop, eventId: 'e2', action: 'hook', trailerNumber: 'h-9x', position: null });
  assert.equal(hooked.body.current.trailer.number, 'H9X');
  const older = await driver('POST', '/trailers/events', { ...drop, eventId: 'e3', occurredAt: new Date(s.start - 3_600_000).toISOString() });
  assert.deepEqual([older.body.outcome, older.body.current.trailer.number], ['superseded', 'H9X']);

  assert.equal((await driver('POST', '/trailers/events', { ...drop, eventId: 'e4', unitId: 'v2' })).status, 403);
  assert.equal((await driver('POST', '/trailers/events', { ...drop, eventId: 'e5', action: 'hook', trailerNumber: 'T1' })).status, 400);
});
