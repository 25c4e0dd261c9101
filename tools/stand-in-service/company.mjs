// The company page: papers added as they are (never watched for expiry), the policies the
// company writes and signs itself with their versions and signatures, and the AI's drafts
// of them, which finish a few seconds after they start.
import { COMPANY, COMPANY_DOCUMENTS, COMPANY_DRAFTS, COMPANY_PAPERS, COMPANY_PAPER_TYPES, PAPER_CATALOGUE } from './fixture.mjs';
import { formParts } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { samplePdf, samplePng } from './sample-files.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';

const MANAGERS = ['manager', 'admin'];
const DAY_MS = 86_400_000;
// How long the stand-in's AI takes with a draft.
export const DRAFTING_MS = 3000;
const FILE_BYTES = 26_214_400;
const EXAMPLE_BYTES = 10_485_760;
const GAP = /\[\[[^[\]\r\n]{3,120}\]\]/;

const iso = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');

export class CompanyStore {
  constructor(now, documents) {
    this.now = now;
    this.documents = documents;
    const start = now();
    for (const type of COMPANY_PAPER_TYPES) if (!documents.type(type.code)) documents.types.push({ ...type });
    this.added = COMPANY_DOCUMENTS.map(({ addedDaysAgo, kind, pages, ...fields }) => {
      const bytes = kind === 'png' ? samplePng() : samplePdf(pages ?? 1);
      return { ...fields, mimeType: kind === 'png' ? 'image/png' : 'application/pdf', bytes, addedAt: iso(start - addedDaysAgo * DAY_MS), removed: false };
    });
    this.addedCount = this.added.length;
    this.papers = COMPANY_PAPERS.map((paper) => ({
      series: paper.series,
      typeCode: paper.typeCode,
      versions: paper.versions.map(({ savedDaysAgo, ...version }) => ({ ...version, savedAt: iso(start - savedDaysAgo * DAY_MS) })),
      signatures: paper.signatures.map(({ signedDaysAgo, ...signature }) => ({ ...signature, signedAt: iso(start - signedDaysAgo * DAY_MS), documentId: null })),
      retiredAt: paper.retiredDaysAgo ? iso(start - paper.retiredDaysAgo * DAY_MS) : null,
      retiredByName: paper.retiredByName ?? null,
    }));
    this.runs = COMPANY_DRAFTS.map(({ startedHoursAgo, instructions, ...run }) => ({
      ...run,
      typeLabel: documents.type(run.typeCode)?.label ?? run.typeCode,
      status: 'ready',
      startedAt: iso(start - startedHoursAgo * 3_600_000),
      finishedAt: iso(start - startedHoursAgo * 3_600_000 + 40_000),
      startedByName: 'Mona Manager',
      model: 'stand-in-drafter-1',
      materials: { instructions, example: null },
      revising: null,
      problems: [],
      baseBody: null,
      problem: null,
      savedAs: null,
    }));
    this.runCount = this.runs.length;
    // Papers asked of the service's team, by type code.
    this.requests = new Map();
    this.requestCount = 0;
  }

  paper(series) {
    return this.papers.find((paper) => paper.series === series) ?? null;
  }

  // The paper and version a template code names ("{series}-v{n}").
  template(code) {
    const [, series, version] = /^(.+)-v(\d+)$/.exec(code ?? '') ?? [];
    const paper = this.paper(series);
    const held = paper?.versions.find((one) => String(one.version) === version);
    return held ? { paper, version: held } : null;
  }

  // A run as the service answers it: a drafting one finishes once its time has passed.
  run(id) {
    const run = this.runs.find((one) => one.id === id) ?? null;
    if (run?.status === 'drafting' && this.now() >= Date.parse(run.startedAt) + DRAFTING_MS) finish(this, run);
    return run;
  }
}

const templateCode = (paper, version) => `${paper.series}-v${version.version}`;
const typeOf = (service, code) => service.documents.type(code);

// The paper as the company-papers list shows it.
export function shownPaper(service, paper) {
  const type = typeOf(service, paper.typeCode);
  const current = paper.versions.at(-1);
  const last = paper.signatures.at(-1) ?? null;
  return {
    series: paper.series,
    typeCode: paper.typeCode,
    typeLabel: type?.label ?? paper.typeCode,
    typeActive: type?.active !== false,
    current: { templateCode: templateCode(paper, current), ...current },
    retired: paper.retiredAt !== null,
    retiredAt: paper.retiredAt,
    retiredByName: paper.retiredByName,
    lastSigned: last ? { templateCode: `${paper.series}-v${last.version}`, ...last } : null,
    currentSigned: last?.version === current.version,
    versions: paper.versions.map((version) => ({
      templateCode: templateCode(paper, version),
      version: version.version,
      savedAt: version.savedAt,
      savedByName: version.savedByName,
      signed: paper.signatures.filter((signature) => signature.version === version.version).length,
    })),
  };
}

// Papers added as they are.

const shownAdded = ({ bytes, removed, ...paper }) => ({ ...paper, bytes: bytes.length });

function addPapers({ service, upload, me }) {
  const parts = formParts(upload);
  if (typeof parts === 'string') return badRequest(parts);
  const files = parts.filter((part) => part.name === 'files' && part.filename !== null);
  const value = (name) => parts.find((part) => part.name === name)?.data.toString('utf8') ?? '';
  if (files.length === 0) return badRequest(['files must hold at least one file']);
  if (files.length > 20) return badRequest(['At most 20 files a request.']);
  const title = text(value('title'));
  const note = text(value('note'));
  const items = [];
  const failedFiles = [];
  for (const file of files) {
    const type = (file.contentType ?? '').toLowerCase();
    if (file.data.length === 0) failedFiles.push({ fileName: file.filename, reason: 'the file is empty' });
    else if (file.data.length > FILE_BYTES) failedFiles.push({ fileName: file.filename, reason: 'it is larger than 25 MB' });
    else if (type !== 'application/pdf' && !type.startsWith('image/')) failedFiles.push({ fileName: file.filename, reason: 'only pictures and PDFs are filed here' });
    else {
      const company = service.company;
      const paper = {
        id: `cd${++company.addedCount}`,
        title: (files.length === 1 && title) || file.filename.replace(/\.[^.]+$/, ''),
        note,
        mimeType: type,
        bytes: Buffer.from(file.data),
        addedByName: me.name,
        addedAt: iso(service.now()),
        removed: false,
      };
      company.added.unshift(paper);
      items.push(shownAdded(paper));
    }
  }
  return answer(201, { items, failedFiles });
}

function addedPaper(service, id) {
  return service.company.added.find((paper) => paper.id === id && !paper.removed) ?? null;
}

function changeAdded({ service, params, body }) {
  const paper = addedPaper(service, params.id);
  if (!paper) return notFound('No such paper on the list.');
  if (body.title !== undefined) {
    if (text(body.title) === '' || text(body.title).length > 200) return badRequest(['title must be a text of 1 to 200 characters']);
    paper.title = text(body.title);
  }
  if (body.note !== undefined) {
    if (typeof body.note !== 'string' || body.note.length > 1000) return badRequest(['note must be a text of at most 1000 characters']);
    paper.note = body.note.trim();
  }
  return answer(200, shownAdded(paper));
}

function removeAdded({ service, params }) {
  const paper = addedPaper(service, params.id);
  if (!paper) return notFound('No such paper on the list.');
  // Taken off the list, kept: the office can ask for it back.
  paper.removed = true;
  return { status: 204, body: null };
}

function addedFile({ service, params }) {
  const paper = addedPaper(service, params.id);
  if (!paper) return notFound('No such paper on the list.');
  return { status: 200, body: paper.bytes, contentType: paper.mimeType, headers: { 'Content-Disposition': `inline; filename="${paper.id}"` } };
}

// The company's own papers.

function changeRetired(retire) {
  return ({ service, params, me }) => {
    const paper = service.company.paper(params.series);
    if (!paper) return notFound('No such paper.');
    paper.retiredAt = retire ? iso(service.now()) : null;
    paper.retiredByName = retire ? me.name : null;
    return answer(200, shownPaper(service, paper));
  };
}

function paperPdf({ service, params }) {
  const held = service.company.template(params.templateCode);
  if (!held) return notFound('No such paper.');
  return { status: 200, body: samplePdf(1), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${params.templateCode}.pdf"` } };
}

function savePaper({ service, body, me }) {
  const company = service.company;
  const type = typeOf(service, body.typeCode);
  const label = text(body.label);
  const problems = [];
  if (!type || type.scope !== 'company') problems.push('typeCode must name a document type kept under the company');
  else if (!type.active) problems.push('This document type is retired in Settings → Document types.');
  if (label === '' || label.length > 120) problems.push('label must be a text of 1 to 120 characters');
  if (typeof body.body !== 'string' || body.body.trim() === '' || body.body.trim().length > 20_000) problems.push('body must be a text of 1 to 20,000 characters');
  else if (GAP.test(body.body)) problems.push('Every gap in [[double brackets]] must be filled in before the paper is saved.');
  let run = null;
  let paper = null;
  if (body.runId !== undefined) {
    run = company.run(text(body.runId));
    if (!run || run.status !== 'ready') problems.push('runId must name a finished draft');
    else if (body.attested !== true) problems.push('attested must be true: someone has read every line');
    else if (run.revising) paper = company.paper(run.revising.series);
  } else if (body.series !== undefined) {
    paper = company.paper(text(body.series));
    if (!paper) problems.push('series must name a paper of the company');
    else if (String(paper.versions.at(-1).version) !== text(String(body.baseVersion ?? ''))) {
      return answer(409, { message: 'This paper has a newer version since you opened it. Reload the page and edit that one.' });
    }
  }
  if (problems.length) return badRequest(problems);
  const current = paper?.versions.at(-1) ?? null;
  // The same words again make no new version.
  if (current && current.label === label && current.body.trim() === body.body.trim()) return answer(200, savedAnswer(paper, current, type));
  const version = {
    version: (current?.version ?? 0) + 1,
    label,
    body: body.body,
    savedAt: iso(service.now()),
    savedByName: me.name,
    draftedWithAi: run !== null,
    drafted: run ? { instructions: Boolean(run.materials.instructions), example: run.materials.example ? { name: run.materials.example.name, whose: run.materials.example.whose } : null } : (current?.drafted ?? null),
  };
  if (!paper) {
    paper = { series: `${type.code.toLowerCase()}-${++company.runCount}`, typeCode: type.code, versions: [], signatures: [], retiredAt: null, retiredByName: null };
    company.papers.push(paper);
  }
  paper.versions.push(version);
  if (run) run.savedAs = { templateCode: templateCode(paper, version), version: version.version };
  return answer(201, savedAnswer(paper, version, type, current));
}

function savedAnswer(paper, version, type, before = null) {
  return {
    id: templateCode(paper, version),
    code: templateCode(paper, version),
    label: version.label,
    version: version.version,
    producesTypeCode: type.code,
    series: paper.series,
    draftedWithAi: version.draftedWithAi,
    createdByName: version.savedByName,
    supersedes: before ? templateCode(paper, before) : null,
  };
}

// The AI's drafts.

function finish(company, run) {
  run.finishedAt = iso(Date.parse(run.startedAt) + DRAFTING_MS);
  const instructions = run.materials.instructions ?? '';
  if (/\[fail\]/i.test(instructions)) {
    run.status = 'failed';
    run.problem = 'The AI could not make a paper of these instructions. Say more about what the paper is for.';
    return;
  }
  const type = company.documents.type(run.typeCode);
  const base = run.baseBody;
  run.status = 'ready';
  run.label = run.revising?.label ?? type?.label ?? run.typeCode;
  run.body = base
    ? `${base.trim()}\n\n${instructions}`
    : [run.label, `{{carrierName}} (USDOT {{usdot}}) has written this paper for its drivers and office.`, instructions || 'What the example says, in the company’s own words.', 'Questions go to [[name of the person to ask]].'].join('\n\n');
  run.gaps = base ? [] : ['name of the person to ask'];
  run.questions = base ? [] : ['Who keeps the signed copies, and for how long?'];
  run.checks = /\$|money|pay/i.test(instructions) ? [{ text: instructions.slice(0, 60), why: 'money' }] : [];
  run.citations = /CFR/.test(instructions) ? [{ cite: '49 CFR 999.1', about: null, known: false, fromInstructions: false }] : [];
}

function startDraft({ service, upload, me }) {
  const parts = formParts(upload);
  if (typeof parts === 'string') return badRequest(parts);
  const part = (name) => parts.find((one) => one.name === name);
  const value = (name) => part(name)?.data.toString('utf8') ?? '';
  const company = service.company;
  const type = typeOf(service, value('typeCode'));
  const instructions = value('instructions').trim();
  const file = part('file');
  const whose = value('exampleIs');
  const problems = [];
  if (!type || type.scope !== 'company' || !type.active) problems.push('typeCode must name an active document type kept under the company');
  if (instructions.length > 4000) problems.push('instructions must be at most 4,000 characters');
  let revising = null;
  if (part('revises')) {
    const held = company.template(value('revises'));
    if (!held) problems.push('revises must name a version of a company paper');
    else revising = { templateCode: value('revises'), series: held.paper.series, version: held.version.version, label: held.version.label, body: held.version.body };
  }
  if (file) {
    if (file.data.length === 0 || file.data.length >= EXAMPLE_BYTES) problems.push('file must be an example of under 10 MB');
    if (whose !== 'ours' && whose !== 'sample') problems.push('exampleIs must be ours or sample');
  }
  if (!file && !revising && instructions.length < 40) problems.push('Say what the paper must say, or attach an example.');
  if (problems.length) return badRequest(problems);
  const pdf = (file?.contentType ?? '') === 'application/pdf';
  const run = {
    id: `cr${++company.runCount}`,
    typeCode: type.code,
    typeLabel: type.label,
    status: 'drafting',
    revising: revising ? { templateCode: revising.templateCode, series: revising.series, version: revising.version, label: revising.label } : null,
    startedAt: iso(service.now()),
    finishedAt: null,
    startedByName: me.name,
    model: 'stand-in-drafter-1',
    materials: { instructions: instructions || null, example: file ? { name: file.filename, mimeType: file.contentType, pages: pdf ? 1 : null, whose } : null },
    label: null,
    body: null,
    gaps: [],
    questions: [],
    problems: [],
    checks: [],
    citations: [],
    baseBody: revising?.body ?? null,
    problem: null,
    savedAs: null,
  };
  company.runs.unshift(run);
  return answer(201, run);
}

function cancelDraft({ service, params }) {
  const run = service.company.run(params.id);
  if (!run) return notFound('No such draft.');
  if (run.status === 'drafting') {
    run.status = 'cancelled';
    run.finishedAt = iso(service.now());
    run.problem = 'Stopped before it finished. Nothing was saved.';
  }
  return answer(200, run);
}

// Drafts stay on the page for a day; saved ones and stopped ones leave it.
function openRuns(service) {
  const since = service.now() - DAY_MS;
  return service.company.runs
    .map((run) => service.company.run(run.id))
    .filter((run) => !run.savedAs && run.status !== 'cancelled' && Date.parse(run.startedAt) >= since);
}

// The company paper a signing opens, for the signing area.
export function companyPaperSigning(service, me, body) {
  const held = service.company.template(body.templateCode);
  if (!held) return notFound('No such paper to sign.');
  const type = typeOf(service, held.paper.typeCode);
  if (type?.active === false) return answer(409, { message: `“${type.label}” is retired in Settings → Document types, so this paper cannot be signed.` });
  if (held.paper.retiredAt) return answer(409, { message: 'This paper is retired; restore it to sign it.' });
  return {
    typeCode: held.paper.typeCode,
    formTitle: `${held.version.label} — version ${held.version.version}`,
    subjectName: COMPANY.name ?? type?.label ?? null,
    onSigned: (documentId, signer) => {
      held.paper.signatures.push({
        version: held.version.version,
        signedAt: iso(service.now()),
        signerName: signer?.name ?? me.name,
        signerTitle: signer?.title ?? null,
        documentId,
      });
    },
  };
}

// The paper catalogue: how each document type is made, with what the company holds of it.

function lastFiled(service, code) {
  const rows = [...service.documents.records.values()].filter((record) => !record.voided && record.scope === 'company' && record.typeCode === code);
  const last = rows.sort((a, b) => b.uploadedAt.localeCompare(a.uploadedAt))[0];
  return last ? { documentId: last.id, issueDate: last.issueDate ?? null, title: last.title ?? null } : null;
}

// The fifteenth of next month, the day the monthly papers are due by.
function nextDue(now) {
  const at = new Date(now);
  return new Date(Date.UTC(at.getUTCFullYear(), at.getUTCMonth() + 1, 15)).toISOString().slice(0, 10);
}

function catalogue({ service, query }) {
  const withPapers = query.get('with') === 'company-papers';
  const items = PAPER_CATALOGUE.map((entry) => {
    const type = typeOf(service, entry.typeCode);
    return {
      typeCode: entry.typeCode,
      typeLabel: type?.label ?? entry.typeCode,
      scope: type?.scope ?? 'company',
      restricted: type?.restricted === true,
      verdict: entry.verdict,
      generatorKey: entry.generatorKey ?? null,
      how: entry.how,
      source: entry.source ?? null,
      lastFiled: lastFiled(service, entry.typeCode),
      nextDue: entry.verdict === 'data' ? nextDue(service.now()) : null,
      openDrafts: entry.generatorKey ? service.generated.openDrafts(service, entry.typeCode) : [],
      openRequest: service.company.requests.get(entry.typeCode) ?? null,
      companyPapers: withPapers
        ? service.company.papers
            .filter((paper) => paper.typeCode === entry.typeCode)
            .map((paper) => ({ templateCode: templateCode(paper, paper.versions.at(-1)), series: paper.series, label: paper.versions.at(-1).label, version: paper.versions.at(-1).version }))
        : [],
    };
  });
  return answer(200, { items });
}

function requestPaper({ service, params, upload }) {
  const parts = formParts(upload);
  if (typeof parts === 'string') return badRequest(parts);
  const message = parts.find((part) => part.name === 'message')?.data.toString('utf8').trim() ?? '';
  const type = typeOf(service, params.typeCode);
  if (!type) return notFound('No such document type.');
  if (message === '' || message.length > 2000) return badRequest(['message must be a text of 1 to 2000 characters']);
  const company = service.company;
  const request = {
    id: `pr${++company.requestCount}`,
    requestedAt: iso(service.now()),
    promisedBy: iso(service.now() + 2 * DAY_MS),
    message,
  };
  company.requests.set(type.code, { id: request.id, requestedAt: request.requestedAt, promisedBy: request.promisedBy });
  return answer(201, request);
}

export const routes = [
  { method: 'GET', path: '/company-documents', roles: OFFICE, readOnlyView: false, handler: ({ service }) => answer(200, service.company.added.filter((paper) => !paper.removed).map(shownAdded)) },
  { method: 'POST', path: '/company-documents', roles: OFFICE, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: addPapers },
  { method: 'PATCH', path: '/company-documents/:id', roles: OFFICE, readOnlyView: false, handler: changeAdded },
  { method: 'DELETE', path: '/company-documents/:id', roles: OFFICE, readOnlyView: false, handler: removeAdded },
  { method: 'GET', path: '/company-documents/:id/file', roles: OFFICE, readOnlyView: false, handler: addedFile },
  {
    method: 'GET',
    path: '/documents/company-papers',
    roles: MANAGERS,
    readOnlyView: false,
    handler: ({ service }) => answer(200, { carrierName: COMPANY.name, items: service.company.papers.map((paper) => shownPaper(service, paper)) }),
  },
  { method: 'POST', path: '/documents/company-papers', roles: MANAGERS, readOnlyView: false, handler: savePaper },
  { method: 'POST', path: '/documents/company-papers/:series/retire', roles: MANAGERS, readOnlyView: false, handler: changeRetired(true) },
  { method: 'POST', path: '/documents/company-papers/:series/restore', roles: MANAGERS, readOnlyView: false, handler: changeRetired(false) },
  { method: 'GET', path: '/documents/company-papers/:templateCode/pdf', roles: MANAGERS, readOnlyView: false, handler: paperPdf },
  { method: 'GET', path: '/documents/company-drafts', roles: MANAGERS, readOnlyView: false, handler: ({ service }) => answer(200, openRuns(service)) },
  { method: 'POST', path: '/documents/company-drafts', roles: MANAGERS, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: startDraft },
  {
    method: 'GET',
    path: '/documents/company-drafts/:id',
    roles: MANAGERS,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const run = service.company.run(params.id);
      return run ? answer(200, run) : notFound('No such draft.');
    },
  },
  { method: 'POST', path: '/documents/company-drafts/:id/cancel', roles: MANAGERS, readOnlyView: false, handler: cancelDraft },
  { method: 'GET', path: '/documents/generators', roles: MANAGERS, readOnlyView: false, handler: catalogue },
  { method: 'POST', path: '/documents/generators/:typeCode/requests', roles: MANAGERS, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: requestPaper },
];
