// Hiring: the applications on the board and the private links sent for them, the
// employment applications asked of drivers already hired, the hiring settings with the
// drug and alcohol policy and the company policies, the blank paper forms, and the papers
// kept for a recruited person before Hiring.
import { createHash, randomBytes } from 'node:crypto';
import { CAN_DRIVE_ITEMS, CANDIDATE_PAPERS, COMPANY, fleetDay, HIRING_APPLICATIONS, HIRING_SETTINGS, PAPER_FORMS } from './fixture.mjs';
import { formParts } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';
import { policyFile as templatePolicyFile } from './templates.mjs';
import { routes as checkRoutes, seedDetail, thirtyDayItems } from './hiring-checks.mjs';

const DAY_MS = 86_400_000;
const MANAGERS = ['manager', 'admin'];
const MOST_PDF_BYTES = 16_777_216;
const MOST_ACTIVE_POLICIES = 20;
const LINK_DAYS = 7;
const CONTACTS = ['consortiumName', 'consortiumPhone', 'consortiumEmail', 'derName', 'derPhone', 'derEmail'];
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

const iso = (ms) => new Date(ms).toISOString();
// Days as the fleet counts them, as the pages do.
const dayOf = fleetDay;
const text = (value) => (typeof value === 'string' ? value.trim().replace(/\s+/g, ' ') : '');
const ago = (start, days) => (days === null || days === undefined ? null : iso(start - days * DAY_MS));
const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');

function pdfFile(bytes, fields) {
  return { bytes, version: digest(bytes), originalName: null, uploadedByName: null, replacedAt: null, size: bytes.length, ...fields };
}

const fileView = ({ bytes, ...file }) => ({ ...file });

// The one PDF part of an upload, or the sentence why there is none.
function pdfPart(upload, whose) {
  const parts = formParts(upload);
  if (typeof parts === 'string') return { problem: parts };
  const file = parts.find((part) => part.name === 'file' && part.filename !== null);
  if (!file) return { problem: 'file must hold the PDF' };
  const type = (file.contentType ?? '').toLowerCase();
  if (type !== 'application/pdf' && !(type === '' && /\.pdf$/i.test(file.filename))) return { problem: `${whose} has to be a PDF.` };
  if (file.data.length === 0) return { problem: 'That file is empty.' };
  if (file.data.length > MOST_PDF_BYTES) return { problem: 'That PDF is larger than 16 MB.' };
  const value = (name) => parts.find((part) => part.name === name && part.filename === null)?.data.toString('utf8') ?? '';
  return { file, value };
}

export class HiringStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.count = 0;
    const fixture = HIRING_SETTINGS;
    this.settings = {
      policy: pdfFile(samplePdf(2), { originalName: 'drug-alcohol-policy-2026.pdf', uploadedAt: ago(start, fixture.policyDaysAgo), uploadedByName: fixture.policyBy }),
      pastPolicies: [pdfFile(samplePdf(1), { originalName: 'drug-alcohol-policy-2025.pdf', uploadedAt: ago(start, fixture.pastPolicyDaysAgo), uploadedByName: 'Olive Office', replacedAt: ago(start, fixture.policyDaysAgo) })],
      pspForEveryCandidate: false,
      ...Object.fromEntries(CONTACTS.map((key) => [key, fixture[key] ?? null])),
      updatedAt: ago(start, fixture.updatedDaysAgo),
      setByName: fixture.setByName,
      canText: fixture.canText,
      careersUrl: fixture.careersUrl,
      careersUrlProblem: null,
      companyPolicyTypes: structuredClone(fixture.companyPolicyTypes),
    };
    this.companyPolicies = fixture.companyPolicies.map((policy, at) => ({
      id: policy.id,
      title: policy.title,
      typeCode: policy.typeCode,
      file: pdfFile(samplePdf(at + 3), { originalName: `${policy.id}.pdf`, uploadedAt: ago(start, policy.addedDaysAgo), uploadedByName: 'Olive Office' }),
      pastFiles: Array.from({ length: policy.pastFiles }, (_, n) =>
        pdfFile(samplePdf(at + 4 + n), { originalName: `${policy.id}-old.pdf`, uploadedAt: ago(start, policy.addedDaysAgo + 100), uploadedByName: 'Olive Office', replacedAt: ago(start, policy.addedDaysAgo) }),
      ),
      retiredAt: ago(start, policy.retiredDaysAgo),
      retiredByName: policy.retiredByName ?? null,
    }));
    this.applications = HIRING_APPLICATIONS.map((fixture) => this.fromFixture(fixture, start));
    this.candidates = new Map(
      Object.entries(CANDIDATE_PAPERS).map(([userId, papers]) => [
        userId,
        {
          createdAt: ago(start, papers.createdDaysAgo),
          files: papers.files.map((file) => {
            const bytes = file.kind === 'png' ? samplePng() : samplePdf(1);
            return { id: file.id, originalName: file.originalName, mimeType: file.kind === 'png' ? 'image/png' : 'application/pdf', size: bytes.length, uploadedAt: ago(start, file.uploadedDaysAgo), attachedDocumentId: file.attachedDocumentId ?? null, bytes };
          }),
          notes: papers.notes.map((note) => ({ byName: note.byName, at: ago(start, note.daysAgo), note: note.note })),
        },
      ]),
    );
  }

  fromFixture(fixture, start) {
    const { done, waiting, blocked, thirty, dateOfBirth, sentDaysAgo, sharedDaysAgo, openedDaysAgo, expiresInDays, bounced, submittedDaysAgo, hiredDaysAgo, closedDaysAgo, ...fields } = fixture;
    const items = CAN_DRIVE_ITEMS.map((item, at) => {
      const state = at < done ? 'ok' : blocked.includes(item.key) ? 'blocked' : waiting.includes(item.key) ? 'waiting' : 'missing';
      return { ...item, state, need: state === 'ok' ? null : state === 'blocked' ? 'The Clearinghouse answered: prohibited.' : state === 'waiting' ? 'Waiting on him.' : 'Not recorded yet.' };
    });
    const hiredOn = hiredDaysAgo === null ? null : dayOf(start - hiredDaysAgo * DAY_MS);
    const sentAt = ago(start, sentDaysAgo);
    const application = {
      ...fields,
      linkSentAt: sentAt,
      linkSharedAt: ago(start, sharedDaysAgo),
      linkOpenedAt: ago(start, openedDaysAgo),
      linkExpiresAt: expiresInDays === null ? null : iso(start + expiresInDays * DAY_MS),
      linkBounced: bounced ? sentAt : null,
      submittedAt: ago(start, submittedDaysAgo),
      hiredOn,
      closedAt: ago(start, closedDaysAgo),
      createdAt: ago(start, sentDaysAgo ?? sharedDaysAgo ?? 0),
      updatedAt: ago(start, Math.min(...[sentDaysAgo, sharedDaysAgo, openedDaysAgo, submittedDaysAgo, hiredDaysAgo, closedDaysAgo].filter((n) => n !== null))),
      applicant: { firstName: fields.name.split(' ')[0], lastName: fields.name.split(' ').slice(1).join(' '), dateOfBirth },
      canDrive: { ready: items.every((item) => item.state === 'ok'), items },
      thirty,
    };
    seedDetail(application, items, start);
    return application;
  }

  application(id) {
    return this.applications.find((one) => one.id === id) ?? null;
  }

  // The 30-day checks: counted from the first day once he is hired.
  thirtyDay(application) {
    if (application.detailed || !application.thirty) return this.countedThirtyDay(application, thirtyDayItems(application));
    const labels = [...application.licenseStates.map((state) => `MVR — ${state.toUpperCase()}`), 'Previous employer: Swift Lines', 'Previous employer: Knight Carriers', 'PSP report'];
    const thirty = application.thirty ?? { done: 0, of: Math.min(labels.length, 3) };
    const items = labels.slice(0, thirty.of).map((label, at) => ({ key: label.startsWith('MVR') ? `mvr:${label.slice(6)}` : `item-${at}`, label, state: thirty.complete || at < thirty.done ? 'ok' : 'missing', need: null }));
    if (!application.hiredOn) return { complete: false, deadline: null, daysLeft: null, overdue: false, items };
    const deadlineMs = Date.parse(`${application.hiredOn}T00:00:00Z`) + 30 * DAY_MS;
    const daysLeft = Math.round((deadlineMs - Date.parse(`${dayOf(this.now())}T00:00:00Z`)) / DAY_MS);
    return { complete: thirty.complete === true, deadline: dayOf(deadlineMs), daysLeft, overdue: !thirty.complete && daysLeft <= 0, items };
  }

  // The deadline and the days left of the 30-day items, counted from his first day.
  countedThirtyDay(application, items) {
    if (!application.hiredOn) return { complete: false, deadline: null, daysLeft: null, overdue: false, items };
    const complete = items.every((item) => item.state === 'ok');
    const deadlineMs = Date.parse(`${application.hiredOn}T00:00:00Z`) + 30 * DAY_MS;
    const daysLeft = Math.round((deadlineMs - Date.parse(`${dayOf(this.now())}T00:00:00Z`)) / DAY_MS);
    return { complete, deadline: dayOf(deadlineMs), daysLeft, overdue: !complete && daysLeft <= 0, items };
  }

  summary(application) {
    const { id, name, position, source, status, linkSentAt, linkSharedAt, linkOpenedAt, linkExpiresAt, linkBounced, hiredOn, submittedAt, closedAt, createdAt, updatedAt, canDrive } = application;
    const fields = { id, name, position, source, status, linkSentAt, linkSharedAt, linkOpenedAt, linkExpiresAt, linkBounced, hiredOn, submittedAt, closedAt, createdAt, updatedAt, canDrive };
    return { ...structuredClone(fields), thirtyDay: this.thirtyDay(application) };
  }

  // The record the application page reads; the summary and what it holds beyond it.
  view(application) {
    return { ...this.summary(application), phone: application.phone, email: application.email, candidateUserId: application.candidateUserId, closedReason: application.closedReason, licenseStates: [...application.licenseStates], applicant: structuredClone(application.applicant) };
  }

  askRoster(driver, send, me) {
    const now = this.now();
    let application = this.applications.find((one) => one.source === 'roster' && one.candidateUserId === driver.id && ['invited', 'in_progress'].includes(one.status));
    const reused = application !== undefined;
    if (!application) {
      const items = CAN_DRIVE_ITEMS.map((item) => ({ ...item, state: 'missing', need: 'Not recorded yet.' }));
      application = {
        id: `h${HIRING_APPLICATIONS.length + ++this.count}`, name: driver.name, status: 'invited', source: 'roster', position: null,
        phone: driver.phone ?? null, email: driver.email ?? null, candidateUserId: driver.id,
        linkSentAt: null, linkSharedAt: null, linkOpenedAt: null, linkExpiresAt: null, linkBounced: null, submittedAt: null, hiredOn: null, closedAt: null, closedReason: null,
        createdAt: iso(now), updatedAt: iso(now), createdByName: me.name, licenseStates: [], applicant: { firstName: null, lastName: null, dateOfBirth: null },
        canDrive: { ready: false, items }, thirty: null,
      };
      seedDetail(application, items, now);
      this.applications.unshift(application);
    }
    const delivery = {};
    for (const channel of send) {
      if (channel === 'sms') delivery.sms = this.settings.canText ? (driver.phone.endsWith('0000') ? { sent: false, problem: 'The number is not a mobile phone.' } : { sent: true, problem: null }) : { sent: false, problem: 'This carrier cannot send text messages.' };
      else delivery.email = driver.email.endsWith('@reject.test') ? { sent: false, problem: 'The mail server refused the address.' } : { sent: true, problem: null };
    }
    const failed = Object.values(delivery).find((one) => !one.sent);
    const sent = Object.values(delivery).some((one) => one.sent);
    Object.assign(application, {
      linkSentAt: sent ? iso(now) : application.linkSentAt,
      linkSharedAt: iso(now),
      linkOpenedAt: null,
      linkExpiresAt: iso(now + LINK_DAYS * DAY_MS),
      updatedAt: iso(now),
      lastSendProblem: failed?.problem ?? null,
    });
    return {
      id: application.id,
      reused,
      notice: reused ? `${driver.name} already had an employment application open; it has a new link.` : null,
      ...(send.length ? { delivery } : {}),
      lastSendProblem: failed?.problem ?? null,
      link: { url: `https://apply.stand-in.test/apply/${randomBytes(12).toString('hex')}`, expiresAt: application.linkExpiresAt, carrierName: COMPANY.name },
    };
  }

  activePolicies() {
    return this.companyPolicies.filter((policy) => policy.retiredAt === null);
  }

  policy(id) {
    return this.companyPolicies.find((one) => one.id === id) ?? null;
  }

  settingsView() {
    const { policy, pastPolicies, companyPolicyTypes, ...fields } = this.settings;
    const onLink = policy !== null && Boolean(fields.derName) && Boolean(fields.derPhone || fields.derEmail);
    const labels = new Map(companyPolicyTypes.map((type) => [type.code, type.label]));
    return {
      ...fields,
      policy: policy ? fileView(policy) : null,
      policyOnLink: onLink,
      policyHeldBack: policy && !onLink ? 'The designated employer representative has no name and no phone number or e-mail yet.' : null,
      pastPolicies: pastPolicies.map(fileView),
      companyPolicies: this.companyPolicies.map(({ file, pastFiles, ...one }) => ({ ...one, typeLabel: labels.get(one.typeCode) ?? null, file: fileView(file), pastFiles: pastFiles.map(fileView) })),
      companyPolicyTypes: structuredClone(companyPolicyTypes),
      carrierName: COMPANY.name,
    };
  }

  touch(me) {
    this.settings.updatedAt = iso(this.now());
    this.settings.setByName = me.name;
  }

  // A new application and its link, sent by the channels asked where they can go.
  create(body, me) {
    const now = this.now();
    const id = `h${HIRING_APPLICATIONS.length + ++this.count}`;
    const delivery = {};
    for (const channel of body.send) {
      if (channel === 'sms') {
        if (!this.settings.canText) delivery.sms = { sent: false, problem: 'This carrier cannot send text messages.' };
        else delivery.sms = body.phone.endsWith('0000') ? { sent: false, problem: 'The number is not a mobile phone.' } : { sent: true, problem: null };
      } else delivery.email = body.email.endsWith('@reject.test') ? { sent: false, problem: 'The mail server refused the address.' } : { sent: true, problem: null };
    }
    const failed = Object.values(delivery).find((one) => !one.sent);
    const sent = Object.values(delivery).some((one) => one.sent);
    const items = CAN_DRIVE_ITEMS.map((item) => ({ ...item, state: 'missing', need: 'Not recorded yet.' }));
    const application = {
      id,
      name: body.name,
      status: 'invited',
      source: 'office',
      position: body.position ?? null,
      phone: body.phone ?? null,
      email: body.email ?? null,
      candidateUserId: null,
      linkSentAt: sent ? iso(now) : null,
      linkSharedAt: sent ? null : iso(now),
      linkOpenedAt: null,
      linkExpiresAt: iso(now + LINK_DAYS * DAY_MS),
      linkBounced: null,
      submittedAt: null,
      hiredOn: null,
      closedAt: null,
      closedReason: null,
      createdAt: iso(now),
      updatedAt: iso(now),
      createdByName: me.name,
      licenseStates: [],
      applicant: { firstName: null, lastName: null, dateOfBirth: null },
      canDrive: { ready: false, items },
      thirty: null,
    };
    seedDetail(application, items, now);
    this.applications.unshift(application);
    return {
      id,
      status: application.status,
      ...(body.send.length ? { delivery } : {}),
      lastSendProblem: failed?.problem ?? null,
      link: { url: `https://apply.stand-in.test/apply/${randomBytes(12).toString('hex')}`, expiresAt: application.linkExpiresAt, carrierName: COMPANY.name },
    };
  }
}

// The employment application asked of a driver already on the roster: the one still open
// with him gets a new link, else a new one is made.
function askRoster({ service, body, me }) {
  const driver = typeof body.driverUserId === 'string' ? service.userById(body.driverUserId) : null;
  const problems = [];
  if (!driver || !(driver.role === 'driver' || driver.alsoDrives)) problems.push('driverUserId must name a driver');
  if (!Array.isArray(body.send) || body.send.some((one) => one !== 'sms' && one !== 'email') || new Set(body.send).size !== body.send.length) problems.push('send must list sms and email at most once each');
  if (problems.length) return badRequest(problems);
  if (!driver.active || driver.candidate) return answer(409, { message: `${driver.name} is not on the roster.` });
  if (body.send.includes('sms') && !driver.phone) return badRequest('There is no phone number on his account to text.');
  if (body.send.includes('email') && !driver.email) return badRequest('There is no e-mail address on his account.');
  return answer(200, service.hiring.askRoster(driver, body.send, me));
}

function createApplication({ service, body, me }) {
  const name = text(body.name);
  const problems = [];
  if (!name) problems.push('name must be a text');
  for (const key of ['phone', 'email', 'position']) if (body[key] !== undefined && typeof body[key] !== 'string') problems.push(`${key} must be a text`);
  if (body.phone !== undefined && !/^\+[1-9]\d{7,14}$/.test(body.phone)) problems.push('phone must be an international number');
  if (body.email !== undefined && !EMAIL.test(body.email)) problems.push('email must be an e-mail address');
  if (!Array.isArray(body.send) || body.send.some((one) => one !== 'sms' && one !== 'email') || new Set(body.send).size !== body.send.length) problems.push('send must list sms and email at most once each');
  if (!body.phone && !body.email) problems.push('Give a phone number or an e-mail address.');
  if (problems.length) return badRequest(problems);
  if (body.send.includes('sms') && !body.phone) return badRequest('There is no phone number to text.');
  if (body.send.includes('email') && !body.email) return badRequest('There is no e-mail address to send to.');
  return answer(201, service.hiring.create({ name, phone: body.phone, email: body.email, position: text(body.position) || undefined, send: body.send }, me));
}

function listApplications({ service, query }) {
  const roster = query.get('source') === 'roster';
  const driver = query.get('driverUserId');
  const rows = service.hiring.applications.filter((one) => (one.source === 'roster') === roster && (!driver || one.candidateUserId === driver));
  return answer(200, { items: rows.map((one) => service.hiring.summary(one)) });
}

// The recruits who have an application on the board, and its id.
function applicationIndex({ service }) {
  const rows = service.hiring.applications.filter((one) => one.candidateUserId && one.source !== 'roster');
  return answer(200, rows.map((one) => ({ userId: one.candidateUserId, applicationId: one.id })));
}

function byDriver({ service, params }) {
  const found = service.hiring.applications.find((one) => one.candidateUserId === params.userId && one.source !== 'roster');
  return found ? answer(200, service.hiring.view(found)) : notFound('No application for this person.');
}

function changeSettings({ service, body, me }) {
  const hiring = service.hiring;
  const keys = Object.keys(body ?? {});
  if (keys.length === 0) return badRequest(['Nothing to change.']);
  const unknown = keys.filter((key) => key !== 'pspForEveryCandidate' && !CONTACTS.includes(key));
  if (unknown.length) return badRequest(unknown.map((key) => `property ${key} should not exist`));
  if ('pspForEveryCandidate' in body && typeof body.pspForEveryCandidate !== 'boolean') return badRequest(['pspForEveryCandidate must be a boolean']);
  for (const key of CONTACTS.filter((one) => one in body)) {
    const value = body[key];
    if (value !== null && typeof value !== 'string') return badRequest([`${key} must be a text or null`]);
    if (typeof value === 'string' && key.endsWith('Email') && value.trim() && !EMAIL.test(value.trim())) return badRequest([`${key} must be an e-mail address`]);
  }
  if ('pspForEveryCandidate' in body) hiring.settings.pspForEveryCandidate = body.pspForEveryCandidate;
  for (const key of CONTACTS.filter((one) => one in body)) hiring.settings[key] = text(body[key]) || null;
  hiring.touch(me);
  return answer(200, hiring.settingsView());
}

function uploadPolicy({ service, upload, me }) {
  const hiring = service.hiring;
  const read = pdfPart(upload, 'The drug and alcohol policy');
  if (read.problem) return badRequest(read.problem);
  const version = digest(read.file.data);
  if (hiring.settings.policy?.version !== version) {
    if (hiring.settings.policy) hiring.settings.pastPolicies.unshift({ ...hiring.settings.policy, replacedAt: iso(service.now()) });
    hiring.settings.policy = pdfFile(read.file.data, { originalName: read.file.filename, uploadedAt: iso(service.now()), uploadedByName: me.name });
    hiring.touch(me);
  }
  return answer(200, hiring.settingsView());
}

function pdfAnswer(file, name) {
  return { status: 200, body: file.bytes, contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${name}"` } };
}

// The current file, or the earlier one `version` names.
function fileOf(current, past, query) {
  const version = query.get('version');
  if (!version || version === current?.version) return current;
  return past.find((file) => file.version === version) ?? null;
}

function openPolicy({ service, query }) {
  const { policy, pastPolicies } = service.hiring.settings;
  const file = fileOf(policy, pastPolicies, query);
  return file ? pdfAnswer(file, file.originalName ?? 'drug-alcohol-policy.pdf') : notFound('No such policy on file.');
}

function typeProblem(hiring, typeCode) {
  return hiring.settings.companyPolicyTypes.some((type) => type.code === typeCode) ? null : 'typeCode must be one of the driver document types';
}

function titleProblem(title) {
  return title.length < 3 || title.length > 120 ? 'title must have 3 to 120 characters' : null;
}

function addPolicy({ service, upload, me }) {
  const hiring = service.hiring;
  const read = pdfPart(upload, 'A company policy');
  if (read.problem) return badRequest(read.problem);
  const title = text(read.value('title'));
  const typeCode = text(read.value('typeCode')) || 'POLICY_ACK';
  const problem = titleProblem(title) ?? typeProblem(hiring, typeCode);
  if (problem) return badRequest([problem]);
  if (hiring.activePolicies().length >= MOST_ACTIVE_POLICIES) return answer(409, { message: 'The list takes 20 policies at a time.' });
  hiring.companyPolicies.push({
    id: `cp${hiring.companyPolicies.length + 1}`,
    title,
    typeCode,
    file: pdfFile(read.file.data, { originalName: read.file.filename, uploadedAt: iso(service.now()), uploadedByName: me.name }),
    pastFiles: [],
    retiredAt: null,
    retiredByName: null,
  });
  hiring.touch(me);
  return answer(201, hiring.settingsView());
}

function withPolicy(handler) {
  return (request) => {
    const policy = request.service.hiring.policy(request.params.id);
    return policy ? handler(request, policy) : notFound('No such company policy.');
  };
}

const activeOnly = (handler) =>
  withPolicy((request, policy) => (policy.retiredAt ? answer(409, { message: 'That policy is off the list.' }) : handler(request, policy)));

function replacePolicyFile({ service, upload, me }, policy) {
  const read = pdfPart(upload, 'A company policy');
  if (read.problem) return badRequest(read.problem);
  if (digest(read.file.data) !== policy.file.version) {
    policy.pastFiles.unshift({ ...policy.file, replacedAt: iso(service.now()) });
    policy.file = pdfFile(read.file.data, { originalName: read.file.filename, uploadedAt: iso(service.now()), uploadedByName: me.name });
    service.hiring.touch(me);
  }
  return answer(200, service.hiring.settingsView());
}

function changePolicy({ service, body, me }, policy) {
  const title = body.title === undefined ? policy.title : text(body.title);
  const typeCode = body.typeCode === undefined ? policy.typeCode : text(body.typeCode);
  // A type the list no longer offers may stay as it is.
  const problem = titleProblem(title) ?? (typeCode === policy.typeCode ? null : typeProblem(service.hiring, typeCode));
  if (problem) return badRequest([problem]);
  Object.assign(policy, { title, typeCode });
  service.hiring.touch(me);
  return answer(200, service.hiring.settingsView());
}

function removePolicy({ service, me }, policy) {
  Object.assign(policy, { retiredAt: iso(service.now()), retiredByName: me.name });
  service.hiring.touch(me);
  return answer(200, service.hiring.settingsView());
}

function openCompanyPolicy(request) {
  const policy = request.service.hiring.policy(request.params.id);
  if (!policy) return templatePolicyFile(request);
  const file = fileOf(policy.file, policy.pastFiles, request.query);
  return file ? pdfAnswer(file, file.originalName ?? 'company-policy.pdf') : notFound('No such PDF of this policy.');
}

function paperForm({ params }) {
  const form = PAPER_FORMS.find((one) => one.key === params.key);
  return form ? pdfAnswer({ bytes: samplePdf(1) }, `blank-${form.key}.pdf`) : notFound('No such form.');
}

function candidateFiles({ service, params }) {
  const user = service.userById(params.userId);
  const papers = service.hiring.candidates.get(params.userId);
  if (!user || !user.candidate) return notFound('No such candidate.');
  return answer(200, {
    candidate: { id: user.id, name: user.name, email: user.email, phone: user.phone ?? null, createdAt: papers?.createdAt ?? null, active: user.active },
    files: (papers?.files ?? []).map(({ bytes, ...file }) => file),
    notes: structuredClone(papers?.notes ?? []),
  });
}

function candidateFile({ service, params }) {
  for (const papers of service.hiring.candidates.values()) {
    const file = papers.files.find((one) => one.id === params.fileId);
    if (file) return { status: 200, body: file.bytes, contentType: file.mimeType, headers: { 'Content-Disposition': `inline; filename="${file.originalName}"` } };
  }
  return notFound('No such file.');
}

const PDF_BODY_LIMIT = MOST_PDF_BYTES + 64 * 1024;
const read = { readOnlyView: false, roles: OFFICE };
const managers = { readOnlyView: false, roles: MANAGERS };

export const routes = [
  { method: 'GET', path: '/hiring', ...read, handler: listApplications },
  { method: 'POST', path: '/hiring', ...read, handler: createApplication },
  { method: 'POST', path: '/hiring/roster', ...read, handler: askRoster },
  { method: 'GET', path: '/hiring/by-driver', ...read, handler: applicationIndex },
  { method: 'GET', path: '/hiring/by-driver/:userId', ...read, handler: byDriver },
  { method: 'GET', path: '/hiring/settings', ...read, handler: ({ service }) => answer(200, service.hiring.settingsView()) },
  { method: 'PUT', path: '/hiring/settings', ...managers, handler: changeSettings },
  { method: 'POST', path: '/hiring/settings/policy', ...managers, bodyLimit: PDF_BODY_LIMIT, handler: uploadPolicy },
  { method: 'GET', path: '/hiring/settings/policy', ...read, handler: openPolicy },
  { method: 'POST', path: '/hiring/settings/company-policies', ...managers, bodyLimit: PDF_BODY_LIMIT, handler: addPolicy },
  { method: 'PATCH', path: '/hiring/settings/company-policies/:id', ...managers, handler: activeOnly(changePolicy) },
  { method: 'DELETE', path: '/hiring/settings/company-policies/:id', ...managers, handler: activeOnly(removePolicy) },
  { method: 'POST', path: '/hiring/settings/company-policies/:id/file', ...managers, bodyLimit: PDF_BODY_LIMIT, handler: activeOnly(replacePolicyFile) },
  { method: 'GET', path: '/hiring/settings/company-policies/:id/file', roles: OFFICE, readOnlyView: true, handler: openCompanyPolicy },
  { method: 'GET', path: '/hiring/paper-forms', ...read, handler: () => answer(200, { entries: structuredClone(PAPER_FORMS) }) },
  { method: 'GET', path: '/hiring/paper-forms/all', ...read, handler: () => pdfAnswer({ bytes: samplePdf(PAPER_FORMS.length) }, 'blank-hiring-papers.pdf') },
  { method: 'GET', path: '/hiring/paper-forms/:key', ...read, handler: paperForm },
  { method: 'GET', path: '/candidates/:userId/files', ...read, handler: candidateFiles },
  { method: 'GET', path: '/candidates/files/:fileId/file', ...read, handler: candidateFile },
  ...checkRoutes,
];
