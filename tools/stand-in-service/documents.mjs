// Stored documents as files, the per-user document PIN that keeps some of them closed
// until it is entered, and the drivers' readiness.
import { samplePdf, samplePng, sampleVideo } from './sample-files.mjs';
import { COMPANY, DOCUMENTS, DOCUMENT_TYPES, FIRM_PIN, drivesNow } from './fixture.mjs';
import { formParts } from './multipart.mjs';
import { ADMIN, OFFICE, OFFICE_AND_AUDITOR, answer, badRequest, notFound, paged } from './routes.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';

const UNLOCK_MINUTES = 5;
const PIN = /^\d{4,8}$/;

const FILES = {
  'doc-pdf': { type: 'application/pdf', name: 'stand-in-papers.pdf', bytes: () => samplePdf(3) },
  'doc-png': { type: 'image/png', name: 'stand-in-receipt.png', bytes: () => samplePng() },
  'doc-video': { type: 'video/webm', name: 'stand-in-clip.webm', bytes: () => sampleVideo() },
  // Served as a PDF, but it is not one.
  'doc-broken': { type: 'application/pdf', name: 'broken.pdf', bytes: () => Buffer.from('this is not a PDF\n') },
  'doc-pinned': { type: 'application/pdf', name: 'kept-behind-the-pin.pdf', bytes: () => samplePdf(1), pinned: true },
};

// `?disposition=` asks for another Content-Disposition header than the file's own.
const DISPOSITIONS = {
  plain: 'attachment; filename=Unit 12.pdf',
  quoted: 'attachment; filename="Unit 12.pdf"',
  extended: "attachment; filename*=UTF-8''Unit%2012.pdf",
  path: 'attachment; filename="../../x.pdf"',
  none: null,
};

const PIN_REQUIRED = { message: 'Documents are kept behind a PIN. Enter it to open them.', code: 'DOCUMENT_PIN_REQUIRED' };

const DAY_MS = 24 * 60 * 60 * 1000;
// How long the page reader takes with a newly uploaded document.
export const READER_MS = 4000;
const REASON_LEAST = 10;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const MANAGERS = ['manager', 'admin'];

const day = (ms) => new Date(ms).toISOString().slice(0, 10);
const daysFrom = (now, days) => (days === null || days === undefined ? null : day(now + days * DAY_MS));
const whenFrom = (now, daysAgo) => new Date(now - daysAgo * DAY_MS).toISOString();

// The server's rule for a document's state: by its expiration against today.
function stateOf(type, expiryDate, now) {
  if (!type || !type.active) return { status: null, daysLeft: null };
  if (type.dated === false) return { status: 'ok', daysLeft: null };
  if (!expiryDate) return { status: 'missing', daysLeft: null };
  const daysLeft = Math.round((Date.parse(expiryDate) - Date.parse(day(now))) / DAY_MS);
  const status = daysLeft < 0 ? 'expired' : daysLeft <= 14 ? 'urgent' : daysLeft <= 45 ? 'warn' : 'ok';
  return { status, daysLeft };
}

// Employers are one when their names differ only in case, marks and a trailing LLC or Inc.
function employerKey(name) {
  const words = (name ?? '').normalize('NFKD').replace(/\p{M}/gu, '').toUpperCase().replace(/[.'’]/g, '').split(/[^\p{L}\p{N}]+/u).filter(Boolean);
  while (words.length > 1 && ['LLC', 'INC', 'CORP', 'CO', 'LTD'].includes(words.at(-1))) words.pop();
  return words.join(' ');
}

export class DocumentStore {
  constructor(now) {
    this.now = now;
    this.pin = null;
    // How long the PIN keeps documents open; the carrier settings change it.
    this.unlockMinutes = UNLOCK_MINUTES;
    this.openUntil = 0;
    const start = now();
    this.types = DOCUMENT_TYPES.map((type) => ({ ...type }));
    this.records = new Map(DOCUMENTS.map((fixture) => [fixture.id, fromFixture(fixture, start)]));
    this.count = DOCUMENTS.length;
    this.reviews = new Map();
    // The uploaded files, by document id.
    this.files = new Map();
  }

  open() {
    this.openUntil = this.now() + this.unlockMinutes * 60_000;
    return answer(200, { unlockMinutes: this.unlockMinutes });
  }

  type(code) {
    const wanted = (code ?? '').trim().toUpperCase();
    return this.types.find((type) => type.code === wanted) ?? null;
  }

  // The reader answers a while after the upload: the first look after that finds its reading.
  read(record) {
    if (record.readerAt !== null && this.now() >= record.readerAt) {
      record.readerAt = null;
      Object.assign(record, reading(record, this.type(record.typeCode)));
    }
    return record;
  }

  // The copies of one kind in one file: the chosen one counts, else the latest dates do.
  group(record) {
    const type = this.type(record.typeCode);
    return [...this.records.values()].filter(
      (other) =>
        !other.voided &&
        other.typeCode === record.typeCode &&
        (other.driverUserId ?? '') === (record.driverUserId ?? '') &&
        (other.unitNumber ?? '') === (record.unitNumber ?? '') &&
        (type?.oneCopyPer !== 'employer' || employerKey(other.employerName) === employerKey(record.employerName)),
    );
  }

  currentOf(record) {
    const copies = this.group(record);
    const chosen = copies.find((copy) => copy.chosenAsCurrentAt);
    if (chosen) return chosen;
    const key = (copy) => `${copy.expiryDate ?? ''}|${copy.issueDate ?? ''}|${copy.uploadedAt}`;
    return copies.sort((a, b) => (key(a) < key(b) ? 1 : key(a) > key(b) ? -1 : 0))[0] ?? null;
  }

  // The record as the service answers it.
  shown(record, service) {
    this.read(record);
    const type = this.type(record.typeCode);
    const current = record.voided ? null : this.currentOf(record);
    const { readerAt, ...fields } = record;
    const superseded = !record.voided && current !== null && current !== record;
    return {
      ...fields,
      typeLabel: type?.label ?? record.typeCode,
      ...stateOf(type, record.expiryDate, this.now()),
      stops: type?.stops === true,
      restricted: type?.restricted === true,
      current: current === record,
      superseded,
      supersededBy: superseded ? otherCopy(current) : null,
      audit: record.audit.map((line) => ({ ...line })),
      driverName: service.userById(record.driverUserId)?.name ?? null,
    };
  }

  // Whether `me` may see what the document holds: the restricted file is for managers.
  opens(record, me) {
    if (record.driverUserId === me.id) return true;
    if (me.role === 'driver') return false;
    if (me.role === 'auditor') return record.auditorAllowed;
    return !this.type(record.typeCode)?.restricted || MANAGERS.includes(me.role);
  }

  fileOf(id, me) {
    const record = this.records.get(id);
    if (!record) return null;
    if (!this.opens(record, me)) return answer(403, { message: 'This document is in the restricted file.' });
    const bytes = this.files.get(id) ?? (record.file.mimeType === 'image/png' ? samplePng() : samplePdf(record.file.pages ?? 1));
    // The restricted file's pages stay behind the document PIN too.
    return { type: record.file.mimeType, name: record.file.originalName, bytes: () => bytes, pinned: this.type(record.typeCode)?.restricted === true };
  }

  history(record, me, action, note = null) {
    record.audit.push({ at: new Date(this.now()).toISOString(), byName: me.name, action, note });
  }

  // A new record in the file: what `fields` say, the rest as a freshly filed document has
  // it. `bytes` (when given) are its file. The record.
  add(fields, bytes = null) {
    const id = `d${++this.count}`;
    const record = {
      id,
      title: null,
      driverUserId: null,
      unitNumber: null,
      issueDate: null,
      expiryDate: null,
      reviewStatus: null,
      proposed: null,
      suggested: null,
      uploadedAt: new Date(this.now()).toISOString(),
      notes: null,
      voided: false,
      voidKind: null,
      archiveReason: null,
      chosenAsCurrentAt: null,
      chosenAsCurrentByName: null,
      employerName: null,
      verificationOutcome: null,
      auditorAllowed: true,
      auditorOverridden: false,
      audit: [],
      readerAt: null,
      ...fields,
    };
    this.records.set(id, record);
    if (bytes) this.files.set(id, bytes);
    return record;
  }

  // A signed copy the service files itself (a signature request, a form signed for the
  // company): into the driver's file, or the company's without a driver. Its id.
  fileSigned({ typeCode, driverUserId = null, title, originalName, bytes, signer }) {
    const record = this.add(
      {
        typeCode,
        scope: driverUserId ? 'driver' : 'company',
        title,
        driverUserId,
        issueDate: day(this.now()),
        file: { originalName, mimeType: 'application/pdf', size: bytes.length },
      },
      bytes,
    );
    this.history(record, signer, 'signed');
    return record.id;
  }
}

function fromFixture(fixture, now) {
  const { issuedDaysAgo, expiresInDays, uploadedDaysAgo, chosenDaysAgo, chosenByName, proposed, audit, file, ...fields } = fixture;
  return {
    scope: DOCUMENT_TYPES.find((type) => type.code === fixture.typeCode).scope,
    reviewStatus: null,
    proposed: proposed ? readFixture(proposed, now) : null,
    suggested: null,
    voided: false,
    voidKind: null,
    archiveReason: null,
    employerName: null,
    verificationOutcome: null,
    auditorOverridden: false,
    ...fields,
    issueDate: issuedDaysAgo === null ? null : daysFrom(now, -issuedDaysAgo),
    expiryDate: daysFrom(now, expiresInDays),
    uploadedAt: whenFrom(now, uploadedDaysAgo),
    chosenAsCurrentAt: chosenDaysAgo === undefined ? null : whenFrom(now, chosenDaysAgo),
    chosenAsCurrentByName: chosenByName ?? null,
    file: { originalName: file.originalName, mimeType: file.mimeType, size: 48_000 * (file.pages ?? 1), pages: file.pages },
    auditorAllowed: fields.auditorAllowed ?? !DOCUMENT_TYPES.find((type) => type.code === fixture.typeCode).restricted,
    audit: (audit ?? []).map(({ daysAgo, ...line }) => ({ at: whenFrom(now, daysAgo), ...line })),
    readerAt: null,
  };
}

function readFixture({ issuedDaysAgo, expiresInDays, ...proposed }, now) {
  return { ...proposed, issueDate: daysFrom(now, -issuedDaysAgo), expiryDate: daysFrom(now, expiresInDays) };
}

function otherCopy(record) {
  return {
    id: record.id,
    title: record.title,
    originalName: record.file.originalName,
    issueDate: record.issueDate,
    expiryDate: record.expiryDate,
    uploadedAt: record.uploadedAt,
    employerName: record.employerName,
    chosenAsCurrentAt: record.chosenAsCurrentAt,
    chosenAsCurrentByName: record.chosenAsCurrentByName,
  };
}

// What the stand-in's reader makes of an uploaded page: the type it was filed as, read
// as Dora Driver's (a driver's paper) or truck 101's (a vehicle's), and two dates.
function reading(record, type) {
  const scope = type?.scope ?? record.scope;
  const issued = record.readDates?.issueDate ?? '2025-06-01';
  const expires = type?.dated === false ? null : (record.readDates?.expiryDate ?? '2028-06-01');
  const entity = scope === 'driver' ? 'DORA DRIVER' : scope === 'unit' ? 'TRUCK 101' : null;
  const label = type?.label ?? record.typeCode;
  return {
    proposed: { typeCode: record.typeCode, entity, issueDate: issued, expiryDate: expires, confidence: 'high', source: 'vision', reason: null, belongsTo: null },
    suggested: {
      ...(scope === 'driver' ? { driver: { id: 'u4', name: 'Dora Driver', printed: 'DORA DRIVER', exact: true } } : {}),
      ...(scope === 'unit' ? { unitNumber: '101' } : {}),
      title: scope === 'driver' ? `${label} — Dora Driver` : label,
      titleSource: scope === 'driver' ? 'reader' : 'type',
    },
  };
}

// What each driver's file lacks, worst first as the service sums it up. A driver added
// or taken back since the start has none of his papers on file yet.
function readiness(users, types) {
  const papers = types.filter((type) => type.active && type.scope === 'driver' && !type.dueFromHire).length;
  const known = { u4: { worst: 'urgent', missing: 0 }, u2: { worst: 'ok', missing: 0 } };
  return users.filter(drivesNow).map((user) => {
    const { worst, missing } = known[user.id] ?? { worst: 'missing', missing: papers };
    return { entity: { scope: 'driver', key: user.id, label: user.name }, worst, summary: { missing, expired: 0 } };
  });
}

// The drivers, trucks and the company whose counting copy of a paper that stops them has
// expired: what may not be dispatched today.
function blockers(service) {
  const documents = service.documents;
  const now = service.now();
  const counting = new Set([...documents.records.values()].filter((record) => !record.voided).map((record) => documents.currentOf(record)));
  const found = new Map();
  for (const record of counting) {
    const type = record ? documents.type(record.typeCode) : null;
    if (!type?.stops) continue;
    const { status, daysLeft } = stateOf(type, record.expiryDate, now);
    if (status !== 'expired') continue;
    const driver = record.driverUserId ? service.users.find((user) => user.id === record.driverUserId) : null;
    const entity = driver
      ? { scope: 'driver', key: driver.id, label: driver.name }
      : record.unitNumber
        ? { scope: 'unit', key: record.unitNumber, label: record.unitNumber }
        : { scope: 'company', key: COMPANY.id, label: COMPANY.name };
    const key = `${entity.scope}:${entity.key}`;
    if (!found.has(key)) found.set(key, { entity, items: [] });
    found.get(key).items.push({ typeCode: type.code, label: type.label, state: status, stops: true, dueDate: record.expiryDate, daysLeft });
  }
  return [...found.values()];
}

function file({ service, params, query, me }) {
  const stored = Object.hasOwn(FILES, params.id) ? FILES[params.id] : service.documents.fileOf(params.id, me);
  if (stored?.status) return stored;
  if (!stored) return notFound('No such document.');
  if (stored.pinned && service.documents.openUntil <= service.now()) return answer(403, PIN_REQUIRED);
  const asked = query.get('disposition');
  if (asked !== null && !Object.hasOwn(DISPOSITIONS, asked)) {
    return badRequest(`disposition is one of ${Object.keys(DISPOSITIONS).join(', ')}.`);
  }
  const disposition = asked === null ? `attachment; filename="${stored.name}"` : DISPOSITIONS[asked];
  return {
    status: 200,
    body: stored.bytes(),
    contentType: stored.type,
    headers: disposition === null ? {} : { 'Content-Disposition': disposition },
  };
}


// The compliance file's requests.

const found = (service, id) => service.documents.records.get(id) ?? null;
const noDocument = () => notFound('No such document.');
const sealed = () => answer(403, { message: 'This document is in the restricted file.' });
const text = (value) => (typeof value === 'string' ? value.trim() : '');

// A row of a list: what a user may not open shows only that it is there.
function listed(service, record, me) {
  const shown = service.documents.shown(record, service);
  if (service.documents.opens(record, me)) return shown;
  const { proposed, suggested, notes, ...rest } = shown;
  return { ...rest, standingWithheld: true, proposed: null, suggested: null, notes: null };
}

function matches(service, record, query) {
  const type = text(query.get('type')).toUpperCase();
  const q = text(query.get('q')).toLowerCase();
  const unit = text(query.get('unitNumber')).toLowerCase();
  const shown = service.documents.shown(record, service);
  if (type && record.typeCode !== type) return false;
  if (query.get('scope') && record.scope !== query.get('scope')) return false;
  if (query.get('driverUserId') && record.driverUserId !== query.get('driverUserId')) return false;
  if (unit && (record.unitNumber ?? '').toLowerCase() !== unit) return false;
  if (query.get('status') && shown.status !== query.get('status')) return false;
  if (query.get('reviewStatus') && record.reviewStatus !== query.get('reviewStatus')) return false;
  if (record.voided !== (query.get('voided') === 'true')) return false;
  const words = [record.title, record.file.originalName, shown.typeLabel, record.employerName];
  return !q || words.some((word) => (word ?? '').toLowerCase().includes(q));
}

function list(service, rows, query, me) {
  const newest = [...rows].filter((record) => matches(service, record, query)).sort((a, b) => (a.uploadedAt < b.uploadedAt ? 1 : -1));
  return answer(200, paged(newest.map((record) => listed(service, record, me)), query));
}

function upload({ service, upload: body, me }) {
  const parts = formParts(body);
  if (typeof parts === 'string') return badRequest(parts);
  const part = (name) => parts.find((one) => one.name === name);
  const document = part('document');
  const problems = [];
  if (!document || document.filename === null || document.data.length === 0) problems.push('document must be a file that is not empty');
  const type = service.documents.type(part('typeCode')?.data.toString('utf8'));
  if (!type || !type.active) problems.push('typeCode must name a document type of the catalogue');
  for (const one of parts) {
    if (!['document', 'typeCode', 'employerName', 'verificationOutcome'].includes(one.name)) problems.push(`Unexpected field: ${one.name}`);
  }
  if (problems.length) return badRequest(problems);
  const documents = service.documents;
  const record = documents.add(
    {
      typeCode: type.code,
      scope: type.scope,
      reviewStatus: 'needs_review',
      file: { originalName: document.filename, mimeType: document.contentType ?? 'application/octet-stream', size: document.data.length },
      employerName: type.oneCopyPer === 'employer' ? part('employerName')?.data.toString('utf8').trim() || null : null,
      verificationOutcome: type.oneCopyPer === 'employer' ? part('verificationOutcome')?.data.toString('utf8') || null : null,
      auditorAllowed: !type.restricted,
      readerAt: service.now() + READER_MS,
    },
    Buffer.from(document.data),
  );
  documents.history(record, me, 'uploaded');
  return answer(201, { ...service.documents.shown(record, service), standingWithheld: !documents.opens(record, me) });
}

// An edit or a confirmation: only the fields sent change; the type's scope decides the owner.
function change({ service, params, body, me }) {
  const documents = service.documents;
  const record = found(service, params.id);
  if (!record) return noDocument();
  if (!documents.opens(record, me)) return sealed();
  if (record.voided) return answer(409, { message: 'A document taken out of the file cannot be changed. Put it back first.' });
  const problems = [];
  const has = (key) => Object.hasOwn(body, key);
  const type = has('typeCode') ? documents.type(body.typeCode) : documents.type(record.typeCode);
  if (!type) problems.push('typeCode must name a document type of the catalogue');
  for (const key of ['issueDate', 'expiryDate']) {
    if (has(key) && body[key] !== null && body[key] !== '' && !(typeof body[key] === 'string' && DATE.test(body[key]))) problems.push(`${key} must be a date (YYYY-MM-DD)`);
  }
  if (has('title') && body.title !== null && (typeof body.title !== 'string' || body.title.length > 200)) problems.push('title must be a text of at most 200 characters');
  if (has('employerName') && body.employerName !== null && (typeof body.employerName !== 'string' || body.employerName.length > 120)) problems.push('employerName must be a text of at most 120 characters');
  if (problems.length) return badRequest(problems);

  const orNull = (value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);
  record.typeCode = type.code;
  record.scope = type.scope;
  for (const key of ['driverUserId', 'unitNumber', 'issueDate', 'expiryDate', 'title', 'notes', 'employerName', 'verificationOutcome']) {
    if (has(key)) record[key] = orNull(body[key]);
  }
  if (record.scope !== 'driver') record.driverUserId = null;
  if (record.scope !== 'unit') record.unitNumber = null;
  if (type.oneCopyPer !== 'employer') Object.assign(record, { employerName: null, verificationOutcome: null });
  const placed = record.scope === 'company' || (record.scope === 'driver' ? record.driverUserId : record.unitNumber);
  if (record.reviewStatus === 'needs_review' && placed) record.reviewStatus = null;
  documents.history(record, me, 'changed', orNull(body.note));
  return answer(200, documents.shown(record, service));
}

function choose({ service, params, me }, chosen) {
  const documents = service.documents;
  const record = found(service, params.id);
  if (!record) return noDocument();
  if (!documents.opens(record, me)) return sealed();
  if (record.voided) return answer(409, { message: 'This copy is out of the file. Put it back first.' });
  for (const copy of documents.group(record)) Object.assign(copy, { chosenAsCurrentAt: null, chosenAsCurrentByName: null });
  if (chosen) Object.assign(record, { chosenAsCurrentAt: new Date(service.now()).toISOString(), chosenAsCurrentByName: me.name });
  documents.history(record, me, chosen ? 'chosen as the copy that counts' : 'left to its dates');
  return answer(200, documents.shown(record, service));
}

function archive({ service, body, me }) {
  const documents = service.documents;
  const reason = body.reason ?? 'older_copy';
  if (!Array.isArray(body.ids) || !body.ids.every((id) => typeof id === 'string')) return badRequest('ids must be a list of document ids');
  if (!['older_copy', 'duplicate', 'wrong_document'].includes(reason)) return badRequest('reason must be older_copy, duplicate or wrong_document');
  const results = body.ids.map((id) => {
    const record = found(service, id);
    if (!record) return { id, archived: false, message: 'No such document.' };
    if (record.voided) return { id, archived: false, message: 'It is out of the file already.' };
    if (documents.currentOf(record) === record) return { id, archived: false, message: 'It is the copy that counts; choose another copy first.' };
    Object.assign(record, { voided: true, voidKind: 'archived', archiveReason: reason, chosenAsCurrentAt: null, chosenAsCurrentByName: null });
    documents.history(record, me, 'archived as an older copy');
    return { id, archived: true, message: null };
  });
  return answer(200, { results });
}

function restore({ service, params, body, me }) {
  const documents = service.documents;
  const record = found(service, params.id);
  if (!record) return noDocument();
  if (text(body.reason).length < REASON_LEAST) return badRequest('Say why it is put back, in at least 10 characters.');
  if (!record.voided) return answer(409, { message: 'It is in the file already.' });
  Object.assign(record, { voided: false, voidKind: null, archiveReason: null });
  documents.history(record, me, 'put back in the file', text(body.reason));
  return answer(200, documents.shown(record, service));
}

function remove({ service, params, body, me }) {
  const documents = service.documents;
  const record = found(service, params.id);
  if (!record) return noDocument();
  if (text(body.reason).length < REASON_LEAST) return badRequest('Say why it is taken out, in at least 10 characters.');
  if (body.pin !== FIRM_PIN) return answer(403, { message: 'That is not the firm’s PIN.' });
  if (record.voided) return answer(409, { message: 'It is out of the file already.' });
  Object.assign(record, { voided: true, voidKind: 'removed', archiveReason: null, chosenAsCurrentAt: null, chosenAsCurrentByName: null });
  documents.history(record, me, 'taken out of the file', text(body.reason));
  return answer(204, null);
}

// The legal baseline of auditor access: everything but the restricted file.
function baseline(service, record) {
  return !service.documents.type(record.typeCode)?.restricted;
}

function auditorAccess({ service, params, body }) {
  const record = found(service, params.id);
  if (!record) return noDocument();
  if (typeof body.allowed !== 'boolean') return badRequest('allowed must be true or false');
  record.auditorAllowed = body.allowed;
  record.auditorOverridden = body.allowed !== baseline(service, record);
  return answer(200, service.documents.shown(record, service));
}

function legal({ service }) {
  let cleared = 0;
  for (const record of service.documents.records.values()) {
    if (record.auditorOverridden) cleared += 1;
    Object.assign(record, { auditorAllowed: baseline(service, record), auditorOverridden: false });
  }
  return answer(200, { cleared });
}

const filedDocument = (record) =>
  record
    ? { id: record.id, title: record.title, expiryDate: record.expiryDate, issueDate: record.issueDate, uploadedAt: record.uploadedAt, chosenAsCurrentAt: record.chosenAsCurrentAt, chosenAsCurrentByName: record.chosenAsCurrentByName }
    : null;

const listedCopies = (copies, current) => (copies.length > 1 ? copies.map((copy) => ({ ...otherCopy(copy), current: copy === current, reviewStatus: copy.reviewStatus ?? null })) : []);

// One file requirement by requirement: an item per active paper of `scope`, with the copy
// that counts and the others. What `me` may not open shows only its state. A paper owed a
// year after the hire day (`dueFromHire`) is not owed before then.
function fileItems(service, scope, owns, me, { hiredOn = null } = {}) {
  const documents = service.documents;
  const now = service.now();
  const summary = { total: 0, expired: 0, warn: 0, urgent: 0, missing: 0 };
  const items = documents.types
    .filter((type) => type.active && type.scope === scope)
    .map((type) => {
      const copies = [...documents.records.values()].filter((record) => !record.voided && record.typeCode === type.code && owns(record));
      const shown = copies.filter((record) => documents.opens(record, me));
      const base = { typeCode: type.code, label: type.label, scope, order: type.order, requiredForAll: type.requiredForAll === true, stops: type.stops, restricted: type.restricted, renewal: null, renewalStands: false };
      summary.total += 1;
      if (type.dueFromHire && copies.length === 0) {
        const due = hiredOn ? `${Number(hiredOn.slice(0, 4)) + 1}${hiredOn.slice(4)}` : daysFrom(now, 120);
        const daysLeft = Math.round((Date.parse(due) - Date.parse(day(now))) / DAY_MS);
        return { ...base, state: 'ok', document: null, dueDate: due, daysLeft, undated: false, dueFromHire: true, copies: [], supersededCount: 0 };
      }
      if (type.oneCopyPer === 'employer') {
        const byEmployer = new Map();
        for (const record of shown) {
          const key = employerKey(record.employerName);
          byEmployer.set(key, [...(byEmployer.get(key) ?? []), record]);
        }
        const employers = [...byEmployer.values()].map((group) => {
          const current = documents.currentOf(group[0]);
          return { employerName: current.employerName, outcome: current.verificationOutcome ?? null, document: filedDocument(current), copies: listedCopies(group, current), supersededCount: group.length - 1 };
        });
        const state = copies.length ? 'ok' : 'missing';
        if (state === 'missing') summary.missing += 1;
        return { ...base, state, document: null, dueDate: null, daysLeft: null, undated: false, dueFromHire: false, copies: [], supersededCount: 0, employers };
      }
      const current = copies.length ? documents.currentOf(copies[0]) : null;
      const { status, daysLeft } = current ? stateOf(type, current.expiryDate, now) : { status: 'missing', daysLeft: null };
      if (Object.hasOwn(summary, status)) summary[status] += 1;
      const opened = current && documents.opens(current, me);
      return {
        ...base,
        state: status,
        document: opened ? filedDocument(current) : null,
        dueDate: current?.expiryDate ?? null,
        daysLeft,
        undated: Boolean(current && !current.expiryDate && type.dated !== false),
        dueFromHire: false,
        copies: opened ? listedCopies(shown, current) : [],
        supersededCount: Math.max(0, copies.length - 1),
      };
    });
  return { items, summary };
}

// A driver's own checklist: one item per driver paper of the catalogue.
function readinessMine({ service, me }) {
  const { items, summary } = fileItems(service, 'driver', (record) => record.driverUserId === me.id, me, { hiredOn: me.hiredOn ?? null });
  return answer(200, { entity: { scope: 'driver', key: me.id, label: me.name }, items, summary, unfiled: [] });
}

// Another driver's file, for the office and the auditor.
function readinessDriver({ service, params, me }) {
  const user = service.userById(params.userId);
  if (!user || !(user.role === 'driver' || user.alsoDrives)) return notFound('No such driver.');
  const { items, summary } = fileItems(service, 'driver', (record) => record.driverUserId === user.id, me, { hiredOn: user.hiredOn ?? null });
  return answer(200, { entity: { scope: 'driver', key: user.id, label: user.name }, items, summary, unfiled: [] });
}

// A vehicle's file: one item per vehicle paper of the catalogue, with its copies.
function readinessUnit({ service, params, me }) {
  const unit = service.units.byNumber(params.unitNumber);
  if (!unit) return notFound('Unit not found');
  const { items, summary } = fileItems(service, 'unit', (record) => record.unitNumber === unit.unitNumber, me);
  return answer(200, { entity: { scope: 'unit', key: unit.unitNumber, label: `Unit ${unit.unitNumber}` }, items, summary, unfiled: [] });
}

const KINDS = ['document', 'driver', 'unit'];
const reviewKey = (kind, id) => `${kind}|${id}`;

function review({ service, query }) {
  const kind = query.get('kind');
  if (!KINDS.includes(kind)) return badRequest('kind (document, driver or unit) is needed');
  // Without a subject: every review of that kind (the roster's marks).
  if (!query.get('subjectId')) return answer(200, [...service.documents.reviews.values()].filter((one) => one.kind === kind));
  const found = service.documents.reviews.get(reviewKey(kind, query.get('subjectId')));
  return answer(200, found ? [found] : []);
}

function writeReview({ service, params, body, me }) {
  if (!KINDS.includes(params.kind)) return notFound('No such kind of review.');
  const reviews = service.documents.reviews;
  const key = reviewKey(params.kind, params.id);
  const current = reviews.get(key) ?? { kind: params.kind, subjectId: params.id, verdict: null, verdictByName: null, comments: [] };
  if (Object.hasOwn(body, 'verdict')) {
    if (me.role !== 'auditor') return answer(403, { message: 'Only the auditor gives a verdict.' });
    if (![null, 'ok', 'not_ok'].includes(body.verdict)) return badRequest('verdict must be ok, not_ok or null');
    Object.assign(current, { verdict: body.verdict, verdictByName: body.verdict === null ? null : me.name });
  } else {
    if (!['auditor', 'admin'].includes(me.role)) return answer(403, { message: 'Only the auditor and administrators write notes here.' });
    const note = text(body.note);
    if (!note || note.length > 2000) return badRequest('note must be a text of 1 to 2000 characters');
    current.comments.push({ byName: me.name, at: new Date(service.now()).toISOString(), note });
  }
  reviews.set(key, current);
  return answer(200, current);
}

// The document PIN is the user's own, so a read-only view may open documents with it too.
export const routes = [
  { method: 'GET', path: '/documents/:id/file', readOnlyView: true, handler: file },
  { method: 'GET', path: '/documents/types', roles: OFFICE_AND_AUDITOR, readOnlyView: true, handler: ({ service }) => answer(200, service.documents.types.map((type) => ({ ...type }))) },
  {
    method: 'GET',
    path: '/documents',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: ({ service, query, me }) => {
      const rows = [...service.documents.records.values()].filter((record) => me.role !== 'auditor' || record.auditorAllowed);
      return list(service, rows, query, me);
    },
  },
  {
    method: 'GET',
    path: '/documents/mine',
    readOnlyView: true,
    handler: ({ service, query, me }) => list(service, [...service.documents.records.values()].filter((record) => record.driverUserId === me.id), query, me),
  },
  { method: 'GET', path: '/documents/readiness/mine', readOnlyView: true, handler: readinessMine },
  { method: 'GET', path: '/documents/readiness/unit/:unitNumber', roles: OFFICE, readOnlyView: true, handler: readinessUnit },
  { method: 'GET', path: '/documents/readiness/driver/:userId', roles: OFFICE_AND_AUDITOR, readOnlyView: true, handler: readinessDriver },
  { method: 'POST', path: '/documents', roles: OFFICE, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: upload },
  { method: 'POST', path: '/documents/archive', roles: MANAGERS, readOnlyView: false, handler: archive },
  { method: 'POST', path: '/documents/auditor-access/legal', roles: ADMIN, readOnlyView: false, handler: legal },
  {
    method: 'GET',
    path: '/documents/:id',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: ({ service, params, me }) => {
      const record = found(service, params.id);
      if (!record) return noDocument();
      return service.documents.opens(record, me) ? answer(200, service.documents.shown(record, service)) : sealed();
    },
  },
  { method: 'PATCH', path: '/documents/:id', roles: OFFICE, readOnlyView: false, handler: change },
  { method: 'DELETE', path: '/documents/:id', roles: MANAGERS, readOnlyView: false, handler: remove },
  { method: 'POST', path: '/documents/:id/current', roles: OFFICE, readOnlyView: false, handler: (request) => choose(request, true) },
  { method: 'DELETE', path: '/documents/:id/current', roles: OFFICE, readOnlyView: false, handler: (request) => choose(request, false) },
  { method: 'POST', path: '/documents/:id/restore', roles: MANAGERS, readOnlyView: false, handler: restore },
  { method: 'PATCH', path: '/documents/:id/auditor-access', roles: ADMIN, readOnlyView: false, handler: auditorAccess },
  { method: 'GET', path: '/audit-reviews', roles: OFFICE_AND_AUDITOR, readOnlyView: true, handler: review },
  { method: 'PUT', path: '/audit-reviews/:kind/:id', roles: OFFICE_AND_AUDITOR, readOnlyView: false, handler: writeReview },
  {
    method: 'GET',
    path: '/reports/document-file.pdf',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: () => ({ status: 200, body: samplePdf(2), contentType: 'application/pdf', headers: { 'Content-Disposition': 'attachment; filename="document-file-stand-in.pdf"' } }),
  },
  {
    method: 'GET',
    path: '/documents/unlock',
    readOnlyView: true,
    handler: ({ service }) => answer(200, { hasPin: service.documents.pin !== null }),
  },
  {
    method: 'POST',
    path: '/documents/unlock/pin',
    readOnlyView: true,
    handler: ({ service, body }) => {
      const documents = service.documents;
      if (documents.pin !== null) return answer(409, { message: 'A PIN is already set for this account.' });
      if (typeof body.pin !== 'string' || !PIN.test(body.pin)) return badRequest('The PIN is 4 to 8 digits.');
      documents.pin = body.pin;
      return documents.open();
    },
  },
  {
    method: 'POST',
    path: '/documents/unlock',
    readOnlyView: true,
    handler: ({ service, body }) => {
      const documents = service.documents;
      if (documents.pin === null) return badRequest('Choose a PIN first.');
      if (body.pin !== documents.pin) return answer(403, { message: 'That PIN is not right.' });
      return documents.open();
    },
  },
  {
    method: 'GET',
    path: '/documents/readiness',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: ({ service }) => answer(200, { drivers: readiness(service.users, service.documents.types), blockers: blockers(service) }),
  },
];
