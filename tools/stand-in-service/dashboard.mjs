// What the dashboards read of their own: each user's arrangement of the office widgets,
// kept for the run, and the trucks' fuel economy.
import { FUEL_ECONOMY } from './fixture.mjs';
import { answer, badRequest } from './routes.mjs';

const MOST_ENTRIES = 40;
const ENTRY_ID = /^[a-z0-9-]{1,40}$/;

export class DashboardStore {
  constructor() {
    // user id → the stored entries
    this.layouts = new Map();
  }
}

function problemsOf(widgets) {
  if (!Array.isArray(widgets)) return ['widgets must be an array'];
  if (widgets.length > MOST_ENTRIES) return [`widgets must contain no more than ${MOST_ENTRIES} elements`];
  const problems = [];
  const seen = new Set();
  widgets.forEach((entry, at) => {
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) return problems.push(`widgets.${at} must be an object`);
    if (typeof entry.id !== 'string' || !ENTRY_ID.test(entry.id)) problems.push(`widgets.${at}.id must match ${ENTRY_ID}`);
    else if (seen.has(entry.id)) problems.push(`widgets.${at}.id repeats ${entry.id}`);
    else seen.add(entry.id);
    if (typeof entry.visible !== 'boolean') problems.push(`widgets.${at}.visible must be a boolean value`);
    return undefined;
  });
  return problems;
}

function economy({ service, query, me }) {
  const mine = query.get('mine') === 'true' || me.role === 'driver';
  const rows = FUEL_ECONOMY.flatMap(({ unitNumber, ...row }) => {
    const unit = service.units.byNumber(unitNumber);
    if (!unit || (mine && !me.assignedUnitNumbers.includes(unitNumber))) return [];
    return [{ unitId: unit.id, unitNumber, mpg: null, message: null, refusal: null, ...row }];
  });
  return answer(200, { windowDays: 7, items: rows });
}

export const routes = [
  {
    method: 'GET',
    path: '/dashboard/layout',
    readOnlyView: true,
    handler: ({ service, me }) => answer(200, { widgets: structuredClone(service.dashboard.layouts.get(me.id) ?? []) }),
  },
  {
    method: 'PUT',
    path: '/dashboard/layout',
    readOnlyView: false,
    handler: ({ service, body, me }) => {
      const problems = problemsOf(body?.widgets);
      if (problems.length) return badRequest(problems);
      const widgets = body.widgets.map(({ id, visible }) => ({ id, visible }));
      service.dashboard.layouts.set(me.id, widgets);
      return answer(200, { widgets: structuredClone(widgets) });
    },
  },
  { method: 'GET', path: '/fuel-economy', readOnlyView: true, handler: economy },
];
