import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';
import { PORTAL_REFERRER } from '../referrals.mjs';
import { BOOTSTRAP_EMAIL, BOOTSTRAP_TOKEN, totpCode } from '../platform.mjs';

async function service(t) {
  let clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const lastMail = async (to) => (await s.control('GET', '/mail')).filter((mail) => mail.to === to).at(-1);
  return { ...s, lastMail, pass: (ms) => (clock += ms), now: () => clock };
}

test('a referrer signs up by mail, signs in to the portal and is refused once the sign-in runs out', async (t) => {
  const s = await service(t);
  const signup = { name: 'Nia New', email: 'nia@referrer.test', password: 'nia-password', acceptTerms: true, termsVersion: '2026-11-24' };
  assert.deepEqual((await s.api('POST', '/referrer/auth/signup', { body: { ...signup, acceptTerms: false } })).body.message, ['acceptTerms must be true']);
  assert.deepEqual((await s.api('POST', '/referrer/auth/signup', { body: { ...signup, email: 'nia@nowhere.invalid' } })).body, { outcome: 'no_email_possible' });

  await s.api('POST', '/referrer/auth/signup', { body: signup });
  const first = await s.lastMail('nia@referrer.test');
  await s.api('POST', '/referrer/auth/signup', { body: signup });
  const second = await s.lastMail('nia@referrer.test');
  // The newer link stops the older one working.
  assert.equal((await s.api('POST', '/referrer/auth/confirm', { body: { token: first.token } })).status, 400);
  assert.deepEqual((await s.api('POST', '/referrer/auth/confirm', { body: { token: second.token } })).body, { email: 'nia@referrer.test' });
  assert.equal((await s.api('POST', '/referrer/auth/confirm', { body: { token: second.token } })).status, 400);

  const login = (await s.api('POST', '/referrer/auth/login', { body: { email: ' NIA@referrer.test ', password: 'nia-password' } })).body;
  assert.equal(login.expiresInSeconds, 3600);
  const panel = (await s.api('GET', '/referrer/panel', { token: login.accessToken })).body;
  assert.equal(panel.referrer.code, 'NIA1');
  assert.deepEqual(panel.program, { ratePercent: 20, windowMonths: 12, holdDays: 30, minPayoutCents: 5000 });
  assert.deepEqual((await s.api('GET', '/referrer/codes/nia1')).body, { valid: true, name: 'Nia New' });

  s.pass(3600 * 1000);
  assert.equal((await s.api('GET', '/referrer/panel', { token: login.accessToken })).status, 401);
  // The fleet's sign-in opens nothing of the portal.
  const office = await s.signIn();
  assert.equal((await s.api('GET', '/referrer/panel', { token: office.accessToken })).status, 401);
});

test('the panel adds up the commissions, and a payout handle shaped like an account number is refused', async (t) => {
  const s = await service(t);
  const { accessToken } = (await s.api('POST', '/referrer/auth/login', { body: { email: PORTAL_REFERRER.email, password: PORTAL_REFERRER.password } })).body;
  const panel = (await s.api('GET', '/referrer/panel', { token: accessToken })).body;
  assert.deepEqual(panel.totals, { pendingCents: 4800, payableCents: 2400, paidCents: 4800, earnedCents: 12_000 });
  assert.deepEqual(panel.firms.map((firm) => [firm.company, firm.commissionToDateCents]), [['Desert Haul Co', 12_000], ['Mesa Line Inc', 0]]);

  for (const handle of ['4111 1111 1111 1111', '@pay12345678', 'DE89 3704 0044 0532 0130 00']) {
    assert.equal((await s.api('PUT', '/referrer/panel/payout', { token: accessToken, body: { method: 'wise', handle } })).status, 400, handle);
  }
  const saved = await s.api('PUT', '/referrer/panel/payout', { token: accessToken, body: { method: 'wise', handle: '123456789012@bank.test' } });
  assert.deepEqual(saved.body.payout, { method: 'wise', handle: '123456789012@bank.test' });
});

test('a fleet user joins from inside the app once; an auditor cannot, and a suspended code checks as not valid', async (t) => {
  const s = await service(t);
  const office = (await s.signIn()).accessToken;
  assert.deepEqual((await s.api('GET', '/referrals/panel', { token: office })).body, { active: false, program: { ratePercent: 20, windowMonths: 12, holdDays: 30, minPayoutCents: 5000 } });
  const body = { acceptTerms: true, termsVersion: '2026-11-24' };
  const joined = (await s.api('POST', '/referrals/activate', { token: office, body })).body;
  assert.equal(joined.referrer.code, 'OLIVE1');
  assert.equal((await s.api('POST', '/referrals/activate', { token: office, body })).body.referrer.code, 'OLIVE1');
  assert.equal((await s.api('GET', '/referrals/panel', { token: office })).body.active, true);

  const auditor = (await s.api('POST', '/auth/login', { body: { email: 'auditor@stand-in.test', password: PASSWORDS['auditor@stand-in.test'] } })).body.accessToken;
  assert.equal((await s.api('GET', '/referrals/panel', { token: auditor })).status, 403);
  assert.deepEqual((await s.api('GET', '/referrer/codes/SAMS1')).body, { valid: false });
});

test('a fleet signs up with a referral code, and the link makes it the referrer’s firm once', async (t) => {
  const s = await service(t);
  const form = { companyName: ' Cactus Carriers ', timezone: 'America/Denver', adminName: 'Cal', adminEmail: 'cal@cactus.test', adminPassword: 'cal-password', referralCode: 'rae2026' };
  assert.deepEqual((await s.api('POST', '/signup', { body: { ...form, timezone: 'Europe/Paris', adminPassword: 'short' } })).body.message, [
    'timezone must be one of the offered zones',
    'adminPassword must be at least 8 characters',
  ]);
  assert.deepEqual((await s.api('POST', '/signup', { body: form })).body, { outcome: 'emailed' });
  const mail = await s.lastMail('cal@cactus.test');
  assert.match(mail.link, /^\/signup\/confirm\?token=/);
  assert.deepEqual((await s.api('POST', '/signup/confirm', { body: { token: mail.token } })).body, { name: 'Cactus Carriers', slug: 'cactus-carriers', adminEmail: 'cal@cactus.test' });
  assert.equal((await s.api('POST', '/signup/confirm', { body: { token: mail.token } })).status, 400);

  const { accessToken } = (await s.api('POST', '/referrer/auth/login', { body: { email: PORTAL_REFERRER.email, password: PORTAL_REFERRER.password } })).body;
  const firms = (await s.api('GET', '/referrer/panel', { token: accessToken })).body.firms.map((firm) => firm.company);
  assert.deepEqual(firms, ['Desert Haul Co', 'Mesa Line Inc', 'Cactus Carriers']);
  // The sign-up's password is not kept in the request record.
  const [recorded] = (await s.control('GET', '/requests')).filter((r) => r.path === '/api/v1/signup' && r.status === 200);
  assert.equal(recorded.body.adminPassword, '<redacted>');
});

test('the first operator enrols once, signs in with the authenticator or a mailed code, and resets the password', async (t) => {
  const s = await service(t);
  const enrol = { email: BOOTSTRAP_EMAIL, password: 'operator-password', token: BOOTSTRAP_TOKEN };
  assert.equal((await s.api('POST', '/platform/auth/bootstrap', { body: { ...enrol, email: 'someone@else.test' } })).status, 403);
  assert.equal((await s.api('POST', '/platform/auth/bootstrap', { body: { ...enrol, token: '0'.repeat(64) } })).status, 403);
  const enrolled = await s.api('POST', '/platform/auth/bootstrap', { body: enrol });
  assert.equal(enrolled.status, 201);
  assert.match(enrolled.body.otpauthUri, new RegExp(`^otpauth://totp/Vantrelle%3Aoperator%40stand-in.test\\?secret=${enrolled.body.totpSecret}&issuer=Vantrelle$`));
  // Closed for good once an operator exists.
  assert.equal((await s.api('POST', '/platform/auth/bootstrap', { body: enrol })).status, 403);

  const secret = enrolled.body.totpSecret;
  const login = (code, password = enrol.password) => s.api('POST', '/platform/auth/login', { body: { email: BOOTSTRAP_EMAIL, password, code } });
  assert.equal((await login('000000' === totpCode(secret, s.now()) ? '111111' : '000000')).status, 401);
  assert.equal((await login(totpCode(secret, s.now()), 'wrong-password')).status, 401);
  const signedIn = await login(totpCode(secret, s.now(), -1));
  assert.equal(signedIn.status, 200);
  assert.equal((await s.api('GET', '/platform/carriers', { token: signedIn.body.accessToken })).body.length, 4);

  await s.api('POST', '/platform/auth/code', { body: { email: BOOTSTRAP_EMAIL } });
  const { code } = await s.lastMail(BOOTSTRAP_EMAIL);
  assert.equal((await login(code)).status, 200);
  assert.equal((await login(code)).status, 401, 'a mailed code works once');

  await s.api('POST', '/platform/auth/forgot-password', { body: { email: BOOTSTRAP_EMAIL } });
  const { token } = await s.lastMail(BOOTSTRAP_EMAIL);
  const reset = (body) => s.api('POST', '/platform/auth/reset-password', { body: { token, ...body } });
  assert.deepEqual((await reset({ password: 'short', code: totpCode(secret, s.now()) })).body.message, ['password must be at least 8 characters']);
  assert.equal((await reset({ password: 'new-operator-password', code: '123' })).status, 401);
  assert.equal((await reset({ password: 'new-operator-password', code: totpCode(secret, s.now()) })).status, 200);
  assert.deepEqual((await s.api('POST', '/platform/auth/reset-password/check', { body: { token } })).body, { valid: false });
  assert.equal((await login(totpCode(secret, s.now()), 'new-operator-password')).status, 200);
});

test('the console retries failed commission lines in order and keeps the defaults with a trail line a change', async (t) => {
  const s = await service(t);
  await s.api('POST', '/platform/auth/bootstrap', { body: { email: BOOTSTRAP_EMAIL, password: 'operator-password', token: BOOTSTRAP_TOKEN } });
  const { totpSecret } = s.standIn.service.platform.operators[0];
  const token = (await s.api('POST', '/platform/auth/login', { body: { email: BOOTSTRAP_EMAIL, password: 'operator-password', code: totpCode(totpSecret, s.now()) } })).body.accessToken;
  const as = (method, path, body) => s.api(method, path, { token, body });

  assert.equal((await as('POST', '/platform/referrers/failures/cf2/retry')).status, 409, 'the refund waits on its invoice');
  const written = await as('POST', '/platform/referrers/failures/cf1/retry');
  assert.deepEqual(written.body, { note: 'Written: a commission of $44.20 for Desert Haul Co.' });
  assert.deepEqual((await as('POST', '/platform/referrers/failures/cf1/retry')).body, written.body, 'pressed twice, written once');
  assert.deepEqual((await as('POST', '/platform/referrers/failures/cf2/retry')).body, { note: 'Written: $11.05 taken back from the commission on in_1001.' });
  assert.deepEqual((await as('GET', '/platform/referrers/failures')).body, { failures: [] });
  const rae = (await as('GET', '/platform/referrers')).body.find((row) => row.code === PORTAL_REFERRER.code);
  assert.equal(rae.totals.pendingCents, 4800 + 4420 - 1105);

  assert.equal((await as('PATCH', '/platform/settings', { referralHoldDays: 400 })).status, 400);
  const saved = (await as('PATCH', '/platform/settings', { referralRatePercent: 25, referralWindowMonths: 12, referralHoldDays: 30, referralMinPayoutCents: 5000, reason: 'Spring offer' })).body;
  assert.deepEqual([saved.values.referralRatePercent, saved.values.isDefault, saved.values.setByName], [25, false, BOOTSTRAP_EMAIL]);
  const [line] = (await as('GET', '/platform/audit?limit=200')).body;
  assert.deepEqual([line.action, line.changed, line.from, line.to, line.reason], ['settings', 'referralRatePercent', '20', '25', 'Spring offer']);
  assert.equal((await as('GET', '/platform/audit?limit=200')).body.filter((one) => one.action === 'settings').length, 1, 'fields that did not move leave no line');
  assert.equal((await s.api('GET', '/referrer/program')).body.ratePercent, 25);
  assert.equal((await as('GET', '/platform/audit?limit=200&carrier=c3')).body.length, 1);
});
