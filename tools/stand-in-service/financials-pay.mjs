// Driver pay: the pay statements by period, the pay check and its marks, and the pay
// plans saved for everyone who opens Financials. The marks and plans written are kept.
import { PAY_PLANS, payCheck, payPeriods, payPlansSaved } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';

// Who opens Financials.
const MONEY = ['manager', 'admin'];
const NOTE_MAX = 500;
const PERCENT_KINDS = ['lineHaul', 'drops', 'detention', 'fuelSurcharge'];
const COST_KINDS = ['insurance', 'license', 'eld', 'prepass', 'fuelTax', 'maintenance'];

const copy = (value) => structuredClone(value);
const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const inRange = (value, most) => typeof value === 'number' && Number.isFinite(value) && value >= 0 && value <= most;

export class PayStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.periods = payPeriods(start);
    // Quarro was read an hour before the start.
    this.updatedAt = new Date(start - 3_600_000).toISOString();
    this.check = payCheck(start);
    this.plans = copy(PAY_PLANS);
    this.plansUpdated = payPlansSaved(start);
  }

  item(key) {
    return [...this.check.loads, ...this.check.statements].find((item) => item.key === key) ?? null;
  }

  // Open loads are those differing and not marked.
  counted() {
    const open = this.check.loads.filter((load) => !load.mark).length;
    return { ...copy(this.check), open };
  }

  mark(key, body, me) {
    const item = this.item(key);
    if (!item) return notFound('No such pay check item.');
    const problems = [];
    if (typeof body.fingerprint !== 'string' || body.fingerprint === '') problems.push('fingerprint must be a string');
    if (body.note !== null && body.note !== undefined && typeof body.note !== 'string') problems.push('note must be a string or null');
    if (typeof body.note === 'string' && body.note.length > NOTE_MAX) problems.push(`note must be at most ${NOTE_MAX} characters`);
    if (problems.length) return badRequest(problems);
    if (body.fingerprint !== item.fingerprint) return answer(409, { message: 'This item changed since it was read. Read the pay check again.' });
    const note = typeof body.note === 'string' && body.note.trim() !== '' ? body.note.trim() : null;
    item.mark = { note, checkedAt: new Date(this.now()).toISOString(), checkedByName: me.name };
    return answer(200, copy(item.mark));
  }

  reopen(key) {
    const item = this.item(key);
    if (!item) return notFound('No such pay check item.');
    item.mark = null;
    return answer(204, null);
  }

  plansAnswer() {
    return { plans: copy(this.plans), ...this.plansUpdated };
  }

  savePlans(body, me) {
    const problems = checkPlans(body);
    if (problems.length) return badRequest(problems);
    const plan = (p) => ({
      percents: Object.fromEntries(PERCENT_KINDS.map((kind) => [kind, p.percents[kind] ?? null])),
      truckCosts: Object.fromEntries(COST_KINDS.map((kind) => [kind, p.truckCosts[kind] ?? 0])),
    });
    this.plans = {
      current: plan(body.current),
      proposed: plan(body.proposed),
      trucks: body.trucks ?? null,
      driverTerms: body.driverTerms.map(({ name, lineHaul, fuelSurcharge, truckCosts }) => ({
        name: name.trim(),
        lineHaul: lineHaul ?? null,
        fuelSurcharge: fuelSurcharge ?? null,
        truckCosts: truckCosts ?? null,
      })),
    };
    this.plansUpdated = { updatedAt: new Date(this.now()).toISOString(), updatedByName: me.name };
    return answer(200, this.plansAnswer());
  }
}

// What is wrong with a PUT of the plans, worded like the service's checks.
function checkPlans(body) {
  const problems = [];
  if (!isObject(body)) return ['the body must be an object'];
  for (const which of ['current', 'proposed']) {
    const plan = body[which];
    if (!isObject(plan) || !isObject(plan.percents) || !isObject(plan.truckCosts)) {
      problems.push(`${which} must have percents and truckCosts`);
      continue;
    }
    for (const kind of PERCENT_KINDS) {
      const value = plan.percents[kind];
      if (value !== null && value !== undefined && !inRange(value, 100)) problems.push(`${which}.percents.${kind} must be from 0 to 100 or null`);
    }
    for (const kind of COST_KINDS) {
      const value = plan.truckCosts[kind];
      if (value !== undefined && !inRange(value, 100_000)) problems.push(`${which}.truckCosts.${kind} must be from 0 to 100000`);
    }
  }
  const { trucks } = body;
  if (trucks !== null && trucks !== undefined && !(Number.isInteger(trucks) && trucks >= 1 && trucks <= 1000)) {
    problems.push('trucks must be a whole number from 1 to 1000 or null');
  }
  if (!Array.isArray(body.driverTerms)) problems.push('driverTerms must be a list');
  else {
    if (body.driverTerms.length > 100) problems.push('driverTerms must have at most 100 entries');
    const names = new Set();
    for (const terms of body.driverTerms) {
      const name = isObject(terms) && typeof terms.name === 'string' ? terms.name.trim() : '';
      if (name.length < 1 || name.length > 120) {
        problems.push('each driverTerms name must have 1 to 120 characters');
        continue;
      }
      if (names.has(name)) problems.push(`driverTerms names must be unique: ${name}`);
      names.add(name);
      for (const [field, most] of [['lineHaul', 100], ['fuelSurcharge', 100], ['truckCosts', 100_000]]) {
        const value = terms[field];
        if (value !== null && value !== undefined && !inRange(value, most)) problems.push(`driverTerms ${name}: ${field} is out of range`);
      }
    }
  }
  return [...new Set(problems)];
}

export const routes = [
  {
    method: 'GET',
    path: '/financials/driver-pay',
    roles: MONEY,
    readOnlyView: true,
    handler: ({ service }) => answer(200, { linked: true, updatedAt: service.pay.updatedAt, periods: copy(service.pay.periods) }),
  },
  {
    method: 'GET',
    path: '/financials/pay-check',
    roles: MONEY,
    readOnlyView: true,
    handler: ({ service }) => answer(200, { linked: true, updatedAt: service.pay.updatedAt, check: service.pay.counted() }),
  },
  {
    method: 'PUT',
    path: '/financials/pay-check/items/:key',
    roles: MONEY,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => service.pay.mark(params.key, body ?? {}, me),
  },
  {
    method: 'DELETE',
    path: '/financials/pay-check/items/:key',
    roles: MONEY,
    readOnlyView: false,
    handler: ({ service, params }) => service.pay.reopen(params.key),
  },
  {
    method: 'GET',
    path: '/financials/pay-plans',
    roles: MONEY,
    readOnlyView: true,
    handler: ({ service }) => answer(200, service.pay.plansAnswer()),
  },
  {
    method: 'PUT',
    path: '/financials/pay-plans',
    roles: MONEY,
    readOnlyView: false,
    handler: ({ service, body, me }) => service.pay.savePlans(body, me),
  },
];
