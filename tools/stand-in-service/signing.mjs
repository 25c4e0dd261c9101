// Signing: the driver's own signature requests (the packet, the notice to agree to, the
// signature), the forms someone at the company signs with their own password, and the
// forms the AI drafts. The requests themselves are the templates area's.
import { createHash } from 'node:crypto';
import { COMPANY, COMPANY_SIGNED_FORMS, ESIGN_NOTICE } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const MANAGERS = ['manager', 'admin'];
const SIGNING_MINUTES = 60;
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const PNG = /^[A-Za-z0-9+/]+={0,2}$/;

export class SigningStore {
  constructor(now) {
    this.now = now;
    this.signings = new Map();
    this.count = 0;
    // The notice version each user agreed to.
    this.consents = new Map();
    // Forms saved from a draft, by type code.
    this.forms = new Map();
    // Other areas open signings of their papers here: (service, me, body) → a source, or an
    // answer ({ status, body }) that refuses.
    this.papers = { generated: null, companyPaper: null };
  }

  // A signing of one form for the company, signed by `me`.
  open(me, { typeCode, formTitle, subjectName = null, driverName = null, driverUserId = null, onSigned = null }) {
    const id = `cs${++this.count}`;
    const pdf = samplePdf(1);
    const signing = {
      id,
      typeCode,
      formTitle,
      subjectName,
      driverName,
      carrierName: COMPANY.name,
      signerName: me.name,
      signerTitle: me.title ?? null,
      documentHash: sha256(pdf),
      expiresAt: new Date(this.now() + SIGNING_MINUTES * 60_000).toISOString(),
      pdfUrl: `/api/v1/documents/company-signings/${id}/pdf`,
    };
    this.signings.set(id, { signing, pdf, driverUserId, signerId: me.id, onSigned, signedAt: null, documentId: null });
    return signing;
  }

  consented(userId) {
    return this.consents.get(userId) === ESIGN_NOTICE.version;
  }
}

// Forms of a driver's file, papers of other areas.

function openDriverForm({ service, body, me }) {
  const user = typeof body.userId === 'string' ? service.userById(body.userId) : null;
  const form = COMPANY_SIGNED_FORMS.find((one) => one.typeCode === body.typeCode);
  if (!user) return badRequest(['userId must name a user']);
  if (!form) return badRequest(['typeCode must name a form the company signs']);
  const signing = service.signing.open(me, { typeCode: form.typeCode, formTitle: form.formTitle, driverName: user.name, driverUserId: user.id });
  return answer(201, signing);
}

function openPaper(kind) {
  return ({ service, body, me }) => {
    const source = service.signing.papers[kind]?.(service, me, body) ?? notFound('No such paper to sign.');
    if (typeof source.status === 'number') return source;
    return answer(201, service.signing.open(me, source));
  };
}

function signingPdf({ service, params }) {
  const held = service.signing.signings.get(params.id);
  if (!held) return notFound('No such form to sign.');
  return { status: 200, body: held.pdf, contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${held.signing.id}.pdf"` } };
}

function signForCompany({ service, params, body, me }) {
  const held = service.signing.signings.get(params.id);
  if (!held) return answer(404, { message: 'This form is no longer open to sign.', code: 'COMPANY_SIGNING_CLOSED' });
  if (held.signerId !== me.id) return answer(403, { message: 'Someone else opened this form to sign.' });
  if (held.signedAt) return answer(409, { message: 'This form is already signed.', code: 'COMPANY_SIGNING_SIGNED' });
  if (Date.parse(held.signing.expiresAt) <= service.now()) {
    return answer(410, { message: 'This form was open to sign for an hour, and that has passed. Open it again.', code: 'COMPANY_SIGNING_EXPIRED' });
  }
  const problems = [];
  if (body.method !== 'typed' && body.method !== 'drawn') problems.push('method must be typed or drawn');
  if (body.agree !== true) problems.push('agree must be true');
  const title = text(body.signerTitle);
  if (title === '' || title.length > 80) problems.push('signerTitle must be a text of 1 to 80 characters');
  if (body.method === 'typed' && text(body.typedName) === '') problems.push('typedName must not be empty');
  if (body.method === 'drawn' && !(typeof body.drawnImage === 'string' && PNG.test(body.drawnImage))) problems.push('drawnImage must be a base64 PNG');
  if (problems.length) return badRequest(problems);
  if (body.documentHash !== held.signing.documentHash) {
    return answer(409, { message: 'The form has changed since it was opened. Open it again.', code: 'COMPANY_SIGNING_CHANGED' });
  }
  if (typeof body.password !== 'string' || service.passwords.get(me.email) !== body.password) {
    return answer(403, { message: 'That is not the password of your account.', code: 'COMPANY_SIGNING_PASSWORD' });
  }
  held.signedAt = new Date(service.now()).toISOString();
  held.documentId = service.documents.fileSigned({
    typeCode: held.signing.typeCode,
    driverUserId: held.driverUserId,
    title: `${held.signing.formTitle} — signed by ${me.name}, ${title}`,
    originalName: `${held.signing.id}-signed.pdf`,
    bytes: held.pdf,
    signer: me,
  });
  held.onSigned?.(held.documentId);
  return answer(200, { document: { id: held.documentId, typeCode: held.signing.typeCode } });
}

// Drafts.

function draftForm({ service, body }) {
  const type = service.documents.type(body.typeCode);
  if (!type) return badRequest(['typeCode must name a document type of the catalogue']);
  return answer(200, {
    typeCode: type.code,
    typeLabel: type.label,
    label: type.label,
    body: `${type.label}\n\nI, {{driverName}}, confirm to {{carrierName}} (USDOT {{usdot}}) what this form asks of me.\n\nDate: {{date}}`,
    signer: COMPANY_SIGNED_FORMS.some((form) => form.typeCode === type.code) ? 'carrier' : 'driver',
    model: 'stand-in-drafter-1',
  });
}

function saveForm({ service, body, me }) {
  const type = service.documents.type(body.typeCode);
  const problems = [];
  if (!type) problems.push('typeCode must name a document type of the catalogue');
  if (text(body.label) === '' || text(body.label).length > 120) problems.push('label must be a text of 1 to 120 characters');
  if (typeof body.body !== 'string' || body.body.trim() === '' || body.body.length > 5000) problems.push('body must be a text of 1 to 5000 characters');
  if (body.signer !== 'driver' && body.signer !== 'carrier') problems.push('signer must be driver or carrier');
  if (problems.length) return badRequest(problems);
  const version = (service.signing.forms.get(type.code)?.version ?? 0) + 1;
  const form = { typeCode: type.code, label: text(body.label), body: body.body, signer: body.signer, version, savedAt: new Date(service.now()).toISOString(), savedByName: me.name };
  service.signing.forms.set(type.code, form);
  return answer(201, { ...form });
}

// The driver's own requests.

const TRAINING = 'TRAINING_VIDEO:';
const isTraining = (code) => code.toUpperCase().startsWith(TRAINING);

function labelOf(service, request) {
  if (isTraining(request.templateCode)) return `Tutorial: ${service.training.video(request.templateCode.slice(TRAINING.length))?.title ?? 'a film'}`;
  return service.templates.template(request.templateCode)?.label ?? null;
}

function row(service, request) {
  return {
    id: request.id,
    templateCode: request.templateCode,
    templateVersion: request.templateVersion,
    label: labelOf(service, request),
    status: request.status,
    requestedAt: request.requestedAt,
    signedAt: request.signedAt,
    documentId: request.documentId,
  };
}

const mine = (service, me, id) => service.templates.requests.find((request) => request.id === id && request.driverUserId === me.id) ?? null;

// The PDF of a request: the same bytes every time, so its digest holds.
function packetPdf(request) {
  request.pdf ??= samplePdf(2);
  return request.pdf;
}

function policyOf(service, request) {
  const template = service.templates.template(request.templateCode);
  const policy = template?.companyPolicy;
  if (!policy) return null;
  return {
    id: policy.id,
    title: policy.title,
    originalName: policy.originalName,
    version: String(request.templateVersion),
    uploadedAt: request.requestedAt,
    opened: request.policyOpenedAt != null,
    path: `/documents/signatures/mine/${request.id}/policy`,
  };
}

function packet({ service, params, me }) {
  const request = mine(service, me, params.id);
  if (!request) return notFound('No such document to sign.');
  const pdf = packetPdf(request);
  return answer(200, {
    request: row(service, request),
    documentHash: sha256(pdf),
    pdfBase64: pdf.toString('base64'),
    esign: { required: !service.signing.consented(me.id), text: ESIGN_NOTICE.text, version: ESIGN_NOTICE.version, reason: ESIGN_NOTICE.reason },
    companyPolicy: policyOf(service, request),
    trainingVideo: isTraining(request.templateCode) ? service.training.packetFilm(request) : null,
  });
}

function policyFile({ service, params, me }) {
  const request = mine(service, me, params.id);
  const policy = request && policyOf(service, request);
  if (!policy) return notFound('No such company policy.');
  request.policyOpenedAt ??= new Date(service.now()).toISOString();
  return { status: 200, body: samplePdf(2), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${policy.originalName}"` } };
}

function consent({ service, body, me }) {
  if (body.agreed !== true || body.version !== ESIGN_NOTICE.version) return badRequest(['agreed must be true and version the notice’s current version']);
  service.signing.consents.set(me.id, ESIGN_NOTICE.version);
  return answer(200, { agreed: true, version: ESIGN_NOTICE.version, agreedAt: new Date(service.now()).toISOString() });
}

function signMine({ service, params, body, me }) {
  const request = mine(service, me, params.id);
  if (!request) return notFound('No such document to sign.');
  if (request.status === 'signed') return answer(409, { message: 'You have already signed this.' });
  if (request.status !== 'sent') return answer(409, { message: 'This document is no longer waiting for you.' });
  const problems = [];
  if (body.method !== 'typed' && body.method !== 'drawn') problems.push('method must be typed or drawn');
  if (body.method === 'typed' && text(body.typedName) === '') problems.push('typedName must not be empty');
  if (body.method === 'drawn' && !(typeof body.drawnImage === 'string' && PNG.test(body.drawnImage))) problems.push('drawnImage must be a base64 PNG');
  if (problems.length) return badRequest(problems);
  if (body.documentHash !== sha256(packetPdf(request))) return answer(409, { message: 'The document has changed since you opened it. Open it again.' });
  if (!service.signing.consented(me.id)) {
    const given = body.esignConsent;
    if (!(given && given.agreed === true && given.version === ESIGN_NOTICE.version)) return badRequest('Agree to sign electronically before you sign.');
    service.signing.consents.set(me.id, ESIGN_NOTICE.version);
  }
  if (isTraining(request.templateCode) && !request.watchedAt) return badRequest('Watch the film to the end before you sign for it.');
  if (policyOf(service, request) && request.policyOpenedAt == null) return badRequest('Open the policy before you sign the acknowledgment for it.');
  const template = service.templates.template(request.templateCode);
  request.status = 'signed';
  request.signedAt = new Date(service.now()).toISOString();
  request.signature = { byName: me.name, method: body.method };
  request.documentId = service.documents.fileSigned({
    typeCode: template?.producesTypeCode ?? 'TRAINING_SHEET',
    driverUserId: me.id,
    title: labelOf(service, request),
    originalName: `${request.id}-signed.pdf`,
    bytes: packetPdf(request),
    signer: me,
  });
  return answer(200, { request: row(service, request) });
}

export const routes = [
  { method: 'POST', path: '/documents/company-signings', roles: MANAGERS, readOnlyView: false, handler: openDriverForm },
  { method: 'POST', path: '/documents/company-signings/generated', roles: MANAGERS, readOnlyView: false, handler: openPaper('generated') },
  { method: 'POST', path: '/documents/company-signings/company-paper', roles: MANAGERS, readOnlyView: false, handler: openPaper('companyPaper') },
  { method: 'GET', path: '/documents/company-signings/:id/pdf', roles: MANAGERS, readOnlyView: false, handler: signingPdf },
  { method: 'POST', path: '/documents/company-signings/:id/sign', roles: MANAGERS, readOnlyView: false, handler: signForCompany },
  { method: 'POST', path: '/documents/template-drafts', roles: MANAGERS, readOnlyView: false, handler: draftForm },
  { method: 'POST', path: '/documents/template-drafts/save', roles: MANAGERS, readOnlyView: false, handler: saveForm },
  {
    method: 'GET',
    path: '/documents/signatures/mine',
    readOnlyView: true,
    handler: ({ service, me }) => answer(200, service.templates.requests.filter((request) => request.driverUserId === me.id).map((request) => row(service, request))),
  },
  { method: 'GET', path: '/documents/signatures/mine/:id', readOnlyView: true, handler: packet },
  { method: 'GET', path: '/documents/signatures/mine/:id/policy', readOnlyView: false, handler: policyFile },
  { method: 'POST', path: '/documents/signatures/mine/:id/sign', readOnlyView: false, handler: signMine },
  { method: 'POST', path: '/documents/esign-consent', readOnlyView: false, handler: consent },
];
