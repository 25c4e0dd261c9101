// What the approved maintenance of a user's own trucks has cost: the owner's figures.
import { answer, badRequest } from './routes.mjs';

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

function myTrucks({ service, query, me }) {
  const from = query.get('from');
  const to = query.get('to');
  for (const [name, value] of [['from', from], ['to', to]]) {
    if (value !== null && !DATE.test(value)) return badRequest([`${name} must be a valid ISO 8601 date string`]);
  }
  const owned = Array.isArray(me.ownedUnitNumbers) ? me.ownedUnitNumbers : [];
  const records = service.records;
  const mine = records.records
    .map((record) => records.settled(record))
    .filter((record) => owned.includes(service.units.byId(record.unitId)?.unitNumber))
    .filter((record) => (!from || record.date.slice(0, 10) >= from) && (!to || record.date.slice(0, 10) <= to));
  const approved = mine.filter((record) => record.reviewStatus === 'approved').sort((a, b) => (a.date < b.date ? -1 : 1));
  const round = (value) => Math.round(value * 100) / 100;
  return answer(200, {
    scope: 'owned',
    unitNumbers: owned,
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

export const routes = [{ method: 'GET', path: '/stats/my-trucks', readOnlyView: true, handler: myTrucks }];
