// Maintenance records: receipts photographed on a phone or uploaded by the office, read by
// the stand-in's reader a few seconds later, reviewed, approved, rejected, removed from the
// file and put back; the rest of a receipt sent page by page; the bulk upload of invoices;
// the unfinished receipts; and the service categories they are filed under.
import { createHash } from 'node:crypto';
import { PHONE_QUEUES, RECORDS, SERVICE_CATEGORIES } from './fixture.mjs';
import { filedUnder } from './catalogs.mjs';
import { boundaryOf, parseMultipart, MultipartError } from './multipart.mjs';
import { OFFICE, answer, badRequest, forbidden, notFound, paged } from './routes.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';

const DAY_MS = 24 * 60 * 60 * 1000;
const MINUTE_MS = 60_000;
// How long the stand-in's reader takes with a receipt once it is complete.
export const READING_MS = 3000;
const MOST_PAGES = 3;
const MANAGERS = ['manager', 'admin'];
const PROCESSING = ['pending_extraction', 'extracting'];
const REVIEWABLE = ['pending_review', 'extraction_failed'];
const CLOSED = ['approved', 'rejected', 'voided'];

const conflict = (message) => answer(409, { message });
const isoAgo = (now, days) => (days === null || days === undefined ? null : new Date(now - days * DAY_MS).toISOString());
const dayAgo = (now, days) => (typeof days === 'number' ? new Date(now - days * DAY_MS).toISOString().slice(0, 10) : days ?? null);
const digest = (data) => createHash('sha256').update(data).digest('hex');

// An iPhone photograph: what its first bytes say, and no picture a browser draws.
const heic = () => Buffer.concat([Buffer.from([0, 0, 0, 0x18]), Buffer.from('ftypheic\0\0\0\0mif1heic', 'latin1'), Buffer.alloc(200, 7)]);

const FILES = {
  photo: () => ({ mimeType: 'image/png', originalName: 'receipt.png', data: samplePng(120, 180) }),
  pdf: () => ({ mimeType: 'application/pdf', originalName: 'invoice.pdf', data: samplePdf(1) }),
  heic: () => ({ mimeType: 'image/heic', originalName: 'IMG_4471.HEIC', data: heic() }),
};

// A record as it is made by an upload: processing, nothing read yet, with its first page.
function freshRecord(fields) {
  return {
    unitId: null,
    driverId: null,
    queuedAt: null,
    approvedAt: null,
    reviewStatus: 'pending_extraction',
    serviceCategories: [],
    odometerReading: null,
    odometerSource: 'manual',
    motiveOdometerAt: null,
    odometerInference: null,
    vendor: null,
    cost: null,
    descriptionOfService: null,
    driverNotes: null,
    awaitingPages: false,
    awaitingDriverConfirmation: false,
    inMaintenanceFile: false,
    rejectedReason: null,
    voided: null,
    voidTrail: [],
    previousStatus: null,
    extraction: null,
    audit: [],
    submissions: new Set(),
    readAt: null,
    ...fields,
  };
}

export class RecordStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.count = RECORDS.length;
    this.categories = SERVICE_CATEGORIES.map((category) => ({ ...category }));
    this.records = RECORDS.map((fixture) => this.fromFixture(fixture, start));
    // Digests of every receipt filed, so that the same file is not filed twice.
    this.filed = new Map();
    for (const record of this.records) for (const page of record.pages) this.filed.set(digest(page.data), record.id);
    this.queues = PHONE_QUEUES.map(({ oldestMinutesAgo, reportedMinutesAgo, ...queue }) => ({
      full: false,
      stale: false,
      ...queue,
      oldestQueuedAt: new Date(start - oldestMinutesAgo * MINUTE_MS).toISOString(),
      reportedAt: new Date(start - reportedMinutesAgo * MINUTE_MS).toISOString(),
    }));
  }

  fromFixture({ daysAgo, queuedDaysAgo, approvedDaysAgo, files, history, extraction, voided, odometerInference, ...fields }, start) {
    const createdAt = isoAgo(start, daysAgo);
    const data = extraction?.data ? { ...extraction.data, invoiceDate: dayAgo(start, extraction.data.invoiceDate) } : null;
    return {
      ...fields,
      date: createdAt,
      createdAt,
      queuedAt: isoAgo(start, queuedDaysAgo),
      approvedAt: isoAgo(start, approvedDaysAgo),
      motiveOdometerAt: fields.odometerSource === 'motive' ? createdAt : null,
      odometerInference: odometerInference
        ? { ...odometerInference, evidence: odometerInference.evidence.map(({ daysAgo: ago, ...e }) => ({ ...e, at: isoAgo(start, ago) })) }
        : null,
      pages: files.map((kind, at) => ({ page: at + 1, rotationDeg: 0, ...FILES[kind]() })),
      inMaintenanceFile: fields.reviewStatus === 'approved',
      extraction: extraction ? { ...extraction, extractedAt: createdAt, data } : null,
      voided: voided ? { userName: voided.userName, at: isoAgo(start, voided.daysAgo), reason: voided.reason } : null,
      voidTrail: voided
        ? [{ action: 'voided', userName: voided.userName, previousStatus: voided.previousStatus, reason: voided.reason, at: isoAgo(start, voided.daysAgo) }]
        : [],
      previousStatus: voided?.previousStatus ?? null,
      audit: history.map(([action, userName], at) => ({ action, userName, fields: [], note: null, at: isoAgo(start, daysAgo - at * 0.5) })),
      submissions: new Set(),
      readAt: null,
    };
  }

  byId(id) {
    return this.settled(this.records.find((record) => record.id === id) ?? null);
  }

  // The reader's answer, once its time has come: the first look after that finds it.
  settled(record) {
    if (!record || record.readAt === null || this.now() < record.readAt || !PROCESSING.includes(record.reviewStatus)) return record;
    record.readAt = null;
    const unreadable = record.pages.some((page) => /blurr|dark/i.test(page.originalName ?? ''));
    if (unreadable) {
      record.reviewStatus = 'extraction_failed';
      record.extraction = { model: 'stand-in-reader-2', extractedAt: new Date(this.now()).toISOString(), attempts: 1, error: 'The photo is too dark to read.', blocked: false, validations: [], data: null };
      return record;
    }
    const data = {
      vendorName: 'Stand-in Truck Repair',
      vendorAddress: '100 Test Rd, Phoenix, AZ',
      invoiceNumber: `ST-${record.id}`,
      invoiceDate: (record.date ?? record.createdAt).slice(0, 10),
      totalCost: 245.5,
      currency: 'USD',
      suggestedCategories: ['tires'],
      categoryConfidence: 'high',
      isLegible: true,
      pagesRead: record.pages.length,
      documentPageCount: record.pages.length,
      documentSummary: 'A tire repair.',
      lineItems: [{ description: 'Flat repair, steer tire', quantity: 1, unitPrice: 245.5, amount: 245.5 }],
    };
    record.reviewStatus = 'pending_review';
    record.vendor ??= data.vendorName;
    record.cost ??= data.totalCost;
    record.extraction = { model: 'stand-in-reader-2', extractedAt: new Date(this.now()).toISOString(), attempts: 1, error: null, blocked: false, validations: [], data };
    return record;
  }

  note(record, me, action, fields = [], note = null) {
    record.audit.push({ action, userName: me.name, fields, note, at: new Date(this.now()).toISOString() });
  }

  startReading(record) {
    record.reviewStatus = 'pending_extraction';
    record.readAt = this.now() + READING_MS;
  }
}

// The record as the service answers it: the unit and driver by name, no file bytes.
function shown(service, record) {
  const unit = record.unitId ? service.units.byId(record.unitId) : null;
  const driver = record.driverId ? service.userById(record.driverId) : null;
  const { pages, submissions, readAt, previousStatus, ...fields } = record;
  const described = pages.map(({ data, ...page }) => ({ ...page, size: data.length }));
  return {
    ...fields,
    unitNumber: unit?.unitNumber ?? null,
    driverName: driver?.name ?? null,
    receipt: described[0] ? { ...described[0], page: undefined } : null,
    pages: described,
    pageCount: described.length,
  };
}

const mayReview = (me) => MANAGERS.includes(me.role);
const sentBy = (record, me) => record.driverId === me.id;

// Whether a user sees a record: the office every one; a driver those they sent or of their
// trucks; an auditor those in the file.
function sees(service, record, me) {
  if (me.role === 'auditor') return record.reviewStatus === 'approved';
  if (me.role !== 'driver') return true;
  const unit = record.unitId ? service.units.byId(record.unitId) : null;
  return sentBy(record, me) || (unit !== null && me.assignedUnitNumbers.includes(unit.unitNumber));
}

function found(service, params, me) {
  const record = service.records.byId(params.id);
  if (!record || !sees(service, record, me)) return null;
  return record;
}

const noRecord = () => notFound('Record not found');

function list({ service, query, me }) {
  const records = service.records;
  const mine = query.get('mine') === 'true';
  const status = query.get('status');
  const search = (query.get('search') ?? '').trim().toLowerCase();
  const rows = records.records
    .map((record) => records.settled(record))
    .filter((record) => sees(service, record, me))
    .filter((record) => !mine || sentBy(record, me) || me.assignedUnitNumbers.includes(service.units.byId(record.unitId)?.unitNumber))
    .filter((record) => (status ? record.reviewStatus === status : record.reviewStatus !== 'voided'))
    .filter((record) => !query.get('unitId') || record.unitId === query.get('unitId'))
    .filter((record) => query.get('awaitingPages') !== 'true' || record.awaitingPages)
    .filter((record) => query.get('awaitingDriverConfirmation') !== 'true' || (record.awaitingDriverConfirmation && !record.awaitingPages))
    .filter((record) => !query.get('category') || record.serviceCategories.includes(query.get('category')))
    .filter((record) => !query.get('from') || (record.date ?? '').slice(0, 10) >= query.get('from'))
    .filter((record) => !query.get('to') || (record.date ?? '').slice(0, 10) <= query.get('to'))
    .map((record) => shown(service, record))
    .filter((record) => !search || [record.vendor, record.driverName, record.unitNumber].some((word) => (word ?? '').toLowerCase().includes(search)))
    .sort((a, b) => (a.date < b.date ? 1 : -1));
  return answer(200, paged(rows, query));
}

function partsOf(upload) {
  const boundary = boundaryOf(upload.contentType);
  if (!boundary) return { refusal: badRequest('The body is not multipart/form-data with a boundary.') };
  try {
    return { parts: parseMultipart(upload.raw, boundary) };
  } catch (error) {
    if (error instanceof MultipartError) return { refusal: badRequest(error.message) };
    throw error;
  }
}

const text = (parts, name) => parts.find((part) => part.name === name)?.data.toString('utf8') ?? null;
const filedOnText = (record) => (record.createdAt ?? '').slice(0, 10);

function alreadyFiled(service, data) {
  const id = service.records.filed.get(digest(data));
  return id ? service.records.byId(id) : null;
}

function duplicateMessage(service, record) {
  const unit = record.unitId ? service.units.byId(record.unitId) : null;
  return `This exact file is already filed: the receipt from ${record.vendor ?? 'an unknown vendor'} for unit ${unit?.unitNumber ?? '—'}, filed ${filedOnText(record)}.`;
}

// A receipt photographed on a phone, or logged by the office on the driver's behalf.
function send({ service, upload, me }) {
  const { parts, refusal } = partsOf(upload);
  if (refusal) return refusal;
  const receipt = parts.find((part) => part.name === 'receipt');
  const problems = [];
  if (!receipt || receipt.filename === null || receipt.data.length === 0) problems.push('receipt must be a file that is not empty');
  const unit = service.units.byId(text(parts, 'unitId') ?? '');
  if (!unit) problems.push('unitId must name a unit');
  const date = text(parts, 'date');
  if (!date || Number.isNaN(Date.parse(date))) problems.push('date must be a valid ISO 8601 date string');
  const odometer = text(parts, 'odometerReading');
  if (odometer !== null && !/^\d+(\.\d+)?$/.test(odometer.trim())) problems.push('odometerReading must be a number');
  if (problems.length) return badRequest(problems);
  const records = service.records;
  const submissionId = text(parts, 'submissionId');
  const again = submissionId ? records.records.find((record) => record.submissions.has(submissionId)) : null;
  if (again) return answer(200, shown(service, again));
  const duplicate = alreadyFiled(service, receipt.data);
  if (duplicate) return conflict(duplicateMessage(service, duplicate));
  // A truck that does not report its odometer to the ELD needs the reading typed.
  if (unit.lastOdometer === null && unit.type === 'truck' && odometer === null) {
    return answer(422, { message: `Unit ${unit.unitNumber} did not report its odometer. Type the reading and send again.` });
  }
  const now = new Date(service.now()).toISOString();
  const record = freshRecord({
    id: `r${++records.count}`,
    unitId: unit.id,
    driverId: me.id,
    date,
    createdAt: now,
    odometerReading: odometer === null ? unit.lastOdometer : Number(odometer),
    odometerSource: odometer === null ? 'motive' : 'manual',
    motiveOdometerAt: odometer === null ? unit.lastOdometerAt : null,
    driverNotes: text(parts, 'driverNotes')?.trim() || null,
    pages: [{ page: 1, rotationDeg: 0, mimeType: receipt.contentType ?? 'image/jpeg', originalName: receipt.filename, data: receipt.data }],
    awaitingPages: text(parts, 'morePages') === 'true',
    awaitingDriverConfirmation: true,
    submissions: new Set(submissionId ? [submissionId] : []),
  });

  records.note(record, me, 'uploaded');
  if (!record.awaitingPages) records.startReading(record);
  records.records.push(record);
  records.filed.set(digest(receipt.data), record.id);
  return answer(201, shown(service, record));
}

function addPage({ service, params, upload, me }) {
  const records = service.records;
  const record = found(service, params, me);
  if (!record) return noRecord();
  if (!(OFFICE.includes(me.role) || sentBy(record, me))) return forbidden();
  const { parts, refusal } = partsOf(upload);
  if (refusal) return refusal;
  const page = parts.find((part) => part.name === 'page');
  if (!page || page.filename === null || page.data.length === 0) return badRequest(['page must be a file that is not empty']);
  const submissionId = text(parts, 'submissionId');
  // The same photograph sent again (its answer was lost) goes in once.
  if (submissionId && record.submissions.has(submissionId)) return answer(200, shown(service, record));
  if (CLOSED.includes(record.reviewStatus) || !record.awaitingPages) return conflict('This receipt is not taking another page.');
  if (record.pages.length >= MOST_PAGES) return conflict('3 pages is as many as one receipt can hold.');
  const number = text(parts, 'pageNumber');
  if (number !== null && Number(number) !== record.pages.length + 1) return conflict(`This receipt is waiting for page ${record.pages.length + 1}, not page ${number}.`);
  if (submissionId) record.submissions.add(submissionId);
  record.pages.push({ page: record.pages.length + 1, rotationDeg: 0, mimeType: page.contentType ?? 'image/jpeg', originalName: page.filename, data: page.data });
  records.note(record, me, 'page_added');
  record.awaitingPages = text(parts, 'morePages') === 'true';
  if (!record.awaitingPages) records.startReading(record);
  return answer(201, shown(service, record));
}

function pagesDone({ service, params, me }) {
  const record = found(service, params, me);
  if (!record) return noRecord();
  if (!(OFFICE.includes(me.role) || sentBy(record, me))) return forbidden();
  if (!record.awaitingPages) return conflict('This receipt is not waiting for any pages.');
  record.awaitingPages = false;
  service.records.startReading(record);
  return answer(200, shown(service, record));
}

const EDITABLE = ['date', 'unitId', 'odometerReading', 'serviceCategories', 'vendor', 'descriptionOfService', 'cost', 'driverNotes'];
const LOCKED = ['date', 'unitId', 'odometerReading', 'serviceCategories'];

function edit({ service, params, body, me }) {
  const records = service.records;
  const record = found(service, params, me);
  if (!record) return noRecord();
  const sender = sentBy(record, me);
  if (!(mayReview(me) || sender)) return forbidden();
  if (!REVIEWABLE.includes(record.reviewStatus)) return conflict('This record cannot be edited in its state.');
  const problems = [];
  for (const key of Object.keys(body)) if (!EDITABLE.includes(key)) problems.push(`property ${key} should not exist`);
  if ('date' in body && (typeof body.date !== 'string' || Number.isNaN(Date.parse(body.date)))) problems.push('date must be a valid ISO 8601 date string');
  if ('unitId' in body && !service.units.byId(body.unitId)) problems.push('unitId must name a unit');
  if ('odometerReading' in body && (typeof body.odometerReading !== 'number' || body.odometerReading < 0)) problems.push('odometerReading must be a positive number');
  if ('cost' in body && body.cost !== null && (typeof body.cost !== 'number' || body.cost < 0)) problems.push('cost must be a positive number');
  if ('serviceCategories' in body) {
    const known = service.records.categories.map((category) => category.slug);
    if (!Array.isArray(body.serviceCategories) || !body.serviceCategories.every((slug) => known.includes(slug))) problems.push('serviceCategories must name service categories');
  }
  for (const key of ['vendor', 'descriptionOfService', 'driverNotes']) if (key in body && body[key] !== null && typeof body[key] !== 'string') problems.push(`${key} must be a string`);
  if (problems.length) return badRequest(problems);
  if (record.inMaintenanceFile && me.role !== 'admin' && LOCKED.some((key) => key in body)) {
    return forbidden();
  }
  if (!mayReview(me) && ('unitId' in body || 'odometerReading' in body)) return forbidden();
  const changed = Object.keys(body).filter((key) => JSON.stringify(record[key]) !== JSON.stringify(body[key]));
  Object.assign(record, body);
  if ('odometerReading' in body) record.odometerSource = 'manual';
  if (sender) record.awaitingDriverConfirmation = false;
  records.note(record, me, 'updated', changed);
  return answer(200, shown(service, record));
}

function act(handler) {
  return ({ service, params, body, me }) => {
    const record = found(service, params, me);
    if (!record) return noRecord();
    const refused = handler(service, record, body, me);
    return refused ?? answer(200, shown(service, record));
  };
}

const approve = act((service, record, body, me) => {
  if (record.reviewStatus !== 'pending_review') return conflict('Only a record pending review can be approved.');
  if (record.awaitingPages) return conflict('This document is still waiting for pages.');
  if (!record.vendor || record.cost === null) return badRequest(['Vendor and cost must be filled in before approving']);
  record.reviewStatus = 'approved';
  record.approvedAt = new Date(service.now()).toISOString();
  record.inMaintenanceFile = true;
  service.records.note(record, me, 'approved');
});

const reopen = act((service, record, body, me) => {
  if (!['approved', 'rejected'].includes(record.reviewStatus)) return conflict('Only an approved or rejected record can be reopened.');
  record.reviewStatus = 'pending_review';
  record.rejectedReason = null;
  service.records.note(record, me, 'reopened');
});

const reject = act((service, record, body, me) => {
  if (!REVIEWABLE.includes(record.reviewStatus)) return conflict('This record cannot be rejected in its state.');
  const reason = typeof body.reason === 'string' ? body.reason.trim() : '';
  if (!reason) return badRequest(['reason should not be empty']);
  record.reviewStatus = 'rejected';
  record.rejectedReason = reason;
  service.records.note(record, me, 'rejected', [], reason);
});

const reExtract = act((service, record, body, me) => {
  if (!REVIEWABLE.includes(record.reviewStatus)) return conflict('This record cannot be read again in its state.');
  if (record.awaitingPages) return conflict('This document is still waiting for pages.');
  service.records.startReading(record);
  service.records.note(record, me, 're_extracted');
});

const restore = act((service, record, body, me) => {
  if (record.reviewStatus !== 'voided') return conflict('This record is in the file.');
  record.reviewStatus = record.previousStatus ?? 'pending_review';
  record.inMaintenanceFile = record.reviewStatus === 'approved';
  record.voided = null;
  record.voidTrail.push({ action: 'restored', userName: me.name, previousStatus: null, reason: null, at: new Date(service.now()).toISOString() });
});

function remove({ service, params, body, me }) {
  const record = found(service, params, me);
  if (!record) return noRecord();
  const reason = typeof body.reason === 'string' ? body.reason.trim() : '';
  if (reason.length < 10) return badRequest(['reason must be at least 10 characters']);
  // The PIN the carrier settings hold; with none set, nothing can be deleted.
  const pin = service.carrierSettings.deletionPin.pin;
  if (pin === null) return answer(403, { message: 'No deletion PIN is set, so nothing can be deleted.' });
  if (body.pin !== pin) return answer(403, { message: 'That deletion PIN is not right.' });
  if (record.reviewStatus === 'voided') return conflict('This record is already out of the file.');
  if (record.reviewStatus === 'extracting') return conflict('This record is being read; remove it once the reading is done.');
  const at = new Date(service.now()).toISOString();
  record.previousStatus = record.reviewStatus;
  record.voidTrail.push({ action: 'voided', userName: me.name, previousStatus: record.reviewStatus, reason, at });
  record.voided = { userName: me.name, at, reason };
  record.reviewStatus = 'voided';
  record.inMaintenanceFile = false;
  return answer(200, shown(service, record));
}

function turn({ service, params, body, me }) {
  const record = found(service, params, me);
  if (!record) return noRecord();
  if (record.reviewStatus === 'voided' || !(OFFICE.includes(me.role) || (sentBy(record, me) && record.reviewStatus !== 'approved'))) return forbidden();
  const page = record.pages.find((one) => one.page === Number(params.page));
  if (!page) return notFound('Page not found');
  if (![0, 90, 180, 270].includes(body.rotationDeg)) return badRequest(['rotationDeg must be one of the following values: 0, 90, 180, 270']);
  page.rotationDeg = body.rotationDeg;
  return answer(200, shown(service, record));
}

function pageFile(number) {
  return ({ service, params, me }) => {
    const record = found(service, params, me);
    if (!record) return noRecord();
    const page = record.pages.find((one) => one.page === (number ?? Number(params.page)));
    if (!page) return notFound('Page not found');
    return { status: 200, body: page.data, contentType: page.mimeType, headers: { 'Content-Disposition': `inline; filename="${page.originalName ?? 'receipt'}"` } };
  };
}

// The office's invoices, one `receipts` part a file.
function bulk({ service, upload, me }) {
  const { parts, refusal } = partsOf(upload);
  if (refusal) return refusal;
  const files = parts.filter((part) => part.name === 'receipts' && part.filename !== null);
  if (files.length === 0) return badRequest(['receipts must hold at least one file']);
  const records = service.records;
  const result = { created: 0, total: files.length, duplicates: [], failed: [] };
  for (const file of files) {
    const duplicate = alreadyFiled(service, file.data);
    if (duplicate) {
      const unit = duplicate.unitId ? service.units.byId(duplicate.unitId) : null;
      result.duplicates.push({ fileName: file.filename, vendor: duplicate.vendor, unitNumber: unit?.unitNumber ?? null, filedOn: filedOnText(duplicate), recordId: duplicate.id });
      continue;
    }
    if (file.data.length === 0 || /unreadable/i.test(file.filename)) {
      result.failed.push({ fileName: file.filename, reason: 'The file could not be read.' });
      continue;
    }
    const now = new Date(service.now()).toISOString();
    const record = freshRecord({
      id: `r${++records.count}`,
      date: now,
      createdAt: now,
      pages: [{ page: 1, rotationDeg: 0, mimeType: file.contentType ?? 'application/pdf', originalName: file.filename, data: file.data }],
    });

    records.note(record, me, 'uploaded');
    records.startReading(record);
    records.records.push(record);
    records.filed.set(digest(file.data), record.id);
    result.created += 1;
  }
  return answer(201, result);
}

function incomplete({ service }) {
  const records = service.records;
  const all = records.records.map((record) => records.settled(record)).filter((record) => record.reviewStatus !== 'voided');
  const awaiting = all.filter((record) => record.awaitingPages).map((record) => shown(service, record));
  const unconfirmed = all.filter((record) => !record.awaitingPages && record.awaitingDriverConfirmation).map((record) => shown(service, record));
  return answer(200, {
    driverQueues: { items: records.queues.map((queue) => ({ ...queue })) },
    unconfirmedRecords: { items: unconfirmed, total: unconfirmed.length },
    awaitingPages: { items: awaiting, total: awaiting.length },
  });
}

export const routes = [
  {
    method: 'GET',
    path: '/settings/service-categories',
    readOnlyView: true,
    handler: ({ service, query }) => {
      const categories = service.records.categories.filter((category) => query.get('includeInactive') === 'true' || category.active);
      return answer(200, categories.map((category) => ({ ...category, recordCount: filedUnder(service, category.slug) })));
    },
  },
  { method: 'GET', path: '/records', readOnlyView: true, handler: list },
  { method: 'POST', path: '/records', roles: ['driver', 'manager', 'admin'], readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: send },
  { method: 'POST', path: '/records/bulk', roles: OFFICE, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: bulk },
  { method: 'GET', path: '/records/incomplete', roles: OFFICE, readOnlyView: true, handler: incomplete },
  {
    method: 'GET',
    path: '/records/:id',
    readOnlyView: true,
    handler: ({ service, params, me }) => {
      const record = found(service, params, me);
      return record ? answer(200, shown(service, record)) : noRecord();
    },
  },
  { method: 'PATCH', path: '/records/:id', roles: ['driver', 'dispatcher', 'manager', 'admin'], readOnlyView: false, handler: edit },
  { method: 'DELETE', path: '/records/:id', roles: ['admin'], readOnlyView: false, handler: remove },
  { method: 'POST', path: '/records/:id/approve', roles: MANAGERS, readOnlyView: false, handler: approve },
  { method: 'POST', path: '/records/:id/reopen', roles: MANAGERS, readOnlyView: false, handler: reopen },
  { method: 'POST', path: '/records/:id/reject', roles: MANAGERS, readOnlyView: false, handler: reject },
  { method: 'POST', path: '/records/:id/re-extract', roles: MANAGERS, readOnlyView: false, handler: reExtract },
  { method: 'POST', path: '/records/:id/restore', roles: ['admin'], readOnlyView: false, handler: restore },
  { method: 'POST', path: '/records/:id/pages', roles: ['driver', 'dispatcher', 'manager', 'admin'], readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: addPage },
  { method: 'POST', path: '/records/:id/pages/done', roles: ['driver', 'dispatcher', 'manager', 'admin'], readOnlyView: false, handler: pagesDone },
  { method: 'GET', path: '/records/:id/receipt', readOnlyView: true, handler: pageFile(1) },
  { method: 'GET', path: '/records/:id/pages/:page', readOnlyView: true, handler: pageFile(null) },
  { method: 'PATCH', path: '/records/:id/pages/:page/rotation', roles: ['driver', 'dispatcher', 'manager', 'admin'], readOnlyView: false, handler: turn },
];
