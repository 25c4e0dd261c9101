// The error-level alerts of the company, and the form the answer takes. Tests set
// both through the control interface; the entries are answered exactly as given, so
// that a test can also send alerts the desktop side has to refuse. The alerts page
// reads them with the rest of what the service reports, the office's messages to the
// signed-in user and the zone warnings; a manager records there that a document was
// renewed.

import { PAGE_ALERTS } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];

const MINUTE_MS = 60_000;
const DAY_MS = 24 * 60 * MINUTE_MS;
const iso = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const DAY = /^\d{4}-\d{2}-\d{2}$/;

export const ALERT_FORMS = ['wrapped', 'list'];

export const DEFAULT_ALERTS = [
  {
    unitId: 'v1',
    unitNumber: '101',
    driverUserId: 'u4',
    type: 'document_expired',
    documentType: 'registration',
    message: 'The registration of unit 101 has expired.',
    dueDate: '2026-01-31',
    severity: 'error',
  },
  {
    unitId: 'v2',
    unitNumber: '102',
    driverUserId: '',
    type: 'pm_overdue',
    documentType: null,
    message: '',
    dueDate: '2026-02-15',
    severity: 'error',
  },
];

export class AlertStore {
  constructor(now = Date.now) {
    this.now = now;
    this.alerts = structuredClone(DEFAULT_ALERTS);
    this.form = 'wrapped';
    const start = now();
    this.page = PAGE_ALERTS.map(({ dueDaysAgo, occurredMinutesAgo, expiresInMinutes, ...alert }) => ({
      ...structuredClone(alert),
      ...(dueDaysAgo === undefined ? {} : { dueDate: iso(start - dueDaysAgo * DAY_MS).slice(0, 10) }),
      ...(occurredMinutesAgo === undefined ? {} : { occurredAt: iso(start - occurredMinutesAgo * MINUTE_MS), expiresAt: iso(start + expiresInMinutes * MINUTE_MS) }),
    }));
    this.renewals = new Map();
    this.count = 0;
  }

  // The desktop asks for the error-level alerts only; the page for everything.
  answer(query, service, me) {
    const severity = query.get('severity');
    if (severity !== null && severity !== 'error') return badRequest('The stand-in answers severity=error or every alert.');
    let alerts = structuredClone(severity === 'error' ? this.alerts : [...this.alerts, ...this.page, ...this.messagesFor(service, me)]);
    if (query.get('mine') === 'true' && service && me) alerts = alerts.filter((alert) => this.isMine(alert, service, me));
    return answer(200, this.form === 'wrapped' ? { items: alerts } : alerts);
  }

  // With `mine`: the user's own messages, and what is about him or a truck assigned to him.
  isMine(alert, service, me) {
    if (alert.messageId) return true;
    if (alert.driverUserId) return alert.driverUserId === me.id;
    const unit = alert.unitId ? service.units.byId(alert.unitId) : null;
    return Boolean(unit && me.assignedUnitNumbers.includes(unit.unitNumber));
  }

  // The live messages the office sent to `me`, as alerts.
  messagesFor(service, me) {
    if (!service || !me) return [];
    const store = service.messages;
    return store.messages
      .filter((message) => store.live(message) && message.recipients.some((one) => one.userId === me.id))
      .map((message) => ({
        messageId: message.id,
        message: message.body,
        from: message.createdByName,
        postedAt: message.createdAt,
        urgent: message.urgent === true,
        acknowledged: Boolean(message.recipients.find((one) => one.userId === me.id)?.acknowledgedAt),
        requiresAck: true,
        addressedToMe: true,
        unitNumber: message.audience?.unitNumber ?? null,
        trailerNumber: message.audience?.trailerNumber ?? null,
      }));
  }

  // A manager's word that the document of `body` was renewed: its alert waits for the copy.
  renew(body, me) {
    const scope = text(body?.scope);
    const typeCode = text(body?.typeCode);
    const problems = [];
    if (!['driver', 'unit', 'company'].includes(scope)) problems.push('scope must be driver, unit or company');
    if (!typeCode) problems.push('typeCode must not be empty');
    if (!text(body?.note)) problems.push('note must say what tells you it was renewed');
    for (const key of ['renewedOn', 'newExpiryDate']) if (body?.[key] !== undefined && !DAY.test(text(body[key]))) problems.push(`${key} must be YYYY-MM-DD`);
    if (problems.length) return badRequest(problems);
    const alert = this.page.find((one) => one.documentScope === scope && one.documentTypeCode === typeCode && (scope !== 'driver' || one.driverUserId === text(body.driverUserId)));
    if (!alert || alert.documentState !== 'expired') return notFound('Nothing of that is expired or missing.');
    this.count += 1;
    const id = `rn${this.count}`;
    this.renewals.set(id, { alert, before: { ...alert } });
    Object.assign(alert, { documentState: 'awaiting_copy', documentRenewalId: id, severity: 'info', message: `${alert.documentType} was renewed — the copy has not been uploaded.` });
    return answer(201, { id, scope, typeCode, renewedOn: text(body.renewedOn) || null, newExpiryDate: text(body.newExpiryDate) || null, note: text(body.note), recordedByName: me.name, recordedAt: iso(this.now()) });
  }

  unrenew(id) {
    const held = this.renewals.get(id);
    if (!held) return notFound('No such renewal.');
    this.renewals.delete(id);
    for (const key of Object.keys(held.alert)) delete held.alert[key];
    Object.assign(held.alert, held.before);
    return answer(204, null);
  }

  view() {
    return { alerts: this.alerts, form: this.form };
  }

  // The control's change: either key may be left out. Gives the reason it is refused, or null.
  set(body) {
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return 'The alerts control takes a JSON object.';
    const { alerts, form } = body;
    if (alerts !== undefined && !Array.isArray(alerts)) return 'alerts must be a list.';
    if (form !== undefined && !ALERT_FORMS.includes(form)) return 'form must be "wrapped" or "list".';
    if (alerts !== undefined) this.alerts = alerts;
    if (form !== undefined) this.form = form;
    return null;
  }
}

export const routes = [
  { method: 'GET', path: '/alerts', readOnlyView: true, handler: ({ service, query, me }) => service.alerts.answer(query, service, me) },
  { method: 'POST', path: '/documents/readiness/renewals', roles: MANAGERS, readOnlyView: false, handler: ({ service, body, me }) => service.alerts.renew(body, me) },
  { method: 'DELETE', path: '/documents/readiness/renewals/:id', roles: MANAGERS, readOnlyView: false, handler: ({ service, params }) => service.alerts.unrenew(params.id) },
];
