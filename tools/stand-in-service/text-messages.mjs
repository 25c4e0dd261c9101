// The fleet's phone for text messages: the carrier's Android phone running Corvessa,
// paired by a code it scans. Texts go out through Twilio until one is connected. The
// phone's own side (scanning the code, going offline, Corvessa refusing the key, sending
// the texts it holds) is worked by the control interface, PUT /__stand-in/text-phone.
import { randomBytes } from 'node:crypto';
import { COMPANY } from './fixture.mjs';
import { ADMIN, answer, badRequest, notFound } from './routes.mjs';

// How long a code can be scanned.
const CODE_MS = 10 * 60_000;
const PHONE_NAME = 'Pixel 7 — fleet phone';

const iso = (ms) => new Date(ms).toISOString();

// The number a test text goes to, in E.164, or null when it is none.
function dialable(text) {
  const digits = text.replace(/[\s().-]/g, '');
  if (/^\d{10}$/.test(digits)) return `+1${digits}`;
  if (/^1\d{10}$/.test(digits)) return `+${digits}`;
  return /^\+[1-9]\d{7,14}$/.test(digits) ? digits : null;
}

function formatted(phone) {
  const us = /^\+1(\d{3})(\d{3})(\d{4})$/.exec(phone);
  return us ? `+1 ${us[1]} ${us[2]} ${us[3]}` : phone;
}

const clock = (ms) => new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit', timeZone: COMPANY.fleetTimezone }).format(new Date(ms));

export class TextPhone {
  constructor(now) {
    this.now = now;
    this.available = true;
    this.phone = null;
    this.connectedAt = null;
    this.connectedByName = null;
    this.pairing = null;
    this.textNewItems = false;
    this.twilioFallback = true;
    this.refusedAt = null;
    this.tests = new Map();
    this.testCount = 0;
  }

  view() {
    const connected = this.phone !== null;
    const state = !this.available ? 'unavailable' : connected ? 'connected' : this.pairing ? 'pairing' : 'not_connected';
    return {
      state,
      phone: this.phone ? { ...this.phone } : null,
      connectedAt: this.connectedAt,
      connectedByName: this.connectedByName,
      pairing: this.pairing ? { qrData: this.pairing.qrData, expiresAt: this.pairing.expiresAt, startedByName: this.pairing.startedByName } : null,
      textNewItems: this.textNewItems,
      twilioFallback: this.twilioFallback,
      refusedAt: this.refusedAt,
      message: '',
    };
  }

  // The phone's side: { scan, online, refused, deliver, available }. The refusal of a
  // change that cannot happen, or null.
  set(body) {
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return 'The phone takes a JSON object.';
    const known = ['scan', 'online', 'refused', 'deliver', 'available'];
    const unknown = Object.keys(body).filter((key) => !known.includes(key));
    if (unknown.length) return `Unknown: ${unknown.join(', ')}.`;
    if ('available' in body) {
      if (typeof body.available !== 'boolean') return 'available is true or false.';
      this.available = body.available;
    }
    if (body.scan === true) {
      if (!this.pairing || Date.parse(this.pairing.expiresAt) <= this.now()) return 'There is no code to scan.';
      this.phone = { name: PHONE_NAME, online: true, lastSeenAt: iso(this.now()) };
      this.connectedAt = iso(this.now());
      this.connectedByName = this.pairing.startedByName;
      this.pairing = null;
      this.refusedAt = null;
    }
    if ('online' in body) {
      if (!this.phone) return 'No phone is connected.';
      if (![true, false, null].includes(body.online)) return 'online is true, false or null.';
      this.phone.online = body.online;
      if (body.online === true) this.phone.lastSeenAt = iso(this.now());
    }
    if (body.refused === true) {
      if (!this.phone) return 'No phone is connected.';
      this.refusedAt = iso(this.now());
    }
    if (body.deliver === true) {
      for (const text of this.tests.values()) {
        if (!text.pending) continue;
        text.pending = false;
        text.deliveryNote = `Delivered by the fleet’s phone at ${clock(this.now())}.`;
      }
    }
    return null;
  }
}

const phoneOf = (service) => service.textPhone;

function makeCode({ service, me }) {
  const phone = phoneOf(service);
  if (!phone.available) return answer(409, { message: 'Texting through a phone is not set up on this server.' });
  const code = randomBytes(9).toString('base64url');
  phone.pairing = {
    qrData: `corvessa://pair?fleet=stand-in-freight&code=${code}`,
    expiresAt: iso(service.now() + CODE_MS),
    startedByName: me.name,
  };
  return answer(200, phone.view());
}

function sendTest({ service, body }) {
  const phone = phoneOf(service);
  if (typeof body.to !== 'string' || !dialable(body.to.trim())) return badRequest(['to must be a phone number, such as +1 602 555 0100']);
  if (!phone.phone) return answer(409, { message: 'No phone is connected, so the test cannot go out through it.' });
  const toNumber = formatted(dialable(body.to.trim()));
  const text = {
    id: `tt${++phone.testCount}`,
    toNumber,
    pending: true,
    deliveryNote: phone.phone.online === false ? 'Waiting for the fleet’s phone: it is offline.' : 'Handed to the fleet’s phone; it has not confirmed sending it yet.',
  };
  phone.tests.set(text.id, text);
  return answer(201, { ...text });
}

export const routes = [
  { method: 'GET', path: '/settings/text-messages', roles: ADMIN, readOnlyView: false, handler: ({ service }) => answer(200, phoneOf(service).view()) },
  {
    method: 'PATCH',
    path: '/settings/text-messages',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, body }) => {
      if (typeof body.textNewItems !== 'boolean') return badRequest(['textNewItems must be true or false']);
      const phone = phoneOf(service);
      phone.textNewItems = body.textNewItems;
      return answer(200, phone.view());
    },
  },
  {
    method: 'DELETE',
    path: '/settings/text-messages',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => {
      const phone = phoneOf(service);
      Object.assign(phone, { phone: null, connectedAt: null, connectedByName: null, pairing: null, refusedAt: null });
      return answer(200, phone.view());
    },
  },
  { method: 'POST', path: '/settings/text-messages/pairing', roles: ADMIN, readOnlyView: false, handler: makeCode },
  {
    method: 'DELETE',
    path: '/settings/text-messages/pairing',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => {
      const phone = phoneOf(service);
      phone.pairing = null;
      return answer(200, phone.view());
    },
  },
  { method: 'POST', path: '/settings/text-messages/test', roles: ADMIN, readOnlyView: false, handler: sendTest },
  {
    method: 'GET',
    path: '/settings/text-messages/test/:id',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const text = phoneOf(service).tests.get(params.id);
      return text ? answer(200, { ...text }) : notFound('No such test text.');
    },
  },
];
