import { test } from 'node:test';
import assert from 'node:assert/strict';
import { multipartForm, started } from './started.mjs';
import { samplePdf } from '../sample-files.mjs';

const BOUNDARY = 'stand-in-batch-boundary';

const form = (parts) => multipartForm(parts, BOUNDARY);

async function signedIn() {
  const s = await started();
  const { accessToken } = await s.signIn();
  const api = (method, path, body) => s.api(method, path, { token: accessToken, body });
  const upload = async (path, parts) => {
    const res = await fetch(`${s.base}/api/v1${path}`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${accessToken}`, 'Content-Type': `multipart/form-data; boundary=${BOUNDARY}` },
      body: form(parts),
    });
    return { status: res.status, body: await res.json() };
  };
  return { s, api, upload, token: accessToken };
}

const row = (batch, id) => batch.files.find((one) => one.id === id);

test('the list filters by state, newest first, without rows; the summary counts the pages waiting', async (t) => {
  const { s, api } = await signedIn();
  t.after(() => s.standIn.close());
  const all = await api('GET', '/documents/batches?limit=50');
  assert.deepEqual(all.body.items.map((b) => [b.id, b.state]), [
    ['b2', 'reading'],
    ['b1', 'ready'],
    ['b5', 'ready'],
    ['b4', 'discarded'],
    ['b3', 'filed'],
  ]);
  assert.equal(all.body.items[0].files, undefined);
  assert.deepEqual(all.body.items[1].counts, { total: 7, waiting: 0, filed: 0, excluded: 1, failed: 0 });
  assert.deepEqual((await api('GET', '/documents/batches?state=filed&limit=50')).body.items.map((b) => b.id), ['b3']);
  assert.equal((await api('GET', '/documents/batches?state=lost')).status, 400);
  assert.deepEqual((await api('GET', '/documents/batches/summary')).body, {
    pages: 11,
    batches: 3,
    preparedPages: { maxPages: 8, maxPageBytes: 4194304, longEdge: 2000 },
  });
});

test('a batch being read is read a row at each look, then is ready', async (t) => {
  const { s, api } = await signedIn();
  t.after(() => s.standIn.close());
  const looks = [];
  for (let n = 0; n < 3; n++) looks.push((await api('GET', '/documents/batches/b2')).body);
  assert.deepEqual(looks.map((b) => [b.state, b.counts.waiting]), [
    ['reading', 1],
    ['ready', 0],
    ['ready', 0],
  ]);
  assert.deepEqual(
    looks[2].files.map((f) => [f.typeCode, f.scope, f.driverUserId, f.warnings.blocker]),
    [
      ['MEC', 'driver', 'u2', null],
      ['W9', 'company', null, null],
    ],
  );
});

test('a ready batch shows its rows as they stand: blocked, withheld, cut, warned and left out', async (t) => {
  const { s, api } = await signedIn();
  t.after(() => s.standIn.close());
  const batch = (await api('GET', '/documents/batches/b1')).body;
  assert.equal(row(batch, 'f1').warnings.wouldSupersede.label, 'CDL licence');
  assert.equal(row(batch, 'f3').warnings.blocker, 'no_owner');
  assert.deepEqual(row(batch, 'f3').cut.joinsWith, { label: 'unit-102-papers.pdf, pages 1–2' });
  assert.equal(row(batch, 'f2').cut.canSplit, true);
  assert.equal(row(batch, 'f4').warnings.blocker, 'no_owner');
  assert.deepEqual(row(batch, 'f6').warnings.alreadyOnFile, { label: 'CDL licence — Dora Driver' });
  const withheld = row(batch, 'f5');
  assert.equal(withheld.withheld, true);
  for (const hidden of ['typeCode', 'typeLabel', 'title', 'issueDate', 'proposed']) assert.equal(withheld[hidden], undefined, hidden);
  assert.equal((await api('GET', '/documents/batches/b1/files/f5/file')).status, 403);
  assert.equal(row(batch, 'f7').state, 'excluded');
  assert.equal((await api('GET', '/documents/batches/b9')).status, 404);
});

test('validating files what it can into the compliance file and says why the rest stays', async (t) => {
  const { s, api } = await signedIn();
  t.after(() => s.standIn.close());
  const one = await api('POST', '/documents/batches/b1/files/f4/validate');
  assert.deepEqual(one.body.left, [{ fileId: 'f4', name: 'scan-0007.pdf', reason: 'Nothing says whose file this goes into. Choose the driver.' }]);
  assert.deepEqual(one.body.filed, []);

  const all = await api('POST', '/documents/batches/b1/validate');
  assert.equal(all.status, 200);
  assert.deepEqual(all.body.filed.map((f) => f.fileId), ['f1', 'f2', 'f5', 'f6']);
  assert.deepEqual(all.body.left.map((f) => f.fileId), ['f3', 'f4']);
  assert.equal(all.body.state, 'ready');
  const filed = row(all.body, 'f1');
  assert.equal(filed.state, 'filed');
  const found = await api('GET', '/documents?q=dora-cdl-renewal.pdf&limit=20');
  assert.ok(found.body.items.some((doc) => doc.id === filed.documentId && doc.driverUserId === 'u4'), JSON.stringify(found.body.items.map((d) => d.id)));
  assert.equal((await api('GET', '/documents/batches/summary')).body.pages, 11 - 5);

  assert.equal((await api('DELETE', '/documents/batches/b1')).status, 409);
  assert.equal((await api('POST', '/documents/batches/b2/validate')).status, 409, 'still reading');
});

test('rows are cut, joined, left out, put back and corrected; every change is in their trail', async (t) => {
  const { s, api } = await signedIn();
  t.after(() => s.standIn.close());
  // The whole second document joins onto the first, and is cut off again at page 4.
  let batch = (await api('POST', '/documents/batches/b1/files/f3/merge')).body;
  assert.deepEqual(row(batch, 'f2').pages, null);
  assert.equal(row(batch, 'f3'), undefined);
  assert.equal((await api('POST', '/documents/batches/b1/files/f2/split', { atPage: 1 })).status, 400);
  batch = (await api('POST', '/documents/batches/b1/files/f2/split', { atPage: 4 })).body;
  const cut = batch.files[batch.files.findIndex((f) => f.id === 'f2') + 1];
  assert.deepEqual([row(batch, 'f2').pages, cut.pages], [{ firstPage: 1, lastPage: 3 }, { firstPage: 4, lastPage: 4 }]);
  assert.equal(cut.warnings.blocker, 'no_type');
  assert.deepEqual(row(batch, 'f2').edits.map((e) => e.action), ['joined', 'cut']);

  batch = (await api('POST', `/documents/batches/b1/files/${cut.id}/exclude`)).body;
  assert.equal(row(batch, cut.id).state, 'excluded');
  assert.equal((await api('POST', `/documents/batches/b1/files/${cut.id}/exclude`)).status, 409);
  batch = (await api('DELETE', `/documents/batches/b1/files/${cut.id}/exclude`)).body;
  assert.equal(row(batch, cut.id).state, 'ready');

  const refused = await api('PATCH', '/documents/batches/b1/files/f4', { typeCode: 'NOPE', issueDate: '2026-2-3' });
  assert.equal(refused.status, 400);
  assert.equal(refused.body.message.length, 2);
  batch = (await api('PATCH', '/documents/batches/b1/files/f4', { typeCode: 'MVR', driverUserId: 'u4', unitNumber: null, issueDate: '2026-01-15', expiryDate: null, title: null, notes: null, note: 'the name on it is her maiden name' })).body;
  const corrected = row(batch, 'f4');
  assert.deepEqual([corrected.driverUserId, corrected.issueDate, corrected.warnings.blocker], ['u4', '2026-01-15', null]);
  assert.deepEqual(corrected.edits.at(-1), { at: corrected.edits.at(-1).at, byName: 'Olive Office', action: 'changed driverUserId, issueDate', note: 'the name on it is her maiden name' });
  assert.equal((await api('PATCH', '/documents/batches/b1/files/f5', { title: 'x' })).status, 409, 'withheld');

  batch = (await api('PATCH', '/documents/batches/b1', { name: 'Checked by Olive' })).body;
  assert.equal(batch.name, 'Checked by Olive');
  assert.equal(batch.audit.at(-1).action, 'renamed');
  assert.equal((await api('PATCH', '/documents/batches/b1', { name: ' ' })).status, 400);
});

test('the upload page makes a batch of many files with its name, adds to it, and it can be discarded', async (t) => {
  const { s, api, upload } = await signedIn();
  t.after(() => s.standIn.close());
  const pdf = (filename, pages) => ({ name: 'documents', filename, type: 'application/pdf', data: samplePdf(pages) });
  const made = await upload('/documents/batches', [{ name: 'name', data: 'Scans' }, pdf('dora-cdl.pdf', 1), pdf('two.pdf', 2)]);
  assert.equal(made.status, 201);
  assert.deepEqual([made.body.id, made.body.name, made.body.state, made.body.createdByName], ['b6', 'Scans', 'reading', 'Olive Office']);
  assert.deepEqual(made.body.files.map((f) => [f.originalName, f.state, f.pageCount]), [
    ['dora-cdl.pdf', 'waiting', 1],
    ['two.pdf', 'waiting', 2],
  ]);
  const unnamed = await upload('/documents/batches', [pdf('a.pdf', 1)]);
  assert.match(unnamed.body.name, /^Uploaded \d{4}-\d{2}-\d{2}$/);
  const added = await upload('/documents/batches/b6/files', [pdf('three.pdf', 3)]);
  assert.equal(added.body.files.length, 3);

  const file = await s.call('GET', `/api/v1/documents/batches/b6/files/${made.body.files[1].id}/file`, { token: (await s.signIn()).accessToken });
  assert.equal(file.headers.get('content-type'), 'application/pdf');
  assert.match(Buffer.from(await file.arrayBuffer()).toString('latin1'), /\/Count 2 >>/);

  for (let n = 0; n < 3; n++) await api('GET', '/documents/batches/b6');
  const read = (await api('GET', '/documents/batches/b6')).body;
  assert.equal(read.state, 'ready');
  assert.deepEqual(read.files.map((f) => [f.typeCode, f.driverUserId, f.cut.canSplit]), [
    ['CDL', 'u4', false],
    [null, null, true],
    [null, null, true],
  ]);

  const discarded = (await api('DELETE', '/documents/batches/b6')).body;
  assert.equal(discarded.state, 'discarded');
  assert.equal((await api('GET', `/documents/batches/b6/files/${made.body.files[0].id}/file`)).status, 404);
  assert.equal((await upload('/documents/batches/b6/files', [pdf('late.pdf', 1)])).status, 409);
});

test('documents to sign: the templates, the requests, a send and the PDFs', async (t) => {
  const { s, api, token } = await signedIn();
  t.after(() => s.standIn.close());
  const templates = (await api('GET', '/documents/templates')).body;
  assert.deepEqual(templates.map((one) => one.code), ['MVR_CONSENT', 'COMPANY_POLICY:p1', 'CLEARINGHOUSE', 'HOS_POLICY', 'OLD_HANDBOOK']);
  const before = (await api('GET', '/documents/signatures')).body.length;

  const told = await api('POST', '/documents/templates/CLEARINGHOUSE/send', { driverUserId: 'u4' });
  assert.deepEqual([told.status, told.body.notice], [201, { delivered: true }]);
  const untold = await api('POST', `/documents/templates/${encodeURIComponent('COMPANY_POLICY:p1')}/send`, { driverUserId: 'u2' });
  assert.equal(untold.body.notice.delivered, false);
  assert.equal((await api('POST', '/documents/templates/CLEARINGHOUSE/send', { driverUserId: 'u1' })).status, 400, 'not a driver');
  assert.equal((await api('POST', '/documents/templates/NOPE/send', { driverUserId: 'u4' })).status, 404);
  const requests = (await api('GET', '/documents/signatures')).body;
  assert.equal(requests.length, before + 2);
  assert.deepEqual(requests.at(-2), { ...requests.at(-2), templateCode: 'CLEARINGHOUSE', templateVersion: 1, driverUserId: 'u4', status: 'sent' });

  for (const path of ['/documents/templates/MVR_CONSENT/preview?driverUserId=u4', '/hiring/settings/company-policies/p1/file']) {
    const answer = await s.call('GET', `/api/v1${path}`, { token });
    assert.equal(answer.headers.get('content-type'), 'application/pdf', path);
    assert.match(Buffer.from(await answer.arrayBuffer()).toString('latin1'), /^%PDF/);
  }
  assert.equal((await api('GET', '/hiring/settings/company-policies/p9/file')).status, 404);
});
