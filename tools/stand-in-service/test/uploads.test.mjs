import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { request } from 'node:http';
import { multipartForm, started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

const BOUNDARY = '------------------------d74496d66958873e';

const form = (parts, boundary = BOUNDARY) => multipartForm(parts, boundary);

const bytes = (size, fill) => Buffer.alloc(size, fill);
const pdf = { name: 'documents', filename: 'scan.pdf', type: 'application/pdf', data: bytes(1000, 1) };
const pageParts = (n) =>
  Array.from({ length: n }, (_, i) => ({
    name: 'pages',
    filename: `page-${String(i + 1).padStart(4, '0')}.jpg`,
    type: 'image/jpeg',
    data: bytes(100 * (i + 1), i + 2),
  }));
const withPages = (n, count = String(n)) => [
  { ...pdf, name: 'file' },
  { name: 'pageCount', data: count },
  ...pageParts(n),
];
const named = (parts) => [{ name: 'name', data: 'Scanned on this computer' }, ...parts];

async function upload(s, path, body, { token, contentType = `multipart/form-data; boundary=${BOUNDARY}` } = {}) {
  const headers = { 'Content-Type': contentType };
  if (token) headers.Authorization = `Bearer ${token}`;
  const res = await fetch(`${s.base}/api/v1${path}`, { method: 'POST', headers, body });
  return { status: res.status, body: await res.json() };
}

async function tokenOf(s, email) {
  return (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] } })).body.accessToken;
}

test('a scan starts a batch, a file with its pages goes into it, and both are recorded in order', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const token = await tokenOf(s, 'dispatcher@stand-in.test');

  const first = await upload(s, '/documents/batches', form(named([pdf])), { token });
  assert.equal(first.status, 201);
  assert.equal(typeof first.body.id, 'string');
  const second = await upload(s, `/documents/batches/${first.body.id}/files`, form(withPages(3)), { token });
  assert.equal(second.status, 201);
  assert.equal(second.body.id, first.body.id);

  const summary = await s.api('GET', '/documents/batches/summary', { token });
  assert.deepEqual(summary.body, {
    pages: 11 + 1 + 3,
    batches: 4,
    preparedPages: { maxPages: 8, maxPageBytes: 4194304, longEdge: 2000 },
  });

  const uploads = await s.control('GET', '/uploads');
  const digest = createHash('sha256').update(pdf.data).digest('hex');
  assert.deepEqual(
    uploads.map((u) => [u.batchId, u.newBatch]),
    [
      [first.body.id, true],
      [first.body.id, false],
    ],
  );
  assert.deepEqual(uploads[0].parts, [
    { name: 'name', filename: null, contentType: null, bytes: 24, value: 'Scanned on this computer' },
    { name: 'documents', filename: 'scan.pdf', contentType: 'application/pdf', bytes: 1000, sha256: digest },
  ]);
  assert.deepEqual(
    uploads[1].parts.map(({ name, filename, contentType, bytes, value }) => [name, filename, contentType, bytes, value]),
    [
      ['file', 'scan.pdf', 'application/pdf', 1000, undefined],
      ['pageCount', null, null, 1, '3'],
      ['pages', 'page-0001.jpg', 'image/jpeg', 100, undefined],
      ['pages', 'page-0002.jpg', 'image/jpeg', 200, undefined],
      ['pages', 'page-0003.jpg', 'image/jpeg', 300, undefined],
    ],
  );
  assert.equal(uploads[1].parts[0].sha256, digest);
  await s.call('DELETE', '/__stand-in/uploads');
  assert.deepEqual(await s.control('GET', '/uploads'), []);
});

test('uploads that are refused leave no batch and no record', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const token = await tokenOf(s, 'dispatcher@stand-in.test');
  const driver = await tokenOf(s, 'driver@stand-in.test');
  const good = form(named([pdf]));
  const whole = good.toString('latin1');

  const cases = [
    { why: 'no bearer', body: good, token: null, status: 401 },
    { why: 'a driver', body: good, token: driver, status: 403 },
    { why: 'an unknown batch', path: '/documents/batches/b99/files', body: form([pdf]), status: 404 },
    { why: 'no boundary', body: good, contentType: 'multipart/form-data', status: 400 },
    { why: 'cut short', body: good.subarray(0, good.length - 30), status: 400 },
    { why: 'a part without its blank line', body: Buffer.from(whole.replace('"name"\r\n\r\n', '"name"\r\n'), 'latin1'), status: 400 },
    { why: 'a blank name for a new batch', body: form([{ name: 'name', data: ' ' }, pdf]), status: 400, list: true },
    { why: 'a name into a batch', path: '/documents/batches/b1/files', body: good, status: 400, list: true },
    { why: 'both documents and file', body: form(named([pdf, ...withPages(1)])), status: 400, list: true },
    { why: 'pageCount not the pages sent', body: form(named(withPages(2, '3'))), status: 400, list: true },
    { why: 'more than 8 pages', body: form(named(withPages(9))), status: 400, list: true },
  ];
  for (const c of cases) {
    const answer = await upload(s, c.path ?? '/documents/batches', c.body, {
      token: c.token === undefined ? token : c.token,
      contentType: c.contentType,
    });
    assert.equal(answer.status, c.status, c.why);
    if (c.list) assert.ok(Array.isArray(answer.body.message) && answer.body.message.length, c.why);
    else assert.equal(typeof answer.body.message, 'string', c.why);
  }

  // A body announced over the limit is refused before any of it is read.
  const tooLarge = await new Promise((resolve, reject) => {
    const req = request(`${s.base}/api/v1/documents/batches`, {
      method: 'POST',
      headers: {
        Authorization: `Bearer ${token}`,
        'Content-Type': `multipart/form-data; boundary=${BOUNDARY}`,
        'Content-Length': 65 * 1024 * 1024,
      },
    });
    req.on('response', (res) => resolve(res.statusCode));
    req.on('error', reject);
    req.flushHeaders();
  });
  assert.equal(tooLarge, 413);

  assert.deepEqual(await s.control('GET', '/uploads'), []);
  assert.equal((await s.api('GET', '/documents/batches/summary', { token })).body.batches, 3);
});

test('an armed 503 refuses one upload, then the same upload lands', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const token = await tokenOf(s, 'dispatcher@stand-in.test');
  await s.control('POST', '/arm', { path: '/documents/batches', method: 'POST', status: 503, body: { message: 'Down for maintenance' } });

  const body = form(named(withPages(2)));
  assert.deepEqual(await upload(s, '/documents/batches', body, { token }), { status: 503, body: { message: 'Down for maintenance' } });
  const landed = await upload(s, '/documents/batches', body, { token });
  assert.equal(landed.status, 201);
  assert.deepEqual(
    (await s.control('GET', '/uploads')).map((u) => u.batchId),
    [landed.body.id],
  );
  const recorded = (await s.control('GET', '/requests')).filter((r) => r.path === '/api/v1/documents/batches');
  assert.deepEqual(
    recorded.map((r) => r.bodyBytes),
    [body.length, body.length],
  );
});

test('a reset or a drop before the status: the client gets no answer, and the upload lands only when it was acted on', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const token = await tokenOf(s, 'dispatcher@stand-in.test');
  const body = form(named([pdf]));
  const cases = [
    { label: 'reset while the body arrives', arm: { reset: 'before-body' }, outcome: 'reset', lands: false },
    { label: 'reset once the body is in', arm: { reset: 'after-body' }, outcome: 'reset', lands: false },
    { label: 'dropped before the status', arm: { cutOff: 'before-status' }, outcome: 'dropped', lands: true },
  ];
  for (const c of cases) {
    await s.call('DELETE', '/__stand-in/uploads');
    await s.call('DELETE', '/__stand-in/requests');
    await s.control('POST', '/arm', { path: '/documents/batches', method: 'POST', ...c.arm });
    await assert.rejects(upload(s, '/documents/batches', body, { token }), TypeError, c.label);
    assert.equal((await s.control('GET', '/uploads')).length, c.lands ? 1 : 0, c.label);
    const [seen] = await s.control('GET', '/requests');
    assert.equal(seen.outcome, c.outcome, c.label);
    assert.equal(seen.status, c.lands ? 201 : null, c.label);
  }
  const refused = await s.control('POST', '/arm', { path: '/documents/batches', reset: 'after-body', status: 500 });
  assert.match(refused.message, /a reset answers nothing/);

  // "*" stands for one segment: any batch's files.
  const batch = (await upload(s, '/documents/batches', body, { token })).body.id;
  await s.control('POST', '/arm', { path: '/documents/batches/*/files', status: 503, body: { message: 'busy' } });
  assert.equal((await upload(s, `/documents/batches/${batch}/files`, form([pdf]), { token })).status, 503);
  assert.equal((await upload(s, `/documents/batches/${batch}/files`, form([pdf]), { token })).status, 201);
});
