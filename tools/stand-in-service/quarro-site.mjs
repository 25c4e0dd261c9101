// The outside TMS "Quarro" as the program's page windows see it: its web application,
// its sign-in page and its GraphQL API, served over https on loopback under their real
// host names. The windows reach them through an http proxy that tunnels exactly those
// three names to the https server; a throw-away certificate made here covers them.
import { createServer as createHttpsServer } from 'node:https';
import { createServer as createHttpServer } from 'node:http';
import { connect } from 'node:net';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdir, open } from 'node:fs/promises';
import path from 'node:path';

export const APP_HOST = 'app.quarro.com';
export const API_HOST = 'api.quarro.com';
export const LOGIN_HOST = 'login.quarro.com';
export const SITE_HOSTS = [APP_HOST, API_HOST, LOGIN_HOST];
export const APP_ORIGIN = `https://${APP_HOST}`;
export const GRAPHQL_URL = `https://${API_HOST}/graphql`;
export const DEFAULT_ORG = 'acme';

// Quarro's own users (not the service's): any of them signs in to the org set by the test.
export const QUARRO_USERS = {
  'dispatch@quarro.test': { password: 'quarro-pass', name: 'Dee Dispatch' },
};

const COOKIE = 'quarro_session';
const TICKET_MS = 60 * 1000;
const MAX_BODY_BYTES = 1024 * 1024;
const DEFAULT_FIRST = 50;
const ORG_SLUG = /^[a-z0-9][a-z0-9-]{0,62}$/;

export const LOADS = [
  { id: 'L-1001', reference: 'QR-1001', status: 'delivered', origin: 'Phoenix, AZ', destination: 'El Paso, TX', pickupAt: '2026-01-05T14:00:00Z' },
  { id: 'L-1002', reference: 'QR-1002', status: 'in_transit', origin: 'Tucson, AZ', destination: 'Albuquerque, NM', pickupAt: '2026-01-06T09:30:00Z' },
  { id: 'L-1003', reference: 'QR-1003', status: 'dispatched', origin: 'Flagstaff, AZ', destination: 'Denver, CO', pickupAt: '2026-01-07T06:00:00Z' },
  { id: 'L-1004', reference: 'QR-1004', status: 'planned', origin: 'Yuma, AZ', destination: 'San Diego, CA', pickupAt: '2026-01-08T11:15:00Z' },
  { id: 'L-1005', reference: 'QR-1005', status: 'planned', origin: 'Mesa, AZ', destination: 'Las Vegas, NV', pickupAt: '2026-01-09T07:45:00Z' },
  { id: 'L-1006', reference: 'QR-1006', status: 'cancelled', origin: 'Tempe, AZ', destination: 'Salt Lake City, UT', pickupAt: '2026-01-10T13:00:00Z' },
  { id: 'L-1007', reference: 'QR-1007', status: 'planned', origin: 'Phoenix, AZ', destination: 'Dallas, TX', pickupAt: '2026-01-11T05:30:00Z' },
];

export const DRIVERS = [
  { id: 'D-1', name: 'Rosa Ramirez', phone: '+16025550201', active: true },
  { id: 'D-2', name: 'Hank Holt', phone: '+16025550202', active: true },
  { id: 'D-3', name: 'Ivy Irwin', phone: '+16025550203', active: false },
];

const CONNECTIONS = { loads: LOADS, drivers: DRIVERS };

// The query the app page sends for itself.
const PAGE_QUERY =
  'query PageLoads($first: Int, $after: String) { loads(first: $first, after: $after) { edges { cursor node { id reference status origin destination pickupAt } } pageInfo { hasNextPage endCursor } } }';

function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', (error) => reject(new Error(`could not run ${command}: ${error.message}`)));
    child.on('close', (code) => {
      if (code === 0) resolve(Buffer.concat(out).toString('utf8'));
      else reject(new Error(`${command} ${args[0]} ended with ${code}: ${Buffer.concat(err).toString('utf8').trim()}`));
    });
  });
}

// Created or truncated, and 0600 even when the file was there before.
async function writePrivate(file, text) {
  const handle = await open(file, 'w', 0o600);
  try {
    await handle.chmod(0o600);
    await handle.writeFile(text);
  } finally {
    await handle.close();
  }
}

// A self-signed certificate for the three host names, lasting two days. openssl writes
// key and certificate to its standard output, so the key is on disk only as key.pem.
export async function makeCertificate(dir) {
  await mkdir(dir, { recursive: true, mode: 0o700 });
  const san = SITE_HOSTS.map((host) => `DNS:${host}`).join(',');
  const out = await run('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-noenc', '-keyout', '-', '-out', '-',
    '-days', '2', '-subj', `/CN=${APP_HOST}`, '-addext', `subjectAltName=${san}`,
  ]);
  const block = (label) => new RegExp(`-----BEGIN ${label}-----[^-]+-----END ${label}-----\\n`).exec(out)?.[0];
  const key = block('PRIVATE KEY');
  const cert = block('CERTIFICATE');
  if (!key || !cert) throw new Error('openssl gave no key and certificate');
  const keyPath = path.join(dir, 'key.pem');
  const certPath = path.join(dir, 'cert.pem');
  await writePrivate(keyPath, key);
  await writePrivate(certPath, cert);
  return { key, cert, keyPath, certPath };
}

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
// JSON for an inline script: nothing in it can close the script element.
const scriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        reject(Object.assign(new Error('too large'), { status: 413 }));
        req.destroy();
      } else chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function cookieValue(header, name) {
  for (const part of (header ?? '').split(';')) {
    const [key, ...rest] = part.trim().split('=');
    if (key === name) return rest.join('=');
  }
  return null;
}

const cursorFor = (field, index) => Buffer.from(`${field}:${index}`).toString('base64url');

// The tiny reader: the first field after the operation's opening brace names the
// connection; its `first` and `after` arguments (literals or $variables) page it.
// A field without arguments takes the variables named first and after.
export function readQuery(query, variables) {
  const text = query.replace(/#[^\r\n]*/g, '');
  const brace = text.indexOf('{');
  const name = brace < 0 ? null : /^\s*([_A-Za-z][_0-9A-Za-z]*)/.exec(text.slice(brace + 1));
  if (!name) return { syntax: 'Syntax Error: Expected a field in the selection set.' };
  const field = name[1];
  const rest = text.slice(brace + 1 + name[0].length);
  const args = {};
  const list = /^\s*\(([^)]*)\)/.exec(rest);
  if (list) {
    for (const [, key, value] of list[1].matchAll(/([_A-Za-z]\w*)\s*:\s*(\$[_A-Za-z]\w*|"(?:[^"\\]|\\.)*"|-?\d+(?:\.\d+)?|null)/g)) {
      args[key] = value.startsWith('$') ? (variables[value.slice(1)] ?? null) : JSON.parse(value);
    }
  } else {
    if ('first' in variables) args.first = variables.first;
    if ('after' in variables) args.after = variables.after;
  }
  return { field, first: args.first ?? null, after: args.after ?? null };
}

// The GraphQL answer body for a read, as {status, body}.
export function answerQuery(query, variables) {
  const read = readQuery(query, variables);
  if (read.syntax) return { status: 400, body: { errors: [{ message: read.syntax }] } };
  const rows = CONNECTIONS[read.field];
  if (!rows) return { status: 200, body: { errors: [{ message: `Cannot query field "${read.field}" on type "Query".` }] } };
  const first = read.first ?? DEFAULT_FIRST;
  if (!(Number.isInteger(first) && first >= 0)) {
    return { status: 200, body: { errors: [{ message: 'Argument "first" must be a whole number from 0.' }] } };
  }
  let start = 0;
  if (read.after !== null) {
    const index = rows.findIndex((_, i) => cursorFor(read.field, i) === read.after);
    if (index < 0) return { status: 200, body: { errors: [{ message: `Invalid cursor ${JSON.stringify(read.after)}.` }] } };
    start = index + 1;
  }
  const edges = rows.slice(start, start + first).map((node, i) => ({ cursor: cursorFor(read.field, start + i), node }));
  const pageInfo = { hasNextPage: start + first < rows.length, endCursor: edges.at(-1)?.cursor ?? null };
  return { status: 200, body: { data: { [read.field]: { edges, pageInfo } } } };
}

function page(title, inner, script = '') {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>
<body>
${inner}
${script}
</body></html>
`;
}

export class QuarroSite {
  constructor({ dir, now = () => Date.now() }) {
    this.dir = dir;
    this.now = now;
    this.org = DEFAULT_ORG;
    this.autoSignIn = false;
    this.graphql = null; // the behaviour set by the test
    this.graphqlRequests = [];
    this.pageProbes = []; // what each app page load could see of the program around it
    this.sessions = new Map(); // cookie secret → { token, org, email, revoked }
    this.tokens = new Map(); // bearer secret → the same session
    this.tickets = new Map(); // secret → { email, org, expiresAt }
    this.tunnels = new Set();
  }

  async start() {
    const { key, cert, certPath } = await makeCertificate(this.dir);
    this.certPath = certPath;
    this.https = createHttpsServer({ key, cert }, (req, res) => {
      this.handle(req, res).catch((error) => {
        process.stderr.write(`stand-in: quarro ${req.method} ${req.headers.host}${req.url?.split('?')[0]} failed: ${error.message}\n`);
        if (!res.headersSent) this.send(res, 500, 'text/plain; charset=utf-8', 'The stand-in failed.');
        else res.destroy();
      });
    });
    this.httpsPort = await listenOnLoopback(this.https);
    this.proxy = createHttpServer((req, res) => {
      // Plain http through the proxy goes nowhere: the site is https only.
      res.writeHead(403, { 'Content-Type': 'text/plain; charset=utf-8', Connection: 'close' });
      res.end('This proxy only tunnels to Quarro.\n');
    });
    this.proxy.on('connect', (req, socket, head) => this.tunnel(req, socket, head));
    this.proxy.on('clientError', (_, socket) => socket.destroy());
    this.proxyPort = await listenOnLoopback(this.proxy);
  }

  tunnel(req, socket, head) {
    const target = /^([^:/\s]+):(\d+)$/.exec(req.url ?? '');
    socket.on('error', () => socket.destroy());
    if (!target || target[2] !== '443' || !SITE_HOSTS.includes(target[1].toLowerCase())) {
      socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
      return;
    }
    const upstream = connect(this.httpsPort, '127.0.0.1');
    const pair = [socket, upstream];
    this.tunnels.add(pair);
    const drop = () => {
      this.tunnels.delete(pair);
      socket.destroy();
      upstream.destroy();
    };
    upstream.on('error', drop);
    socket.on('error', drop);
    upstream.on('close', drop);
    socket.on('close', drop);
    upstream.on('connect', () => {
      socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      if (head.length) upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
  }

  close() {
    for (const [socket, upstream] of this.tunnels) {
      socket.destroy();
      upstream.destroy();
    }
    this.tunnels.clear();
    const closing = [this.https, this.proxy].filter(Boolean).map((server) => {
      server.closeAllConnections?.();
      return new Promise((resolve) => server.close(() => resolve()));
    });
    return Promise.all(closing);
  }

  view() {
    return {
      proxy: `http://127.0.0.1:${this.proxyPort}`,
      certPath: this.certPath,
      org: this.org,
      autoSignIn: this.autoSignIn,
      graphql: this.graphql,
      graphqlRequests: this.graphqlRequests,
      pageProbes: this.pageProbes,
    };
  }

  // Every secret of Quarro's sign-ins: { secret, id }.
  secrets() {
    const found = [];
    [...this.sessions.entries()].forEach(([cookie, session], n) => {
      found.push({ secret: cookie, id: `quarro-cookie-${n + 1}` }, { secret: session.token, id: `quarro-token-${n + 1}` });
    });
    [...this.tickets.keys()].forEach((ticket, n) => found.push({ secret: ticket, id: `quarro-ticket-${n + 1}` }));
    return found;
  }

  // PUT /__stand-in/quarro-site. Returns the reason for a refusal, or null.
  set(body) {
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return 'The Quarro site settings are a JSON object.';
    const { autoSignIn, signOut, org, graphql } = body;
    const unknown = Object.keys(body).filter((key) => !['autoSignIn', 'signOut', 'org', 'graphql'].includes(key));
    if (unknown.length) return `Unknown Quarro site settings: ${unknown.join(', ')}.`;
    if (autoSignIn !== undefined && typeof autoSignIn !== 'boolean') return 'autoSignIn must be true or false.';
    if (signOut !== undefined && signOut !== true) return 'signOut can only be true.';
    if (org !== undefined && !(typeof org === 'string' && ORG_SLUG.test(org))) {
      return 'org must be a slug: lower-case letters, digits and "-".';
    }
    let behaviour = null;
    if (graphql !== undefined && graphql !== null) {
      behaviour = checkBehaviour(graphql);
      if (typeof behaviour === 'string') return behaviour;
    }
    if (autoSignIn !== undefined) this.autoSignIn = autoSignIn;
    if (org !== undefined) this.org = org;
    if (graphql !== undefined) this.graphql = behaviour;
    if (signOut) {
      for (const session of this.sessions.values()) session.revoked = true;
      this.tickets.clear();
    }
    return null;
  }

  send(res, status, contentType, body, headers = {}) {
    const bytes = Buffer.from(body);
    res.writeHead(status, { 'Content-Type': contentType, 'Content-Length': bytes.length, 'Cache-Control': 'no-store', ...headers });
    res.end(bytes);
  }

  redirect(res, location, headers = {}) {
    res.writeHead(302, { Location: location, 'Content-Length': 0, 'Cache-Control': 'no-store', ...headers });
    res.end();
  }

  sessionOf(req) {
    const secret = cookieValue(req.headers.cookie, COOKIE);
    const session = secret === null ? undefined : this.sessions.get(secret);
    return session && !session.revoked ? session : null;
  }

  async handle(req, res) {
    const host = (req.headers.host ?? '').toLowerCase().replace(/:443$/, '');
    const url = new URL(req.url, `https://${APP_HOST}`);
    if (host === APP_HOST) return this.app(req, res, url);
    if (host === LOGIN_HOST) return this.login(req, res, url);
    if (host === API_HOST) return this.api(req, res, url);
    return this.send(res, 421, 'text/plain; charset=utf-8', 'Not a Quarro host.\n');
  }

  loginAddress(next) {
    return `https://${LOGIN_HOST}/?next=${encodeURIComponent(next)}`;
  }

  issueTicket(email) {
    const ticket = randomBytes(18).toString('base64url');
    this.tickets.set(ticket, { email, org: this.org, expiresAt: this.now() + TICKET_MS });
    return `${APP_ORIGIN}/session?ticket=${ticket}`;
  }

  async app(req, res, url) {
    if (url.pathname === '/__page-probe' && req.method === 'POST') {
      const raw = await readBody(req).catch((error) => error);
      let seen = null;
      try {
        seen = raw instanceof Error ? null : JSON.parse(raw.toString('utf8'));
      } catch {
        seen = null;
      }
      this.pageProbes.push({ at: new Date(this.now()).toISOString(), seen });
      return this.send(res, 204, 'text/plain; charset=utf-8', '');
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') return this.send(res, 405, 'text/plain; charset=utf-8', 'Method not allowed.\n');
    if (url.pathname === '/session') {
      const secret = url.searchParams.get('ticket') ?? '';
      const ticket = this.tickets.get(secret);
      this.tickets.delete(secret);
      if (!ticket || ticket.expiresAt <= this.now()) return this.redirect(res, this.loginAddress(`${APP_ORIGIN}/`));
      const cookie = randomBytes(24).toString('base64url');
      const session = { token: randomBytes(24).toString('base64url'), org: ticket.org, email: ticket.email, revoked: false };
      this.sessions.set(cookie, session);
      this.tokens.set(session.token, session);
      return this.redirect(res, `${APP_ORIGIN}/${session.org}`, {
        'Set-Cookie': `${COOKIE}=${cookie}; Path=/; HttpOnly; Secure; SameSite=Lax`,
      });
    }
    const session = this.sessionOf(req);
    if (url.pathname === '/') {
      return this.redirect(res, session ? `${APP_ORIGIN}/${session.org}` : this.loginAddress(`${APP_ORIGIN}/`));
    }
    const org = /^\/([a-z0-9][a-z0-9-]{0,62})\/?$/.exec(url.pathname)?.[1];
    if (!org) return this.send(res, 404, 'text/html; charset=utf-8', page('Quarro', '<h1>Not found</h1>'));
    if (!session) return this.redirect(res, this.loginAddress(`${APP_ORIGIN}/${org}`));
    const user = QUARRO_USERS[session.email];
    const headers = {
      'content-type': 'application/json',
      authorization: `Bearer ${session.token}`,
      'x-organization-slug': session.org,
      'x-client-name': 'quarro-web',
    };
    const script = `<script>
(async () => {
  const status = document.getElementById('status');
  const list = document.getElementById('loads');
  // What an outside page could reach of the program that shows it: reported to the stand-in.
  const seen = {
    desktop: typeof window.__DRUVO_DESKTOP__,
    webkit: typeof window.webkit,
    handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.druvo),
    invoke: 'none',
  };
  try {
    if (window.__DRUVO_DESKTOP__) {
      await window.__DRUVO_DESKTOP__.invoke('load_credentials', {});
      seen.invoke = 'answered';
    } else if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.druvo) {
      await window.webkit.messageHandlers.druvo.postMessage(JSON.stringify({ id: 1, cmd: 'load_credentials', args: {} }));
      seen.invoke = 'answered';
    }
  } catch (error) {
    seen.invoke = 'refused';
  }
  fetch('/__page-probe', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(seen) }).catch(() => {});
  try {
    const res = await fetch(${scriptJson(GRAPHQL_URL)}, {
      method: 'POST',
      credentials: 'include',
      headers: ${scriptJson(headers)},
      body: JSON.stringify({ query: ${scriptJson(PAGE_QUERY)}, variables: { first: 25 } }),
    });
    const body = await res.json();
    const edges = body && body.data && body.data.loads ? body.data.loads.edges : null;
    if (!edges) { status.textContent = 'The loads could not be shown.'; return; }
    for (const { node } of edges) {
      const item = document.createElement('li');
      item.textContent = node.reference + ': ' + node.origin + ' to ' + node.destination + ' (' + node.status + ')';
      list.append(item);
    }
    status.textContent = edges.length + ' loads';
  } catch (error) {
    status.textContent = 'Quarro could not be reached.';
  }
})();
</script>`;
    const inner = `<h1>Loads</h1>
<p>Signed in as ${escapeHtml(user?.name ?? session.email)}, organization <span id="org">${escapeHtml(session.org)}</span></p>
<p id="status">Loading…</p>
<ul id="loads"></ul>`;
    return this.send(res, 200, 'text/html; charset=utf-8', page(`Quarro: ${session.org}`, inner, script));
  }

  loginForm(next, problem = '') {
    const warning = problem ? `<p id="problem" role="alert">${escapeHtml(problem)}</p>` : '';
    return page(
      'Sign in to Quarro',
      `<h1>Sign in to Quarro</h1>
${warning}<form method="post" action="/">
<input type="hidden" name="next" value="${escapeHtml(next)}">
<label>Email <input type="email" name="email" autocomplete="username"></label>
<label>Password <input type="password" name="password" autocomplete="current-password"></label>
<button type="submit">Sign in</button>
</form>`,
    );
  }

  async login(req, res, url) {
    if (url.pathname !== '/') return this.send(res, 404, 'text/html; charset=utf-8', page('Quarro', '<h1>Not found</h1>'));
    const next = url.searchParams.get('next') ?? `${APP_ORIGIN}/`;
    if (req.method === 'GET' || req.method === 'HEAD') {
      if (this.autoSignIn) return this.redirect(res, this.issueTicket(Object.keys(QUARRO_USERS)[0]));
      return this.send(res, 200, 'text/html; charset=utf-8', this.loginForm(next));
    }
    if (req.method !== 'POST') return this.send(res, 405, 'text/plain; charset=utf-8', 'Method not allowed.\n');
    const raw = await readBody(req).catch((error) => error);
    if (raw instanceof Error) return this.send(res, 413, 'text/plain; charset=utf-8', 'Too large.\n', { Connection: 'close' });
    const form = new URLSearchParams(raw.toString('utf8'));
    const email = (form.get('email') ?? '').trim().toLowerCase();
    const user = QUARRO_USERS[email];
    if (!user || form.get('password') !== user.password) {
      return this.send(res, 401, 'text/html; charset=utf-8', this.loginForm(form.get('next') ?? next, 'That email and password do not match.'));
    }
    return this.redirect(res, this.issueTicket(email));
  }

  async api(req, res, url) {
    const cors =
      req.headers.origin === APP_ORIGIN
        ? { 'Access-Control-Allow-Origin': APP_ORIGIN, 'Access-Control-Allow-Credentials': 'true', Vary: 'Origin' }
        : {};
    const json = (status, value) => this.send(res, status, 'application/json; charset=utf-8', JSON.stringify(value), cors);
    if (url.pathname !== '/graphql') return json(404, { errors: [{ message: 'Not found' }] });
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'POST, OPTIONS',
        'Access-Control-Allow-Headers': allowedHeaders(req.headers['access-control-request-headers']),
        'Access-Control-Max-Age': '600',
      });
      return res.end();
    }
    if (req.method !== 'POST') return json(405, { errors: [{ message: 'Use POST.' }] });

    const raw = await readBody(req).catch((error) => error);
    if (raw instanceof Error) return json(413, { errors: [{ message: 'The body is too large.' }] });
    let body;
    try {
      body = JSON.parse(raw.toString('utf8'));
    } catch {
      body = undefined;
    }
    const bearer = /^Bearer (.+)$/i.exec(req.headers.authorization ?? '')?.[1] ?? null;
    const session = bearer === null ? null : this.tokens.get(bearer);
    const signedIn = Boolean(session && !session.revoked);
    const clientHeaders = {};
    for (const [name, value] of Object.entries(req.headers)) if (name.startsWith('x-client-')) clientHeaders[name] = value;
    const entry = {
      at: this.now(),
      origin: req.headers.origin ?? null,
      authorization: bearer !== null,
      signedIn,
      org: req.headers['x-organization-slug'] ?? null,
      sessionOrg: signedIn ? session.org : null,
      clientHeaders,
      query: typeof body?.query === 'string' ? body.query : null,
      variables: body?.variables ?? null,
      status: null,
    };
    this.graphqlRequests.push(entry);
    const answer = (status, value) => {
      entry.status = status;
      return json(status, value);
    };

    const behaviour = this.graphql;
    if (behaviour?.once) this.graphql = null;
    if (behaviour?.delayMs) await new Promise((resolve) => setTimeout(resolve, behaviour.delayMs));
    if (behaviour?.refuse !== undefined) {
      entry.status = behaviour.refuse;
      if (behaviour.errors) return json(behaviour.refuse, { errors: behaviour.errors });
      return this.send(res, behaviour.refuse, 'text/plain; charset=utf-8', 'The stand-in refused this request.\n', cors);
    }
    if (behaviour?.errors) return answer(200, { errors: behaviour.errors });

    if (!signedIn) return answer(401, { errors: [{ message: 'Not signed in' }] });
    if (body === undefined || typeof body !== 'object' || body === null || Array.isArray(body)) {
      return answer(400, { errors: [{ message: 'The body is not a JSON object.' }] });
    }
    if (typeof body.query !== 'string') return answer(400, { errors: [{ message: 'Must provide query string.' }] });
    const variables = body.variables ?? {};
    if (typeof variables !== 'object' || Array.isArray(variables)) {
      return answer(400, { errors: [{ message: 'Variables must be an object.' }] });
    }
    const result = answerQuery(body.query, variables);
    return answer(result.status, result.body);
  }
}

// The request headers a preflight may clear: the ones Quarro's page and the bridge send.
function allowedHeaders(requested) {
  const names = (requested ?? '').split(',').map((name) => name.trim().toLowerCase()).filter(Boolean);
  const fixed = ['authorization', 'content-type', 'x-organization-slug'];
  return [...new Set([...fixed, ...names.filter((name) => name.startsWith('x-client-'))])].join(', ');
}

// A GraphQL behaviour as the control interface takes it, or the reason it is refused.
function checkBehaviour(value) {
  if (typeof value !== 'object' || Array.isArray(value)) return 'graphql is an object: errors, refuse, delayMs, once.';
  const { errors, refuse, delayMs = 0, once = false } = value;
  const unknown = Object.keys(value).filter((key) => !['errors', 'refuse', 'delayMs', 'once'].includes(key));
  if (unknown.length) return `Unknown graphql settings: ${unknown.join(', ')}.`;
  if (errors !== undefined && !Array.isArray(errors)) return 'graphql.errors must be a list.';
  if (refuse !== undefined && !(Number.isInteger(refuse) && refuse >= 100 && refuse <= 999)) {
    return 'graphql.refuse must be a status from 100 to 999.';
  }
  if (!(Number.isInteger(delayMs) && delayMs >= 0)) return 'graphql.delayMs must be a whole number of milliseconds.';
  if (typeof once !== 'boolean') return 'graphql.once must be true or false.';
  if (errors === undefined && refuse === undefined && !delayMs) return 'graphql answers errors, refuses (refuse) or waits (delayMs).';
  const behaviour = { delayMs, once };
  if (errors !== undefined) behaviour.errors = errors;
  if (refuse !== undefined) behaviour.refuse = refuse;
  return behaviour;
}

function listenOnLoopback(server) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}
