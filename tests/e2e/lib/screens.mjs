// Pictures of pages for a person to look at: signed in as a role, each route is
// opened at 1280×860 and saved as a PNG under $E2E_ARTIFACTS/screens/. They are
// kept, never compared. Add the routes of new pages to SCREENS.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { repoRoot } from './util.mjs';
import { open, signInAs, signOut } from './sign-in.mjs';

export const SCREEN_SIZE = { width: 1280, height: 860 };

// By role ("signed-out" for the pages before signing in): the routes to picture.
export const SCREENS = {
  'signed-out': [
    '/login/',
    '/forgot-password/',
    '/signup/',
    '/signup/confirm/',
    '/refer/',
    '/refer/login/',
    '/refer/signup/',
    '/refer/forgot-password/',
    '/refer/terms/',
    '/privacy/',
    '/delete-account/',
    '/platform/login/',
    '/platform/enrol/',
    '/platform/forgot-password/',
  ],
  admin: [
    '/',
    '/account/',
    '/documents/',
    '/documents/batches/',
    '/documents/batches/?batch=b1',
    '/documents/upload/',
    '/documents/templates/',
    '/company/',
    '/company/generate/',
    '/company/generate/?type=ELDVIOL',
    '/company/generate/?type=ELDVIOL&id=gd-review',
    '/company/generate/?type=CSA&id=gd-scorecard',
    '/training/',
    '/training/detail/?id=v2',
    '/units/',
    '/units/?kind=trailer&edit=v4',
    '/combinations/',
    '/cameras/',
    '/records/',
    '/records/detail/?id=r2',
    '/records/new/',
    '/records/upload/',
    '/records/incomplete/',
    '/costs/',
    '/financials/',
    '/financials/?tab=profit',
    '/financials/?tab=bank',
    '/financials/?tab=reconcile',
    '/financials/?tab=receivables',
    '/financials/?tab=driver-pay',
    '/units/',
    '/units/?kind=trailer&edit=v4',
    '/combinations/',
    '/cameras/',
    '/records/',
    '/records/detail/?id=r2',
    '/records/new/',
    '/records/upload/',
    '/records/incomplete/',
    '/costs/',
    '/outbox/',
    '/outbox/detail/?id=om3',
    '/contacts/',
    '/contacts/detail/?id=ct2',
    '/calls/',
    '/messages/',
    '/messages/new/',
    '/messages/detail/?id=ms3',
    '/pods/',
    '/pods/detail/?id=pd1',
    '/pods/detail/?id=pd2',
    '/accidents/',
    '/accidents/detail/?id=acc1',
    '/roadside/',
    '/roadside/detail/?id=ri1',
    '/alerts/',
    '/drivers/',
    '/drivers/?folder=past',
    '/settings/',
    '/settings/eld/',
    '/fuel/',
    '/fuel/?tab=check',
    '/units/detail/?id=v1',
    '/units/detail/?id=v4',
    '/geofences/',
    '/referrals/',
    '/hiring/',
    '/hiring/settings/',
    '/hiring/paper-forms/',
    '/mvr/',
    '/candidates/detail/?id=u7',
    '/hiring/detail/?id=h3',
    '/hiring/detail/?id=h5',
    '/hiring/detail/?id=h12',
    '/drivers/detail/?id=u4',
    '/drivers/detail/?id=u6',
    '/drivers/detail/?id=u7',
  ],
  manager: ['/', '/financials/', '/alerts/', '/settings/'],
  dispatcher: ['/', '/dispatch/', '/hours/', '/records/detail/?id=r4', '/fuel/?park=pk1', '/fuel/', '/hiring/settings/', '/mvr/', '/hiring/detail/?id=h4'],
  driver: ['/', '/dispatch/', '/my-documents/', '/sign/', '/sign/?id=s1', '/my-tutorials/', '/accidents/', '/units/', '/records/', '/records/new/', '/alerts/', '/my-fuel/', '/units/detail/?id=v1', '/drivers/detail/'],
  auditor: ['/documents/', '/units/', '/records/', '/drivers/', '/units/detail/?id=v1', '/drivers/detail/?id=u4'],
};

export function screensFolder() {
  const artifacts = process.env.E2E_ARTIFACTS ?? path.join(repoRoot, 'build/test/e2e-artifacts');
  return path.join(artifacts, 'screens');
}

function fileName(role, route) {
  const name = route.replace(/^\/|\/$/g, '').replace(/[^a-z0-9]+/gi, '-') || 'home';
  return `${role}--${name}.png`;
}

// The page has drawn: something shows and no "Loading…" is left (inside the shell, the
// side menu is up), the fonts are in, and two frames have passed.
async function settled(page, inShell) {
  const shown = "document.readyState === 'complete' && document.body.innerText.trim() !== '' && !document.body.innerText.includes('Loading…')";
  const menu = inShell ? " && !!document.querySelector('aside[aria-label=\"Menu\"]')" : '';
  await page.waitUntil(`${shown}${menu} && ${framesDrawn('__e2eDrawn', '')}`, { what: 'the page to finish drawing' });
}

// Holds once the fonts are in and two frames have passed since it first ran in this document,
// after `before` (a statement) ran. Asked again in a document that replaced the first, it starts
// over there, where a script waiting for the frames would have lost its answer.
function framesDrawn(flag, before) {
  return `(() => {
    if (window.${flag} === true) return true;
    if (window.${flag} === undefined) {
      window.${flag} = false;
      ${before}
      document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => { window.${flag} = true; })));
    }
    return false;
  })()`;
}

// Signs in as `role` (unless "signed-out"), pictures each of its routes, and signs out again.
// Resolves with the files written.
export async function captureScreens(page, role, routes = SCREENS[role]) {
  await page.setWindowRect(SCREEN_SIZE);
  if (role !== 'signed-out') await signInAs(page, role);
  const written = [];
  for (const route of routes) written.push(await captureRoute(page, role, route, { inShell: role !== 'signed-out' }));
  if (role !== 'signed-out') await signOut(page);
  return written;
}

// Pictures one route in the sign-in the page already has; resolves with the file written.
export async function captureRoute(page, role, route, { inShell = true } = {}) {
  const folder = screensFolder();
  await mkdir(folder, { recursive: true });
  await page.setWindowRect(SCREEN_SIZE);
  await open(page, route);
  await settled(page, inShell);
  const file = path.join(folder, fileName(role, route));
  // Pictures show a route from its top, wherever the page left the scroll.
  await page.waitUntil(framesDrawn('__e2eAtTop', 'window.scrollTo(0, 0);'), { what: 'the page at its top' });
  await writeFile(file, await page.screenshot());
  return file;
}
