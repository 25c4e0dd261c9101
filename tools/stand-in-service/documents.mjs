// Stored documents as files, and the per-user document PIN that keeps some of them
// closed until it is entered.
import { samplePdf, samplePng, sampleVideo } from './sample-files.mjs';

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

  unlocked() {
    return { status: 200, body: { unlockMinutes: UNLOCK_MINUTES } };
  }

  static owns(method, path) {
    if (path === '/documents/unlock') return method === 'GET' || method === 'POST';
    if (path === '/documents/unlock/pin') return method === 'POST';
    return method === 'GET' && /^\/documents\/[^/]+\/file$/.test(path);
  }

  // The answer to a signed-in request on one of the store's paths.
  answer(method, path, body, query = new URLSearchParams()) {
    const route = `${method} ${path}`;
    if (route === 'GET /documents/unlock') return { status: 200, body: { hasPin: this.pin !== null } };
    if (route === 'POST /documents/unlock/pin') {
      if (this.pin !== null) return { status: 409, body: { message: 'A PIN is already set for this account.' } };
      if (typeof body.pin !== 'string' || !PIN.test(body.pin)) return { status: 400, body: { message: 'The PIN is 4 to 8 digits.' } };
      this.pin = body.pin;
      this.openUntil = this.now() + UNLOCK_MINUTES * 60_000;
      return this.unlocked();
    }
    if (route === 'POST /documents/unlock') {
      if (this.pin === null) return { status: 400, body: { message: 'Choose a PIN first.' } };
      if (body.pin !== this.pin) return { status: 403, body: { message: 'That PIN is not right.' } };
      this.openUntil = this.now() + UNLOCK_MINUTES * 60_000;
      return this.unlocked();
    }
    const id = /^\/documents\/([^/]+)\/file$/.exec(path)[1];
    const file = Object.hasOwn(FILES, id) ? FILES[id] : undefined;
    if (!file) return { status: 404, body: { message: 'No such document.' } };
    if (file.pinned && this.openUntil <= this.now()) return { status: 403, body: PIN_REQUIRED };
    const asked = query.get('disposition');
    if (asked !== null && !Object.hasOwn(DISPOSITIONS, asked)) {
      return { status: 400, body: { message: `disposition is one of ${Object.keys(DISPOSITIONS).join(', ')}.` } };
    }
    const disposition = asked === null ? `attachment; filename="${file.name}"` : DISPOSITIONS[asked];
    return {
      status: 200,
      body: file.bytes(),
      contentType: file.type,
      headers: disposition === null ? {} : { 'Content-Disposition': disposition },
    };
  }
}
