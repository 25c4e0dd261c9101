import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function signedIn(t, email = 'manager@stand-in.test') {
  let clock = Date.parse('2026-03-10T19:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const token = (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] ?? 'stand-in-office' } })).body.accessToken;
  const form = async (path, fields) => {
    const body = new FormData();
    for (const field of fields) body.append(...field);
    const res = await fetch(`${s.base}/api/v1${path}`, { method: 'POST', headers: { Authorization: `Bearer ${token}` }, body });
    return { status: res.status, body: await res.json() };
  };
  return { ...s, api: (method, path, body) => s.api(method, path, { body, token }), form, pass: (ms) => (clock += ms) };
}

test('papers added on the company page are filed, renamed and taken off the list', async (t) => {
  const s = await signedIn(t);
  const filed = await s.form('/company-documents', [
    ['files', new Blob([Buffer.from('%PDF-1.4 x')], { type: 'application/pdf' }), 'authority.pdf'],
    ['files', new Blob(['plain'], { type: 'text/plain' }), 'notes.txt'],
  ]);
  assert.equal(filed.status, 201);
  assert.equal(filed.body.items.length, 1);
  assert.deepEqual(filed.body.failedFiles.map((one) => one.fileName), ['notes.txt']);
  const id = filed.body.items[0].id;
  assert.equal((await s.api('PATCH', `/company-documents/${id}`, { title: '  ' })).status, 400);
  assert.equal((await s.api('PATCH', `/company-documents/${id}`, { title: 'MC authority' })).body.title, 'MC authority');
  assert.equal((await s.api('DELETE', `/company-documents/${id}`)).status, 204);
  assert.ok(!(await s.api('GET', '/company-documents')).body.some((paper) => paper.id === id));
});

test('a paper written by hand gets versions, the same words make none, and an old base is refused', async (t) => {
  const s = await signedIn(t);
  const made = await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: 'Night driving', body: 'Nobody drives after [[hour]].' });
  assert.equal(made.status, 400, 'a gap left in');
  const first = await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: 'Night driving', body: 'Nobody drives after midnight.' });
  assert.equal(first.status, 201);
  const again = await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: 'Night driving', body: 'Nobody drives after midnight. ', series: first.body.series, baseVersion: '1' });
  assert.equal(again.body.version, 1);
  const stale = await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: 'Night driving', body: 'Changed.', series: 'hos-policy', baseVersion: '1' });
  assert.equal(stale.status, 409);
  const papers = (await s.api('GET', '/documents/company-papers')).body.items;
  assert.equal(papers.find((paper) => paper.series === first.body.series).current.version, 1);
  const retired = await s.api('POST', `/documents/company-papers/${first.body.series}/retire`);
  assert.equal(retired.body.retired, true);
});

test('an AI draft finishes after its time, is saved once attested, and a company paper is signed through the signing area', async (t) => {
  const s = await signedIn(t);
  const started = await s.form('/documents/company-drafts', [['typeCode', 'HOSPOL'], ['instructions', 'Short.']]);
  assert.equal(started.status, 400);
  const run = await s.form('/documents/company-drafts', [['typeCode', 'HOSPOL'], ['instructions', 'Drivers take the 30-minute break before the eighth hour of driving, every day.']]);
  assert.equal(run.body.status, 'drafting');
  s.pass(5000);
  const ready = (await s.api('GET', `/documents/company-drafts/${run.body.id}`)).body;
  assert.equal(ready.status, 'ready');
  const body = ready.body.replace('[[name of the person to ask]]', 'Mona');
  assert.equal((await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: ready.label, body, runId: ready.id })).status, 400, 'not attested');
  const saved = await s.api('POST', '/documents/company-papers', { typeCode: 'HOSPOL', label: ready.label, body, runId: ready.id, attested: true });
  assert.equal(saved.status, 201);
  assert.ok(!(await s.api('GET', '/documents/company-drafts')).body.some((one) => one.id === ready.id), 'a saved draft leaves the list');

  const opened = await s.api('POST', '/documents/company-signings/company-paper', { templateCode: saved.body.code });
  assert.equal(opened.status, 201);
  const retiredType = await s.api('POST', '/documents/company-signings/company-paper', { templateCode: 'yard-rules-v1' });
  assert.equal(retiredType.status, 409);
});

test('the catalogue says how each type is made and keeps a paper asked of us', async (t) => {
  const s = await signedIn(t);
  const items = (await s.api('GET', '/documents/generators?with=company-papers')).body.items;
  const hos = items.find((entry) => entry.typeCode === 'HOSPOL');
  assert.deepEqual([hos.scope, hos.verdict, hos.companyPapers[0].series], ['company', 'ai-draft', 'hos-policy']);
  assert.equal(items.find((entry) => entry.typeCode === 'ELDVIOL').generatorKey, 'eld-review');
  const asked = await s.form('/documents/generators/DRUGPOL/requests', [['message', 'Our drug and alcohol policy, as the rules ask.']]);
  assert.equal(asked.status, 201);
  const again = (await s.api('GET', '/documents/generators?with=company-papers')).body.items;
  assert.equal(again.find((entry) => entry.typeCode === 'DRUGPOL').openRequest.id, asked.body.id);
  const dispatcher = await signedIn(t, 'dispatcher@stand-in.test');
  assert.equal((await dispatcher.api('GET', '/documents/company-papers')).status, 403, 'managers and above only');
  assert.equal((await dispatcher.api('GET', '/company-documents')).status, 200);
});

test('a monthly paper is prepared once a month, keeps what is typed, and is filed when signed', async (t) => {
  const s = await signedIn(t);
  // The clock stands at 2026-03-10, fleet time: the review offers February back to March 2025.
  assert.equal((await s.api('POST', '/documents/generators/ELDVIOL/drafts', { month: '2026-03' })).status, 400, 'the month still running');
  assert.equal((await s.api('POST', '/documents/generators/ELDVIOL/drafts', { month: '2025-02' })).status, 400, 'thirteen back');
  assert.equal((await s.api('POST', '/documents/generators/ACCREG/drafts', { month: '2026-01' })).status, 404, 'no generator');
  const made = await s.api('POST', '/documents/generators/ELDVIOL/drafts', { month: '2026-01' });
  assert.equal(made.status, 201);
  const draft = made.body;
  assert.deepEqual([draft.period.from, draft.period.to, draft.period.label, draft.progress], ['2026-01-01', '2026-01-31', 'January 2026', { total: 7, done: 0 }]);
  assert.equal(draft.report.unassigned[0].start, '2026-01-04T21:00:00.000Z', '14:00 Phoenix time');
  assert.equal((await s.api('POST', '/documents/generators/ELDVIOL/drafts', { month: '2026-01' })).body.id, draft.id, 'one draft a month');

  assert.equal((await s.api('PATCH', `/documents/generators/drafts/${draft.id}`, { annotations: { 'trip:9': { note: 'x' } } })).status, 400);
  const saved = await s.api('PATCH', `/documents/generators/drafts/${draft.id}`, { annotations: { 'trip:1': { resolution: 'assigned', assignedTo: 'Dora Driver' } } });
  assert.deepEqual(saved.body.progress, { total: 7, done: 1 });
  const listed = (await s.api('GET', '/documents/generators?with=company-papers')).body.items.find((entry) => entry.typeCode === 'ELDVIOL');
  assert.ok(listed.openDrafts.some((one) => one.id === draft.id && one.label === 'January 2026' && one.progress.done === 1));

  const signing = (await s.api('POST', '/documents/company-signings/generated', { generationId: draft.id })).body;
  assert.equal(signing.formTitle, 'Hours-of-service review — January 2026');
  const signed = await s.api('POST', `/documents/company-signings/${signing.id}/sign`, { method: 'typed', typedName: 'Mona Manager', signerTitle: 'Safety Manager', documentHash: signing.documentHash, password: PASSWORDS['manager@stand-in.test'] ?? 'stand-in-office', agree: true });
  assert.equal(signed.status, 200);
  const after = (await s.api('GET', `/documents/generators/drafts/${draft.id}`)).body;
  assert.deepEqual([after.status, after.documentId, after.signedByName], ['signed', signed.body.document.id, 'Mona Manager']);
  assert.equal((await s.api('PATCH', `/documents/generators/drafts/${draft.id}`, { annotations: {} })).status, 409, 'a signed draft is closed');
  assert.equal((await s.api('POST', '/documents/company-signings/generated', { generationId: draft.id })).status, 409);

  const scorecard = (await s.api('GET', '/documents/generators/drafts/gd-scorecard')).body;
  assert.deepEqual([scorecard.generatorKey, scorecard.report.previous.label, scorecard.report.eldReview.signed], ['csa-scorecard', 'February 2026', false]);
  assert.equal((await s.api('PATCH', '/documents/generators/drafts/gd-scorecard', { inputs: { basics: { unsafe_driving: { state: 'value', percentile: 100.5 } } } })).status, 400);
  assert.equal((await s.api('DELETE', '/documents/generators/drafts/gd-scorecard')).body.status, 'discarded');
});
