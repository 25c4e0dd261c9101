import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { started } from './started.mjs';
import { ESIGN_NOTICE, PASSWORDS } from '../fixture.mjs';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

async function signedIn(t, email) {
  let clock = Date.parse('2026-03-10T19:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const token = (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] ?? 'stand-in-office' } })).body.accessToken;
  const api = (method, path, body) => s.api(method, path, { body, token });
  const bytes = async (path) => Buffer.from(await (await s.call('GET', `/api/v1${path}`, { token })).arrayBuffer());
  return { ...s, token, api, bytes, pass: (ms) => (clock += ms) };
}

test('a driver agrees once, signs the document shown, and it is filed', async (t) => {
  const s = await signedIn(t, 'driver@stand-in.test');
  const rows = (await s.api('GET', '/documents/signatures/mine')).body;
  const consent = rows.find((row) => row.templateCode === 'MVR_CONSENT');
  assert.equal(consent.status, 'sent');
  assert.ok(rows.some((row) => row.templateCode === 'TRAINING_VIDEO:v1' && row.label === 'Tutorial: What to do with a flat tire'));
  const packet = (await s.api('GET', `/documents/signatures/mine/${consent.id}`)).body;
  assert.equal(packet.documentHash, sha256(Buffer.from(packet.pdfBase64, 'base64')));
  assert.deepEqual([packet.esign.required, packet.esign.version], [true, ESIGN_NOTICE.version]);

  const sign = (body) => s.api('POST', `/documents/signatures/mine/${consent.id}/sign`, { method: 'typed', typedName: 'Dora Driver', documentHash: packet.documentHash, ...body });
  assert.equal((await sign({ esignConsent: true })).status, 400, 'no sign without the consent');
  assert.equal((await sign({ documentHash: 'f'.repeat(64), esignConsent: { agreed: true, version: ESIGN_NOTICE.version } })).status, 409);
  const signed = await sign({ esignConsent: { agreed: true, version: ESIGN_NOTICE.version } });
  assert.equal(signed.status, 200);
  assert.equal(signed.body.request.status, 'signed');
  assert.ok(signed.body.request.documentId);
  assert.equal((await sign({ esignConsent: true })).body.message, 'You have already signed this.');
  assert.equal((await s.api('GET', `/documents/signatures/mine/${consent.id}`)).body.esign.required, false, 'agreed once');
});

test('a tutorial counts once its film has played to the end, from a stream address of its own', async (t) => {
  const s = await signedIn(t, 'driver@stand-in.test');
  const row = (await s.api('GET', '/documents/signatures/mine')).body.find((one) => one.templateCode === 'TRAINING_VIDEO:v1');
  const packet = (await s.api('GET', `/documents/signatures/mine/${row.id}`)).body;
  const film = packet.trainingVideo;
  assert.equal((await s.call('GET', `/api/v1${film.streamPath}`)).status, 200, 'the stream needs no sign-in');
  const consent = { agreed: true, version: ESIGN_NOTICE.version };
  const sign = () => s.api('POST', `/documents/signatures/mine/${row.id}/sign`, { method: 'drawn', drawnImage: 'iVBORw0KGgo=', documentHash: packet.documentHash, esignConsent: consent });
  assert.equal((await s.api('POST', film.progressPath, { positionSec: 1 })).body.watched, false);
  assert.equal((await sign()).body.message, 'Watch the film to the end before you sign for it.');
  assert.equal((await s.api('POST', film.progressPath, { positionSec: 2 })).body.watched, true);
  assert.equal((await sign()).status, 200);
  s.pass(11 * 60_000);
  assert.equal((await s.call('GET', `/api/v1${film.streamPath}`)).status, 410, 'the address runs out');
});

test('a manager signs a form for the company with their own password', async (t) => {
  const s = await signedIn(t, 'manager@stand-in.test');
  const opened = await s.api('POST', '/documents/company-signings', { userId: 'u4', typeCode: 'ARV' });
  assert.equal(opened.status, 201);
  const signing = opened.body;
  assert.equal(signing.pdfUrl, `/api/v1/documents/company-signings/${signing.id}/pdf`);
  assert.equal(sha256(await s.bytes(signing.pdfUrl.slice('/api/v1'.length))), signing.documentHash);
  const sign = (password) =>
    s.api('POST', `/documents/company-signings/${signing.id}/sign`, { method: 'typed', typedName: 'Mona Manager', signerTitle: 'Safety Manager', documentHash: signing.documentHash, password, agree: true, drawnImage: null });
  assert.equal((await sign('wrong')).body.code, 'COMPANY_SIGNING_PASSWORD');
  const signed = await sign(PASSWORDS['manager@stand-in.test']);
  assert.equal(signed.status, 200);
  assert.equal((await s.api('GET', `/documents/${signed.body.document.id}`)).body.driverUserId, 'u4');
  assert.equal((await sign(PASSWORDS['manager@stand-in.test'])).body.code, 'COMPANY_SIGNING_SIGNED');
  assert.equal((await s.api('POST', '/documents/company-signings/company-paper', { templateCode: 'X' })).status, 404);
});

test('films are sent now or on a later day, and taken back from one driver', async (t) => {
  const s = await signedIn(t, 'office@stand-in.test');
  const scheduled = (await s.api('POST', '/training/videos/v2/send', { audience: 'all', sendOn: '2026-04-01' })).body;
  assert.deepEqual([scheduled.scheduled, scheduled.schedule.status], [true, 'pending']);
  const now = (await s.api('POST', '/training/videos/v2/send', { audience: 'some', driverUserIds: ['u4', 'u2', 'u6'] })).body;
  assert.deepEqual(
    [now.sent.length, now.already.map((one) => one.status).sort(), now.failed.map((one) => one.driverUserId)],
    [0, ['sent', 'signed'], ['u6']],
  );
  const again = (await s.api('POST', '/training/videos/v2/send', { audience: 'some', driverUserIds: ['u4'], again: true })).body;
  assert.equal(again.sent[0].driverUserId, 'u4');
  const detail = (await s.api('GET', '/training/videos/v2')).body;
  const waiting = detail.assignments.find((one) => one.requestId === again.sent[0].requestId);
  assert.equal((await s.api('POST', `/documents/signatures/${waiting.requestId}/cancel`)).body.status, 'cancelled');
  const retired = (await s.api('POST', '/training/videos/v2/retire')).body;
  assert.deepEqual(retired.schedules.map((one) => one.status), ['sent', 'cancelled']);
  assert.equal((await s.api('GET', '/training/videos')).body.items.some((one) => one.id === 'v2'), false);
  assert.equal((await s.api('GET', '/training/videos?retired=true')).body.items.length, 3);
});
