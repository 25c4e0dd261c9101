import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

// A stand-in on a clock the test moves, signed in as the office and as `email`'s user.
async function standIn(t) {
  let clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const office = (await s.signIn()).accessToken;
  const as = async (email) => (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] } })).body.accessToken;
  const api = (method, path, body, token = office) => s.api(method, path, { body, token });
  const upload = async (path, fields, files, token = office) => {
    const form = new FormData();
    for (const [name, value] of fields) form.append(name, value);
    for (const [name, type, bytes] of files) form.append('files', new Blob([bytes], { type }), name);
    const res = await fetch(`${s.base}/api/v1${path}`, { method: 'POST', headers: { Authorization: `Bearer ${token}` }, body: form });
    return { status: res.status, body: await res.json() };
  };
  return { ...s, api, as, upload, office, pass: (ms) => (clock += ms) };
}

test('the POD list pages newest first, filters, and goes on after the last row held', async (t) => {
  const s = await standIn(t);
  const all = (await s.api('GET', '/pods?show=all&limit=50')).body;
  assert.equal(all.total, 7);
  assert.deepEqual(all.choices.trucks, ['101', '102']);
  const received = all.items.map((pod) => pod.receivedAt);
  assert.deepEqual(received, [...received].sort().reverse());

  const first = (await s.api('GET', '/pods?show=all&limit=3')).body;
  const last = first.items.at(-1);
  const next = (await s.api('GET', `/pods?show=all&limit=3&before=${encodeURIComponent(last.receivedAt)}&beforeId=${last.id}`)).body;
  assert.deepEqual([...first.items, ...next.items].map((pod) => pod.id), all.items.slice(0, 6).map((pod) => pod.id));
  assert.equal(next.total, 7);

  for (const [query, ids] of [
    ['show=flagged', ['pd5', 'pd6']],
    ['show=unconfirmed&unitNumber=101', ['pd3']],
    ['show=all&search=acme', ['pd1', 'pd6']],
    ['show=active&driverUserId=u2', ['pd2', 'pd7']],
  ]) {
    assert.deepEqual((await s.api('GET', `/pods?${query}`)).body.items.map((pod) => pod.id).sort(), ids, query);
  }
  assert.equal((await s.api('GET', '/pods?show=mine')).status, 400);
  assert.equal((await s.api('GET', '/pods', undefined, await s.as('driver@stand-in.test'))).status, 403);
});

test('a POD is typed, cleared, confirmed from Quarro, marked wrong and restored by a manager', async (t) => {
  const s = await standIn(t);
  const typed = await s.api('PATCH', '/pods/pd4/load', { number: ' 77-A ', customer: 'Acme Foods' });
  assert.deepEqual([typed.body.load.status, typed.body.load.number, typed.body.load.source], ['confirmed', '77-A', 'typed']);
  assert.equal((await s.api('PATCH', '/pods/pd4/load', { number: ' ' })).status, 400);
  assert.equal((await s.api('PATCH', '/pods/pd4/load', { clear: true })).body.load.status, 'unconfirmed');
  const confirmed = await s.api('PATCH', '/pods/pd2/load', { confirmLegId: 'leg-55190' });
  assert.deepEqual([confirmed.body.load.number, confirmed.body.load.customer, confirmed.body.suggestion], ['55190', 'Desert Hardware', null]);
  assert.deepEqual(confirmed.body.audit.map((line) => line.action).slice(-1), ['confirmed']);

  const dispatcher = await s.as('dispatcher@stand-in.test');
  const wrong = await s.api('POST', '/pods/pd2/wrong', { reason: 'A fuel receipt' }, dispatcher);
  assert.deepEqual([wrong.body.status, wrong.body.sendable, wrong.body.flag.reason], ['wrong', false, 'A fuel receipt']);
  assert.equal((await s.api('PATCH', '/pods/pd2/load', { clear: true })).status, 409);
  assert.equal((await s.api('GET', '/pods/pd2/pdf')).status, 409);
  assert.equal((await s.api('POST', '/pods/pd2/restore', undefined, dispatcher)).status, 403);
  assert.equal((await s.api('POST', '/pods/pd2/restore')).body.status, 'active');
  assert.equal((await s.api('GET', '/pods/nope')).status, 404);
});

test('a POD is sent through the outbox with the draft’s addresses, and refused once it is not active', async (t) => {
  const s = await standIn(t);
  const draft = (await s.api('GET', '/outbox/pods/pd1/draft')).body;
  assert.deepEqual(draft.to, ['ap@acme-foods.example']);
  assert.equal(draft.sources[0].kind, 'last-send');
  assert.equal((await s.api('GET', '/outbox/pods/pd4/draft')).body.sources[0].kind, 'no-customer');

  const files = draft.files.map((file) => ({ source: 'pod', sourceId: file.sourceId }));
  const sent = await s.api('POST', '/outbox', { to: ['ap@acme-foods.example'], cc: [], subject: draft.subject, body: draft.body, mode: 'pdf', files, podId: 'pd1' });
  assert.equal(sent.status, 201);
  const pod = (await s.api('GET', '/pods/pd1')).body;
  assert.equal(pod.sentCount, 2);
  const messages = (await s.api('GET', '/outbox?podId=pd1')).body.items;
  assert.deepEqual(messages.map((message) => [message.id, message.mode, message.files.length]), [[sent.body.id, 'pdf', 2]]);

  const refused = await s.api('POST', '/outbox', { to: ['a@b.example'], subject: 'x', mode: 'link', files: [], podId: 'pd6' });
  assert.equal(refused.status, 409);
  assert.match(refused.body.message, /wrong photo/);
});

test('a driver’s phone files a POD, which Quarro is searched for', async (t) => {
  const s = await standIn(t);
  const filed = await s.control('POST', '/pods', { driverUserId: 'u2', unitNumber: '102', photos: 1, expected: 2 });
  assert.equal(filed.match.outcome, 'suggested');
  assert.equal(filed.photos.length, 1);
  const top = (await s.api('GET', '/pods?show=all&limit=1')).body.items[0];
  assert.equal(top.id, filed.id);
  const photo = await s.call('GET', `/api/v1/pods/${filed.id}/media/${filed.photos[0].id}?size=thumb`, { token: s.office });
  assert.equal(photo.headers.get('content-type'), 'image/png');
  assert.equal((await s.control('POST', '/pods', { photos: 4 })).message, 'photos and expected are 1 to 3.');
});

test('accidents are recorded with their files, a second report of the same is asked about, and drivers see their own', async (t) => {
  const s = await standIn(t);
  const driver = await s.as('driver@stand-in.test');
  assert.deepEqual((await s.api('GET', '/accidents', undefined, driver)).body.map((record) => record.id), ['acc4', 'acc1']);
  assert.equal((await s.api('GET', '/accidents/acc2', undefined, driver)).status, 404);

  const fields = [
    ['occurredAt', '2026-03-05T17:30:00.000Z'],
    ['unitNumber', '101'],
    ['city', 'Mesa'],
  ];
  const filed = await s.upload('/accidents', fields, [
    ['scene.jpg', 'image/jpeg', 'jpeg bytes'],
    ['notes.exe', 'application/x-msdownload', 'MZ'],
  ], driver);
  assert.equal(filed.status, 201);
  assert.deepEqual([filed.body.kind, filed.body.filedByDriver, filed.body.driverUserId], ['accident', true, 'u4']);
  assert.deepEqual(filed.body.failedFiles.map((file) => file.fileName), ['notes.exe']);
  assert.equal(filed.body.media.length, 1);

  const again = await s.upload('/accidents', fields, []);
  assert.equal(again.status, 409);
  assert.match(again.body.message, /already on file/);
  assert.equal((await s.upload('/accidents', [...fields, ['evenIfDuplicate', 'true'], ['kind', 'incident']], [])).body.kind, 'incident');
  assert.equal((await s.upload('/accidents', [['occurredAt', '2026-03-06T08:00:00.000Z'], ['city', 'Mesa']], [])).status, 400);

  const id = filed.body.id;
  const answered = await s.api('PATCH', `/accidents/${id}`, { injuries: 0, vehicleTowed: true, policeReportNumber: ' PR-1 ' });
  assert.deepEqual([answered.body.injuries, answered.body.policeReportNumber, answered.body.knownRecordable], [0, 'PR-1', true]);
  assert.equal((await s.api('PATCH', `/accidents/${id}`, { injuries: '2' })).status, 400);
  assert.equal((await s.api('PATCH', `/accidents/${id}`, {})).status, 200);
  assert.equal((await s.api('PATCH', `/accidents/${id}`, { kind: 'incident' })).body.history.at(-1).action, 'kind-changed');
  assert.ok((await s.api('POST', `/accidents/${id}/acknowledge`)).body.acknowledgedAt);

  const added = await s.upload(`/accidents/${id}/media`, [], [['dashcam.mp4', 'video/mp4', 'mp4 bytes']]);
  assert.deepEqual([added.status, added.body.media.length, added.body.failedFiles], [200, 2, []]);
  const media = added.body.media.at(-1);
  const bytes = await s.call('GET', `/api/v1/accidents/${id}/media/${media.id}`, { token: s.office });
  assert.equal(await bytes.text(), 'mp4 bytes');

  const dispatcher = await s.as('dispatcher@stand-in.test');
  assert.equal((await s.api('DELETE', `/accidents/${id}`, { reason: 'twice' }, dispatcher)).status, 403);
  assert.equal((await s.api('DELETE', `/accidents/${id}`, { reason: ' ' })).status, 400);
  assert.equal((await s.api('DELETE', `/accidents/${id}`, { reason: 'Filed twice' })).body.voided, true);
});
