// The Financials page in the real program against the stand-in, signed in as the
// administrator: a bank statement uploaded, previewed, added and undone; a jump of the
// search palette from one tab to another on the same page; and driver pay, its pay check
// and the pay plans saved for everyone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';
import { press } from './lib/page-actions.mjs';

const app = signedInApp();

const text = (selector) => `(document.querySelector(${JSON.stringify(selector)})?.innerText ?? '')`;
const panel = text('#financials-panel');
const inPanel = { within: '#financials-panel', links: false };

// The coverage line of the Bank tab: "{n} lines on file · …".
async function linesOnFile(page) {
  const line = await page.waitUntil(`(() => { const m = /([\\d,]+) lines? on file/.exec(${panel}); return m ? m[1] : null; })()`, {
    what: 'the bank record’s coverage line',
  });
  return Number(line.replace(/,/g, ''));
}

test('a bank statement is read into a preview, added, and undone', { timeout: 120_000 }, async () => {
  const page = app.session;
  await open(page, '/financials/?tab=bank');
  await page.waitUntil(`${panel}.includes('The real record: when money moved')`, { what: 'the Bank tab' });
  const before = await linesOnFile(page);

  await press(page, 'Upload statement', inPanel);
  await page.waitUntil(`${panel}.includes('Upload a statement')`, { what: 'the upload panel' });
  // Today and last month, in UTC as the stand-in lays its record out.
  const now = new Date();
  const today = now.toISOString().slice(0, 10);
  const lastMonth = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() - 1, 2)).toISOString().slice(0, 10);
  const csv = [
    'Date,Description,Amount,Category',
    `${today},LOVES TRAVEL STOP 512,-310.40,`,
    `${today},CASH DEPOSIT BRANCH,1250.00,`,
    `${today},TOLL ROAD,-12.50,Not counted`,
    `${lastMonth},QUARRO FREIGHT SETTLEMENT DEPOSIT,38400,`,
  ].join('\n');
  // The picker's own input takes the file, as a choice in the file dialog would give it.
  await page.executeScript(`
    const input = [...document.querySelectorAll('#financials-panel input[type="file"]')][0];
    const files = new DataTransfer();
    files.items.add(new File([${JSON.stringify(csv)}], 'april.csv', { type: 'text/csv' }));
    input.files = files.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));`);

  const preview = await page.waitUntil(`${panel}.includes('Your Google Sheet log') ? ${panel} : null`, { what: 'the preview of april.csv' });
  assert.match(preview, /New\s+3\s+Already in\s+1\s+Maybe in\s+0\s+Need a category\s+1/);
  assert.match(preview, /1 from your sheet, 1 by AI — check it, 1 left for you/);
  assert.ok(preview.includes('2 lines to look at'), preview);
  await press(page, 'Add 3 lines', inPanel);
  await page.waitUntil(`${panel}.includes('april.csv: Added 3 lines; 1 was already in.')`, { what: 'the lines to be added' });
  const requests = await app.standIn.requests();
  const upload = requests.find((r) => r.method === 'POST' && r.path === '/api/v1/financials/bank/imports');
  assert.match(upload.headers['content-type'], /^multipart\/form-data; boundary=/);
  assert.ok(requests.some((r) => r.method === 'POST' && /^\/api\/v1\/financials\/bank\/imports\/[^/]+\/commit$/.test(r.path)));
  await press(page, 'Done', inPanel);
  await page.waitUntil(`(${panel}).includes('${(before + 3).toLocaleString('en-US')} lines on file')`, { what: 'the record to count the new lines' });

  await page.executeScript(`[...document.querySelectorAll('[aria-label="Show"] button')].find((b) => b.textContent === 'Imports').click();`);
  await page.waitUntil(`${panel}.includes('Your Google Sheet log · ') && ${panel}.includes('3 lines added')`, { what: 'the upload in the list' });
  await page.executeScript(`document.querySelector('button[aria-label="Undo april.csv"]').click();`);
  await page.waitUntil(`${text('[role="dialog"]')}.includes('Take out the 3 lines this file added?')`, { what: 'the undo to be confirmed' });
  await page.executeScript(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === 'Take them out').click();`);
  await page.waitUntil(`${panel}.includes('april.csv is undone: 3 lines taken out.')`, { what: 'the upload to be undone' });
  // The record is read again after the notice.
  await page.waitUntil(`(${panel}).includes('${before.toLocaleString('en-US')} lines on file')`, { what: 'the record to count the lines taken out' });
});

test('a jump of the search palette from the Profit tab to the Bank tab changes the page in place', { timeout: 60_000 }, async () => {
  const page = app.session;
  await open(page, '/financials/?tab=profit');
  await page.waitUntil(`document.querySelector('#financials-tab-profit')?.getAttribute('aria-selected') === 'true' && ${panel}.includes('Is the work paying?')`, {
    what: 'the Profit tab',
  });
  await page.executeScript('window.__samePage = true;');
  await page.pressKeys('\uE009', 'k');
  await page.waitUntil("document.activeElement && document.activeElement.getAttribute('aria-label') === 'Search for a section, a truck or a driver'", {
    what: 'the search field to take the focus',
  });
  await page.typeInto(await page.findElement('[role="dialog"] input'), 'bank transactions');
  await page.waitUntil(
    `(() => { const option = document.querySelector('[role="option"][aria-selected="true"]'); return !!option && option.firstElementChild.textContent === 'Bank — transactions and cash flow'; })()`,
    { what: 'the Bank tab as the first result' },
  );
  await page.pressKeys('\uE007');
  await page.waitUntil(`document.querySelector('#financials-tab-bank')?.getAttribute('aria-selected') === 'true' && ${panel}.includes('The real record: when money moved')`, {
    what: 'the Bank tab after the jump',
  });
  assert.deepEqual(await page.executeScript('return [window.__samePage === true, location.search];'), [true, '?tab=bank']);
});

// Marks the element an expression finds with data-e2e, so that the driver can reach it.
async function reach(page, name, expression) {
  await page.waitUntil(`!!(${expression})`, { what: name });
  await page.executeScript(`(${expression}).setAttribute('data-e2e', ${JSON.stringify(name)});`);
  return page.findElement(`[data-e2e="${name}"]`);
}

const labelled = (label, within = 'document') =>
  `(() => { const found = [...${within}.querySelectorAll('label')].find((node) => node.textContent === ${JSON.stringify(label)}); return found ? document.getElementById(found.htmlFor) : null; })()`;
const proposedPlan = `[...document.querySelectorAll('#financials-panel section')].find((section) => section.querySelector('h3')?.textContent === 'Proposed plan')`;
const payRows = `[...document.querySelectorAll('table[aria-label="Pay by driver"] tbody th')].map((th) => th.firstChild.textContent).join()`;
const comparisonSummary = `[...document.querySelectorAll('#financials-panel p')].find((p) => /^(Under the proposed plan|In total the proposed plan|The proposed plan changes nothing)/.test(p.textContent))?.textContent`;

test('driver pay shows a period’s statements, a pay check load is marked checked, and a proposed plan is saved for everyone', { timeout: 120_000 }, async () => {
  const page = app.session;
  await open(page, '/financials/?tab=driver-pay');
  await page.waitUntil(`${payRows} === 'Dora Driver,Mona Manager'`, { what: 'the newest period’s statements' });
  await reach(page, 'pay-period', labelled('Pay period'));
  await page.executeScript(`const select = document.querySelector('[data-e2e="pay-period"]'); select.value = 'pp-2'; select.dispatchEvent(new Event('change', { bubbles: true }));`);
  await page.waitUntil(`${payRows} === 'Dora Driver,Mona Manager,Rita Retired'`, { what: 'the second period’s statements' });

  await press(page, '▸ Loads to check · 1 to check', inPanel);
  await page.clickElement(await reach(page, 'mark-load', `document.querySelector('button[aria-label^="Mark checked Load 10389"]')`));
  await page.typeInto(await reach(page, 'mark-note', labelled('Note (optional)')), 'Added to the next pay');
  await press(page, 'Save', inPanel);
  await page.waitUntil(`${panel}.includes('“Added to the next pay”') && ${panel}.includes('14 loads compared · all checked')`, { what: 'the load marked checked' });
  const mark = (await app.standIn.requests()).find((r) => r.method === 'PUT' && r.path === '/api/v1/financials/pay-check/items/load-10389');
  assert.deepEqual(mark.body, { fingerprint: 'fp-10389-a', note: 'Added to the next pay' });

  const before = await page.waitUntil(comparisonSummary, { what: 'the comparison’s summary' });
  const lineHaul = await reach(page, 'proposed-line-haul', labelled('Line haul', proposedPlan));
  await page.clearElement(lineHaul);
  await page.typeInto(lineHaul, '85');
  await page.waitUntil(`[...document.querySelectorAll('#financials-panel [role="status"]')].some((status) => status.textContent === 'Saved')`, { what: 'the plans saved' });
  assert.notEqual(await page.executeScript(`return ${comparisonSummary};`), before);

  // A new page load reads both back from the service.
  await open(page, '/financials/?tab=driver-pay');
  await page.waitUntil(`${labelled('Line haul', proposedPlan)}?.value === '85' && ${panel}.includes('14 loads compared · all checked')`, {
    what: 'the saved plan and the mark after a new page load',
  });
});
