// Driving records ordered through MVRcheck: the orders with what came back, ordering a
// record (refused in a sentence when MVRcheck lacks a detail), recording an order placed
// in the portal, the manager's review of a flagged record, and attaching an order nobody
// recorded to the person it is about.
import { DRIVER_LICENSES, MVR_ORDERS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const DAY_MS = 86_400_000;
const MANAGERS = ['manager', 'admin'];
const TYPES = ['STATE_MVR', 'CDLIS', 'PSP'];
const PURPOSES = ['pre_employment', 'annual', 'other'];

const iso = (ms) => new Date(ms).toISOString();
const dayOf = (ms) => iso(ms).slice(0, 10);
const text = (value) => (typeof value === 'string' ? value.trim() : '');

// An order with every field the pages read, those not given empty.
export function order(fields) {
  return {
    providerOrderId: null,
    licenseState: null,
    needsReview: false,
    reviewedAt: null,
    reviewedByName: null,
    reviewNote: null,
    sandbox: false,
    placedThroughApi: false,
    orderedByName: null,
    purpose: null,
    licenseLast4: null,
    recordDate: null,
    dmvStatus: null,
    medicalCertStatus: null,
    violations: [],
    psp: null,
    report: null,
    filedHiringFileId: null,
    filedDocumentId: null,
    lastProblem: null,
    warnings: [],
    flags: [],
    deliveries: [],
    providerFields: [],
    ...fields,
    subject: { kind: 'unassigned', name: null, hiringId: null, driverUserId: null, ...fields.subject },
  };
}

function fromFixture(fixture, start) {
  const at = (days) => (days === undefined || days === null ? null : iso(start - days * DAY_MS));
  const { orderedDaysAgo, recordDaysAgo, reviewedDaysAgo, report, psp, violations = [], deliveries = [], ...fields } = fixture;
  return order({
    ...fields,
    orderedAt: at(orderedDaysAgo),
    recordDate: recordDaysAgo === undefined ? null : dayOf(start - recordDaysAgo * DAY_MS),
    reviewedAt: at(reviewedDaysAgo),
    report: report ? { mimeType: 'application/pdf', size: samplePdf(1).length } : null,
    violations: violations.map(({ violationDaysAgo, ...one }) => ({ major: false, serious: false, convictionDate: null, ...one, violationDate: dayOf(start - violationDaysAgo * DAY_MS) })),
    psp: psp
      ? {
          ...psp,
          crashes: psp.crashes.map(({ daysAgo, ...one }) => ({ ...one, date: dayOf(start - daysAgo * DAY_MS) })),
          inspections: psp.inspections.map(({ daysAgo, ...one }) => ({ driverOutOfService: false, vehicleOutOfService: false, ...one, date: dayOf(start - daysAgo * DAY_MS) })),
          violations: psp.violations.map(({ daysAgo, ...one }) => ({ outOfService: false, ...one, date: dayOf(start - daysAgo * DAY_MS) })),
        }
      : null,
    deliveries: deliveries.map(({ receivedDaysAgo, ...one }) => ({ ...one, receivedAt: at(receivedDaysAgo) })),
  });
}

export class MvrStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.count = 0;
    this.orders = MVR_ORDERS.map((fixture) => fromFixture(fixture, start));
    // What GET /mvr-orders/ordering answers; the carrier settings' MVRcheck card sets it.
    this.ordering = { available: true, environment: 'production', products: [...TYPES], message: null };
  }

  order(id) {
    return this.orders.find((one) => one.id === id) ?? null;
  }

  nextId() {
    return `m${MVR_ORDERS.length + ++this.count}`;
  }
}

const view = (one) => structuredClone(one);

// The person an order is about, from `hiringId` or `driverUserId`; a refusal when neither names one.
function subjectOf(service, body) {
  if (body.hiringId !== undefined) {
    const application = service.hiring.application(text(body.hiringId));
    if (!application || application.source === 'roster') return { refusal: notFound('No such application.') };
    return { subject: { kind: 'candidate', name: application.name, hiringId: application.id, driverUserId: null }, application };
  }
  if (body.driverUserId !== undefined) {
    const user = service.userById(text(body.driverUserId));
    if (!user || user.candidate) return { refusal: notFound('No such driver.') };
    return { subject: { kind: 'driver', name: user.name, hiringId: null, driverUserId: user.id } };
  }
  return { refusal: badRequest(['hiringId or driverUserId must name who the order is about']) };
}

function checkedType(body) {
  return TYPES.includes(body.orderType) ? null : badRequest(['orderType must be one of STATE_MVR, CDLIS, PSP']);
}

function checkedState(value, required) {
  if (value === undefined || value === '') return required ? badRequest('Say which state the record is ordered from.') : null;
  return typeof value === 'string' && /^[A-Z]{2}$/.test(value) ? null : badRequest(['state must be a two-letter code']);
}

function placeOrder({ service, body, me }) {
  const found = subjectOf(service, body);
  if (found.refusal) return found.refusal;
  const typeRefusal = checkedType(body);
  if (typeRefusal) return typeRefusal;
  const { subject } = found;
  if (subject.kind === 'driver' && body.orderType === 'PSP') return badRequest('A PSP report is for a candidate only.');
  if (body.certify !== true) return badRequest('The permissible purpose has to be certified for every order.');
  const { ordering } = service.mvr;
  if (!ordering.available || ordering.environment === 'sandbox' || !ordering.products.includes(body.orderType)) return answer(409, { message: 'This record cannot be ordered from here.' });
  // What MVRcheck is sent: what the form typed, else the application's or the driver's file.
  const known = subject.kind === 'candidate' ? found.application.applicant : (DRIVER_LICENSES[subject.driverUserId] ?? {});
  const state = text(body.state) || null;
  const stateRefusal = checkedState(body.state, body.orderType === 'STATE_MVR');
  if (stateRefusal) return stateRefusal;
  if (!(body.dateOfBirth ?? known.dateOfBirth)) return badRequest(`MVRcheck needs his date of birth for this order, and ${subject.kind === 'candidate' ? 'his application' : 'his file'} does not give one.`);
  if (body.dateOfBirth !== undefined && !/^\d{4}-\d{2}-\d{2}$/.test(body.dateOfBirth)) return badRequest(['dateOfBirth must be a date']);
  const licenseNumber = text(body.licenseNumber) || known.licenseNumber || null;
  const id = service.mvr.nextId();
  const placed = order({
    id,
    providerOrderId: `MVC-${30000 + service.mvr.count}`,
    orderType: body.orderType,
    licenseState: body.orderType === 'PSP' ? null : state,
    status: 'pending',
    subject,
    placedThroughApi: true,
    orderedAt: iso(service.now()),
    orderedByName: me.name,
    purpose: subject.kind === 'candidate' ? 'pre_employment' : 'annual',
    licenseLast4: licenseNumber ? licenseNumber.slice(-4) : null,
  });
  service.mvr.orders.unshift(placed);
  return answer(201, view(placed));
}

function recordOrder({ service, body, me }) {
  const found = subjectOf(service, body);
  if (found.refusal) return found.refusal;
  const typeRefusal = checkedType(body);
  if (typeRefusal) return typeRefusal;
  if (found.subject.kind === 'driver' && body.orderType === 'PSP') return badRequest('A PSP report is for a candidate only.');
  const number = text(body.providerOrderId);
  if (!/^[A-Za-z0-9][A-Za-z0-9._#/-]{0,79}$/.test(number)) return badRequest(['providerOrderId must be the order number as the portal shows it']);
  if (service.mvr.orders.some((one) => one.providerOrderId === number)) return answer(409, { message: `Order ${number} is recorded already.` });
  const stateRefusal = checkedState(body.state, body.orderType === 'STATE_MVR');
  if (stateRefusal) return stateRefusal;
  if (body.purpose !== undefined && !PURPOSES.includes(body.purpose)) return badRequest(['purpose must be one of pre_employment, annual, other']);
  if (body.orderedOn !== undefined && !/^\d{4}-\d{2}-\d{2}$/.test(body.orderedOn)) return badRequest(['orderedOn must be a date']);
  const licenseNumber = text(body.licenseNumber);
  const recorded = order({
    id: service.mvr.nextId(),
    providerOrderId: number,
    orderType: body.orderType,
    licenseState: body.orderType === 'PSP' ? null : text(body.state) || null,
    status: 'pending',
    subject: found.subject,
    orderedAt: body.orderedOn ? `${body.orderedOn}T12:00:00.000Z` : iso(service.now()),
    orderedByName: me.name,
    purpose: body.orderType === 'PSP' ? null : (body.purpose ?? (found.subject.kind === 'candidate' ? 'pre_employment' : 'annual')),
    licenseLast4: licenseNumber ? licenseNumber.slice(-4) : null,
  });
  service.mvr.orders.unshift(recorded);
  return answer(201, view(recorded));
}

function withOrder(handler) {
  return (request) => {
    const found = request.service.mvr.order(request.params.id);
    return found ? handler(request, found) : notFound('No such order.');
  };
}

function review({ service, body, me }, found) {
  if (found.status !== 'completed' && found.status !== 'flagged_for_review') return answer(409, { message: 'There is no record on this order to review yet.' });
  const note = text(body?.note);
  if (body?.note !== undefined && typeof body.note !== 'string') return badRequest(['note must be a text']);
  if (note.length > 2000) return badRequest(['note must have at most 2000 characters']);
  if (found.status === 'flagged_for_review' && note.length < 10) return badRequest('Write what was decided about the flags, in at least 10 characters.');
  Object.assign(found, { needsReview: false, reviewedAt: iso(service.now()), reviewedByName: me.name, reviewNote: note || null });
  return answer(200, view(found));
}

const TEST_APPLICANT = /mvrcheck test applicant$/i;

function assign({ service, body }, found) {
  if (found.subject.kind !== 'unassigned') return answer(409, { message: 'This order is attached already.' });
  if (found.sandbox || found.placedThroughApi || TEST_APPLICANT.test(found.subject.name ?? '')) return answer(409, { message: 'A sandbox test order cannot be attached to a person.' });
  const located = subjectOf(service, body);
  if (located.refusal) return located.refusal;
  if (located.subject.kind === 'driver' && found.orderType === 'PSP') return badRequest('A PSP report is for a candidate only.');
  if (body.purpose !== undefined && !PURPOSES.includes(body.purpose)) return badRequest(['purpose must be one of pre_employment, annual, other']);
  const candidate = located.subject.kind === 'candidate';
  Object.assign(found, {
    subject: located.subject,
    purpose: body.purpose ?? (candidate ? 'pre_employment' : 'annual'),
    filedHiringFileId: candidate && found.report ? `hf-${found.id}` : null,
    filedDocumentId: !candidate && found.report && found.orderType === 'STATE_MVR' ? `doc-${found.id}` : null,
  });
  return answer(200, view(found));
}

function report(request, found) {
  if (!found.report) return notFound('No report came with this order.');
  return { status: 200, body: samplePdf(1), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${found.id}.pdf"` } };
}

function list({ service, query }) {
  const hiringId = query.get('hiringId');
  const driverUserId = query.get('driverUserId');
  const status = query.get('status');
  const rows = service.mvr.orders.filter(
    (one) => (!hiringId || one.subject.hiringId === hiringId) && (!driverUserId || one.subject.driverUserId === driverUserId) && (!status || one.status === status),
  );
  return answer(200, { items: rows.map(view) });
}

const office = { readOnlyView: false, roles: OFFICE };

export const routes = [
  { method: 'GET', path: '/mvr-orders', ...office, handler: list },
  { method: 'GET', path: '/mvr-orders/ordering', ...office, handler: ({ service }) => answer(200, structuredClone(service.mvr.ordering)) },
  { method: 'POST', path: '/mvr-orders/order', ...office, handler: placeOrder },
  { method: 'POST', path: '/mvr-orders', ...office, handler: recordOrder },
  { method: 'POST', path: '/mvr-orders/:id/review', readOnlyView: false, roles: MANAGERS, handler: withOrder(review) },
  { method: 'POST', path: '/mvr-orders/:id/assign', ...office, handler: withOrder(assign) },
  { method: 'GET', path: '/mvr-orders/:id/report', ...office, handler: withOrder(report) },
];
