import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';
import { ROUTES } from '../service.mjs';
import { RouteTable } from '../routes.mjs';

const handler = () => ({ status: 200, body: {} });

async function tokenOf(s, email) {
  const password = PASSWORDS[email] ?? 'stand-in-office';
  return (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
}

// A request on the route with every parameter filled in.
const pathOf = (route) => route.path.replace(/:[^/]+/g, 'x');

test('every route refuses a read-only view exactly when its table entry says so', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const admin = (await s.signIn()).accessToken;
  const view = (await s.api('POST', '/auth/authenticate-as/u4', { token: admin })).body.accessToken;

  const signedIn = ROUTES.routes.filter((route) => route.signIn);
  assert.ok(signedIn.length > 10);
  for (const route of signedIn) {
    const answer = await s.api(route.method, pathOf(route), { token: view, body: route.method === 'GET' ? undefined : {} });
    const refused = answer.status === 403 && answer.body?.message === 'This view is read only.';
    assert.equal(refused, !route.readOnlyView, `${route.method} ${route.path}`);
  }
  // The rule the pages rely on: a view may open documents with the PIN, and uploads nothing.
  const byPath = (method, path) => ROUTES.find(method, path).route.readOnlyView;
  assert.equal(byPath('POST', '/documents/unlock'), true);
  assert.equal(byPath('POST', '/documents/batches'), false);
  assert.equal(byPath('POST', '/quarro/snapshots'), false);
});

test('the checks come in one order: the path, the sign-in, the read-only rule, the role', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const admin = (await s.signIn()).accessToken;
  const driver = await tokenOf(s, 'driver@stand-in.test');
  const view = (await s.api('POST', '/auth/authenticate-as/u4', { token: admin })).body.accessToken;

  const cases = [
    { why: 'no such path, even signed out', method: 'GET', path: '/nothing-here', status: 404, message: 'Cannot GET /api/v1/nothing-here' },
    { why: 'a known path with another method', method: 'DELETE', path: '/auth/me', token: admin, status: 404 },
    { why: 'no token', method: 'GET', path: '/users', status: 401, message: 'Unauthorized' },
    { why: 'a view, before its role is looked at', method: 'POST', path: '/documents/batches', token: view, status: 403, message: 'This view is read only.' },
    { why: 'a role below the route', method: 'GET', path: '/users', token: driver, status: 403, message: 'Forbidden resource' },
    { why: 'admin only', method: 'GET', path: '/auth/authenticate-as/log', token: driver, status: 403, message: 'Forbidden resource' },
    { why: 'a segment that does not decode', method: 'GET', path: '/documents/%E0%A4%A/file', token: admin, status: 404 },
    { why: 'a public path needs nothing', method: 'GET', path: '/config/public', status: 200 },
  ];
  for (const c of cases) {
    const answer = await s.api(c.method, c.path, { token: c.token });
    assert.equal(answer.status, c.status, c.why);
    if (c.message) assert.equal(answer.body.message, c.message, c.why);
  }
});

test('a route table refuses routes it cannot check, and a literal path wins over a pattern', () => {
  const refused = [
    { why: 'no read-only rule', routes: [{ method: 'GET', path: '/a', handler }] },
    { why: 'an unknown role', routes: [{ method: 'GET', path: '/a', roles: ['owner'], readOnlyView: true, handler }] },
    { why: 'no handler', routes: [{ method: 'GET', path: '/a', readOnlyView: true }] },
    { why: 'a path without "/"', routes: [{ method: 'GET', path: 'a', readOnlyView: true, handler }] },
    {
      why: 'the same route twice',
      routes: [
        { method: 'GET', path: '/a/:id', readOnlyView: true, handler },
        { method: 'GET', path: '/a/:key', readOnlyView: true, handler },
      ],
    },
  ];
  for (const c of refused) assert.throws(() => new RouteTable(c.routes), Error, c.why);

  const table = new RouteTable([
    { method: 'GET', path: '/units/:id', readOnlyView: true, handler },
    { method: 'GET', path: '/units/active', readOnlyView: true, handler },
    { method: 'GET', path: '/public', signIn: false, handler },
  ]);
  assert.equal(table.find('GET', '/units/active').route.path, '/units/active');
  assert.deepEqual(table.find('GET', '/units/v%201').params, { id: 'v 1' });
  assert.equal(table.find('POST', '/units/v1'), null);
  assert.equal(table.find('GET', '/units/v1/more'), null);
});

test('map tiles are served on loopback without a sign-in, and only those a map has', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const tile = await s.call('GET', '/tiles/6/11/24.png');
  assert.equal(tile.status, 200);
  assert.equal(tile.headers.get('content-type'), 'image/png');
  const bytes = Buffer.from(await tile.arrayBuffer());
  assert.deepEqual([...bytes.subarray(1, 4)], [0x50, 0x4e, 0x47]);
  assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [256, 256]);

  for (const path of ['/tiles/1/2/0.png', '/tiles/20/0/0.png', '/tiles/0/0/0.jpg', '/tiles/0/0.png']) {
    assert.equal((await s.call('GET', path)).status, 404, path);
  }
  assert.equal((await s.call('POST', '/tiles/0/0/0.png')).status, 404);
  const recorded = (await s.control('GET', '/requests')).map((r) => r.path);
  assert.ok(recorded.includes('/tiles/6/11/24.png'), 'tile requests are recorded like any other');
});
