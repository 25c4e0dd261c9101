// Upload batches: scanned files filed into batches by multipart POSTs, the waiting-pages
// summary worked out from them, and a record of every upload taken in.
import { createHash } from 'node:crypto';
import { boundaryOf, parseMultipart, MultipartError } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';

// The most a whole upload body may be; the server stops reading past it.
export const MAX_UPLOAD_BYTES = 50 * 1024 * 1024;
// The limits of prepared page images, as the summary announces them.
export const PREPARED_PAGES = { maxPages: 8, maxPageBytes: 4 * 1024 * 1024, longEdge: 2000 };

export class BatchStore {
  constructor(now) {
    this.now = now;
    // The batch already waiting when the stand-in starts.
    this.batches = new Map([['b1', { id: 'b1', name: 'Waiting for review', createdAt: new Date(now()).toISOString(), files: 1, pages: 3 }]]);
    this.count = 1;
    this.uploads = [];
    this.onFile = null; // (sha256, bytes) for each file part that lands, when a state folder keeps them
  }

  summary() {
    let pages = 0;
    for (const batch of this.batches.values()) pages += batch.pages;
    return { pages, batches: this.batches.size, preparedPages: { ...PREPARED_PAGES } };
  }

  // The answer to an upload: a new batch (`batchId` null) or a file into one.
  // `upload` is { contentType, raw } of the body.
  take(batchId, upload) {
    const boundary = boundaryOf(upload.contentType);
    if (!boundary) return badRequest('The body is not multipart/form-data with a boundary.');
    let parts;
    try {
      parts = parseMultipart(upload.raw, boundary);
    } catch (error) {
      if (error instanceof MultipartError) return badRequest(error.message);
      throw error;
    }
    const newBatch = batchId === null;
    const form = checkForm(parts, newBatch);
    if (form.problems.length) return badRequest(form.problems);
    if (form.tooLarge) return answer(413, { message: 'File too large' });

    let batch;
    if (!newBatch) {
      batch = this.batches.get(batchId);
      if (!batch) return notFound('No such batch.');
    } else {
      const id = `b${++this.count}`;
      batch = { id, name: form.name, createdAt: new Date(this.now()).toISOString(), files: 0, pages: 0 };
      this.batches.set(id, batch);
    }
    batch.files += 1;
    batch.pages += form.pages;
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
    return answer(201, { ...batch });
  }
}

const uploadRoute = (path, batchId) => ({
  method: 'POST',
  path,
  roles: OFFICE,
  readOnlyView: false,
  bodyLimit: MAX_UPLOAD_BYTES,
  handler: ({ service, params, upload }) => service.batches.take(batchId(params), upload),
});

export const routes = [
  uploadRoute('/documents/batches', () => null),
  uploadRoute('/documents/batches/:id/files', (params) => params.id),
  {
    method: 'GET',
    path: '/documents/batches/summary',
    roles: OFFICE,
    readOnlyView: true,
    handler: ({ service }) => answer(200, service.batches.summary()),
  },
];

// What a form holds, or the list of what is wrong with it (worded like the service's checks).
function checkForm(parts, wantsName) {
  const problems = [];
  const byName = new Map();
  for (const part of parts) {
    if (!byName.has(part.name)) byName.set(part.name, []);
    byName.get(part.name).push(part);
  }
  const allowed = new Set(['documents', 'file', 'pageCount', 'pages', ...(wantsName ? ['name'] : [])]);
  for (const name of byName.keys()) if (!allowed.has(name)) problems.push(`Unexpected field: ${name}`);
  for (const name of ['name', 'documents', 'file', 'pageCount']) {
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
  if (wantsName && !(text('name') ?? '').trim()) problems.push('name should not be empty');

  const pages = byName.get('pages') ?? [];
  if (one('documents') && one('file')) problems.push('send either documents or file, not both');
  else if (!one('documents') && !one('file')) problems.push('documents or file must be sent');
  if (one('documents') && (one('pageCount') || pages.length)) problems.push('pageCount and pages go with file, not documents');
  if (one('file')) {
    const count = text('pageCount');
    if (count === undefined || !/^[1-9]\d*$/.test(count)) problems.push('pageCount must be a whole number from 1');
    else if (Number(count) !== pages.length) problems.push(`pageCount is ${count} but ${pages.length} pages were sent`);
    if (pages.length > PREPARED_PAGES.maxPages) problems.push(`at most ${PREPARED_PAGES.maxPages} pages may be sent`);
  }
  return {
    problems: [...new Set(problems)],
    name: text('name')?.trim() ?? null,
    // A file sent without page images counts as one page.
    pages: one('file') ? pages.length : 1,
    tooLarge: pages.some((page) => page.data.length > PREPARED_PAGES.maxPageBytes),
  };
}
