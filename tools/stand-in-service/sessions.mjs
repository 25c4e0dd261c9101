// The sign-ins handed out: access and refresh token pairs, and the read-only views'
// access tokens. Recorded requests name a token by its id ("a3", "r2"), never by itself.
import { randomBytes } from 'node:crypto';

export function newSecret() {
  return randomBytes(24).toString('base64url');
}

export class Sessions {
  constructor({ accessTtlMs, now }) {
    this.accessTtlMs = accessTtlMs;
    this.now = now;
    this.tokens = new Map(); // secret → { id, kind, session, userId, viewOf, expiresAt, revoked }
    this.counts = { access: 0, refresh: 0, session: 0 };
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

  // An access token of its own for a read-only view of `userId`, without renewal.
  issueView(userId, viewOf, expiresAt) {
    const accessToken = newSecret();
    this.tokens.set(accessToken, {
      id: `a${++this.counts.access}`,
      kind: 'access',
      session: `s${++this.counts.session}`,
      userId,
      viewOf,
      expiresAt,
      revoked: false,
    });
    return accessToken;
  }

  // The entry of a token of `kind`, used or not, else null.
  entry(secret, kind) {
    const token = typeof secret === 'string' ? this.tokens.get(secret) : undefined;
    return token?.kind === kind ? token : null;
  }

  validAccess(secret) {
    const token = secret === null ? undefined : this.tokens.get(secret);
    return token?.kind === 'access' && !token.revoked && token.expiresAt > this.now() ? token : null;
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

  endSession(session) {
    for (const token of this.tokens.values()) if (token.session === session) token.revoked = true;
  }
}
