// The operator console: the operators with their second factor (an authenticator's code,
// or one mailed), the one-time enrolment of the first operator, their password reset, the
// carriers, the audit trail, the referrers and the commission lines that failed, and the
// referral programme's defaults. A stand-in starts with no operator: the enrolment token
// is fixed and printed on standard error at start.
import { createHash, createHmac, randomBytes, randomInt } from 'node:crypto';
import { COMPANY, UNITS, USERS, drivesNow } from './fixture.mjs';
import { newSecret } from './sessions.mjs';
import { answer, badRequest, notFound, unauthorized } from './routes.mjs';

const MINUTE_MS = 60_000;
const DAY_MS = 86_400_000;
const OPERATOR_SIGN_IN_SECONDS = 8 * 3600;
const BOOTSTRAP_MS = 30 * MINUTE_MS;
const RESET_MS = 30 * MINUTE_MS;
const MAILED_CODE_MS = 10 * MINUTE_MS;

export const BOOTSTRAP_EMAIL = 'operator@stand-in.test';
// A real platform draws its token afresh at every start; the stand-in's is fixed, so that
// a test can enrol without reading the log.
export const BOOTSTRAP_TOKEN = createHash('sha256').update('stand-in-platform-bootstrap').digest('hex');

const iso = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const digest = (password) => createHash('sha256').update(`stand-in-operator:${password}`).digest('hex');

// --- Time-based one-time codes (RFC 6238: HMAC-SHA-1, 30 s, six digits) ------------------

const BASE32 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';

export function base32(bytes) {
  let bits = 0;
  let value = 0;
  let out = '';
  for (const byte of bytes) {
    value = (value << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      out += BASE32[(value >>> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0) out += BASE32[(value << (5 - bits)) & 31];
  return out;
}

function unbase32(secret) {
  let bits = 0;
  let value = 0;
  const out = [];
  for (const char of secret.replace(/[\s=]/g, '').toUpperCase()) {
    const index = BASE32.indexOf(char);
    if (index < 0) continue;
    value = (value << 5) | index;
    bits += 5;
    if (bits >= 8) {
      out.push((value >>> (bits - 8)) & 255);
      bits -= 8;
    }
  }
  return Buffer.from(out);
}

/** The six digits an authenticator shows for `secret` (base32) at `ms`. */
export function totpCode(secret, ms, stepOffset = 0) {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(ms / 30_000) + stepOffset));
  const mac = createHmac('sha1', unbase32(secret)).update(counter).digest();
  const offset = mac[mac.length - 1] & 15;
  const number = (mac.readUInt32BE(offset) & 0x7fffffff) % 1_000_000;
  return String(number).padStart(6, '0');
}

// --- Fixture ------------------------------------------------------------------------------

function fixtureCarriers(start) {
  const trucks = UNITS.filter((unit) => unit.type === 'truck' && unit.active).length;
  const drivers = USERS.filter((user) => user.companyId === COMPANY.id && drivesNow(user)).length;
  const counted = (value) => ({ value, basis: 'counted', note: '' });
  return [
    {
      id: COMPANY.id,
      name: COMPANY.name,
      slug: 'stand-in-freight',
      status: 'active',
      counts: { units: counted(trucks), drivers: counted(drivers) },
      eldConnected: true,
      eldLastSyncAt: iso(start - 12 * MINUTE_MS),
    },
    {
      id: 'c2',
      name: 'Desert Haul Co',
      slug: 'desert-haul',
      status: 'active',
      counts: { units: counted(14), drivers: { value: null, basis: 'counted', note: 'Its database did not answer within 2 seconds.' } },
      eldConnected: true,
      eldLastSyncAt: null,
    },
    {
      id: 'c3',
      name: 'Mesa Line Inc',
      slug: 'mesa-line',
      status: 'suspended',
      counts: { units: { value: 500, basis: 'floor', note: 'Counting stops at 500.' }, drivers: counted(38) },
      eldConnected: false,
      eldLastSyncAt: iso(start - 9 * DAY_MS),
    },
    {
      id: 'c4',
      name: 'Old Pueblo Freight',
      slug: 'old-pueblo',
      status: 'canceled',
      counts: { units: counted(0), drivers: counted(0) },
      eldConnected: false,
      eldLastSyncAt: null,
    },
  ];
}

function fixtureAudit(start) {
  const line = (n, daysAgo, fields) => ({
    id: `au${n}`,
    at: iso(start - daysAgo * DAY_MS),
    operatorEmail: 'founder@platform.test',
    carrierId: null,
    carrierName: null,
    carrierSlug: null,
    changed: null,
    from: null,
    to: null,
    reason: '',
    impact: {},
    ...fields,
  });
  return [
    line(3, 1, { action: 'referral_attribution', carrierId: 'c2', carrierName: 'Desert Haul Co', carrierSlug: 'desert-haul', changed: 'referrer', from: 'SAMS1', to: 'RAE2026', reason: 'Signed up through Rae’s link; the code was typed wrong.' }),
    line(2, 3, {
      action: 'suspend',
      carrierId: 'c3',
      carrierName: 'Mesa Line Inc',
      carrierSlug: 'mesa-line',
      changed: 'status',
      from: 'active',
      to: 'suspended',
      reason: 'Unpaid for 60 days.',
      impact: { driversWarnedByEld: 38, unitsWithEldOdometer: 41, eldInspectionReports: 1234 },
    }),
    line(1, 40, { action: 'onboard', carrierId: 'c2', carrierName: 'Desert Haul Co', carrierSlug: 'desert-haul', changed: 'status', to: 'active', reason: 'Contract signed.' }),
  ];
}

function fixtureFailures(start) {
  return [
    {
      id: 'cf1',
      referrerId: 'rf1',
      carrierName: 'Desert Haul Co',
      kind: 'invoice_paid',
      invoiceId: 'in_1001',
      amountPaidCents: 24000,
      taxCents: 1900,
      refundedCents: null,
      chargedCents: null,
      paidAt: iso(start - 2 * DAY_MS),
      occurredAt: iso(start - 2 * DAY_MS),
      why: 'The database was restarting when the payment arrived.',
      attempts: 3,
    },
    {
      id: 'cf2',
      referrerId: 'rf1',
      carrierName: 'Desert Haul Co',
      kind: 'refund',
      invoiceId: 'in_1001',
      amountPaidCents: null,
      taxCents: null,
      refundedCents: 6000,
      chargedCents: 24000,
      paidAt: iso(start - 2 * DAY_MS),
      occurredAt: iso(start - DAY_MS),
      why: 'The refund came before its invoice’s commission was written.',
      attempts: 1,
    },
  ];
}

const FIELDS = {
  referralRatePercent: { ceiling: 50, whole: false },
  referralWindowMonths: { ceiling: 60, whole: true },
  referralHoldDays: { ceiling: 365, whole: true },
  referralMinPayoutCents: { ceiling: 100_000, whole: true },
};

export class PlatformStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.operators = []; // { email, passwordDigest, totpSecret }
    this.bootstrapUntil = start + BOOTSTRAP_MS;
    this.sessions = new Map(); // secret → { email, expiresAt }
    this.mailedCodes = new Map(); // email → { code, expiresAt }
    this.resets = new Map(); // secret → { email, expiresAt, used }
    this.carriers = fixtureCarriers(start);
    this.audit = fixtureAudit(start);
    this.auditCount = this.audit.length;
    this.failures = fixtureFailures(start);
    this.written = new Map(); // failure id → the note its retry gave
    this.writtenLines = []; // the lines written since, which a refund may name
    this.settings = {
      values: { referralRatePercent: 20, referralWindowMonths: 12, referralHoldDays: 30, referralMinPayoutCents: 5000, isDefault: true, updatedAt: null, setByName: null },
      ceilings: Object.fromEntries(Object.entries(FIELDS).map(([key, field]) => [key, field.ceiling])),
    };
  }

  // The line the platform's log carries at start while it has no operator.
  bootstrapLine() {
    return `This platform has no operator. Enrol at /platform/enrol within 30 minutes as ${BOOTSTRAP_EMAIL} with the bootstrap token ${BOOTSTRAP_TOKEN}`;
  }

  operator(email) {
    const wanted = text(email).toLowerCase();
    return this.operators.find((one) => one.email === wanted) ?? null;
  }

  signedIn(bearer) {
    const session = bearer === null ? undefined : this.sessions.get(bearer);
    return session && session.expiresAt > this.now() ? session : null;
  }

  // An authenticator's code of this half-minute or the one either side.
  authenticatorCodeFits(operator, code) {
    return [-1, 0, 1].some((step) => totpCode(operator.totpSecret, this.now(), step) === code);
  }

  note(operatorEmail, fields) {
    this.audit.unshift({ id: `au${++this.auditCount}`, at: iso(this.now()), operatorEmail, carrierId: null, carrierName: null, carrierSlug: null, changed: null, from: null, to: null, reason: '', impact: {}, ...fields });
  }
}

const operatorOnly = (handler) => (request) => {
  const session = request.service.platform.signedIn(request.bearer);
  return session ? handler({ ...request, operatorEmail: session.email }) : unauthorized();
};

const isCode = (value) => typeof value === 'string' && /^\d{6}$/.test(value);

// The commission a failed line stands for, written into the referrer's panel; the note says what was written.
function writeFailure(service, line) {
  const store = service.platform;
  const referrer = service.referrals.referrers.find((one) => one.id === line.referrerId);
  const rate = store.settings.values.referralRatePercent;
  const money = (cents) => `$${(Math.abs(cents) / 100).toFixed(2)}`;
  if (line.kind === 'invoice_paid') {
    const cents = Math.round(((line.amountPaidCents - (line.taxCents ?? 0)) * rate) / 100);
    referrer?.commissions.push({ id: `cm-${line.id}`, company: line.carrierName, date: line.paidAt.slice(0, 10), ratePercent: rate, commissionCents: cents, reversedCents: 0, kind: 'invoice', status: 'pending', payableFrom: null });
    return `Written: a commission of ${money(cents)} for ${line.carrierName}.`;
  }
  const written = store.writtenLines.find((one) => one.kind === 'invoice_paid' && one.invoiceId === line.invoiceId);
  const invoice = written ? referrer?.commissions.find((one) => one.id === `cm-${written.id}`) : undefined;
  const share = Math.round(((invoice?.commissionCents ?? 0) * line.refundedCents) / line.chargedCents);
  if (invoice) invoice.reversedCents += share;
  return `Written: ${money(share)} taken back from the commission on ${line.invoiceId}.`;
}

export const routes = [
  {
    method: 'POST',
    path: '/platform/auth/login',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.platform;
      const problems = [];
      if (text(body.email) === '') problems.push('email should not be empty');
      if (typeof body.password !== 'string' || body.password === '') problems.push('password should not be empty');
      if (!isCode(body.code)) problems.push('code must be six digits');
      if (problems.length) return badRequest(problems);
      const operator = store.operator(body.email);
      const mailed = operator ? store.mailedCodes.get(operator.email) : undefined;
      const mailedFits = !!mailed && mailed.code === body.code && mailed.expiresAt > service.now();
      if (!operator || operator.passwordDigest !== digest(body.password) || !(store.authenticatorCodeFits(operator, body.code) || mailedFits)) {
        return answer(401, { message: 'That address, password and code do not sign anybody in.' });
      }
      if (mailedFits) store.mailedCodes.delete(operator.email);
      const accessToken = newSecret();
      store.sessions.set(accessToken, { email: operator.email, expiresAt: service.now() + OPERATOR_SIGN_IN_SECONDS * 1000 });
      return answer(200, { accessToken, operator: { email: operator.email }, expiresInSeconds: OPERATOR_SIGN_IN_SECONDS });
    },
  },
  {
    method: 'POST',
    path: '/platform/auth/code',
    signIn: false,
    handler: ({ service, body }) => {
      const operator = service.platform.operator(body.email);
      if (operator) {
        const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
        service.platform.mailedCodes.set(operator.email, { code, expiresAt: service.now() + MAILED_CODE_MS });
        service.auth.mail.push({ at: service.now(), to: operator.email, code });
      }
      return answer(200, { message: 'If that address is an operator’s, a six-digit code is on its way to it. It works for ten minutes.' });
    },
  },
  {
    method: 'POST',
    path: '/platform/auth/bootstrap',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.platform;
      if (store.operators.length > 0) return answer(403, { message: 'This platform has an operator already, so the road is closed. Sign in instead.' });
      if (service.now() > store.bootstrapUntil) return answer(403, { message: 'The bootstrap token has run out. Restart the API for a new one.' });
      if (text(body.email).toLowerCase() !== BOOTSTRAP_EMAIL) return answer(403, { message: 'Only the address named by PLATFORM_BOOTSTRAP_EMAIL can be the first operator.' });
      if (text(body.token) !== BOOTSTRAP_TOKEN) return answer(403, { message: 'That is not the token this platform printed.' });
      if (typeof body.password !== 'string' || body.password.length < 8) return badRequest(['password must be at least 8 characters']);
      const totpSecret = base32(randomBytes(20));
      store.operators.push({ email: BOOTSTRAP_EMAIL, passwordDigest: digest(body.password), totpSecret });
      const label = encodeURIComponent(`Vantrelle:${BOOTSTRAP_EMAIL}`);
      return answer(201, { email: BOOTSTRAP_EMAIL, totpSecret, otpauthUri: `otpauth://totp/${label}?secret=${totpSecret}&issuer=Vantrelle` });
    },
  },
  {
    method: 'POST',
    path: '/platform/auth/forgot-password',
    signIn: false,
    handler: ({ service, body }) => {
      const operator = service.platform.operator(body.email);
      if (operator) {
        const token = newSecret();
        service.platform.resets.set(token, { email: operator.email, expiresAt: service.now() + RESET_MS, used: false });
        service.auth.mail.push({ at: service.now(), to: operator.email, link: `/platform/reset-password?token=${token}`, token });
      }
      return answer(200, {});
    },
  },
  {
    method: 'POST',
    path: '/platform/auth/reset-password/check',
    signIn: false,
    handler: ({ service, body }) => {
      const link = typeof body.token === 'string' ? service.platform.resets.get(body.token) : undefined;
      return answer(200, { valid: !!link && !link.used && link.expiresAt > service.now() });
    },
  },
  {
    method: 'POST',
    path: '/platform/auth/reset-password',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.platform;
      const link = typeof body.token === 'string' ? store.resets.get(body.token) : undefined;
      if (!link || link.used || link.expiresAt <= service.now()) return badRequest('This reset link has expired or was already used.');
      if (typeof body.password !== 'string' || body.password.length < 8) return badRequest(['password must be at least 8 characters']);
      const operator = store.operator(link.email);
      if (!isCode(body.code) || !store.authenticatorCodeFits(operator, body.code)) {
        return answer(401, { message: 'That is not the code your authenticator app is showing.' });
      }
      link.used = true;
      operator.passwordDigest = digest(body.password);
      return answer(200, {});
    },
  },
  {
    method: 'GET',
    path: '/platform/carriers',
    signIn: false,
    handler: operatorOnly(({ service }) => answer(200, service.platform.carriers)),
  },
  {
    method: 'GET',
    path: '/platform/audit',
    signIn: false,
    handler: operatorOnly(({ service, query }) => {
      const limit = Math.min(200, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 200));
      const carrier = query.get('carrier');
      const lines = service.platform.audit.filter((line) => !carrier || line.carrierId === carrier);
      return answer(200, lines.slice(0, limit));
    }),
  },
  {
    method: 'GET',
    path: '/platform/referrers',
    signIn: false,
    handler: operatorOnly(({ service }) => answer(200, service.referrals.rows())),
  },
  {
    method: 'GET',
    path: '/platform/referrers/failures',
    signIn: false,
    handler: operatorOnly(({ service }) => answer(200, { failures: service.platform.failures.map(({ referrerId, ...line }) => line) })),
  },
  {
    method: 'POST',
    path: '/platform/referrers/failures/:id/retry',
    signIn: false,
    handler: operatorOnly(({ service, params }) => {
      const store = service.platform;
      // Pressed twice, it writes once: the second press answers what the first wrote.
      if (store.written.has(params.id)) return answer(200, { note: store.written.get(params.id) });
      const line = store.failures.find((one) => one.id === params.id);
      if (!line) return notFound('No such commission line.');
      const waitsOnInvoice = line.kind !== 'invoice_paid' && store.failures.some((one) => one.kind === 'invoice_paid' && one.invoiceId === line.invoiceId);
      if (waitsOnInvoice) {
        line.attempts += 1;
        return answer(409, { message: 'The invoice this refund belongs to has no commission yet. Retry the invoice first.' });
      }
      const note = writeFailure(service, line);
      store.written.set(line.id, note);
      // Kept for the refund that may still name it; the list no longer shows it.
      store.failures = store.failures.filter((one) => one !== line);
      store.writtenLines.push(line);
      return answer(200, { note });
    }),
  },
  {
    method: 'GET',
    path: '/platform/settings',
    signIn: false,
    handler: operatorOnly(({ service }) => answer(200, service.platform.settings)),
  },
  {
    method: 'PATCH',
    path: '/platform/settings',
    signIn: false,
    handler: operatorOnly(({ service, body, operatorEmail }) => {
      const store = service.platform;
      const problems = [];
      for (const [key, field] of Object.entries(FIELDS)) {
        const value = body[key];
        if (value === undefined) continue;
        const fits = typeof value === 'number' && Number.isFinite(value) && value >= 0 && value <= field.ceiling && (!field.whole || Number.isInteger(value));
        if (!fits) problems.push(`${key} must be a ${field.whole ? 'whole number' : 'number'} from 0 to ${field.ceiling}`);
      }
      if (body.reason !== undefined && (typeof body.reason !== 'string' || body.reason.length > 500)) problems.push('reason must be a text of at most 500 characters');
      if (problems.length) return badRequest(problems);
      const values = store.settings.values;
      let moved = false;
      for (const key of Object.keys(FIELDS)) {
        if (body[key] === undefined || body[key] === values[key]) continue;
        store.note(operatorEmail, { action: 'settings', changed: key, from: String(values[key]), to: String(body[key]), reason: text(body.reason) });
        values[key] = body[key];
        moved = true;
      }
      if (moved) Object.assign(values, { isDefault: false, updatedAt: iso(service.now()), setByName: operatorEmail });
      return answer(200, store.settings);
    }),
  },
];
