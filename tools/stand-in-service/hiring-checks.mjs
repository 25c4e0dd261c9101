// One application as its page reads and changes it: what he filled in and signed, the
// checks before he drives, his link sent again or reopened, the hire and the close, the
// office's files and notes, and the 30-day checks — the driving record of each state,
// the previous employers' requests, calls, closes and answers, and the PSP report.
import { randomBytes } from 'node:crypto';
import { COMPANY, fleetDay, HIRING_DETAILS } from './fixture.mjs';
import { formParts } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';

const DAY_MS = 86_400_000;
const MANAGERS = ['manager', 'admin'];
const LINK_DAYS = 7;
const MOST_FILE_BYTES = 16_777_216;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const ACTIVE = ['invited', 'in_progress', 'submitted'];
const CLOSED = ['withdrawn', 'rejected', 'filed_to_driver'];
const HIRING_FORMS = ['application', 'rights_notice', 'employer_release', 'fcra_disclosure_authorization', 'clearinghouse_limited_consent', 'drug_alcohol_policy'];
export const FILE_KINDS = [
  'cdl_front', 'cdl_back', 'medical_card', 'clearinghouse_query', 'drug_alcohol_policy_receipt', 'drug_test_result', 'return_to_duty_documentation',
  'medical_certificate', 'registry_verification', 'road_test', 'mvr', 'psp_report', 'employer_response', 'good_faith_record', 'other',
];
const REPLACEABLE = new Set(['cdl_front', 'cdl_back', 'medical_card']);
const METHODS = ['phone', 'fax', 'mail', 'email'];

const iso = (ms) => new Date(ms).toISOString();
// Days as the fleet counts them, as the pages do.
const dayOf = fleetDay;
const text = (value) => (typeof value === 'string' ? value.trim().replace(/\s+/g, ' ') : '');
const DAY = /^\d{4}-\d{2}-\d{2}$/;

// The detail the page reads, laid out around the stand-in's start from the fixture.
export function seedDetail(application, items, start) {
  const detail = HIRING_DETAILS[application.id] ?? {};
  const at = (days) => (days === undefined || days === null ? null : iso(start - days * DAY_MS));
  const base = Date.parse(application.submittedAt ?? application.linkSentAt ?? application.linkSharedAt ?? iso(start));
  const [firstName, ...rest] = application.name.split(' ');
  const applicant = {
    firstName, middleName: null, lastName: rest.join(' ') || null, phone: application.phone, email: application.email, dateOfBirth: application.applicant.dateOfBirth,
    ssnOnFile: false, ssnLast4: null, addresses: [], allLicensesListed: false, experience: [], accidents: [], noAccidents: null, violations: [], noViolations: null,
    licenseDenied: null, licenseDeniedDetails: null, preEmploymentPositiveOrRefusal: null, preEmploymentReturnToDuty: null, employers: [], employmentGaps: null,
    licenses: application.licenseStates.map((state) => ({ state: state.toUpperCase(), number: null, class: 'A', endorsements: [], expiresOn: null, commercial: true })),
    ...detail.applicant,
  };
  const ok = (key) => items.find((item) => item.key === key)?.state === 'ok';
  const when = (offsetDays) => iso(base - offsetDays * DAY_MS);
  const stepsFixture = detail.steps ?? {};
  const converted = (fields) => Object.fromEntries(Object.entries(fields ?? {}).map(([key, value]) => (key.endsWith('DaysAgo') ? [key.replace(/DaysAgo$/, 'At'), at(value)] : [key, value])));
  const medicalFixture = stepsFixture.medical;
  const steps = {
    drugAlcoholPolicy: { materialsGivenAt: null, receiptSignedAt: null, recordedByName: null, ...(ok('drug_alcohol_policy') ? { materialsGivenAt: when(1), receiptSignedAt: when(1), recordedByName: 'Olive Office' } : {}), ...converted(stepsFixture.drugAlcoholPolicy) },
    clearinghouse: {
      consentRequestedAt: null, consentGivenAt: null, queriedAt: null, result: null,
      ...(ok('clearinghouse') ? { consentRequestedAt: when(1), consentGivenAt: when(1), queriedAt: dayOf(base), result: 'clear' } : {}),
      ...(items.find((item) => item.key === 'clearinghouse')?.state === 'blocked' ? { consentRequestedAt: when(1), consentGivenAt: when(1), queriedAt: dayOf(base), result: 'prohibited' } : {}),
      ...converted(stepsFixture.clearinghouse),
    },
    drugTest: {
      orderedAt: null, clinic: null, collectedAt: null, result: null, resultAt: null, exception: null,
      ...(ok('drug_test') ? { orderedAt: dayOf(base - DAY_MS), clinic: 'Concentra Phoenix Sky Harbor', collectedAt: dayOf(base - DAY_MS), result: 'negative', resultAt: dayOf(base) } : {}),
      ...converted(stepsFixture.drugTest),
    },
    medical: {
      expiresOn: null, examinerName: null, registryNumber: null, registryVerifiedAt: null, registryVerifiedByName: null,
      ...(ok('medical') ? { expiresOn: dayOf(start + 400 * DAY_MS), examinerName: 'Dr. Ellen Park', registryNumber: '3344556677', registryVerifiedAt: when(0), registryVerifiedByName: 'Olive Office' } : {}),
      ...(medicalFixture ? { examinerName: medicalFixture.examinerName ?? null, registryNumber: medicalFixture.registryNumber ?? null, expiresOn: dayOf(start + medicalFixture.expiresInDays * DAY_MS) } : {}),
    },
    roadTest: { mode: null, jobNeedsTankOrMultiTrailer: false, testedAt: null, examinerName: null, ...(ok('road_test') ? { mode: 'road_test', testedAt: dayOf(base), examinerName: 'Mona Manager' } : {}) },
    returnToDuty: { documentedAt: null, recordedByName: null, note: null },
    mvr: (stepsFixture.mvr ?? []).map((one) => ({ requestedAt: null, receivedAt: null, recordedByName: null, ...converted(one) })),
    psp: { wanted: false, orderedAt: null, receivedAt: null, ...converted(stepsFixture.psp) },
  };
  for (const item of items) if (detail.canDriveNeeds?.[item.key]) item.need = detail.canDriveNeeds[item.key];

  // His signatures: those the fixture names, else every hiring form once he sent it.
  const sent = application.submittedAt !== null && !['invited', 'in_progress'].includes(application.status);
  const signed = detail.signed ?? (application.source === 'roster' ? (sent ? { application: null } : {}) : sent ? Object.fromEntries(HIRING_FORMS.map((kind) => [kind, null])) : {});
  const signatures = Object.entries(signed).map(([kind, days], n) => {
    const fields = typeof days === 'object' && days !== null ? days : { daysAgo: days };
    return { id: `sig-${application.id}-${n + 1}`, kind, signedAt: fields.daysAgo === null || fields.daysAgo === undefined ? iso(base) : at(fields.daysAgo), typedName: application.name, formVersion: '2026-01', policyVersion: fields.version ?? null };
  });
  const outstanding = detail.formsOutstanding ?? (['invited', 'in_progress'].includes(application.status) ? (application.source === 'roster' ? ['application'] : HIRING_FORMS.filter((kind) => !(kind in signed))) : []);
  const files = (detail.files ?? []).map((file) => {
    const png = /\.(jpg|png)$/.test(file.originalName);
    const bytes = png ? samplePng() : samplePdf(1);
    return { state: null, employerId: null, replacedAt: null, replacedByName: null, withheld: false, ...file, mimeType: png ? 'image/png' : 'application/pdf', size: bytes.length, addedAt: at(file.daysAgo), bytes, daysAgo: undefined };
  });
  const checks = (detail.employerChecks ?? []).map((check) => ({
    employerId: check.employerId,
    sentTo: check.sentTo ?? null,
    firstSentAt: at(check.firstSentDaysAgo),
    respondedAt: at(check.respondedDaysAgo),
    closedAt: at(check.respondedDaysAgo),
    closedReason: check.respondedDaysAgo === undefined ? null : 'responded',
    closedNote: null,
    closedByName: null,
    attempts: (check.attempts ?? []).map(({ daysAgo, ...attempt }) => ({ byName: null, note: null, automatic: false, delivery: null, deliveryDetail: null, ...attempt, at: at(daysAgo) })),
    nextAutomatic: check.nextAutomatic ? { kind: check.nextAutomatic.kind, on: check.nextAutomatic.inDays === undefined ? null : dayOf(start + check.nextAutomatic.inDays * DAY_MS) } : null,
    declined: null,
    response: check.response ?? null,
    responseWithheld: false,
  }));
  const audit = [
    { at: application.createdAt, byName: 'Olive Office', action: 'created the application', note: null },
    ...(application.linkSentAt ? [{ at: application.linkSentAt, byName: 'Olive Office', action: 'sent his link', note: null }] : []),
    ...(application.linkOpenedAt ? [{ at: application.linkOpenedAt, byName: application.name, action: 'opened his link', note: null }] : []),
    ...(application.submittedAt ? [{ at: application.submittedAt, byName: application.name, action: 'sent the application', note: null }] : []),
    ...(application.hiredOn ? [{ at: `${application.hiredOn}T16:00:00.000Z`, byName: detail.hiredByName ?? 'Mona Manager', action: 'hired him', note: null }] : []),
    ...(application.closedAt ? [{ at: application.closedAt, byName: 'Mona Manager', action: application.status === 'rejected' ? 'rejected the application' : 'closed the application as withdrawn', note: application.closedReason }] : []),
  ];
  Object.assign(application, {
    detailed: Boolean(HIRING_DETAILS[application.id]),
    applicant,
    applicationProblems: detail.applicationProblems ?? [],
    employmentCoverageGaps: detail.employmentCoverageGaps ?? [],
    steps,
    signatures,
    formsOutstanding: outstanding,
    files,
    notes: (detail.notes ?? []).map(({ daysAgo, ...note }) => ({ ...note, at: at(daysAgo) })),
    audit,
    esignConsentAt: at(detail.esignConsentDaysAgo) ?? (sent ? iso(base) : null),
    hiredByName: application.hiredOn ? (detail.hiredByName ?? 'Mona Manager') : null,
    filedDocumentIds: application.hiredOn || application.status === 'filed_to_driver' ? Array.from({ length: detail.filed ?? 1 }, (_, n) => `doc-${application.id}-${n + 1}`) : [],
    closedByName: application.closedAt ? 'Mona Manager' : null,
    linkEmail: application.linkBounced ? { delivery: 'bounced', to: application.email, detail: '550 mailbox unavailable' } : null,
    lastSendProblem: null,
    mvrStates: detail.mvrStates ?? application.licenseStates.map((state) => state.toUpperCase()),
    employersToVerify: detail.employersToVerify ?? [],
    employerChecks: checks,
    employerRequestsApprovedAt: at(detail.employerRequestsApprovedDaysAgo),
    employerRequestsApprovedByName: detail.employerRequestsApprovedByName ?? null,
    employerRelease: detail.employerRelease ? { title: detail.employerRelease.title, signedAt: at(detail.employerRelease.signedDaysAgo), usable: detail.employerRelease.usable, problem: detail.employerRelease.problem } : null,
    drugAlcoholAskedOf: detail.drugAlcoholAskedOf ?? [],
    employerWindowEndsOn: detail.employerWindow?.endsOn ?? null,
    employerWindowSource: detail.employerWindow?.source ?? null,
  });
}

// "Can he drive?" read again from what is recorded, for the item a change touched.
export function reassess(application, key, today) {
  const item = application.canDrive.items.find((one) => one.key === key);
  if (!item) return;
  const { steps } = application;
  const set = (state, need = null) => Object.assign(item, { state, need: state === 'ok' ? null : need });
  switch (key) {
    case 'drug_alcohol_policy': {
      const step = steps.drugAlcoholPolicy;
      if (step.materialsGivenAt && step.receiptSignedAt) set('ok');
      else set('missing', step.materialsGivenAt ? 'Keep his signed receipt.' : 'Give him the policy materials.');
      break;
    }
    case 'clearinghouse': {
      const step = steps.clearinghouse;
      if (step.result === 'prohibited') set('blocked', 'The Clearinghouse answered: prohibited.');
      else if (step.queriedAt && step.result === 'clear') set('ok');
      else if (step.consentRequestedAt && !step.consentGivenAt) set('waiting', 'Waiting on his consent in the Clearinghouse.');
      else set('missing', 'Run the full query and record its answer.');
      break;
    }
    case 'drug_test': {
      const step = steps.drugTest;
      if (step.exception?.documentedAt || (step.result === 'negative' && step.resultAt)) set('ok');
      else if (step.result === 'positive' || step.result === 'refused') set('blocked', 'He may not drive: the test was positive or refused.');
      else if (step.orderedAt) set('waiting', 'Waiting on the result.');
      else set('missing', 'Order the pre-employment test.');
      break;
    }
    case 'medical': {
      const step = steps.medical;
      if (step.expiresOn && step.expiresOn < today) set('missing', `The certificate on file expired on ${step.expiresOn}.`);
      else if (step.expiresOn && step.examinerName && step.registryNumber && step.registryVerifiedAt) set('ok');
      else set('missing', 'Record the certificate and check the examiner on the National Registry.');
      break;
    }
    case 'road_test': {
      const step = steps.roadTest;
      if (step.mode === 'road_test' && step.testedAt && step.examinerName) set('ok');
      else if (step.mode === 'cdl_equivalent' && !step.jobNeedsTankOrMultiTrailer) set('ok');
      else set('missing', step.mode === 'cdl_equivalent' ? 'A CDL does not stand in for the road test on this job.' : 'Give him a road test, or accept his CDL.');
      break;
    }
    case 'prior_test_return_to_duty':
      if (steps.returnToDuty.documentedAt) set('ok');
      else set('blocked', 'Get his return-to-duty documentation.');
      break;
  }
  application.canDrive.ready = application.canDrive.items.every((one) => one.state === 'ok');
}

const employerName = (application, id) => application.applicant.employers.find((one) => one.id === id)?.name ?? 'Employer';

// The 30-day items, from what is recorded.
export function thirtyDayItems(application) {
  const items = application.mvrStates.map((state) => {
    const step = application.steps.mvr.find((one) => one.state === state);
    const done = Boolean(step?.receivedAt);
    return { key: `mvr:${state}`, state_code: state, employerId: null, label: `MVR — ${state}`, state: done ? 'ok' : step?.requestedAt ? 'waiting' : 'missing', need: done ? null : step?.requestedAt ? 'Waiting on the state.' : 'Order his driving record from this state.' };
  });
  for (const id of application.employersToVerify) {
    const check = application.employerChecks.find((one) => one.employerId === id);
    const done = Boolean(check?.respondedAt || check?.closedAt);
    items.push({
      key: `employer:${id}`, state_code: null, employerId: id, label: `Previous employer: ${employerName(application, id)}`,
      state: done ? 'ok' : check?.firstSentAt ? 'waiting' : 'missing',
      need: done ? null : check?.firstSentAt ? 'Waiting on their answer.' : 'Send the request, or call or fax them.',
    });
  }
  if (application.steps.psp.wanted) {
    const psp = application.steps.psp;
    items.push({ key: 'psp', state_code: null, employerId: null, label: 'PSP report', state: psp.receivedAt ? 'ok' : psp.orderedAt ? 'waiting' : 'missing', need: psp.receivedAt ? null : 'Order the PSP report.' });
  }
  return items;
}

const releaseSigned = (application) =>
  application.source === 'roster' ? Boolean(application.employerRelease?.usable) : application.signatures.some((one) => one.kind === 'employer_release');

// The record GET /hiring/{id} answers.
export function detailView(store, application) {
  const { thirty, licenseStates, detailed, files, signatures, ...fields } = application;
  const policies = new Map(store.companyPolicies.map((policy) => [`company_policy:${policy.id}`, policy]));
  return {
    ...structuredClone(fields),
    thirtyDay: store.thirtyDay(application),
    files: files.map(({ bytes, daysAgo, ...file }) => ({ ...file })),
    signatures: signatures.map(({ policyVersion, ...one }) => {
      const policy = policies.get(one.kind);
      return { ...one, policy: policy ? { version: policyVersion === 'old' ? 'an-earlier-version' : (policyVersion ?? policy.file.version), title: policy.title, typeCode: policy.typeCode } : null };
    }),
  };
}

// Requests.

function withApplication(handler, { open = false } = {}) {
  return (request) => {
    const application = request.service.hiring.application(request.params.id);
    if (!application) return notFound('No such application.');
    if (open && CLOSED.includes(application.status)) return answer(409, { message: 'This application is closed. Nothing more is done on it.' });
    return handler(request, application);
  };
}

const history = (service, application, me, action, note = null) => {
  application.audit.push({ at: iso(service.now()), byName: me.name, action, note });
  application.updatedAt = iso(service.now());
};

const view = (service, application) => answer(200, detailView(service.hiring, application));

function readDay(value, name, today) {
  if (value === null) return { value: null };
  if (typeof value !== 'string' || !DAY.test(value)) return { problem: `${name} must be a date` };
  if (value > today) return { problem: `${name} cannot be in the future` };
  return { value };
}

// What each step takes, checked as the service checks it.
const STEPS = {
  'drug-alcohol-policy': ['drug_alcohol_policy', (body, application, { now, me }) => {
    const step = application.steps.drugAlcoholPolicy;
    if ('materialsGiven' in body) {
      if (typeof body.materialsGiven !== 'boolean') return 'materialsGiven must be a boolean';
      step.materialsGivenAt = body.materialsGiven ? now : null;
    }
    if ('receiptSigned' in body) {
      if (typeof body.receiptSigned !== 'boolean') return 'receiptSigned must be a boolean';
      step.receiptSignedAt = body.receiptSigned ? now : null;
    }
    step.recordedByName = me.name;
    return null;
  }],
  clearinghouse: ['clearinghouse', (body, application, { now, today }) => {
    const step = application.steps.clearinghouse;
    if (body.consentRequested === true) step.consentRequestedAt ??= now;
    if (body.consentGiven === true) step.consentGivenAt ??= now;
    if ('queriedAt' in body) {
      const day = readDay(body.queriedAt, 'queriedAt', today);
      if (day.problem) return day.problem;
      step.queriedAt = day.value;
    }
    if ('result' in body) {
      if (!['clear', 'prohibited', null].includes(body.result)) return 'result must be clear or prohibited';
      step.result = body.result;
    }
    return null;
  }],
  'drug-test': ['drug_test', (body, application, { now, today, me }) => {
    const step = application.steps.drugTest;
    if ('exception' in body) {
      const exception = body.exception ?? {};
      const facts = ['participatedWithin30Days', 'testedWithin6MonthsOrRandom12Months', 'noViolationsKnownWithin6Months'];
      if (!facts.every((key) => exception[key] === true)) return 'All three facts have to hold for the exception.';
      if (!text(exception.programName)) return 'Name the testing program.';
      const day = readDay(exception.lastTestDate ?? null, 'lastTestDate', today);
      if (day.problem || !day.value) return day.problem ?? 'lastTestDate must be a date';
      step.exception = { ...Object.fromEntries(facts.map((key) => [key, true])), programName: text(exception.programName), lastTestDate: day.value, documentedAt: now, documentedByName: me.name };
      return null;
    }
    for (const key of ['orderedAt', 'collectedAt', 'resultAt']) {
      if (!(key in body)) continue;
      const day = readDay(body[key], key, today);
      if (day.problem) return day.problem;
      step[key] = day.value;
    }
    if ('clinic' in body) step.clinic = text(body.clinic) || null;
    if ('result' in body) {
      if (!['negative', 'positive', 'refused', 'cancelled', null].includes(body.result)) return 'result must be negative, positive, refused or cancelled';
      step.result = body.result;
    }
    if (step.orderedAt && !step.clinic) return 'Name the clinic.';
    return null;
  }],
  medical: ['medical', (body, application, { now, me }) => {
    const step = application.steps.medical;
    if ('expiresOn' in body) {
      if (body.expiresOn !== null && (typeof body.expiresOn !== 'string' || !DAY.test(body.expiresOn))) return 'expiresOn must be a date';
      step.expiresOn = body.expiresOn;
    }
    if ('examinerName' in body) step.examinerName = text(body.examinerName) || null;
    if ('registryNumber' in body) step.registryNumber = text(body.registryNumber) || null;
    if ('registryVerified' in body) {
      if (body.registryVerified && !step.registryNumber) return 'Enter the National Registry number before marking it verified.';
      Object.assign(step, body.registryVerified ? { registryVerifiedAt: now, registryVerifiedByName: me.name } : { registryVerifiedAt: null, registryVerifiedByName: null });
    }
    return null;
  }],
  'road-test': ['road_test', (body, application, { today }) => {
    const step = application.steps.roadTest;
    if ('mode' in body) {
      if (!['road_test', 'cdl_equivalent'].includes(body.mode)) return 'mode must be road_test or cdl_equivalent';
      step.mode = body.mode;
    }
    if ('jobNeedsTankOrMultiTrailer' in body) step.jobNeedsTankOrMultiTrailer = body.jobNeedsTankOrMultiTrailer === true;
    if ('testedAt' in body) {
      const day = readDay(body.testedAt, 'testedAt', today);
      if (day.problem) return day.problem;
      step.testedAt = day.value;
    }
    if ('examinerName' in body) step.examinerName = text(body.examinerName) || null;
    return null;
  }],
  'return-to-duty': ['prior_test_return_to_duty', (body, application, { now, me }) => {
    const step = application.steps.returnToDuty;
    if (body.documented === false) Object.assign(step, { documentedAt: null, recordedByName: null });
    else if (body.documented === true) {
      const note = text(body.note);
      if (note.length < 10 || note.length > 1000) return 'note must have 10 to 1000 characters';
      Object.assign(step, { documentedAt: step.documentedAt ?? now, recordedByName: me.name, note });
    } else return 'documented must be a boolean';
    return null;
  }],
  mvr: [null, (body, application, { now, me }) => {
    const state = typeof body.state === 'string' ? body.state : '';
    if (!/^[A-Z]{2}$/.test(state)) return 'state must be a two-letter code in capitals';
    if (body.requested !== true && body.received !== true) return 'Say whether the record was requested or received.';
    let step = application.steps.mvr.find((one) => one.state === state);
    if (!step) application.steps.mvr.push((step = { state, requestedAt: null, receivedAt: null, recordedByName: null }));
    if (body.requested === true) step.requestedAt ??= now;
    if (body.received === true) step.receivedAt ??= now;
    step.recordedByName = me.name;
    if (!application.mvrStates.includes(state)) application.mvrStates.push(state);
    return null;
  }],
  psp: [null, (body, application, { now }) => {
    const psp = application.steps.psp;
    if ('wanted' in body) {
      if (typeof body.wanted !== 'boolean') return 'wanted must be a boolean';
      psp.wanted = body.wanted;
    } else if (body.ordered === true) psp.orderedAt ??= now;
    else if (body.received === true) psp.receivedAt ??= now;
    else return 'Say whether the PSP report is wanted, ordered or received.';
    return null;
  }],
};

function recordStep(request, application) {
  const { service, params, body, me } = request;
  const found = STEPS[params.step];
  if (!found) return notFound('No such step.');
  if (application.source === 'roster') return answer(409, { message: 'An employment application of a driver already hired has no checks.' });
  const [item, change] = found;
  const now = iso(service.now());
  const today = dayOf(service.now());
  const problem = change(body ?? {}, application, { now, today, me });
  if (problem) return badRequest(problem);
  if (item) reassess(application, item, today);
  history(service, application, me, `recorded ${params.step.replace(/-/g, ' ')}`);
  return view(service, application);
}

// What became of each channel a link went by.
function deliver(service, application, send) {
  const delivery = {};
  for (const channel of send) {
    if (channel === 'sms') {
      if (!service.hiring.settings.canText) delivery.sms = { sent: false, problem: 'This carrier cannot send text messages.' };
      else delivery.sms = application.phone?.endsWith('0000') ? { sent: false, problem: 'The number is not a mobile phone.' } : { sent: true, problem: null };
    } else delivery.email = application.email?.endsWith('@reject.test') ? { sent: false, problem: 'The mail server refused the address.' } : { sent: true, problem: null };
  }
  return delivery;
}

function checkedSend(body, application) {
  const send = body?.send;
  if (!Array.isArray(send) || send.some((one) => one !== 'sms' && one !== 'email') || new Set(send).size !== send.length) return { problem: 'send must list sms and email at most once each' };
  if (send.includes('sms') && !application.phone) return { problem: 'There is no phone number on this application to text.' };
  if (send.includes('email') && !application.email) return { problem: 'There is no e-mail address on this application.' };
  return { send };
}

function newLink(service, application, send, share, me, action) {
  const now = service.now();
  const delivery = deliver(service, application, send);
  const failed = Object.values(delivery).find((one) => !one.sent);
  const sent = Object.values(delivery).some((one) => one.sent);
  Object.assign(application, {
    linkSentAt: sent ? iso(now) : application.linkSentAt,
    linkSharedAt: share || !sent ? iso(now) : application.linkSharedAt,
    linkOpenedAt: null,
    linkExpiresAt: iso(now + LINK_DAYS * DAY_MS),
    linkBounced: null,
    linkEmail: null,
    lastSendProblem: failed?.problem ?? null,
  });
  history(service, application, me, action);
  const link = { url: `https://apply.stand-in.test/apply/${randomBytes(12).toString('hex')}`, expiresAt: application.linkExpiresAt, carrierName: COMPANY.name };
  return { ...(send.length ? { delivery } : {}), ...(share || !sent ? { link } : {}), notice: null };
}

function sendLink({ service, body, me }, application) {
  if (!ACTIVE.includes(application.status)) return answer(409, { message: 'A link is sent only while the application is open.' });
  const checked = checkedSend(body, application);
  if (checked.problem) return badRequest(checked.problem);
  return answer(200, newLink(service, application, checked.send, body.share === true, me, checked.send.length ? 'sent a new link' : 'made a new link to share'));
}

function editLink({ service, body, me }, application) {
  if (application.status !== 'submitted') return answer(409, { message: 'Only a sent application can be reopened.' });
  const checked = checkedSend(body, application);
  if (checked.problem) return badRequest(checked.problem);
  application.status = 'in_progress';
  application.signatures = application.signatures.filter((one) => one.kind !== 'application');
  if (!application.formsOutstanding.includes('application')) application.formsOutstanding.unshift('application');
  reassessApplication(application);
  return answer(200, newLink(service, application, checked.send, body.share === true, me, 'made an edit link'));
}

function reassessApplication(application) {
  const item = application.canDrive.items.find((one) => one.key === 'application');
  if (item && !application.signatures.some((one) => one.kind === 'application')) Object.assign(item, { state: 'waiting', need: 'He signs it again and sends it.' });
  application.canDrive.ready = application.canDrive.items.every((one) => one.state === 'ok');
}

function hire({ service, body, me }, application) {
  if (application.source === 'roster') return answer(409, { message: 'He already drives here.' });
  if (application.status !== 'submitted') return answer(409, { message: 'Only a sent application can be hired.' });
  const on = body?.on;
  if (typeof on !== 'string' || !DAY.test(on)) return badRequest(['on must be a date']);
  if (!application.canDrive.ready) {
    const open = application.canDrive.items.filter((one) => one.state !== 'ok').map((one) => one.label);
    return answer(409, { message: `He cannot be hired yet. Still open: ${open.join(', ')}.` });
  }
  Object.assign(application, {
    status: 'hired',
    hiredOn: on,
    hiredByName: me.name,
    filedDocumentIds: [...application.files.filter((file) => !file.replacedAt), ...application.signatures].map((one, n) => `doc-${application.id}-${n + 1}`),
  });
  history(service, application, me, 'hired him', `first day ${on}`);
  return answer(200, { id: application.id, status: application.status });
}

function close({ service, body, me }, application) {
  if (!ACTIVE.includes(application.status)) return answer(409, { message: 'This application is not open.' });
  if (!['withdrawn', 'rejected'].includes(body?.status)) return badRequest(['status must be withdrawn or rejected']);
  const reason = text(body.reason);
  if (!reason || reason.length > 2000) return badRequest('Write the reason — it stays on the record.');
  Object.assign(application, { status: body.status, closedAt: iso(service.now()), closedByName: me.name, closedReason: reason, linkExpiresAt: iso(service.now()) });
  history(service, application, me, body.status === 'rejected' ? 'rejected the application' : 'closed the application as withdrawn', reason);
  return answer(200, { id: application.id, status: application.status });
}

function addNote({ service, body, me }, application) {
  const note = typeof body?.text === 'string' ? body.text.trim() : '';
  if (!note || note.length > 2000) return badRequest(['text must have 1 to 2000 characters']);
  application.notes.push({ byName: me.name, at: iso(service.now()), text: note });
  return answer(201, { ok: true });
}

function addFile({ service, upload, me }, application) {
  // A driver already hired still has his employers' answers filed from here.
  if (CLOSED.includes(application.status) && application.status !== 'filed_to_driver') return answer(409, { message: 'This application is closed. Nothing more is done on it.' });
  const parts = formParts(upload);
  if (typeof parts === 'string') return badRequest(parts);
  const file = parts.find((part) => part.name === 'file' && part.filename !== null);
  const value = (name) => text(parts.find((part) => part.name === name && part.filename === null)?.data.toString('utf8') ?? '');
  const kind = value('kind');
  if (!file) return badRequest('file must hold the document');
  if (!FILE_KINDS.includes(kind)) return badRequest(['kind must be one of the file kinds']);
  const type = (file.contentType ?? '').toLowerCase();
  if (!(type.startsWith('image/') || type === 'application/pdf')) return badRequest('A file here is a photo or a PDF.');
  if (file.data.length === 0 || file.data.length > MOST_FILE_BYTES) return badRequest('A file here has 1 byte to 16 MB.');
  const employerId = value('employerId') || null;
  if (employerId && !application.employersToVerify.includes(employerId)) return badRequest('No such employer on this application.');
  const now = iso(service.now());
  if (REPLACEABLE.has(kind)) for (const held of application.files.filter((one) => one.kind === kind && !one.replacedAt)) Object.assign(held, { replacedAt: now, replacedByName: me.name });
  const added = {
    id: `hf-${application.id}-${application.files.length + 1}`, kind, state: value('state') || null, employerId, originalName: file.filename, mimeType: type, size: file.data.length,
    addedByName: me.name, addedAt: now, replacedAt: null, replacedByName: null, withheld: false, bytes: file.data,
  };
  application.files.push(added);
  if (kind === 'drug_alcohol_policy_receipt') {
    application.steps.drugAlcoholPolicy.receiptSignedAt ??= now;
    reassess(application, 'drug_alcohol_policy', dayOf(service.now()));
  }
  if (kind === 'employer_response' && employerId) {
    const check = checkOf(application, employerId);
    Object.assign(check, { respondedAt: check.respondedAt ?? now, closedAt: check.closedAt ?? now, closedReason: check.closedReason ?? 'responded' });
  }
  history(service, application, me, `attached ${kind.replace(/_/g, ' ')}`, file.filename);
  const { bytes, ...shown } = added;
  return answer(201, shown);
}

function openFile({ service, params }, application) {
  const file = application.files.find((one) => one.id === params.fileId);
  if (file) return { status: 200, body: file.bytes, contentType: file.mimeType, headers: { 'Content-Disposition': `inline; filename="${file.originalName}"` } };
  const signed = application.signatures.find((one) => one.id === params.fileId);
  if (signed) return { status: 200, body: samplePdf(1), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${signed.kind}.pdf"` } };
  return notFound('No such file on this application.');
}

// The previous employers.

function checkOf(application, employerId) {
  let check = application.employerChecks.find((one) => one.employerId === employerId);
  if (!check) {
    check = { employerId, sentTo: null, firstSentAt: null, respondedAt: null, closedAt: null, closedReason: null, closedNote: null, closedByName: null, attempts: [], nextAutomatic: null, declined: null, response: null, responseWithheld: false };
    application.employerChecks.push(check);
  }
  return check;
}

function withEmployer(handler) {
  return withApplication((request, application) => {
    if (!application.employersToVerify.includes(request.params.employerId)) return notFound('No such employer on this application.');
    if (CLOSED.includes(application.status) && application.status !== 'filed_to_driver') return answer(409, { message: 'This application is closed. Nothing more is done on it.' });
    const check = checkOf(application, request.params.employerId);
    if (check.closedAt) return answer(409, { message: 'This check is closed.' });
    return handler(request, application, check);
  });
}

// One e-mail to the employer's address; an address at a domain that bounces does.
function emailEmployer(service, application, check, me, automatic) {
  const employer = application.applicant.employers.find((one) => one.id === check.employerId);
  const to = check.sentTo ?? employer?.email ?? null;
  if (!to) return { sent: false, problem: 'There is no e-mail address for this employer.' };
  if (to.endsWith('@reject.test')) return { sent: false, problem: 'The mail server refused the address.' };
  const now = service.now();
  check.sentTo = to;
  check.firstSentAt ??= iso(now);
  const bounced = /\.bounce\.test$/.test(to);
  check.attempts.push({ method: 'email', at: iso(now), byName: automatic ? null : me.name, note: null, automatic, delivery: bounced ? 'bounced' : 'sent', deliveryDetail: bounced ? 'mailbox unavailable' : null });
  check.nextAutomatic = bounced ? { kind: 'bounced', on: null } : { kind: 'reminder', on: dayOf(now + 7 * DAY_MS) };
  return { sent: true, problem: null };
}

function requestAll({ service, me }, application) {
  if (CLOSED.includes(application.status) && application.status !== 'filed_to_driver') return answer(409, { message: 'This application is closed. Nothing more is done on it.' });
  if (application.employerRequestsApprovedAt) return answer(409, { message: 'The employer list is approved already.' });
  if (!releaseSigned(application)) return answer(409, { message: 'He has not signed the release to contact previous employers yet.' });
  const closes = new Set(firstAskCloses(service, application));
  const employerRequests = application.employersToVerify.map((employerId) => {
    const check = checkOf(application, employerId);
    if (check.firstSentAt || check.closedAt) return { employerId, outcome: 'already_sent' };
    if (closes.has(employerId)) {
      Object.assign(check, { closedAt: iso(service.now()), closedReason: 'not_required', closedNote: 'Answered already in his driver file, or this company.', closedByName: me.name });
      return { employerId, outcome: 'closed' };
    }
    return { employerId, outcome: emailEmployer(service, application, check, me, true).sent ? 'sent' : 'not_sent' };
  });
  Object.assign(application, { employerRequestsApprovedAt: iso(service.now()), employerRequestsApprovedByName: me.name });
  history(service, application, me, 'approved the employer list');
  const sent = employerRequests.filter((one) => one.outcome === 'sent').length;
  const notSent = employerRequests.filter((one) => one.outcome === 'not_sent').length;
  const closed = employerRequests.filter((one) => one.outcome === 'closed').length;
  const notice = `Employer list approved. Requests e-mailed to ${sent} ${sent === 1 ? 'employer' : 'employers'}${notSent ? `; ${notSent} could not be e-mailed — call or fax ${notSent === 1 ? 'it' : 'them'}` : ''}${closed ? `; ${closed} closed as not required` : ''}.`;
  return answer(200, { notice, employerRequests });
}

function requestOne({ service, me }, application, check) {
  if (!releaseSigned(application)) return answer(409, { message: 'He has not signed the release to contact previous employers yet.' });
  const email = emailEmployer(service, application, check, me, false);
  if (email.sent) history(service, application, me, `e-mailed ${employerName(application, check.employerId)}`);
  return answer(200, { delivery: { email } });
}

function logAttempt({ service, body, me }, application, check) {
  if (!METHODS.includes(body?.method)) return badRequest(['method must be phone, fax, mail or email']);
  const note = text(body.note);
  if (!note || note.length > 2000) return badRequest(['note must have 1 to 2000 characters']);
  check.attempts.push({ method: body.method, at: iso(service.now()), byName: me.name, note, automatic: false, delivery: null, deliveryDetail: null });
  history(service, application, me, `logged a ${body.method} to ${employerName(application, check.employerId)}`, note);
  return answer(201, { ok: true });
}

function closeCheck({ service, body, me }, application, check) {
  const manager = MANAGERS.includes(me.role);
  const note = text(body?.note);
  if (!['good_faith', 'not_required'].includes(body?.reason)) return badRequest(['reason must be good_faith or not_required']);
  if (!note || note.length > 2000) return badRequest('Write why it is being closed — the note is the record.');
  if (body.reason === 'not_required') {
    if (!manager) return answer(403, { message: 'Only a manager can close a check as not required.' });
    if (note.length < 10) return badRequest('Say why this employer does not need to be asked — at least 10 characters.');
  } else {
    const counting = check.attempts.filter((one) => one.delivery !== 'bounced').length;
    if (counting === 0) return badRequest('A good-faith close needs at least one attempt on record.');
    if (counting < 3 && !manager) return answer(403, { message: `A good-faith close needs 3 attempts on record (${counting} so far).` });
    if (counting < 3 && note.length < 10) return badRequest('Say why no more attempts can be made — at least 10 characters.');
  }
  const now = iso(service.now());
  Object.assign(check, { closedAt: now, closedReason: body.reason, closedNote: note, closedByName: me.name, nextAutomatic: null });
  if (body.reason === 'good_faith') {
    const bytes = samplePdf(1);
    application.files.push({ id: `hf-${application.id}-${application.files.length + 1}`, kind: 'good_faith_record', state: null, employerId: check.employerId, originalName: 'good-faith-record.pdf', mimeType: 'application/pdf', size: bytes.length, addedByName: me.name, addedAt: now, replacedAt: null, replacedByName: null, withheld: false, bytes });
  }
  history(service, application, me, `closed the check of ${employerName(application, check.employerId)}`, note);
  return answer(200, { ok: true });
}

function correctEmail({ service, body, me }, application, check) {
  const email = typeof body?.email === 'string' ? body.email.trim().toLowerCase() : '';
  if (!EMAIL.test(email)) return badRequest(['email must be an e-mail address']);
  if (email === (check.sentTo ?? application.applicant.employers.find((one) => one.id === check.employerId)?.email ?? '').toLowerCase()) {
    return badRequest('That is the address already on file.');
  }
  Object.assign(check, { sentTo: email, nextAutomatic: null });
  history(service, application, me, `corrected the e-mail address of ${employerName(application, check.employerId)}`, email);
  return answer(200, { ok: true });
}

// The employers a first ask closes instead of e-mailing: this company itself, and those whose
// answer is already in his driver file.
function firstAskCloses(service, application) {
  const driverId = application.source === 'roster' ? application.candidateUserId : null;
  const answered = new Set(
    [...service.documents.records.values()]
      .filter((record) => !record.voided && record.typeCode === 'PEV' && driverId && record.driverUserId === driverId && record.employerName)
      .map((record) => record.employerName.trim().toLowerCase()),
  );
  return application.employersToVerify.filter((id) => {
    const name = (application.applicant.employers.find((one) => one.id === id)?.name ?? '').trim().toLowerCase();
    return name !== '' && (name === COMPANY.name.toLowerCase() || answered.has(name));
  });
}

// The previous-employer checks of a driver on the roster: the application that holds them (his
// filed employment application, else the hiring application he was hired from), and where he
// stands without one.
function employerChecksOf({ service, query }) {
  const driver = service.userById(query.get('driverUserId') ?? '');
  if (!driver || driver.candidate || !(driver.role === 'driver' || driver.alsoDrives)) return notFound('No such driver.');
  const his = service.hiring.applications.filter((one) => one.candidateUserId === driver.id);
  const newest = (list) => [...list].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1))[0] ?? null;
  const roster = newest(his.filter((one) => one.source === 'roster' && one.status === 'filed_to_driver'));
  const hired = newest(his.filter((one) => one.source !== 'roster' && one.status === 'hired'));
  const open = newest(his.filter((one) => one.source === 'roster' && ['invited', 'in_progress'].includes(one.status)));
  const holder = roster ?? hired;
  const release = holder?.employerRelease ?? null;
  const context = {
    holder: holder ? (holder === roster ? 'roster' : 'hired') : null,
    driver: { id: driver.id, active: driver.active },
    release: release ? { ...release } : null,
    openRosterApplication: open ? { id: open.id, createdAt: open.createdAt } : null,
    window: driver.hiredOn ? { endsOn: driver.hiredOn, source: 'hire_date' } : null,
    firstAskCloses: holder ? firstAskCloses(service, holder).length : 0,
  };
  if (!holder) return answer(200, { context });
  const { employerRequestsApprovedAt, employersToVerify, employerChecks, employerWindowEndsOn, employerWindowSource, drugAlcoholAskedOf, submittedAt, createdAt, applicant } = holder;
  return answer(200, {
    id: holder.id,
    context,
    ...structuredClone({ employerRequestsApprovedAt, employersToVerify, employerChecks, employerWindowEndsOn, employerWindowSource, drugAlcoholAskedOf, submittedAt, createdAt }),
    applicant: { employers: structuredClone(applicant.employers) },
  });
}

// The driver sends back the employment application asked of him from his driver file, listing
// `employers` and signing the release to contact them.
export function sendBackRosterApplication(service, { driverUserId, employers } = {}) {
  const application = service.hiring.applications.find((one) => one.source === 'roster' && one.candidateUserId === driverUserId && ['invited', 'in_progress'].includes(one.status));
  if (!application) return 'He has no employment application open.';
  if (!Array.isArray(employers) || employers.some((one) => typeof one?.name !== 'string')) return 'employers is a list of { name, email? }.';
  const now = iso(service.now());
  const listed = employers.map((one, n) => ({
    street: null, city: one.city ?? null, state: one.state ?? null, zip: null, contactName: null, phone: null, email: one.email ?? null, fax: null, position: 'Driver',
    from: one.from ?? '2020-01', to: one.to ?? '2024-01', reasonForLeaving: null, droveCmv: true, subjectToFmcsrs: true, dotTested: true, testedUnder: null,
    ...one, id: `e${n + 1}`,
  }));
  const driver = service.userById(driverUserId);
  Object.assign(application, {
    status: 'filed_to_driver',
    submittedAt: now,
    updatedAt: now,
    applicant: { ...application.applicant, employers: listed },
    signatures: [...application.signatures, { id: `sig-${application.id}-${application.signatures.length + 1}`, kind: 'application', signedAt: now, typedName: application.name, formVersion: '2026-01', policyVersion: null }],
    formsOutstanding: [],
    employersToVerify: listed.map((one) => one.id),
    employerChecks: [],
    employerRelease: { title: 'Release to contact previous employers', signedAt: now, usable: true, problem: null },
    employerWindowEndsOn: driver?.hiredOn ?? null,
    employerWindowSource: driver?.hiredOn ? 'hire_date' : null,
  });
  application.audit.push({ at: now, byName: application.name, action: 'sent the application', note: null });
  return { id: application.id, status: application.status };
}

const office = { readOnlyView: false, roles: OFFICE };
const managers = { readOnlyView: false, roles: MANAGERS };
const FILE_BODY_LIMIT = MOST_FILE_BYTES + 64 * 1024;

export const routes = [
  { method: 'GET', path: '/hiring/employer-checks', ...office, handler: employerChecksOf },
  { method: 'GET', path: '/hiring/:id', ...office, handler: withApplication(({ service }, application) => view(service, application)) },
  { method: 'PATCH', path: '/hiring/:id/steps/:step', ...office, handler: withApplication(recordStep, { open: true }) },
  { method: 'POST', path: '/hiring/:id/link', ...office, handler: withApplication(sendLink) },
  { method: 'POST', path: '/hiring/:id/edit-link', ...office, handler: withApplication(editLink) },
  { method: 'POST', path: '/hiring/:id/hire', ...managers, handler: withApplication(hire) },
  { method: 'POST', path: '/hiring/:id/close', ...managers, handler: withApplication(close) },
  { method: 'POST', path: '/hiring/:id/notes', ...office, handler: withApplication(addNote) },
  { method: 'POST', path: '/hiring/:id/files', ...office, bodyLimit: FILE_BODY_LIMIT, handler: withApplication(addFile) },
  { method: 'GET', path: '/hiring/:id/files/:fileId', ...office, handler: withApplication(openFile) },
  { method: 'POST', path: '/hiring/:id/employers/request-all', ...office, handler: withApplication(requestAll) },
  { method: 'POST', path: '/hiring/:id/employers/:employerId/request', ...office, handler: withEmployer(requestOne) },
  { method: 'POST', path: '/hiring/:id/employers/:employerId/attempts', ...office, handler: withEmployer(logAttempt) },
  { method: 'POST', path: '/hiring/:id/employers/:employerId/close', ...office, handler: withEmployer(closeCheck) },
  { method: 'PATCH', path: '/hiring/:id/employers/:employerId/email', ...managers, handler: withEmployer(correctEmail) },
];

