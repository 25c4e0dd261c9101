import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { started } from './started.mjs';

const BOUNDARY = 'kept-across-restarts';
const upload = (name, data) =>
  Buffer.from(
    `--${BOUNDARY}\r\nContent-Disposition: form-data; name="name"\r\n\r\nScanned\r\n` +
      `--${BOUNDARY}\r\nContent-Disposition: form-data; name="documents"; filename="${name}"\r\nContent-Type: application/pdf\r\n\r\n${data}\r\n` +
      `--${BOUNDARY}--\r\n`,
  );

test('a stand-in started again on its state folder keeps the sign-ins, what landed and the records', async (t) => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'stand-in-state-'));
  t.after(() => rm(dir, { recursive: true, force: true }));

  const first = await started({ stateDir: dir });
  const pair = await first.signIn();
  const sent = await fetch(`${first.base}/api/v1/documents/batches`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${pair.accessToken}`, 'Content-Type': `multipart/form-data; boundary=${BOUNDARY}` },
    body: upload('kept.pdf', '%PDF kept'),
  });
  assert.equal(sent.status, 201);
  await first.control('PUT', '/alerts', { alerts: [], form: 'list' });
  await first.standIn.close();

  const second = await started({ stateDir: dir });
  t.after(() => second.standIn.close());
  assert.equal((await second.api('GET', '/auth/me', { token: pair.accessToken })).status, 200, 'the access token still works');
  const renewed = await second.api('POST', '/auth/refresh', { body: { refreshToken: pair.refreshToken } });
  assert.equal(renewed.status, 200, 'the refresh token still works');
  assert.equal(renewed.body.accessToken === pair.accessToken, false);

  const [landed] = await second.control('GET', '/uploads');
  const file = landed.parts.find((part) => part.name === 'documents');
  assert.equal(await readFile(path.join(dir, 'landed', file.sha256), 'utf8'), '%PDF kept');
  assert.equal(((await stat(path.join(dir, 'state.json'))).mode & 0o777).toString(8), '600');
  assert.deepEqual(await second.control('GET', '/alerts'), { alerts: [], form: 'list' });
  const more = await fetch(`${second.base}/api/v1/documents/batches/${landed.batchId}/files`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${renewed.body.accessToken}`, 'Content-Type': `multipart/form-data; boundary=${BOUNDARY}` },
    body: Buffer.from(
      `--${BOUNDARY}\r\nContent-Disposition: form-data; name="documents"; filename="more.pdf"\r\nContent-Type: application/pdf\r\n\r\n%PDF more\r\n--${BOUNDARY}--\r\n`,
    ),
  });
  assert.equal(more.status, 201, 'the batch from before the restart still takes files');
  assert.deepEqual((await more.json()).files.map((f) => f.originalName ?? f.name), ['kept.pdf', 'more.pdf']);

  const requests = (await second.control('GET', '/requests')).slice(0, 4);
  assert.deepEqual(
    requests.map((r) => [r.seq, r.path, r.status, r.outcome]),
    [
      [1, '/api/v1/auth/login', 200, 'answered'],
      [2, '/api/v1/documents/batches', 201, 'answered'],
      [3, '/api/v1/auth/me', 200, 'answered'],
      [4, '/api/v1/auth/refresh', 200, 'answered'],
    ],
  );
});

test('the leak check names each secret handed out that a file holds, by its id', async (t) => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'stand-in-leaks-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  const s = await started();
  t.after(() => s.standIn.close());
  const pair = await s.signIn();
  const clean = path.join(dir, 'clean.log');
  const leaky = path.join(dir, 'leaky.log');
  await writeFile(clean, '[alerts] checked: a1 r1 Bearer <redacted>\n');
  await writeFile(leaky, `[uploads] sent with ${pair.refreshToken}\n`);

  const answer = await s.control('POST', '/leaks', { paths: [clean, leaky, path.join(dir, 'missing.log')] });
  assert.deepEqual(answer, { checked: 2, secrets: 2, found: [{ path: leaky, secret: 'r1' }] });
});

test('the state is written with its bytes named, never spelled out, and reads back the same', async (t) => {
  const { StateFolder } = await import('../state-folder.mjs');
  const dir = await mkdtemp(path.join(os.tmpdir(), 'stand-in-encode-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  const folder = new StateFolder(dir);
  const bytes = Buffer.from('%PDF the scan');
  const areas = { documents: { files: new Map([['d1', { bytes, at: 5, tags: ['a', null] }]]), count: 1, none: null } };

  // Spelling a Buffer out as JSON costs as much as the bytes; a day's files made every save slow.
  const toJSON = Buffer.prototype.toJSON;
  Buffer.prototype.toJSON = () => assert.fail('a Buffer was turned into JSON');
  let text;
  try {
    text = folder.encode(areas);
  } finally {
    Buffer.prototype.toJSON = toJSON;
  }
  assert.ok(text.length < 300, text);
  const back = folder.decode(text);
  assert.deepEqual(back.documents.files.get('d1'), { bytes, at: 5, tags: ['a', null] });
  assert.equal(back.documents.count, 1);
  assert.equal(back.documents.none, null);
});
