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

// --- The fuel-and-tanks card: the days of a period, what wants an answer, the tanks

const PROBLEMS_LISTED = 20;
const HISTORY_HOURS = [24, 48, 168];
const READING_EVERY_MS = 20 * 60_000;
// The gauge falls about this much an hour on the road.
const BURN_PER_HOUR = 0.9;

function problemsIn(service, period) {
  const unitId = (number) => (number ? service.units.byNumber(number)?.id ?? null : null);
  const purchases = service.fuel.purchases
    .filter((row) => purchaseWants(row) && inPeriod(period, row.purchasedAt))
    .map((row) => ({
      kind: 'purchase',
      id: row.id,
      at: row.purchasedAt,
      day: fleetDayOf(Date.parse(row.purchasedAt)),
      until: null,
      unitId: unitId(row.unitNumber),
      unitNumber: row.unitNumber,
      reason: row.tank?.verdict === 'short' ? 'short' : row.check.status,
      severity: row.check?.status === 'no_gps' ? 'warning' : 'error',
      sentence: row.sentence,
      cost: row.totalCost,
      gallons: row.fuelVolume,
    }));
  const parks = service.fuel.parks
    .filter((row) => parkWants(row) && inPeriod(period, row.leftAt))
    .map((row) => ({
      kind: 'park',
      id: row.id,
      at: row.leftAt,
      day: fleetDayOf(Date.parse(row.leftAt)),
      until: row.leftAt,
      unitId: unitId(row.unitNumber),
      unitNumber: row.unitNumber,
      reason: 'dropped',
      severity: 'error',
      sentence: row.sentence,
      cost: null,
      gallons: row.gallons,
    }));
  return [...purchases, ...parks].sort((a, b) => Date.parse(b.at) - Date.parse(a.at));
}

function overview({ service, query }) {
  const found = purchasesOf(service, query, () => true);
  if (found.refusal) return found.refusal;
  const days = [];
  for (let day = found.period.from; day <= found.period.to; day = addDays(day, 1)) {
    const bought = found.items.filter((one) => fleetDayOf(Date.parse(one.purchasedAt)) === day);
    const flagged = bought.filter((one) => one.flagged);
    const sum = (rows, key) => round(rows.reduce((total, one) => total + (one[key] ?? 0), 0), 2);
    days.push({
      day,
      cost: sum(bought, 'cost'),
      gallons: sum(bought, 'gallons'),
      count: bought.length,
      flaggedCount: flagged.length,
      flaggedCost: sum(flagged, 'cost'),
      flaggedGallons: sum(flagged, 'gallons'),
    });
  }
  const totals = totalsOf(found.items);
  totals.flagged.gallons = round(found.items.filter((one) => one.flagged).reduce((total, one) => total + (one.gallons ?? 0), 0), 2);
  const problems = problemsIn(service, found.period);
  const newest = service.fuel.purchases.reduce((latest, row) => (latest === null || row.purchasedAt > latest ? row.purchasedAt : latest), null);
  return answer(200, {
    period: found.period,
    periods: found.periods,
    today: found.today,
    days,
    totals,
    problems: problems.slice(0, PROBLEMS_LISTED),
    problemCount: problems.length,
    newestPurchaseAt: newest,
    updatedAt: iso(service.now()),
  });
}

function tanks({ service }) {
  const running = periodOf(service, new URLSearchParams()).period;
  const problems = problemsIn(service, running);
  const trucks = FUEL_TANKS.flatMap((tank) => {
    const unit = service.units.byNumber(tank.unitNumber);
    if (!unit) return [];
    const own = problems.filter((problem) => problem.unitNumber === tank.unitNumber);
    return [
      {
        unitId: unit.id,
        unitNumber: unit.unitNumber,
        tankPercent: tank.tankPercent,
        readingAt: tank.readMinutesAgo === null ? null : iso(service.now() - tank.readMinutesAgo * 60_000),
        moving: tank.moving,
        place: tank.place,
        unread: tank.unread ?? null,
        problem: own.length ? { count: own.length, newest: own[0] } : null,
      },
    ];
  });
  return answer(200, { at: iso(service.now() - 2 * 60_000), trucks });
}

// The gauge over the window: one reading every 20 minutes while the engine ran, falling on the
// road and topped up when it ran low, ending at the level the tanks answer gives.
function readings(tank, parks, from, to) {
  if (tank.tankPercent === null) return [];
  const last = to - tank.readMinutesAgo * 60_000;
  const points = [];
  for (let at = last; at >= from; at -= READING_EVERY_MS) {
    if (parks.some((park) => at > Date.parse(park.arrivedAt) && at < Date.parse(park.leftAt))) continue;
    let level = tank.tankPercent + ((last - at) / HOUR_MS) * BURN_PER_HOUR;
    while (level > 97) level -= 80;
    points.push({ at: iso(at), tank: round(level, 1) });
  }
  return points.reverse();
}

function tankHistory({ service, query }) {
  const unit = service.units.byId(query.get('unitId') ?? '');
  if (!unit) return notFound('Unit not found');
  const hours = Number(query.get('hours') ?? '48');
  if (!HISTORY_HOURS.includes(hours)) return badRequest('hours must be 24, 48 or 168.');
  const to = service.now();
  const from = to - hours * HOUR_MS;
  const tank = FUEL_TANKS.find((one) => one.unitNumber === unit.unitNumber);
  const within = (at) => Date.parse(at) >= from && Date.parse(at) <= to;
  const parks = service.fuel.parks
    .filter((row) => row.unitNumber === unit.unitNumber && within(row.arrivedAt))
    .sort((a, b) => Date.parse(a.arrivedAt) - Date.parse(b.arrivedAt));
  const fills = service.fuel.purchases
    .filter((row) => (row.unitNumber === unit.unitNumber || row.tank?.unitNumber === unit.unitNumber) && within(row.purchasedAt))
    .sort((a, b) => Date.parse(a.purchasedAt) - Date.parse(b.purchasedAt))
    .map((row) => ({
      purchaseId: row.id,
      at: row.purchasedAt,
      flagged: flaggedRow(row),
      gallons: row.fuelVolume,
      cost: row.totalCost,
      check: row.check?.status ?? null,
      tank: row.tank?.verdict ?? null,
      levelBefore: row.tank?.levelBefore ?? row.check?.tankFrom ?? null,
      levelAfter: row.tank?.levelAfter ?? row.check?.tankTo ?? null,
      cardUnitNumber: row.unitNumber,
      intoUnitNumber: row.tank?.verdict === 'other_truck' ? row.tank.otherUnitNumber : null,
      sentence: row.sentence,
    }));
  return answer(200, {
    unitId: unit.id,
    unitNumber: unit.unitNumber,
    hours,
    from: iso(from),
    to: iso(to),
    track: tank ? 'read' : 'not_connected',
    gauge: !tank ? 'unknown' : tank.unread === 'dead_gauge' ? 'dead' : 'works',
    points: tank ? readings(tank, parks, from, to) : [],
    fills,
    parks: parks.map((row) => ({
      id: row.id,
      arrivedAt: row.arrivedAt,
      leftAt: row.leftAt,
      verdict: row.verdict,
      sentence: row.sentence,
      place: row.place,
      reason: null,
      levelParked: row.levelParked,
      levelStarted: row.levelStarted,
      levelDriving: row.levelDriving,
      gallons: row.gallons,
      review: row.review?.verdict ?? null,
    })),
  });
}

function fuelDay({ service, query }) {
  const day = query.get('day');
  if (!realDay(day)) return badRequest('day must be a day (YYYY-MM-DD).');
  const on = (at) => fleetDayOf(Date.parse(at)) === day;
  const newest = (a, b, key) => Date.parse(b[key]) - Date.parse(a[key]);
  return answer(200, {
    day,
    purchases: structuredClone(service.fuel.purchases.filter((row) => on(row.purchasedAt)).sort((a, b) => newest(a, b, 'purchasedAt'))),
    parks: structuredClone(service.fuel.parks.filter((row) => on(row.leftAt)).sort((a, b) => newest(a, b, 'leftAt'))),
  });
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
  { method: 'GET', path: '/fuel-checks/overview', roles: OFFICE, readOnlyView: true, handler: overview },
  { method: 'GET', path: '/fuel-checks/tanks', roles: OFFICE, readOnlyView: true, handler: tanks },
  { method: 'GET', path: '/fuel-checks/tank-history', roles: OFFICE, readOnlyView: true, handler: tankHistory },
  { method: 'GET', path: '/fuel-checks/day', roles: OFFICE, readOnlyView: true, handler: fuelDay },
];
