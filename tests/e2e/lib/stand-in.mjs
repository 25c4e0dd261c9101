// The stand-in for the hosted service, on a free loopback port, with its control calls.
import { spawn } from 'node:child_process';
import { rm } from 'node:fs/promises';
import path from 'node:path';
import { repoRoot, tempDir, withTimeout } from './util.mjs';
import { readLines } from './processes.mjs';

// `quarroSite`: also serve Quarro's site, with its certificate in a folder of its own;
// quarroSite() then names the proxy and the certificate a page window needs.
export async function startStandIn(scope, { args = [], quarroSite = false } = {}) {
  const server = path.join(repoRoot, 'tools/stand-in-service/server.mjs');
  const siteArgs = [];
  if (quarroSite) {
    const dir = await tempDir('pommeray-quarro-site-');
    scope.defer(() => rm(dir, { recursive: true, force: true }));
    siteArgs.push('--quarro-site', dir);
  }
  const child = spawn(process.execPath, [server, '--port', '0', ...siteArgs, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  scope.defer(() => child.kill());
  const first = await withTimeout(
    new Promise((resolve, reject) => {
      child.once('exit', (code) => reject(new Error(`the stand-in ended with ${code}`)));
      readLines(child.stdout, resolve);
    }),
    10_000,
    'the stand-in service to listen',
  );
  const address = /listening on (\S+)/.exec(first)?.[1];
  if (!address) throw new Error(`the stand-in said: ${first}`);
  const origin = `http://${address}`;
  async function control(method, what, body) {
    const response = await fetch(`${origin}/__stand-in${what}`, {
      method,
      headers: body ? { 'content-type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    if (!response.ok) throw new Error(`stand-in ${method} ${what}: ${response.status}`);
    return response.status === 204 ? null : response.json();
  }
  const requests = () => control('GET', '/requests');
  return {
    origin,
    requests,
    // The number of the last request it took, and those of `method` on `apiPath` after `since`.
    lastSeq: async () => (await requests()).at(-1)?.seq ?? 0,
    sentSince: async (since, method, apiPath) =>
      (await requests()).filter((r) => r.seq > since && r.method === method && r.path === `/api/v1${apiPath}`),
    // A call of another client (the driver's phone, the office in a browser), signed in as
    // `user` ({ email, password }).
    fetchAs: async (user, apiPath, init = {}) => {
      const login = await fetch(`${origin}/api/v1/auth/login`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ email: user.email, password: user.password }),
      });
      if (!login.ok) throw new Error(`the stand-in refused ${user.email}: ${login.status}`);
      const { accessToken } = await login.json();
      return fetch(`${origin}/api/v1${apiPath}`, { ...init, headers: { ...init.headers, Authorization: `Bearer ${accessToken}` } });
    },
    clearRequests: () => control('DELETE', '/requests'),
    arm: (behaviour) => control('POST', '/arm', behaviour),
    expireAccessTokens: () => control('POST', '/expire-access-tokens'),
    uploads: () => control('GET', '/uploads'),
    // What the stand-in "mailed": links with their `token`, codes with their `code`.
    mail: () => control('GET', '/mail'),
    setAlerts: (alerts, form = 'wrapped') => control('PUT', '/alerts', { alerts, form }),
    quarro: () => control('GET', '/quarro'),
    setQuarro: (body) => control('PUT', '/quarro', body),
    quarroSite: () => control('GET', '/quarro-site'),
    setQuarroSite: (body) => control('PUT', '/quarro-site', body),
    // A driver's phone files a POD (`driverUserId`, `unitNumber`, `photos`, `expected`).
    filePod: (body) => control('POST', '/pods', body),
    // Somebody else in the office saves a board row: `unitId`, `byName` and the fields.
    saveBoardRow: (body) => control('POST', '/dispatch-save', body),
    // A driver sends back the employment application asked from his file (`driverUserId`, `employers`).
    sendBackRosterApplication: (body) => control('POST', '/roster-application', body),
    // The fleet's phone for texts: `scan`, `online`, `refused`, `deliver`, `available`.
    textPhone: (body) => control('PUT', '/text-phone', body),
  };
}

// The stand-in's users, one for each role (tools/stand-in-service/README.md).
export const STAND_IN_USERS = {
  admin: { email: 'office@stand-in.test', password: 'stand-in-office', name: 'Olive Office' },
  manager: { email: 'manager@stand-in.test', password: 'stand-in-manager', name: 'Mona Manager' },
  dispatcher: { email: 'dispatcher@stand-in.test', password: 'stand-in-dispatcher', name: 'Dale Dispatcher' },
  driver: { email: 'driver@stand-in.test', password: 'stand-in-driver', name: 'Dora Driver' },
  auditor: { email: 'auditor@stand-in.test', password: 'stand-in-auditor', name: 'Abe Auditor' },
};
