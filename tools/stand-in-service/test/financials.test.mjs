import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';

const NOW = Date.parse('2025-04-10T18:00:00Z');

async function admin(t) {
  const s = await started({ now: () => NOW });
  t.after(() => s.standIn.close());
  const { accessToken } = await s.signIn();
  const api = (method, path, body) => s.api(method, path, { body, token: accessToken });
  const upload = async (fileName, text, clientKey = 'ab'.repeat(16)) => {
    const form = new FormData();
    form.append('clientKey', clientKey);
    form.append('file', new Blob([text], { type: 'text/csv' }), fileName);
    const res = await fetch(`${s.base}/api/v1/financials/bank/imports`, { method: 'POST', headers: { Authorization: `Bearer ${accessToken}` }, body: form });
    return { status: res.status, body: await res.json() };
  };
  return { ...s, api, upload };
}

test('managers read the summary and receivables; the bank, the statement and QuickBooks are the administrators’', async (t) => {
  const s = await started({ now: () => NOW });
  t.after(() => s.standIn.close());
  const { accessToken } = (await s.api('POST', '/auth/login', { body: { email: 'manager@stand-in.test', password: 'stand-in-manager' } })).body;
  for (const path of ['/financials/summary', '/financials/receivables']) assert.equal((await s.api('GET', path, { token: accessToken })).status, 200, path);
  for (const path of ['/financials/cash-flow?view=bank', '/financials/bank/transactions', '/financials/bank/imports', '/quickbooks/status']) {
    assert.equal((await s.api('GET', path, { token: accessToken })).status, 403, path);
  }
});

test('the summary runs from January to this month, and the receivables fill every bucket', async (t) => {
  const s = await admin(t);
  const { body: summary } = await s.api('GET', '/financials/summary');
  assert.deepEqual(summary.summary.months.map((month) => month.period), ['2025-01', '2025-02', '2025-03', '2025-04']);
  const { body: owed } = await s.api('GET', '/financials/receivables');
  assert.ok(Object.values(owed.receivables.aging).every((amount) => amount > 0));
  assert.equal(owed.receivables.asOf, '2025-04-10');
  assert.ok(owed.receivables.customers.some((customer) => customer.share > 0.3));
});

test('a statement is read into a preview, added, found by its key, and undone', async (t) => {
  const s = await admin(t);
  const before = (await s.api('GET', '/financials/bank/transactions?limit=1')).body.total;
  const csv = 'Date,Description,Amount,Category\n2025-04-01,LOVES TRAVEL STOP,-310.40,\n2025-04-02,MESA YARD RENT,-1100,\n2025-03-02,QUARRO FREIGHT SETTLEMENT DEPOSIT,38400,\n2025-03-02,SOMETHING ELSE,38400,\nnot a date,x,1,\n2025-04-03,TOLL,-12.5,Not counted\n';
  const { status, body } = await s.upload('april.csv', csv);
  assert.equal(status, 201);
  const preview = body.upload;
  assert.equal(preview.format, 'ownerLog');
  assert.deepEqual([preview.newLines, preview.alreadyIn, preview.maybeIn, preview.problems], [3, 1, 1, [{ row: 6, reason: 'The date does not read.' }]]);
  const byDescription = Object.fromEntries(preview.lines.map((line) => [line.description, line]));
  assert.deepEqual([byDescription['LOVES TRAVEL STOP'].category, byDescription['LOVES TRAVEL STOP'].categorySource], ['fleetSupportFuel', 'ai']);
  assert.deepEqual([byDescription['MESA YARD RENT'].categorySource, byDescription.TOLL.categorySource], ['suggested', 'file']);
  assert.equal(byDescription['SOMETHING ELSE'].maybeIn, true);

  // The same client key finds the same upload, once.
  assert.equal((await s.api('GET', `/financials/bank/imports/waiting?key=${'ab'.repeat(16)}`)).body.upload.id, preview.id);
  assert.equal((await s.upload('april.csv', csv)).body.upload.id, preview.id);

  const commit = await s.api('POST', `/financials/bank/imports/${preview.id}/commit`, { categories: { [byDescription['LOVES TRAVEL STOP'].key]: null } });
  assert.deepEqual(commit.body, { added: 3, skipped: 1 });
  assert.equal((await s.api('GET', '/financials/bank/transactions?limit=1')).body.total, before + 3);
  assert.equal((await s.api('GET', '/financials/bank/transactions?category=none&month=2025-04')).body.items[0].description, 'LOVES TRAVEL STOP');
  assert.equal((await s.api('GET', '/financials/bank/imports/waiting')).body.upload, null);

  const undo = await s.api('DELETE', `/financials/bank/imports/${preview.id}`);
  assert.deepEqual(undo.body, { removed: 3 });
  assert.equal((await s.api('GET', '/financials/bank/transactions?limit=1')).body.total, before);
  assert.equal((await s.api('GET', '/financials/bank/imports')).body.items[0].status, 'undone');
});

test('a statement’s line takes only a category and a note; a line by hand can be changed and deleted', async (t) => {
  const s = await admin(t);
  const imported = (await s.api('GET', '/financials/bank/transactions?category=none')).body.items[0];
  assert.equal((await s.api('PATCH', `/financials/bank/transactions/${imported.id}`, { amount: 5 })).status, 400);
  const filed = await s.api('PATCH', `/financials/bank/transactions/${imported.id}`, { category: 'fleetRepairs' });
  assert.deepEqual([filed.body.category, filed.body.categorizedBy, filed.body.updatedBy], ['fleetRepairs', 'person', 'Olive Office']);
  assert.equal((await s.api('DELETE', `/financials/bank/transactions/${imported.id}`)).status, 400);

  assert.equal((await s.api('POST', '/financials/bank/transactions', { date: '2025-02-30', description: ' ', amount: 0 })).body.message.length, 3);
  const added = await s.api('POST', '/financials/bank/transactions', { date: '2025-04-09', description: 'Cash for scales', amount: -40, category: null });
  assert.equal(added.status, 201);
  assert.equal((await s.api('PATCH', `/financials/bank/transactions/${added.body.id}`, { amount: -45.5 })).body.amount, -45.5);
  assert.equal((await s.api('DELETE', `/financials/bank/transactions/${added.body.id}`)).status, 204);
});

test('the statement is reckoned from the bank lines and the settings', async (t) => {
  const s = await admin(t);
  const bank = (await s.api('GET', '/financials/cash-flow?view=bank')).body;
  assert.deepEqual(bank.years.map((year) => year.year), [2024, 2025]);
  assert.equal(bank.years[0].change, null);
  assert.equal(typeof bank.years[1].change.revenue, 'number');
  assert.equal(bank.years[1].months.at(-1).month, '2025-03');
  const refused = await s.api('PUT', '/financials/cash-flow/settings', { dispatcherPercent: 101, agentFee: 250 });
  assert.equal(refused.status, 400);
  const saved = await s.api('PUT', '/financials/cash-flow/settings', { dispatcherPercent: 12.5, agentFee: 300, payDateAnchor: '2025-04-04', countFrom: '2025-02' });
  assert.deepEqual([saved.body.anchorSource, saved.body.updatedBy], ['settings', 'Olive Office']);
  const profit = (await s.api('GET', '/financials/cash-flow?view=profit')).body;
  const [january, february] = profit.years[0].months;
  assert.equal(january.lines.dispatcherShare, 0);
  assert.equal(february.lines.dispatcherShare, Math.round(february.lines.revenue * 12.5) / 100);
  assert.equal(profit.years[0].months.at(-1).hasBankLines, false);
});

test('the month’s reconciliation matches all but the last bank line and keeps the resolutions', async (t) => {
  const s = await admin(t);
  const report = (await s.api('GET', '/quickbooks/reconciliation?month=2025-03')).body;
  assert.equal(report.bankLines, 11);
  assert.deepEqual([report.matched.length, report.bankOnly.length, report.quickbooksOnly.length], [10, 1, 1]);
  const key = report.bankOnly[0].key;
  const path = `/quickbooks/reconciliation/2025-03/items/${encodeURIComponent(key)}`;
  assert.equal((await s.api('PUT', path, { resolution: 'other' })).status, 400);
  assert.equal((await s.api('PUT', path, { resolution: 'timing', note: ' April ', books: report.books })).body.note, 'April');
  assert.equal((await s.api('GET', '/quickbooks/reconciliation?month=2025-03')).body.bankOnly[0].resolution.resolution, 'timing');
  assert.equal((await s.api('DELETE', path)).status, 204);
  assert.equal((await s.api('GET', '/quickbooks/reconciliation?month=2025-03')).body.bankOnly[0].resolution, undefined);
  assert.equal((await s.api('GET', '/quickbooks/reconciliation?month=2026-01')).body.bankLines, 0);
});
