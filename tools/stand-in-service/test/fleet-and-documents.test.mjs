import { test } from 'node:test';
import assert from 'node:assert/strict';
import { StandIn } from '../server.mjs';
import { DEFAULT_PASSWORD } from '../fixture.mjs';

async function started(t) {
  let clock = 1_000_000;
  const standIn = new StandIn({ now: () => clock });
  const { port } = await standIn.listen(0);
  t.after(() => standIn.close());
  const base = `http://127.0.0.1:${port}/api/v1`;
  const login = await fetch(`${base}/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: 'office@stand-in.test', password: DEFAULT_PASSWORD }),
  });
  const { accessToken } = await login.json();
  const call = (method, path, body, token = accessToken) =>
    fetch(`${base}${path}`, {
      method,
      headers: {
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
        ...(body ? { 'Content-Type': 'application/json' } : {}),
      },
      body: body ? JSON.stringify(body) : undefined,
    });
  const json = async (method, path, body) => {
    const answer = await call(method, path, body);
    return { status: answer.status, body: await answer.json() };
  };
  return { call, json, pass: (ms) => (clock += ms) };
}

test('the fleet and document paths need a sign-in', async (t) => {
  const s = await started(t);
  for (const [method, path] of [
    ['GET', '/units'],
    ['GET', '/documents/readiness'],
    ['GET', '/users?active=false'],
    ['GET', '/documents/unlock'],
    ['POST', '/documents/unlock/pin'],
    ['GET', '/documents/doc-pdf/file'],
  ]) {
    assert.equal((await s.call(method, path, undefined, null)).status, 401, `${method} ${path}`);
  }
  assert.equal((await s.call('DELETE', '/units')).status, 404);
});

test('files come with their type and name; the PDF is well formed', async (t) => {
  const s = await started(t);
  const pdf = await s.call('GET', '/documents/doc-pdf/file');
  assert.equal(pdf.headers.get('content-type'), 'application/pdf');
  assert.equal(pdf.headers.get('content-disposition'), 'attachment; filename="stand-in-papers.pdf"');
  const text = Buffer.from(await pdf.arrayBuffer()).toString('latin1');
  assert.match(text, /^%PDF-1\.4\n/);
  assert.match(text, /\/Count 3 >>/);
  // Every cross-reference entry points at the start of its object.
  const table = /xref\n0 (\d+)\n0000000000 65535 f \n((?:\d{10} 00000 n \n)+)/.exec(text);
  const offsets = table[2].trim().split('\n').map((line) => Number(line.slice(0, 10)));
  assert.equal(offsets.length, Number(table[1]) - 1);
  offsets.forEach((offset, index) => assert.ok(text.startsWith(`${index + 1} 0 obj`, offset), `object ${index + 1}`));
  assert.equal(Number(/startxref\n(\d+)/.exec(text)[1]), text.indexOf('xref\n'));

  const png = Buffer.from(await (await s.call('GET', '/documents/doc-png/file')).arrayBuffer());
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [160, 96]);

  const video = await s.call('GET', '/documents/doc-video/file');
  assert.equal(video.headers.get('content-type'), 'video/webm');
  assert.deepEqual([...Buffer.from(await video.arrayBuffer()).subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3]);

  assert.equal((await s.json('GET', '/documents/nothing-here/file')).status, 404);
});

test('a pinned document opens only while the document PIN is open', async (t) => {
  const s = await started(t);
  const pinned = () => s.json('GET', '/documents/doc-pinned/file').catch(() => ({ status: 200 }));
  assert.deepEqual(await pinned(), {
    status: 403,
    body: { message: 'Documents are kept behind a PIN. Enter it to open them.', code: 'DOCUMENT_PIN_REQUIRED' },
  });
  assert.deepEqual((await s.json('GET', '/documents/unlock')).body, { hasPin: false });
  assert.equal((await s.json('POST', '/documents/unlock', { pin: '1234' })).status, 400);
  assert.equal((await s.json('POST', '/documents/unlock/pin', { pin: '12a4' })).status, 400);
  assert.deepEqual(await s.json('POST', '/documents/unlock/pin', { pin: '1234' }), { status: 200, body: { unlockMinutes: 5 } });
  assert.equal((await s.call('GET', '/documents/doc-pinned/file')).status, 200);
  assert.equal((await s.json('POST', '/documents/unlock/pin', { pin: '5678' })).status, 409);
  assert.deepEqual((await s.json('GET', '/documents/unlock')).body, { hasPin: true });

  s.pass(5 * 60_000);
  assert.equal((await pinned()).status, 403);
  assert.deepEqual(await s.json('POST', '/documents/unlock', { pin: '9999' }), { status: 403, body: { message: 'That PIN is not right.' } });
  assert.equal((await s.json('POST', '/documents/unlock', { pin: '1234' })).status, 200);
  assert.equal((await s.call('GET', '/documents/doc-pinned/file')).status, 200);
});
