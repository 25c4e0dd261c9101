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
  return { ...s, api, as, pass: (ms) => (clock += ms) };
}

test('the outbox sends, reports it sent and then delivered, and keeps it', async (t) => {
  const s = await standIn(t);
  const files = (await s.api('GET', '/outbox/files')).body.items;
  assert.ok(files.some((file) => file.source === 'accident' && file.parentId === 'acc1'));
  const bytes = await s.call('GET', `/api/v1/outbox/files/${files[0].source}/${files[0].sourceId}`, { token: (await s.signIn()).accessToken });
  assert.equal(bytes.headers.get('content-type'), files[0].mimeType);
  assert.equal((await bytes.arrayBuffer()).byteLength, files[0].bytes);

  for (const [body, refusal] of [
    [{ to: [], subject: 'x' }, /at least 1/],
    [{ to: ['not-an-address'], subject: 'x' }, /not an email address/],
    [{ to: ['a@b.example'], subject: ' ' }, /subject/],
    [{ to: ['a@b.example'], subject: 'x', files: [{ source: 'document', sourceId: 'nope' }] }, /no document/],
  ]) {
    const refused = await s.api('POST', '/outbox', body);
    assert.equal(refused.status, 400);
    assert.match([refused.body.message].flat().join('; '), refusal);
  }

  const sent = await s.api('POST', '/outbox', { to: ['claims@harbor-mutual.example'], subject: ' Claim ', body: 'Hi', mode: 'link', files: [{ source: 'document', sourceId: 'd1' }] });
  assert.equal(sent.status, 201);
  const read = async () => (await s.api('GET', `/outbox/${sent.body.id}`)).body;
  assert.equal((await read()).status, 'queued');
  s.pass(2000);
  assert.deepEqual((await read()).events.map((event) => event.type), ['Send']);
  s.pass(2000);
  const delivered = await read();
  assert.equal(delivered.status, 'delivered');
  assert.equal(delivered.subject, 'Claim');
  assert.deepEqual(delivered.files.map((file) => [file.fileName, file.shared]), [['dora-cdl-2025.pdf', true]]);
  const toClaims = (await s.api('GET', '/outbox?to=CLAIMS@harbor-mutual.example')).body.items;
  assert.equal(toClaims[0].id, sent.body.id);
  assert.ok(toClaims.every((message) => message.to.includes('claims@harbor-mutual.example')));
});

test('contacts are kept, filtered and deleted by managers only', async (t) => {
  const s = await standIn(t);
  const dispatcher = await s.as('dispatcher@stand-in.test');
  assert.equal((await s.api('POST', '/contacts', { name: 'X', phone: '602 555 0100' })).status, 400);
  const created = await s.api('POST', '/contacts', { name: 'Yard', phone: '+16025550111', kind: 'vendor' }, dispatcher);
  assert.equal(created.status, 201);
  assert.deepEqual((await s.api('GET', '/contacts?search=yard')).body.map((contact) => contact.id), [created.body.id]);
  assert.equal((await s.api('PATCH', `/contacts/${created.body.id}`, { active: false })).body.active, false);
  assert.ok((await s.api('GET', '/contacts?active=true')).body.every((contact) => contact.active));
  assert.equal((await s.api('DELETE', `/contacts/${created.body.id}`, undefined, dispatcher)).status, 403);
  assert.equal((await s.api('DELETE', `/contacts/${created.body.id}`)).status, 204);
});

test('a call is answered and a text delivered a moment after they went', async (t) => {
  const s = await standIn(t);
  assert.equal((await s.api('POST', '/calls', { to: '+16025550100' })).status, 400);
  assert.equal((await s.api('POST', '/sms', { contactId: 'ct1', body: 'Hi' })).status, 201);
  assert.equal((await s.api('POST', '/calls', { to: '+16025550100', message: 'Door 4' })).status, 201);
  s.pass(3000);
  const [call] = (await s.api('GET', '/calls')).body;
  assert.equal(call.status, 'completed');
  assert.equal((await s.api('GET', '/sms')).body.items[0].status, 'delivered');
  assert.equal((await s.call('GET', `/api/v1/calls/${call.id}/recording`, { token: (await s.signIn()).accessToken })).status, 404);
  const recorded = await s.call('GET', '/api/v1/calls/cl1/recording', { token: (await s.signIn()).accessToken });
  assert.equal(recorded.headers.get('content-type'), 'audio/wav');
});

test('a message is previewed, sent once per compose id, read by the driver and retracted', async (t) => {
  const s = await standIn(t);
  const audience = { kind: 'people', people: 'all', userIds: [] };
  const preview = (await s.api('POST', '/messages/preview', { audience, body: 'Gate code 4471', urgent: true })).body;
  assert.deepEqual(preview.recipients.map((one) => one.name).sort(), ['Dora Driver', 'Mona Manager']);
  assert.equal(preview.smsCount, 2);
  assert.equal(preview.segmentsPerText, 1);
  const expect = { smsCount: 2, userIds: preview.recipients.map((one) => one.userId) };
  const send = { composeId: 'c-1', audience, body: 'Gate code 4471', urgent: true, expiresInDays: 3, expect };
  const first = await s.api('POST', '/messages', send);
  assert.equal(first.status, 201);
  assert.deepEqual([first.body.smsSent, first.body.smsPlanned, first.body.duplicate], [2, 2, false]);
  const again = await s.api('POST', '/messages', send);
  assert.deepEqual([again.body.message.id, again.body.duplicate], [first.body.message.id, true]);
  assert.equal((await s.api('POST', '/messages', { ...send, composeId: 'c-2', expect: { smsCount: 1, userIds: ['u4'] } })).status, 409);

  const driver = await s.as('driver@stand-in.test');
  await s.api('POST', `/messages/${first.body.message.id}/acknowledge`, undefined, driver);
  const read = (await s.api('GET', `/messages/${first.body.message.id}`)).body;
  assert.deepEqual([read.acknowledgedCount, read.recipientCount], [1, 2]);
  const retracted = (await s.api('POST', `/messages/${first.body.message.id}/retract`)).body;
  assert.equal(retracted.retractedByName, 'Olive Office');

  const trailer = (await s.api('POST', '/messages/preview', { audience: { kind: 'unit', trailerNumber: 't-202' }, body: 'x', urgent: false })).body;
  assert.deepEqual(trailer.recipients, []);
});
