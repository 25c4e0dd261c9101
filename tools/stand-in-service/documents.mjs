// Stored documents as files, the per-user document PIN that keeps some of them closed
// until it is entered, and the drivers' readiness.
import { samplePdf, samplePng, sampleVideo } from './sample-files.mjs';
import { drivesNow } from './fixture.mjs';
import { OFFICE_AND_AUDITOR, answer, badRequest, notFound } from './routes.mjs';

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

export class DocumentStore {
  constructor(now) {
    this.now = now;
    this.pin = null;
    this.openUntil = 0;
  }

  open() {
    this.openUntil = this.now() + UNLOCK_MINUTES * 60_000;
    return answer(200, { unlockMinutes: UNLOCK_MINUTES });
  }
}

// What each driver's file lacks, worst first as the service sums it up.
function readiness(users) {
  return users.filter(drivesNow).map((user) => ({
    entity: { scope: 'driver', key: user.id, label: user.name },
    worst: user.id === 'u4' ? 'urgent' : 'ok',
    summary: { missing: 0, expired: 0 },
  }));
}

function file({ service, params, query }) {
  const stored = Object.hasOwn(FILES, params.id) ? FILES[params.id] : undefined;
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

// The document PIN is the user's own, so a read-only view may open documents with it too.
export const routes = [
  { method: 'GET', path: '/documents/:id/file', readOnlyView: true, handler: file },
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
    handler: ({ service }) => answer(200, { drivers: readiness(service.users), blockers: [] }),
  },
];
