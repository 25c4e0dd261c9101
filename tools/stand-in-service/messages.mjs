// Messages to drivers: whom a message reaches and what its texts cost, sending it once
// per compose id, retracting it, and the drivers pressing "I have read it" in the app.
import { COMPANY, DRIVER_MESSAGES, TRAILERS, UNITS, drivesNow } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';

const MINUTE_MS = 60_000;
const DAY_MS = 24 * 60 * MINUTE_MS;
export const MOST_CHARACTERS = 500;
// Unread messages from the office: three make a pile-up, six refuse another.
export const CROWDED = 3;
export const REFUSED = 6;

const when = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const trailerNumber = (value) => text(value).toUpperCase().replace(/[^A-Z0-9]/g, '');

// What a text message says, and how many parts the carrier bills it as: plain ASCII goes
// 160 characters to a part (153 when split), anything else 70 (67).
export function smsText(body) {
  return `${COMPANY.name}: ${body} Open the Vantrelle app and confirm you have read it.`;
}

export function segmentsOf(sms) {
  const plain = /^[\x20-\x7e\n\r]*$/.test(sms);
  const [one, split] = plain ? [160, 153] : [70, 67];
  const length = [...sms].length;
  return length <= one ? 1 : Math.ceil(length / split);
}

export class MessageStore {
  constructor(now) {
    this.now = now;
    const start = now();
    const at = (minutesAgo) => (minutesAgo === undefined ? null : when(start - minutesAgo * MINUTE_MS));
    this.messages = DRIVER_MESSAGES.map(({ minutesAgo, expiresInMinutes, retractedMinutesAgo, recipients, alsoRead = [], ...message }) => ({
      smsBlockedReason: null,
      retractedByName: null,
      ...structuredClone(message),
      createdAt: at(minutesAgo),
      expiresAt: when(start - minutesAgo * MINUTE_MS + expiresInMinutes * MINUTE_MS),
      retractedAt: at(retractedMinutesAgo),
      recipients: recipients.map(({ ackMinutesAgo, ...recipient }) => ({ ...structuredClone(recipient), acknowledgedAt: at(ackMinutesAgo) })),
      alsoRead: alsoRead.map(({ ackMinutesAgo, ...reader }) => ({ ...reader, acknowledgedAt: at(ackMinutesAgo) })),
    }));
    this.count = DRIVER_MESSAGES.length;
    // Compose id → the message it sent.
    this.sent = new Map();
  }

  live(message) {
    return message.retractedAt === null && (message.expiresAt === null || Date.parse(message.expiresAt) > this.now());
  }

  // The live messages a driver has not answered.
  unacknowledged(userId) {
    return this.messages.filter((message) => this.live(message) && message.recipients.some((one) => one.userId === userId && !one.acknowledgedAt)).length;
  }

  // The drivers an audience reaches now, or the reason it is refused.
  reach(service, audience) {
    const drivers = service.users.filter(drivesNow);
    if (audience?.kind === 'people') {
      if (audience.people === 'all') return { drivers };
      if (audience.people !== 'some' || !Array.isArray(audience.userIds)) return { refusal: 'audience.userIds must list the people chosen' };
      return { drivers: drivers.filter((driver) => audience.userIds.includes(driver.id)) };
    }
    if (audience?.kind === 'unit') {
      if (audience.unitId) {
        const unit = UNITS.find((entry) => entry.id === audience.unitId && entry.type !== 'trailer');
        if (!unit) return { refusal: 'There is no such truck.' };
        return { drivers: drivers.filter((driver) => driver.assignedUnitNumbers.includes(unit.unitNumber)), unitNumber: unit.unitNumber };
      }
      const number = trailerNumber(audience.trailerNumber);
      if (number.length < 3) return { refusal: 'Type the trailer number.' };
      const trailer = TRAILERS.find((entry) => entry.number === number);
      const truck = trailer?.onUnitNumber ?? null;
      return { drivers: truck ? drivers.filter((driver) => driver.assignedUnitNumbers.includes(truck)) : [], trailerNumber: number, truck };
    }
    return { refusal: 'audience.kind must be people or unit' };
  }

  preview(service, body) {
    const reached = this.reach(service, body.audience);
    if (reached.refusal) return badRequest(reached.refusal);
    const urgent = body.urgent === true;
    const sms = smsText(text(body.body));
    const recipients = reached.drivers.map((driver) => ({
      userId: driver.id,
      name: driver.name,
      hasPhone: Boolean(driver.phone),
      willText: urgent && Boolean(driver.phone),
      reason: reached.truck ? `on truck ${reached.truck}` : null,
      unacknowledged: this.unacknowledged(driver.id),
    }));
    return answer(200, {
      recipients,
      smsCount: recipients.filter((one) => one.hasPhone).length,
      segmentsPerText: segmentsOf(sms),
      noPhone: recipients.filter((one) => !one.hasPhone).map((one) => one.name),
      crowded: recipients.filter((one) => one.unacknowledged >= CROWDED).map(({ userId, name, unacknowledged }) => ({ userId, name, unacknowledged })),
      trailerNote: null,
      smsText: sms,
    });
  }

  send(service, body, me) {
    const composeId = text(body.composeId);
    if (!composeId) return badRequest(['composeId should not be empty']);
    const earlier = this.sent.get(composeId);
    if (earlier) return answer(200, { message: { id: earlier.id }, smsSent: 0, smsPlanned: earlier.planned, duplicate: true });
    const message = text(body.body);
    if (!message) return badRequest(['body should not be empty']);
    if ([...message].length > MOST_CHARACTERS) return badRequest([`body must be shorter than or equal to ${MOST_CHARACTERS} characters`]);
    const reached = this.reach(service, body.audience);
    if (reached.refusal) return badRequest(reached.refusal);
    const urgent = body.urgent === true;
    const pile = reached.drivers.find((driver) => this.unacknowledged(driver.id) >= REFUSED);
    if (pile) {
      return answer(409, { message: `${pile.name} already has ${this.unacknowledged(pile.id)} unacknowledged messages from the office. Retract one of those first.` });
    }
    const texted = urgent ? reached.drivers.filter((driver) => driver.phone) : [];
    const expect = body.expect;
    const ids = reached.drivers.map((driver) => driver.id).sort();
    if (expect && (expect.smsCount !== texted.length || JSON.stringify([...(expect.userIds ?? [])].sort()) !== JSON.stringify(ids))) {
      return answer(409, { message: 'Who this reaches has changed since the preview. Look at it again before sending.' });
    }
    const days = Math.min(14, Math.max(1, Number.isFinite(body.expiresInDays) ? Math.round(body.expiresInDays) : 3));
    const expiresAt = Number.isFinite(Date.parse(body.expiresAt)) ? when(Date.parse(body.expiresAt)) : when(this.now() + days * DAY_MS);
    const audience =
      body.audience.kind === 'people'
        ? { kind: 'people', people: body.audience.people, userIds: body.audience.people === 'some' ? ids : [] }
        : reached.unitNumber
          ? { kind: 'unit', unitId: body.audience.unitId, unitNumber: reached.unitNumber }
          : { kind: 'unit', unitId: null, trailerNumber: reached.trailerNumber };
    const created = {
      id: `ms${++this.count}`,
      body: message,
      urgent,
      createdAt: when(this.now()),
      createdByName: me.name,
      expiresAt,
      retractedAt: null,
      retractedByName: null,
      smsBlockedReason: null,
      audience,
      recipients: reached.drivers.map((driver) => ({
        userId: driver.id,
        name: driver.name,
        phone: driver.phone ?? null,
        acknowledgedAt: null,
        delivery: urgent ? (driver.phone ? 'sent' : 'no_phone') : null,
      })),
      alsoRead: [],
    };
    this.messages.unshift(created);
    this.sent.set(composeId, { id: created.id, planned: texted.length });
    return answer(201, { message: { id: created.id }, smsSent: texted.length, smsPlanned: texted.length, duplicate: false });
  }

  view(message) {
    const shown = structuredClone(message);
    shown.recipientCount = message.recipients.length;
    shown.acknowledgedCount = message.recipients.filter((one) => one.acknowledgedAt).length;
    return shown;
  }

  find(id) {
    return this.messages.find((message) => message.id === id) ?? null;
  }
}

function retract({ service, params, me }) {
  const store = service.messages;
  const message = store.find(params.id);
  if (!message) return notFound('That message is not here.');
  if (message.retractedAt === null) {
    message.retractedAt = when(store.now());
    message.retractedByName = me.name;
  }
  return answer(200, store.view(message));
}

// What the driver app sends when its user presses the button under a message.
function acknowledge({ service, params, me }) {
  const store = service.messages;
  const message = store.find(params.id);
  if (!message) return notFound('That message is not here.');
  const at = when(store.now());
  const recipient = message.recipients.find((one) => one.userId === me.id);
  if (recipient) recipient.acknowledgedAt ??= at;
  else if (!message.alsoRead.some((one) => one.userId === me.id)) message.alsoRead.push({ userId: me.id, name: me.name, acknowledgedAt: at });
  return answer(200, store.view(message));
}

function mine({ service, me }) {
  const store = service.messages;
  return answer(
    200,
    store.messages
      .filter((message) => store.live(message) && message.recipients.some((one) => one.userId === me.id))
      .map((message) => ({
        id: message.id,
        body: message.body,
        createdByName: message.createdByName,
        createdAt: message.createdAt,
        urgent: message.urgent === true,
        acknowledged: Boolean(message.recipients.find((one) => one.userId === me.id)?.acknowledgedAt),
        expiresAt: message.expiresAt,
        requiresAck: true,
        audience: message.audience,
      })),
  );
}

export const routes = [
  { method: 'GET', path: '/messages', roles: OFFICE, readOnlyView: false, handler: ({ service }) => answer(200, service.messages.messages.map((message) => service.messages.view(message))) },
  { method: 'POST', path: '/messages', roles: OFFICE, readOnlyView: false, handler: ({ service, body, me }) => service.messages.send(service, body, me) },
  { method: 'POST', path: '/messages/preview', roles: OFFICE, readOnlyView: false, handler: ({ service, body }) => service.messages.preview(service, body) },
  {
    method: 'GET',
    path: '/messages/:id',
    roles: OFFICE,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const message = service.messages.find(params.id);
      return message ? answer(200, service.messages.view(message)) : notFound('That message is not here.');
    },
  },
  { method: 'POST', path: '/messages/:id/retract', roles: OFFICE, readOnlyView: false, handler: retract },
  { method: 'POST', path: '/messages/:id/acknowledge', readOnlyView: false, handler: acknowledge },
  // The alerts page's "Got it", and the messages it holds back read whole.
  { method: 'POST', path: '/messages/:id/ack', readOnlyView: false, handler: acknowledge },
  { method: 'GET', path: '/messages/mine', readOnlyView: true, handler: mine },
];
