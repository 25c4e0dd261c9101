// The documents drivers sign: the templates, the signature requests sent for them, the
// sends that ask a driver again, and the PDFs the office previews.
import { SIGNATURES, TEMPLATES, drivesNow } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const DAY_MS = 24 * 60 * 60 * 1000;
const at = (now, daysAgo) => (daysAgo === undefined ? null : new Date(now - daysAgo * DAY_MS).toISOString());

export class TemplateStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.templates = TEMPLATES.map((template) => ({
      active: true,
      requiresSignature: true,
      optional: false,
      signedByDriver: true,
      body: null,
      companyPolicy: null,
      ...template,
    }));
    this.requests = SIGNATURES.map(({ requestedDaysAgo, signedDaysAgo, byName, documentId = null, ...request }, n) => ({
      id: `s${n + 1}`,
      ...request,
      requestedAt: at(start, requestedDaysAgo),
      signedAt: at(start, signedDaysAgo),
      signature: byName ? { byName } : null,
      documentId,
    }));
  }

  template(code) {
    return this.templates.find((template) => template.code === code) ?? null;
  }

  // A new request for the template's current version. Drivers without the phone app are
  // asked all the same, but nobody tells them.
  send(template, driver) {
    const request = {
      id: `s${this.requests.length + 1}`,
      templateCode: template.code,
      templateVersion: template.version,
      driverUserId: driver.id,
      status: 'sent',
      requestedAt: new Date(this.now()).toISOString(),
      signedAt: null,
      signature: null,
      documentId: null,
    };
    this.requests.push(request);
    const told = driver.id !== 'u2';
    return { request, notice: told ? { delivered: true } : { delivered: false, reason: `${driver.name} has not signed in to the phone app, so nobody told them.` } };
  }
}

function send({ service, params, body }) {
  const store = service.templates;
  const template = store.template(params.code);
  if (!template) return notFound('No such document to sign.');
  if (!template.active) return badRequest('This document is no longer sent out.');
  const driver = typeof body.driverUserId === 'string' ? service.userById(body.driverUserId) : null;
  if (!driver || !drivesNow(driver)) return badRequest(['driverUserId must name an active driver']);
  const { request, notice } = store.send(template, driver);
  return answer(201, { request: { ...request }, notice });
}

const pdf = (name, pages) => ({
  status: 200,
  body: samplePdf(pages),
  contentType: 'application/pdf',
  headers: { 'Content-Disposition': `inline; filename="${name}"` },
});

function preview({ service, params, query }) {
  const template = service.templates.template(params.code);
  if (!template) return notFound('No such document to sign.');
  const driverId = query.get('driverUserId');
  if (driverId !== null && !service.userById(driverId)) return badRequest('driverUserId must name a user');
  return pdf(`${template.code.replace(/[^\w-]+/g, '-')}-preview.pdf`, 1);
}

// A company policy the templates name; the hiring settings serve it when they hold no such policy.
export function policyFile({ service, params }) {
  const template = service.templates.templates.find((one) => one.companyPolicy?.id === params.id);
  if (!template) return notFound('No such company policy.');
  return pdf(template.companyPolicy.originalName ?? 'policy.pdf', 2);
}

// Taking a request back from the driver: it stays listed, as withdrawn.
function withdraw({ service, params }) {
  const request = service.templates.requests.find((one) => one.id === params.requestId);
  if (!request) return notFound('No such signature request.');
  if (request.status !== 'sent') return answer(409, { message: 'Only a request still waiting for a signature can be withdrawn.' });
  request.status = 'cancelled';
  return answer(200, { ...request });
}

// Every request, or those of one status and one driver.
function signatureRequests({ service, query }) {
  const status = query.get('status');
  const driver = query.get('driverUserId');
  const rows = service.templates.requests.filter((one) => (!status || one.status === status) && (!driver || one.driverUserId === driver));
  return answer(200, rows.map((one) => ({ ...one })));
}

export const routes = [
  { method: 'GET', path: '/documents/templates', roles: OFFICE, readOnlyView: true, handler: ({ service }) => answer(200, service.templates.templates.map((one) => ({ ...one }))) },
  { method: 'GET', path: '/documents/signatures', roles: OFFICE, readOnlyView: true, handler: signatureRequests },
  { method: 'POST', path: '/documents/templates/:code/send', roles: OFFICE, readOnlyView: false, handler: send },
  { method: 'POST', path: '/documents/signatures/:requestId/cancel', roles: OFFICE, readOnlyView: false, handler: withdraw },
  { method: 'GET', path: '/documents/templates/:code/preview', roles: OFFICE, readOnlyView: true, handler: preview },
];
