// The monthly papers the app prepares from what it holds: the hours-of-service review read
// from Motive and the CSA scorecard typed from the SMS, one draft per type and month. What
// the office types is kept on the draft; signing files it under the company.
import { COMPANY, CSA_FACTS, ELD_REVIEW, GENERATED_DRAFTS, PAPER_CATALOGUE } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const MANAGERS = ['manager', 'admin'];
// Phoenix keeps no summer time: the fleet's clock is always seven hours behind UTC.
const ZONE = 'America/Phoenix';
const OFFSET_MS = 7 * 3_600_000;
const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];
const MONTH = /^(\d{4})-(\d{2})$/;

const iso = (ms) => new Date(ms).toISOString();
const pad = (n) => String(n).padStart(2, '0');

// YYYY-MM `back` months before the month of `now` on the fleet's clock.
export function fleetMonth(now, back = 0) {
  const local = new Date(now - OFFSET_MS);
  const at = new Date(Date.UTC(local.getUTCFullYear(), local.getUTCMonth() - back, 1));
  return at.toISOString().slice(0, 7);
}

const monthLabel = (month) => `${MONTHS[Number(month.slice(5)) - 1]} ${month.slice(0, 4)}`;
const lastDay = (month) => new Date(Date.UTC(Number(month.slice(0, 4)), Number(month.slice(5)), 0)).getUTCDate();
// An instant at `hour` on `day` of `month`, fleet time.
const at = (month, day, hour, minutes = 0) => Date.parse(`${month}-${pad(day)}T${pad(hour)}:00:00Z`) + OFFSET_MS + minutes * 60_000;

const entryOf = (code) => PAPER_CATALOGUE.find((entry) => entry.typeCode === code && entry.generatorKey) ?? null;

function offered(generatorKey, month, now) {
  const first = generatorKey === 'eld-review' ? 1 : 0;
  for (let back = first; back <= 12; back++) if (fleetMonth(now, back) === month) return true;
  return false;
}

function reviewReport(month, preparedAt) {
  const review = ELD_REVIEW;
  return {
    carrierName: COMPANY.name,
    dotNumber: null,
    timeZone: ZONE,
    preparedAt,
    unassigned: review.unassigned.map((trip) => ({
      key: `trip:${trip.n}`,
      unit: trip.unit,
      start: iso(at(month, trip.day, trip.hour)),
      end: iso(at(month, trip.day, trip.hour, trip.minutes)),
      seconds: trip.minutes * 60,
      miles: trip.miles,
      from: trip.from,
      to: trip.to,
      notes: trip.notes,
      open: false,
      continuesPastPeriod: trip.continuesPastPeriod === true,
    })),
    violations: review.violations.map((one) => ({
      key: `violation:${one.n}`,
      driver: one.driver,
      logDate: `${month}-${pad(one.day)}`,
      code: one.code,
      label: one.label,
      rule: one.rule,
      start: iso(at(month, one.day, 15)),
      end: iso(at(month, one.day, 15, one.minutes)),
      seconds: one.minutes * 60,
    })),
    logIssues: review.logIssues.map((log) => ({ key: `log:${log.n}`, driver: log.driver, logDate: `${month}-${pad(log.day)}`, kind: log.kind, issue: log.issue ?? null })),
    // The rest of the totals are the rows' own.
    totals: { logs: review.logs, drivers: review.drivers, trips: review.trips, miles: review.miles },
    warnings: [],
  };
}

const EMPTY_INPUTS = {
  carrierType: 'general',
  smsAsOf: null,
  basics: {},
  prior: null,
  observations: '',
  actions: [],
};

export class GeneratedPapers {
  constructor(now) {
    this.now = now;
    this.drafts = new Map();
    this.count = 0;
    const start = now();
    for (const { monthsAgo, updatedHoursAgo, ...fixture } of GENERATED_DRAFTS) {
      const draft = this.make(fixture.typeCode, fleetMonth(start, monthsAgo), fixture.createdByName);
      Object.assign(draft, { id: fixture.id, annotations: fixture.annotations ?? {}, inputs: { ...EMPTY_INPUTS, ...fixture.inputs }, updatedAt: iso(start - updatedHoursAgo * 3_600_000) });
      this.drafts.set(draft.id, draft);
    }
  }

  make(typeCode, month, createdByName) {
    const entry = entryOf(typeCode);
    const preparedAt = iso(this.now());
    return {
      id: `gd${++this.count}`,
      typeCode,
      generatorKey: entry.generatorKey,
      generatorVersion: '1',
      month,
      status: 'draft',
      preparedAt,
      updatedAt: preparedAt,
      createdByName,
      annotations: {},
      inputs: { ...EMPTY_INPUTS },
      documentId: null,
      signedAt: null,
      signedByName: null,
    };
  }

  open(typeCode) {
    return [...this.drafts.values()].filter((draft) => draft.typeCode === typeCode && draft.status === 'draft');
  }

  // The open drafts of a type as the paper catalogue lists them.
  openDrafts(service, typeCode) {
    return this.open(typeCode).map((draft) => ({ id: draft.id, month: draft.month, label: monthLabel(draft.month), updatedAt: draft.updatedAt, progress: progressOf(service, draft) }));
  }
}

// The scorecard's report: the app's own records around the month, and last month's signed scorecard.
function scorecardReport(service, draft) {
  const { month } = draft;
  const facts = CSA_FACTS;
  const windowFrom = `${fleetMonth(Date.parse(`${month}-15T12:00:00Z`), 23)}-01`;
  const previousMonth = fleetMonth(Date.parse(`${month}-15T12:00:00Z`), 1);
  const papers = service.generated;
  const review = [...papers.drafts.values()].find((one) => one.typeCode === 'ELDVIOL' && one.month === previousMonth && one.status !== 'discarded');
  const signedBefore = [...papers.drafts.values()].find((one) => one.typeCode === draft.typeCode && one.month === previousMonth && one.status === 'signed');
  const reviewTrips = ELD_REVIEW.unassigned;
  return {
    window: { from: windowFrom, to: `${month}-${pad(lastDay(month))}`, label: `${monthLabel(windowFrom.slice(0, 7))} to ${monthLabel(month)}` },
    inspections: {
      ...facts.inspections,
      monthList: [{ ...facts.monthInspection, day: `${month}-${pad(facts.monthInspection.day)}` }],
    },
    violationsByBasic: facts.violationsByBasic,
    crashes: {
      ...facts.crashes,
      list: [{ ...facts.crash, day: iso(service.now() - facts.crash.daysAgo * 86_400_000).slice(0, 10) }],
    },
    eldReview: review
      ? {
          month: review.month,
          label: monthLabel(review.month),
          tripsUnassigned: reviewTrips.length,
          milesUnassigned: Math.round(reviewTrips.reduce((sum, trip) => sum + trip.miles, 0) * 10) / 10,
          violations: ELD_REVIEW.violations.length,
          signed: review.status === 'signed',
        }
      : null,
    previous: { month: previousMonth, label: monthLabel(previousMonth), inputs: signedBefore?.inputs ?? facts.previous },
    suggestions: facts.suggestions,
    warnings: [],
  };
}

const reportOf = (service, draft) => (draft.generatorKey === 'eld-review' ? reviewReport(draft.month, draft.preparedAt) : scorecardReport(service, draft));

const BASIC_KEYS = ['unsafe_driving', 'crash_indicator', 'hos_compliance', 'vehicle_maintenance', 'controlled_substances', 'hazmat_compliance', 'driver_fitness'];
const THRESHOLDS = { general: [65, 65, 65, 80, 80, 80, 80], hazmat: [60, 60, 60, 75, 75, 80, 75], passenger: [50, 50, 50, 65, 65, 80, 65] };

function progressOf(service, draft) {
  if (draft.generatorKey === 'eld-review') {
    const report = reviewReport(draft.month, draft.preparedAt);
    const rows = [...report.unassigned, ...report.violations, ...report.logIssues];
    const done = rows.filter((row) => {
      const note = draft.annotations[row.key] ?? {};
      if (row.key.startsWith('trip:')) return (note.resolution === 'assigned' && note.assignedTo) || (note.resolution === 'annotated' && note.reason);
      if (row.key.startsWith('violation:')) return Boolean(note.action);
      return Boolean(note.doneOn);
    }).length;
    return { total: rows.length, done };
  }
  const inputs = draft.inputs;
  let total = 1;
  let done = inputs.smsAsOf ? 1 : 0;
  BASIC_KEYS.forEach((key, i) => {
    const reading = inputs.basics?.[key] ?? { state: 'value', percentile: null };
    total++;
    if (reading.state !== 'value' || typeof reading.percentile === 'number') done++;
    const line = THRESHOLDS[inputs.carrierType ?? 'general']?.[i] ?? THRESHOLDS.general[i];
    if (reading.state === 'value' && typeof reading.percentile === 'number' && reading.percentile >= line - 15) {
      total++;
      if ((inputs.actions ?? []).some((action) => action.basic === key && action.action)) done++;
    }
  });
  return { total, done };
}

function shown(service, draft) {
  const type = service.documents.type(draft.typeCode);
  const { month } = draft;
  return {
    id: draft.id,
    typeCode: draft.typeCode,
    typeLabel: type?.label ?? draft.typeCode,
    generatorKey: draft.generatorKey,
    generatorVersion: draft.generatorVersion,
    month,
    period: { from: `${month}-01`, to: `${month}-${pad(lastDay(month))}`, label: monthLabel(month), timeZone: ZONE },
    status: draft.status,
    preparedAt: draft.preparedAt,
    updatedAt: draft.updatedAt,
    createdByName: draft.createdByName,
    report: reportOf(service, draft),
    annotations: draft.annotations,
    inputs: draft.inputs,
    rows: [],
    progress: progressOf(service, draft),
    documentId: draft.documentId,
    signedAt: draft.signedAt,
    signedByName: draft.signedByName,
  };
}

const held = (service, id) => service.generated.drafts.get(id) ?? null;
const NO_DRAFT = () => notFound('No such draft.');
const closed = (draft) =>
  answer(409, { message: draft.status === 'signed' ? 'This draft is signed and filed; nothing more can be written on it.' : 'This draft was put aside; nothing more can be written on it.' });

function prepare({ service, params, body, me }) {
  const entry = entryOf(service.documents.type(params.typeCode)?.code ?? params.typeCode);
  if (!entry) return notFound('The app does not prepare this document type.');
  const month = typeof body.month === 'string' ? body.month : '';
  if (!MONTH.test(month)) return badRequest(['month must be a month in the form YYYY-MM']);
  if (!offered(entry.generatorKey, month, service.now())) {
    return badRequest(entry.generatorKey === 'eld-review' ? 'Choose a month that is over, up to twelve back.' : 'Choose this month or one of the twelve before it.');
  }
  const papers = service.generated;
  const existing = papers.open(entry.typeCode).find((draft) => draft.month === month);
  if (existing) return answer(200, shown(service, existing));
  const draft = papers.make(entry.typeCode, month, me.name);
  papers.drafts.set(draft.id, draft);
  return answer(201, shown(service, draft));
}

function save({ service, params, body }) {
  const draft = held(service, params.id);
  if (!draft) return NO_DRAFT();
  if (draft.status !== 'draft') return closed(draft);
  const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
  if (draft.generatorKey === 'eld-review') {
    if (!isObject(body.annotations)) return badRequest(['annotations must be an object']);
    const keys = new Set(reviewRows(draft).map((row) => row.key));
    const unknown = Object.keys(body.annotations).filter((key) => !keys.has(key));
    if (unknown.length) return badRequest(unknown.map((key) => `annotations.${key} names no row of this review`));
    draft.annotations = body.annotations;
  } else {
    if (!isObject(body.inputs)) return badRequest(['inputs must be an object']);
    const problems = [];
    for (const [key, reading] of Object.entries(body.inputs.basics ?? {})) {
      const p = reading?.percentile;
      if (p !== null && p !== undefined && !(typeof p === 'number' && p >= 0 && p <= 100)) problems.push(`basics.${key}.percentile must be from 0 to 100`);
    }
    if (problems.length) return badRequest(problems);
    draft.inputs = { ...EMPTY_INPUTS, ...body.inputs };
  }
  draft.updatedAt = iso(service.now());
  return answer(200, shown(service, draft));
}

const reviewRows = (draft) => {
  const report = reviewReport(draft.month, draft.preparedAt);
  return [...report.unassigned, ...report.violations, ...report.logIssues];
};

function refresh({ service, params }) {
  const draft = held(service, params.id);
  if (!draft) return NO_DRAFT();
  if (draft.status !== 'draft') return closed(draft);
  draft.preparedAt = iso(service.now());
  return answer(200, shown(service, draft));
}

function discard({ service, params }) {
  const draft = held(service, params.id);
  if (!draft) return NO_DRAFT();
  if (draft.status === 'signed') return closed(draft);
  draft.status = 'discarded';
  draft.updatedAt = iso(service.now());
  return answer(200, shown(service, draft));
}

const pdf = (pages, name) => ({ status: 200, body: samplePdf(pages), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${name}"` } });

function draftPdf(kind) {
  return ({ service, params }) => {
    const draft = held(service, params.id);
    if (!draft) return NO_DRAFT();
    return pdf(kind === 'preview' ? 2 : 1, `${draft.typeCode.toLowerCase()}-${draft.month}-${kind}.pdf`);
  };
}

// The company signing dialog opens a draft still being worked on; signing it files the paper.
export function generatedSigning(service, me, body) {
  const draft = typeof body.generationId === 'string' ? held(service, body.generationId) : null;
  if (!draft) return notFound('No such draft.');
  if (draft.status !== 'draft') return closed(draft);
  const label = service.documents.type(draft.typeCode)?.label ?? draft.typeCode;
  return {
    typeCode: draft.typeCode,
    formTitle: `${label} — ${monthLabel(draft.month)}`,
    subjectName: COMPANY.name,
    onSigned: (documentId) => {
      draft.status = 'signed';
      draft.documentId = documentId;
      draft.signedAt = iso(service.now());
      draft.signedByName = me.name;
      draft.updatedAt = draft.signedAt;
    },
  };
}

export const routes = [
  { method: 'POST', path: '/documents/generators/:typeCode/drafts', roles: MANAGERS, readOnlyView: false, handler: prepare },
  {
    method: 'GET',
    path: '/documents/generators/drafts/:id',
    roles: MANAGERS,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const draft = held(service, params.id);
      return draft ? answer(200, shown(service, draft)) : NO_DRAFT();
    },
  },
  { method: 'PATCH', path: '/documents/generators/drafts/:id', roles: MANAGERS, readOnlyView: false, handler: save },
  { method: 'DELETE', path: '/documents/generators/drafts/:id', roles: MANAGERS, readOnlyView: false, handler: discard },
  { method: 'POST', path: '/documents/generators/drafts/:id/refresh', roles: MANAGERS, readOnlyView: false, handler: refresh },
  { method: 'GET', path: '/documents/generators/drafts/:id/preview.pdf', roles: MANAGERS, readOnlyView: false, handler: draftPdf('preview') },
  { method: 'GET', path: '/documents/generators/drafts/:id/paper.pdf', roles: MANAGERS, readOnlyView: false, handler: draftPdf('paper') },
  { method: 'GET', path: '/documents/generators/ELDVIOL/work-list.pdf', roles: MANAGERS, readOnlyView: false, handler: ({ service }) => pdf(1, `eldviol-${fleetMonth(service.now())}-so-far.pdf`) },
];
