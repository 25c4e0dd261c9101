import { test } from 'node:test';
import assert from 'node:assert/strict';
import { multipartForm, started } from './started.mjs';
import { PASSWORDS, fleetDay } from '../fixture.mjs';
import { samplePdf } from '../sample-files.mjs';

async function signedIn(t, email = 'office@stand-in.test') {
  const s = await started();
  t.after(() => s.standIn.close());
  const password = PASSWORDS[email] ?? 'stand-in-office';
  const { accessToken } = (await s.api('POST', '/auth/login', { body: { email, password } })).body;
  const api = (method, path, body) => s.api(method, path, { token: accessToken, body });
  const upload = async (path, parts) => {
    const boundary = 'hiring-test-boundary';
    const res = await fetch(`${s.base}/api/v1${path}`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${accessToken}`, 'Content-Type': `multipart/form-data; boundary=${boundary}` },
      body: multipartForm(parts, boundary),
    });
    return { status: res.status, body: await res.json() };
  };
  return { ...s, api, upload, token: accessToken };
}

const pdfPart = (bytes, filename = 'policy.pdf', type = 'application/pdf') => ({ name: 'file', filename, type, data: bytes });

test('an application is made with its link, and each channel reports what became of it', async (t) => {
  const s = await signedIn(t);
  const cases = [
    { body: { name: 'Sam Rivera', phone: '+16025550142', email: 'sam@example.test', send: ['sms', 'email'] }, delivery: { sms: { sent: true, problem: null }, email: { sent: true, problem: null } }, problem: null },
    { body: { name: 'No Mobile', phone: '+16025550000', send: ['sms'] }, delivery: { sms: { sent: false, problem: 'The number is not a mobile phone.' } }, problem: 'The number is not a mobile phone.' },
    { body: { name: 'Kept Back', email: 'kept@example.test', send: [] }, delivery: undefined, problem: null },
  ];
  for (const c of cases) {
    const made = await s.api('POST', '/hiring', c.body);
    assert.equal(made.status, 201, c.body.name);
    assert.deepEqual([made.body.delivery, made.body.lastSendProblem], [c.delivery, c.problem], c.body.name);
    assert.match(made.body.link.url, /^https:\/\/apply\.stand-in\.test\/apply\/[0-9a-f]{24}$/);
    assert.equal(made.body.link.carrierName, 'Stand-in Freight LLC');
  }
  const board = (await s.api('GET', '/hiring')).body.items;
  const kept = board.find((one) => one.name === 'Kept Back');
  // Nothing went: the link was given to the office.
  assert.deepEqual([kept.status, kept.linkSentAt, typeof kept.linkSharedAt], ['invited', null, 'string']);
  assert.ok(board.every((one) => one.source !== 'roster'));
  assert.deepEqual((await s.api('GET', '/hiring?source=roster')).body.items.map((one) => one.name), ['Dora Driver', 'Mona Manager']);

  for (const refused of [{ name: ' ', email: 'a@b.test', send: [] }, { name: 'X', send: [] }, { name: 'X', email: 'a@b.test', send: ['sms'] }, { name: 'X', phone: '6025550142', send: [] }]) {
    assert.equal((await s.api('POST', '/hiring', refused)).status, 400, JSON.stringify(refused));
  }
});

test('a hired application counts its 30 days from the first day', async (t) => {
  const s = await signedIn(t);
  const board = (await s.api('GET', '/hiring')).body.items;
  const hired = board.find((one) => one.id === 'h5');
  assert.deepEqual([hired.thirtyDay.daysLeft, hired.thirtyDay.complete, hired.thirtyDay.overdue], [8, false, false]);
  assert.equal(board.find((one) => one.id === 'h1').thirtyDay.deadline, null);
  assert.equal((await s.api('GET', '/hiring/by-driver/uc3')).body.id, 'h3');
  assert.equal((await s.api('GET', '/hiring/by-driver/u7')).status, 404);
});

test('the drug and alcohol policy goes up once per version and reaches the link once a representative is named', async (t) => {
  const s = await signedIn(t);
  const before = (await s.api('GET', '/hiring/settings')).body;
  assert.deepEqual([before.policyOnLink, before.carrierName, before.canText], [true, 'Stand-in Freight LLC', true]);

  const fresh = samplePdf(5);
  const first = await s.upload('/hiring/settings/policy', [pdfPart(fresh)]);
  assert.equal(first.status, 200);
  assert.notEqual(first.body.policy.version, before.policy.version);
  assert.equal(first.body.pastPolicies[0].version, before.policy.version);
  const again = await s.upload('/hiring/settings/policy', [pdfPart(fresh)]);
  assert.deepEqual([again.body.policy.version, again.body.pastPolicies.length], [first.body.policy.version, first.body.pastPolicies.length]);
  // A file whose type is unknown counts by its name.
  assert.equal((await s.upload('/hiring/settings/policy', [pdfPart(samplePdf(6), 'POLICY.PDF', '')])).status, 200);
  assert.equal((await s.upload('/hiring/settings/policy', [pdfPart(Buffer.from('hello'), 'policy.txt', 'text/plain')])).status, 400);

  const cleared = await s.api('PUT', '/hiring/settings', { derPhone: null, derEmail: null });
  assert.deepEqual([cleared.body.policyOnLink, typeof cleared.body.policyHeldBack], [false, 'string']);
  assert.equal((await s.api('PUT', '/hiring/settings', { consortiumEmail: 'not an address' })).status, 400);
  assert.equal((await s.api('PUT', '/hiring/settings', { somethingElse: 1 })).status, 400);
  assert.equal((await s.api('PUT', '/hiring/settings', { pspForEveryCandidate: true })).body.pspForEveryCandidate, true);
});

test('company policies: twenty at a time, renamed, replaced and taken off the list', async (t) => {
  const s = await signedIn(t);
  const active = () => s.api('GET', '/hiring/settings').then(({ body }) => body.companyPolicies.filter((one) => !one.retiredAt));
  let count = (await active()).length;
  while (count < 20) {
    const added = await s.upload('/hiring/settings/company-policies', [{ name: 'title', data: `Policy number ${count}` }, { name: 'typeCode', data: 'POLICY_ACK' }, pdfPart(samplePdf(1))]);
    assert.equal(added.status, 201);
    count += 1;
  }
  const full = await s.upload('/hiring/settings/company-policies', [{ name: 'title', data: 'One too many' }, pdfPart(samplePdf(1))]);
  assert.equal(full.status, 409);
  const removed = await s.api('DELETE', '/hiring/settings/company-policies/cp2');
  assert.ok(removed.body.companyPolicies.find((one) => one.id === 'cp2').retiredAt);
  assert.equal((await s.api('PATCH', '/hiring/settings/company-policies/cp2', { title: 'Back again' })).status, 409);

  const renamed = await s.api('PATCH', '/hiring/settings/company-policies/cp1', { title: 'HOS Policy', typeCode: 'DVIR_POLICY' });
  assert.deepEqual(
    (({ title, typeCode, typeLabel }) => ({ title, typeCode, typeLabel }))(renamed.body.companyPolicies.find((one) => one.id === 'cp1')),
    { title: 'HOS Policy', typeCode: 'DVIR_POLICY', typeLabel: 'DVIR procedure acknowledgement' },
  );
  assert.equal((await s.api('PATCH', '/hiring/settings/company-policies/cp1', { typeCode: 'NOPE' })).status, 400);
  const replaced = await s.upload('/hiring/settings/company-policies/cp1/file', [pdfPart(samplePdf(9))]);
  assert.equal(replaced.body.companyPolicies.find((one) => one.id === 'cp1').pastFiles.length, 2);
  const file = await s.call('GET', '/api/v1/hiring/settings/company-policies/cp1/file', { token: s.token });
  assert.equal(file.headers.get('content-type'), 'application/pdf');
});

test('settings are changed by managers only; the office reads them', async (t) => {
  const s = await signedIn(t, 'dispatcher@stand-in.test');
  assert.equal((await s.api('GET', '/hiring/settings')).status, 200);
  assert.equal((await s.api('PUT', '/hiring/settings', { pspForEveryCandidate: true })).status, 403);
  assert.equal((await s.api('GET', '/hiring/paper-forms')).body.entries.length, 5);
  const blank = await s.call('GET', `/api/v1/hiring/paper-forms/${encodeURIComponent('company_policy:cp1')}`, { token: s.token });
  assert.equal(blank.status, 200);
  assert.equal((await s.api('POST', '/mvr-orders/m2/review', {})).status, 403);
});

test('a candidate without an application has his papers and notes', async (t) => {
  const s = await signedIn(t);
  const papers = (await s.api('GET', '/candidates/u7/files')).body;
  assert.deepEqual([papers.candidate.name, papers.candidate.active, papers.files.length, papers.notes.length], ['Cody Candidate', false, 3, 2]);
  const photo = await s.call('GET', '/api/v1/candidates/files/cf1/file', { token: s.token });
  assert.equal(photo.headers.get('content-type'), 'image/png');
  assert.equal((await s.api('GET', '/candidates/u4/files')).status, 404, 'not a candidate');
});

test('an order from MVRcheck is refused in a sentence when a detail is missing, and goes once it is given', async (t) => {
  const s = await signedIn(t);
  const refused = await s.api('POST', '/mvr-orders/order', { hiringId: 'h3', orderType: 'STATE_MVR', state: 'CA', certify: true });
  assert.equal(refused.status, 400);
  assert.match(refused.body.message, /date of birth/);
  const placed = await s.api('POST', '/mvr-orders/order', { hiringId: 'h3', orderType: 'STATE_MVR', state: 'CA', dateOfBirth: '1984-03-09', certify: true });
  assert.equal(placed.status, 201);
  assert.deepEqual([placed.body.status, placed.body.licenseState, placed.body.subject.kind, placed.body.placedThroughApi], ['pending', 'CA', 'candidate', true]);
  assert.ok((await s.api('GET', '/mvr-orders?hiringId=h3')).body.items.some((one) => one.id === placed.body.id));

  for (const [body, status] of [
    [{ driverUserId: 'u4', orderType: 'PSP', certify: true }, 400],
    [{ driverUserId: 'u4', orderType: 'STATE_MVR', state: 'AZ' }, 400],
    [{ orderType: 'STATE_MVR', state: 'AZ', certify: true }, 400],
    [{ hiringId: 'h3', orderType: 'STATE_MVR', state: 'Arizona', dateOfBirth: '1984-03-09', certify: true }, 400],
  ]) {
    assert.equal((await s.api('POST', '/mvr-orders/order', body)).status, status, JSON.stringify(body));
  }
  // A driver's own file gives MVRcheck what the form leaves out.
  assert.equal((await s.api('POST', '/mvr-orders/order', { driverUserId: 'u4', orderType: 'STATE_MVR', state: 'AZ', certify: true })).status, 201);
});

test('a portal order is recorded by its number, once', async (t) => {
  const s = await signedIn(t);
  const recorded = await s.api('POST', '/mvr-orders', { driverUserId: 'u4', providerOrderId: 'PORTAL-1', orderType: 'CDLIS', orderedOn: '2026-01-05' });
  assert.equal(recorded.status, 201);
  assert.deepEqual([recorded.body.purpose, recorded.body.orderedAt, recorded.body.placedThroughApi], ['annual', '2026-01-05T12:00:00.000Z', false]);
  assert.equal((await s.api('POST', '/mvr-orders', { driverUserId: 'u4', providerOrderId: 'PORTAL-1', orderType: 'CDLIS' })).status, 409);
  assert.equal((await s.api('POST', '/mvr-orders', { driverUserId: 'u4', providerOrderId: '-bad', orderType: 'CDLIS' })).status, 400);
  assert.equal((await s.api('POST', '/mvr-orders', { driverUserId: 'u4', providerOrderId: 'P2', orderType: 'STATE_MVR' })).status, 400, 'no state');
});

test('a flagged record is reviewed with a note of ten characters; an unassigned one is attached, a sandbox one never', async (t) => {
  const s = await signedIn(t);
  assert.equal((await s.api('POST', '/mvr-orders/m1/review', { note: 'too short' })).status, 400);
  const reviewed = await s.api('POST', '/mvr-orders/m1/review', { note: 'Suspension ended; letter on file.' });
  assert.deepEqual([reviewed.body.needsReview, reviewed.body.reviewedByName], [false, 'Olive Office']);
  assert.equal((await s.api('POST', '/mvr-orders/m2/review', {})).status, 200, 'a clear record needs no note');
  assert.equal((await s.api('POST', '/mvr-orders/m5/review', {})).status, 409, 'nothing came back yet');

  assert.equal((await s.api('POST', '/mvr-orders/m7/assign', { driverUserId: 'u4' })).status, 409);
  const attached = await s.api('POST', '/mvr-orders/m6/assign', { driverUserId: 'u4' });
  assert.deepEqual([attached.body.subject.kind, attached.body.subject.name, attached.body.purpose, attached.body.filedDocumentId], ['driver', 'Dora Driver', 'annual', 'doc-m6']);
  assert.equal((await s.api('POST', '/mvr-orders/m6/assign', { hiringId: 'h3' })).status, 409, 'attached already');
  const report = await s.call('GET', '/api/v1/mvr-orders/m6/report', { token: s.token });
  assert.equal(report.headers.get('content-type'), 'application/pdf');
  assert.equal((await s.api('GET', '/mvr-orders/m5/report')).status, 404);
});

test('an application is read whole; its checks are recorded, and he is hired only once every one is done', async (t) => {
  const s = await signedIn(t);
  const read = (await s.api('GET', '/hiring/h3')).body;
  assert.deepEqual([read.applicant.licenses.length, read.employersToVerify, read.signatures.some((one) => one.kind === 'employer_release')], [3, ['e1', 'e2'], true]);
  assert.equal((await s.api('GET', '/hiring/nobody')).status, 404);
  const today = fleetDay(Date.now());

  const early = await s.api('POST', '/hiring/h3/hire', { on: today });
  assert.deepEqual([early.status, early.body.message], [409, 'He cannot be hired yet. Still open: Medical certificate, Road test or CDL.']);
  assert.equal((await s.api('PATCH', '/hiring/h3/steps/road-test', { mode: 'road_test', testedAt: '2999-01-01', examinerName: 'M' })).status, 400, 'a day in the future');
  await s.api('PATCH', '/hiring/h3/steps/road-test', { mode: 'road_test', testedAt: today, examinerName: 'Mona Manager' });
  const medical = await s.api('PATCH', '/hiring/h3/steps/medical', { expiresOn: '2999-01-01', registryVerified: true });
  assert.ok(medical.body.canDrive.ready);
  const hired = await s.api('POST', '/hiring/h3/hire', { on: today });
  assert.equal(hired.status, 200);
  const after = (await s.api('GET', '/hiring/h3')).body;
  assert.deepEqual([after.status, after.hiredByName, after.thirtyDay.deadline !== null], ['hired', 'Olive Office', true]);
  assert.equal((await s.api('POST', '/hiring/h2/close', { status: 'rejected', reason: ' ' })).status, 400);
  assert.equal((await s.api('POST', '/hiring/h2/close', { status: 'rejected', reason: 'No tanker time.' })).body.status, 'rejected');
  assert.equal((await s.api('PATCH', '/hiring/h2/steps/medical', { examinerName: 'X' })).status, 409, 'closed');
});

test("a photograph of his replaces the one before it, and an employer's check closes by the rules of its attempts", async (t) => {
  const office = await signedIn(t);
  const dispatcher = await signedIn(t, 'dispatcher@stand-in.test');
  const photo = { name: 'file', filename: 'cdl.png', type: 'image/png', data: Buffer.from('png') };
  const first = await office.upload('/hiring/h4/files', [photo, { name: 'kind', data: 'cdl_front' }]);
  assert.equal(first.status, 201);
  await office.upload('/hiring/h4/files', [photo, { name: 'kind', data: 'cdl_front' }]);
  const files = (await office.api('GET', '/hiring/h4')).body.files;
  assert.deepEqual(files.map((one) => one.replacedAt !== null), [true, false]);
  const opened = await office.call('GET', `/api/v1/hiring/h4/files/${first.body.id}`, { token: office.token });
  assert.equal(opened.headers.get('content-type'), 'image/png');
  assert.equal((await office.upload('/hiring/h4/files', [photo, { name: 'kind', data: 'passport' }])).status, 400);

  // Red Rock Freight has 2 attempts that count; Sunbelt Express only bounced e-mails.
  const close = (s, employer, body) => s.api('POST', `/hiring/h5/employers/${employer}/close`, body);
  assert.equal((await close(dispatcher, 'e2', { reason: 'good_faith', note: 'Company closed.' })).status, 403);
  assert.equal((await close(office, 'e3', { reason: 'good_faith', note: 'Nothing reached them.' })).status, 400);
  assert.equal((await close(office, 'e2', { reason: 'good_faith', note: 'Company closed.' })).status, 200);
  assert.equal((await close(office, 'e2', { reason: 'good_faith', note: 'Company closed.' })).status, 409, 'closed already');
  assert.equal((await dispatcher.api('PATCH', '/hiring/h5/employers/e3/email', { email: 'hr@sunbelt.test' })).status, 403);
  assert.equal((await office.api('PATCH', '/hiring/h5/employers/e3/email', { email: 'HR@Sunbelt.test' })).status, 200);
  assert.deepEqual((await office.api('POST', '/hiring/h5/employers/e3/request')).body, { delivery: { email: { sent: true, problem: null } } });

  const approved = await office.api('POST', '/hiring/h4/employers/request-all');
  assert.deepEqual(approved.body.employerRequests.map((one) => one.outcome), ['sent', 'not_sent']);
  assert.equal((await office.api('POST', '/hiring/h4/employers/request-all')).status, 409);
});
