// Signing in and out of the main window's page as one of the stand-in's users.
import { STAND_IN_USERS } from './stand-in.mjs';
import { APP_ORIGIN } from './webdriver.mjs';

export async function open(page, route) {
  await page.load(`${APP_ORIGIN}${route}`);
  if (route !== '/login/') await dismissPinPrompt(page);
}

// A signed-in user without a PIN is offered one after every full page load; the tests say
// "Not now". The offer comes once the desktop has told the page its lock state, which a busy
// machine can take seconds to do: the page is covered from then on, so this waits for that
// answer rather than for a while.
export async function dismissPinPrompt(page) {
  const cover = await page.waitUntil(
    "(() => { const c = document.querySelector('[data-lock-cover]')?.dataset.lockCover; return c && c !== 'asking' ? c : null; })()",
    { what: 'the desktop to tell the page its lock state' },
  );
  if (cover !== 'prompt') return;
  await page.waitUntil("!!document.querySelector('#prompt-pin')", { what: 'the PIN offer' });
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
