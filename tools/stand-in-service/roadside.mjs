// DOT roadside inspections: the reports drivers photograph in the app, which wait for
// the office to record or dismiss them, and the inspections with their violations, the
// certification and the return of the report within 15 days.
import { ROADSIDE_INSPECTIONS, ROADSIDE_REPORTS } from './fixture.mjs';
import { boundaryOf, parseMultipart, MultipartError } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';

const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;
const MANAGERS = ['manager', 'admin'];
const LEVEL_LABELS = [
  'Level I — full, driver and vehicle',
  'Level II — walk-around, driver and vehicle',
  'Level III — driver only',
  'Level IV — one item, special study',
  'Level V — vehicle only, driver not present',
  'Level VI — radioactive shipments',
  'Level VII — jurisdictional mandate',
  'Level VIII — electronic, no contact',
];
const HOWS = ['fax', 'email', 'mail', 'portal', 'in_person'];
const KINDS = ['report', 'repair', 'signature'];
const SHOWS = ['waiting', 'recorded', 'dismissed', 'all'];

const iso = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const dayOf = (ms) => iso(ms).slice(0, 10);

function parts(upload) {
  const boundary = boundaryOf(upload.contentType);
  if (!boundary) throw new MultipartError('The body is not multipart/form-data with a boundary.');
  return parseMultipart(upload.raw, boundary);
}

export class RoadsideStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.count = 0;
    this.inspections = ROADSIDE_INSPECTIONS.map((fixture) => {
      const inspectedAt = start - fixture.inspectedDaysAgo * DAY_MS;
      return {
        id: fixture.id,
        reportNumber: fixture.reportNumber,
        inspectedAt: iso(inspectedAt),
        level: fixture.level,
        state: fixture.state ?? null,
        location: fixture.location ?? null,
        unitNumber: fixture.unitNumber ?? null,
        trailerNumber: fixture.trailerNumber ?? null,
        driverName: fixture.driverName ?? null,
        driverUserId: null,
        inspectorName: fixture.inspectorName ?? null,
        notes: fixture.notes ?? null,
        violations: fixture.violations.map(({ corrected, ...line }) => ({
          repairedByDriver: false,
          correctedBy: null,
          correctionNote: null,
          ...line,
          correctedAt: corrected ? iso(inspectedAt + 2 * DAY_MS) : null,
        })),
        certifiedAt: fixture.certified ? iso(inspectedAt + 4 * DAY_MS) : null,
        certifiedByName: fixture.certified ? 'Olive Office' : null,
        returnedAt: fixture.returned ? iso(inspectedAt + 5 * DAY_MS) : null,
        returnedByName: fixture.returned ? 'Olive Office' : null,
        returnedHow: fixture.returnedHow ?? null,
        returnedTo: fixture.returnedTo ?? null,
        media: fixture.violations.length ? [{ id: `${fixture.id}-m1`, kind: 'report', caption: null, addedAt: iso(inspectedAt + HOUR_MS), originalName: 'report.pdf', mimeType: 'application/pdf', violationId: null }] : [],
        files: new Map(),
      };
    });
    this.reports = ROADSIDE_REPORTS.map((fixture) => {
      const takenAt = start - fixture.takenHoursAgo * HOUR_MS;
      const receivedAt = start - fixture.receivedHoursAgo * HOUR_MS;
      const proposal = fixture.reading.proposal ? structuredClone(fixture.reading.proposal) : null;
      if (proposal?.inspectionDate?.startsWith('daysAgo:')) proposal.inspectionDate = dayOf(start - Number(proposal.inspectionDate.slice(8)) * DAY_MS);
      const recordedOn = fixture.recordedOn ? this.inspection(fixture.recordedOn) : null;
      return {
        id: fixture.id,
        takenAt: iso(takenAt),
        receivedAt: iso(receivedAt),
        driverUserId: fixture.driverUserId,
        driverName: fixture.driverName,
        unitNumber: fixture.unitNumber,
        photosExpected: fixture.photosExpected,
        photos: Array.from({ length: fixture.photos }, (_, at) => ({ id: `${fixture.id}-p${at + 1}`, page: at + 1, mimeType: 'image/png', source: at === 1 ? 'gallery' : 'camera', takenAt: iso(takenAt), receivedAt: iso(receivedAt) })),
        status: fixture.status,
        reading: { state: fixture.reading.state, at: fixture.reading.state === 'read' ? iso(receivedAt + 60_000) : null, pagesRead: fixture.reading.pagesRead ?? null, proposal, detail: null, limited: false },
        // What the AI "reads" when asked again: the fixture's own reading, or a poor one.
        nextReading: proposal,
        recorded: recordedOn ? { inspectionId: recordedOn.id, reportNumber: recordedOn.reportNumber, how: 'created', at: iso(receivedAt + HOUR_MS), byName: 'Olive Office' } : null,
        dismissal: fixture.status === 'dismissed' ? { at: iso(receivedAt + HOUR_MS), byName: 'Mona Manager', reason: fixture.dismissedReason } : null,
        audit: [{ at: iso(receivedAt), byName: null, action: 'filed', note: `photo 1 of ${fixture.photosExpected}` }],
      };
    });
  }

  inspection(id) {
    return this.inspections.find((one) => one.id === id) ?? null;
  }

  report(id) {
    return this.reports.find((one) => one.id === id) ?? null;
  }

  audit(report, me, action, note = null) {
    report.audit.push({ at: iso(this.now()), byName: me?.name ?? null, action, note });
  }

  // The day the 15 days run from, and why.
  countFrom(report) {
    const taken = Date.parse(report.takenAt);
    const received = Date.parse(report.receivedAt);
    const clockWrong = taken - received > DAY_MS || received - taken > 400 * DAY_MS;
    const read = report.reading.proposal?.inspectionDate ?? null;
    const readMs = read ? Date.parse(`${read}T12:00:00Z`) : NaN;
    const fallback = clockWrong ? { day: dayOf(received), from: 'received' } : { day: dayOf(taken), from: 'photo' };
    if (read && !Number.isNaN(readMs)) {
      if (readMs > taken + DAY_MS || taken - readMs > 400 * DAY_MS) return { ...fallback, readDateSetAside: read, readDateFar: false };
      return { day: read, from: 'reading', readDateSetAside: null, readDateFar: taken - readMs > 30 * DAY_MS };
    }
    return { ...fallback, readDateSetAside: null, readDateFar: false };
  }

  reportView(report) {
    const countFrom = this.countFrom(report);
    const due = Date.parse(`${countFrom.day}T00:00:00Z`) + 15 * DAY_MS;
    const today = Date.parse(`${dayOf(this.now())}T00:00:00Z`);
    const { nextReading, ...fields } = report;
    const recorded = report.recorded ? this.inspection(report.recorded.inspectionId) : null;
    const number = report.reading.proposal?.reportNumber;
    const lookalike = report.status === 'waiting' && number ? this.inspections.find((one) => one.reportNumber === number) : null;
    return {
      ...structuredClone(fields),
      countFrom,
      dueDate: dayOf(due),
      daysLeft: Math.round((due - today) / DAY_MS),
      recording: null,
      recorded: report.recorded && recorded ? { ...report.recorded, reportNumber: recorded.reportNumber } : report.recorded,
      lookalike: lookalike ? { inspectionId: lookalike.id, reportNumber: lookalike.reportNumber, inspectedAt: lookalike.inspectedAt, unitNumber: lookalike.unitNumber, why: 'number' } : null,
      sameAs: null,
    };
  }

  packet(inspection) {
    if (inspection.violations.length === 0) return null;
    const repairs = inspection.violations.every((line) => line.repairedByDriver || inspection.media.some((media) => media.kind === 'repair' && (media.violationId === line.id || media.violationId === null)));
    const pieces = [
      { key: 'report', label: 'The inspection report', ok: inspection.media.some((media) => media.kind === 'report'), need: 'Attach the report the officer gave' },
      { key: 'corrections', label: 'Every violation corrected', ok: inspection.violations.every((line) => line.correctedAt), need: 'Mark each violation corrected once the work is done' },
      { key: 'repairProof', label: 'Proof of each repair', ok: repairs, need: 'A receipt or a photo of each repair' },
      { key: 'certification', label: 'The company’s certification', ok: Boolean(inspection.certifiedAt), need: 'Certify the corrections above' },
    ];
    const due = Date.parse(inspection.inspectedAt) + 15 * DAY_MS;
    return { daysLeft: Math.ceil((due - this.now()) / DAY_MS), ready: pieces.every((piece) => piece.ok), pieces };
  }

  inspectionView(inspection) {
    const { files, driverUserId, ...fields } = inspection;
    const open = inspection.violations.some((line) => !line.correctedAt);
    const owed = inspection.violations.length === 0 ? null : open ? 'corrections' : !inspection.certifiedAt ? 'certification' : !inspection.returnedAt ? 'return' : null;
    return {
      ...structuredClone(fields),
      levelLabel: LEVEL_LABELS[inspection.level - 1],
      outOfService: inspection.violations.some((line) => line.outOfService),
      outstanding: owed,
      certificationDueAt: iso(Date.parse(inspection.inspectedAt) + 15 * DAY_MS),
      packet: this.packet(inspection),
    };
  }

  // Files sent with a record or to one of its violations; refused ones are named.
  take(inspection, form, kind, violationId) {
    const failedFiles = [];
    for (const part of form.filter((one) => one.name === 'files' && one.filename !== null)) {
      const type = part.contentType ?? 'application/octet-stream';
      if (!type.startsWith('image/') && type !== 'application/pdf') {
        failedFiles.push({ name: part.filename, reason: 'Only pictures and PDFs can be filed here.' });
        continue;
      }
      const id = `${inspection.id}-m${inspection.media.length + 1}`;
      inspection.media.push({ id, kind, caption: null, addedAt: iso(this.now()), originalName: part.filename, mimeType: type, violationId: violationId ?? null });
      inspection.files.set(id, { type, bytes: part.data });
    }
    return failedFiles;
  }
}

function withReport(handler) {
  return (request) => {
    const report = request.service.roadside.report(request.params.id);
    return report ? handler(request, report) : notFound('No such report.');
  };
}

function withInspection(handler) {
  return (request) => {
    const inspection = request.service.roadside.inspection(request.params.id);
    return inspection ? handler(request, inspection) : notFound('No such inspection.');
  };
}

function multipart(handler) {
  return (request, ...rest) => {
    let form;
    try {
      form = parts(request.upload);
    } catch (error) {
      if (error instanceof MultipartError) return badRequest(error.message);
      throw error;
    }
    return handler(request, ...rest, form);
  };
}

function listReports({ service, query }) {
  const store = service.roadside;
  const show = SHOWS.includes(query.get('show')) ? query.get('show') : 'waiting';
  const limit = Math.min(100, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 50));
  const page = Math.max(1, Number.parseInt(query.get('page') ?? '', 10) || 1);
  const rows = store.reports.filter((report) => show === 'all' || report.status === show).sort((a, b) => (a.receivedAt < b.receivedAt ? 1 : -1));
  return answer(200, {
    items: rows.slice((page - 1) * limit, page * limit).map((report) => store.reportView(report)),
    total: rows.length,
    page,
    limit,
    counts: { waiting: store.reports.filter((report) => report.status === 'waiting').length, all: store.reports.length },
  });
}

function readNow({ service, me }, report) {
  if (report.status !== 'waiting') return answer(409, { message: 'That report is not waiting anymore.' });
  service.roadside.audit(report, me, 'read-asked');
  // The stand-in's AI reads at once.
  report.reading = { state: 'read', at: iso(service.now()), pagesRead: report.photos.length, proposal: report.nextReading ?? { confidence: 'low', reason: 'The photos are dark.' }, detail: null, limited: false };
  service.roadside.audit(report, null, 'read');
  return answer(200, service.roadside.reportView(report));
}

function attach({ service, me, body }, report) {
  const inspection = service.roadside.inspection(text(body?.inspectionId));
  if (!inspection) return badRequest('inspectionId must name an inspection on file');
  if (report.status !== 'waiting') return answer(409, { message: 'That report is not waiting anymore.' });
  report.status = 'recorded';
  report.recorded = { inspectionId: inspection.id, reportNumber: inspection.reportNumber, how: 'attached', at: iso(service.now()), byName: me.name };
  for (const photo of report.photos) inspection.media.push({ id: `${inspection.id}-m${inspection.media.length + 1}`, kind: 'report', caption: `Page ${photo.page} from ${report.driverName}`, addedAt: iso(service.now()), originalName: `page${photo.page}.png`, mimeType: 'image/png', violationId: null });
  service.roadside.audit(report, me, 'attached', inspection.reportNumber);
  return answer(200, service.roadside.reportView(report));
}

function dismiss({ service, me, body }, report) {
  const reason = text(body?.reason);
  if (!reason) return badRequest('reason must say why');
  if (reason.length > 300) return badRequest('reason must be 300 characters or fewer');
  if (report.status !== 'waiting') return answer(409, { message: 'That report is not waiting anymore.' });
  report.status = 'dismissed';
  report.dismissal = { at: iso(service.now()), byName: me.name, reason };
  service.roadside.audit(report, me, 'dismissed', reason);
  return answer(200, service.roadside.reportView(report));
}

function restore({ service, me }, report) {
  if (report.status !== 'dismissed') return answer(409, { message: 'Only a dismissed report can be restored.' });
  report.status = 'waiting';
  report.dismissal = null;
  service.roadside.audit(report, me, 'restored');
  return answer(200, service.roadside.reportView(report));
}

function readReport({ service, body, upload }) {
  // A file chosen on the page, or a document already filed: the stand-in's AI reads the same.
  if (!/multipart/i.test(upload?.contentType ?? '') && !text(body?.documentId)) return badRequest('Send the scan as files, or a documentId');
  const start = service.now();
  return answer(200, {
    reportNumber: 'CA2026121100977',
    inspectionDate: dayOf(start - 2 * DAY_MS),
    timeStarted: '09:10',
    timeZone: 'PST',
    level: 1,
    state: 'California',
    location: 'I-10 eastbound, Blythe',
    inspectorName: 'Ofc. M. Reyes',
    unitNumber: '102',
    violations: [{ code: '393.47E', description: 'Clamp or roto-chamber type brake out of adjustment', against: 'vehicle', outOfService: false }],
    matched: { unit: { number: '102' } },
    confidence: 'high',
  });
}

function create({ service, me, body }) {
  const store = service.roadside;
  const problems = [];
  const reportNumber = text(body?.reportNumber);
  const inspectedAt = Date.parse(text(body?.inspectedAt));
  if (!reportNumber) problems.push('reportNumber must not be empty');
  if (Number.isNaN(inspectedAt)) problems.push('inspectedAt must be a date and time');
  else if (inspectedAt - service.now() > 12 * HOUR_MS) problems.push('inspectedAt is in the future');
  if (!Number.isInteger(body?.level) || body.level < 1 || body.level > 8) problems.push('level must be 1 to 8');
  if (!Array.isArray(body?.violations)) problems.push('violations must be a list');
  if (problems.length) return badRequest(problems);
  const report = body.driverReportId ? store.report(text(body.driverReportId)) : null;
  if (body.driverReportId && (!report || report.status !== 'waiting')) return answer(409, { message: 'That report is not waiting anymore.' });
  if (store.inspections.some((one) => one.reportNumber === reportNumber)) return answer(409, { message: `Inspection ${reportNumber} is already on file.` });
  store.count += 1;
  const id = `ri-new${store.count}`;
  const inspection = {
    id,
    reportNumber,
    inspectedAt: iso(inspectedAt),
    level: body.level,
    state: text(body.state) || null,
    location: text(body.location) || null,
    unitNumber: text(body.unitNumber) || null,
    trailerNumber: text(body.trailerNumber) || null,
    driverName: text(body.driverName) || null,
    driverUserId: text(body.driverUserId) || null,
    inspectorName: text(body.inspectorName) || null,
    notes: text(body.notes) || null,
    violations: body.violations.map((line, at) => ({
      id: `${id}-v${at + 1}`,
      code: text(line?.code),
      description: text(line?.description),
      against: line?.against === 'driver' ? 'driver' : 'vehicle',
      outOfService: line?.outOfService === true,
      correctedAt: null,
      repairedByDriver: false,
      correctedBy: null,
      correctionNote: null,
    })),
    certifiedAt: null,
    certifiedByName: null,
    returnedAt: null,
    returnedByName: null,
    returnedHow: null,
    returnedTo: null,
    media: [],
    files: new Map(),
  };
  store.inspections.unshift(inspection);
  if (report) {
    report.status = 'recorded';
    report.recorded = { inspectionId: id, reportNumber, how: 'created', at: iso(service.now()), byName: me.name };
    for (const photo of report.photos) inspection.media.push({ id: `${id}-m${inspection.media.length + 1}`, kind: 'report', caption: `Page ${photo.page} from ${report.driverName}`, addedAt: iso(service.now()), originalName: `page${photo.page}.png`, mimeType: 'image/png', violationId: null });
    store.audit(report, me, 'recorded', reportNumber);
  }
  const documentId = text(body.reportDocumentId);
  if (documentId) inspection.media.push({ id: `${id}-m${inspection.media.length + 1}`, kind: 'report', caption: null, addedAt: iso(service.now()), originalName: `${documentId}.pdf`, mimeType: 'application/pdf', violationId: null });
  return answer(201, { id, reportCopyFailed: false });
}

function changeViolation({ service, params, body }, inspection) {
  const line = inspection.violations.find((one) => one.id === params.violationId);
  if (!line) return notFound('No such violation.');
  const keys = Object.keys(body ?? {});
  if (keys.length !== 1) return badRequest('Send one of corrected, repairedByDriver, correctedBy, correctionNote');
  const [key] = keys;
  if (key === 'corrected' && typeof body.corrected === 'boolean') line.correctedAt = body.corrected ? iso(service.now()) : null;
  else if (key === 'repairedByDriver' && typeof body.repairedByDriver === 'boolean') line.repairedByDriver = body.repairedByDriver;
  else if ((key === 'correctedBy' || key === 'correctionNote') && typeof body[key] === 'string') line[key] = body[key].trim() || null;
  else return badRequest(`${key} cannot be set that way`);
  // A change to the corrections takes the signature back.
  if (key === 'corrected' && !body.corrected) inspection.certifiedAt = null;
  return answer(200, service.roadside.inspectionView(inspection));
}

function certify({ service, me, body }, inspection) {
  if (body?.certified === true) {
    if (inspection.violations.some((line) => !line.correctedAt)) return answer(409, { message: 'Every violation has to be corrected before the certification is signed.' });
    inspection.certifiedAt = iso(service.now());
    inspection.certifiedByName = me.name;
  } else if (body?.returned === true) {
    if (!HOWS.includes(body.how)) return badRequest('how must be fax, email, mail, portal or in_person');
    const packet = service.roadside.packet(inspection);
    if (packet && !packet.ready) return answer(409, { message: 'The return packet is not complete.' });
    inspection.returnedAt = iso(service.now());
    inspection.returnedByName = me.name;
    inspection.returnedHow = body.how;
    inspection.returnedTo = text(body.to) || null;
  } else if (body?.returned === false) {
    inspection.returnedAt = null;
    inspection.returnedByName = null;
    inspection.returnedHow = null;
    inspection.returnedTo = null;
  } else return badRequest('Send certified true, or returned true or false');
  return answer(200, service.roadside.inspectionView(inspection));
}

function addMedia({ service, query }, inspection, form) {
  const kind = query.get('kind');
  if (!KINDS.includes(kind)) return badRequest('kind must be report, repair or signature');
  const violationId = query.get('violationId');
  if (violationId && !inspection.violations.some((line) => line.id === violationId)) return badRequest('violationId must name a violation of this inspection');
  return answer(201, { failedFiles: service.roadside.take(inspection, form, kind, violationId) });
}

function mediaFile({ params }, inspection) {
  const media = inspection.media.find((one) => one.id === params.mediaId);
  if (!media) return notFound('No such file.');
  const stored = inspection.files.get(media.id);
  const file = stored ?? (media.mimeType === 'application/pdf' ? { type: 'application/pdf', bytes: samplePdf(1) } : { type: 'image/png', bytes: samplePng() });
  return { status: 200, body: file.bytes, contentType: file.type, headers: { 'Content-Disposition': `inline; filename="${media.originalName ?? media.id}"` } };
}

function reportPhoto({ params }, report) {
  return report.photos.some((photo) => photo.id === params.photoId) ? { status: 200, body: samplePng(480, 640), contentType: 'image/png' } : notFound('No such photo.');
}

export const routes = [
  { method: 'GET', path: '/roadside-reports', roles: OFFICE, readOnlyView: true, handler: listReports },
  { method: 'GET', path: '/roadside-reports/:id', roles: OFFICE, readOnlyView: true, handler: withReport(({ service }, report) => answer(200, service.roadside.reportView(report))) },
  { method: 'POST', path: '/roadside-reports/:id/read', roles: OFFICE, readOnlyView: false, handler: withReport(readNow) },
  { method: 'POST', path: '/roadside-reports/:id/attach', roles: OFFICE, readOnlyView: false, handler: withReport(attach) },
  { method: 'POST', path: '/roadside-reports/:id/dismiss', roles: MANAGERS, readOnlyView: false, handler: withReport(dismiss) },
  { method: 'POST', path: '/roadside-reports/:id/restore', roles: MANAGERS, readOnlyView: false, handler: withReport(restore) },
  { method: 'GET', path: '/roadside-reports/:id/media/:photoId', roles: OFFICE, readOnlyView: true, handler: withReport(reportPhoto) },
  {
    method: 'GET',
    path: '/roadside-inspections',
    roles: OFFICE,
    readOnlyView: true,
    handler: ({ service }) => answer(200, [...service.roadside.inspections].sort((a, b) => (a.inspectedAt < b.inspectedAt ? 1 : -1)).map((one) => service.roadside.inspectionView(one))),
  },
  { method: 'POST', path: '/roadside-inspections/read-report', roles: OFFICE, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: readReport },
  { method: 'POST', path: '/roadside-inspections', roles: OFFICE, readOnlyView: false, handler: create },
  { method: 'GET', path: '/roadside-inspections/:id', roles: OFFICE, readOnlyView: true, handler: withInspection(({ service }, inspection) => answer(200, service.roadside.inspectionView(inspection))) },
  { method: 'PATCH', path: '/roadside-inspections/:id/violations/:violationId', roles: OFFICE, readOnlyView: false, handler: withInspection(changeViolation) },
  { method: 'POST', path: '/roadside-inspections/:id/certify', roles: OFFICE, readOnlyView: false, handler: withInspection(certify) },
  { method: 'POST', path: '/roadside-inspections/:id/media', roles: OFFICE, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: withInspection(multipart(addMedia)) },
  { method: 'GET', path: '/roadside-inspections/:id/media/:mediaId', roles: OFFICE, readOnlyView: true, handler: withInspection(mediaFile) },
];

