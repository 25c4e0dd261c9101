// The carrier's own lists on the settings page: the service categories receipts are filed
// under (kept with the records), the document types (kept with the documents) and the
// fleet's own alert rules on its vehicles. Every change is kept for the run.
import { ALERT_RULES } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
const SCOPES = ['driver', 'unit', 'company'];
const RULES = ['expires', 'periodic', 'fixed_date', 'once', 'none'];
const DATED = ['expires', 'periodic', 'fixed_date'];
const UNIT_KINDS = ['truck', 'trailer'];
const CODE = /^[A-Z][A-Z0-9_-]{1,31}$/;
const MONTH_DAYS = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
const DATE_FIELDS = ['registrationExpiry', 'insuranceExpiry', 'annualInspectionDue'];
const APPLIES = ['all', 'trucks', 'trailers', 'units'];

const isText = (value) => typeof value === 'string';
const whole = (value, least, most = Number.MAX_SAFE_INTEGER) => Number.isInteger(value) && value >= least && value <= most;
const realDay = (day, month) => whole(month, 1, 12) && whole(day, 1, MONTH_DAYS[month - 1]);

export class AlertRuleStore {
  constructor() {
    this.rules = ALERT_RULES.map((rule) => ({ ...rule, unitNumbers: [...rule.unitNumbers] }));
    this.count = this.rules.length;
  }
}

// --- Service categories -------------------------------------------------------------

const slugOf = (label) =>
  label
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '');

// The problems of a category's fields; `creating` asks for the label.
function categoryProblems(body, creating) {
  const problems = [];
  if (creating || 'label' in body) if (!isText(body.label) || body.label.trim() === '' || body.label.length > 80) problems.push('label must be a text of 1 to 80 characters');
  if ('hint' in body && !isText(body.hint)) problems.push('hint must be a text');
  if ('sortOrder' in body && !Number.isFinite(body.sortOrder)) problems.push('sortOrder must be a number');
  if ('active' in body && typeof body.active !== 'boolean') problems.push('active must be true or false');
  if (creating && 'slug' in body && !(isText(body.slug) && /^[a-z][a-z0-9_]{1,40}$/.test(body.slug))) problems.push('slug must be lower case letters, digits and "_", starting with a letter');
  if (!creating && 'slug' in body) problems.push('The id of a category cannot be changed: records are filed under it.');
  return problems;
}

function addCategory({ service, body }) {
  const problems = categoryProblems(body, true);
  if (problems.length) return badRequest(problems);
  const categories = service.records.categories;
  const slug = body.slug ?? slugOf(body.label);
  if (!slug) return badRequest(['The label gives no id; give one.']);
  if (categories.some((category) => category.slug === slug)) return answer(409, { message: `A category with the id “${slug}” exists already.` });
  const next = Math.max(0, ...categories.map((one) => Number(/^sc(\d+)$/.exec(one.id)?.[1] ?? 0))) + 1;
  const category = {
    id: `sc${next}`,
    slug,
    label: body.label.trim(),
    hint: body.hint?.trim() ?? '',
    active: body.active ?? true,
    sortOrder: body.sortOrder ?? categories.length,
  };
  categories.push(category);
  return answer(201, { ...category, recordCount: 0 });
}

function changeCategory({ service, params, body }) {
  const category = service.records.categories.find((one) => one.id === params.id);
  if (!category) return notFound('No such service category.');
  const problems = categoryProblems(body, false);
  if (problems.length) return badRequest(problems);
  for (const key of ['label', 'hint']) if (key in body) category[key] = body[key].trim();
  for (const key of ['sortOrder', 'active']) if (key in body) category[key] = body[key];
  return answer(200, { ...category, recordCount: filedUnder(service, category.slug) });
}

export const filedUnder = (service, slug) => service.records.records.filter((record) => record.serviceCategories.includes(slug)).length;

function removeCategory({ service, params }) {
  const categories = service.records.categories;
  const category = categories.find((one) => one.id === params.id);
  if (!category) return notFound('No such service category.');
  const count = filedUnder(service, category.slug);
  if (count > 0) {
    return answer(409, { message: `${count === 1 ? '1 record is' : `${count} records are`} filed under “${category.label}”, so it cannot be deleted. Turned off, it is no longer offered and those records still read back.` });
  }
  categories.splice(categories.indexOf(category), 1);
  return answer(204, null);
}

// --- Document types -----------------------------------------------------------------

// The problems of a type's fields as they would stand after the change.
function typeProblems(type) {
  const problems = [];
  if (!isText(type.label) || type.label.trim().length < 2) problems.push('label must be a text of at least 2 characters');
  if (!isText(type.code) || !CODE.test(type.code)) problems.push('code must be a letter followed by 1 to 31 letters, digits, "-" or "_"');
  if (!SCOPES.includes(type.scope)) problems.push('scope must be driver, unit or company');
  if (!RULES.includes(type.rule)) problems.push('rule must be expires, periodic, fixed_date, once or none');
  if (type.rule === 'periodic' && !whole(type.periodMonths, 1, 120)) problems.push('periodMonths must be 1 to 120');
  if (type.rule === 'fixed_date' && !realDay(type.expiryDay, type.expiryMonth)) problems.push('expiryDay and expiryMonth must name a day of the year');
  if (type.rule === 'fixed_date' && (type.coverageMonth != null || type.coverageDay != null) && !realDay(type.coverageDay, type.coverageMonth)) {
    problems.push('coverageDay and coverageMonth must name a day of the year, or both be null');
  }
  if (DATED.includes(type.rule)) {
    if (!whole(type.warnDays, 0, 3650) || !whole(type.urgentDays, 0, 3650)) problems.push('warnDays and urgentDays must be 0 to 3650');
    else if (type.urgentDays > type.warnDays) problems.push('urgentDays must not be above warnDays');
  }
  for (const key of ['requiredForAll', 'restricted', 'stops', 'active']) if (typeof type[key] !== 'boolean') problems.push(`${key} must be true or false`);
  if (!Array.isArray(type.excludes) || !type.excludes.every(isText)) problems.push('excludes must be a list of codes');
  if (!Array.isArray(type.unitTypes) || !type.unitTypes.every((kind) => UNIT_KINDS.includes(kind))) problems.push('unitTypes must be a list of truck and trailer');
  if (!Number.isFinite(type.order)) problems.push('order must be a number');
  return problems;
}

const TYPE_DEFAULTS = {
  periodMonths: null,
  expiryMonth: null,
  expiryDay: null,
  coverageMonth: null,
  coverageDay: null,
  requiredForAll: false,
  restricted: false,
  stops: false,
  unitTypes: [],
  excludes: [],
  renamedFrom: [],
  active: true,
};

const shownType = (type) => ({ ...TYPE_DEFAULTS, ...type, unitTypes: [...(type.unitTypes ?? [])], excludes: [...(type.excludes ?? [])], renamedFrom: [...(type.renamedFrom ?? [])] });

const usedCode = (types, code) => types.some((type) => type.code === code || (type.renamedFrom ?? []).includes(code));

function addType({ service, body }) {
  const types = service.documents.types;
  const type = {
    ...TYPE_DEFAULTS,
    code: body.code,
    label: isText(body.label) ? body.label.trim() : body.label,
    scope: body.scope,
    rule: body.rule,
    requiredForAll: body.requiredForAll ?? false,
    restricted: body.restricted ?? false,
    periodMonths: body.periodMonths ?? null,
    expiryMonth: body.expiryMonth ?? null,
    expiryDay: body.expiryDay ?? null,
    warnDays: DATED.includes(body.rule) ? 30 : null,
    urgentDays: DATED.includes(body.rule) ? 14 : null,
    order: Math.max(0, ...types.filter((one) => one.scope === body.scope).map((one) => one.order ?? 0)) + 1,
  };
  const problems = typeProblems(type);
  if (problems.length) return badRequest(problems);
  if (usedCode(types, type.code)) return answer(409, { message: `The code ${type.code} is taken: a type has it now or had it before.` });
  types.push(type);
  return answer(201, shownType(type));
}

const ADMIN_FIELDS = ['code', 'restricted', 'stops'];
const TYPE_FIELDS = ['label', 'scope', 'rule', 'periodMonths', 'expiryMonth', 'expiryDay', 'coverageMonth', 'coverageDay', 'warnDays', 'urgentDays', 'requiredForAll', 'restricted', 'stops', 'unitTypes', 'excludes', 'order', 'active', 'code'];

function changeType({ service, params, body, me }) {
  const types = service.documents.types;
  const type = service.documents.type(params.code);
  if (!type) return notFound('No such document type.');
  const unknown = Object.keys(body).filter((key) => !TYPE_FIELDS.includes(key));
  if (unknown.length) return badRequest(unknown.map((key) => `property ${key} should not exist`));
  if (me.role !== 'admin' && ADMIN_FIELDS.some((key) => key in body && body[key] !== type[key])) {
    return answer(403, { message: 'Only an administrator changes the code, the restricted file or the grounding rule of a document type.' });
  }
  const next = { ...TYPE_DEFAULTS, ...type, ...body };
  if (isText(next.label)) next.label = next.label.trim();
  if (next.scope !== 'unit') next.unitTypes = [];
  const problems = typeProblems(next);
  if (problems.length) return badRequest(problems);
  const renamed = next.code !== type.code;
  if (renamed && usedCode(types, next.code)) return answer(409, { message: `The code ${next.code} is taken: a type has it now or had it before.` });
  let moved = 0;
  if (renamed) {
    for (const record of service.documents.records.values()) {
      if (record.typeCode !== type.code) continue;
      record.typeCode = next.code;
      moved += 1;
    }
    next.renamedFrom = [...(type.renamedFrom ?? []), type.code];
  }
  Object.assign(type, next);
  return answer(200, renamed ? { ...shownType(type), movedDocuments: moved } : shownType(type));
}

function retireType({ service, params }) {
  const type = service.documents.type(params.code);
  if (!type) return notFound('No such document type.');
  if (type.stops) return answer(409, { message: `${type.label} stops the truck when it is expired, so it stays in the catalog.` });
  if (type.code === 'OTHER') return answer(409, { message: 'The catch-all type stays in the catalog.' });
  type.active = false;
  return answer(200, shownType(type));
}

// --- Alert rules --------------------------------------------------------------------

function ruleProblems(service, rule) {
  const problems = [];
  if (!isText(rule.name) || rule.name.trim() === '' || rule.name.length > 80) problems.push('name must be a text of 1 to 80 characters');
  if (!['mileage', 'date'].includes(rule.kind)) problems.push('kind must be mileage or date');
  if (rule.kind === 'mileage') {
    if (!service.records.categories.some((category) => category.slug === rule.categorySlug)) problems.push('categorySlug must name a service category');
    if (!whole(rule.intervalMiles, 1)) problems.push('intervalMiles must be a whole number of miles above 0');
    if (rule.warnWithinMiles != null && !whole(rule.warnWithinMiles, 0)) problems.push('warnWithinMiles must be a whole number of miles');
  }
  if (rule.kind === 'date') {
    if (!DATE_FIELDS.includes(rule.dateField)) problems.push('dateField must be registrationExpiry, insuranceExpiry or annualInspectionDue');
    if (rule.warnWithinDays != null && !whole(rule.warnWithinDays, 0, 3650)) problems.push('warnWithinDays must be 0 to 3650');
  }
  if (!APPLIES.includes(rule.appliesTo)) problems.push('appliesTo must be all, trucks, trailers or units');
  if (!Array.isArray(rule.unitNumbers) || !rule.unitNumbers.every(isText)) problems.push('unitNumbers must be a list of unit numbers');
  else if (rule.appliesTo === 'units') {
    const known = service.units.units.map((unit) => unit.unitNumber);
    if (rule.unitNumbers.length === 0) problems.push('unitNumbers must name at least one unit');
    else if (!rule.unitNumbers.every((number) => known.includes(number))) problems.push('unitNumbers must name units of this fleet');
  }
  if (typeof rule.active !== 'boolean') problems.push('active must be true or false');
  return problems;
}

// The rule as kept: only the fields of its kind.
function keptRule(id, body) {
  const rule = { id, name: body.name?.trim?.() ?? body.name, kind: body.kind, appliesTo: body.appliesTo, unitNumbers: body.appliesTo === 'units' ? body.unitNumbers : [], active: body.active };
  if (body.kind === 'mileage') Object.assign(rule, { categorySlug: body.categorySlug, intervalMiles: body.intervalMiles, warnWithinMiles: body.warnWithinMiles ?? null });
  else Object.assign(rule, { dateField: body.dateField, warnWithinDays: body.warnWithinDays ?? null });
  return rule;
}

function addRule({ service, body }) {
  const store = service.alertRules;
  const problems = ruleProblems(service, { active: true, unitNumbers: [], ...body });
  if (problems.length) return badRequest(problems);
  const rule = keptRule(`ar${++store.count}`, { active: true, unitNumbers: [], ...body });
  store.rules.push(rule);
  return answer(201, rule);
}

function changeRule({ service, params, body }) {
  const rules = service.alertRules.rules;
  const at = rules.findIndex((rule) => rule.id === params.id);
  if (at < 0) return notFound('No such alert rule.');
  const next = { ...rules[at], ...body };
  const problems = ruleProblems(service, next);
  if (problems.length) return badRequest(problems);
  rules[at] = keptRule(params.id, next);
  return answer(200, rules[at]);
}

function removeRule({ service, params }) {
  const rules = service.alertRules.rules;
  const at = rules.findIndex((rule) => rule.id === params.id);
  if (at < 0) return notFound('No such alert rule.');
  rules.splice(at, 1);
  return answer(204, null);
}

export const routes = [
  { method: 'POST', path: '/settings/service-categories', roles: MANAGERS, readOnlyView: false, handler: addCategory },
  { method: 'PATCH', path: '/settings/service-categories/:id', roles: MANAGERS, readOnlyView: false, handler: changeCategory },
  { method: 'DELETE', path: '/settings/service-categories/:id', roles: MANAGERS, readOnlyView: false, handler: removeCategory },
  { method: 'POST', path: '/documents/types', roles: MANAGERS, readOnlyView: false, handler: addType },
  { method: 'PATCH', path: '/documents/types/:code', roles: MANAGERS, readOnlyView: false, handler: changeType },
  { method: 'DELETE', path: '/documents/types/:code', roles: MANAGERS, readOnlyView: false, handler: retireType },
  { method: 'GET', path: '/alerts/rules', roles: MANAGERS, readOnlyView: false, handler: ({ service }) => answer(200, service.alertRules.rules.map((rule) => ({ ...rule, unitNumbers: [...rule.unitNumbers] }))) },
  { method: 'POST', path: '/alerts/rules', roles: MANAGERS, readOnlyView: false, handler: addRule },
  { method: 'PATCH', path: '/alerts/rules/:id', roles: MANAGERS, readOnlyView: false, handler: changeRule },
  { method: 'DELETE', path: '/alerts/rules/:id', roles: MANAGERS, readOnlyView: false, handler: removeRule },
];
