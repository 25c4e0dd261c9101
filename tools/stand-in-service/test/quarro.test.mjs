import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { connect as tlsConnect } from 'node:tls';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { started } from './started.mjs';
import { LOADS } from '../quarro-site.mjs';

const HEADERS = { 'x-quarro-client': '0123456789abcdef0123456789abcdef', 'x-quarro-machine': 'DISPATCH-PC', 'x-quarro-version': '1.16.0' };

async function quarroCall(s, method, endpoint, { token, headers = HEADERS, body } = {}) {
  const res = await fetch(`${s.base}/api/v1/quarro/${endpoint}`, {
    method,
    headers: {
      ...headers,
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
      ...(body === undefined ? {} : { 'Content-Type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  return { status: res.status, body: text ? JSON.parse(text) : null };
}

test('the Quarro paths answer what the test set and record which computer asked', async (t) => {
  const s = await started();
  t.after(() => s.standIn.close());
  const { accessToken: token } = await s.signIn();

  assert.equal((await quarroCall(s, 'GET', 'jobs')).status, 401);
  assert.deepEqual(await quarroCall(s, 'GET', 'jobs', { token }), { status: 200, body: { enabled: false } });
  const snapshot = { orgSlug: 'acme', takenAt: '2026-01-05T14:00:00.000Z', session: 'ok', results: [], client: { version: '1.16.0' } };
  assert.deepEqual(await quarroCall(s, 'POST', 'snapshots', { token, body: snapshot }), { status: 200, body: { nextInSec: 300 } });

  const jobs = { enabled: true, orgSlug: 'acme', role: 'reader', intervalSec: 120, jobs: [{ id: 'j1', query: 'query { loads { edges { node { id } } } }' }] };
  const refusal = { reason: 'not_reader', message: 'Another computer reads Quarro.' };
  const set = await s.call('PUT', '/__stand-in/quarro', { body: { jobs, snapshot: { status: 409, body: refusal } } });
  assert.equal(set.status, 200);
  assert.deepEqual(await quarroCall(s, 'GET', 'jobs', { token, headers: { 'x-quarro-version': '1.16.0' } }), { status: 200, body: jobs });
  assert.deepEqual(await quarroCall(s, 'POST', 'snapshots', { token, body: snapshot }), { status: 409, body: refusal });
  assert.deepEqual(await quarroCall(s, 'POST', 'release', { token }), { status: 204, body: null });

  // An armed refusal answers instead, and is recorded with its status.
  await s.control('POST', '/arm', { path: '/quarro/release', status: 503, body: { message: 'Down for maintenance' } });
  assert.deepEqual(await quarroCall(s, 'POST', 'release', { token }), { status: 503, body: { message: 'Down for maintenance' } });

  const seen = await s.control('GET', '/quarro');
  const asked = ({ tokenId, client, machine, version, status }) => ({ tokenId, client, machine, version, status });
  const full = { tokenId: 'a1', client: HEADERS['x-quarro-client'], machine: 'DISPATCH-PC', version: '1.16.0' };
  assert.deepEqual(seen.jobsRequests.map(asked), [
    { ...full, tokenId: null, status: 401 },
    { ...full, status: 200 },
    { tokenId: 'a1', client: null, machine: null, version: '1.16.0', status: 200 },
  ]);
  assert.deepEqual(seen.snapshots.map((entry) => [entry.status, entry.body]), [[200, snapshot], [409, snapshot]]);
  assert.deepEqual(seen.releases.map(asked), [{ ...full, status: 204 }, { ...full, status: 503 }]);
  assert.deepEqual(seen.jobs, jobs);

  for (const refused of [{ snapshot: { status: 'soon' } }, { snapshots: {} }, [1]]) {
    assert.equal((await s.call('PUT', '/__stand-in/quarro', { body: refused })).status, 400, JSON.stringify(refused));
  }
});

// Quarro's site as a page window reaches it: a CONNECT tunnel through the proxy, then
// https trusting only cert.pem.
function tunnel(proxy, authority) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(proxy);
    const req = httpRequest({ host: hostname, port, method: 'CONNECT', path: authority });
    req.on('connect', (res, socket) => resolve({ status: res.statusCode, socket }));
    req.on('error', reject);
    req.end();
  });
}

async function quarro(site, url, { method = 'GET', headers = {}, body } = {}) {
  const host = new URL(url).hostname;
  const { status, socket } = await tunnel(site.proxy, `${host}:443`);
  assert.equal(status, 200, `the proxy tunnels to ${host}`);
  return new Promise((resolve, reject) => {
    const req = httpsRequest(
      url,
      // Without an agent the request would name port 80 in its Host.
      { method, headers: { host, ...headers }, createConnection: () => tlsConnect({ socket, servername: host, ca: site.cert }) },
      (res) => {
        const chunks = [];
        res.on('data', (chunk) => chunks.push(chunk));
        res.on('end', () => {
          socket.destroy();
          const text = Buffer.concat(chunks).toString('utf8');
          resolve({ status: res.statusCode, headers: res.headers, text, json: () => JSON.parse(text) });
        });
      },
    );
    req.on('error', reject);
    req.end(body);
  });
}

async function withSite(t) {
  const dir = await mkdtemp(path.join(tmpdir(), 'quarro-site-'));
  const s = await started({ quarroSite: path.join(dir, 'site') });
  t.after(async () => {
    await s.standIn.close();
    await rm(dir, { recursive: true, force: true });
  });
  const view = await s.control('GET', '/quarro-site');
  const site = { ...view, cert: await readFile(view.certPath, 'utf8') };
  const setSite = (body) => s.control('PUT', '/quarro-site', body);
  // A signed-in page and the bearer its script uses.
  const signIn = async () => {
    await setSite({ autoSignIn: true });
    const login = await quarro(site, 'https://login.quarro.com/?next=x');
    const landed = await quarro(site, login.headers.location);
    const cookie = landed.headers['set-cookie'][0].split(';')[0];
    const app = await quarro(site, 'https://app.quarro.com/acme', { headers: { cookie } });
    const token = /"authorization":"Bearer ([^"]+)"/.exec(app.text)[1];
    await setSite({ autoSignIn: false });
    return { cookie, token };
  };
  return { s, site, setSite, signIn };
}

test('a signed-out page goes to the sign-in, whose form signs the browser in', async (t) => {
  const { s, site, setSite } = await withSite(t);
  assert.equal((await stat(site.certPath)).mode & 0o777, 0o600);
  assert.equal((await stat(path.join(path.dirname(site.certPath), 'key.pem'))).mode & 0o777, 0o600);
  assert.ok(!site.cert.includes('PRIVATE KEY') && site.cert.includes('BEGIN CERTIFICATE'));

  const signedOut = await quarro(site, 'https://app.quarro.com/acme');
  assert.equal(signedOut.status, 302);
  assert.equal(signedOut.headers.location, 'https://login.quarro.com/?next=https%3A%2F%2Fapp.quarro.com%2Facme');
  assert.match((await quarro(site, signedOut.headers.location)).text, /<form method="post"/);

  const post = (form) =>
    quarro(site, 'https://login.quarro.com/', {
      method: 'POST',
      headers: { 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams(form).toString(),
    });
  assert.equal((await post({ email: 'dispatch@quarro.test', password: 'wrong-pass' })).status, 401);
  const signedIn = await post({ email: ' Dispatch@quarro.test', password: 'quarro-pass' });
  assert.equal(signedIn.status, 302);
  assert.match(signedIn.headers.location, /^https:\/\/app\.quarro\.com\/session\?ticket=/);

  const landed = await quarro(site, signedIn.headers.location);
  assert.equal(landed.headers.location, 'https://app.quarro.com/acme');
  const [setCookie] = landed.headers['set-cookie'];
  assert.match(setCookie, /^quarro_session=[^;]+; Path=\/; HttpOnly; Secure; SameSite=Lax$/);
  const cookie = setCookie.split(';')[0];
  // A ticket works once.
  assert.match((await quarro(site, signedIn.headers.location)).headers.location, /^https:\/\/login\.quarro\.com\//);

  const app = await quarro(site, 'https://app.quarro.com/acme', { headers: { cookie } });
  assert.equal(app.status, 200);
  assert.match(app.text, /fetch\("https:\/\/api\.quarro\.com\/graphql"/);
  assert.match(app.text, /"x-organization-slug":"acme"/);
  assert.doesNotMatch(app.text, /<script src|<link /);
  const token = /"authorization":"Bearer ([^"]+)"/.exec(app.text)[1];

  await setSite({ signOut: true });
  assert.equal((await quarro(site, 'https://app.quarro.com/acme', { headers: { cookie } })).status, 302);
  const graphql = await quarro(site, 'https://api.quarro.com/graphql', {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ query: 'query { loads { edges { cursor } } }' }),
  });
  assert.equal(graphql.status, 401);

  // Signed in at once, to the org the test names.
  await setSite({ autoSignIn: true, org: 'globex' });
  const auto = await quarro(site, 'https://login.quarro.com/?next=https%3A%2F%2Fapp.quarro.com%2Fglobex');
  assert.match(auto.headers.location, /^https:\/\/app\.quarro\.com\/session\?ticket=/);
  assert.equal((await quarro(site, auto.headers.location)).headers.location, 'https://app.quarro.com/globex');

  for (const refused of [{ org: 'Not A Slug' }, { autoSignIn: 'yes' }, { graphql: { once: true } }, { other: 1 }]) {
    assert.equal((await s.call('PUT', '/__stand-in/quarro-site', { body: refused })).status, 400, JSON.stringify(refused));
  }
});

test('GraphQL pages the fixture connections for a signed-in bearer, and records no token', async (t) => {
  const { site, setSite, signIn } = await withSite(t);
  const { token } = await signIn();
  const origin = 'https://app.quarro.com';
  const ask = (body, headers = {}) =>
    quarro(site, 'https://api.quarro.com/graphql', {
      method: 'POST',
      headers: { origin, 'content-type': 'application/json', ...headers },
      body: JSON.stringify(body),
    });
  const signed = { authorization: `Bearer ${token}`, 'x-organization-slug': 'acme', 'x-client-name': 'quarro-web' };

  const preflight = await quarro(site, 'https://api.quarro.com/graphql', {
    method: 'OPTIONS',
    headers: { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization,content-type,x-organization-slug,x-client-name' },
  });
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers['access-control-allow-origin'], origin);
  assert.equal(preflight.headers['access-control-allow-credentials'], 'true');
  assert.deepEqual(preflight.headers['access-control-allow-headers'].split(', ').sort(), [
    'authorization',
    'content-type',
    'x-client-name',
    'x-organization-slug',
  ]);

  const unsigned = await ask({ query: 'query { loads { edges { cursor } } }' });
  assert.equal(unsigned.status, 401);
  assert.equal(unsigned.text, '{"errors":[{"message":"Not signed in"}]}');
  assert.equal(unsigned.headers['access-control-allow-origin'], origin);

  // Paged by the arguments' own variable names, as a job names its cursor variable.
  const query = 'query Loads($n: Int, $cursor: String) { loads(first: $n, after: $cursor) { edges { cursor node { id } } pageInfo { hasNextPage endCursor } } }';
  const ids = [];
  let cursor = null;
  let pages = 0;
  for (;;) {
    const answer = await ask({ query, variables: { n: 3, cursor } }, signed);
    assert.equal(answer.status, 200);
    const { edges, pageInfo } = answer.json().data.loads;
    ids.push(...edges.map((edge) => edge.node.id));
    pages += 1;
    if (!pageInfo.hasNextPage) break;
    cursor = pageInfo.endCursor;
  }
  assert.deepEqual(ids, LOADS.map((load) => load.id));
  assert.equal(pages, 3);

  const cases = [
    { name: 'variables named first, no arguments', body: { query: 'query { drivers { edges { node { id } } } }', variables: { first: 2 } }, edges: 2 },
    { name: 'literal first', body: { query: '# the drivers\nquery Few { drivers(first: 1) { edges { node { name } } } }' }, edges: 1 },
    { name: 'unknown field', body: { query: 'query { trucks { edges { node { id } } } }' }, errors: ['Cannot query field "trucks" on type "Query".'] },
    { name: 'unknown cursor', body: { query: 'query { loads(after: "nope") { edges { cursor } } }' }, errors: ['Invalid cursor "nope".'] },
  ];
  for (const c of cases) {
    const answer = await ask(c.body, signed);
    assert.equal(answer.status, 200, c.name);
    const body = answer.json();
    if (c.errors) assert.deepEqual(body.errors.map((error) => error.message), c.errors, c.name);
    else assert.equal(Object.values(body.data)[0].edges.length, c.edges, c.name);
  }

  const behaviours = [
    { name: 'errors, once', graphql: { errors: [{ message: 'Rate limited' }], once: true }, status: 200, text: '{"errors":[{"message":"Rate limited"}]}' },
    { name: 'refusal, once', graphql: { refuse: 502, once: true }, status: 502, text: 'The stand-in refused this request.\n' },
    { name: 'refusal with errors', graphql: { refuse: 503, errors: [{ message: 'Down' }] }, status: 503, text: '{"errors":[{"message":"Down"}]}' },
  ];
  const plain = { query: 'query { loads(first: 1) { edges { cursor } } }' };
  for (const b of behaviours) {
    await setSite({ graphql: b.graphql });
    const answer = await ask(plain, signed);
    assert.deepEqual([answer.status, answer.text], [b.status, b.text], b.name);
    if (b.graphql.once) assert.equal((await ask(plain, signed)).status, 200, `${b.name}: the next one is answered`);
  }
  assert.equal((await ask(plain, signed)).status, 503, 'a behaviour without once stays');
  await setSite({ graphql: null });
  assert.equal((await ask(plain, signed)).status, 200);

  const { graphqlRequests } = await setSite({});
  assert.ok(!JSON.stringify(graphqlRequests).includes(token), 'the token was recorded');
  const first = graphqlRequests.find((entry) => entry.query === query);
  assert.deepEqual(
    { ...first, at: undefined },
    {
      at: undefined,
      origin,
      authorization: true,
      signedIn: true,
      org: 'acme',
      sessionOrg: 'acme',
      clientHeaders: { 'x-client-name': 'quarro-web' },
      query,
      variables: { n: 3, cursor: null },
      status: 200,
    },
  );
  assert.deepEqual(
    graphqlRequests.filter((entry) => !entry.authorization).map((entry) => entry.status),
    [401],
  );
});

test('the proxy tunnels to the three Quarro hosts on 443 only, and proxies nothing in plain', async (t) => {
  const { site } = await withSite(t);
  for (const authority of ['example.com:443', 'app.quarro.com:80', 'quarro.com:443', '127.0.0.1:443', 'app.quarro.com.evil.test:443']) {
    const { status, socket } = await tunnel(site.proxy, authority);
    socket.destroy();
    assert.equal(status, 403, authority);
  }
  const proxied = await new Promise((resolve, reject) => {
    const { hostname, port } = new URL(site.proxy);
    const req = httpRequest({ host: hostname, port, path: 'http://app.quarro.com/acme', headers: { host: 'app.quarro.com' } }, (res) => {
      res.resume();
      resolve(res.statusCode);
    });
    req.on('error', reject);
    req.end();
  });
  assert.equal(proxied, 403);
});

test('the command line starts the site with --quarro-site, and only then', async (t) => {
  const dir = await mkdtemp(path.join(tmpdir(), 'quarro-site-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  const serverFile = fileURLToPath(new URL('../server.mjs', import.meta.url));
  const child = spawn(process.execPath, [serverFile, '--port', '0', '--quarro-site', path.join(dir, 'site')], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  try {
    const [line] = await once(createInterface({ input: child.stdout }), 'line');
    const port = /^stand-in listening on 127\.0\.0\.1:(\d+)$/.exec(line)?.[1];
    assert.ok(port, line);
    const view = await (await fetch(`http://127.0.0.1:${port}/__stand-in/quarro-site`)).json();
    assert.match(view.proxy, /^http:\/\/127\.0\.0\.1:\d+$/);
    assert.equal(view.certPath, path.join(dir, 'site', 'cert.pem'));
    const site = { ...view, cert: await readFile(view.certPath, 'utf8') };
    assert.equal((await quarro(site, 'https://app.quarro.com/')).status, 302);
  } finally {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }

  const s = await started();
  t.after(() => s.standIn.close());
  assert.equal((await s.call('GET', '/__stand-in/quarro-site')).status, 404);
});
