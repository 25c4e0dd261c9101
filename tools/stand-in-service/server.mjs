#!/usr/bin/env node
// The stand-in for the hosted service's REST interface: a test and development fixture,
// never part of the program. Loopback only; see README.md.
//
//   node tools/stand-in-service/server.mjs [--port 6231] [--host 127.0.0.1]
//        [--password TEXT] [--access-ttl-seconds N] [--quarro-site DIR] [--state-dir DIR]
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { isIP } from 'node:net';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Service } from './service.mjs';
import { MAX_BODY_BYTES } from './routes.mjs';
import { TILE_PREFIX, tileAnswer } from './tiles.mjs';
import { QuarroSite } from './quarro-site.mjs';
import { StateFolder } from './state-folder.mjs';
import { sendBackRosterApplication } from './hiring-checks.mjs';

export const API_PREFIX = '/api/v1';
export const CONTROL_PREFIX = '/__stand-in';

// Body fields never kept as sent in the request record.
const SECRET_FIELDS = new Set(['password', 'currentPassword', 'newPassword', 'adminPassword', 'refreshToken', 'accessToken', 'token', 'code', 'pin', 'apiKey', 'secret']);
const HIDDEN_HEADERS = new Set(['authorization', 'proxy-authorization', 'cookie']);

// The embedded front end (app://localhost) and front-end development servers on loopback.
const ALLOWED_ORIGIN = /^(app:\/\/localhost|https?:\/\/(localhost|127\.0\.0\.1|\[::1\])(:\d+)?)$/;

export function isLoopbackHost(host) {
  if (host === 'localhost') return true;
  if (isIP(host) === 4) return host.startsWith('127.');
  return host === '::1';
}

function sendJson(res, status, value, extraHeaders = {}) {
  const body = value === undefined ? '' : JSON.stringify(value);
  const headers = { ...extraHeaders };
  if (body) headers['Content-Type'] = 'application/json; charset=utf-8';
  headers['Content-Length'] = Buffer.byteLength(body);
  res.writeHead(status, headers);
  res.end(body);
}

// An answer as bytes, so that it can also be cut off part-way.
function encodeAnswer({ status, body, contentType, headers = {} }) {
  if (body === undefined || body === null) return { status, headers: {}, bytes: Buffer.alloc(0) };
  if (Buffer.isBuffer(body)) {
    return { status, headers: { ...headers, 'Content-Type': contentType ?? 'application/octet-stream' }, bytes: body };
  }
  if (typeof body === 'string') {
    return { status, headers: { 'Content-Type': contentType ?? 'text/plain; charset=utf-8' }, bytes: Buffer.from(body) };
  }
  return {
    status,
    headers: { 'Content-Type': contentType ?? 'application/json; charset=utf-8' },
    bytes: Buffer.from(JSON.stringify(body)),
  };
}

// The body, refused (status 413) as soon as it is known to be over the limit: from the
// announced length, or while reading. The rest is read and thrown away until the
// connection closes after the answer, so that the client gets to read the refusal.
function readBody(req, limit = MAX_BODY_BYTES) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    const refuse = () => {
      req.off('data', keep);
      req.on('data', () => {});
      reject(Object.assign(new Error('too large'), { status: 413 }));
    };
    const keep = (chunk) => {
      size += chunk.length;
      if (size > limit) return refuse();
      chunks.push(chunk);
    };
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
    if (Number(req.headers['content-length']) > limit) return refuse();
    req.on('data', keep);
  });
}

// null for no body or one that is not JSON; undefined for JSON that does not parse.
function parseJsonBody(raw, contentType) {
  if (raw.length === 0) return null;
  if (!/application\/json/i.test(contentType ?? '')) return null; // uploads and the like: not read here
  try {
    return JSON.parse(raw.toString('utf8'));
  } catch {
    return undefined;
  }
}

export class StandIn {
  constructor({ password, accessTtlSeconds = 900, now = () => Date.now(), quarroSite = null, stateDir = null } = {}) {
    this.service = new Service({ password, accessTtlSeconds, now });
    // Quarro's own site, only when asked for: it needs a folder for its certificate.
    this.quarroSite = quarroSite === null ? null : new QuarroSite({ dir: quarroSite, now });
    this.requests = [];
    this.arms = [];
    this.held = []; // answers whose body waits for POST /__stand-in/release
    this.seq = 0;
    // What survives a restart, only when asked for.
    this.kept = stateDir === null ? null : new StateFolder(stateDir);
    if (this.kept) {
      this.kept.restore(this);
      this.service.batches.onFile = (sha256, data) => this.kept.keepFile(sha256, data);
    }
    this.server = createServer((req, res) => {
      this.handle(req, res).catch((error) => {
        process.stderr.write(`stand-in: ${req.method} ${req.url?.split('?')[0]} failed: ${error.message}\n`);
        if (!res.headersSent) sendJson(res, 500, { message: 'The stand-in failed.' });
        else res.destroy();
      });
    });
  }

  async listen(port = 0, host = '127.0.0.1') {
    if (!isLoopbackHost(host)) throw new Error(`refusing to listen on ${host}: loopback only`);
    if (this.quarroSite) {
      await this.quarroSite.start().catch((error) => {
        throw new Error(`the Quarro site could not start: ${error.message}`);
      });
    }
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, host, () => {
        this.server.off('error', reject);
        resolve(this.server.address());
      });
    });
  }

  close() {
    this.held = [];
    this.server.closeAllConnections?.();
    const site = this.quarroSite?.close();
    return Promise.all([site, new Promise((resolve) => this.server.close(() => resolve()))]);
  }

  async handle(req, res) {
    const url = new URL(req.url, 'http://stand-in');
    const origin = req.headers.origin;
    const cors = {};
    if (origin && ALLOWED_ORIGIN.test(origin)) {
      cors['Access-Control-Allow-Origin'] = origin;
      cors['Vary'] = 'Origin';
      cors['Access-Control-Expose-Headers'] = 'Content-Disposition';
    }

    if (url.pathname.startsWith(`${CONTROL_PREFIX}/`)) return this.control(req, res, url);

    const apiPath = url.pathname.startsWith(`${API_PREFIX}/`) ? url.pathname.slice(API_PREFIX.length) : null;
    const route = apiPath === null ? null : this.service.route(req.method, apiPath);
    const bearer = /^Bearer (.+)$/.exec(req.headers.authorization ?? '')?.[1] ?? null;
    const arm = apiPath === null || req.method === 'OPTIONS' ? null : this.takeArm(req.method, apiPath);
    if (arm?.reset === 'before-body') {
      // The connection goes while the request is still arriving: nothing of it is acted on.
      const seen = this.record(req, url, bearer, null, Number(req.headers['content-length'] ?? 0));
      this.answered(seen, null, 'reset');
      return req.socket.resetAndDestroy();
    }
    const limit = route?.bodyLimit ?? MAX_BODY_BYTES;
    const raw = await readBody(req, limit).catch((error) => error);
    if (raw instanceof Error) {
      if (raw.status === 413) return sendJson(res, 413, { message: 'The request body is too large.' }, { ...cors, Connection: 'close' });
      return sendJson(res, 400, { message: 'The request body could not be read.' }, cors);
    }
    const body = parseJsonBody(raw, req.headers['content-type']);
    const seen = this.record(req, url, bearer, body, raw.length);

    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
        'Access-Control-Allow-Headers': 'Authorization, Content-Type',
        'Access-Control-Max-Age': '600',
      });
      this.answered(seen, 204, 'answered');
      return res.end();
    }

    if (arm?.delayMs) await new Promise((resolve) => setTimeout(resolve, arm.delayMs));
    if (arm?.reset === 'after-body') {
      // The whole request arrived, and the connection goes before it is acted on.
      this.answered(seen, null, 'reset');
      return req.socket.resetAndDestroy();
    }

    let answer;
    if (arm && arm.status !== undefined) {
      answer = encodeAnswer(arm);
    } else if (apiPath === null && url.pathname.startsWith(TILE_PREFIX)) {
      answer = encodeAnswer(tileAnswer(req.method, url.pathname));
    } else if (apiPath === null) {
      answer = encodeAnswer({ status: 404, body: { message: `Cannot ${req.method} ${url.pathname}` } });
    } else if (body === undefined) {
      answer = encodeAnswer({ status: 400, body: { message: 'The request body is not valid JSON.' } });
    } else {
      answer = encodeAnswer(
        this.service.answer({
          method: req.method,
          path: apiPath,
          body: body ?? {},
          bearer,
          query: url.searchParams,
          upload: { contentType: req.headers['content-type'], raw },
          headers: req.headers,
        }),
      );
    }
    if (route?.noteAnswer) {
      const tokenId = bearer === null ? null : this.service.sessions.tokenId(bearer);
      route.noteAnswer(this.service, { headers: req.headers, tokenId, body: body ?? null, status: answer.status });
    }
    // What the request changed is kept before the client can learn of it.
    this.kept?.save(this);

    if (arm?.cutOff === 'before-status') {
      // Acted on, and the connection ends before the status line: the client cannot tell.
      this.answered(seen, answer.status, 'dropped');
      return res.socket?.destroy();
    }
    this.answered(seen, answer.status, arm?.holdBody ? 'held' : arm?.cutOff ? 'cut-off' : 'answered');
    const headers = { ...cors, ...answer.headers, 'Content-Length': answer.bytes.length };
    if (arm?.holdBody) {
      // The head and half of the body now, the rest (or, with cutOff, the drop) once released.
      if (arm.cutOff) headers.Connection = 'close';
      res.writeHead(answer.status, headers);
      const half = Math.floor(answer.bytes.length / 2);
      res.write(answer.bytes.subarray(0, half));
      await new Promise((release) => this.held.push(release));
      if (arm.cutOff) res.socket?.destroy();
      else res.end(answer.bytes.subarray(half));
      return;
    }
    if (arm?.cutOff) {
      // The whole length is announced, part of the body is sent, then the connection is dropped.
      headers.Connection = 'close';
      res.writeHead(answer.status, headers);
      const part = answer.bytes.subarray(0, Math.floor(answer.bytes.length / 2));
      res.write(part, () => res.socket?.destroy());
      return;
    }
    res.writeHead(answer.status, headers);
    res.end(answer.bytes);
  }

  // The entry of a request just arrived; `answered` completes it.
  record(req, url, bearer, body, bodyBytes) {
    const headers = {};
    for (const [name, value] of Object.entries(req.headers)) if (!HIDDEN_HEADERS.has(name)) headers[name] = value;
    const entry = {
      seq: ++this.seq,
      at: this.service.now(),
      method: req.method,
      path: url.pathname,
      query: url.search,
      headers,
      bearer: bearer !== null,
      tokenId: bearer === null ? null : this.service.sessions.tokenId(bearer),
      body: this.redact(body),
      bodyBytes,
      status: null,
      outcome: null,
      answeredAt: null,
    };
    this.requests.push(entry);
    return entry;
  }

  // `outcome`: "answered", "cut-off", "held" (the status was sent), "dropped" (acted on, no
  // status sent) or "reset" (not acted on). Kept on disk from here on.
  answered(entry, status, outcome) {
    Object.assign(entry, { status, outcome, answeredAt: this.service.now() });
    this.kept?.answered(entry);
  }

  // Secrets in a body are kept as the id of the token they name, or as "<redacted>".
  redact(body) {
    if (body === null || body === undefined || typeof body !== 'object' || Array.isArray(body)) return body ?? null;
    const out = {};
    for (const [key, value] of Object.entries(body)) {
      if (!SECRET_FIELDS.has(key)) out[key] = value;
      else if ((key === 'refreshToken' || key === 'accessToken') && typeof value === 'string') out[key] = this.service.sessions.tokenId(value);
      else out[key] = '<redacted>';
    }
    return out;
  }

  // Which of the secrets handed out (tokens, link codes, Quarro's sessions) appear in the
  // files: { checked, found: [{ path, secret }] }, each secret named by its id, never shown.
  leaks(paths) {
    const secrets = [...this.service.secrets(), ...(this.quarroSite?.secrets() ?? [])];
    const found = [];
    let checked = 0;
    for (const file of paths) {
      let text;
      try {
        text = readFileSync(file, 'latin1');
      } catch {
        continue;
      }
      checked += 1;
      for (const { secret, id } of secrets) if (text.includes(secret)) found.push({ path: file, secret: id });
    }
    return { checked, secrets: secrets.length, found };
  }

  takeArm(method, apiPath) {
    const index = this.arms.findIndex((arm) => armMatches(arm.path, apiPath) && (!arm.method || arm.method === method));
    if (index < 0) return null;
    const arm = this.arms[index];
    arm.times -= 1;
    if (arm.times <= 0) this.arms.splice(index, 1);
    return arm;
  }

  async control(req, res, url) {
    const raw = await readBody(req).catch(() => Buffer.alloc(0));
    let body = {};
    try {
      body = raw.length ? JSON.parse(raw.toString('utf8')) : {};
    } catch {
      return sendJson(res, 400, { message: 'The control body is not valid JSON.' });
    }
    const what = `${req.method} ${url.pathname.slice(CONTROL_PREFIX.length)}`;
    switch (what) {
      case 'GET /requests':
        return sendJson(res, 200, this.requests);
      case 'DELETE /requests':
        this.requests = [];
        this.kept?.forgetRequests();
        return sendJson(res, 204);
      case 'GET /uploads':
        return sendJson(res, 200, this.service.batches.uploads);
      case 'DELETE /uploads':
        this.service.batches.uploads = [];
        this.kept?.save(this);
        return sendJson(res, 204);
      case 'GET /arms':
        return sendJson(res, 200, this.arms);
      case 'DELETE /arms':
        this.arms = [];
        return sendJson(res, 204);
      case 'POST /arm': {
        const arm = checkArm(body);
        if (typeof arm === 'string') return sendJson(res, 400, { message: arm });
        this.arms.push(arm);
        return sendJson(res, 201, arm);
      }
      case 'POST /release': {
        const held = this.held;
        this.held = [];
        held.forEach((release) => release());
        return sendJson(res, 200, { released: held.length });
      }
      case 'GET /alerts':
        return sendJson(res, 200, this.service.alerts.view());
      case 'PUT /alerts': {
        const refused = this.service.alerts.set(body);
        if (refused) return sendJson(res, 400, { message: refused });
        this.kept?.save(this);
        return sendJson(res, 200, this.service.alerts.view());
      }
      case 'POST /expire-access-tokens': {
        const expired = this.service.sessions.expireAccessTokens();
        this.kept?.save(this);
        return sendJson(res, 200, { expired });
      }
      case 'GET /mail':
        return sendJson(res, 200, this.service.auth.mail);
      case 'POST /pods': {
        // A driver's phone files a POD: `driverUserId`, `unitNumber`, `photos`, `expected`.
        const filed = this.service.pods.fileFromPhone(body, this.service);
        if (typeof filed === 'string') return sendJson(res, 400, { message: filed });
        return sendJson(res, 201, filed);
      }
      case 'POST /roster-application': {
        // A driver sends back the employment application asked from his file: `driverUserId`, `employers`.
        const filed = sendBackRosterApplication(this.service, body);
        if (typeof filed === 'string') return sendJson(res, 400, { message: filed });
        return sendJson(res, 200, filed);
      }
      case 'POST /dispatch-save': {
        // Somebody else in the office saves a board row: `unitId`, `byName` and the fields.
        const { unitId, byName, ...fields } = body;
        const refused = this.service.dispatch.saveAs(unitId, fields, byName);
        if (refused) return sendJson(res, 400, { message: refused });
        return sendJson(res, 200, this.service.dispatch.board(this.service.hours));
      }
      case 'GET /text-phone':
      case 'PUT /text-phone': {
        // The fleet's phone: scanning the code, going offline, Corvessa refusing, sending.
        const refused = req.method === 'PUT' ? this.service.textPhone.set(body) : null;
        if (refused) return sendJson(res, 400, { message: refused });
        return sendJson(res, 200, this.service.textPhone.view());
      }
      case 'GET /quarro':
        return sendJson(res, 200, this.service.quarro.view());
      case 'PUT /quarro': {
        const refused = this.service.quarro.set(body);
        if (refused) return sendJson(res, 400, { message: refused });
        this.kept?.save(this);
        return sendJson(res, 200, this.service.quarro.view());
      }
      case 'GET /quarro-site':
      case 'PUT /quarro-site': {
        if (!this.quarroSite) return sendJson(res, 404, { message: 'The Quarro site is off: start the stand-in with --quarro-site DIR.' });
        const refused = req.method === 'PUT' ? this.quarroSite.set(body) : null;
        if (refused) return sendJson(res, 400, { message: refused });
        return sendJson(res, 200, this.quarroSite.view());
      }
      case 'POST /leaks': {
        const { paths } = body;
        if (!Array.isArray(paths) || !paths.every((p) => typeof p === 'string')) return sendJson(res, 400, { message: 'paths is a list of files.' });
        return sendJson(res, 200, this.leaks(paths));
      }
      default:
        return sendJson(res, 404, { message: `No control ${what}` });
    }
  }
}

// An arm's path is matched segment by segment; "*" stands for any one segment.
function armMatches(pattern, apiPath) {
  if (pattern === apiPath) return true;
  const want = pattern.split('/');
  const got = apiPath.split('/');
  return want.length === got.length && want.every((segment, i) => segment === '*' || segment === got[i]);
}

// An arm as the control interface takes it, or the reason it is refused.
function checkArm(body) {
  if (typeof body !== 'object' || body === null) return 'An arm is a JSON object.';
  let { path, method, status, delayMs = 0, cutOff = false, holdBody = false, reset, times = 1, contentType } = body;
  if (typeof path !== 'string' || !path.startsWith('/')) return 'path must be the path after /api/v1, beginning with "/".';
  if (path.startsWith(`${API_PREFIX}/`)) path = path.slice(API_PREFIX.length);
  if (method !== undefined && typeof method !== 'string') return 'method must be a text.';
  if (status !== undefined && !(Number.isInteger(status) && status >= 100 && status <= 999)) return 'status must be a number from 100 to 999.';
  if (!(Number.isInteger(delayMs) && delayMs >= 0)) return 'delayMs must be a whole number of milliseconds.';
  if (typeof cutOff !== 'boolean' && cutOff !== 'before-status') return 'cutOff must be true, false or "before-status".';
  if (reset !== undefined && reset !== 'before-body' && reset !== 'after-body') return 'reset must be "before-body" or "after-body".';
  if (reset !== undefined && (status !== undefined || cutOff || holdBody)) return 'a reset answers nothing: no status, cutOff or holdBody with it.';
  if (cutOff === 'before-status' && holdBody) return 'cutOff "before-status" sends no head to hold a body after.';
  if (typeof holdBody !== 'boolean') return 'holdBody must be true or false.';
  if (!(Number.isInteger(times) && times >= 1)) return 'times must be a whole number from 1.';
  if (status === undefined && body.body !== undefined) return 'a body needs a status.';
  if (status === undefined && !delayMs && !cutOff && !holdBody && !reset) {
    return 'An arm refuses (status), delays (delayMs), cuts off (cutOff), holds back its body (holdBody) or resets (reset).';
  }
  const arm = { path, method: method?.toUpperCase(), delayMs, cutOff, holdBody, times };
  if (reset !== undefined) arm.reset = reset;
  if (status !== undefined) Object.assign(arm, { status, body: body.body, contentType });
  return arm;
}

function parseArgs(argv) {
  const options = {
    port: 6231,
    host: '127.0.0.1',
    password: process.env.STAND_IN_PASSWORD,
    accessTtlSeconds: Number(process.env.STAND_IN_ACCESS_TTL_SECONDS ?? 900),
    quarroSite: null,
    stateDir: null,
  };
  for (let i = 0; i < argv.length; i += 1) {
    const [flag, inline] = argv[i].split(/=(.*)/s);
    const value = () => inline ?? argv[++i];
    if (flag === '--port') options.port = Number(value());
    else if (flag === '--host') options.host = value();
    else if (flag === '--password') options.password = value();
    else if (flag === '--access-ttl-seconds') options.accessTtlSeconds = Number(value());
    else if (flag === '--quarro-site') options.quarroSite = value();
    else if (flag === '--state-dir') options.stateDir = value();
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!(Number.isInteger(options.port) && options.port >= 0 && options.port <= 65535)) throw new Error('--port must be 0 to 65535');
  if (!(options.accessTtlSeconds > 0)) throw new Error('--access-ttl-seconds must be above 0');
  if (options.quarroSite !== null) {
    if (!options.quarroSite) throw new Error('--quarro-site needs a folder');
    options.quarroSite = path.resolve(options.quarroSite);
  }
  if (options.stateDir !== null) {
    if (!options.stateDir) throw new Error('--state-dir needs a folder');
    options.stateDir = path.resolve(options.stateDir);
  }
  if (options.password !== undefined && options.password.length < 8) throw new Error('the password must have at least 8 characters');
  return options;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`stand-in: ${error.message}\n`);
    process.exit(2);
  }
  const standIn = new StandIn(options);
  try {
    const address = await standIn.listen(options.port, options.host);
    const host = address.family === 'IPv6' ? `[${address.address}]` : address.address;
    process.stdout.write(`stand-in listening on ${host}:${address.port}\n`);
    // As the platform's API logs it while it has no operator: the enrolment's token.
    process.stderr.write(`stand-in: ${standIn.service.platform.bootstrapLine()}\n`);
  } catch (error) {
    process.stderr.write(`stand-in: could not listen on ${options.host}:${options.port}: ${error.message}\n`);
    process.exit(1);
  }
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => standIn.close().then(() => process.exit(0)));
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main();
