// Signing in and the account: sign-in, renewal and sign-out, the forgotten password and
// its reset link, the office hand-off to a phone, and an administrator's read-only view
// of a driver.
import { newSecret } from './sessions.mjs';
import { drivesNow } from './fixture.mjs';
import { ADMIN, answer, badRequest, notFound, unauthorized } from './routes.mjs';

const RESET_LINK_MS = 60 * 60 * 1000;
const HANDOFF_CODE_MS = 60 * 1000;
const VIEW_MS = 15 * 60 * 1000;

const nonEmptyText = (value) => typeof value === 'string' && value.trim() !== '';
const shortPassword = (value) => typeof value !== 'string' || value.length < 8;

export class AuthStore {
  constructor(now) {
    this.now = now;
    this.resetLinks = new Map(); // secret → { userId, expiresAt, used }
    this.handoffCodes = new Map(); // secret → { userId, expiresAt }
    this.views = []; // the read-only views opened, oldest first
    this.mail = []; // the reset "e-mails"
  }

  usableResetLink(secret) {
    const link = typeof secret === 'string' ? this.resetLinks.get(secret) : undefined;
    return link && !link.used && link.expiresAt > this.now() ? link : null;
  }
}

function signIn(service, user) {
  return { ...service.sessions.issuePair(user.id), user: { ...user } };
}

// An administrator's read-only view of a driver: a token of its own, without renewal.
function openView({ service, me, params }) {
  const target = service.userById(params.userId);
  if (!target) return notFound('No such user.');
  if (target.id === me.id || target.candidate || !drivesNow(target) || ['admin', 'auditor'].includes(target.role)) {
    return answer(403, { message: 'This account cannot be viewed.' });
  }
  const expiresAt = service.now() + VIEW_MS;
  const accessToken = service.sessions.issueView(target.id, me.id, expiresAt);
  // The stand-in listens on loopback only, so every view comes from there.
  const n = service.auth.views.length + 1;
  service.auth.views.push({ id: `view-${n}`, at: new Date(service.now()).toISOString(), driverUserId: target.id, byUserId: me.id, byName: me.name, by: { name: me.name }, ip: '127.0.0.1' });
  return answer(200, { accessToken, expiresAt: new Date(expiresAt).toISOString(), viewing: { id: target.id, name: target.name } });
}

export const routes = [
  {
    method: 'POST',
    path: '/auth/login',
    signIn: false,
    handler: ({ service, body }) => {
      const problems = [];
      if (!nonEmptyText(body.email)) problems.push('email should not be empty');
      if (typeof body.password !== 'string' || body.password === '') problems.push('password should not be empty');
      if (problems.length) return badRequest(problems);
      const user = service.userByEmail(body.email);
      if (!user || !user.active || service.passwords.get(user.email) !== body.password) {
        return answer(401, { message: 'Invalid email or password.' });
      }
      return answer(200, signIn(service, user));
    },
  },
  {
    method: 'POST',
    path: '/auth/refresh',
    signIn: false,
    handler: ({ service, body }) => {
      const token = service.sessions.entry(body.refreshToken, 'refresh');
      if (!token || token.revoked) return unauthorized();
      token.revoked = true; // rotating: each refresh token works once
      return answer(200, service.sessions.issuePair(token.userId, token.session));
    },
  },
  {
    method: 'POST',
    path: '/auth/logout',
    signIn: false,
    handler: ({ service, body, bearer }) => {
      const refresh = service.sessions.entry(body.refreshToken, 'refresh');
      const session = refresh ? refresh.session : service.sessions.validAccess(bearer)?.session;
      if (session) service.sessions.endSession(session);
      return answer(204);
    },
  },
  {
    method: 'POST',
    path: '/auth/forgot-password',
    signIn: false,
    handler: ({ service, body }) => {
      if (!nonEmptyText(body.email)) return badRequest(['email must be an email']);
      const user = service.userByEmail(body.email);
      if (user && service.passwords.has(user.email)) {
        const token = newSecret();
        service.auth.resetLinks.set(token, { userId: user.id, expiresAt: service.now() + RESET_LINK_MS, used: false });
        service.auth.mail.push({ at: service.now(), to: user.email, link: `/reset-password?token=${token}`, token });
      }
      // The same answer for every address: nobody learns which ones have accounts.
      return answer(200, { outcome: 'emailed' });
    },
  },
  {
    method: 'POST',
    path: '/auth/reset-password/check',
    signIn: false,
    handler: ({ service, body }) => answer(200, { valid: service.auth.usableResetLink(body.token) !== null }),
  },
  {
    method: 'POST',
    path: '/auth/reset-password',
    signIn: false,
    handler: ({ service, body }) => {
      const link = service.auth.usableResetLink(body.token);
      if (!link) return badRequest('That link has expired or has already been used.');
      if (shortPassword(body.newPassword)) return badRequest('Use at least 8 characters.');
      link.used = true;
      service.passwords.set(service.userById(link.userId).email, body.newPassword);
      return answer(200, {});
    },
  },
  {
    method: 'POST',
    path: '/auth/office-handoff/redeem',
    signIn: false,
    handler: ({ service, body }) => {
      const code = typeof body.code === 'string' ? service.auth.handoffCodes.get(body.code) : undefined;
      if (!code || code.expiresAt <= service.now()) return answer(401, { message: 'The sign-in link has expired.' });
      service.auth.handoffCodes.delete(body.code);
      return answer(200, signIn(service, service.userById(code.userId)));
    },
  },
  {
    method: 'GET',
    path: '/auth/me',
    readOnlyView: true,
    handler: ({ me }) => answer(200, { ...me }),
  },
  {
    method: 'POST',
    path: '/auth/change-password',
    readOnlyView: false,
    handler: ({ service, me, body }) => {
      if (body.currentPassword !== service.passwords.get(me.email)) return badRequest('The current password is not right.');
      if (shortPassword(body.newPassword)) return badRequest('Use at least 8 characters.');
      service.passwords.set(me.email, body.newPassword);
      return answer(200, {});
    },
  },
  {
    method: 'POST',
    path: '/auth/office-handoff',
    readOnlyView: false,
    handler: ({ service, me }) => {
      const code = newSecret();
      service.auth.handoffCodes.set(code, { userId: me.id, expiresAt: service.now() + HANDOFF_CODE_MS });
      return answer(200, { code });
    },
  },
  {
    method: 'POST',
    path: '/auth/authenticate-as/:userId',
    roles: ADMIN,
    readOnlyView: false,
    handler: openView,
  },
  {
    method: 'GET',
    path: '/auth/authenticate-as/log',
    roles: ADMIN,
    readOnlyView: true,
    handler: ({ service, query }) => {
      const driver = query.get('driverUserId');
      const limit = Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 5);
      const views = service.auth.views.filter((view) => !driver || view.driverUserId === driver);
      return answer(200, views.slice(-limit).reverse());
    },
  },
];
