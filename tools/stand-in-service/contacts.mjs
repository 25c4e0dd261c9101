// The phone book, and the calls and text messages placed through the fleet line. A new
// call rings for a moment and is then answered; a new text is delivered a moment later.
import { CALLS, COMPANY, CONTACTS, TEXTS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { sampleWav } from './sample-files.mjs';

const MINUTE_MS = 60_000;
export const ANSWERED_AFTER_MS = 3000;
const KINDS = ['driver', 'customer', 'vendor', 'other'];
const MANAGERS = ['manager', 'admin'];
const E164 = /^\+[1-9]\d{6,14}$/;
const ADDRESS = /^[^@\s]+@[^@\s.]+\.[^@\s]+$/;

const when = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');

export class ContactStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.contacts = CONTACTS.map((contact) => ({ ...contact }));
    this.count = CONTACTS.length;
    this.calls = CALLS.map(({ minutesAgo, recording, ...call }) => ({
      ...structuredClone(call),
      createdAt: when(start - minutesAgo * MINUTE_MS),
      recordingUrl: recording ? `/api/v1/calls/${call.id}/recording` : undefined,
      placedMs: null,
    }));
    this.texts = TEXTS.map(({ minutesAgo, ...sms }) => ({ ...sms, createdAt: when(start - minutesAgo * MINUTE_MS), sentMs: null }));
  }

  contact(id) {
    return this.contacts.find((contact) => contact.id === id) ?? null;
  }

  // The contact's fields out of a form; the reason it is refused, or the fields.
  fields(body, { creating }) {
    const fields = {};
    const name = text(body.name);
    if (creating || body.name !== undefined) {
      if (!name) return { refusal: ['name should not be empty'] };
      fields.name = name;
    }
    for (const key of ['phone', 'company', 'email', 'unitNumber', 'notes']) {
      if (body[key] !== undefined) fields[key] = text(body[key]) || null;
    }
    if (fields.phone && !E164.test(fields.phone)) return { refusal: ['phone must be a valid phone number in E.164 format'] };
    if (fields.email && !ADDRESS.test(fields.email)) return { refusal: ['email must be an email'] };
    if (body.kind !== undefined || creating) {
      const kind = body.kind ?? 'driver';
      if (!KINDS.includes(kind)) return { refusal: [`kind must be one of the following values: ${KINDS.join(', ')}`] };
      fields.kind = kind;
    }
    if (body.active !== undefined) {
      if (typeof body.active !== 'boolean') return { refusal: ['active must be a boolean value'] };
      fields.active = body.active;
    }
    return { fields };
  }

  create(body) {
    const { refusal, fields } = this.fields(body, { creating: true });
    if (refusal) return badRequest(refusal);
    const contact = { id: `ct${++this.count}`, phone: null, company: null, email: null, unitNumber: null, notes: null, active: true, ...fields };
    this.contacts.push(contact);
    return answer(201, { ...contact });
  }

  change(id, body) {
    const contact = this.contact(id);
    if (!contact) return notFound('Contact not found');
    const { refusal, fields } = this.fields(body, { creating: false });
    if (refusal) return badRequest(refusal);
    Object.assign(contact, fields);
    return answer(200, { ...contact });
  }

  // Where a call or a text goes: a contact with a phone, or a number typed.
  recipient(body) {
    if (body.contactId !== undefined) {
      const contact = this.contact(text(body.contactId));
      if (!contact) return { refusal: notFound('Contact not found') };
      if (!contact.phone) return { refusal: badRequest('That contact has no phone number.') };
      return { number: contact.phone, contact };
    }
    const number = text(body.to);
    if (!E164.test(number)) return { refusal: badRequest(['to must be a valid phone number in E.164 format']) };
    return { number, contact: this.contacts.find((entry) => entry.phone === number) ?? null };
  }

  call(body) {
    const { refusal, number, contact } = this.recipient(body);
    if (refusal) return refusal;
    const message = text(body.message);
    if (!message) return badRequest(['message should not be empty']);
    const call = {
      id: `cl${this.calls.length + 1}`,
      direction: 'outbound',
      contactName: contact?.name ?? null,
      fromNumber: COMPANY.fleetPhoneNumber,
      toNumber: number,
      notes: message,
      status: 'initiated',
      durationSeconds: null,
      createdAt: when(this.now()),
      transcript: [],
      placedMs: this.now(),
    };
    this.calls.unshift(call);
    return answer(201, { id: call.id, status: call.status });
  }

  sms(body) {
    const { refusal, number, contact } = this.recipient(body);
    if (refusal) return refusal;
    const message = text(body.body);
    if (!message) return badRequest(['body should not be empty']);
    const sms = {
      id: `sm${this.texts.length + 1}`,
      direction: 'outbound',
      contactId: contact?.id ?? null,
      fromNumber: COMPANY.fleetPhoneNumber,
      toNumber: number,
      body: message,
      status: 'queued',
      deliveryNote: null,
      provider: 'twilio',
      createdAt: when(this.now()),
      sentMs: this.now(),
    };
    this.texts.unshift(sms);
    return answer(201, { id: sms.id, status: sms.status });
  }

  // A call placed this run is answered after a moment, and a text delivered.
  history() {
    const now = this.now();
    for (const call of this.calls) {
      if (call.placedMs !== null && call.status === 'initiated' && now - call.placedMs >= ANSWERED_AFTER_MS) {
        call.status = 'completed';
        call.durationSeconds = 18;
        call.transcript = [{ role: 'assistant', text: call.notes }, { role: 'caller', text: 'Understood, thank you.' }];
      }
    }
    for (const sms of this.texts) {
      if (sms.sentMs !== null && sms.status === 'queued' && now - sms.sentMs >= ANSWERED_AFTER_MS) {
        sms.status = 'delivered';
        sms.deliveryNote = 'Delivered to the handset';
      }
    }
  }
}

function list({ service, query }) {
  const kind = text(query.get('kind'));
  const search = text(query.get('search')).toLowerCase();
  const active = query.get('active');
  const shown = service.contacts.contacts.filter(
    (contact) =>
      (!kind || contact.kind === kind) &&
      (active === null || String(contact.active) === active) &&
      (!search || [contact.name, contact.phone, contact.company, contact.email].some((field) => (field ?? '').toLowerCase().includes(search))),
  );
  return answer(200, shown.map((contact) => ({ ...contact })));
}

function remove({ service, params }) {
  const store = service.contacts;
  const at = store.contacts.findIndex((contact) => contact.id === params.id);
  if (at < 0) return notFound('Contact not found');
  store.contacts.splice(at, 1);
  return answer(204, null);
}

function calls({ service }) {
  service.contacts.history();
  return answer(200, service.contacts.calls.map(({ placedMs, ...call }) => structuredClone(call)));
}

function texts({ service }) {
  service.contacts.history();
  return answer(200, { items: service.contacts.texts.map(({ sentMs, ...sms }) => ({ ...sms })) });
}

function recording({ service, params }) {
  const call = service.contacts.calls.find((entry) => entry.id === params.id);
  if (!call) return notFound('Call not found');
  if (!call.recordingUrl) return notFound('Recording is not available yet.');
  return { status: 200, body: sampleWav(2), contentType: 'audio/wav' };
}

export const routes = [
  { method: 'GET', path: '/contacts', roles: OFFICE, readOnlyView: false, handler: list },
  { method: 'POST', path: '/contacts', roles: OFFICE, readOnlyView: false, handler: ({ service, body }) => service.contacts.create(body) },
  { method: 'PATCH', path: '/contacts/:id', roles: OFFICE, readOnlyView: false, handler: ({ service, params, body }) => service.contacts.change(params.id, body) },
  { method: 'DELETE', path: '/contacts/:id', roles: MANAGERS, readOnlyView: false, handler: remove },
  { method: 'GET', path: '/calls', roles: OFFICE, readOnlyView: false, handler: calls },
  { method: 'POST', path: '/calls', roles: OFFICE, readOnlyView: false, handler: ({ service, body }) => service.contacts.call(body) },
  { method: 'GET', path: '/calls/:id/recording', roles: OFFICE, readOnlyView: false, handler: recording },
  { method: 'GET', path: '/sms', roles: OFFICE, readOnlyView: false, handler: texts },
  { method: 'POST', path: '/sms', roles: OFFICE, readOnlyView: false, handler: ({ service, body }) => service.contacts.sms(body) },
];
