// The hosted service's stand-in as the soak runs it: on one port for the whole day, with a
// state folder, so it can be stopped and started again and still hold one record of the day;
// and the faults a real service has, armed at random moments.
import path from 'node:path';
import { Child, readLines } from '../../tests/e2e/lib/processes.mjs';
import { repoRoot, withTimeout } from '../../tests/e2e/lib/util.mjs';

const SERVER = path.join(repoRoot, 'tools/stand-in-service/server.mjs');

export class StandInProcess {
  // `args` beyond the port; `port` 0 picks one at the first start, kept for the later ones.
  constructor({ name, args = [], port = 0, log }) {
    this.name = name;
    this.args = args;
    this.port = port;
    this.log = log;
    this.child = null;
    this.origin = null;
    this.starts = 0;
  }

  get up() {
    return this.child !== null;
  }

  async start() {
    // A Child, so that a soak stopped by a signal ends it too.
    const child = new Child(process.execPath, [SERVER, '--port', String(this.port), ...this.args], { name: this.name }).proc;
    readLines(child.stderr, (line) => this.log(`${this.name}: ${line}`));
    const first = await withTimeout(
      new Promise((resolve, reject) => {
        child.once('exit', (code) => reject(new Error(`${this.name} ended with ${code} as it started`)));
        readLines(child.stdout, resolve);
      }),
      20_000,
      `${this.name} to listen`,
    );
    const address = /listening on (\S+)/.exec(first)?.[1];
    if (!address) throw new Error(`${this.name} said: ${first}`);
    this.port = Number(address.split(':').at(-1));
    this.origin = `http://${address}`;
    this.child = child;
    this.starts += 1;
    child.once('exit', () => {
      if (this.child === child) this.child = null;
    });
  }

  // SIGTERM closes it in order; SIGKILL is a crash.
  async stop(signal = 'SIGTERM') {
    const child = this.child;
    if (!child) return;
    this.child = null;
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.kill(signal);
    await withTimeout(ended, 10_000, `${this.name} to stop`).catch(() => child.kill('SIGKILL'));
  }

  async control(method, what, body, timeout = 15_000) {
    if (!this.origin) throw new Error(`${this.name} has not started`);
    const response = await fetch(`${this.origin}/__stand-in${what}`, {
      method,
      headers: body ? { 'content-type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
      signal: AbortSignal.timeout(timeout),
    });
    if (!response.ok) throw new Error(`${this.name} ${method} ${what}: ${response.status} ${await response.text()}`);
    return response.status === 204 ? null : response.json();
  }
}

// Where faults are armed: the paths the program's own requests take.
export const FAULT_PATHS = {
  'upload into a new batch': { path: '/documents/batches', method: 'POST', weight: 22 },
  'upload into the open batch': { path: '/documents/batches/*/files', method: 'POST', weight: 22 },
  'alerts check': { path: '/alerts', method: 'GET', weight: 14 },
  'renewal': { path: '/auth/refresh', method: 'POST', weight: 6 },
  'Quarro jobs': { path: '/quarro/jobs', method: 'GET', weight: 10 },
  'Quarro snapshot': { path: '/quarro/snapshots', method: 'POST', weight: 10 },
  'document download': { path: '/documents/*/file', method: 'GET', weight: 12 },
};

const message = (text) => ({ message: text });

// Each kind: its weight and the arm it makes (null for a control call of its own).
export const FAULT_KINDS = {
  '401 with renewal': { weight: 12, arm: () => ({ status: 401, body: message('Unauthorized') }), notOn: ['renewal'] },
  '409': { weight: 5, arm: () => ({ status: 409, body: message('This batch is being reviewed; add files once it is done.') }) },
  '413': { weight: 4, arm: () => ({ status: 413, body: message('File too large') }) },
  '429': { weight: 6, arm: () => ({ status: 429, body: message('Too many requests. Slow down.') }) },
  '500': { weight: 8, arm: () => ({ status: 500, body: 'Internal Server Error', contentType: 'text/plain' }) },
  '503': { weight: 8, arm: () => ({ status: 503, body: message('Down for maintenance') }) },
  'slow': { weight: 20, arm: (random) => ({ delayMs: random.chance(0.1) ? random.int(45_000, 90_000) : random.int(2_000, 30_000) }) },
  'cut off after the status': { weight: 8, arm: () => ({ cutOff: true }) },
  'cut off before the status': { weight: 8, arm: () => ({ cutOff: 'before-status' }) },
  'reset while sending': { weight: 7, arm: () => ({ reset: 'before-body' }) },
  'reset once sent': { weight: 7, arm: () => ({ reset: 'after-body' }) },
  'access tokens expire': { weight: 7, arm: null },
};

// Draws one fault: { kind, where, arm } (arm null: the access tokens expire).
export function drawFault(random) {
  const kind = random.weighted(Object.fromEntries(Object.entries(FAULT_KINDS).map(([name, k]) => [name, k.weight])));
  const spec = FAULT_KINDS[kind];
  if (spec.arm === null) return { kind, where: 'every access token', arm: null };
  const places = Object.entries(FAULT_PATHS).filter(([name]) => !(spec.notOn ?? []).includes(name));
  const where = random.weighted(Object.fromEntries(places.map(([name, p]) => [name, p.weight])));
  const { path: armPath, method } = FAULT_PATHS[where];
  return { kind, where, arm: { path: armPath, method, times: random.chance(0.2) ? random.int(2, 3) : 1, ...spec.arm(random) } };
}
