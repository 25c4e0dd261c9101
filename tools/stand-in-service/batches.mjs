// Upload batches: stacks of scans uploaded together, read row by row, checked, cut and
// joined, corrected and filed into the compliance file. Uploads come as multipart POSTs
// from the upload page and from the desktop uploader; each is recorded as it landed.
import { createHash } from 'node:crypto';
import { BATCHES, batchRow } from './fixture.mjs';
import { formParts } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound, paged } from './routes.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';

// The most a whole upload body may be: a slice of the upload page (60 MiB) and its framing.
export const MAX_UPLOAD_BYTES = 64 * 1024 * 1024;
// The limits of prepared page images, as the summary announces them.
export const PREPARED_PAGES = { maxPages: 8, maxPageBytes: 4 * 1024 * 1024, longEdge: 2000 };
export const NAME_LIMIT = 120;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const MINUTE_MS = 60_000;

const conflict = (message) => answer(409, { message });
const when = (now, minutesAgo) => new Date(now - minutesAgo * MINUTE_MS).toISOString();

// The pages a PDF holds, by its page objects; a picture, or a file that is no PDF, is one.
function pagesOf(data) {
  const text = data.toString('latin1');
  if (!text.startsWith('%PDF')) return 1;
  return Math.max(1, (text.match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length);
}

const span = (row) => (row.pages ? row.pages.lastPage - row.pages.firstPage + 1 : (row.pageCount ?? 1));
const open = (row) => ['waiting', 'ready', 'failed'].includes(row.state);
const pagesText = (row) => (row.pages ? (row.pages.firstPage === row.pages.lastPage ? `page ${row.pages.firstPage}` : `pages ${row.pages.firstPage}–${row.pages.lastPage}`) : 'the whole file');

// What the stand-in's reader makes of a page, from the file's name.
const GUESSES = [
  [/cdl|licen/i, 'CDL'],
  [/medical|\bmec\b/i, 'MEC'],
  [/mvr|driving.?record/i, 'MVR'],
  [/registration|\breg\b/i, 'REG'],
  [/insurance/i, 'INS'],
  [/inspection|annual/i, 'ANNUAL'],
  [/w-?9/i, 'W9'],
];
const PEOPLE = [
  [/dora/i, 'u4', 'DORA DRIVER'],
  [/mona/i, 'u2', 'MONA MANAGER'],
];

function readName(name) {
  const typeCode = GUESSES.find(([pattern]) => pattern.test(name))?.[1] ?? null;
  const person = PEOPLE.find(([pattern]) => pattern.test(name));
  const unit = /\b(10[1-3]|T-201)\b/i.exec(name)?.[1] ?? null;
  const issueDate = /(\d{4}-\d{2}-\d{2})/.exec(name)?.[1] ?? null;
  return { typeCode, driverUserId: person?.[1] ?? null, entity: person?.[2] ?? (unit ? `UNIT ${unit}` : null), unitNumber: unit, issueDate };
}

export class BatchStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.batches = new Map();
    for (const fixture of BATCHES) {
      const { rows, createdMinutesAgo, audit, ...fields } = fixture;
      this.batches.set(fixture.id, {
        ...fields,
        createdAt: when(start, createdMinutesAgo),
        audit: audit.map(({ minutesAgo, note = null, ...line }) => ({ at: when(start, minutesAgo), note, ...line })),
        rows: rows.map(({ reads, ...row }) => ({ ...row, sheet: row.sheet ?? row.id, size: 48_000 * (row.pageCount ?? 1), edits: [], reads: reads ?? null, bytes: null })),
      });
    }
    this.count = this.batches.size;
    this.rowCount = [...this.batches.values()].reduce((n, batch) => n + batch.rows.length, 0);
    this.uploads = [];
    this.onFile = null; // (sha256, bytes) for each file part that lands, when a state folder keeps them
  }

  // Pages waiting to be validated, and the batches they lie in.
  summary() {
    let pages = 0;
    let batches = 0;
    for (const batch of this.batches.values()) {
      if (batch.state === 'discarded') continue;
      const waiting = batch.rows.filter(open).reduce((n, row) => n + span(row), 0);
      pages += waiting;
      if (waiting > 0) batches += 1;
    }
    return { pages, batches, preparedPages: { ...PREPARED_PAGES } };
  }

  history(batch, me, action, note = null) {
    batch.audit.push({ at: new Date(this.now()).toISOString(), byName: me?.name ?? 'Somebody', action, note });
  }

  edit(row, me, action, note = null) {
    row.edits.push({ at: new Date(this.now()).toISOString(), byName: me.name, action, note });
  }

  // A look at a batch that is being read reads its next row; the last one makes it ready.
  look(batch, service) {
    if (batch.state !== 'reading') return;
    const row = batch.rows.find((one) => one.state === 'waiting');
    if (row) {
      const read = row.reads ?? readName(row.originalName ?? '');
      const type = service.documents.type(read.typeCode);
      Object.assign(row, {
        state: 'ready',
        typeCode: type?.code ?? null,
        driverUserId: type?.scope === 'driver' ? read.driverUserId : null,
        unitNumber: type?.scope === 'unit' ? (read.unitNumber ?? null) : null,
        issueDate: read.issueDate ?? null,
        proposed: {
          typeCode: type?.code ?? null,
          entity: read.entity ?? null,
          issueDate: read.issueDate ?? null,
          expiryDate: null,
          confidence: type ? 'medium' : 'low',
          source: 'vision',
          reason: null,
          belongsTo: null,
        },
      });
    }
    if (!batch.rows.some((one) => one.state === 'waiting')) batch.state = 'ready';
  }

  // After a row changes: a batch with nothing left to file and something filed is filed.
  settle(batch) {
    if (batch.state === 'discarded' || batch.state === 'reading') return;
    batch.state = !batch.rows.some(open) && batch.rows.some((row) => row.state === 'filed') ? 'filed' : 'ready';
  }

  blocker(row, service) {
    const type = service.documents.type(row.typeCode);
    if (!row.typeCode) return ['no_type', 'Nothing says what this page is. Choose its type.'];
    if (!type || !type.active) return ['unknown_type', `The type ${row.typeCode} is no longer in the catalog. Choose another.`];
    if (type.scope === 'driver' && !row.driverUserId) return ['no_owner', 'Nothing says whose file this goes into. Choose the driver.'];
    if (type.scope === 'unit' && !row.unitNumber) return ['no_owner', 'Nothing says which truck this is. Give its number.'];
    return [null, null];
  }

  // The copy filing this row would put ahead of: the current one of that type and owner.
  supersedes(row, service) {
    const type = service.documents.type(row.typeCode);
    if (!type || row.state === 'filed') return null;
    const owner = (record) => (type.scope === 'driver' ? record.driverUserId === row.driverUserId : type.scope === 'unit' ? record.unitNumber === row.unitNumber : true);
    const same = [...service.documents.records.values()].find((record) => !record.voided && record.typeCode === type.code && owner(record));
    if (!same) return null;
    const current = service.documents.currentOf(same);
    return current ? { label: current.title ?? type.label, expiryDate: current.expiryDate } : null;
  }

  // The row as the service answers it; a withheld row shows nothing of what it says.
  shownRow(batch, row, at, service) {
    const type = service.documents.type(row.typeCode);
    const [blocker, blockerMessage] = open(row) ? this.blocker(row, service) : [null, null];
    const front = batch.rows[at - 1];
    const joins = front && front.sheet === row.sheet && row.pages && front.pages && front.pages.lastPage + 1 === row.pages.firstPage && !['filed'].includes(front.state) && row.state !== 'filed';
    const canSplit = open(row) && row.state !== 'waiting' && span(row) > 1;
    const base = {
      id: row.id,
      state: row.state,
      withheld: row.withheld,
      origin: row.origin,
      originalName: row.originalName,
      mimeType: row.mimeType,
      size: row.size,
      staged: row.staged,
      pages: row.pages ? { ...row.pages } : null,
      pageCount: row.pageCount,
      documentId: row.documentId,
      warnings: { blocker, blockerMessage: row.withheld ? null : blockerMessage, alreadyOnFile: null, wouldSupersede: null },
      edits: row.edits.map((line) => ({ ...line })),
    };
    if (row.withheld) return { ...base, cut: { canSplit: false, joinsWith: null, nothingProposed: null, cannotSplit: null } };
    return {
      ...base,
      typeCode: row.typeCode,
      typeLabel: type?.label ?? row.typeCode,
      scope: type?.scope ?? null,
      driverUserId: row.driverUserId,
      unitNumber: row.unitNumber,
      issueDate: row.issueDate,
      expiryDate: row.expiryDate,
      title: row.title,
      notes: row.notes,
      proposed: row.proposed ? { ...row.proposed } : null,
      readError: row.readError,
      warnings: { ...base.warnings, alreadyOnFile: open(row) ? row.alreadyOnFile : null, wouldSupersede: open(row) ? this.supersedes(row, service) : null },
      failureReason: row.state === 'failed' ? row.failureReason : null,
      cut: {
        canSplit,
        joinsWith: joins ? { label: `${front.originalName}, ${pagesText(front)}` } : null,
        nothingProposed: canSplit && !row.pages ? 'The reader found no place where one document ends and the next begins.' : null,
        cannotSplit: open(row) && span(row) === 1 ? 'This is a single page; there is nothing to cut.' : null,
      },
    };
  }

  counts(batch) {
    const count = (state) => batch.rows.filter((row) => row.state === state).length;
    return { total: batch.rows.length, waiting: count('waiting'), filed: count('filed'), excluded: count('excluded'), failed: count('failed') };
  }

  shown(batch, service, extra = {}) {
    const { rows, ...fields } = batch;
    return {
      ...fields,
      counts: this.counts(batch),
      audit: batch.audit.map((line) => ({ ...line })),
      files: rows.map((row, at) => this.shownRow(batch, row, at, service)),
      ...extra,
    };
  }

  newRow(fields) {
    return batchRow({ id: `f${++this.rowCount}`, state: 'waiting', edits: [], reads: null, ...fields });
  }

  // The answer to an upload: a new batch (`batchId` null) or files into one.
  // `upload` is { contentType, raw } of the body.
  take(batchId, upload, me, service) {
    const parts = formParts(upload);
    if (typeof parts === 'string') return badRequest(parts);
    const newBatch = batchId === null;
    const form = checkForm(parts, newBatch);
    if (form.problems.length) return badRequest(form.problems);
    if (form.tooLarge) return answer(413, { message: 'File too large' });

    let batch;
    if (!newBatch) {
      batch = this.batches.get(batchId);
      if (!batch) return notFound('No such batch.');
      if (batch.state === 'discarded') return conflict('This batch was discarded. Start a new one.');
    } else {
      const id = `b${++this.count}`;
      const name = form.name ?? `Uploaded ${new Date(this.now()).toISOString().slice(0, 10)}`;
      batch = { id, name, state: 'reading', createdByName: me.name, createdAt: new Date(this.now()).toISOString(), audit: [], rows: [] };
      this.batches.set(id, batch);
    }
    for (const file of form.files) {
      const row = this.newRow({ originalName: file.filename, mimeType: file.contentType ?? 'application/octet-stream', size: file.data.length, pageCount: file.pageCount, bytes: Buffer.from(file.data) });
      row.sheet = row.id;
      batch.rows.push(row);
    }
    batch.state = 'reading';
    this.history(batch, me, `uploaded ${form.files.length} ${form.files.length === 1 ? 'file' : 'files'}`);
    this.uploads.push({
      at: this.now(),
      batchId: batch.id,
      newBatch,
      parts: parts.map(({ name, filename, contentType, data }) => {
        // Text parts are short and worth seeing; file parts are known by their digest.
        if (filename === null) return { name, filename, contentType, bytes: data.length, value: data.toString('utf8') };
        const sha256 = createHash('sha256').update(data).digest('hex');
        this.onFile?.(sha256, data);
        return { name, filename, contentType, bytes: data.length, sha256 };
      }),
    });
    return answer(201, this.shown(batch, service));
  }

  // Files one row into the compliance file; the reason it stays, or null once filed.
  file(batch, row, me, service) {
    const [blocker, message] = this.blocker(row, service);
    if (blocker) return message;
    const documents = service.documents;
    const type = documents.type(row.typeCode);
    const record = documents.add(
      {
        typeCode: type.code,
        scope: type.scope,
        title: row.title,
        driverUserId: type.scope === 'driver' ? row.driverUserId : null,
        unitNumber: type.scope === 'unit' ? row.unitNumber : null,
        issueDate: row.issueDate,
        expiryDate: row.expiryDate,
        proposed: row.proposed ? { ...row.proposed } : null,
        file: { originalName: row.originalName, mimeType: row.mimeType, size: row.size, pages: span(row) },
        notes: row.notes,
        auditorAllowed: !type.restricted,
      },
      row.bytes ?? null,
    );
    documents.history(record, me, 'filed from an upload batch', `“${batch.name}”, ${row.originalName}, ${pagesText(row)}; reviewed by ${me.name}`);
    Object.assign(row, { state: 'filed', documentId: record.id, failureReason: null });
    return null;
  }

  // Validating rows: each files or stays, with why; the answer says which.
  validate(batch, rows, me, service) {
    const filed = [];
    const left = [];
    for (const row of rows) {
      const reason = this.file(batch, row, me, service);
      if (reason) left.push({ fileId: row.id, name: row.origin ?? row.originalName, reason });
      else filed.push({ fileId: row.id, documentId: row.documentId });
    }
    this.settle(batch);
    const pages = filed.length;
    this.history(batch, me, 'validated', `${pages} ${pages === 1 ? 'page' : 'pages'} filed${left.length ? `, ${left.length} left` : ''}`);
    return answer(200, this.shown(batch, service, { filed, left }));
  }

  fileOf(batch, row) {
    if (row.withheld) return answer(403, { message: 'This page is in the restricted file.' });
    if (!row.staged) return notFound('This page is not kept any more.');
    const bytes = row.bytes ?? (row.mimeType === 'application/pdf' ? samplePdf(row.pageCount ?? 1) : samplePng());
    return { status: 200, body: bytes, contentType: row.mimeType, headers: { 'Content-Disposition': `inline; filename="${(row.originalName ?? 'page').replace(/"/g, '')}"` } };
  }
}

// ---- the routes ----

function batchOf({ service, params }) {
  const batch = service.batches.batches.get(params.id);
  return batch ?? null;
}

const noBatch = () => notFound('No such batch.');
const noRow = () => notFound('No such file in this batch.');

// A handler on one batch, and on one of its rows.
const onBatch = (handler) => (request) => {
  const batch = batchOf(request);
  return batch ? handler(request, batch) : noBatch();
};
const onRow = (handler) =>
  onBatch((request, batch) => {
    const at = batch.rows.findIndex((row) => row.id === request.params.fileId);
    return at < 0 ? noRow() : handler(request, batch, batch.rows[at], at);
  });

const shown = (service, batch, status = 200) => answer(status, service.batches.shown(batch, service));
const changeable = (batch) => (batch.state === 'discarded' ? conflict('This batch was discarded.') : null);

function list({ service, query }) {
  const state = query.get('state');
  if (state !== null && !['reading', 'ready', 'filed', 'discarded'].includes(state)) return badRequest('state is one of reading, ready, filed, discarded.');
  const store = service.batches;
  const rows = [...store.batches.values()]
    .filter((batch) => state === null || batch.state === state)
    .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0))
    .map((batch) => {
      const { files, ...record } = store.shown(batch, service);
      return record;
    });
  return answer(200, paged(rows, query));
}

const one = onBatch(({ service }, batch) => {
  service.batches.look(batch, service);
  return shown(service, batch);
});

const rename = onBatch(({ service, body, me }, batch) => {
  const name = typeof body.name === 'string' ? body.name.trim() : '';
  if (!name || name.length > NAME_LIMIT) return badRequest([`name must be 1 to ${NAME_LIMIT} characters`]);
  const refused = changeable(batch);
  if (refused) return refused;
  service.batches.history(batch, me, 'renamed', `from “${batch.name}”`);
  batch.name = name;
  return shown(service, batch);
});

const discard = onBatch(({ service, me }, batch) => {
  if (batch.rows.some((row) => row.state === 'filed')) return conflict('Part of this batch is filed already, so it cannot be thrown away.');
  if (batch.state !== 'discarded') {
    batch.state = 'discarded';
    for (const row of batch.rows) Object.assign(row, { bytes: null, staged: false });
    service.batches.history(batch, me, 'discarded the batch');
  }
  return shown(service, batch);
});

const validateAll = onBatch(({ service, me }, batch) => {
  const refused = changeable(batch);
  if (refused) return refused;
  if (batch.state === 'reading') return conflict('Still reading. Validate when every page has been through.');
  return service.batches.validate(batch, batch.rows.filter((row) => row.state === 'ready' || row.state === 'failed'), me, service);
});

const validateOne = onRow(({ service, me }, batch, row) => {
  const refused = changeable(batch);
  if (refused) return refused;
  if (row.state !== 'ready' && row.state !== 'failed') return conflict('Only a page that is read and not filed can be filed.');
  return service.batches.validate(batch, [row], me, service);
});

const exclude = (out) =>
  onRow(({ service, me }, batch, row) => {
    const refused = changeable(batch);
    if (refused) return refused;
    if (row.withheld) return conflict('A page of the restricted file stays in the batch.');
    if (out ? !['ready', 'failed'].includes(row.state) : row.state !== 'excluded') {
      return conflict(out ? 'Only a page that is read and not filed can be left out.' : 'This page is not left out.');
    }
    row.state = out ? 'excluded' : 'ready';
    service.batches.edit(row, me, out ? 'left it out' : 'put it back in the batch');
    service.batches.settle(batch);
    return shown(service, batch);
  });

const split = onRow(({ service, body, me }, batch, row, at) => {
  const refused = changeable(batch);
  if (refused) return refused;
  const first = row.pages?.firstPage ?? 1;
  const last = row.pages?.lastPage ?? row.pageCount ?? 1;
  if (!open(row) || row.state === 'waiting' || row.withheld) return conflict('This page cannot be cut now.');
  if (!Number.isInteger(body.atPage) || body.atPage <= first || body.atPage > last) return badRequest([`atPage must be a page from ${first + 1} to ${last}`]);
  const store = service.batches;
  const rest = store.newRow({
    state: 'ready',
    originalName: row.originalName,
    origin: row.origin,
    mimeType: row.mimeType,
    size: row.size,
    pageCount: row.pageCount,
    bytes: row.bytes,
    staged: row.staged,
    sheet: row.sheet,
    pages: { firstPage: body.atPage, lastPage: last },
  });
  row.pages = { firstPage: first, lastPage: body.atPage - 1 };
  batch.rows.splice(at + 1, 0, rest);
  store.edit(row, me, 'cut', `the next document starts at page ${body.atPage}`);
  store.edit(rest, me, 'cut off', `from page ${body.atPage} of ${row.originalName}`);
  return shown(service, batch);
});

const merge = onRow(({ service, me }, batch, row, at) => {
  const refused = changeable(batch);
  if (refused) return refused;
  const front = batch.rows[at - 1];
  if (!front || front.sheet !== row.sheet || !row.pages || !front.pages || front.pages.lastPage + 1 !== row.pages.firstPage || front.state === 'filed' || row.state === 'filed') {
    return conflict('There is no document in front of these pages to join them onto.');
  }
  front.pages = { firstPage: front.pages.firstPage, lastPage: row.pages.lastPage };
  if (front.pages.firstPage === 1 && front.pages.lastPage === front.pageCount) front.pages = null;
  batch.rows.splice(at, 1);
  service.batches.edit(front, me, 'joined', `${pagesText(row)} joined onto it`);
  return shown(service, batch);
});

const FIELDS = ['typeCode', 'driverUserId', 'unitNumber', 'issueDate', 'expiryDate', 'title', 'notes'];

const correct = onRow(({ service, body, me }, batch, row) => {
  const refused = changeable(batch);
  if (refused) return refused;
  if (row.withheld || !['ready', 'failed', 'excluded'].includes(row.state)) return conflict('This page cannot be changed now.');
  const problems = [];
  const text = (key, most) => {
    const value = body[key];
    if (value === undefined || value === null) return value;
    if (typeof value !== 'string' || value.length > most) problems.push(`${key} must be a text of at most ${most} characters`);
    return typeof value === 'string' ? value.trim() || null : undefined;
  };
  const values = {
    typeCode: text('typeCode', 40),
    driverUserId: text('driverUserId', 40),
    unitNumber: text('unitNumber', 32),
    issueDate: text('issueDate', 10),
    expiryDate: text('expiryDate', 10),
    title: text('title', 200),
    notes: text('notes', 2000),
  };
  const note = text('note', 500);
  const type = values.typeCode === undefined ? service.documents.type(row.typeCode) : service.documents.type(values.typeCode);
  if (values.typeCode && (!type || !type.active)) problems.push('typeCode must name a document type of the catalogue');
  for (const key of ['issueDate', 'expiryDate']) if (values[key] && !DATE.test(values[key])) problems.push(`${key} must be a date as YYYY-MM-DD`);
  if (values.driverUserId && !service.userById(values.driverUserId)) problems.push('driverUserId must name a user');
  if (problems.length) return badRequest(problems);
  const changed = FIELDS.filter((key) => values[key] !== undefined && (values[key] ?? null) !== (row[key] ?? null));
  for (const key of changed) row[key] = values[key] ?? null;
  if (type) row.typeCode = type.code;
  if (changed.length) service.batches.edit(row, me, `changed ${changed.join(', ')}`, note ?? null);
  return shown(service, batch);
});

const storedFile = onRow(({ service }, batch, row) => service.batches.fileOf(batch, row));

const uploadRoute = (path, batchId) => ({
  method: 'POST',
  path,
  roles: OFFICE,
  readOnlyView: false,
  bodyLimit: MAX_UPLOAD_BYTES,
  handler: ({ service, params, upload, me }) => service.batches.take(batchId(params), upload, me, service),
});

const route = (method, path, handler, readOnlyView = false) => ({ method, path, roles: OFFICE, readOnlyView, handler });
const FILE = '/documents/batches/:id/files/:fileId';

export const routes = [
  uploadRoute('/documents/batches', () => null),
  uploadRoute('/documents/batches/:id/files', (params) => params.id),
  route('GET', '/documents/batches/summary', ({ service }) => answer(200, service.batches.summary()), true),
  route('GET', '/documents/batches', list, true),
  route('GET', '/documents/batches/:id', one, true),
  route('PATCH', '/documents/batches/:id', rename),
  route('DELETE', '/documents/batches/:id', discard),
  route('POST', '/documents/batches/:id/validate', validateAll),
  route('POST', `${FILE}/validate`, validateOne),
  route('POST', `${FILE}/exclude`, exclude(true)),
  route('DELETE', `${FILE}/exclude`, exclude(false)),
  route('POST', `${FILE}/split`, split),
  route('POST', `${FILE}/merge`, merge),
  route('PATCH', FILE, correct),
  route('GET', `${FILE}/file`, storedFile, true),
];

// What a form holds, or the list of what is wrong with it (worded like the service's checks).
// The upload page sends a `name` (optional) and any number of `documents`; the desktop
// uploader sends one `documents`, or one `file` with `pageCount` and its `pages`.
function checkForm(parts, newBatch) {
  const problems = [];
  const byName = new Map();
  for (const part of parts) {
    if (!byName.has(part.name)) byName.set(part.name, []);
    byName.get(part.name).push(part);
  }
  const allowed = new Set(['documents', 'file', 'pageCount', 'pages', ...(newBatch ? ['name'] : [])]);
  for (const name of byName.keys()) if (!allowed.has(name)) problems.push(`Unexpected field: ${name}`);
  for (const name of ['name', 'file', 'pageCount']) {
    if ((byName.get(name)?.length ?? 0) > 1) problems.push(`${name} must be sent once`);
  }
  const one = (name) => byName.get(name)?.[0];
  const text = (name) => one(name)?.data.toString('utf8');
  const isFile = (part) => part.filename !== null;

  for (const part of parts) {
    if (['documents', 'file', 'pages'].includes(part.name) && !isFile(part)) problems.push(`${part.name} must be a file`);
    if (['name', 'pageCount'].includes(part.name) && isFile(part)) problems.push(`${part.name} must be a text`);
    if (isFile(part) && part.data.length === 0) problems.push(`${part.name} must not be empty`);
  }
  const name = text('name');
  if (name !== undefined && !name.trim()) problems.push('name should not be empty');
  if (name !== undefined && name.trim().length > NAME_LIMIT) problems.push(`name must be at most ${NAME_LIMIT} characters`);

  const documents = byName.get('documents') ?? [];
  const pages = byName.get('pages') ?? [];
  if (documents.length && one('file')) problems.push('send either documents or file, not both');
  else if (!documents.length && !one('file')) problems.push('documents or file must be sent');
  if (documents.length && (one('pageCount') || pages.length)) problems.push('pageCount and pages go with file, not documents');
  if (one('file')) {
    const count = text('pageCount');
    if (count === undefined || !/^[1-9]\d*$/.test(count)) problems.push('pageCount must be a whole number from 1');
    else if (Number(count) !== pages.length) problems.push(`pageCount is ${count} but ${pages.length} pages were sent`);
    if (pages.length > PREPARED_PAGES.maxPages) problems.push(`at most ${PREPARED_PAGES.maxPages} pages may be sent`);
  }
  const files = one('file') ? [{ ...one('file'), pageCount: pages.length }] : documents.map((part) => ({ ...part, pageCount: pagesOf(part.data) }));
  return {
    problems: [...new Set(problems)],
    name: name?.trim() || null,
    files,
    tooLarge: pages.some((page) => page.data.length > PREPARED_PAGES.maxPageBytes),
  };
}
