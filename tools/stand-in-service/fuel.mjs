// The fuel check: every card purchase held against the GPS track and the tank of the truck
// at the pump, the parks where fuel went missing, and the office's answers, kept for the run.
import { FUEL_PARKS, FUEL_PURCHASES } from './fixture.mjs';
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
];
