// The document viewer and the search palette in the real program against the
// stand-in: a document's PDF opened full size from the documents page and drawn by
// PDF.js, a PDF that does not parse, the viewer's Download through the save dialog,
// Control+K, and a result that lands on its section.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { repoRoot } from './lib/util.mjs';
import { open } from './lib/sign-in.mjs';
import { elementOf } from './lib/page-actions.mjs';

const DASHBOARD = "document.querySelector('main h1')?.textContent === 'Dashboard'";

// Test builds answer the save dialog with this path instead of showing it.
const savedFolder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-viewer-saved-'));
process.on('exit', () => rmSync(savedFolder, { recursive: true, force: true }));
const saveTo = path.join(savedFolder, 'the papers.pdf');
const app = signedInApp({ extra: { POMMERAY_TEST_SAVE_ANSWER: saveTo } });

function artifacts() {
  return process.env.E2E_ARTIFACTS ?? path.join(repoRoot, 'build/test/e2e-artifacts');
}

// Dora Driver's licence (two pages) in the documents list, its drawer and its preview.
const LICENCE = '/documents/d1/file';
const HEADING = 'Dora Driver · CDL';
// The drawer is a dialog too: the viewer is the one opened over it, drawn after it.
const VIEWER = "(document.querySelectorAll('[role=\"dialog\"]').length === 2 ? [...document.querySelectorAll('[role=\"dialog\"]')].at(-1) : null)";
const dialogs = "document.querySelectorAll('[role=\"dialog\"]').length";

async function openDrawer(page) {
  await open(page, '/documents/?q=dora-cdl-2025');
  await page.waitUntil("document.querySelectorAll('table tbody tr').length === 1", { what: 'the licence in the list' });
  await page.executeScript("document.querySelector('table tbody tr').click();");
  await page.waitUntil(`!!document.querySelector(${JSON.stringify(`[aria-label="Open ${HEADING} full size"]`)})`, { what: 'the page preview in the drawer', timeout: 30_000 });
}

async function openFullSize(page) {
  await page.executeScript(`document.querySelector(${JSON.stringify(`[aria-label="Open ${HEADING} full size"]`)}).click();`);
  await page.waitUntil(`!!${VIEWER}`, { what: 'the viewer to open' });
}

// The share of the first page's canvas pixels that are not white, and how the page is shown.
const FIRST_PAGE = `
  const viewer = ${VIEWER};
  const page = viewer && viewer.querySelector('[data-page="1"]');
  const canvas = page && page.querySelector('canvas');
  if (!canvas || canvas.width < 2) return null;
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  // Until the drawing is done the canvas is transparent; PDF.js lays a white page under the ink.
  let ink = 0;
  let paper = 0;
  for (let at = 0; at < pixels.length; at += 4) {
    if (pixels[at + 3] < 255) continue;
    if (pixels[at] > 245 && pixels[at + 1] > 245 && pixels[at + 2] > 245) paper += 1;
    else ink += 1;
  }
  if (ink === 0 || paper === 0) return null;
  return {
    name: page.getAttribute('aria-label'),
    pages: viewer.querySelectorAll('[data-page]').length,
    frames: viewer.querySelectorAll('iframe').length,
    canvases: viewer.querySelectorAll('canvas').length,
    line: viewer.querySelector('[aria-live]').textContent,
    ink: ink / (canvas.width * canvas.height),
  };`;

const fetches = async () => (await app.standIn.requests()).filter((r) => r.method === 'GET' && r.path === `/api/v1${LICENCE}`).length;

test('a document opened full size from its drawer shows in the viewer, and PDF.js draws its first page', { timeout: 120_000 }, async () => {
  const page = app.session;
  await openDrawer(page);
  const before = await fetches();
  await openFullSize(page);
  const drawn = await page.waitUntil(`(() => { ${FIRST_PAGE} })()`, { what: 'the first page drawn with ink on it', timeout: 30_000 });
  assert.deepEqual({ ...drawn, ink: undefined }, { name: `${HEADING}, page 1 of 2`, pages: 2, frames: 0, canvases: 1, line: 'Page 1 of 2', ink: undefined });
  // Only page 1 is near the visible area. The page is a coloured block over about a third of it, and a line of text.
  assert.ok(drawn.ink > 0.2 && drawn.ink < 0.8, `ink covers ${drawn.ink} of the page`);
  await mkdir(artifacts(), { recursive: true });
  await writeFile(path.join(artifacts(), 'viewer-first-page.png'), await page.screenshot());
  // The viewer fetched the file once of its own.
  assert.equal((await fetches()) - before, 1);
  await page.pressKeys('\uE00C');
  await page.waitUntil(`${dialogs} === 1`, { what: 'Escape to close the viewer over the drawer' });
});

test('a PDF that does not parse shows the viewer’s cannot-show text', { timeout: 60_000 }, async () => {
  const page = app.session;
  // The service answers something that is no PDF, to the preview and to the viewer.
  await app.standIn.arm({ path: LICENCE, method: 'GET', status: 200, body: 'this is not a PDF\n', contentType: 'application/pdf', times: 2 });
  await openDrawer(page);
  await openFullSize(page);
  await page.waitUntil(`${VIEWER}.innerText.includes('This PDF could not be shown here. Download it to open it on your phone or computer.')`, { what: 'the cannot-show text' });
  await page.pressKeys('\uE00C');
  await page.waitUntil(`${dialogs} === 1`, { what: 'Escape to close the viewer' });
});

test('Control+K opens the search, which finds a truck by a typo', { timeout: 60_000 }, async () => {
  const page = app.session;
  await open(page, '/');
  await page.waitUntil(DASHBOARD, { what: 'the dashboard' });
  await page.pressKeys('\uE009', 'k');
  await page.waitUntil("document.activeElement && document.activeElement.getAttribute('aria-label') === 'Search for a section, a truck or a driver'", {
    what: 'the search field to take the focus',
  });
  await page.typeInto(await page.findElement('[role="dialog"] input'), 'trukc 101');
  const first = await page.waitUntil(
    "(() => { const option = document.querySelector('[role=\"option\"]'); return option && option.textContent.startsWith('Truck 101') ? option.textContent : null; })()",
    { what: 'Truck 101 as the first result' },
  );
  assert.equal(first, 'Truck 101Vehicle file · 2021 Freightliner Cascadia');
  await page.pressKeys('\uE009', 'k');
  await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'Control+K to close the search' });
});

test('the viewer’s Download goes through the save dialog and says where the file went', { timeout: 60_000 }, async () => {
  const page = app.session;
  await openDrawer(page);
  const before = await fetches();
  await openFullSize(page);
  await page.waitUntil(`${VIEWER}.innerText.includes('Page 1 of 2')`, { what: 'the PDF in the viewer' });
  await page.clickElement(await elementOf(page, `${VIEWER}.querySelector('header > button')`));
  const shown = await page.waitUntil(
    "(() => { const toast = document.querySelector('.saved-toast'); return toast ? toast.querySelector('.saved-toast-path').textContent : null; })()",
    { what: 'the saved notice' },
  );
  assert.equal(shown, saveTo);
  assert.ok(existsSync(saveTo));
  assert.deepEqual(readFileSync(saveTo), samplePdf(2));
  // The viewer's own fetch, and the program's save: no browser download beside them.
  assert.equal((await fetches()) - before, 2);
  await page.pressKeys('\uE00C');
  await page.waitUntil(`${dialogs} === 1`, { what: 'Escape to close the viewer' });
});

async function chooseInSearch(page, query, title) {
  await page.pressKeys('\uE009', 'k');
  await page.waitUntil("document.activeElement && document.activeElement.getAttribute('aria-label') === 'Search for a section, a truck or a driver'", {
    what: 'the search field to take the focus',
  });
  await page.typeInto(await page.findElement('[role="dialog"] input'), query);
  await page.waitUntil(
    `(() => { const option = document.querySelector('[role="option"][aria-selected="true"]'); return !!option && option.firstElementChild.textContent === ${JSON.stringify(title)}; })()`,
    { what: `${title} as the first result` },
  );
  await page.pressKeys('\uE007');
  await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'the search to close' });
}

test('a search result with a fragment lands on its section; one whose section never shows says so', { timeout: 90_000 }, async () => {
  const page = app.session;
  // The fleet has no fuel economy to show: the dashboard draws no such section.
  await app.standIn.arm({ path: '/fuel-economy', method: 'GET', status: 200, body: { items: [] }, times: 20 });
  await open(page, '/');
  await page.waitUntil(DASHBOARD, { what: 'the dashboard' });
  // The cost tables stand at the foot of the administrator's dashboard, below a screenful of widgets.
  await chooseInSearch(page, 'cost by truck', 'Cost by truck, category and month');
  const landed = await page.waitUntil(
    `(() => {
      const s = document.getElementById('fleet-costs');
      if (document.activeElement !== s || !s.hasAttribute('data-section-landed')) return null;
      const atFoot = Math.ceil(window.scrollY + innerHeight) >= document.documentElement.scrollHeight - 1;
      return { top: Math.round(s.getBoundingClientRect().top), scrolled: window.scrollY, atFoot };
    })()`,
    { what: 'the landing on the section' },
  );
  assert.ok(landed.scrolled > 500, `scrolled to ${landed.scrolled}`);
  // Below the sticky header, or as near it as the foot of the page lets it come.
  assert.ok(landed.top >= 0 && (landed.top < 100 || landed.atFoot), `the section's top at ${landed.top}`);

  await chooseInSearch(page, 'fuel economy', 'Fuel economy');
  await page.waitUntil("location.hash === '#fuel-economy'", { what: 'the address to name the section' });
  const notice = await page.waitUntil(
    "(() => { const n = [...document.querySelectorAll('[role=\"status\"]')].find((e) => e.textContent.includes('has nothing to show')); return n ? n.textContent : null; })()",
    { what: 'the notice that the section is not there', timeout: 20_000 },
  );
  assert.equal(notice, '“Fuel economy” has nothing to show on this page right now.');
});
