// Starting a fleet: the sign-up asks for a one-time link ("mailed" to /__stand-in/mail),
// and opening it records the fleet and hands the referral code's referrer the firm. The
// stand-in keeps one company, so a fleet made here is recorded, not opened for sign-in.
import { newSecret } from './sessions.mjs';
import { answer, badRequest } from './routes.mjs';

const LINK_MS = 24 * 60 * 60 * 1000;
const ZONES = ['America/New_York', 'America/Chicago', 'America/Denver', 'America/Phoenix', 'America/Los_Angeles', 'America/Anchorage', 'Pacific/Honolulu'];

const text = (value) => (typeof value === 'string' ? value.trim() : '');

export class SignupStore {
  constructor(now) {
    this.now = now;
    // Whether the site signs up new companies (GET /config/public says so).
    this.open = true;
    this.links = new Map(); // secret → { form, expiresAt }
    this.fleets = [];
  }
}

function problemsOf(body) {
  const problems = [];
  const within = (key, most, required) => {
    const value = text(body[key]);
    if (required && value === '') problems.push(`${key} should not be empty`);
    if (value.length > most) problems.push(`${key} must be at most ${most} characters`);
  };
  within('companyName', 120, true);
  within('usdot', 12, false);
  within('adminName', 120, true);
  within('adminEmail', 254, true);
  within('phone', 20, false);
  within('referralCode', 40, false);
  if (text(body.adminEmail) !== '' && !/^[^@\s]+@[^@\s]+$/.test(text(body.adminEmail))) problems.push('adminEmail must be an email');
  if (!ZONES.includes(body.timezone)) problems.push('timezone must be one of the offered zones');
  if (typeof body.adminPassword !== 'string' || body.adminPassword.length < 8) problems.push('adminPassword must be at least 8 characters');
  return problems;
}

const slugOf = (name) => name.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'fleet';

export const routes = [
  {
    method: 'POST',
    path: '/signup',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.signup;
      if (!store.open) return answer(403, { message: 'This site is not signing up new companies.' });
      const problems = problemsOf(body);
      if (problems.length) return badRequest(problems);
      const email = text(body.adminEmail).toLowerCase();
      if (email.endsWith('.invalid')) return answer(200, { outcome: 'no_email_possible' });
      // A new link stops the old one working.
      for (const [secret, link] of store.links) if (link.form.adminEmail === email) store.links.delete(secret);
      const token = newSecret();
      store.links.set(token, { form: { ...body, adminEmail: email, adminPassword: undefined }, expiresAt: service.now() + LINK_MS });
      service.auth.mail.push({ at: service.now(), to: email, link: `/signup/confirm?token=${token}`, token });
      return answer(200, { outcome: 'emailed' });
    },
  },
  {
    method: 'POST',
    path: '/signup/confirm',
    signIn: false,
    handler: ({ service, body }) => {
      const store = service.signup;
      const link = typeof body.token === 'string' ? store.links.get(body.token) : undefined;
      if (!link || link.expiresAt <= service.now()) return badRequest('That sign-up link has expired or has already been used.');
      store.links.delete(body.token);
      const { form } = link;
      const name = text(form.companyName);
      const fleet = { name, slug: slugOf(name), adminEmail: form.adminEmail, createdAt: new Date(service.now()).toISOString() };
      store.fleets.push(fleet);
      if (text(form.referralCode) !== '') service.referrals.attachFirm(form.referralCode, name);
      return answer(200, { name: fleet.name, slug: fleet.slug, adminEmail: fleet.adminEmail });
    },
  },
];
