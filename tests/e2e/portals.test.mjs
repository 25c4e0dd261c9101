// The referral programme, the operator console, the sign-up and the reading matter in the real
// program against the stand-in, one launch signed in as the office user: a fleet signed up
// through a referral link; a referrer's account made from its e-mail and the portal's panel;
// Refer & earn joined from the app; the first operator enrolled and the console worked; the
// handbook's finder under the page's policy, and the legal pages with the firm's details.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { BOOTSTRAP_EMAIL, BOOTSTRAP_TOKEN, totpCode } from '../../tools/stand-in-service/platform.mjs';
import { PORTAL_REFERRER } from '../../tools/stand-in-service/referrals.mjs';
import { signedInApp } from './lib/suite.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { APP_ORIGIN } from './lib/webdriver.mjs';
import { control, elementOf, fieldNamed, fill, mainHas, mainText, press, type } from './lib/page-actions.mjs';

const app = signedInApp();
const click = { links: false, through: 'driver' };

async function picture(page, name) {
  await page.setWindowRect(SCREEN_SIZE);
  // Two frames, so that the picture shows the page as it is drawn now.
  await page.executeAsyncScript('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
  await mkdir(screensFolder(), { recursive: true });
  await writeFile(path.join(screensFolder(), `${name}.png`), await page.screenshot());
}

// The last link or code the stand-in "mailed" to `to`.
async function lastMail(to) {
  const mail = (await app.standIn.mail()).filter((one) => one.to === to);
  assert.ok(mail.length > 0, `a mail to ${to}`);
  return mail.at(-1);
}

async function referrerPanel() {
  const origin = app.standIn.origin;
  const login = await fetch(`${origin}/api/v1/referrer/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email: PORTAL_REFERRER.email, password: PORTAL_REFERRER.password }),
  });
  const { accessToken } = await login.json();
  return (await fetch(`${origin}/api/v1/referrer/panel`, { headers: { Authorization: `Bearer ${accessToken}` } })).json();
}

const tick = async (page) => page.clickElement(await page.findElement('main input[type="checkbox"]'));

suite('portals', () => {
  test('a fleet signs up through a referral link, and opening the e-mailed link creates it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/signup/?ref=rae2026');
    await page.waitUntil(mainHas('Referred by Rae Referrer. They will see your company name'), { what: 'the referral code checked' });
    assert.equal(await page.executeScript(`return ${control('Referral code (optional)')}.value;`), 'RAE2026');
    const since = await app.standIn.lastSeq();
    await type(page, 'Company name', 'Cactus Carriers');
    await type(page, 'Your full name', 'Cal Cactus');
    await type(page, 'Email', 'cal@cactus.test');
    await type(page, 'Password', 'cactus-password');
    await type(page, 'Password again', 'cactus-password');
    const zone = await page.executeScript(`return ${control('Where your office is')}.value;`);
    await press(page, 'Email me the link', click);

    await page.waitUntil(mainHas('Now check your email', 'We wrote to cal@cactus.test.', 'Send it again'), { what: 'the link asked for' });
    const [asked] = await app.standIn.sentSince(since, 'POST', '/signup');
    assert.deepEqual(asked.body, {
      companyName: 'Cactus Carriers',
      timezone: zone,
      adminName: 'Cal Cactus',
      adminEmail: 'cal@cactus.test',
      adminPassword: '<redacted>',
      referralCode: 'RAE2026',
    });

    const { token } = await lastMail('cal@cactus.test');
    await open(page, `/signup/confirm/?token=${encodeURIComponent(token)}`);
    await page.waitUntil(mainHas('Cactus Carriers is ready', 'Sign in as cal@cactus.test'), { what: 'the fleet created' });
    assert.equal(await page.executeScript('return location.search;'), '', 'the link code left the address');
    assert.ok((await referrerPanel()).firms.some((firm) => firm.company === 'Cactus Carriers'), 'the firm is the referrer’s');
  });

  test('a referrer account is made from its e-mail, and the panel keeps card numbers out of the payout handle', { timeout: 150_000 }, async () => {
    const page = app.session;
    await open(page, '/refer/signup/');
    await type(page, 'Your name', 'Nia New');
    await type(page, 'Email', 'nia@referrer.test');
    await type(page, 'Password', 'nia-password');
    await type(page, 'Password again', 'nia-password');
    assert.equal(await page.executeScript(`return ${"[...document.querySelectorAll('main button')].find((b) => b.textContent === 'Email me the link').disabled"};`), true);
    await tick(page);
    await press(page, 'Email me the link', click);
    await page.waitUntil(mainHas('Now check your email', 'We wrote to nia@referrer.test.'), { what: 'the referrer link asked for' });
    const { token } = await lastMail('nia@referrer.test');
    await open(page, `/refer/confirm/?token=${encodeURIComponent(token)}`);
    await page.waitUntil(mainHas('Your referrer account is ready', 'Sign in with nia@referrer.test'), { what: 'the account created' });

    await open(page, '/refer/');
    await page.waitUntil(mainHas('Earn 20% of what it pays, for 12 months.', '$50'), { what: 'the figures of the programme' });
    await press(page, 'Already a referrer? Sign in', { through: 'driver' });
    await type(page, 'Email', PORTAL_REFERRER.email);
    await type(page, 'Password', PORTAL_REFERRER.password);
    await press(page, 'Sign in', click);
    await page.waitUntil(`location.pathname === '/refer/panel/' && ${mainHas('Your referrals', PORTAL_REFERRER.code, 'Desert Haul Co')}`, { what: 'the panel' });
    assert.ok(await page.executeScript(`return ${mainText}.includes('−$12.00');`), 'a refund taken back shows with a minus sign');
    await picture(page, 'signed-out--refer-panel');

    const handle = await fieldNamed(page, 'Email or handle');
    await page.clearElement(handle);
    await page.typeInto(handle, '4111 1111 1111 1111');
    await page.waitUntil(mainHas('That looks like a card or bank account number'), { what: 'the account-number guard' });
    const since = await app.standIn.lastSeq();
    assert.equal(await page.executeScript("return [...document.querySelectorAll('main button')].find((b) => b.textContent === 'Save').disabled;"), true);
    await page.clearElement(handle);
    await page.typeInto(handle, '@rae-pays');
    await press(page, 'Save', click);
    await page.waitUntil(mainHas('Saved.'), { what: 'the payout saved' });
    const saves = await app.standIn.sentSince(since, 'PUT', '/referrer/panel/payout');
    assert.deepEqual(saves.map((save) => save.body), [{ method: 'paypal', handle: '@rae-pays' }]);

    await press(page, 'Sign out', click);
    await page.waitUntil("location.pathname === '/refer/login/'", { what: 'the portal sign-in after signing out' });
    assert.equal(await page.executeScript("return localStorage.getItem('druvo_referrer_session');"), null);
  });

  test('a fleet user joins the programme from Refer & earn and gets a link the web can open', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/');
    await press(page, 'Refer & earn', { within: 'aside', through: 'driver' });
    await page.waitUntil(mainHas('Know another trucking company', 'you earn 20% of what it paid'), { what: 'the invitation' });
    const since = await app.standIn.lastSeq();
    await tick(page);
    await press(page, 'Start referring', click);
    await page.waitUntil(mainHas('Your referrals', 'OLIVE1', 'https://vantrelle.com/signup?ref=OLIVE1'), { what: 'the panel after joining' });
    const [joined] = await app.standIn.sentSince(since, 'POST', '/referrals/activate');
    assert.deepEqual(joined.body, { acceptTerms: true, termsVersion: '2026-11-24' });
    await picture(page, 'admin--referrals-joined');
  });

  test('the first operator enrols, signs in with the authenticator’s code, and works the console', { timeout: 200_000 }, async () => {
    const page = app.session;
    await open(page, '/platform/');
    await page.waitUntil(`location.pathname === '/platform/login/' && ${mainHas('Platform operator sign-in')}`, { what: 'the console’s own sign-in' });
    await press(page, 'First operator on this platform? Set up an authenticator', { through: 'driver' });
    // Both pages have an Email field: the one typed into is the enrolment's.
    await page.waitUntil(`location.pathname === '/platform/enrol/' && ${mainHas('Bootstrap token')}`, { what: 'the enrolment page' });
    await type(page, 'Email', BOOTSTRAP_EMAIL);
    await type(page, 'Choose a password', 'operator-password');
    await type(page, 'Bootstrap token', BOOTSTRAP_TOKEN);
    await press(page, 'Create the operator', click);
    await page.waitUntil(mainHas(`Operator created for ${BOOTSTRAP_EMAIL}`, 'This is the only time the secret is shown.'), { what: 'the operator created' });
    const code = await page.executeScript(`return [!!document.querySelector('main svg[aria-label="Authenticator setup code for ${BOOTSTRAP_EMAIL}"]'), document.querySelector('main figcaption').textContent, document.querySelector('main code').textContent];`);
    assert.equal(code[0], true, 'the QR code is drawn');
    assert.match(code[1], /^Version \d+ · error correction [ML]$/);
    assert.match(code[2], /^([A-Z2-7]{4} )+[A-Z2-7]{1,4}$/);
    await picture(page, 'signed-out--platform-enrolled');
    const secret = code[2].replace(/ /g, '');

    await press(page, 'Sign in with a six-digit code', { through: 'driver' });
    await page.waitUntil(`location.pathname === '/platform/login/' && ${mainHas('Platform operator sign-in')}`, { what: 'the console’s sign-in again' });
    await type(page, 'Email', BOOTSTRAP_EMAIL);
    await type(page, 'Password', 'operator-password');
    await type(page, 'Six-digit code', totpCode(secret, Date.now()));
    await press(page, 'Sign in to the console', click);
    await page.waitUntil(`location.pathname === '/platform/' && ${mainHas('Carriers', '4 of 4', 'Stand-in Freight LLC', 'unreadable', 'at least 500')}`, { what: 'the carriers' });
    assert.ok(await page.executeScript(`return document.querySelector('header').innerText.includes('${BOOTSTRAP_EMAIL}');`), 'the operator is named in the header');
    await picture(page, 'operator--platform');

    await press(page, 'Referrers', { within: 'header', through: 'driver' });
    await page.waitUntil(mainHas('2 commissions could not be written.', 'Rae Referrer', 'Suspended'), { what: 'the referrers and the failed lines' });
    const retryOf = (what) => `[...document.querySelectorAll('main tr')].find((row) => row.innerText.includes(${JSON.stringify(what)}))?.querySelector('button:not([disabled])')`;
    // Every retry button is held disabled while one retry is under way.
    const retry = async (what) => {
      await page.waitUntil(`!!${retryOf(what)}`, { what: `the retry of "${what}"` });
      await page.clickElement(await elementOf(page, retryOf(what)));
    };
    await retry('Refund');
    await page.waitUntil(mainHas('Retry the invoice first.'), { what: 'the refund refused while its invoice waits' });
    await retry('Invoice paid');
    await page.waitUntil(mainHas('Written: a commission of $44.20 for Desert Haul Co.', '1 commission could not be written.'), { what: 'the invoice written' });
    await picture(page, 'operator--platform-referrers');

    await press(page, 'The program’s defaults →', { through: 'driver' });
    await page.waitUntil(mainHas('Nobody has ever saved this screen.'), { what: 'the programme defaults' });
    await fill(page, control('Commission, %'), '25');
    await type(page, 'Reason (optional — it goes into the trail beside each change)', 'Spring offer');
    const since = await app.standIn.lastSeq();
    await press(page, 'Save', click);
    await page.waitUntil(mainHas('Saved. Every change is in the audit trail with your address on it.', `by ${BOOTSTRAP_EMAIL}.`), { what: 'the defaults saved' });
    const [patch] = await app.standIn.sentSince(since, 'PATCH', '/platform/settings');
    assert.deepEqual(patch.body, { referralRatePercent: 25, referralWindowMonths: 12, referralHoldDays: 30, referralMinPayoutCents: 5000, reason: 'Spring offer' });
    await picture(page, 'operator--platform-settings');

    await press(page, 'Audit trail', { within: 'header', through: 'driver' });
    await page.waitUntil(mainHas('referralRatePercent: 20 → 25', 'Spring offer', '38 drivers who stopped being warned via the ELD'), { what: 'the change in the trail' });
    await picture(page, 'operator--platform-audit');

    await press(page, 'Sign out', { within: 'header', links: false, through: 'driver' });
    await page.waitUntil("location.pathname === '/platform/login/'", { what: 'the console sign-in after signing out' });
    await open(page, '/platform/referrers/');
    await page.waitUntil("location.pathname === '/platform/login/'", { what: 'a console page without a sign-in sent to the sign-in' });
  });

  test('the handbook’s finder runs under the page’s policy, and the shell links to the reading matter', { timeout: 120_000 }, async () => {
    const page = app.session;
    await page.load(`${APP_ORIGIN}/handbook.html`);
    await page.waitUntil("document.title === 'Vantrelle Handbook' && !!document.getElementById('find')", { what: 'the handbook' });
    await page.typeInto(await page.findElement('#find'), 'pin');
    const found = await page.waitUntil("document.getElementById('find').value === 'pin' && document.getElementById('find-count').textContent", {
      what: 'the finder to count what mentions a PIN',
    });
    assert.match(found, /^\d+ screens$/);
    assert.ok(Number.parseInt(found, 10) < 150, 'not every screen mentions a PIN');
    const state = await page.executeScript(`return [
      document.querySelectorAll('details.screen[open]').length,
      document.querySelectorAll('details.screen.no-match').length,
      document.getElementById('drivers-first').classList.contains('no-match'),
    ];`);
    assert.equal(state[0], Number.parseInt(found, 10));
    assert.equal(state[0] + state[1], 150);
    assert.equal(state[2], false, 'a guide chapter stays');
    await picture(page, 'signed-out--handbook-find-pin');

    await page.load(`${APP_ORIGIN}/product.html`);
    await page.waitUntil("document.querySelector('h1')?.textContent === 'The file an inspector asks for, kept by itself.'", { what: 'the product page' });

    await open(page, '/');
    const links = await page.executeScript(
      "return [...document.querySelectorAll('aside a[target=\"_blank\"]')].map((a) => `${a.getAttribute('href')} ${a.rel}`);",
    );
    for (const href of ['/handbook.html', '/privacy/', '/delete-account/', '/product.html']) {
      assert.ok(links.includes(`${href} noopener noreferrer`), `the menu opens ${href} in a tab of its own`);
    }
  });

  test('the legal pages carry their titles and the firm’s name and address, and the placeholders theirs', { timeout: 90_000 }, async () => {
    const page = app.session;
    await open(page, '/privacy/');
    await page.waitUntil(`document.title === 'Privacy Policy · Vantrelle' && ${mainHas('The short version', 'Vantrelle, Inc.', '100 Example Street, Suite 100', 'support@vantrelle.com', '49 CFR 396.11')}`, {
      what: 'the privacy policy',
    });
    await open(page, '/delete-account/');
    await page.waitUntil(`document.title === 'Delete your Vantrelle account' && ${mainHas('E-mail us to delete my account', 'Phoenix, AZ 85001', '49 CFR 382.401')}`, {
      what: 'the account-deletion page',
    });
    const href = await page.executeScript("return [...document.querySelectorAll('main a')].find((a) => a.textContent === 'E-mail us to delete my account').href;");
    assert.match(href, /^mailto:support@vantrelle\.com\?subject=Delete%20my%20account&/);
    for (const [route, title] of [['/apply/-/', 'Driver application'], ['/verify/-/', 'Employment verification request'], ['/share/-/', 'Vantrelle']]) {
      await open(page, route);
      await page.waitUntil(`document.title === ${JSON.stringify(title)}`, { what: `the title of ${route}` });
    }
  });
});
