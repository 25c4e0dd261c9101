// The error-level alerts of the company, and the form the answer takes. Tests set
// both through the control interface; the entries are answered exactly as given, so
// that a test can also send alerts the desktop side has to refuse.

import { answer, badRequest } from './routes.mjs';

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
  constructor() {
    this.alerts = structuredClone(DEFAULT_ALERTS);
    this.form = 'wrapped';
  }

  answer(query) {
    if (query.get('severity') !== 'error') return badRequest('The stand-in answers only severity=error.');
    const alerts = structuredClone(this.alerts);
    return answer(200, this.form === 'wrapped' ? { items: alerts } : alerts);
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
  { method: 'GET', path: '/alerts', readOnlyView: true, handler: ({ service, query }) => service.alerts.answer(query) },
];
