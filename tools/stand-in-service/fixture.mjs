// The stand-in's data: one company, a user for each role, a few units, and the
// sign-ins handed out.
import { randomBytes } from 'node:crypto';
import { DocumentStore } from './documents.mjs';
import { BatchStore } from './batches.mjs';
import { AlertStore } from './alerts.mjs';
import { QuarroStore } from './quarro.mjs';

export const DEFAULT_PASSWORD = 'stand-in-office';
const RESET_LINK_MS = 60 * 60 * 1000;
const HANDOFF_CODE_MS = 60 * 1000;
const VIEW_MS = 15 * 60 * 1000;
const MOST_ROWS = 100;

export const COMPANY = {
  id: 'c1',
  name: 'Stand-in Freight LLC',
  fleetTimezone: 'America/Phoenix',
  fleetPhoneNumber: '+16025550100',
  fleetPhoneNumberFormatted: '(602) 555-0100',
};

const person = (fields) => ({
  companyId: COMPANY.id,
  assignedUnitNumbers: [],
  driverViewAvailable: false,
  ownerViewAvailable: false,
  alsoDrives: false,
  active: true,
  candidate: false,
  ...fields,
});

// One user for each role; the office user's password can be set on the command line.
// The last two cannot sign in: they are on the roster only.
export const USERS = [
  person({ id: 'u1', name: 'Olive Office', email: 'office@stand-in.test', role: 'admin', phone: '+16025550101' }),
  person({
    id: 'u2',
    name: 'Mona Manager',
    email: 'manager@stand-in.test',
    role: 'manager',
    phone: '+16025550102',
    driverViewAvailable: true,
    alsoDrives: true,
    assignedUnitNumbers: ['102'],
  }),
  person({ id: 'u3', name: 'Dale Dispatcher', email: 'dispatcher@stand-in.test', role: 'dispatcher', phone: '+16025550103' }),
  person({
    id: 'u4',
    name: 'Dora Driver',
    email: 'driver@stand-in.test',
    role: 'driver',
    phone: '+16025550104',
    assignedUnitNumbers: ['101'],
  }),
  person({ id: 'u5', name: 'Abe Auditor', email: 'auditor@stand-in.test', role: 'auditor', phone: '+16025550105' }),
  person({ id: 'u6', name: 'Rita Retired', email: 'rita@stand-in.test', role: 'driver', active: false, leftOn: '2025-11-30' }),
  person({ id: 'u7', name: 'Cody Candidate', email: 'cody@stand-in.test', role: 'driver', active: false, candidate: true }),
];

// The passwords of the users who can sign in (the office user's is the option).
export const PASSWORDS = {
  'manager@stand-in.test': 'stand-in-manager',
  'dispatcher@stand-in.test': 'stand-in-dispatcher',
  'driver@stand-in.test': 'stand-in-driver',
  'auditor@stand-in.test': 'stand-in-auditor',
};

const UNITS = [
  { id: 'v1', unitNumber: '101', type: 'truck', active: true, year: 2021, make: 'Freightliner', model: 'Cascadia', lastDriverName: 'Dora Driver' },
  { id: 'v2', unitNumber: '102', type: 'truck', active: true, year: 2019, make: 'Volvo', model: 'VNL 760', lastDriverName: 'Mona Manager' },
  { id: 'v3', unitNumber: '103', type: 'truck', active: false, year: 2014, make: 'Kenworth', model: 'T680', lastDriverName: null },
  { id: 'v4', unitNumber: 'T-201', type: 'trailer', active: true, year: 2020, make: 'Utility', model: '4000D-X', lastDriverName: null },
];

const OFFICE = new Set(['dispatcher', 'manager', 'admin']);
const isOffice = (user) => OFFICE.has(user.role);
const isManager = (user) => user.role === 'manager' || user.role === 'admin';

function newSecret() {
  return randomBytes(24).toString('base64url');
}

const answer = (status, body) => ({ status, body });
const unauthorized = () => answer(401, { message: 'Unauthorized' });
const forbidden = () => answer(403, { message: 'Forbidden resource' });
const nonEmptyText = (value) => typeof value === 'string' && value.trim() !== '';

// A list the way the service pages it: `limit` (at most 100) and `page` from 1.
function paged(rows, query) {
  const limit = Math.min(MOST_ROWS, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || MOST_ROWS));
  const page = Math.max(1, Number.parseInt(query.get('page') ?? '', 10) || 1);
  return { items: rows.slice((page - 1) * limit, page * limit), total: rows.length, page, limit };
}

export class Fixture {
  constructor({ password = DEFAULT_PASSWORD, accessTtlSeconds = 900, now = () => Date.now() } = {}) {
    this.accessTtlMs = accessTtlSeconds * 1000;
    this.now = now;
    this.users = USERS.map((user) => ({ ...user }));
    this.passwords = new Map(Object.entries({ ...PASSWORDS, 'office@stand-in.test': password }));
    this.tokens = new Map(); // secret → { id, kind, session, userId, viewOf, expiresAt, revoked }
    this.counts = { access: 0, refresh: 0, session: 0 };
    this.resetLinks = new Map(); // secret → { userId, expiresAt, used }
    this.handoffCodes = new Map(); // secret → { userId, expiresAt }
    this.views = []; // the read-only views opened, oldest first
    this.mail = [];
    this.documents = new DocumentStore(now);
    this.batches = new BatchStore(now);
    this.alerts = new AlertStore();
    this.quarro = new QuarroStore(now);
  }

  // The office user (the first admin), as earlier versions of the stand-in had one user.
  get user() {
    return this.users[0];
  }

  userById(id) {
    return this.users.find((user) => user.id === id) ?? null;
  }

  userByEmail(email) {
    const wanted = typeof email === 'string' ? email.trim().toLowerCase() : '';
    return this.users.find((user) => user.email === wanted) ?? null;
  }

  // The id a recorded request shows instead of the token: "a3", "r2" or "unknown".
  tokenId(secret) {
    return this.tokens.get(secret)?.id ?? 'unknown';
  }

  issuePair(userId, session = `s${++this.counts.session}`) {
    const accessToken = newSecret();
    const refreshToken = newSecret();
    this.tokens.set(accessToken, {
      id: `a${++this.counts.access}`,
      kind: 'access',
      session,
      userId,
      expiresAt: this.now() + this.accessTtlMs,
      revoked: false,
    });
    this.tokens.set(refreshToken, { id: `r${++this.counts.refresh}`, kind: 'refresh', session, userId, revoked: false });
    return { accessToken, refreshToken };
  }

  signIn(user) {
    return { ...this.issuePair(user.id), user: { ...user } };
  }

  expireAccessTokens() {
    let expired = 0;
    for (const token of this.tokens.values()) {
      if (token.kind === 'access' && token.expiresAt > this.now()) {
        token.expiresAt = this.now();
        expired += 1;
      }
    }
    return expired;
  }

  validAccess(secret) {
    const token = secret === null ? undefined : this.tokens.get(secret);
    return token?.kind === 'access' && !token.revoked && token.expiresAt > this.now() ? token : null;
  }

  endSession(session) {
    for (const token of this.tokens.values()) if (token.session === session) token.revoked = true;
  }

  // The answer { status, body } to a request under /api/v1; a file answer's body is a
  // Buffer with its `contentType` and `headers`. `upload` is { contentType, raw } of the body.
  answer(method, path, body, bearer, query = new URLSearchParams(), upload = null) {
    const route = `${method} ${path}`;
    switch (route) {
      case 'POST /auth/login': {
        const problems = [];
        if (!nonEmptyText(body.email)) problems.push('email should not be empty');
        if (typeof body.password !== 'string' || body.password === '') problems.push('password should not be empty');
        if (problems.length) return answer(400, { message: problems });
        const user = this.userByEmail(body.email);
        if (!user || !user.active || this.passwords.get(user.email) !== body.password) {
          return answer(401, { message: 'Invalid email or password.' });
        }
        return answer(200, this.signIn(user));
      }
      case 'POST /auth/refresh': {
        const token = typeof body.refreshToken === 'string' ? this.tokens.get(body.refreshToken) : undefined;
        if (token?.kind !== 'refresh' || token.revoked) return unauthorized();
        token.revoked = true; // rotating: each refresh token works once
        return answer(200, this.issuePair(token.userId, token.session));
      }
      case 'POST /auth/logout': {
        const refresh = typeof body.refreshToken === 'string' ? this.tokens.get(body.refreshToken) : undefined;
        const session = refresh?.kind === 'refresh' ? refresh.session : this.validAccess(bearer)?.session;
        if (session) this.endSession(session);
        return answer(204);
      }
      case 'GET /config/public':
        return answer(200, {
          demoEnabled: false,
          signupEnabled: false,
          fleetPhoneNumber: COMPANY.fleetPhoneNumber,
          fleetPhoneNumberFormatted: COMPANY.fleetPhoneNumberFormatted,
        });
      case 'POST /auth/forgot-password': {
        if (!nonEmptyText(body.email)) return answer(400, { message: ['email must be an email'] });
        const user = this.userByEmail(body.email);
        if (user && this.passwords.has(user.email)) {
          const token = newSecret();
          this.resetLinks.set(token, { userId: user.id, expiresAt: this.now() + RESET_LINK_MS, used: false });
          this.mail.push({ at: this.now(), to: user.email, link: `/reset-password?token=${token}`, token });
        }
        // The same answer for every address: nobody learns which ones have accounts.
        return answer(200, { outcome: 'emailed' });
      }
      case 'POST /auth/reset-password/check':
        return answer(200, { valid: this.usableResetLink(body.token) !== null });
      case 'POST /auth/reset-password': {
        const link = this.usableResetLink(body.token);
        if (!link) return answer(400, { message: 'That link has expired or has already been used.' });
        if (typeof body.newPassword !== 'string' || body.newPassword.length < 8) {
          return answer(400, { message: 'Use at least 8 characters.' });
        }
        link.used = true;
        this.passwords.set(this.userById(link.userId).email, body.newPassword);
        return answer(200, {});
      }
      case 'POST /auth/office-handoff/redeem': {
        const code = typeof body.code === 'string' ? this.handoffCodes.get(body.code) : undefined;
        if (!code || code.expiresAt <= this.now()) return answer(401, { message: 'The sign-in link has expired.' });
        this.handoffCodes.delete(body.code);
        return answer(200, this.signIn(this.userById(code.userId)));
      }
      default:
        break;
    }
    return this.signedIn(method, path, body, bearer, query, upload);
  }

  // Paths that need a valid access token.
  signedIn(method, path, body, bearer, query, upload) {
    // Stored document files and the document PIN.
    if (DocumentStore.owns(method, path)) {
      if (!this.validAccess(bearer)) return unauthorized();
      return this.documents.answer(method, path, body, query);
    }
    if (AlertStore.owns(method, path)) {
      if (!this.validAccess(bearer)) return unauthorized();
      return this.alerts.answer(query);
    }
    if (QuarroStore.owns(method, path)) {
      const token = this.validAccess(bearer);
      if (!token) return unauthorized();
      if (token.viewOf && method !== 'GET') return answer(403, { message: 'This view is read only.' });
      return this.quarro.answer(method, path);
    }
    if (BatchStore.owns(method, path)) {
      const token = this.validAccess(bearer);
      if (!token) return unauthorized();
      if (token.viewOf) return answer(403, { message: 'This view is read only.' });
      if (!isOffice(this.userById(token.userId))) return forbidden();
      return this.batches.answer(method, path, upload ?? { contentType: '', raw: Buffer.alloc(0) });
    }
    const viewPath = /^\/auth\/authenticate-as\/([^/]+)$/.exec(path);
    const known = [
      'GET /auth/me',
      'POST /auth/change-password',
      'POST /auth/office-handoff',
      'GET /config',
      'GET /documents/batches/summary',
      'GET /units',
      'GET /documents/readiness',
      'GET /users',
      'GET /auth/authenticate-as/log',
    ];
    const route = `${method} ${path}`;
    if (!known.includes(route) && !(method === 'POST' && viewPath)) {
      return answer(404, { message: `Cannot ${method} /api/v1${path}` });
    }
    const token = this.validAccess(bearer);
    if (!token) return unauthorized();
    const me = this.userById(token.userId);
    // A read-only view reads, and changes nothing.
    if (token.viewOf && method !== 'GET') return answer(403, { message: 'This view is read only.' });

    if (viewPath && route !== 'GET /auth/authenticate-as/log') return this.openView(me, decodeURIComponent(viewPath[1]));
    switch (route) {
      case 'GET /auth/me':
        return answer(200, { ...me });
      case 'GET /config':
        return answer(200, {
          fleetTimezone: COMPANY.fleetTimezone,
          eld: { available: true },
          fleetPhoneNumber: COMPANY.fleetPhoneNumber,
          fleetPhoneNumberFormatted: COMPANY.fleetPhoneNumberFormatted,
        });
      case 'POST /auth/change-password': {
        if (body.currentPassword !== this.passwords.get(me.email)) {
          return answer(400, { message: 'The current password is not right.' });
        }
        if (typeof body.newPassword !== 'string' || body.newPassword.length < 8) {
          return answer(400, { message: 'Use at least 8 characters.' });
        }
        this.passwords.set(me.email, body.newPassword);
        return answer(200, {});
      }
      case 'POST /auth/office-handoff': {
        const code = newSecret();
        this.handoffCodes.set(code, { userId: me.id, expiresAt: this.now() + HANDOFF_CODE_MS });
        return answer(200, { code });
      }
      case 'GET /documents/batches/summary':
        return isOffice(me) ? answer(200, this.batches.summary()) : forbidden();
      case 'GET /units': {
        const mine = query.get('mine') === 'true' || me.role === 'driver';
        const units = mine ? UNITS.filter((unit) => me.assignedUnitNumbers.includes(unit.unitNumber)) : UNITS;
        return answer(200, paged(units, query));
      }
      case 'GET /documents/readiness':
        if (!isOffice(me) && me.role !== 'auditor') return forbidden();
        return answer(200, { drivers: this.readiness(), blockers: [] });
      case 'GET /users': {
        if (!isOffice(me) && me.role !== 'auditor') return forbidden();
        // Without active=false only the active accounts.
        const users = query.get('active') === 'false' ? this.users : this.users.filter((user) => user.active);
        return answer(200, paged(users.map(({ companyId, ...user }) => user), query));
      }
      default: {
        // GET /auth/authenticate-as/log
        if (me.role !== 'admin') return forbidden();
        const driver = query.get('driverUserId');
        const limit = Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 5);
        const views = this.views.filter((view) => !driver || view.driverUserId === driver);
        return answer(200, views.slice(-limit).reverse());
      }
    }
  }

  readiness() {
    return this.users
      .filter((user) => user.active && (user.role === 'driver' || user.alsoDrives))
      .map((user) => ({
        entity: { scope: 'driver', key: user.id, label: user.name },
        worst: user.id === 'u4' ? 'urgent' : 'ok',
        summary: { missing: 0, expired: 0 },
      }));
  }

  // An administrator's read-only view of a driver: a token of its own, without renewal.
  openView(me, targetId) {
    if (me.role !== 'admin') return forbidden();
    const target = this.userById(targetId);
    if (!target) return answer(404, { message: 'No such user.' });
    const drives = target.role === 'driver' || target.alsoDrives;
    if (target.id === me.id || !target.active || target.candidate || !drives || ['admin', 'auditor'].includes(target.role)) {
      return answer(403, { message: 'This account cannot be viewed.' });
    }
    const accessToken = newSecret();
    const expiresAt = this.now() + VIEW_MS;
    this.tokens.set(accessToken, {
      id: `a${++this.counts.access}`,
      kind: 'access',
      session: `s${++this.counts.session}`,
      userId: target.id,
      viewOf: me.id,
      expiresAt,
      revoked: false,
    });
    this.views.push({ at: new Date(this.now()).toISOString(), driverUserId: target.id, byUserId: me.id, byName: me.name });
    return answer(200, { accessToken, expiresAt: new Date(expiresAt).toISOString(), viewing: { id: target.id, name: target.name } });
  }

  usableResetLink(secret) {
    const link = typeof secret === 'string' ? this.resetLinks.get(secret) : undefined;
    return link && !link.used && link.expiresAt > this.now() ? link : null;
  }
}
