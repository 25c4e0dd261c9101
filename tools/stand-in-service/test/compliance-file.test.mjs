import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { FIRM_PIN, PASSWORDS } from '../fixture.mjs';
import { READER_MS } from '../documents.mjs';

// A stand-in whose clock the test moves, signed in as `email`.
async function signedIn(t, email = 'manager@stand-in.test') {
  let clock = Date.parse('2026-03-01T12:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const tokenOf = async (address) => {
    const password = PASSWORDS[address] ?? 'stand-in-office';
    return (await s.api('POST', '/auth/login', { body: { email: address, password } })).body.accessToken;
  };
  const token = await tokenOf(email);
  const api = (method, path, body, as = token) => s.api(method, path, { body, token: as });
  return { ...s, api, tokenOf, pass: (ms) => (clock += ms) };
}

const ids = (answer) => answer.body.items.map((row) => row.id);

test('the compliance file lists every state, the copy kept behind another and the retired type', async (t) => {
  const s = await signedIn(t);
  const all = (await s.api('GET', '/documents?limit=100')).body;
  const byId = Object.fromEntries(all.items.map((row) => [row.id, row]));
  assert.deepEqual(
    ['d1', 'd3', 'd5', 'd6', 'd7', 'd9'].map((id) => byId[id].status),
    ['ok', 'urgent', 'expired', 'warn', 'missing', null],
  );
  assert.equal(byId.d5.stops, true);
  assert.equal(byId.d9.typeLabel, 'Hazmat permit');
  assert.deepEqual([byId.d1.current, byId.d2.current, byId.d2.superseded, byId.d2.supersededBy.id], [true, false, true, 'd1']);
  assert.equal(byId.d4.reviewStatus, 'needs_review');
  assert.equal(byId.d4.proposed.entity, 'DORA DRIVER');
  assert.equal(byId.d13.current, true, 'the copy chosen by hand counts before a newer one');
  assert.ok(!('d11' in byId) && !('d12' in byId), 'what is out of the file is listed apart');
  assert.deepEqual(ids(await s.api('GET', '/documents?voided=true')), ['d12', 'd11']);
});

test('the list filters and pages', async (t) => {
  const s = await signedIn(t);
  assert.deepEqual(ids(await s.api('GET', '/documents?type=cdl')), ['d1', 'd2']);
  assert.deepEqual(ids(await s.api('GET', '/documents?scope=unit&unitNumber=101')), ['d7', 'd5']);
  assert.deepEqual(ids(await s.api('GET', '/documents?status=expired')), ['d5', 'd2']);
  assert.deepEqual(ids(await s.api('GET', '/documents?q=DORA-CDL')), ['d1', 'd2']);
  assert.deepEqual(ids(await s.api('GET', '/documents?reviewStatus=needs_review')), ['d4']);
  const page = (await s.api('GET', '/documents?limit=5&page=3')).body;
  assert.deepEqual([page.items.length, page.total, page.page], [3, 13, 3]);
});

test('the restricted file: withheld from dispatchers, open to managers and to the driver it belongs to', async (t) => {
  const s = await signedIn(t, 'dispatcher@stand-in.test');
  const row = (await s.api('GET', '/documents?type=MEC')).body.items[0];
  assert.deepEqual([row.standingWithheld, row.notes], [true, null]);
  assert.equal((await s.api('GET', '/documents/d3')).status, 403);
  assert.equal((await s.api('GET', '/documents/d3/file')).body.message, 'This document is in the restricted file.');
  const manager = await s.tokenOf('manager@stand-in.test');
  assert.equal((await s.api('GET', '/documents/d3', undefined, manager)).body.notes, 'Renewal booked with the clinic.');
  const driver = await s.tokenOf('driver@stand-in.test');
  assert.deepEqual(ids(await s.api('GET', '/documents/mine?type=MEC', undefined, driver)), ['d3']);
  assert.equal((await s.api('GET', '/documents', undefined, driver)).status, 403);
});

test('an uploaded document is read a few seconds later', async (t) => {
  const s = await signedIn(t);
  const body = new FormData();
  body.append('document', new Blob(['%PDF-1.4 a scan'], { type: 'application/pdf' }), '2024-02-29_cdl.pdf');
  body.append('typeCode', 'CDL');
  const filed = await fetch(`${s.base}/api/v1/documents`, { method: 'POST', body, headers: { Authorization: `Bearer ${await s.tokenOf('manager@stand-in.test')}` } });
  assert.equal(filed.status, 201);
  const doc = await filed.json();
  assert.deepEqual([doc.reviewStatus, doc.proposed, doc.file.originalName, doc.standingWithheld], ['needs_review', null, '2024-02-29_cdl.pdf', false]);
  assert.equal((await s.api('GET', `/documents/${doc.id}`)).body.proposed, null);
  s.pass(READER_MS);
  const read = (await s.api('GET', `/documents/${doc.id}`)).body;
  assert.equal(read.proposed.entity, 'DORA DRIVER');
  assert.deepEqual(read.suggested.driver, { id: 'u4', name: 'Dora Driver', printed: 'DORA DRIVER', exact: true });
  const stored = await s.call('GET', `/api/v1/documents/${doc.id}/file`, { token: await s.tokenOf('manager@stand-in.test') });
  assert.equal(await stored.text(), '%PDF-1.4 a scan');

  const confirmed = await s.api('PATCH', `/documents/${doc.id}`, { typeCode: 'CDL', driverUserId: 'u4', unitNumber: '', issueDate: '2024-02-29', expiryDate: '', title: '', notes: '', note: 'read off the page' });
  assert.deepEqual([confirmed.body.driverUserId, confirmed.body.reviewStatus, confirmed.body.issueDate, confirmed.body.expiryDate], ['u4', null, '2024-02-29', null]);
  assert.equal(confirmed.body.audit.at(-1).note, 'read off the page');
  const refused = await s.api('PATCH', `/documents/${doc.id}`, { typeCode: 'NOPE', issueDate: '2024-02-30x' });
  assert.equal(refused.status, 400);
});

test('archive, put back, remove with the firm’s PIN, and choose the copy that counts', async (t) => {
  const s = await signedIn(t);
  const archived = (await s.api('POST', '/documents/archive', { ids: ['d2', 'd1'] })).body.results;
  assert.deepEqual(archived.map((result) => result.archived), [true, false]);
  assert.equal((await s.api('GET', '/documents/d2')).body.voidKind, 'archived');
  assert.equal((await s.api('POST', '/documents/d2/restore', { reason: 'too short' })).status, 400);
  assert.equal((await s.api('POST', '/documents/d2/restore', { reason: 'archived by mistake' })).body.voided, false);

  assert.equal((await s.api('DELETE', '/documents/d2', { reason: 'the wrong driver’s card', pin: '0000' })).status, 403);
  assert.equal((await s.api('DELETE', '/documents/d2', { reason: 'the wrong driver’s card', pin: FIRM_PIN })).status, 204);
  assert.equal((await s.api('GET', '/documents/d2')).body.voidKind, 'removed');
  await s.api('POST', '/documents/d2/restore', { reason: 'removed by mistake again' });

  const chosen = (await s.api('POST', '/documents/d2/current')).body;
  assert.deepEqual([chosen.current, chosen.chosenAsCurrentByName], [true, 'Mona Manager']);
  assert.equal((await s.api('GET', '/documents/d1')).body.supersededBy.id, 'd2');
  assert.equal((await s.api('DELETE', '/documents/d2/current')).body.current, false);

  const dispatcher = await s.tokenOf('dispatcher@stand-in.test');
  assert.equal((await s.api('POST', '/documents/archive', { ids: ['d2'] }, dispatcher)).status, 403);
});

test('auditor access, the legal reset and the audit notes', async (t) => {
  const s = await signedIn(t, 'office@stand-in.test');
  assert.equal((await s.api('PATCH', '/documents/d1/auditor-access', { allowed: false })).body.auditorOverridden, true);
  const auditor = await s.tokenOf('auditor@stand-in.test');
  assert.ok(!ids(await s.api('GET', '/documents?limit=100', undefined, auditor)).includes('d1'));
  assert.deepEqual((await s.api('POST', '/documents/auditor-access/legal')).body, { cleared: 1 });
  assert.ok(ids(await s.api('GET', '/documents?limit=100', undefined, auditor)).includes('d1'));

  assert.deepEqual((await s.api('GET', '/audit-reviews?kind=document&subjectId=d1')).body, []);
  assert.equal((await s.api('PUT', '/audit-reviews/document/d1', { verdict: 'ok' })).status, 403);
  await s.api('PUT', '/audit-reviews/document/d1', { verdict: 'not_ok' }, auditor);
  await s.api('PUT', '/audit-reviews/document/d1', { note: 'The back page is missing.' }, auditor);
  await s.api('PUT', '/audit-reviews/document/d1', { note: 'Added it.' });
  const [review] = (await s.api('GET', '/audit-reviews?kind=document&subjectId=d1')).body;
  assert.deepEqual([review.verdict, review.verdictByName, review.comments.map((comment) => comment.byName)], ['not_ok', 'Abe Auditor', ['Abe Auditor', 'Olive Office']]);
});

test('a driver’s own checklist, and the document file report', async (t) => {
  const s = await signedIn(t, 'driver@stand-in.test');
  const readiness = (await s.api('GET', '/documents/readiness/mine')).body;
  assert.equal(readiness.entity.label, 'Dora Driver');
  assert.deepEqual(
    readiness.items.map((item) => [item.typeCode, item.state]),
    [['CDL', 'ok'], ['MEC', 'urgent'], ['MVR', 'missing'], ['PEV', 'missing'], ['ARV', 'ok']],
  );
  assert.equal(readiness.items.at(-1).dueFromHire, true);
  const office = await s.tokenOf('office@stand-in.test');
  const report = await fetch(`${s.base}/api/v1/reports/document-file.pdf`, { headers: { Authorization: `Bearer ${office}` } });
  assert.equal(report.headers.get('content-disposition'), 'attachment; filename="document-file-stand-in.pdf"');
});

test('a PIN sent to the stand-in is not kept in its record of requests', async (t) => {
  const s = await signedIn(t);
  await s.api('DELETE', '/documents/d2', { reason: 'the wrong driver’s card', pin: FIRM_PIN });
  const requests = await s.control('GET', '/requests');
  const removal = requests.find((request) => request.method === 'DELETE');
  assert.deepEqual(removal.body, { reason: 'the wrong driver’s card', pin: '<redacted>' });
});
