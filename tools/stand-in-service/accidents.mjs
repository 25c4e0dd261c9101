// The register of accidents and incidents: the office records both, a driver reports his
// own, and photographs, films, voice notes and papers are filed against each. A second
// report of the same unit within an hour is refused until it is confirmed.
import { ACCIDENTS } from './fixture.mjs';
import { boundaryOf, parseMultipart, MultipartError } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';
import { samplePdf, samplePng, sampleVideo, sampleWav } from './sample-files.mjs';

const MINUTE_MS = 60_000;
const SIGNED_IN = ['admin', 'manager', 'dispatcher', 'driver'];
const MANAGERS = ['manager', 'admin'];
const DUPLICATE_WITHIN_MS = 60 * MINUTE_MS;
const AHEAD_MS = 12 * 60 * MINUTE_MS;
// What one batch of files may hold, as the page sends them.
export const MOST_FILES = 12;
export const MOST_BATCH_BYTES = 20_971_520;

const YES_NO = ['hazmatReleased', 'vehicleTowed', 'policeReported', 'insuranceReported', 'drugTestPerformed'];
const COUNTS = ['injuries', 'fatalities'];
const TEXTS = ['ownDamage', 'thirdPartyDamage', 'injuryNote', 'policeDepartment', 'policeReportNumber', 'citations', 'insuranceClaimNumber'];

const when = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');

function kindOfFile(mimeType) {
  if (mimeType.startsWith('image/')) return 'photo';
  if (mimeType.startsWith('video/')) return 'video';
  if (mimeType.startsWith('audio/')) return 'voice';
  if (mimeType === 'application/pdf') return 'file';
  return null;
}

function sampleOf(media) {
  if (media.kind === 'photo') return { type: 'image/png', bytes: samplePng() };
  if (media.kind === 'video') return { type: 'video/webm', bytes: sampleVideo() };
  if (media.kind === 'voice') return { type: 'audio/wav', bytes: sampleWav() };
  return { type: 'application/pdf', bytes: samplePdf(1) };
}

// Recordable when somebody died or a vehicle was towed (the server's reading of 49 CFR 390.5).
const recordable = (record) => record.kind === 'accident' && ((record.fatalities ?? 0) > 0 || record.vehicleTowed === true);

export class AccidentStore {
  constructor(now) {
    this.now = now;
    const start = now();
    const at = (minutesAgo) => (minutesAgo === undefined ? null : when(start - minutesAgo * MINUTE_MS));
    this.records = ACCIDENTS.map(({ occurredMinutesAgo, createdMinutesAgo, media, history, ...fields }) => ({
      acknowledgedAt: null,
      acknowledgedByName: null,
      voided: false,
      voidReason: null,
      ...fields,
      occurredAt: at(occurredMinutesAgo),
      createdAt: at(createdMinutesAgo),
      media: media.map(({ addedMinutesAgo, ...one }) => ({ ...one, addedAt: at(addedMinutesAgo) })),
      history: history.map(({ minutesAgo, ...line }) => ({ at: at(minutesAgo), ...line })),
    }));
    this.count = this.records.length;
    this.mediaCount = this.records.reduce((sum, record) => sum + record.media.length, 0);
    // The bytes of the files added during this run, by media id.
    this.files = new Map();
  }

  record(id) {
    return this.records.find((record) => record.id === id) ?? null;
  }

  // A driver sees his own reports and nobody else's.
  visible(record, me) {
    return me.role !== 'driver' || record.driverUserId === me.id || record.reportedById === me.id;
  }

  view(record) {
    const { reportedById, voidReason, ...shown } = record;
    return structuredClone({ ...shown, knownRecordable: recordable(record) });
  }

  history(record, me, action, note = null) {
    record.history.push({ at: when(this.now()), byName: me.name, action, note });
  }

  // The files of a form: the ones it keeps, and those it refuses with why.
  take(record, parts, me) {
    const failedFiles = [];
    for (const part of parts.filter((one) => one.name === 'files')) {
      const fileName = part.filename ?? 'file';
      const mimeType = part.contentType ?? 'application/octet-stream';
      const kind = kindOfFile(mimeType);
      if (!kind) failedFiles.push({ fileName, reason: 'not a photograph, film, recording or PDF' });
      else if (part.data.length === 0) failedFiles.push({ fileName, reason: 'the file is empty' });
      else {
        const id = `ad${++this.mediaCount + 100}`;
        record.media.push({ id, kind, caption: null, originalName: fileName, mimeType, bytes: part.data.length, addedAt: when(this.now()), addedByName: me.name });
        this.files.set(id, { type: mimeType, bytes: Buffer.from(part.data) });
      }
    }
    return failedFiles;
  }
}

function parts(upload) {
  const boundary = boundaryOf(upload.contentType);
  if (!boundary) throw new MultipartError('The body is not multipart/form-data with a boundary.');
  return parseMultipart(upload.raw, boundary);
}

function multipart(handler) {
  return (request) => {
    let read;
    try {
      read = parts(request.upload);
    } catch (error) {
      if (error instanceof MultipartError) return badRequest(error.message);
      throw error;
    }
    return handler(request, read);
  };
}

function visibleRecord(handler) {
  return (request) => {
    const record = request.service.accidents.record(request.params.id);
    if (!record || !request.service.accidents.visible(record, request.me)) return notFound('No such accident or incident.');
    return handler(request, record);
  };
}

function create({ service, me }, form) {
  const store = service.accidents;
  const field = (name) => text(form.find((part) => part.name === name && part.filename === null)?.data.toString('utf8'));
  const occurredAt = field('occurredAt');
  const occurred = Date.parse(occurredAt);
  const problems = [];
  if (!occurredAt || Number.isNaN(occurred)) problems.push('occurredAt must be a date and time');
  else if (occurred - service.now() > AHEAD_MS) problems.push('occurredAt is in the future');
  if (!field('city') && !field('state') && !field('locationDescription')) problems.push('Say where it happened: a town, a state or a place');
  const office = OFFICE.includes(me.role);
  const kind = office ? field('kind') || 'accident' : 'accident';
  if (!['accident', 'incident'].includes(kind)) problems.push('kind must be accident or incident');
  if (problems.length) return badRequest(problems);

  const unitNumber = field('unitNumber') || null;
  const earlier =
    field('evenIfDuplicate') === 'true'
      ? null
      : store.records.find((record) => !record.voided && unitNumber && record.unitNumber === unitNumber && Math.abs(Date.parse(record.occurredAt) - occurred) <= DUPLICATE_WITHIN_MS);
  if (earlier) {
    const at = new Date(Date.parse(earlier.occurredAt) - 7 * 60 * MINUTE_MS).toISOString().slice(11, 16);
    return answer(409, { message: `An accident of unit ${unitNumber} at ${at} is already on file. If this is the same one, add the photos to it instead.` });
  }
  const driverUserId = office ? field('driverUserId') || null : me.id;
  const record = {
    id: `acc${++store.count}`,
    kind,
    occurredAt: when(occurred),
    unitNumber,
    driverUserId,
    driverName: field('driverName') || (driverUserId ? (service.userById(driverUserId)?.name ?? null) : null),
    place: { city: field('city') || null, state: field('state') || null, description: field('locationDescription') || null },
    description: field('description') || null,
    reportedByName: me.name,
    reportedById: me.id,
    filedByDriver: !office,
    createdAt: when(service.now()),
    acknowledgedAt: null,
    acknowledgedByName: null,
    voided: false,
    voidReason: null,
    position: field('lat') && field('lon') ? { lat: Number(field('lat')), lon: Number(field('lon')) } : null,
    media: [],
    history: [],
  };
  store.history(record, me, office ? 'filed' : 'filed from the driver app');
  const failedFiles = store.take(record, form, me);
  store.records.unshift(record);
  return answer(201, { ...store.view(record), failedFiles });
}

function change({ service, body, me }, record) {
  const store = service.accidents;
  const problems = [];
  for (const key of Object.keys(body)) {
    if (key === 'kind') {
      if (!['accident', 'incident'].includes(body.kind)) problems.push('kind must be accident or incident');
    } else if (YES_NO.includes(key)) {
      if (typeof body[key] !== 'boolean') problems.push(`${key} must be true or false`);
    } else if (COUNTS.includes(key)) {
      if (!Number.isInteger(body[key]) || body[key] < 0) problems.push(`${key} must be a whole number, 0 or more`);
    } else if (key === 'repairCostUsd') {
      if (typeof body[key] !== 'number' || !Number.isFinite(body[key]) || body[key] < 0) problems.push('repairCostUsd must be an amount');
    } else if (TEXTS.includes(key)) {
      if (typeof body[key] !== 'string' || body[key].length > 2000) problems.push(`${key} must be a text of at most 2000 characters`);
    } else problems.push(`property ${key} should not exist`);
  }
  if (problems.length) return badRequest(problems);
  if (body.kind !== undefined && body.kind !== record.kind) {
    record.kind = body.kind;
    store.history(record, me, 'kind-changed', body.kind);
  }
  const answers = Object.keys(body).filter((key) => key !== 'kind');
  for (const key of answers) record[key] = TEXTS.includes(key) ? body[key].trim() || null : body[key];
  if (answers.length || Object.keys(body).length === 0) store.history(record, me, 'answered', answers.join(', ') || null);
  return answer(200, store.view(record));
}

function acknowledge({ service, me }, record) {
  if (!record.acknowledgedAt) {
    record.acknowledgedAt = when(service.now());
    record.acknowledgedByName = me.name;
    service.accidents.history(record, me, 'seen by the office');
  }
  return answer(200, service.accidents.view(record));
}

function remove({ service, body, me }, record) {
  const reason = text(body?.reason);
  if (!reason) return badRequest(['reason should not be empty']);
  if (record.voided) return answer(409, { message: 'It is off the register already.' });
  record.voided = true;
  record.voidReason = reason;
  service.accidents.history(record, me, record.kind === 'incident' ? 'removed' : 'taken off the register', reason);
  return answer(200, service.accidents.view(record));
}

function addMedia({ service, me }, record, form) {
  const files = form.filter((part) => part.name === 'files');
  if (files.length === 0) return badRequest(['files should not be empty']);
  if (files.length > MOST_FILES) return badRequest(`At most ${MOST_FILES} files at a time.`);
  const failedFiles = service.accidents.take(record, form, me);
  if (files.length > failedFiles.length) service.accidents.history(record, me, 'added files', `${files.length - failedFiles.length}`);
  return answer(200, { ...service.accidents.view(record), failedFiles });
}

function mediaFile({ service, params, query }, record) {
  const media = record.media.find((one) => one.id === params.mediaId);
  if (!media) return notFound('No such file.');
  const stored = service.accidents.files.get(media.id);
  const { type, bytes } = stored && !(query.get('size') === 'thumb' && !stored.type.startsWith('image/')) ? stored : sampleOf(media);
  return { status: 200, body: bytes, contentType: type, headers: { 'Content-Disposition': `inline; filename="${media.originalName ?? media.id}"` } };
}

export const routes = [
  {
    method: 'GET',
    path: '/accidents',
    roles: SIGNED_IN,
    readOnlyView: true,
    // Newest first, as the register is read.
    handler: ({ service, me }) =>
      answer(
        200,
        service.accidents.records
          .filter((record) => service.accidents.visible(record, me))
          .sort((a, b) => (a.occurredAt < b.occurredAt ? 1 : -1))
          .map((record) => service.accidents.view(record)),
      ),
  },
  { method: 'POST', path: '/accidents', roles: SIGNED_IN, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: multipart(create) },
  { method: 'GET', path: '/accidents/:id', roles: SIGNED_IN, readOnlyView: true, handler: visibleRecord(({ service }, record) => answer(200, service.accidents.view(record))) },
  { method: 'PATCH', path: '/accidents/:id', roles: OFFICE, readOnlyView: false, handler: visibleRecord(change) },
  { method: 'DELETE', path: '/accidents/:id', roles: MANAGERS, readOnlyView: false, handler: visibleRecord(remove) },
  { method: 'POST', path: '/accidents/:id/acknowledge', roles: OFFICE, readOnlyView: false, handler: visibleRecord(acknowledge) },
  {
    method: 'POST',
    path: '/accidents/:id/media',
    roles: SIGNED_IN,
    readOnlyView: false,
    bodyLimit: MAX_UPLOAD_BYTES,
    handler: visibleRecord((request, record) => multipart((inner, form) => addMedia(inner, record, form))(request)),
  },
  { method: 'GET', path: '/accidents/:id/media/:mediaId', roles: SIGNED_IN, readOnlyView: true, handler: visibleRecord(mediaFile) },
];
