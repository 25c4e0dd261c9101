import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { once } from 'node:events';
import { started } from './started.mjs';
import { DEFAULT_ALERTS } from '../alerts.mjs';

async function signedIn(t) {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken } = await s.signIn();
  return { ...s, token: accessToken };
}

test('the alerts answer carries the set alerts, wrapped or as a bare list', async (t) => {
  const s = await signedIn(t);
  const alerts = () => s.api('GET', '/alerts?severity=error', { token: s.token });
  assert.equal((await s.api('GET', '/alerts?severity=error')).status, 401);
  assert.deepEqual(await alerts(), { status: 200, body: { items: DEFAULT_ALERTS } });
  // The alerts page asks for everything: the set alerts lead.
  const everything = (await s.api('GET', '/alerts', { token: s.token })).body.items;
  assert.deepEqual(everything.slice(0, DEFAULT_ALERTS.length), DEFAULT_ALERTS);
  assert.ok(everything.length > DEFAULT_ALERTS.length);
  assert.equal((await s.api('GET', '/alerts?severity=info', { token: s.token })).status, 400);

  const mine = [['v3', '103', '', 'inspection_due'], { type: 'pm_overdue', unitNumber: 7 }];
  const set = await s.call('PUT', '/__stand-in/alerts', { body: { alerts: mine, form: 'list' } });
  assert.deepEqual(await set.json(), { alerts: mine, form: 'list' });
  assert.deepEqual(await alerts(), { status: 200, body: mine });

  await s.call('PUT', '/__stand-in/alerts', { body: { form: 'wrapped' } });
  assert.deepEqual(await alerts(), { status: 200, body: { items: mine } });
  await s.call('PUT', '/__stand-in/alerts', { body: { alerts: [] } });
  assert.deepEqual(await alerts(), { status: 200, body: { items: [] } });

  for (const refused of [{ alerts: {} }, { form: 'bare' }, [1]]) {
    assert.equal((await s.call('PUT', '/__stand-in/alerts', { body: refused })).status, 400, JSON.stringify(refused));
  }
  assert.deepEqual(await s.control('GET', '/alerts'), { alerts: [], form: 'wrapped' });
});

test('a download names its file as asked, or not at all', async (t) => {
  const s = await signedIn(t);
  const cases = [
    { disposition: undefined, header: 'attachment; filename="stand-in-papers.pdf"' },
    { disposition: 'plain', header: 'attachment; filename=Unit 12.pdf' },
    { disposition: 'quoted', header: 'attachment; filename="Unit 12.pdf"' },
    { disposition: 'extended', header: "attachment; filename*=UTF-8''Unit%2012.pdf" },
    { disposition: 'path', header: 'attachment; filename="../../x.pdf"' },
    { disposition: 'none', header: null },
  ];
  for (const c of cases) {
    const query = c.disposition ? `?disposition=${c.disposition}` : '';
    const answer = await s.call('GET', `/api/v1/documents/doc-pdf/file${query}`, { token: s.token });
    assert.equal(answer.status, 200, c.disposition);
    assert.equal(answer.headers.get('content-disposition'), c.header, c.disposition);
    assert.match(Buffer.from(await answer.arrayBuffer()).toString('latin1'), /^%PDF-/);
  }
  assert.equal((await s.api('GET', '/documents/doc-pdf/file?disposition=other', { token: s.token })).status, 400);
});

/** A GET whose body is read as it comes: `head` settles with the head, `body` with the end or the drop. */
function streamed(base, path, token) {
  const chunks = [];
  let head;
  const headed = new Promise((resolve) => (head = resolve));
  const body = new Promise((resolve, reject) => {
    const req = request(`${base}/api/v1${path}`, { headers: { Authorization: `Bearer ${token}` } }, (res) => {
      res.on('data', (chunk) => {
        chunks.push(chunk);
        head({ res, received: () => Buffer.concat(chunks).length });
      });
      res.on('end', () => resolve(Buffer.concat(chunks)));
      res.on('aborted', () => reject(new Error('cut off')));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
  body.catch(() => {});
  return { headed, body };
}

test('a held body sends its head and half, then the rest or the drop once released', async (t) => {
  const s = await signedIn(t);
  const whole = Buffer.from(await (await s.call('GET', '/api/v1/documents/doc-pdf/file', { token: s.token })).arrayBuffer());

  for (const cutOff of [false, true]) {
    await s.control('POST', '/arm', { path: '/documents/doc-pdf/file', holdBody: true, cutOff });
    const download = streamed(s.base, '/documents/doc-pdf/file?disposition=quoted', s.token);
    const { res, received } = await download.headed;
    assert.equal(res.headers['content-disposition'], 'attachment; filename="Unit 12.pdf"');
    assert.equal(Number(res.headers['content-length']), whole.length);
    // Half arrives in one go; wait until all of it is in before releasing.
    while (received() < Math.floor(whole.length / 2)) await once(res, 'data');
    assert.equal(received(), Math.floor(whole.length / 2));
    assert.deepEqual(await s.control('POST', '/release'), { released: 1 });
    if (cutOff) await assert.rejects(download.body);
    else assert.deepEqual(await download.body, whole);
  }
  assert.deepEqual(await s.control('POST', '/release'), { released: 0 });
});

test('the alerts page: a renewal recorded on an expired document holds its alert until it is taken off', async (t) => {
  const s = await signedIn(t);
  const page = async () => (await s.api('GET', '/alerts', { token: s.token })).body.items.find((alert) => alert.documentTypeCode === 'medical_card');
  const renewal = { scope: 'driver', typeCode: 'medical_card', driverUserId: 'u4', note: 'The MVR of Dec 1 shows it valid.' };
  assert.equal((await s.api('POST', '/documents/readiness/renewals', { token: s.token, body: { ...renewal, note: ' ' } })).status, 400);
  const { id } = (await s.api('POST', '/documents/readiness/renewals', { token: s.token, body: renewal })).body;
  assert.deepEqual([(await page()).documentState, (await page()).documentRenewalId], ['awaiting_copy', id]);
  assert.equal((await s.api('POST', '/documents/readiness/renewals', { token: s.token, body: renewal })).status, 404);
  assert.equal((await s.api('DELETE', `/documents/readiness/renewals/${id}`, { token: s.token })).status, 204);
  assert.deepEqual([(await page()).documentState, (await page()).documentRenewalId], ['expired', undefined]);
});
