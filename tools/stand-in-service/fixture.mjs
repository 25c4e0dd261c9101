// The stand-in's data: one company, one office user, and the sign-ins handed out.
import { randomBytes } from 'node:crypto';
import { DocumentStore } from './documents.mjs';
import { fleetAnswer, fleetOwns } from './fleet.mjs';

export const DEFAULT_PASSWORD = 'stand-in-office';
const RESET_LINK_MS = 60 * 60 * 1000;
const HANDOFF_CODE_MS = 60 * 1000;

export const COMPANY = {
  id: 'c1',
  name: 'Stand-in Freight LLC',
  fleetTimezone: 'America/Phoenix',
  fleetPhoneNumber: '+16025550100',
  fleetPhoneNumberFormatted: '(602) 555-0100',
};

const OFFICE_USER = {
  id: 'u1',
  companyId: COMPANY.id,
  name: 'Olive Office',
  email: 'office@stand-in.test',
  role: 'admin',
  phone: '+16025550101',
  assignedUnitNumbers: [],
  driverViewAvailable: false,
  ownerViewAvailable: false,
  alsoDrives: false,
  active: true,
  candidate: false,
};

function newSecret() {
  return randomBytes(24).toString('base64url');
}

const answer = (status, body) => ({ status, body });
const unauthorized = () => answer(401, { message: 'Unauthorized' });
const nonEmptyText = (value) => typeof value === 'string' && value.trim() !== '';

export class Fixture {
  constructor({ password = DEFAULT_PASSWORD, accessTtlSeconds = 900, now = () => Date.now() } = {}) {
    this.password = password;
    this.accessTtlMs = accessTtlSeconds * 1000;
    this.now = now;
    this.user = { ...OFFICE_USER };
    this.tokens = new Map(); // secret → { id, kind, session, expiresAt, revoked }
    this.counts = { access: 0, refresh: 0, session: 0 };
    this.resetLinks = new Map(); // secret → { expiresAt, used }
    this.handoffCodes = new Map(); // secret → { expiresAt }
    this.mail = [];
    this.documents = new DocumentStore(now);
  }

  // The id a recorded request shows instead of the token: "a3", "r2" or "unknown".
  tokenId(secret) {
    return this.tokens.get(secret)?.id ?? 'unknown';
  }

  issuePair(session = `s${++this.counts.session}`) {
    const accessToken = newSecret();
    const refreshToken = newSecret();
    this.tokens.set(accessToken, {
      id: `a${++this.counts.access}`,
      kind: 'access',
      session,
      expiresAt: this.now() + this.accessTtlMs,
      revoked: false,
    });
    this.tokens.set(refreshToken, { id: `r${++this.counts.refresh}`, kind: 'refresh', session, revoked: false });
    return { accessToken, refreshToken };
  }

  signIn() {
    return { ...this.issuePair(), user: { ...this.user } };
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
  // Buffer with its `contentType` and `headers`.
  answer(method, path, body, bearer, query = new URLSearchParams()) {
    const route = `${method} ${path}`;
    switch (route) {
      case 'POST /auth/login': {
        const problems = [];
        if (!nonEmptyText(body.email)) problems.push('email should not be empty');
        if (typeof body.password !== 'string' || body.password === '') problems.push('password should not be empty');
        if (problems.length) return answer(400, { message: problems });
        if (body.email.trim().toLowerCase() !== this.user.email || body.password !== this.password) {
          return answer(401, { message: 'Invalid email or password.' });
        }
        return answer(200, this.signIn());
      }
      case 'POST /auth/refresh': {
        const token = typeof body.refreshToken === 'string' ? this.tokens.get(body.refreshToken) : undefined;
        if (token?.kind !== 'refresh' || token.revoked) return unauthorized();
        token.revoked = true; // rotating: each refresh token works once
        return answer(200, this.issuePair(token.session));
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
        if (body.email.trim().toLowerCase() === this.user.email) {
          const token = newSecret();
          this.resetLinks.set(token, { expiresAt: this.now() + RESET_LINK_MS, used: false });
          this.mail.push({ at: this.now(), to: this.user.email, link: `/reset-password?token=${token}`, token });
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
        this.password = body.newPassword;
        return answer(200, {});
      }
      case 'POST /auth/office-handoff/redeem': {
        const code = typeof body.code === 'string' ? this.handoffCodes.get(body.code) : undefined;
        if (!code || code.expiresAt <= this.now()) return answer(401, { message: 'The sign-in link has expired.' });
        this.handoffCodes.delete(body.code);
        return answer(200, this.signIn());
      }
      default:
        break;
    }

    const signedIn = ['GET /auth/me', 'POST /auth/change-password', 'POST /auth/office-handoff', 'GET /config'];
    if (fleetOwns(method, path) || DocumentStore.owns(method, path)) {
      if (!this.validAccess(bearer)) return unauthorized();
      return fleetOwns(method, path) ? fleetAnswer(method, path, query) : this.documents.answer(method, path, body);
    }
    if (!signedIn.includes(route)) return answer(404, { message: `Cannot ${method} /api/v1${path}` });
    if (!this.validAccess(bearer)) return unauthorized();
    switch (route) {
      case 'GET /auth/me':
        return answer(200, { ...this.user });
      case 'GET /config':
        return answer(200, {
          fleetTimezone: COMPANY.fleetTimezone,
          eld: { available: true },
          fleetPhoneNumber: COMPANY.fleetPhoneNumber,
          fleetPhoneNumberFormatted: COMPANY.fleetPhoneNumberFormatted,
        });
      case 'POST /auth/change-password':
        if (body.currentPassword !== this.password) return answer(400, { message: 'The current password is not right.' });
        if (typeof body.newPassword !== 'string' || body.newPassword.length < 8) {
          return answer(400, { message: 'Use at least 8 characters.' });
        }
        this.password = body.newPassword;
        return answer(200, {});
      default: {
        // POST /auth/office-handoff
        const code = newSecret();
        this.handoffCodes.set(code, { expiresAt: this.now() + HANDOFF_CODE_MS });
        return answer(200, { code });
      }
    }
  }

  usableResetLink(secret) {
    const link = typeof secret === 'string' ? this.resetLinks.get(secret) : undefined;
    return link && !link.used && link.expiresAt > this.now() ? link : null;
  }
}
