// Financials: the summary and receivables read from Quarro, the income statement the
// service reckons from Quarro's figures, the dispatcher settings and the bank record, the
// bank record itself with its statement uploads, and the QuickBooks reconciliation.
import { formParts } from './multipart.mjs';
import { INVOICES, MONTHLY_BANK_LINES, isoDay, monthBack, quarroMonth } from './fixture.mjs';
import { ADMIN, answer, badRequest, notFound } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
// The bank record covers the last 14 months before the current one.
const BANK_MONTHS = 14;
const MOST_UPLOAD = 5 * 1024 * 1024;
const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;
const DAY_MS = 86_400_000;

export const CATEGORIES = [
  'grossFreightRevenue',
  'settlements',
  'fleetSupportFuel',
  'fleetRepairs',
  'insurance',
  'yardRent',
  'softwareAdmin',
  'trucksEquipment',
  'trailers',
  'majorOverhauls',
  'ownerDeposits',
  'loans',
  'ownerDraws',
  'notCounted',
];

const cents = (value) => Math.round(value * 100) / 100;
const realDay = (text) => typeof text === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(text) && new Date(`${text}T00:00:00Z`).toISOString().slice(0, 10) === text;

export class FinancialsStore {
  constructor(now) {
    this.now = now;
    this.seq = 0;
    this.lines = [];
    this.imports = [];
    this.resolutions = new Map();
    this.settings = { dispatcherPercent: 10, agentFee: 250, payDateAnchor: null, countFrom: null, updatedAt: null, updatedBy: null };
    const start = now();
    for (let back = BANK_MONTHS; back >= 1; back--) {
      const month = monthBack(start, back);
      // Months differ a little, as real ones do.
      const swing = 1 + ((back - 1) % 4) * 0.025;
      for (const [day, description, amount, category] of MONTHLY_BANK_LINES) {
        this.addLine({ date: `${month}-${String(day).padStart(2, '0')}`, description, amount: cents(amount * swing), category, categorizedBy: category ? 'file' : null, source: 'import', fileName: 'Bank Statement Log.csv' });
      }
    }
  }

  addLine(fields) {
    const at = new Date(this.now()).toISOString();
    const line = {
      id: `t${++this.seq}`,
      payee: null,
      reference: /^CHECK (\d+)$/.exec(fields.description)?.[1] ?? null,
      filedAs: null,
      notes: null,
      importId: null,
      createdAt: at,
      createdBy: null,
      updatedAt: at,
      updatedBy: null,
      ...fields,
    };
    this.lines.push(line);
    return line;
  }

  coverage() {
    const dates = this.lines.map((line) => line.date).sort();
    const need = this.lines.filter((line) => !line.category);
    return {
      lines: this.lines.length,
      from: dates[0] ?? null,
      to: dates[dates.length - 1] ?? null,
      needCategory: {
        count: need.length,
        inflow: cents(need.filter((line) => line.amount > 0).reduce((sum, line) => sum + line.amount, 0)),
        outflow: cents(-need.filter((line) => line.amount < 0).reduce((sum, line) => sum + line.amount, 0)),
      },
    };
  }
}

// The income statement

function bankSums(lines) {
  const sum = (category) => cents(lines.filter((line) => line.category === category).reduce((total, line) => total + line.amount, 0));
  return {
    revenue: sum('grossFreightRevenue'),
    settlements: -sum('settlements'),
    fleetSupportFuel: -sum('fleetSupportFuel'),
    fleetRepairs: -sum('fleetRepairs'),
    insurance: -sum('insurance'),
    yardRent: -sum('yardRent'),
    softwareAdmin: -sum('softwareAdmin'),
    trucksEquipment: -sum('trucksEquipment'),
    trailers: -sum('trailers'),
    majorOverhauls: -sum('majorOverhauls'),
    ownerDeposits: sum('ownerDeposits'),
    loans: sum('loans'),
    ownerDraws: -sum('ownerDraws'),
  };
}

const ratio = (part, whole) => (whole ? Math.round((part / whole) * 10_000) / 10_000 : null);

// Every line of the statement from its inputs, as the service reckons it.
function reckon(inputs) {
  const l = { fuel: 0, quarroNet: null, quarroNetMargin: null, dispatcherShare: 0, agentSettlements: 0, payDays: 0, ...inputs };
  if (inputs.quarro) {
    l.quarroNet = cents(l.revenue - l.settlements - l.fuel);
    l.quarroNetMargin = ratio(l.quarroNet, l.revenue);
  }
  delete l.quarro;
  l.totalCogs = cents(l.settlements + l.fuel + l.dispatcherShare + l.agentSettlements + l.fleetSupportFuel + l.fleetRepairs);
  l.grossProfit = cents(l.revenue - l.totalCogs);
  l.grossMargin = ratio(l.grossProfit, l.revenue);
  l.totalOpex = cents(l.insurance + l.yardRent + l.softwareAdmin);
  l.opexShare = ratio(l.totalOpex, l.revenue);
  l.netOperatingIncome = cents(l.grossProfit - l.totalOpex);
  l.operatingMargin = ratio(l.netOperatingIncome, l.revenue);
  l.totalCapex = cents(l.trucksEquipment + l.trailers + l.majorOverhauls);
  l.operatingCashFlow = l.netOperatingIncome;
  l.freeCashFlow = cents(l.operatingCashFlow - l.totalCapex);
  l.fcfMargin = ratio(l.freeCashFlow, l.revenue);
  l.ownerEarnings = l.freeCashFlow;
  l.netOwnerCash = cents(l.ownerDeposits + l.loans - l.ownerDraws);
  return l;
}

const SUMMED = ['revenue', 'settlements', 'fuel', 'dispatcherShare', 'agentSettlements', 'payDays', 'fleetSupportFuel', 'fleetRepairs', 'insurance', 'yardRent', 'softwareAdmin', 'trucksEquipment', 'trailers', 'majorOverhauls', 'ownerDeposits', 'loans', 'ownerDraws'];

function yearTotals(inputs, quarro) {
  const totals = Object.fromEntries(SUMMED.map((key) => [key, cents(inputs.reduce((sum, one) => sum + (one[key] ?? 0), 0))]));
  return reckon({ ...totals, quarro });
}

// How many pay days (every 14 days from the anchor) fall in a month.
function payDaysIn(month, anchor) {
  if (!anchor) return 0;
  const start = Date.parse(`${month}-01T00:00:00Z`);
  const next = Date.parse(`${monthAfter(month)}-01T00:00:00Z`);
  const a = Date.parse(`${anchor}T00:00:00Z`);
  let count = 0;
  for (let day = start; day < next; day += DAY_MS) if (Math.round((day - a) / DAY_MS) % 14 === 0) count++;
  return count;
}

function monthAfter(month) {
  const [year, number] = month.split('-').map(Number);
  return number === 12 ? `${year + 1}-01` : `${year}-${String(number + 1).padStart(2, '0')}`;
}

const RATIOS = new Set(['quarroNetMargin', 'grossMargin', 'opexShare', 'operatingMargin', 'fcfMargin']);

// The change against the year before: a ratio's in points (as a fraction), an amount's in percent.
function change(now, before) {
  const out = {};
  for (const [key, value] of Object.entries(now)) {
    const old = before[key];
    if (typeof value !== 'number' || typeof old !== 'number') out[key] = null;
    else if (RATIOS.has(key)) out[key] = Math.round((value - old) * 10_000) / 10_000;
    else out[key] = old === 0 ? null : Math.round(((value - old) / Math.abs(old)) * 10_000) / 10_000;
  }
  return out;
}

function cashFlow(store, view) {
  const now = store.now();
  const coverage = store.coverage();
  const byMonth = new Map();
  for (const line of store.lines) {
    const month = line.date.slice(0, 7);
    if (!byMonth.has(month)) byMonth.set(month, []);
    byMonth.get(month).push(line);
  }
  const settings = store.settings;
  const anchor = settings.payDateAnchor ?? isoDay(now, -9);
  let months;
  if (view === 'profit') {
    // This year's months to the current one, from Quarro.
    const current = monthBack(now, 0);
    const year = current.slice(0, 4);
    months = [];
    for (let month = `${year}-01`; month <= current; month = monthAfter(month)) months.push(month);
  } else {
    months = [...byMonth.keys()].sort();
  }
  const inputsOf = (month) => {
    const bank = bankSums(byMonth.get(month) ?? []);
    if (view === 'bank') return bank;
    const quarro = quarroMonth(month);
    const counted = !settings.countFrom || month >= settings.countFrom;
    const payDays = counted ? payDaysIn(month, anchor) : 0;
    return {
      ...bank,
      ...quarro,
      dispatcherShare: counted ? cents((quarro.revenue * settings.dispatcherPercent) / 100) : 0,
      agentSettlements: cents(payDays * settings.agentFee),
      payDays,
    };
  };
  const years = [];
  for (const year of [...new Set(months.map((month) => Number(month.slice(0, 4))))]) {
    const own = months.filter((month) => Number(month.slice(0, 4)) === year);
    const inputs = own.map(inputsOf);
    years.push({
      year,
      months: own.map((month, index) => ({ month, hasBankLines: byMonth.has(month), lines: reckon({ ...inputs[index], quarro: view === 'profit' }) })),
      totals: yearTotals(inputs, view === 'profit'),
      change: null,
    });
  }
  for (let at = 1; at < years.length; at++) years[at].change = change(years[at].totals, years[at - 1].totals);
  return {
    linked: true,
    view,
    quarroUpdatedAt: new Date(now - 7 * 60_000).toISOString(),
    bank: coverage,
    settings: {
      ...settings,
      payEveryDays: 14,
      payDateAnchor: anchor,
      anchorSource: settings.payDateAnchor ? 'settings' : 'quarro',
    },
    years,
  };
}

function checkSettings(body) {
  const problems = [];
  const { dispatcherPercent, agentFee, payDateAnchor = null, countFrom = null } = body ?? {};
  if (typeof dispatcherPercent !== 'number' || dispatcherPercent < 0 || dispatcherPercent > 100) problems.push('dispatcherPercent must be a number from 0 to 100');
  if (typeof agentFee !== 'number' || agentFee < 0 || agentFee > 100_000) problems.push('agentFee must be a number from 0 to 100000');
  if (payDateAnchor !== null && !realDay(payDateAnchor)) problems.push('payDateAnchor must be a date');
  if (countFrom !== null && !(typeof countFrom === 'string' && MONTH.test(countFrom))) problems.push('countFrom must be a month');
  return { problems, values: { dispatcherPercent, agentFee, payDateAnchor, countFrom } };
}

// The summary and the receivables

function summary(store) {
  const now = store.now();
  const current = monthBack(now, 0);
  const months = [];
  for (let month = `${current.slice(0, 4)}-01`; month <= current; month = monthAfter(month)) {
    const quarro = quarroMonth(month);
    const expenses = cents(quarro.settlements + quarro.fuel + 3_200);
    months.push({ period: month, revenue: quarro.revenue, expenses, net: cents(quarro.revenue - expenses) });
  }
  const total = (key) => cents(months.reduce((sum, month) => sum + month[key], 0));
  const quarroTotal = (key) => cents(months.reduce((sum, month) => sum + quarroMonth(month.period)[key], 0));
  const totals = { revenue: total('revenue'), expenses: total('expenses'), net: total('net') };
  return {
    linked: true,
    updatedAt: new Date(now - 7 * 60_000).toISOString(),
    summary: {
      months,
      totals,
      revenueLines: [
        { name: 'Linehaul', total: cents(totals.revenue * 0.86) },
        { name: 'Fuel surcharge', total: cents(totals.revenue * 0.11) },
        { name: 'Detention', total: cents(totals.revenue * 0.03) },
      ],
      expenseLines: [
        { name: 'Driver settlements', total: quarroTotal('settlements') },
        { name: 'Fuel', total: quarroTotal('fuel') },
        { name: 'Tolls and scales', total: cents(months.length * 3_200) },
      ],
    },
  };
}

const bucketOf = (days) => (days <= 0 ? 'current' : days <= 30 ? 'days1to30' : days <= 60 ? 'days31to60' : days <= 90 ? 'days61to90' : 'days91plus');
const emptyAging = () => ({ current: 0, days1to30: 0, days31to60: 0, days61to90: 0, days91plus: 0 });

function receivables(store) {
  const now = store.now();
  const asOf = isoDay(now);
  const byName = new Map();
  for (const [name, number, total, open, days] of INVOICES) {
    if (!byName.has(name)) byName.set(name, []);
    byName.get(name).push({ id: `inv-${number}`, number, invoicedOn: isoDay(now, -days - 30), dueDate: isoDay(now, -days), total, open, daysPastDue: days, bucket: bucketOf(days) });
  }
  const all = INVOICES.reduce((sum, invoice) => sum + invoice[3], 0);
  const aging = emptyAging();
  const customers = [...byName].map(([name, invoices]) => {
    const own = emptyAging();
    for (const invoice of invoices) own[invoice.bucket] = cents(own[invoice.bucket] + invoice.open);
    for (const key of Object.keys(own)) aging[key] = cents(aging[key] + own[key]);
    const open = cents(invoices.reduce((sum, invoice) => sum + invoice.open, 0));
    return { name, open, share: open / all, aging: own, pastDue: cents(open - own.current), invoices };
  });
  const pastDue = cents(all - aging.current);
  return {
    linked: true,
    updatedAt: new Date(now - 7 * 60_000).toISOString(),
    revenueThisYear: summary(store).summary.totals.revenue,
    receivables: { asOf, open: cents(all), pastDue, over60: cents(aging.days61to90 + aging.days91plus), aging, invoiceCount: INVOICES.length, customers },
  };
}

// The bank record

function matches(line, query) {
  const month = query.get('month');
  const year = query.get('year');
  const category = query.get('category');
  const q = (query.get('q') ?? '').trim().toLowerCase();
  if (month && !line.date.startsWith(`${month}-`)) return false;
  if (!month && year && !line.date.startsWith(`${year}-`)) return false;
  if (category === 'none' && line.category) return false;
  if (category && category !== 'none' && line.category !== category) return false;
  if (q && ![line.description, line.payee ?? '', line.notes ?? ''].some((text) => text.toLowerCase().includes(q))) return false;
  return true;
}

function transactions(store, query) {
  const found = store.lines.filter((line) => matches(line, query)).sort((a, b) => b.date.localeCompare(a.date) || b.id.localeCompare(a.id, 'en', { numeric: true }));
  const limit = Math.min(100, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 100));
  const from = Math.max(0, Number.parseInt(query.get('cursor') ?? '', 10) || 0);
  const items = found.slice(from, from + limit);
  return {
    items,
    nextCursor: from + limit < found.length ? String(from + limit) : null,
    total: found.length,
    inflow: cents(found.filter((line) => line.amount > 0).reduce((sum, line) => sum + line.amount, 0)),
    outflow: cents(-found.filter((line) => line.amount < 0).reduce((sum, line) => sum + line.amount, 0)),
  };
}

const EDITABLE = ['date', 'description', 'amount', 'category', 'reference', 'notes'];

function lineProblems(fields, partial) {
  const problems = [];
  const has = (key) => Object.hasOwn(fields, key);
  for (const key of Object.keys(fields)) if (!EDITABLE.includes(key)) problems.push(`Unexpected field: ${key}`);
  if ((!partial || has('date')) && !realDay(fields.date)) problems.push('date must be a date');
  if ((!partial || has('description')) && !(typeof fields.description === 'string' && fields.description.trim())) problems.push('description should not be empty');
  if ((!partial || has('amount')) && !(typeof fields.amount === 'number' && Number.isFinite(fields.amount) && fields.amount !== 0)) problems.push('amount must be a number other than 0');
  if (has('category') && fields.category !== null && !CATEGORIES.includes(fields.category)) problems.push('category must be a cash-flow category');
  for (const key of ['reference', 'notes']) if (has(key) && fields[key] !== null && typeof fields[key] !== 'string') problems.push(`${key} must be a text`);
  return problems;
}

// Statement uploads

function csvRows(text) {
  const rows = [];
  for (const raw of text.replace(/^\uFEFF/, '').split(/\r?\n/)) {
    if (raw.trim() === '') continue;
    const cells = [];
    let cell = '';
    let quoted = false;
    for (let at = 0; at < raw.length; at++) {
      const char = raw[at];
      if (quoted && char === '"' && raw[at + 1] === '"') {
        cell += '"';
        at++;
      } else if (char === '"') quoted = !quoted;
      else if (char === ',' && !quoted) {
        cells.push(cell);
        cell = '';
      } else cell += char;
    }
    cells.push(cell);
    rows.push(cells.map((value) => value.trim()));
  }
  return rows;
}

function readDate(text) {
  if (realDay(text)) return text;
  const us = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text);
  if (!us) return null;
  const day = `${us[3]}-${us[1].padStart(2, '0')}-${us[2].padStart(2, '0')}`;
  return realDay(day) ? day : null;
}

function readAmount(text) {
  const negative = /^\(.*\)$/.test(text) || text.startsWith('-');
  const bare = text.replace(/[()$,\s-]/g, '');
  if (!/^\d+(\.\d{1,2})?$/.test(bare)) return null;
  return (negative ? -1 : 1) * Number(bare);
}

const LABELS = {
  'gross freight revenue': 'grossFreightRevenue',
  settlements: 'settlements',
  'fleet support fuel': 'fleetSupportFuel',
  'fleet repairs, parts & tools': 'fleetRepairs',
  'fleet & cargo insurance': 'insurance',
  'yard rent & facility maintenance': 'yardRent',
  'software/compliance/admin': 'softwareAdmin',
  'owner draws / distributions': 'ownerDraws',
  'not counted': 'notCounted',
};

// What a keyword tells the stand-in's "AI".
const AI_RULES = [
  [/fuel|pilot|loves|flying j/i, 'fleetSupportFuel', 'high', 'A fuel stop.'],
  [/insur/i, 'insurance', 'high', 'An insurance premium.'],
  [/repair|tire|service/i, 'fleetRepairs', 'medium', 'Looks like a repair shop.'],
  [/transfer to owner|owner draw/i, 'ownerDraws', 'medium', 'Money to the owner.'],
];

function wordsOf(text) {
  return text.toLowerCase().replace(/[^a-z ]/g, ' ').split(/\s+/).filter((word) => word.length > 3).slice(0, 2).join(' ');
}

// The preview of an uploaded file: what reads, what is already on file, and the proposed categories.
function readStatement(store, fileName, bytes) {
  const problems = [];
  const lines = [];
  let format = 'columns';
  if (/\.xlsx$/i.test(fileName)) {
    problems.push({ row: 0, reason: 'The stand-in reads CSV files only.' });
  } else {
    const rows = csvRows(bytes.toString('utf8'));
    const header = rows[0]?.map((cell) => cell.toLowerCase()) ?? [];
    const hasHeader = header.includes('date') && header.includes('amount');
    if (!hasHeader && rows[0]?.length === 5 && readDate(rows[0][0])) format = 'wellsFargo';
    else if (hasHeader && header.includes('category')) format = 'ownerLog';
    const column = (name, fallback) => (hasHeader ? header.indexOf(name) : fallback);
    const at = { date: column('date', 0), amount: column('amount', 1), description: column('description', 4), category: column('category', -1) };
    rows.slice(hasHeader ? 1 : 0).forEach((row, index) => {
      const number = index + (hasHeader ? 2 : 1);
      const date = readDate(row[at.date] ?? '');
      const amount = readAmount(row[at.amount] ?? '');
      const description = (row[at.description] ?? '').trim();
      if (!date) return problems.push({ row: number, reason: 'The date does not read.' });
      if (amount === null || amount === 0) return problems.push({ row: number, reason: 'The amount does not read.' });
      const filedAs = at.category >= 0 ? row[at.category] || null : null;
      lines.push({ key: `r${number}`, date, description, payee: null, reference: /^CHECK (\d+)$/i.exec(description)?.[1] ?? null, amount, filedAs });
    });
  }
  let alreadyIn = 0;
  const fresh = [];
  for (const line of lines) {
    const sameDay = store.lines.filter((one) => one.date === line.date && Math.round(one.amount * 100) === Math.round(line.amount * 100));
    if (sameDay.some((one) => one.description === line.description)) {
      alreadyIn++;
      continue;
    }
    const maybeIn = sameDay.length > 0;
    let category = null;
    let categorySource = null;
    let basis = null;
    let ai = null;
    const fromFile = line.filedAs ? LABELS[line.filedAs.toLowerCase()] ?? null : null;
    const history = store.lines.filter((one) => one.category && wordsOf(one.description) !== '' && wordsOf(one.description) === wordsOf(line.description));
    if (fromFile) [category, categorySource] = [fromFile, 'file'];
    else if (history.length > 0) [category, categorySource, basis] = [history[0].category, 'suggested', history.length];
    else {
      const rule = AI_RULES.find(([pattern]) => pattern.test(line.description));
      ai = rule ? { category: rule[1], confidence: rule[2], reason: rule[3], model: 'stand-in' } : { category: null, confidence: 'low', reason: 'Nothing in the words says what it was.', model: 'stand-in' };
      // A sure guess is filed; the others are offered.
      if (rule && rule[2] === 'high') [category, categorySource] = [rule[1], 'ai'];
    }
    fresh.push({ ...line, category, categorySource, basis, maybeIn, ai });
  }
  const dates = lines.map((line) => line.date).sort();
  return {
    fileName,
    format,
    rows: lines.length + problems.filter((problem) => problem.row > 0).length,
    from: dates[0] ?? null,
    to: dates[dates.length - 1] ?? null,
    newLines: fresh.filter((line) => !line.maybeIn).length,
    alreadyIn,
    maybeIn: fresh.filter((line) => line.maybeIn).length,
    needCategory: fresh.filter((line) => !line.category).length,
    problems,
    lines: fresh,
    aiSuggested: fresh.filter((line) => line.categorySource === 'ai').length,
    aiHints: fresh.filter((line) => line.ai?.category && !line.category).length,
    aiNote: fresh.some((line) => line.ai) ? 'The stand-in’s AI files only what it is sure of.' : null,
  };
}

function takeUpload(store, me, upload) {
  const parts = formParts(upload);
  if (typeof parts === 'string') return badRequest(parts);
  const key = parts.find((part) => part.name === 'clientKey' && part.filename === null)?.data.toString('utf8') ?? '';
  const file = parts.find((part) => part.name === 'file' && part.filename !== null);
  const problems = [];
  if (!/^[0-9a-f]{32}$/.test(key)) problems.push('clientKey must be 32 lower-case hex characters');
  if (!file) problems.push('file must be sent');
  else if (file.data.length === 0) problems.push('file must not be empty');
  else if (file.data.length > MOST_UPLOAD) return answer(413, { message: 'A statement can be up to 5 MB.' });
  if (problems.length) return badRequest(problems);
  // The same upload sent again is the one already read.
  const known = store.imports.find((one) => one.clientKey === key && one.userId === me.id);
  if (known) return answer(200, { upload: preview(known) });
  const read = readStatement(store, file.filename, file.data);
  const record = { id: `imp${++store.seq}`, clientKey: key, userId: me.id, createdBy: me.name, createdAt: new Date(store.now()).toISOString(), status: 'pending', added: 0, undoneAt: null, undoneBy: null, ...read };
  store.imports.push(record);
  return answer(201, { upload: preview(record) });
}

function preview(record) {
  const { clientKey, userId, status, added, undoneAt, undoneBy, createdBy, createdAt, ...shown } = record;
  return shown;
}

function listed(record) {
  const { id, fileName, format, status, added, from, to, createdAt, createdBy, undoneAt, undoneBy } = record;
  return { id, fileName, format, status, added, from, to, createdAt, createdBy, undoneAt, undoneBy };
}

function commit(store, me, record, body) {
  if (record.status !== 'pending') return answer(409, { message: 'This upload was already added.' });
  const categories = body?.categories ?? {};
  const include = Array.isArray(body?.include) ? body.include : [];
  if (typeof categories !== 'object' || categories === null || Array.isArray(categories)) return badRequest('categories must be an object');
  for (const value of Object.values(categories)) if (value !== null && !CATEGORIES.includes(value)) return badRequest('categories must name cash-flow categories');
  let added = 0;
  let skipped = 0;
  for (const line of record.lines) {
    if (line.maybeIn && !include.includes(line.key)) {
      skipped++;
      continue;
    }
    const category = Object.hasOwn(categories, line.key) ? categories[line.key] : line.category;
    const by = Object.hasOwn(categories, line.key) ? (category ? 'person' : null) : line.categorySource === 'ai' ? 'ai' : line.categorySource;
    store.addLine({ date: line.date, description: line.description, amount: line.amount, reference: line.reference, filedAs: line.filedAs, category, categorizedBy: category ? by : null, source: 'import', importId: record.id, fileName: record.fileName, createdBy: me.name });
    added++;
  }
  Object.assign(record, { status: 'done', added });
  return answer(200, { added, skipped });
}

// QuickBooks

const BOOKS = 'stand-in-books';

// QuickBooks' register for the month: the bank's lines but the last (not entered yet), each
// a few days later for checks, and one check written but not cashed.
function reconciliation(store, month, bankAccount) {
  const bankLines = store.lines.filter((line) => line.date.startsWith(`${month}-`)).sort((a, b) => a.date.localeCompare(b.date) || a.id.localeCompare(b.id, 'en', { numeric: true }));
  const bankEntry = (line) => ({ key: `bank:${line.id}`, id: line.id, date: line.date, amount: line.amount, description: line.description, reference: line.reference });
  const resolved = (key) => store.resolutions.get(`${month}|${key}`) ?? null;
  const booksOf = (line, at) => ({
    key: `qb:${month}:${at}`,
    date: line.date,
    amount: line.amount,
    type: line.amount > 0 ? 'Deposit' : line.reference ? 'Check' : 'Expense',
    num: line.reference,
    name: line.description.split(' ').slice(0, 2).join(' '),
    memo: null,
    split: line.category ?? null,
    cleared: at % 2 === 0 ? 'C' : null,
  });
  const matched = bankLines.slice(0, -1).map((line, at) => ({ bank: bankEntry(line), quickbooks: booksOf(line, at), days: 0 }));
  const bankOnly = bankLines.slice(-1).map((line) => ({ ...bankEntry(line), ...withResolution(resolved(`bank:${line.id}`)) }));
  const open = { key: `qb:${month}:open-check`, date: `${month}-28`, amount: -1_325, type: 'Check', num: '1190', name: 'Sun Valley Tire', memo: 'Four steer tires', split: 'Fleet Repairs', cleared: null };
  const quickbooksOnly = [{ ...open, ...withResolution(resolved(open.key)) }];
  const totals = (entries) => ({
    count: entries.length,
    in: cents(entries.filter((entry) => entry.amount > 0).reduce((sum, entry) => sum + entry.amount, 0)),
    out: cents(-entries.filter((entry) => entry.amount < 0).reduce((sum, entry) => sum + entry.amount, 0)),
  });
  return {
    month,
    bankAccount,
    books: BOOKS,
    read: { at: new Date(store.now() - 60 * 60_000).toISOString() },
    bankLines: bankLines.length,
    bank: totals(bankLines),
    quickbooks: totals([...matched.map((pair) => pair.quickbooks), open]),
    matched,
    bankOnly,
    quickbooksOnly,
  };
}

function withResolution(resolution) {
  return resolution ? { resolution } : {};
}

const REASONS = ['added_to_quickbooks', 'timing', 'bank_error', 'not_needed', 'other'];

export const routes = [
  { method: 'GET', path: '/financials/summary', roles: MANAGERS, readOnlyView: false, handler: ({ service }) => answer(200, summary(service.financials)) },
  { method: 'GET', path: '/financials/receivables', roles: MANAGERS, readOnlyView: false, handler: ({ service }) => answer(200, receivables(service.financials)) },
  {
    method: 'GET',
    path: '/financials/cash-flow',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, query }) => answer(200, cashFlow(service.financials, query.get('view') === 'bank' ? 'bank' : 'profit')),
  },
  {
    method: 'PUT',
    path: '/financials/cash-flow/settings',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, body, me }) => {
      const { problems, values } = checkSettings(body);
      if (problems.length) return badRequest(problems);
      const store = service.financials;
      store.settings = { ...values, updatedAt: new Date(store.now()).toISOString(), updatedBy: me.name };
      return answer(200, cashFlow(store, 'profit').settings);
    },
  },
  {
    method: 'GET',
    path: '/financials/cash-flow/export',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ query }) => {
      const view = query.get('view');
      if (view !== 'profit' && view !== 'bank') return badRequest('view is profit or bank');
      return {
        status: 200,
        // Not a workbook: the stand-in only stands in for the download.
        body: Buffer.from(`stand-in ${view} workbook\n`),
        contentType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
        headers: { 'Content-Disposition': `attachment; filename="druvo-${view}.xlsx"` },
      };
    },
  },
  { method: 'GET', path: '/financials/bank/transactions', roles: ADMIN, readOnlyView: false, handler: ({ service, query }) => answer(200, transactions(service.financials, query)) },
  {
    method: 'POST',
    path: '/financials/bank/transactions',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, body, me }) => {
      const problems = lineProblems(body ?? {}, false);
      if (problems.length) return badRequest(problems);
      const { date, description, amount, category = null, reference = null, notes = null } = body;
      const line = service.financials.addLine({ date, description: description.trim(), amount, category, categorizedBy: category ? 'person' : null, reference, notes, source: 'manual', createdBy: me.name });
      return answer(201, line);
    },
  },
  {
    method: 'PATCH',
    path: '/financials/bank/transactions/:id',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => {
      const store = service.financials;
      const line = store.lines.find((one) => one.id === params.id);
      if (!line) return notFound('No such bank line.');
      const fields = body ?? {};
      const problems = lineProblems(fields, true);
      if (problems.length) return badRequest(problems);
      if (line.source !== 'manual' && Object.keys(fields).some((key) => key !== 'category' && key !== 'notes')) {
        return badRequest('Only lines added by hand can be changed here; a statement’s lines keep what the bank wrote.');
      }
      Object.assign(line, fields, { updatedAt: new Date(store.now()).toISOString(), updatedBy: me.name });
      if (Object.hasOwn(fields, 'category')) line.categorizedBy = fields.category ? 'person' : null;
      return answer(200, line);
    },
  },
  {
    method: 'DELETE',
    path: '/financials/bank/transactions/:id',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const store = service.financials;
      const line = store.lines.find((one) => one.id === params.id);
      if (!line) return notFound('No such bank line.');
      if (line.source !== 'manual') return badRequest('Only lines added by hand can be deleted; undo the upload to take a statement’s lines out.');
      store.lines = store.lines.filter((one) => one !== line);
      return answer(204, null);
    },
  },
  {
    method: 'POST',
    path: '/financials/bank/imports',
    roles: ADMIN,
    readOnlyView: false,
    bodyLimit: MOST_UPLOAD + 64 * 1024,
    handler: ({ service, me, upload }) => takeUpload(service.financials, me, upload),
  },
  {
    method: 'GET',
    path: '/financials/bank/imports/waiting',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, me, query }) => {
      const key = query.get('key');
      const mine = service.financials.imports.filter((one) => one.userId === me.id && one.status === 'pending');
      const found = key ? mine.find((one) => one.clientKey === key) : mine[mine.length - 1];
      return answer(200, { upload: found ? preview(found) : null });
    },
  },
  {
    method: 'POST',
    path: '/financials/bank/imports/:id/commit',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => {
      const record = service.financials.imports.find((one) => one.id === params.id);
      if (!record) return notFound('No such upload.');
      return commit(service.financials, me, record, body);
    },
  },
  {
    method: 'GET',
    path: '/financials/bank/imports',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => answer(200, { items: [...service.financials.imports].reverse().slice(0, 50).map(listed) }),
  },
  {
    method: 'DELETE',
    path: '/financials/bank/imports/:id',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params, me }) => {
      const store = service.financials;
      const record = store.imports.find((one) => one.id === params.id);
      if (!record) return notFound('No such upload.');
      if (record.status !== 'done') return answer(409, { message: 'Only an upload that was added can be undone.' });
      const before = store.lines.length;
      store.lines = store.lines.filter((line) => line.importId !== record.id);
      Object.assign(record, { status: 'undone', undoneAt: new Date(store.now()).toISOString(), undoneBy: me.name });
      return answer(200, { removed: before - store.lines.length });
    },
  },
  {
    method: 'GET',
    path: '/quickbooks/reconciliation',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, query }) => {
      const month = query.get('month') ?? '';
      if (!MONTH.test(month)) return badRequest('month must be YYYY-MM');
      return answer(200, reconciliation(service.financials, month, service.quickbooks.bankAccount));
    },
  },
  {
    method: 'PUT',
    path: '/quickbooks/reconciliation/:month/items/:key',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => {
      const store = service.financials;
      if (!MONTH.test(params.month)) return badRequest('month must be YYYY-MM');
      const { resolution, note = null } = body ?? {};
      const problems = [];
      if (!REASONS.includes(resolution)) problems.push('resolution must be a reason');
      if (note !== null && !(typeof note === 'string' && note.trim().length <= 500)) problems.push('note must be a text of at most 500 characters');
      if (resolution === 'other' && !(typeof note === 'string' && note.trim())) problems.push('a note must say what it was');
      if (body?.books !== undefined && body.books !== BOOKS) problems.push('books name other books');
      if (problems.length) return badRequest(problems);
      const saved = { resolution, note: note?.trim() || null, resolvedAt: new Date(store.now()).toISOString(), resolvedByName: me.name };
      store.resolutions.set(`${params.month}|${params.key}`, saved);
      return answer(200, saved);
    },
  },
  {
    method: 'DELETE',
    path: '/quickbooks/reconciliation/:month/items/:key',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, params }) => {
      service.financials.resolutions.delete(`${params.month}|${params.key}`);
      return answer(204, null);
    },
  },
];
