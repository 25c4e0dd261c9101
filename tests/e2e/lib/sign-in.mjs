// Signing in and out of the main window's page as one of the stand-in's users.
import { STAND_IN_USERS } from './stand-in.mjs';
import { APP_ORIGIN } from './webdriver.mjs';

export async function open(page, route) {
  await page.load(`${APP_ORIGIN}${route}`);
  if (route !== '/login/') await dismissPinPrompt(page);
}

// A signed-in user without a PIN is offered one after every full page load; the tests say
// "Not now". Signed out, or with a PIN, no offer comes, and this returns after a short look.
export async function dismissPinPrompt(page, patience = 3_000) {
  const offered = await page
    .waitUntil("!!document.querySelector('#prompt-pin')", { timeout: patience, what: 'the PIN offer' })
    .then(() => true, () => false);
  if (!offered) return;
  await page.executeScript(
    "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Not now').click();",
  );
  await page.waitUntil("!document.querySelector('#prompt-pin')", { what: 'the PIN offer to go away' });
}

// Signs in on /login/ and waits for the landing page (/ or, for an auditor, /documents/).
export async function signInAs(page, role) {
  const user = STAND_IN_USERS[role];
  await open(page, '/login/');
  await page.waitUntil("!!document.querySelector('#login-email')", { what: 'the sign-in form' });
  await page.typeInto(await page.findElement('#login-email'), user.email);
  await page.typeInto(await page.findElement('#login-password'), user.password);
  await page.clickElement(await page.findElement('button[type="submit"]'));
  const home = role === 'auditor' ? '/documents/' : '/';
  await page.waitUntil(`location.pathname === ${JSON.stringify(home)}`, { what: `${role} to land on ${home}` });
  await waitForShell(page, user.name);
  await dismissPinPrompt(page);
}

// The shell is drawn around the page with the user's name in its menu.
export async function waitForShell(page, name) {
  await page.waitUntil(
    `(() => { const menu = document.querySelector('aside[aria-label="Menu"]'); return !!menu && menu.innerText.includes(${JSON.stringify(name)}); })()`,
    { what: `the app shell for ${name}` },
  );
}

// Signs out through the menu's button and waits for the sign-in page.
export async function signOut(page) {
  await page.executeScript(
    "[...document.querySelectorAll('aside button')].find((b) => b.textContent.trim() === 'Logout').click();",
  );
  await page.waitUntil("location.pathname === '/login/' && !!document.querySelector('#login-email')", {
    what: 'the sign-in page after signing out',
  });
}
