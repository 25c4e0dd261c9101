// The document viewer and the search palette in the real program against the
// stand-in: a stored PDF drawn by PDF.js, a PDF that does not parse, the viewer's
// Download through the save dialog, Control+K, and a result that lands on its section.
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

// Test builds answer the save dialog with this path instead of showing it.
const savedFolder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-viewer-saved-'));
process.on('exit', () => rmSync(savedFolder, { recursive: true, force: true }));
const saveTo = path.join(savedFolder, 'the papers.pdf');
const app = signedInApp({ extra: { POMMERAY_TEST_SAVE_ANSWER: saveTo } });

function artifacts() {
  return process.env.E2E_ARTIFACTS ?? path.join(repoRoot, 'build/test/e2e-artifacts');
}

async function openStoredPdf(page, apiPath) {
  await open(page, '/');
  await page.waitUntil("!!document.querySelector('#interim-api-path')", { what: 'the field that opens a stored PDF' });
  await page.typeInto(await page.findElement('#interim-api-path'), apiPath);
  await page.clickElement(await page.findElement('form button[type="submit"]'));
  await page.waitUntil("!!document.querySelector('[role=\"dialog\"]')", { what: 'the viewer to open' });
}

// The share of the first page's canvas pixels that are not white, and how the page is shown.
const FIRST_PAGE = `
  const page = document.querySelector('[role="dialog"] [data-page="1"]');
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
    pages: document.querySelectorAll('[role="dialog"] [data-page]').length,
    frames: document.querySelectorAll('[role="dialog"] iframe').length,
    canvases: document.querySelectorAll('[role="dialog"] canvas').length,
    line: document.querySelector('[role="dialog"] [aria-live]').textContent,
    ink: ink / (canvas.width * canvas.height),
  };`;

test('a stored PDF opens in the viewer and PDF.js draws its first page', { timeout: 120_000 }, async () => {
  const page = app.session;
  await openStoredPdf(page, '/documents/doc-pdf/file');
  const drawn = await page.waitUntil(`(() => { ${FIRST_PAGE} })()`, { what: 'the first page drawn with ink on it', timeout: 30_000 });
  assert.deepEqual({ ...drawn, ink: undefined }, { name: 'doc-pdf, page 1 of 3', pages: 3, frames: 0, canvases: 1, line: 'Page 1 of 3', ink: undefined });
  // Only page 1 is near the visible area. The page is a coloured block over about a third of it, and a line of text.
  assert.ok(drawn.ink > 0.2 && drawn.ink < 0.8, `ink covers ${drawn.ink} of the page`);
  await mkdir(artifacts(), { recursive: true });
  await writeFile(path.join(artifacts(), 'viewer-first-page.png'), await page.screenshot());
  const requests = await app.standIn.requests();
  assert.equal(requests.filter((r) => r.method === 'GET' && r.path === '/api/v1/documents/doc-pdf/file').length, 1);
});

test('a PDF that does not parse shows the viewer’s cannot-show text', { timeout: 60_000 }, async () => {
  const page = app.session;
  await openStoredPdf(page, '/documents/doc-broken/file');
  await page.waitUntil(
    "document.querySelector('[role=\"dialog\"]').innerText.includes('This PDF could not be shown here. Download it to open it on your phone or computer.')",
    { what: 'the cannot-show text' },
  );
});

test('Control+K opens the search, which finds a truck by a typo', { timeout: 60_000 }, async () => {
  const page = app.session;
  await open(page, '/');
  await page.waitUntil("!!document.querySelector('#interim-api-path')", { what: 'the home page' });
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
  const fetches = async () =>
    (await app.standIn.requests()).filter((r) => r.method === 'GET' && r.path === '/api/v1/documents/doc-pdf/file').length;
  const before = await fetches();
  await openStoredPdf(page, '/documents/doc-pdf/file');
  await page.waitUntil("document.querySelector('[role=\"dialog\"]').innerText.includes('Page 1 of 3')", { what: 'the PDF in the viewer' });
  await page.clickElement(await page.findElement('[role="dialog"] header > button'));
  const shown = await page.waitUntil(
    "(() => { const toast = document.querySelector('.saved-toast'); return toast ? toast.querySelector('.saved-toast-path').textContent : null; })()",
    { what: 'the saved notice' },
  );
  assert.equal(shown, saveTo);
  assert.ok(existsSync(saveTo));
  assert.deepEqual(readFileSync(saveTo), samplePdf(3));
  // The viewer's own fetch, and the program's save: no browser download beside them.
  assert.equal((await fetches()) - before, 2);
  await page.pressKeys('\uE00C');
  await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'Escape to close the viewer' });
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
  await open(page, '/');
  await page.waitUntil("!!document.querySelector('#interim-api-path')", { what: 'the home page' });
  // Until the dashboard is built, its section stands below a screenful of other content.
  await page.executeScript(`
    const above = document.createElement('div');
    above.style.height = '3000px';
    const section = document.createElement('section');
    section.id = 'fleet-costs';
    section.textContent = 'Cost by truck, category and month';
    const below = document.createElement('div');
    below.style.height = '2000px';
    document.body.append(above, section, below);`);
  await chooseInSearch(page, 'cost by truck', 'Cost by truck, category and month');
  const landed = await page.waitUntil(
    "(() => { const s = document.getElementById('fleet-costs'); return document.activeElement === s && s.hasAttribute('data-section-landed') ? { top: Math.round(s.getBoundingClientRect().top), scrolled: window.scrollY } : null; })()",
    { what: 'the landing on the section' },
  );
  assert.ok(landed.scrolled > 2000, `scrolled to ${landed.scrolled}`);
  assert.ok(landed.top >= 0 && landed.top < 100, `the section's top at ${landed.top}`);

  // The dashboard's fuel economy is not on the home page yet.
  await chooseInSearch(page, 'fuel economy', 'Fuel economy');
  await page.waitUntil("location.hash === '#fuel-economy'", { what: 'the address to name the section' });
  const notice = await page.waitUntil(
    "(() => { const n = [...document.querySelectorAll('[role=\"status\"]')].find((e) => e.textContent.includes('has nothing to show')); return n ? n.textContent : null; })()",
    { what: 'the notice that the section is not there', timeout: 20_000 },
  );
  assert.equal(notice, '“Fuel economy” has nothing to show on this page right now.');
});
