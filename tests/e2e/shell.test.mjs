// The app shell in the real program against the stand-in service: one launch for
// the file, signed in as one role after another.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileAppWithStandIn } from './lib/suite.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { SCREENS, captureScreens } from './lib/screens.mjs';

const app = fileAppWithStandIn();

const menuLabels = `return [...document.querySelectorAll('nav[aria-label="Main"] a')].map((link) => link.firstElementChild.textContent);`;
const groupTitles = `return [...document.querySelectorAll('nav[aria-label="Main"] button[aria-expanded]')].map((button) => button.textContent);`;
// The shell notes that it runs in the desktop program after its first drawing.
const desktopActionsShown = `!!document.querySelector('[aria-labelledby="quick-actions-label"] a[href^="/desktop"]')`;
const quickActions = `return [...document.querySelectorAll('[aria-labelledby="quick-actions-label"] a')].map((link) => link.textContent);`;

test('signed out, / lands on the sign-in page', { timeout: 60_000 }, async () => {
  const { page } = app;
  await open(page, '/');
  await page.waitUntil("location.pathname === '/login/' && !!document.querySelector('#login-email')", {
    what: '/ to send a signed-out visitor to /login/',
  });
});

test('a manager sees the office menu in its groups, the quick actions of the desktop program and the waiting pages', { timeout: 90_000 }, async () => {
  const { page } = app;
  await signInAs(page, 'manager');
  assert.deepEqual(await page.executeScript(groupTitles), ['OPERATIONS', 'FIN & MAINTENANCE', 'FLEET & TEAM', 'COMM & SETTINGS']);
  const labels = await page.executeScript(menuLabels);
  assert.equal(labels[0], 'Dashboard');
  for (const label of ['Dispatch', 'New receipt', 'Financials', 'Users', 'Settings', 'Driver hours']) assert.ok(labels.includes(label), label);
  for (const label of ['ELD connection', 'Candidates', 'My truck costs']) assert.ok(!labels.includes(label), label);
  await page.waitUntil(desktopActionsShown, { what: 'the quick actions of the desktop program' });
  assert.deepEqual(await page.executeScript(quickActions), ['Scan', 'Upload', 'Settings', 'Computer']);
  await page.waitUntil(
    "document.querySelector('nav[aria-label=\"Main\"] .badge .sr-only')?.textContent === '11 uploaded pages waiting to be validated'",
    { what: 'the waiting-pages badge on Documents' },
  );
  await signOut(page);
});

test('a driver sees the driver menu, and an office page is refused', { timeout: 90_000 }, async () => {
  const { page } = app;
  await signInAs(page, 'driver');
  assert.deepEqual(await page.executeScript(menuLabels), ['Dashboard', 'New receipt', 'Records', 'Alerts', 'Units', 'Accidents & incidents']);
  await page.waitUntil(desktopActionsShown, { what: 'the quick actions of the desktop program' });
  assert.deepEqual(await page.executeScript(quickActions), ['Scan', 'Computer']);

  await open(page, '/dispatch/');
  await page.waitUntil("document.querySelector('main')?.innerText.includes('Not available for your role')", {
    what: 'the page guard on /dispatch/',
  });
  await signOut(page);
});

test('pictures of every page for reviewers', { timeout: 300_000 }, async (t) => {
  for (const role of Object.keys(SCREENS)) {
    for (const file of await captureScreens(app.page, role)) t.diagnostic(file);
  }
});
