// What the approved maintenance has cost: of a user's own trucks (the owner's figures) and
// of the whole fleet (the office dashboard's).
import { OFFICE, answer, badRequest } from './routes.mjs';

const DATE = /^\d{4}-\d{2}-\d{2}$/;

function group(records, key) {
  const groups = new Map();
  for (const record of records) {
    const name = key(record);
    const held = groups.get(name) ?? { cost: 0, count: 0 };
    groups.set(name, { cost: held.cost + (record.cost ?? 0), count: held.count + 1 });
  }
  return [...groups.entries()];
}

// The figures of the records on the trucks `counted` keeps (by unit number) in the period asked.
function figures({ service, query }, counted, scope, unitNumbers) {
  const from = query.get('from');
  const to = query.get('to');
  for (const [name, value] of [['from', from], ['to', to]]) {
    if (value !== null && !DATE.test(value)) return badRequest([`${name} must be a valid ISO 8601 date string`]);
  }
  const records = service.records;
  const mine = records.records
    .map((record) => records.settled(record))
    .filter((record) => record.reviewStatus !== 'voided' && counted(service.units.byId(record.unitId)?.unitNumber))
    .filter((record) => (!from || record.date.slice(0, 10) >= from) && (!to || record.date.slice(0, 10) <= to));
  const approved = mine.filter((record) => record.reviewStatus === 'approved').sort((a, b) => (a.date < b.date ? -1 : 1));
  const round = (value) => Math.round(value * 100) / 100;
  return answer(200, {
    scope,
    unitNumbers,
    from,
    to,
    totalCost: round(approved.reduce((sum, record) => sum + (record.cost ?? 0), 0)),
    recordCount: approved.length,
    pendingReviewCount: mine.filter((record) => record.reviewStatus === 'pending_review').length,
    byUnit: group(approved, (record) => service.units.byId(record.unitId).unitNumber).map(([unitNumber, row]) => ({ unitNumber, ...row, cost: round(row.cost) })),
    byCategory: group(approved, (record) => record.serviceCategories[0] ?? null).map(([category, row]) => ({ category, ...row, cost: round(row.cost) })),
    byMonth: group(approved, (record) => record.date.slice(0, 7)).map(([month, row]) => ({ month, ...row, cost: round(row.cost) })),
  });
}

function myTrucks(request) {
  const owned = Array.isArray(request.me.ownedUnitNumbers) ? request.me.ownedUnitNumbers : [];
  return figures(request, (unitNumber) => owned.includes(unitNumber), 'owned', owned);
}

// The whole fleet's, for the office dashboard.
function fleet(request) {
  return figures(request, (unitNumber) => unitNumber !== undefined, 'fleet', undefined);
}

export const routes = [
  { method: 'GET', path: '/stats/my-trucks', readOnlyView: true, handler: myTrucks },
  { method: 'GET', path: '/stats/summary', roles: OFFICE, readOnlyView: true, handler: fleet },
];
