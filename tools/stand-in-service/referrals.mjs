// The referral programme: its figures (the operators' defaults), the referrers with their
// firms, commissions and payouts, the portal's own accounts and sign-ins, the check of a
// code, and Refer & earn for a fleet user. Links are "mailed" to /__stand-in/mail.
import { createHash } from 'node:crypto';
import { newSecret } from './sessions.mjs';
import { answer, badRequest, unauthorized } from './routes.mjs';

const DAY_MS = 86_400_000;
const PORTAL_SIGN_IN_SECONDS = 3600;
const LINK_MS = 60 * 60 * 1000;
export const TERMS_VERSION = '2026-11-24';
const PAYOUT_METHODS = ['paypal', 'wise', 'other'];
const NOT_AUDITOR = ['admin', 'manager', 'dispatcher', 'driver'];

const iso = (ms) => new Date(ms).toISOString();
const day = (ms) => iso(ms).slice(0, 10);
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const digest = (password) => createHash('sha256').update(`stand-in-referrer:${password}`).digest('hex');

export function normaliseCode(value) {
  const code = text(value).toUpperCase();
  return /^[A-Z0-9]{3,20}$/.test(code) ? code : null;
}

// The same guard the panel's form has: no card or bank account numbers as a payout handle.
export function looksLikeAccountNumber(handle) {
  let value = text(handle);
  const at = value.lastIndexOf('@');
  const emailShaped = at > 0 && value.indexOf('.', at + 1) !== -1;
  if (emailShaped) value = value.slice(0, at);
  const compact = value.replace(/[\s.\-()/]/g, '');
  const longest = Math.max(0, ...(compact.match(/\d+/g) ?? []).map((run) => run.length));
  return longest > (emailShaped ? 12 : 7) || /^[A-Z]{2}\d{2}[A-Z0-9]{10,30}$/.test(compact.toUpperCase());
}

export const PORTAL_REFERRER = { email: 'rae@referrer.test', password: 'stand-in-referrer', name: 'Rae Referrer', code: 'RAE2026' };

// Referrers at start: Rae on her own account with two firms, commissions of every standing
// and a payout; Mona inside the fleet, with nothing yet; Sam, suspended, who owes a refund.
function fixtureReferrers(start) {
  const ago = (days) => start - days * DAY_MS;
  return [
    {
      id: 'rf1',
      name: PORTAL_REFERRER.name,
      email: PORTAL_REFERRER.email,
      passwordDigest: digest(PORTAL_REFERRER.password),
      code: PORTAL_REFERRER.code,
      kind: 'standalone',
      userId: null,
      status: 'active',
      createdAt: iso(ago(90)),
      payout: { method: 'paypal', handle: 'rae@referrer.test' },
      firms: [
        { company: 'Desert Haul Co', signedUpAt: iso(ago(60)), statusWords: 'Subscribed, paying monthly', firstPaidAt: iso(ago(50)), windowEndsAt: iso(ago(50) + 365 * DAY_MS) },
        { company: 'Mesa Line Inc', signedUpAt: iso(ago(10)), statusWords: 'On its free trial', firstPaidAt: null, windowEndsAt: null },
      ],
      commissions: [
        { id: 'cm1', company: 'Desert Haul Co', date: day(ago(50)), ratePercent: 20, commissionCents: 4800, reversedCents: 0, kind: 'invoice', status: 'paid', payableFrom: day(ago(20)) },
        { id: 'cm2', company: 'Desert Haul Co', date: day(ago(35)), ratePercent: 20, commissionCents: 4800, reversedCents: 1200, kind: 'invoice', status: 'payable', payableFrom: day(ago(5)) },
        { id: 'cm3', company: 'Desert Haul Co', date: day(ago(5)), ratePercent: 20, commissionCents: 4800, reversedCents: 0, kind: 'invoice', status: 'pending', payableFrom: day(ago(5) + 30 * DAY_MS) },
        { id: 'cm4', company: 'Desert Haul Co', date: day(ago(4)), ratePercent: 20, commissionCents: -1200, reversedCents: 0, kind: 'adjustment', status: 'payable', payableFrom: null },
      ],
      payouts: [{ amountCents: 4800, paidOn: day(ago(18)), method: 'paypal' }],
    },
    {
      id: 'rf2',
      name: 'Mona Manager',
      email: 'manager@stand-in.test',
      passwordDigest: null,
      code: 'MONA7',
      kind: 'fleet',
      userId: 'u2',
      status: 'active',
      createdAt: iso(ago(30)),
      payout: { method: 'wise', handle: '@mona' },
      firms: [],
      commissions: [],
      payouts: [],
    },
    {
      id: 'rf3',
      name: 'Sam Suspended',
      email: 'sam@referrer.test',
      passwordDigest: digest('stand-in-suspended'),
      code: 'SAMS1',
      kind: 'standalone',
      userId: null,
      status: 'suspended',
      createdAt: iso(ago(200)),
      payout: { method: 'other', handle: '@sam-pays' },
      firms: [{ company: 'Old Pueblo Freight', signedUpAt: iso(ago(190)), statusWords: 'Canceled', firstPaidAt: iso(ago(185)), windowEndsAt: iso(ago(185) + 365 * DAY_MS) }],
      commissions: [
        { id: 'cm9', company: 'Old Pueblo Freight', date: day(ago(150)), ratePercent: 20, commissionCents: 2500, reversedCents: 0, kind: 'invoice', status: 'paid', payableFrom: day(ago(120)) },
        { id: 'cm10', company: 'Old Pueblo Freight', date: day(ago(100)), ratePercent: 20, commissionCents: -500, reversedCents: 0, kind: 'adjustment', status: 'payable', payableFrom: null },
      ],
      payouts: [{ amountCents: 2500, paidOn: day(ago(115)), method: 'other' }],
    },
  ];
}

export class ReferralStore {
  constructor(now) {
    this.now = now;
    this.referrers = fixtureReferrers(now());
    this.sessions = new Map(); // secret → { referrerId, expiresAt }
    this.pending = new Map(); // sign-up link secret → { name, email, passwordDigest, expiresAt }
    this.resets = new Map(); // reset link secret → { referrerId, expiresAt, used }
    this.count = this.referrers.length;
    this.program = null; // set by the service: the operators' defaults
  }

  figures() {
    const values = this.program?.values ?? {};
    return {
      ratePercent: values.referralRatePercent,
      windowMonths: values.referralWindowMonths,
      holdDays: values.referralHoldDays,
      minPayoutCents: values.referralMinPayoutCents,
    };
  }

  byCode(code) {
    return this.referrers.find((referrer) => referrer.code === code) ?? null;
  }

  byEmail(email) {
    const wanted = text(email).toLowerCase();
    return this.referrers.find((referrer) => referrer.email === wanted && referrer.passwordDigest !== null) ?? null;
  }

  signedIn(bearer) {
    const session = bearer === null ? undefined : this.sessions.get(bearer);
    if (!session || session.expiresAt <= this.now()) return null;
    return this.referrers.find((referrer) => referrer.id === session.referrerId) ?? null;
  }

  // A code of the first name's letters and a number no other referrer has.
  newCode(name) {
    const stem = (text(name).split(/\s+/)[0].toUpperCase().replace(/[^A-Z]/g, '') || 'REF').slice(0, 8);
    for (let n = 1; ; n += 1) {
      const code = `${stem.padEnd(3, 'X')}${n}`;
      if (!this.byCode(code)) return code;
    }
  }

  add(fields) {
    const referrer = {
      id: `rf${++this.count}`,
      status: 'active',
      createdAt: iso(this.now()),
      payout: { method: 'paypal', handle: '' },
      firms: [],
      commissions: [],
      payouts: [],
      ...fields,
    };
    this.referrers.push(referrer);
    return referrer;
  }

  totals(referrer) {
    const net = (line) => line.commissionCents - (line.reversedCents ?? 0);
    const sum = (lines) => lines.reduce((total, line) => total + net(line), 0);
    const counted = referrer.commissions.filter((line) => line.status !== 'other');
    return {
      pendingCents: sum(counted.filter((line) => line.status === 'pending')),
      payableCents: sum(counted.filter((line) => line.status === 'payable')),
      paidCents: referrer.payouts.reduce((total, payout) => total + payout.amountCents, 0),
      earnedCents: sum(counted),
    };
  }

  panel(referrer) {
    return {
      program: this.figures(),
      totals: this.totals(referrer),
      referrer: { status: referrer.status, code: referrer.code },
      firms: referrer.firms.map((firm) => ({
        ...firm,
        commissionToDateCents: referrer.commissions.filter((line) => line.company === firm.company).reduce((sum, line) => sum + line.commissionCents - line.reversedCents, 0),
      })),
      commissions: referrer.commissions.map((line) => ({ ...line })),
      payouts: referrer.payouts.map((payout) => ({ ...payout })),
      payout: { ...referrer.payout },
    };
  }

  // A fleet that signed up with a code: it becomes the referrer's firm, unless the code is
  // unknown or its referrer suspended.
  attachFirm(code, company) {
    const referrer = this.byCode(normaliseCode(code));
    if (!referrer || referrer.status === 'suspended') return null;
    referrer.firms.push({ company, signedUpAt: iso(this.now()), statusWords: 'Signed up, not paying yet', firstPaidAt: null, windowEndsAt: null });
    return referrer;
  }

  // What the console lists of every referrer.
  rows() {
    return this.referrers.map((referrer) => ({
      id: referrer.id,
      name: referrer.name,
      email: referrer.email,
      code: referrer.code,
      kind: referrer.kind,
      status: referrer.status,
      firmCount: referrer.firms.length,
      totals: this.totals(referrer),
      createdAt: referrer.createdAt,
    }));
  }
}

// PUT of where to pay: the method and a handle that is not a card or bank number.
function savePayout(referrer, body) {
  const handle = text(body.handle);
  if (!PAYOUT_METHODS.includes(body.method)) return badRequest(['method must be one of paypal, wise, other']);
  if (handle === '' || handle.length > 120) return badRequest(['handle must be 1 to 120 characters']);
  if (looksLikeAccountNumber(handle)) return badRequest('That looks like a card or bank account number, and we do not store those.');
  referrer.payout = { method: body.method, handle };
  return null;
}

function mail(service, to, link, token) {
  service.auth.mail.push({ at: service.now(), to, link, token });
}

const portalOnly = (handler) => (request) => {
  const referrer = request.service.referrals.signedIn(request.bearer);
  return referrer ? handler({ ...request, referrer }) : unauthorized();
};

export const routes = [
  {
    method: 'GET',
    path: '/referrer/program',
    signIn: false,
    handler: ({ service }) => answer(200, service.referrals.figures()),
  },
  {
    method: 'GET',
    path: '/referrer/codes/:code',
    signIn: false,
    handler: ({ service, params }) => {
      const referrer = service.referrals.byCode(normaliseCode(params.code));
      // A suspended referrer's code attaches nothing.
      if (!referrer || referrer.status === 'suspended') return answer(200, { valid: false });
      return answer(200, { valid: true, name: referrer.name });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/login',
    signIn: false,
    handler: ({ service, body }) => {
      const referrer = service.referrals.byEmail(body.email);
      if (!referrer || referrer.passwordDigest !== digest(typeof body.password === 'string' ? body.password : '')) {
        return answer(401, { message: 'Invalid email or password.' });
      }
      const accessToken = newSecret();
      service.referrals.sessions.set(accessToken, { referrerId: referrer.id, expiresAt: service.now() + PORTAL_SIGN_IN_SECONDS * 1000 });
      return answer(200, { accessToken, referrer: { name: referrer.name, email: referrer.email }, expiresInSeconds: PORTAL_SIGN_IN_SECONDS });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/signup',
    signIn: false,
    handler: ({ service, body }) => {
      const problems = [];
      if (text(body.name) === '' || text(body.name).length > 120) problems.push('name must be 1 to 120 characters');
      if (!/^[^@\s]+@[^@\s]+$/.test(text(body.email)) || text(body.email).length > 254) problems.push('email must be an email');
      if (typeof body.password !== 'string' || body.password.length < 8) problems.push('password must be at least 8 characters');
      if (body.acceptTerms !== true) problems.push('acceptTerms must be true');
      if (body.termsVersion !== TERMS_VERSION) problems.push(`termsVersion must be ${TERMS_VERSION}`);
      if (problems.length) return badRequest(problems);
      const email = text(body.email).toLowerCase();
      if (email.endsWith('.invalid')) return answer(200, { outcome: 'no_email_possible' });
      // A new link stops the old one working.
      for (const [secret, link] of service.referrals.pending) if (link.email === email) service.referrals.pending.delete(secret);
      const token = newSecret();
      service.referrals.pending.set(token, { name: text(body.name), email, passwordDigest: digest(body.password), expiresAt: service.now() + LINK_MS });
      mail(service, email, `/refer/confirm?token=${token}`, token);
      return answer(200, { outcome: 'emailed' });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/confirm',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.referrals;
      const link = typeof body.token === 'string' ? store.pending.get(body.token) : undefined;
      if (!link || link.expiresAt <= service.now()) return badRequest('That link has expired or has already been used.');
      store.pending.delete(body.token);
      if (store.byEmail(link.email)) return answer(409, { message: 'There is already a referrer account for that address. Sign in with it.' });
      store.add({ name: link.name, email: link.email, passwordDigest: link.passwordDigest, code: store.newCode(link.name), kind: 'standalone', userId: null, payout: { method: 'paypal', handle: link.email } });
      return answer(200, { email: link.email });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/forgot-password',
    signIn: false,
    handler: ({ service, body }) => {
      const referrer = service.referrals.byEmail(body.email);
      if (referrer) {
        const token = newSecret();
        service.referrals.resets.set(token, { referrerId: referrer.id, expiresAt: service.now() + LINK_MS, used: false });
        mail(service, referrer.email, `/refer/reset-password?token=${token}`, token);
      }
      return answer(200, { message: 'If that address has a referrer account, a link to choose a new password is on its way to it. It works for an hour.' });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/reset-password/check',
    signIn: false,
    handler: ({ service, body }) => {
      const link = typeof body.token === 'string' ? service.referrals.resets.get(body.token) : undefined;
      return answer(200, { valid: !!link && !link.used && link.expiresAt > service.now() });
    },
  },
  {
    method: 'POST',
    path: '/referrer/auth/reset-password',
    signIn: false,
    handler: ({ service, body }) => {
      const link = typeof body.token === 'string' ? service.referrals.resets.get(body.token) : undefined;
      if (!link || link.used || link.expiresAt <= service.now()) return badRequest('That link has expired or has already been used.');
      if (typeof body.password !== 'string' || body.password.length < 8) return badRequest(['password must be at least 8 characters']);
      link.used = true;
      const referrer = service.referrals.referrers.find((one) => one.id === link.referrerId);
      referrer.passwordDigest = digest(body.password);
      return answer(200, { message: 'Your password has been changed. Sign in with the new one.' });
    },
  },
  {
    method: 'GET',
    path: '/referrer/panel',
    signIn: false,
    handler: portalOnly(({ service, referrer }) => answer(200, service.referrals.panel(referrer))),
  },
  {
    method: 'PUT',
    path: '/referrer/panel/payout',
    signIn: false,
    handler: portalOnly(({ service, referrer, body }) => savePayout(referrer, body) ?? answer(200, service.referrals.panel(referrer))),
  },
  {
    method: 'GET',
    path: '/referrals/panel',
    roles: NOT_AUDITOR,
    readOnlyView: false,
    handler: ({ service, me }) => {
      const referrer = service.referrals.referrers.find((one) => one.userId === me.id);
      if (!referrer) return answer(200, { active: false, program: service.referrals.figures() });
      return answer(200, { active: true, ...service.referrals.panel(referrer) });
    },
  },
  {
    method: 'POST',
    path: '/referrals/activate',
    roles: NOT_AUDITOR,
    readOnlyView: false,
    handler: ({ service, me, body }) => {
      const store = service.referrals;
      if (body.acceptTerms !== true || body.termsVersion !== TERMS_VERSION) return badRequest(['acceptTerms must be true', `termsVersion must be ${TERMS_VERSION}`]);
      // Asked twice, it joins once.
      const referrer =
        store.referrers.find((one) => one.userId === me.id) ??
        store.add({ name: me.name, email: me.email, passwordDigest: null, code: store.newCode(me.name), kind: 'fleet', userId: me.id, payout: { method: 'paypal', handle: me.email } });
      return answer(200, { active: true, ...store.panel(referrer) });
    },
  },
  {
    method: 'PUT',
    path: '/referrals/payout',
    roles: NOT_AUDITOR,
    readOnlyView: false,
    handler: ({ service, me, body }) => {
      const referrer = service.referrals.referrers.find((one) => one.userId === me.id);
      if (!referrer) return answer(409, { message: 'Join the referral program first.' });
      return savePayout(referrer, body) ?? answer(200, { active: true, ...service.referrals.panel(referrer) });
    },
  },
];
