// The fleet's trucks and trailers, kept as the pages add and edit them, and their
// maintenance files as one PDF.
import { FLEET_PM_INTERVAL_MILES, UNITS } from './fixture.mjs';
import { samplePdf } from './sample-files.mjs';
import { OFFICE, answer, badRequest, forbidden, notFound, paged } from './routes.mjs';

const DAY_MS = 24 * 60 * 60 * 1000;
const MANAGERS = ['manager', 'admin'];
const DATE = /^\d{4}-\d{2}-\d{2}$/;

const TEXTS = ['make', 'model', 'vin', 'plate', 'tireSize', 'ownerName'];
const NUMBERS = ['year', 'pmIntervalMiles', 'lastPmOdometer'];
const DATES = ['registrationExpiry', 'insuranceExpiry', 'annualInspectionDue', 'lastAnnualInspectionAt', 'lastPmAt'];
const OWNER_TYPES = ['company', 'lease', 'owner_operator', 'not_ours'];
// What PATCH /units/:id may change; a date or the last PM odometer may be null (cleared).
const EDITABLE = new Set(['unitNumber', 'type', 'active', 'ownerType', ...TEXTS, ...NUMBERS, ...DATES]);
const CLEARABLE = new Set([...DATES, 'lastPmOdometer', 'ownerType']);
const UNITS_FIELDS = [...TEXTS, ...NUMBERS, ...DATES, 'ownerType'];

const sameNumber = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();

export class UnitStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.units = UNITS.map(({ odometerDaysAgo, ...fixture }) => ({
      ...fixture,
      lastOdometerAt: odometerDaysAgo === null ? null : new Date(start - odometerDaysAgo * DAY_MS).toISOString(),
    }));
    this.count = this.units.length;
  }

  byId(id) {
    return this.units.find((unit) => unit.id === id) ?? null;
  }

  byNumber(number) {
    return this.units.find((unit) => sameNumber(unit.unitNumber, number)) ?? null;
  }

  // The unit as the service answers it: when its next PM is due, by the odometer.
  shown(unit) {
    const due =
      unit.type === 'trailer' || unit.lastPmOdometer === null ? null : unit.lastPmOdometer + (unit.pmIntervalMiles ?? FLEET_PM_INTERVAL_MILES);
    return {
      ...unit,
      nextPmDue: due,
      milesToNextPm: due === null || unit.lastOdometer === null ? null : due - unit.lastOdometer,
    };
  }
}

// The problems of a unit body, as the service lists them.
function problemsOf(body, { adding }) {
  const problems = [];
  for (const key of Object.keys(body)) if (!EDITABLE.has(key)) problems.push(`property ${key} should not exist`);
  if (adding || 'unitNumber' in body) {
    if (typeof body.unitNumber !== 'string' || body.unitNumber.trim() === '') problems.push('unitNumber should not be empty');
  }
  if (adding && !['truck', 'trailer'].includes(body.type)) problems.push('type must be one of the following values: truck, trailer');
  if (!adding && 'type' in body && !['truck', 'trailer'].includes(body.type)) problems.push('type must be one of the following values: truck, trailer');
  for (const field of TEXTS) if (field in body && typeof body[field] !== 'string') problems.push(`${field} must be a string`);
  for (const field of NUMBERS) {
    if (!(field in body) || (body[field] === null && CLEARABLE.has(field))) continue;
    if (typeof body[field] !== 'number' || !Number.isFinite(body[field]) || body[field] < 0) problems.push(`${field} must be a positive number`);
  }
  for (const field of DATES) {
    if (!(field in body) || body[field] === null) continue;
    if (typeof body[field] !== 'string' || !DATE.test(body[field])) problems.push(`${field} must be a valid ISO 8601 date string`);
  }
  if ('ownerType' in body && body.ownerType !== null && !OWNER_TYPES.includes(body.ownerType)) {
    problems.push(`ownerType must be one of the following values: ${OWNER_TYPES.join(', ')}`);
  }
  if ('active' in body && typeof body.active !== 'boolean') problems.push('active must be a boolean value');
  for (const field of Object.keys(body)) if (body[field] === null && !CLEARABLE.has(field)) problems.push(`${field} should not be null`);
  return problems;
}

function list({ service, me, query }) {
  // A driver sees the units assigned to him; anybody else with mine=true too.
  const mine = query.get('mine') === 'true' || me.role === 'driver';
  // active=true: only the units in service, as a receipt's truck is picked from them.
  const active = query.get('active') === 'true';
  const units = service.units.units.filter((unit) => (!mine || me.assignedUnitNumbers.includes(unit.unitNumber)) && (!active || unit.active));
  return answer(200, paged(units.map((unit) => service.units.shown(unit)), query));
}

function add({ service, body }) {
  const problems = problemsOf(body, { adding: true });
  if (problems.length) return badRequest(problems);
  const units = service.units;
  const number = body.unitNumber.trim();
  if (units.byNumber(number)) return answer(409, { message: `Unit ${number} already exists.` });
  const created = {
    ...Object.fromEntries(UNITS_FIELDS.map((field) => [field, null])),
    active: true,
    ...body,
    unitNumber: number,
    id: `v${++units.count}`,
    lastOdometer: null,
    lastOdometerAt: null,
    accruedMiles: null,
    lastDriverName: null,
  };
  units.units.push(created);
  return answer(201, units.shown(created));
}

function edit({ service, params, body }) {
  const units = service.units;
  const unit = units.byId(params.id);
  if (!unit) return notFound('Unit not found');
  const problems = problemsOf(body, { adding: false });
  if (problems.length) return badRequest(problems);
  if ('unitNumber' in body) {
    const other = units.byNumber(body.unitNumber);
    if (other && other !== unit) return answer(409, { message: `Unit ${body.unitNumber.trim()} already exists.` });
    body = { ...body, unitNumber: body.unitNumber.trim() };
  }
  Object.assign(unit, body);
  return answer(200, units.shown(unit));
}

// One PDF, a page a unit: the chosen units (`units=` ids joined by ","), or every active one.
function maintenanceFiles({ service, me, query }) {
  const units = service.units;
  const owned = Array.isArray(me.ownedUnitNumbers) ? me.ownedUnitNumbers : [];
  let chosen;
  if (query.get('active') === 'true') {
    if (!MANAGERS.includes(me.role) && me.role !== 'auditor') return forbidden();
    chosen = units.units.filter((unit) => unit.active);
  } else {
    const ids = (query.get('units') ?? '').split(',').map((id) => id.trim()).filter(Boolean);
    if (ids.length === 0) return badRequest('units must name at least one unit');
    chosen = ids.map((id) => units.byId(id));
    if (chosen.includes(null)) return notFound('Unit not found');
    const mayAll = MANAGERS.includes(me.role);
    if (!mayAll && !chosen.every((unit) => owned.includes(unit.unitNumber))) return forbidden();
  }
  if (chosen.length === 0) return notFound('No active unit has a maintenance file.');
  return {
    status: 200,
    body: samplePdf(chosen.length),
    contentType: 'application/pdf',
    headers: { 'Content-Disposition': `attachment; filename="maintenance-files-${chosen.length}.pdf"` },
  };
}

export const routes = [
  { method: 'GET', path: '/units', readOnlyView: true, handler: list },
  { method: 'POST', path: '/units', roles: MANAGERS, readOnlyView: false, handler: add },
  { method: 'PATCH', path: '/units/:id', roles: OFFICE, readOnlyView: false, handler: edit },
  { method: 'GET', path: '/reports/maintenance-files.pdf', readOnlyView: false, handler: maintenanceFiles },
];
