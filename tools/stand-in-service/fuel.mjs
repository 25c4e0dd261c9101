// The fuel check: every card purchase held against the GPS track and the tank of the truck
// at the pump, the parks where fuel went missing, and the office's answers, kept for the run.
import { COMPANY, FUEL_PARKS, FUEL_PURCHASES, FUEL_TANKS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';

const HOUR_MS = 60 * 60 * 1000;
const DAY_MS = 24 * HOUR_MS;
const NOTE_MOST = 1000;
const iso = (ms) => new Date(ms).toISOString();

const purchaseWants = (row) => !row.review && (row.check?.status === 'away' || row.check?.status === 'no_gps' || row.tank?.verdict === 'short');
const parkWants = (row) => !row.review && row.verdict === 'dropped';

// The filters of the two lists, as the service names them.
const PURCHASE_FILTERS = {
  attention: purchaseWants,
  suspicious: (row) => row.check?.status === 'away',
  all: () => true,
};
const PARK_FILTERS = {
  attention: parkWants,
  dropped: (row) => row.verdict === 'dropped',
  all: () => true,
};

function reviewed(review, start) {
  if (!review) return null;
  const { hoursAgo, ...rest } = review;
  return { ...rest, at: iso(start - hoursAgo * HOUR_MS) };
}

// `days` from 1 to 400; anything else is refused, as the service refuses it.
function readDays(query) {
  const days = Number(query.get('days') ?? '30');
  return Number.isInteger(days) && days >= 1 && days <= 400 ? days : null;
}

export class FuelStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.purchases = FUEL_PURCHASES.map(({ hoursAgo, review, ...row }) => ({ ...structuredClone(row), purchasedAt: iso(start - hoursAgo * HOUR_MS), review: reviewed(review, start) }));
    this.parks = FUEL_PARKS.map(({ arrivedHoursAgo, review, ...row }) => {
      const arrived = start - arrivedHoursAgo * HOUR_MS;
      return { ...structuredClone(row), arrivedAt: iso(arrived), leftAt: iso(arrived + Math.max(row.engineOffMinutes, 30) * 60_000), review: reviewed(review, start) };
    });
  }

  since(days) {
    return this.now() - days * DAY_MS;
  }

  purchaseList(query) {
    const filter = PURCHASE_FILTERS[query.get('filter') ?? 'all'];
    const days = readDays(query);
    if (!filter || days === null) return badRequest('filter must be attention, suspicious or all, and days a whole number from 1 to 400.');
    const inPeriod = this.purchases.filter((row) => Date.parse(row.purchasedAt) >= this.since(days));
    const rows = inPeriod.filter(filter).sort((a, b) => Date.parse(b.purchasedAt) - Date.parse(a.purchasedAt));
    const count = (test) => inPeriod.filter(test).length;
    return answer(200, {
      rows: structuredClone(rows),
      counts: {
        away: count((row) => row.check?.status === 'away'),
        noGps: count((row) => row.check?.status === 'no_gps'),
        short: count((row) => row.tank?.verdict === 'short'),
        unreviewed: count(purchaseWants),
        unchecked: count((row) => !row.check),
      },
    });
  }

  parkList(query) {
    const filter = PARK_FILTERS[query.get('filter') ?? 'all'];
    const days = readDays(query);
    if (!filter || days === null) return badRequest('filter must be attention, dropped or all, and days a whole number from 1 to 400.');
    const inPeriod = this.parks.filter((row) => Date.parse(row.arrivedAt) >= this.since(days));
    const rows = inPeriod.filter(filter).sort((a, b) => Date.parse(b.arrivedAt) - Date.parse(a.arrivedAt));
    const count = (test) => inPeriod.filter(test).length;
    return answer(200, {
      rows: structuredClone(rows),
      counts: {
        dropped: count((row) => row.verdict === 'dropped'),
        unreviewed: count(parkWants),
        judged: count((row) => row.verdict === 'dropped' || row.verdict === 'held'),
      },
    });
  }

  review(rows, id, sent, me, verdicts) {
    const row = rows.find((one) => one.id === id);
    if (!row) return notFound('No such fuel check.');
    const body = sent && typeof sent === 'object' && !Array.isArray(sent) ? sent : {};
    const problems = [];
    if (!verdicts.includes(body.verdict)) problems.push(`verdict must be one of the following values: ${verdicts.join(', ')}`);
    if ('note' in body && (typeof body.note !== 'string' || body.note.length > NOTE_MOST)) problems.push(`note must be a string of at most ${NOTE_MOST} characters`);
    if (problems.length) return badRequest(problems);
    const note = typeof body.note === 'string' && body.note.trim() ? body.note.trim() : null;
    row.review = { verdict: body.verdict, byName: me.name, at: iso(this.now()), note };
    return answer(200, structuredClone(row));
  }
}

// --- The purchases by period: a truck's, a driver's, the fleet's, a driver's own

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const MOST_DAYS = 366;
// The most purchases one answer lists, newest first; the totals count them all.
const MOST_ITEMS = 200;
// The pay periods offered before the one running now.
const EARLIER_PERIODS = 5;
// Without a pay period the fuel is added up over the last days.
const FALLBACK_DAYS = 14;

const dayMs = (text) => Date.parse(`${text}T00:00:00Z`);
const dayText = (ms) => new Date(ms).toISOString().slice(0, 10);
const realDay = (text) => typeof text === 'string' && DAY.test(text) && dayText(dayMs(text)) === text;
const fleetDayOf = (ms) => new Intl.DateTimeFormat('en-CA', { timeZone: COMPANY.fleetTimezone }).format(new Date(ms));
const addDays = (text, days) => dayText(dayMs(text) + days * DAY_MS);
const round = (value, places) => Math.round(value * 10 ** places) / 10 ** places;
const flaggedRow = (row) => purchaseWants(row) || row.review?.verdict === 'fraud';

// The period asked for (`from` and `to`), or the one running now: the pay period of the
// carrier's settings, else the last 14 days. A refusal for a range that does not read.
function periodOf(service, query) {
  const setting = service.carrierSettings.payPeriodView();
  const today = fleetDayOf(service.now());
  const periods = [];
  let running;
  if (setting.current) {
    running = { ...setting.current, payPeriod: true };
    for (let back = EARLIER_PERIODS; back >= 0; back--) {
      const from = addDays(setting.current.from, -back * setting.lengthDays);
      periods.push({ from, to: addDays(from, setting.lengthDays - 1), current: back === 0 });
    }
  } else running = { from: addDays(today, -(FALLBACK_DAYS - 1)), to: today, payPeriod: false };
  const from = query.get('from');
  const to = query.get('to');
  if (from === null && to === null) return { period: running, periods, today };
  if (!realDay(from) || !realDay(to) || from > to) return { refusal: badRequest('from and to must be days (YYYY-MM-DD), the first not after the last.') };
  if ((dayMs(to) - dayMs(from)) / DAY_MS + 1 > MOST_DAYS) return { refusal: badRequest(`A range is at most ${MOST_DAYS} days.`) };
  const match = periods.find((one) => one.from === from && one.to === to);
  return { period: { from, to, payPeriod: Boolean(match) }, periods, today };
}

const inPeriod = (period, at) => {
  const day = fleetDayOf(Date.parse(at));
  return day >= period.from && day <= period.to;
};

// A purchase as the purchase lists carry it: the card's truck, its driver and whether it is flagged.
function item(service, row) {
  const unit = row.unitNumber ? service.units.byNumber(row.unitNumber) : null;
  const driver = row.driverName ? service.users.find((user) => user.name === row.driverName) : null;
  return {
    id: row.id,
    purchasedAt: row.purchasedAt,
    cost: row.totalCost,
    gallons: row.fuelVolume,
    pricePerGallon: row.totalCost !== null && row.fuelVolume ? round(row.totalCost / row.fuelVolume, 3) : null,
    vendor: row.vendor,
    location: row.location,
    jurisdiction: row.jurisdiction,
    fuelType: row.fuelType ?? null,
    unitId: unit?.id ?? null,
    unitNumber: row.unitNumber,
    driverName: row.driverName,
    driverUserId: driver?.id ?? null,
    flagged: flaggedRow(row),
  };
}

function totalsOf(items) {
  const sum = (rows, key) => round(rows.reduce((total, one) => total + (one[key] ?? 0), 0), 2);
  const flagged = items.filter((one) => one.flagged);
  return { count: items.length, gallons: sum(items, 'gallons'), cost: sum(items, 'cost'), flagged: { count: flagged.length, cost: sum(flagged, 'cost') } };
}

// The purchases of a period that `keep` keeps, newest first, with their totals.
function purchasesOf(service, query, keep) {
  const asked = periodOf(service, query);
  if (asked.refusal) return asked;
  const items = service.fuel.purchases
    .filter((row) => inPeriod(asked.period, row.purchasedAt))
    .map((row) => item(service, row))
    .filter(keep)
    .sort((a, b) => Date.parse(b.purchasedAt) - Date.parse(a.purchasedAt));
  return { ...asked, items, totals: totalsOf(items) };
}

const listed = (found, shape = (one) => one) => ({
  period: found.period,
  periods: found.periods,
  totals: found.totals,
  items: found.items.slice(0, MOST_ITEMS).map(shape),
  truncated: found.items.length > MOST_ITEMS,
});

function truckPurchases({ service, query }) {
  const unitId = query.get('unitId');
  const driverUserId = query.get('driverUserId');
  if (!unitId === !driverUserId) return badRequest('Name unitId or driverUserId.');
  if (unitId && !service.units.byId(unitId)) return notFound('Unit not found');
  if (driverUserId && !service.users.some((user) => user.id === driverUserId)) return notFound('No such driver.');
  const found = purchasesOf(service, query, (one) => (unitId ? one.unitId === unitId : one.driverUserId === driverUserId));
  return found.refusal ?? answer(200, listed(found));
}

function fleetPurchases({ service, query }) {
  const found = purchasesOf(service, query, () => true);
  if (found.refusal) return found.refusal;
  const trucks = new Map();
  for (const one of found.items) {
    const key = one.unitId ?? (one.unitNumber ? `label:${one.unitNumber}` : 'none');
    const truck = trucks.get(key) ?? { unitId: one.unitId, unitNumber: one.unitNumber, driverNames: [], rows: [] };
    if (one.driverName && !truck.driverNames.includes(one.driverName)) truck.driverNames.push(one.driverName);
    truck.rows.push(one);
    trucks.set(key, truck);
  }
  const rows = [...trucks.values()].map(({ rows: bought, ...truck }) => {
    const { count, gallons, cost, flagged } = totalsOf(bought);
    return { ...truck, count, gallons, cost, flagged, lastPurchaseAt: bought[0].purchasedAt };
  });
  rows.sort((a, b) => b.cost - a.cost);
  return answer(200, { ...listed(found), trucks: rows });
}

function minePurchases({ service, query, me }) {
  const found = purchasesOf(service, query, (one) => one.driverUserId === me.id);
  if (found.refusal) return found.refusal;
  const { totals, ...rest } = listed(found, ({ flagged, driverName, driverUserId, unitId, ...own }) => own);
  return answer(200, { ...rest, totals: { count: totals.count, gallons: totals.gallons, cost: totals.cost } });
}

export const routes = [
  { method: 'GET', path: '/fuel-checks', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.fuel.purchaseList(query) },
  { method: 'GET', path: '/fuel-checks/parks', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.fuel.parkList(query) },
  {
    method: 'POST',
    path: '/fuel-checks/:id/review',
    roles: OFFICE,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => service.fuel.review(service.fuel.purchases, params.id, body, me, ['ours', 'fraud']),
  },
  {
    method: 'POST',
    path: '/fuel-checks/parks/:id/review',
    roles: OFFICE,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => service.fuel.review(service.fuel.parks, params.id, body, me, ['explained', 'theft']),
  },
  { method: 'GET', path: '/fuel-checks/purchases', roles: OFFICE, readOnlyView: true, handler: truckPurchases },
  { method: 'GET', path: '/fuel-checks/purchases/fleet', roles: OFFICE, readOnlyView: true, handler: fleetPurchases },
  { method: 'GET', path: '/fuel-checks/mine', readOnlyView: true, handler: minePurchases },
];
