// The outbox: the documents of the fleet's records that can be mailed out, the messages
// sent with what the mail system reported, and sending one. A new message is reported
// sent a moment after it went and delivered a moment later.
import { OUTBOX_FILES, SENT_MESSAGES } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf, samplePng, sampleVideo, sampleWav } from './sample-files.mjs';

const MINUTE_MS = 60_000;
export const MOST_FILES = 20;
export const LINK_LIMIT_BYTES = 15_728_640;
// How long after sending the mail system says it went, and then that it arrived.
export const SENT_AFTER_MS = 2000;
export const DELIVERED_AFTER_MS = 4000;

const SAMPLES = {
  pdf: { type: 'application/pdf', bytes: () => samplePdf(2) },
  pinned: { type: 'application/pdf', bytes: () => samplePdf(1), pinned: true },
  png: { type: 'image/png', bytes: () => samplePng() },
  video: { type: 'video/webm', bytes: () => sampleVideo() },
  audio: { type: 'audio/wav', bytes: () => sampleWav() },
};

const PIN_REQUIRED = { message: 'Documents are kept behind a PIN. Enter it to open them.', code: 'DOCUMENT_PIN_REQUIRED' };
const ADDRESS = /^[^@\s]+@[^@\s.]+\.[^@\s]+$/;
const MODES = ['attachment', 'link', 'pdf'];

const when = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');

export class OutboxStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.files = OUTBOX_FILES.map(({ minutesAgo, file, ...entry }) => {
      const sample = SAMPLES[file];
      return { parentId: null, ...entry, at: when(start - minutesAgo * MINUTE_MS), mimeType: sample.type, bytes: sample.bytes().length, sample };
    });
    // Other areas add the documents they own (a POD's photos) by source.
    this.resolvers = new Map();
    // The PODs' store, which says whether a POD may go and hears when one went.
    this.pods = null;
    this.count = SENT_MESSAGES.length;
    this.messages = SENT_MESSAGES.map(({ minutesAgo, files, events, ...message }) => ({
      failureDetail: null,
      fellBackToLinks: false,
      pdf: null,
      podId: null,
      accidentId: null,
      ...message,
      sentAt: when(start - minutesAgo * MINUTE_MS),
      files: files.map(({ lastOpenedMinutesAgo, ...file }, n) => ({
        ...this.sentFile(file, n),
        lastOpenedAt: lastOpenedMinutesAgo === undefined ? null : when(start - lastOpenedMinutesAgo * MINUTE_MS),
      })),
      events: events.map(({ minutesAgo: at, ...event }) => ({ detail: null, ...event, at: when(start - at * MINUTE_MS) })),
      sentMs: null,
    }));
  }

  // `resolve(sourceId)` gives { fileName, bytes, mimeType } of a document of that source, or null.
  register(source, resolve) {
    this.resolvers.set(source, resolve);
  }

  file(source, sourceId) {
    const resolve = this.resolvers.get(source);
    if (resolve) return resolve(sourceId);
    return this.files.find((entry) => entry.source === source && entry.sourceId === sourceId) ?? null;
  }

  sentFile({ source, sourceId, shared, opened }, n) {
    const file = this.file(source, sourceId);
    return { id: `${source}-${sourceId}-${n}`, fileName: file?.fileName ?? sourceId, bytes: file?.bytes ?? null, shared, opened, lastOpenedAt: null };
  }

  // What the mail system has said by now of a message this run sent.
  advance(message) {
    if (message.sentMs === null) return message;
    const age = this.now() - message.sentMs;
    const report = (type) => {
      if (!message.events.some((event) => event.type === type)) {
        message.events.push({ type, at: when(this.now()), recipients: [...message.to, ...message.cc], detail: null });
      }
    };
    if (age >= SENT_AFTER_MS && message.status === 'queued') {
      message.status = 'sent';
      report('Send');
    }
    if (age >= DELIVERED_AFTER_MS && message.status === 'sent') {
      message.status = 'delivered';
      report('Delivery');
    }
    return message;
  }

  view(message) {
    const { sentMs, accidentId, ...shown } = this.advance(message);
    return structuredClone(shown);
  }

  send(body, me) {
    const to = Array.isArray(body.to) ? body.to.map(text) : null;
    const cc = body.cc === undefined ? [] : Array.isArray(body.cc) ? body.cc.map(text) : null;
    if (!to || to.length === 0) return badRequest(['to must contain at least 1 elements']);
    if (!cc) return badRequest(['cc must be an array']);
    const wrong = [...to, ...cc].find((address) => !ADDRESS.test(address));
    if (wrong !== undefined) return badRequest([`${wrong || 'An empty address'} is not an email address`]);
    const subject = text(body.subject);
    if (!subject) return badRequest(['subject should not be empty']);
    // A POD goes only while it is active; the POD pages keep that rule.
    const podId = text(body.podId) || null;
    const podRefusal = podId && this.pods ? this.pods.refusal(podId) : null;
    if (podRefusal) return podRefusal;
    const mode = body.mode ?? 'attachment';
    if (!MODES.includes(mode)) return badRequest([`mode must be one of ${MODES.join(', ')}`]);
    const asked = Array.isArray(body.files) ? body.files : [];
    if (asked.length > MOST_FILES) return badRequest(`At most ${MOST_FILES} documents a message.`);
    const files = [];
    for (const entry of asked) {
      const source = text(entry?.source);
      const sourceId = text(entry?.sourceId);
      const file = this.file(source, sourceId);
      if (!file) return badRequest(`There is no document ${source}:${sourceId} to send.`);
      files.push({ source, sourceId, ...file });
    }
    // Too much to attach goes as links, whatever was chosen.
    const total = files.reduce((sum, file) => sum + (file.bytes ?? 0), 0);
    const travels = mode !== 'link' && total > LINK_LIMIT_BYTES ? 'link' : mode;
    const shared = travels === 'link';
    const id = `om${++this.count}`;
    const message = {
      id,
      subject,
      body: text(body.body),
      to,
      cc,
      sentByName: me.name,
      sentAt: when(this.now()),
      status: 'queued',
      failureDetail: null,
      mode: travels,
      fellBackToLinks: false,
      pdf: travels === 'pdf' ? { fileName: `${subject.replace(/[^\w -]+/g, '').trim() || 'documents'}.pdf`, pages: files.length, bytes: total } : null,
      podId,
      accidentId: text(body.accidentId) || null,
      files: files.map((file, n) => ({ id: `${id}-f${n + 1}`, fileName: file.fileName, bytes: file.bytes, shared, opened: 0, lastOpenedAt: null })),
      events: [],
      sentMs: this.now(),
    };
    this.messages.unshift(message);
    if (podId) this.pods?.sent(podId, message);
    return answer(201, { id, status: message.status });
  }
}

function list({ service, query }) {
  const store = service.outbox;
  const to = text(query.get('to')).toLowerCase();
  const podId = text(query.get('podId'));
  const shown = store.messages.filter(
    (message) => (!to || [...message.to, ...message.cc].some((address) => address.toLowerCase() === to)) && (!podId || message.podId === podId),
  );
  return answer(200, { items: shown.map((message) => store.view(message)) });
}

function files({ service, query }) {
  const accidentId = text(query.get('accidentId'));
  const items = service.outbox.files.map(({ sample, ...entry }) => ({ ...entry }));
  // The service puts the accident's own documents first when the page is opened for one.
  if (accidentId) items.sort((a, b) => Number(b.parentId === accidentId) - Number(a.parentId === accidentId));
  return answer(200, { items });
}

function fileBytes({ service, params }) {
  const file = service.outbox.files.find((entry) => entry.source === params.source && entry.sourceId === params.sourceId);
  if (!file) return notFound('No such document.');
  if (file.sample.pinned && service.documents.openUntil <= service.now()) return answer(403, PIN_REQUIRED);
  return { status: 200, body: file.sample.bytes(), contentType: file.mimeType, headers: { 'Content-Disposition': `inline; filename="${file.fileName}"` } };
}

function one({ service, params }) {
  const message = service.outbox.messages.find((entry) => entry.id === params.id);
  return message ? answer(200, service.outbox.view(message)) : notFound('No such message.');
}

export const routes = [
  { method: 'GET', path: '/outbox', roles: OFFICE, readOnlyView: false, handler: list },
  { method: 'GET', path: '/outbox/files', roles: OFFICE, readOnlyView: false, handler: files },
  { method: 'GET', path: '/outbox/files/:source/:sourceId', roles: OFFICE, readOnlyView: false, handler: fileBytes },
  { method: 'POST', path: '/outbox', roles: OFFICE, readOnlyView: false, handler: ({ service, body, me }) => service.outbox.send(body, me) },
  { method: 'GET', path: '/outbox/:id', roles: OFFICE, readOnlyView: false, handler: one },
];
