// The fleet's trucks and trailers, kept as the pages add and edit them, and their
// maintenance files as one PDF.
import { crc32 } from 'node:zlib';
import { COMBINATIONS, FAULT_CODES, FLEET_PM_INTERVAL_MILES, INSPECTION_REPORTS, UNITS } from './fixture.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';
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
    const ago = (minutes) => (minutes === null || minutes === undefined ? null : new Date(start - minutes * 60_000).toISOString());
    this.faultCodes = FAULT_CODES.map(({ firstDaysAgo, lastMinutesAgo, ...code }) => ({ ...code, firstObservedAt: ago(firstDaysAgo * 1440), lastObservedAt: ago(lastMinutesAgo) }));
    this.reports = INSPECTION_REPORTS.map(({ daysAgo, mechanicDaysAgo, ...report }) => {
      const inspectedAt = ago(daysAgo * 1440);
      return {
        ...structuredClone(report),
        reportDate: inspectedAt.slice(0, 10),
        inspectedAt,
        driverSignedAt: report.driverSignature.available ? inspectedAt : null,
        mechanicName: report.mechanicName ?? null,
        mechanicSignedAt: ago(mechanicDaysAgo === undefined ? null : mechanicDaysAgo * 1440),
        mechanicSignature: report.mechanicSignature ?? { available: false, error: null },
        reviewerName: null,
        reviewerSignedAt: null,
        reviewerSignature: { available: false, error: null },
      };
    });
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

// --- One vehicle's file

const MOST_RECENT_REPORTS = 2;
const sameTrailer = (a, b) => a.replace(/[^a-z0-9]/gi, '').toLowerCase() === b.replace(/[^a-z0-9]/gi, '').toLowerCase();

// Whether `me` may see the unit: the office and the auditor every one, a driver his own, an owner hers.
function maySee(me, unit) {
  if (['dispatcher', 'manager', 'admin', 'auditor'].includes(me.role)) return true;
  const owned = Array.isArray(me.ownedUnitNumbers) ? me.ownedUnitNumbers : [];
  return me.assignedUnitNumbers.includes(unit.unitNumber) || owned.includes(unit.unitNumber);
}

function seenUnit(service, me, id) {
  const unit = service.units.byId(id);
  if (!unit) return { refusal: notFound('Unit not found') };
  if (!maySee(me, unit)) return { refusal: forbidden() };
  return { unit };
}

function reportSummary(report) {
  const defects = report.items.filter((item) => item.defect);
  return {
    id: report.id,
    reportDate: report.reportDate,
    inspectionTypeLabel: report.inspectionTypeLabel,
    driverName: report.driverName,
    itemCount: report.items.length,
    defectCount: defects.length,
    defectCertifiedRepaired: defects.length > 0 && report.mechanicSignedAt !== null,
    driverSignedAt: report.driverSignedAt,
    driverSignature: { available: report.driverSignature.available },
  };
}

const reportsOf = (service, unit) => service.units.reports.filter((report) => report.unitNumber === unit.unitNumber);

function person(user, role) {
  return { id: user.id, name: user.name, role, phone: user.phone ?? null, email: user.email ?? null };
}

// Where the truck last reported it was: the position of its combination, when it has coordinates.
function locationOf(service, unit) {
  const combination = COMBINATIONS.find((row) => row.unitNumber === unit.unitNumber) ?? null;
  const position = combination?.position && typeof combination.position.lat === 'number' ? combination.position : null;
  if (!position) return null;
  return {
    lat: position.lat,
    lon: position.lon,
    description: position.address ?? position.description ?? null,
    locatedAt: new Date(service.combinations.start - (combination.minutesAgo + (position.fixMinutesBefore ?? 0)) * 60_000).toISOString(),
    source: position.source === 'truck' ? 'motive_cached' : 'motive',
  };
}

function location({ service, params, me }) {
  const { unit, refusal } = seenUnit(service, me, params.id);
  if (refusal) return refusal;
  // A truck that never reported answers without coordinates.
  return answer(200, locationOf(service, unit) ?? { lat: null, lon: null, description: null, locatedAt: null, source: null });
}

function detail({ service, params, me }) {
  const { unit, refusal } = seenUnit(service, me, params.id);
  if (refusal) return refusal;
  const combination = COMBINATIONS.find((row) => row.unitNumber === unit.unitNumber) ?? null;
  const trailer = combination?.trailer ?? null;
  const trailerUnit = trailer ? service.units.units.find((other) => other.type === 'trailer' && sameTrailer(other.unitNumber, trailer.number)) ?? null : null;
  const lastDriver = unit.lastDriverName ? service.users.find((user) => user.name === unit.lastDriverName) ?? null : null;
  const start = service.combinations.start;
  const records = service.records.records.filter((record) => record.unitId === unit.id && record.reviewStatus !== 'voided');
  const approved = records.filter((record) => record.reviewStatus === 'approved');
  const fromRecord = (record, note) => (record ? { note, recordId: record.id } : null);
  const pmRecord = unit.lastPmAt ? approved.find((record) => record.serviceCategories.includes('pm_service')) ?? null : null;
  return answer(200, {
    unit: {
      ...service.units.shown(unit),
      lastDriverName: unit.lastDriverName,
      lastDriverAt: unit.lastDriverName ? unit.lastOdometerAt : null,
      lastDriverUserId: lastDriver?.id ?? null,
      currentTrailerNumber: trailer?.number ?? null,
      currentTrailerNumberRaw: trailer?.raw ?? null,
      currentTrailerUnitId: trailerUnit?.id ?? null,
      currentTrailerUnitNumber: trailerUnit?.unitNumber ?? null,
      currentTrailerAt: trailer ? new Date(start - combination.minutesAgo * 60_000).toISOString() : null,
      lastPmFrom: fromRecord(pmRecord, `Read off the receipt from ${pmRecord?.vendor ?? 'the shop'}.`),
      annualInspectionFrom: null,
      accruedMilesSince: unit.type === 'trailer' && unit.accruedMiles !== null ? '2025-06-01' : null,
    },
    drivers: service.users.filter((user) => user.active !== false && user.assignedUnitNumbers.includes(unit.unitNumber)).map((user) => person(user, 'driver')),
    owners: service.users.filter((user) => (user.ownedUnitNumbers ?? []).includes(unit.unitNumber)).map((user) => person(user, 'owner')),
    location: locationOf(service, unit),
    alerts: structuredClone(service.alerts.page.filter((alert) => alert.unitId === unit.id)),
    faultCodes: structuredClone(service.units.faultCodes.filter((code) => code.unitNumber === unit.unitNumber)),
    inspectionReports: reportsOf(service, unit).slice(0, MOST_RECENT_REPORTS).map(reportSummary),
    records: {
      approvedCost: Math.round(approved.reduce((sum, record) => sum + (record.cost ?? 0), 0) * 100) / 100,
      total: records.length,
      approved: approved.length,
      pendingReview: records.filter((record) => record.reviewStatus === 'pending_review').length,
    },
  });
}

function unitReports({ service, params, me }) {
  const { unit, refusal } = seenUnit(service, me, params.id);
  if (refusal) return refusal;
  const reports = reportsOf(service, unit);
  return answer(200, { items: reports.map(reportSummary), total: reports.length });
}

function reportOf(service, me, id) {
  const report = service.units.reports.find((one) => one.id === id);
  if (!report) return { refusal: notFound('No such inspection report.') };
  const unit = service.units.byNumber(report.unitNumber);
  if (!unit || !maySee(me, unit)) return { refusal: forbidden() };
  return { report };
}

function fullReport({ service, params, me }) {
  const { report, refusal } = reportOf(service, me, params.id);
  if (refusal) return refusal;
  const { unitNumber, ...shown } = report;
  return answer(200, { ...reportSummary(report), ...structuredClone(shown) });
}

const pngAnswer = (name) => ({ status: 200, body: samplePng(240, 120), contentType: 'image/png', headers: { 'Content-Disposition': `inline; filename="${name}"` } });

function defectPhoto({ service, params, me }) {
  const { report, refusal } = reportOf(service, me, params.id);
  if (refusal) return refusal;
  const item = report.items.find((one) => one.motiveId === params.motiveId);
  return item?.photo.available ? pngAnswer(`${params.motiveId}.jpg`) : notFound('No photo of this item.');
}

const SIGNATURES = { 'driver-signature': 'driverSignature', 'mechanic-signature': 'mechanicSignature', 'reviewer-signature': 'reviewerSignature' };

function signature({ service, params, me }) {
  const { report, refusal } = reportOf(service, me, params.id);
  if (refusal) return refusal;
  const key = SIGNATURES[params.which];
  return key && report[key]?.available ? pngAnswer(`${params.which}.png`) : notFound('No such signature.');
}

// Managers and above, and the unit's owners; the maintenance file also for the auditor.
function mayHaveFiles(me, unit, { auditor }) {
  const owned = Array.isArray(me.ownedUnitNumbers) ? me.ownedUnitNumbers : [];
  return MANAGERS.includes(me.role) || owned.includes(unit.unitNumber) || (auditor && me.role === 'auditor');
}

function maintenanceFile({ service, params, me }) {
  const unit = service.units.byId(params.id);
  if (!unit) return notFound('Unit not found');
  if (!mayHaveFiles(me, unit, { auditor: true })) return forbidden();
  return { status: 200, body: samplePdf(2), contentType: 'application/pdf', headers: { 'Content-Disposition': `attachment; filename="maintenance-file-unit-${unit.unitNumber}.pdf"` } };
}

// A ZIP of stored entries, one a receipt file, as any unzip reads it.
function zipOf(files) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name, data } of files) {
    const bytes = Buffer.from(data);
    const fileName = Buffer.from(name, 'utf8');
    const crc = crc32(bytes);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(bytes.length, 18);
    local.writeUInt32LE(bytes.length, 22);
    local.writeUInt16LE(fileName.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(bytes.length, 20);
    central.writeUInt32LE(bytes.length, 24);
    central.writeUInt16LE(fileName.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, fileName, bytes);
    centrals.push(central, fileName);
    offset += local.length + fileName.length + bytes.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

function receiptsZip({ service, params, me }) {
  const unit = service.units.byId(params.id);
  if (!unit) return notFound('Unit not found');
  if (!mayHaveFiles(me, unit, { auditor: false })) return forbidden();
  const records = service.records.records.filter((record) => record.unitId === unit.id && record.reviewStatus !== 'voided');
  const files = records.map((record) => ({ name: `${record.id}.pdf`, data: samplePdf(1) }));
  return { status: 200, body: zipOf(files), contentType: 'application/zip', headers: { 'Content-Disposition': `attachment; filename="receipts-unit-${unit.unitNumber}.zip"` } };
}

export const routes = [
  { method: 'GET', path: '/units', readOnlyView: true, handler: list },
  { method: 'POST', path: '/units', roles: MANAGERS, readOnlyView: false, handler: add },
  { method: 'PATCH', path: '/units/:id', roles: OFFICE, readOnlyView: false, handler: edit },
  { method: 'GET', path: '/reports/maintenance-files.pdf', readOnlyView: false, handler: maintenanceFiles },
  { method: 'GET', path: '/units/:id/detail', readOnlyView: true, handler: detail },
  { method: 'GET', path: '/units/:id/location', readOnlyView: true, handler: location },
  { method: 'GET', path: '/units/:id/inspection-reports', readOnlyView: true, handler: unitReports },
  { method: 'GET', path: '/inspection-reports/:id', readOnlyView: true, handler: fullReport },
  { method: 'GET', path: '/inspection-reports/:id/items/:motiveId/photo', readOnlyView: true, handler: defectPhoto },
  { method: 'GET', path: '/inspection-reports/:id/signatures/:which', readOnlyView: true, handler: signature },
  { method: 'GET', path: '/reports/units/:id/maintenance-file.pdf', readOnlyView: false, handler: maintenanceFile },
  { method: 'GET', path: '/reports/units/:id/receipts.zip', readOnlyView: false, handler: receiptsZip },
];
