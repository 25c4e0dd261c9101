import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function tokenOf(s, email) {
  return (await s.api('POST', '/auth/login', { body: { email, password: PASSWORDS[email] ?? 'stand-in-office' } })).body.accessToken;
}

async function open(t) {
  const s = await started();
  t.after(() => s.standIn.close());
  const admin = (await s.signIn()).accessToken;
  return { s, admin, api: (method, path, body, token = admin) => s.api(method, path, { body, token }) };
}

test('driver pay is for managers and administrators', async (t) => {
  const { s, api } = await open(t);
  const dispatcher = await tokenOf(s, 'dispatcher@stand-in.test');
  const manager = await tokenOf(s, 'manager@stand-in.test');
  for (const path of ['/financials/driver-pay', '/financials/pay-check', '/financials/pay-plans']) {
    assert.equal((await api('GET', path, undefined, dispatcher)).status, 403, path);
    assert.equal((await api('GET', path, undefined, manager)).status, 200, path);
  }
});

test('the pay statements come by period, newest first, with their loads', async (t) => {
  const { api } = await open(t);
  const { status, body } = await api('GET', '/financials/driver-pay');
  assert.equal(status, 200);
  assert.equal(body.linked, true);
  assert.deepEqual(
    body.periods.map((period) => period.id),
    ['pp-1', 'pp-2', 'pp-3', 'pp-4'],
  );
  for (const period of body.periods) {
    const sum = (field) => Math.round(period.drivers.reduce((total, driver) => total + driver[field] * 100, 0)) / 100;
    assert.equal(period.totals.pay, sum('pay'), period.id);
    for (const driver of period.drivers) {
      // The pay lines add up to the earnings, so every statement can be priced.
      const lines = driver.earningsByKind.reduce((total, entry) => total + entry.amount + entry.fixed, 0);
      assert.ok(Math.abs(lines - driver.earnings) < 0.01, `${period.id} ${driver.name}`);
      assert.equal(driver.pay, Math.round((driver.earnings + driver.reimbursements - driver.deductions) * 100) / 100);
    }
  }
});

test('a mark is kept on its fingerprint, and reopening takes it off', async (t) => {
  const { api } = await open(t);
  const before = (await api('GET', '/financials/pay-check')).body.check;
  assert.equal(before.open, 1);
  const [load] = before.loads;

  assert.equal((await api('PUT', `/financials/pay-check/items/${load.key}`, { fingerprint: 'old', note: null })).status, 409);
  const refused = await api('PUT', `/financials/pay-check/items/${load.key}`, { fingerprint: load.fingerprint, note: 'x'.repeat(501) });
  assert.equal(refused.status, 400);
  assert.equal((await api('PUT', '/financials/pay-check/items/nothing', { fingerprint: 'f', note: null })).status, 404);

  const marked = await api('PUT', `/financials/pay-check/items/${load.key}`, { fingerprint: load.fingerprint, note: ' added to the next pay ' });
  assert.equal(marked.status, 200);
  assert.equal(marked.body.note, 'added to the next pay');
  assert.equal(marked.body.checkedByName, 'Olive Office');
  const after = (await api('GET', '/financials/pay-check')).body.check;
  assert.equal(after.open, 0);
  assert.deepEqual(after.loads[0].mark, marked.body);

  assert.equal((await api('DELETE', `/financials/pay-check/items/${load.key}`)).status, 204);
  assert.equal((await api('GET', '/financials/pay-check')).body.check.open, 1);
});

test('the pay plans are saved for everyone, and a plan out of range is refused', async (t) => {
  const { s, api } = await open(t);
  const saved = (await api('GET', '/financials/pay-plans')).body;
  assert.equal(saved.plans.trucks, 3);
  assert.equal(saved.updatedByName, 'Olive Office');

  const manager = await tokenOf(s, 'manager@stand-in.test');
  const next = { ...saved.plans, trucks: 5, driverTerms: [{ name: ' Dora Driver ', lineHaul: 82, fuelSurcharge: null, truckCosts: null }] };
  const put = await api('PUT', '/financials/pay-plans', next, manager);
  assert.equal(put.status, 200);
  assert.equal(put.body.updatedByName, 'Mona Manager');
  const read = (await api('GET', '/financials/pay-plans')).body;
  assert.equal(read.plans.trucks, 5);
  assert.deepEqual(read.plans.driverTerms, [{ name: 'Dora Driver', lineHaul: 82, fuelSurcharge: null, truckCosts: null }]);

  const bad = {
    ...saved.plans,
    proposed: { ...saved.plans.proposed, percents: { ...saved.plans.proposed.percents, lineHaul: 101 } },
    trucks: 0,
    driverTerms: [{ name: 'A' }, { name: 'A' }],
  };
  const refused = await api('PUT', '/financials/pay-plans', bad);
  assert.equal(refused.status, 400);
  assert.deepEqual(refused.body.message, [
    'proposed.percents.lineHaul must be from 0 to 100 or null',
    'trucks must be a whole number from 1 to 1000 or null',
    'driverTerms names must be unique: A',
  ]);
  assert.equal((await api('GET', '/financials/pay-plans')).body.plans.trucks, 5);
});
