import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { started } from './started.mjs';
import { DEFAULT_PASSWORD } from '../fixture.mjs';

const serverFile = fileURLToPath(new URL('../server.mjs', import.meta.url));

test('sign-in hands out a pair whose refresh token works once, and the record keeps no token', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());

  assert.equal((await s.api('POST', '/auth/login', { body: { email: 'office@stand-in.test', password: 'wrong-one' } })).status, 401);
  const first = await s.signIn();
  assert.equal(first.user.email, 'office@stand-in.test');
  assert.ok(first.accessToken && first.refreshToken);

  const renewed = await s.api('POST', '/auth/refresh', { body: { refreshToken: first.refreshToken } });
  assert.equal(renewed.status, 200);
  assert.notEqual(renewed.body.refreshToken, first.refreshToken);
  assert.notEqual(renewed.body.accessToken, first.accessToken);
  assert.equal((await s.api('POST', '/auth/refresh', { body: { refreshToken: first.refreshToken } })).status, 401);
  assert.equal((await s.api('POST', '/auth/refresh', { body: { refreshToken: 'never-issued' } })).status, 401);
  assert.equal((await s.api('GET', '/auth/me', { token: renewed.body.accessToken })).body.role, 'admin');

  await s.api('POST', '/auth/logout', { body: { refreshToken: renewed.body.refreshToken }, token: renewed.body.accessToken });
  assert.equal((await s.api('GET', '/auth/me', { token: renewed.body.accessToken })).status, 401);
  assert.equal((await s.api('POST', '/auth/refresh', { body: { refreshToken: renewed.body.refreshToken } })).status, 401);

  const requests = await s.control('GET', '/requests');
  const refreshes = requests.filter((r) => r.path === '/api/v1/auth/refresh').map((r) => r.body.refreshToken);
  assert.deepEqual(refreshes, ['r1', 'r1', 'unknown', 'r2']);
  const me = requests.find((r) => r.path === '/api/v1/auth/me');
  assert.equal(me.bearer, true);
  assert.equal(me.tokenId, 'a2');
  assert.equal(me.headers.authorization, undefined);
  const recorded = JSON.stringify(requests);
  for (const secret of [first.accessToken, first.refreshToken, renewed.body.accessToken, DEFAULT_PASSWORD]) {
    assert.ok(!recorded.includes(secret), 'a secret was recorded');
  }
  await s.call('DELETE', '/__stand-in/requests');
  assert.deepEqual(await s.control('GET', '/requests'), []);
});

test('an access token is refused once it has expired, by time or on request', async (t) => {
  let now = 1_000_000;
  const s = await started({ accessTtlSeconds: 60, now: () => now });
  t.after(() => s.standIn.close());
  const { accessToken, refreshToken } = await s.signIn();

  const cases = [
    { label: 'fresh', token: accessToken, status: 200 },
    { label: 'none', token: undefined, status: 401 },
    { label: 'unknown', token: 'not-a-token', status: 401 },
    { label: 'past its time', token: accessToken, status: 401, before: () => (now += 60_000) },
  ];
  for (const c of cases) {
    c.before?.();
    assert.equal((await s.api('GET', '/config', { token: c.token })).status, c.status, c.label);
  }

  const renewed = (await s.api('POST', '/auth/refresh', { body: { refreshToken } })).body;
  assert.equal((await s.api('GET', '/auth/me', { token: renewed.accessToken })).status, 200);
  assert.deepEqual(await s.control('POST', '/expire-access-tokens'), { expired: 1 });
  assert.equal((await s.api('GET', '/auth/me', { token: renewed.accessToken })).status, 401);
});

test('armed answers refuse, cut off or delay one request, then the path answers as before', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { refreshToken } = await s.signIn();

  await s.control('POST', '/arm', { path: '/auth/refresh', status: 503, body: { message: 'Down for maintenance' } });
  const refused = await s.api('POST', '/auth/refresh', { body: { refreshToken } });
  assert.deepEqual(refused, { status: 503, body: { message: 'Down for maintenance' } });

  // A cut-off renewal has still rotated the pair on the server, as a real one would.
  await s.control('POST', '/arm', { path: '/auth/refresh', method: 'POST', cutOff: true });
  const cut = await s.call('POST', '/api/v1/auth/refresh', { body: { refreshToken } });
  assert.equal(cut.status, 200);
  await assert.rejects(cut.text());
  assert.equal((await s.api('POST', '/auth/refresh', { body: { refreshToken } })).status, 401);

  await s.control('POST', '/arm', { path: '/config/public', delayMs: 150 });
  const started_at = Date.now();
  assert.equal((await s.api('GET', '/config/public')).status, 200);
  assert.ok(Date.now() - started_at >= 140);
  assert.deepEqual(await s.control('GET', '/arms'), []);

  const refusedArm = await s.call('POST', '/__stand-in/arm', { body: { path: 'auth/refresh' } });
  assert.equal(refusedArm.status, 400);
});

test('the command line listens on loopback only and names its port first', async () => {
  const child = spawn(process.execPath, [serverFile, '--port', '0'], {
    env: { ...process.env, STAND_IN_PASSWORD: 'from-the-environment' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  try {
    const [line] = await once(createInterface({ input: child.stdout }), 'line');
    const port = /^stand-in listening on 127\.0\.0\.1:(\d+)$/.exec(line)?.[1];
    assert.ok(port, line);
    const res = await fetch(`http://127.0.0.1:${port}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'OFFICE@stand-in.test ', password: 'from-the-environment' }),
    });
    assert.equal(res.status, 200);
  } finally {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }

  const outside = spawn(process.execPath, [serverFile, '--port', '0', '--host', '0.0.0.0'], { stdio: 'ignore' });
  const [code] = await once(outside, 'exit');
  assert.notEqual(code, 0);
});
