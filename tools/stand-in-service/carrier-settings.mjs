// The carrier's settings: the office rules (deletion PIN, document PIN window, account
// requests, chasing signatures, the router, inspections in the app, the pay period, the
// office phone), the Kelvandor key and the link to the carrier's own Motive account.
// Laid out around the moment the stand-in starts; every change names who made it.
import { createHash, randomBytes } from 'node:crypto';
import { COMPANY, DELETION_PIN, fleetDay } from './fixture.mjs';
import { ADMIN, answer, badRequest } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
const DAY_MS = 86_400_000;
const DAY = /^\d{4}-\d{2}-\d{2}$/;

// The routers this server offers, and whether it holds a key for each.
const ROUTERS = [
  { provider: 'here', label: 'HERE', configured: true },
  { provider: 'tomtom', label: 'TomTom', configured: true },
  { provider: 'google', label: 'Google Maps', configured: false },
];

const realDay = (text) => typeof text === 'string' && DAY.test(text) && new Date(`${text}T00:00:00Z`).toISOString().slice(0, 10) === text;
const dayMs = (text) => Date.parse(`${text}T00:00:00Z`);
const dayText = (ms) => new Date(ms).toISOString().slice(0, 10);

// The number the driver app dials, as the service keeps it, or null when it cannot be dialled.
function dialable(text) {
  const digits = text.replace(/[\s().-]/g, '');
  if (/^\d{10}$/.test(digits)) return `+1${digits}`;
  if (/^1\d{10}$/.test(digits)) return `+${digits}`;
  if (/^\+[1-9]\d{7,14}$/.test(digits)) return digits;
  return null;
}

function formatted(phone) {
  const us = /^\+1(\d{3})(\d{3})(\d{4})$/.exec(phone);
  return us ? `(${us[1]}) ${us[2]}-${us[3]}` : phone;
}

const hash = (key) => createHash('sha256').update(key).digest('hex');

export class CarrierSettings {
  constructor(now) {
    this.now = now;
    const start = now();
    const by = (daysAgo, name = 'Olive Office') => ({ updatedAt: new Date(start - daysAgo * DAY_MS).toISOString(), setByName: name });
    this.deletionPin = { pin: DELETION_PIN, ...by(30) };
    this.registration = { enabled: false, ...by(60) };
    this.signing = { autoSend: false, remind: true, remindEveryHours: 24, ...by(12, 'Mona Manager') };
    this.router = { provider: 'here', ...by(90) };
    this.dvirForm = 'shown';
    // 14-day periods, the first of them starting twenty days before today.
    this.payPeriod = { firstDay: dayText(dayMs(fleetDay(start)) - 20 * DAY_MS), lengthDays: 14, ...by(45, 'Mona Manager') };
    this.officePhone = { phone: '+16025550199', ...by(20) };
    // The Kelvandor key is kept only as its digest and its last characters.
    this.kelvandor = null;
    this.motive = null;
  }

  stamp(me) {
    return { updatedAt: new Date(this.now()).toISOString(), setByName: me.name };
  }

  deletionPinView() {
    const { pin, updatedAt, setByName } = this.deletionPin;
    return { configured: pin !== null, updatedAt, setByName };
  }

  signingView() {
    const { autoSend, remind, remindEveryHours, updatedAt, setByName } = this.signing;
    return { autoSend, remind, remindEveryHours, updatedAt, setByName };
  }

  routerView() {
    const current = ROUTERS.find((one) => one.provider === this.router.provider);
    return { ...current, note: null, options: ROUTERS, updatedAt: this.router.updatedAt, setByName: this.router.setByName };
  }

  payPeriodView() {
    const { firstDay, lengthDays, updatedAt, setByName } = this.payPeriod;
    let current = null;
    if (firstDay) {
      const apart = Math.round((dayMs(fleetDay(this.now())) - dayMs(firstDay)) / DAY_MS);
      const from = dayMs(firstDay) + Math.floor(apart / lengthDays) * lengthDays * DAY_MS;
      current = { from: dayText(from), to: dayText(from + (lengthDays - 1) * DAY_MS) };
    }
    return { firstDay, lengthDays: firstDay ? lengthDays : null, current, updatedAt, setByName };
  }

  officePhoneView() {
    const { phone, updatedAt, setByName } = this.officePhone;
    return { phone, phoneFormatted: phone ? formatted(phone) : null, updatedAt, setByName };
  }

  kelvandorView(service) {
    const key = this.kelvandor;
    if (!key) return { connected: false };
    const creator = service.users.find((user) => user.name === key.setByName);
    const creatorCanUseIt = !!creator && creator.active !== false && MANAGERS.includes(creator.role);
    return { connected: true, hint: key.hint, setAt: key.setAt, setByName: key.setByName, lastUsedAt: key.lastUsedAt, creatorCanUseIt };
  }

  motiveView() {
    const link = this.motive;
    if (!link) return { status: 'not_connected', message: null, maskedKey: null, connectedAt: null, lastSyncAt: null };
    return { status: 'ok', message: null, maskedKey: `••••${link.hint}`, connectedAt: link.connectedAt, lastSyncAt: link.lastSyncAt };
  }
}

const get = (path, view, roles = MANAGERS) => ({ method: 'GET', path, roles, readOnlyView: false, handler: ({ service }) => answer(200, view(service.carrierSettings, service)) });
const post = (path, change, roles = ADMIN) => ({ method: 'POST', path, roles, readOnlyView: false, handler: (request) => change(request.service.carrierSettings, request) });

export const routes = [
  get('/settings/deletion-pin', (store) => store.deletionPinView()),
  post('/settings/deletion-pin', (store, { body, me }) => {
    if (typeof body?.pin !== 'string' || !/^\d{4,8}$/.test(body.pin)) return badRequest('The PIN is 4 to 8 digits.');
    store.deletionPin = { pin: body.pin, ...store.stamp(me) };
    return answer(200, store.deletionPinView());
  }),
  {
    method: 'DELETE',
    path: '/settings/deletion-pin',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, me }) => {
      const store = service.carrierSettings;
      store.deletionPin = { pin: null, ...store.stamp(me) };
      return answer(200, store.deletionPinView());
    },
  },

  get('/settings/document-access', (store, service) => ({ unlockMinutes: service.documents.unlockMinutes })),
  post('/settings/document-access', (store, { service, body }) => {
    const minutes = body?.unlockMinutes;
    if (!Number.isInteger(minutes) || minutes < 1 || minutes > 120) return badRequest('unlockMinutes must be a whole number from 1 to 120');
    service.documents.unlockMinutes = minutes;
    return answer(200, { unlockMinutes: minutes });
  }),

  get('/settings/public-registration', (store) => ({ ...store.registration })),
  post('/settings/public-registration', (store, { body, me }) => {
    if (typeof body?.enabled !== 'boolean') return badRequest('enabled must be true or false');
    store.registration = { enabled: body.enabled, ...store.stamp(me) };
    return answer(200, { ...store.registration });
  }),

  get('/settings/signing-policy', (store) => store.signingView()),
  post('/settings/signing-policy', (store, { body, me }) => {
    const change = {};
    for (const name of ['autoSend', 'remind']) {
      if (body?.[name] === undefined) continue;
      if (typeof body[name] !== 'boolean') return badRequest(`${name} must be true or false`);
      change[name] = body[name];
    }
    if (body?.remindEveryHours !== undefined) {
      const hours = body.remindEveryHours;
      if (!Number.isInteger(hours) || hours < 4 || hours > 336) return badRequest('remindEveryHours must be a whole number from 4 to 336');
      change.remindEveryHours = hours;
    }
    if (Object.keys(change).length === 0) return badRequest('Name autoSend, remind or remindEveryHours.');
    store.signing = { ...store.signing, ...change, ...store.stamp(me) };
    return answer(200, store.signingView());
  }),

  get('/settings/route-provider', (store) => store.routerView()),
  post('/settings/route-provider', (store, { body, me }) => {
    const router = ROUTERS.find((one) => one.provider === body?.provider);
    if (!router) return badRequest('provider must be one of the routers this server offers');
    if (!router.configured) return badRequest(`This server has no key for ${router.label}.`);
    store.router = { provider: router.provider, ...store.stamp(me) };
    return answer(200, store.routerView());
  }),

  get('/settings/dvir-form', (store) => ({ form: store.dvirForm, mayHide: true, hideRefusal: null })),
  post('/settings/dvir-form', (store, { body }) => {
    if (body?.form !== 'shown' && body?.form !== 'hidden') return badRequest('form must be shown or hidden');
    store.dvirForm = body.form;
    return answer(200, { form: store.dvirForm, mayHide: true, hideRefusal: null });
  }),

  get('/settings/pay-period', (store) => store.payPeriodView()),
  post(
    '/settings/pay-period',
    (store, { body, me }) => {
      if (body?.firstDay === null) {
        store.payPeriod = { firstDay: null, lengthDays: store.payPeriod.lengthDays, ...store.stamp(me) };
        return answer(200, store.payPeriodView());
      }
      const problems = [];
      if (!realDay(body?.firstDay)) problems.push('firstDay must be a date, YYYY-MM-DD, or null');
      if (body?.lengthDays !== 7 && body?.lengthDays !== 14) problems.push('lengthDays must be 7 or 14');
      if (problems.length) return badRequest(problems);
      store.payPeriod = { firstDay: body.firstDay, lengthDays: body.lengthDays, ...store.stamp(me) };
      return answer(200, store.payPeriodView());
    },
    MANAGERS,
  ),

  get('/settings/office-phone', (store) => store.officePhoneView()),
  post(
    '/settings/office-phone',
    (store, { body, me }) => {
      const text = typeof body?.phone === 'string' ? body.phone.trim() : null;
      if (text === null || text.length > 30) return badRequest('phone must be a text of at most 30 characters');
      const phone = text === '' ? null : dialable(text);
      if (text !== '' && !phone) return badRequest('That is not a number a phone can dial. Type it with its area code, like (602) 555-0142.');
      store.officePhone = { phone, ...store.stamp(me) };
      return answer(200, store.officePhoneView());
    },
    MANAGERS,
  ),

  get('/settings/kelvandor', (store, service) => store.kelvandorView(service)),
  post(
    '/settings/kelvandor/key',
    (store, { service, me }) => {
      const key = `kv_${randomBytes(24).toString('base64url')}`;
      store.kelvandor = { digest: hash(key), hint: key.slice(-4), setAt: new Date(store.now()).toISOString(), setByName: me.name, lastUsedAt: null };
      return answer(200, { ...store.kelvandorView(service), key });
    },
    MANAGERS,
  ),
  {
    method: 'DELETE',
    path: '/settings/kelvandor/key',
    roles: MANAGERS,
    readOnlyView: false,
    handler: ({ service }) => {
      service.carrierSettings.kelvandor = null;
      return answer(204, null);
    },
  },

  get('/settings/motive', (store) => store.motiveView(), ADMIN),
  post('/settings/motive', (store, { body }) => {
    const key = typeof body?.apiKey === 'string' ? body.apiKey.trim() : '';
    // What Motive accepts here: a key of its own shape; anything else it refuses.
    if (!/^[A-Za-z0-9_-]{20,}$/.test(key)) return badRequest('Motive refused that key. Copy the whole key from Motive Fleet, under Admin → API, and paste it again.');
    store.motive = { digest: hash(key), hint: key.slice(-4), connectedAt: new Date(store.now()).toISOString(), lastSyncAt: null };
    return answer(200, store.motiveView());
  }),
  {
    method: 'DELETE',
    path: '/settings/motive',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => {
      service.carrierSettings.motive = null;
      return answer(200, service.carrierSettings.motiveView());
    },
  },
  post('/settings/motive/resync', (store) => {
    if (!store.motive) return answer(409, { message: 'No Motive account is connected.' });
    store.motive.lastSyncAt = new Date(store.now()).toISOString();
    return answer(200, { message: 'Fetched the last two weeks from Motive again: 6 vehicles, 3 drivers and 41 inspection reports.' });
  }),
];
