import { test } from 'node:test';
import assert from 'node:assert/strict';
import { multipartForm, started } from './started.mjs';
import { DELETION_PIN, PASSWORDS } from '../fixture.mjs';
import { READING_MS } from '../records.mjs';

const BOUNDARY = '----stand-in-records';

const form = (parts) => multipartForm(parts, BOUNDARY);

const photo = (name, fill) => ({ name, filename: `${name}-${fill}.jpg`, type: 'image/jpeg', data: Buffer.alloc(300, fill) });
const field = (name, data) => ({ name, data });

async function office(t) {
  let clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) {
    tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  }
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  const post = async (role, path, parts) => {
    const res = await fetch(`${s.base}/api/v1${path}`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${tokens[role]}`, 'Content-Type': `multipart/form-data; boundary=${BOUNDARY}` },
      body: form(parts),
    });
    return { status: res.status, body: await res.json() };
  };
  return { ...s, as, post, pass: (ms) => (clock += ms) };
}

const receipt = (fill, extra = []) => [photo('receipt', fill), field('date', '2026-03-05T00:00:00.000Z'), field('unitId', 'v1'), ...extra];

test('a receipt of two sheets goes in page by page, each photograph once, and is read once complete', async (t) => {
  const s = await office(t);
  const first = await s.post('driver', '/records', receipt(1, [field('morePages', 'true'), field('submissionId', 'a1')]));
  assert.equal(first.status, 201);
  assert.deepEqual([first.body.awaitingPages, first.body.reviewStatus, first.body.pageCount], [true, 'pending_extraction', 1]);
  const id = first.body.id;
  // Its answer lost, the phone sends the same photograph again: it is one receipt still.
  assert.equal((await s.post('driver', '/records', receipt(1, [field('submissionId', 'a1')]))).body.id, id);

  s.pass(READING_MS);
  assert.equal((await s.as('driver')('GET', `/records/${id}`)).body.reviewStatus, 'pending_extraction', 'nothing reads a receipt that waits for pages');
  const page = [photo('page', 2), field('morePages', 'true'), field('submissionId', 'b1'), field('pageNumber', '2')];
  assert.equal((await s.post('driver', `/records/${id}/pages`, page)).body.pageCount, 2);
  assert.equal((await s.post('driver', `/records/${id}/pages`, page)).body.pageCount, 2, 'the same photograph again is not a third page');
  assert.equal((await s.post('driver', `/records/${id}/pages`, [photo('page', 3), field('pageNumber', '2')])).status, 409, 'page 3 is not page 2');

  const done = await s.as('driver')('POST', `/records/${id}/pages/done`);
  assert.equal(done.body.awaitingPages, false);
  s.pass(READING_MS);
  const read = (await s.as('driver')('GET', `/records/${id}`)).body;
  assert.deepEqual([read.reviewStatus, read.vendor, read.cost, read.extraction.data.suggestedCategories], ['pending_review', 'Stand-in Truck Repair', 245.5, ['tires']]);

  const confirmed = await s.as('driver')('PATCH', `/records/${id}`, { serviceCategories: ['tires'], driverNotes: 'Flat on the steer tire' });
  assert.deepEqual([confirmed.body.awaitingDriverConfirmation, confirmed.body.serviceCategories], [false, ['tires']]);
});

test('a receipt is refused for a truck without an odometer until the reading is typed, and the same file is not filed twice', async (t) => {
  const s = await office(t);
  const noOdometer = (extra) => [photo('receipt', 5), field('date', '2026-03-05T00:00:00.000Z'), field('unitId', 'v7'), ...extra];
  const asked = await s.post('manager', '/records', noOdometer([]));
  assert.equal(asked.status, 422);
  const sent = await s.post('manager', '/records', noOdometer([field('odometerReading', '123456')]));
  assert.deepEqual([sent.status, sent.body.odometerReading, sent.body.odometerSource], [201, 123456, 'manual']);
  const again = await s.post('manager', '/records', noOdometer([field('odometerReading', '123456')]));
  assert.equal(again.status, 409);
  assert.match(again.body.message, /^This exact file is already filed/);
});

test('the office uploads invoices in bulk: new ones are read, files already on record and unreadable ones say so', async (t) => {
  const s = await office(t);
  const invoice = (name, fill) => ({ name: 'receipts', filename: name, type: 'application/pdf', data: Buffer.alloc(500, fill) });
  const first = await s.post('dispatcher', '/records/bulk', [invoice('a.pdf', 7), invoice('unreadable scan.pdf', 8)]);
  assert.deepEqual([first.status, first.body.created, first.body.total, first.body.failed.map((f) => f.fileName)], [201, 1, 2, ['unreadable scan.pdf']]);
  const second = await s.post('dispatcher', '/records/bulk', [invoice('a again.pdf', 7)]);
  assert.deepEqual(second.body.duplicates.map((d) => [d.fileName, typeof d.recordId]), [['a again.pdf', 'string']]);
  assert.equal((await s.post('driver', '/records/bulk', [invoice('b.pdf', 9)])).status, 403);
});

test('review: approval needs a vendor and a cost; removal needs the PIN and a reason, and an administrator puts it back', async (t) => {
  const s = await office(t);
  const manager = s.as('manager');
  const admin = s.as('admin');
  assert.equal((await manager('POST', '/records/r3/approve')).status, 400);
  await manager('PATCH', '/records/r3', { vendor: 'Brake Shop', cost: 90 });
  assert.equal((await manager('POST', '/records/r3/approve')).body.reviewStatus, 'approved');
  // In the file now: its work is the administrator's to change.
  await manager('POST', '/records/r3/reopen');
  assert.equal((await manager('PATCH', '/records/r3', { serviceCategories: ['brakes'] })).status, 403);
  assert.equal((await admin('PATCH', '/records/r3', { serviceCategories: ['brakes'] })).status, 200);

  assert.equal((await manager('DELETE', '/records/r1', { reason: 'Duplicate of r8', pin: DELETION_PIN })).status, 403);
  assert.equal((await admin('DELETE', '/records/r1', { reason: 'Duplicate of r8', pin: '0000' })).status, 403);
  const removed = await admin('DELETE', '/records/r1', { reason: 'Duplicate of r8', pin: DELETION_PIN });
  assert.deepEqual([removed.body.reviewStatus, removed.body.voided.reason], ['voided', 'Duplicate of r8']);
  const back = await admin('POST', '/records/r1/restore', {});
  assert.deepEqual([back.body.reviewStatus, back.body.voidTrail.map((entry) => entry.action)], ['approved', ['voided', 'restored']]);
});

test('lists: a driver sees their own, an auditor only what is in the file; the owner’s costs are of approved records on their trucks', async (t) => {
  const s = await office(t);
  const ids = async (role, path) => (await s.as(role)('GET', path)).body.items.map((record) => record.id).sort();
  assert.deepEqual(await ids('driver', '/records'), ['r1', 'r10', 'r2', 'r4', 'r6']);
  assert.deepEqual(await ids('auditor', '/records'), ['r1', 'r10', 'r5']);
  assert.deepEqual(await ids('admin', '/records?status=voided'), ['r8']);
  assert.deepEqual(await ids('admin', '/records?search=love'), ['r2']);

  const costs = (await s.as('admin')('GET', '/stats/my-trucks')).body;
  assert.deepEqual([costs.unitNumbers, costs.totalCost, costs.recordCount, costs.pendingReviewCount], [['101', '106'], 3212.4, 3, 2]);
  const march = (await s.as('admin')('GET', '/stats/my-trucks?to=2026-01-01')).body;
  assert.equal(march.to, '2026-01-01');
  assert.equal((await s.as('manager')('GET', '/stats/my-trucks')).body.totalCost, 0);

  const unfinished = (await s.as('dispatcher')('GET', '/records/incomplete')).body;
  assert.deepEqual(
    [unfinished.awaitingPages.items.map((r) => r.id), unfinished.unconfirmedRecords.items.map((r) => r.id), unfinished.driverQueues.items.length],
    [['r4'], ['r2'], 4],
  );
});
