// Pay plans: a driver's percent of each kind of load money and the truck costs
// taken off a driver who pays them; the current and the proposed plan, what is
// saved of them, and the arithmetic of one driver under a plan.

import { fieldsOf, numberOrNone, textOrNone, type Fields } from "./answer-fields";
import { roundCents } from "./financial-formats";
import type { DriverStatement, EarningKind } from "./pay-model";
import { roundTenth, toCents } from "./pay-words";

export const PERCENT_KINDS = ["lineHaul", "drops", "detention", "fuelSurcharge"] as const;
export type PercentKind = (typeof PERCENT_KINDS)[number];
export const PERCENT_LABELS: Record<PercentKind, string> = {
  lineHaul: "Line haul",
  drops: "Drops",
  detention: "Detention",
  fuelSurcharge: "Fuel surcharge",
};

export const COST_KINDS = ["insurance", "license", "eld", "prepass", "fuelTax", "maintenance"] as const;
export type CostKind = (typeof COST_KINDS)[number];
export const COST_LABELS: Record<CostKind, string> = {
  insurance: "Insurance",
  license: "License",
  eld: "ELD",
  prepass: "Prepass",
  fuelTax: "Fuel tax",
  maintenance: "Maintenance fund",
};

export const MOST_COST = 100_000;
export const MOST_TRUCKS = 1_000;
export const MOST_TERMS = 100;
export const MOST_NAME = 120;

export interface PayPlan {
  /** None: the kind is paid as the statement paid it. */
  percents: Record<PercentKind, number | null>;
  truckCosts: Record<CostKind, number>;
}

export interface DriverTerms {
  name: string;
  lineHaul: number | null;
  fuelSurcharge: number | null;
  truckCosts: number | null;
}

export interface PayPlans {
  current: PayPlan;
  proposed: PayPlan;
  trucks: number | null;
  driverTerms: DriverTerms[];
}

export const DEFAULT_PROPOSED: PayPlan = {
  percents: { lineHaul: 80, drops: 80, detention: null, fuelSurcharge: 100 },
  truckCosts: { insurance: 527.83, license: 50, eld: 25.85, prepass: 7.75, fuelTax: 48, maintenance: 0 },
};

/** The older browser-only copy of the proposed plan: read, never written. */
export const LOCAL_PLAN_KEY = "druvo.financials.payPlan.v1";

const isPercent = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value) && value >= 0 && value <= 100;
const isCost = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value) && value >= 0 && value <= MOST_COST;

/** The plan's truck costs added up, to the cent. */
export function planCosts(plan: PayPlan): number {
  return roundCents(COST_KINDS.reduce((sum, kind) => sum + plan.truckCosts[kind], 0));
}

export function samePlan(a: PayPlan, b: PayPlan): boolean {
  return (
    PERCENT_KINDS.every((kind) => a.percents[kind] === b.percents[kind]) &&
    COST_KINDS.every((kind) => toCents(a.truckCosts[kind]) === toCents(b.truckCosts[kind]))
  );
}

export function samePlans(a: PayPlans, b: PayPlans): boolean {
  return (
    samePlan(a.current, b.current) &&
    samePlan(a.proposed, b.proposed) &&
    a.trucks === b.trucks &&
    a.driverTerms.length === b.driverTerms.length &&
    a.driverTerms.every((terms, i) => {
      const other = b.driverTerms[i];
      return (
        terms.name === other.name &&
        terms.lineHaul === other.lineHaul &&
        terms.fuelSurcharge === other.fuelSurcharge &&
        terms.truckCosts === other.truckCosts
      );
    })
  );
}

/** Whole cents of the entries of one kind: what was paid by the percent, and the base. */
function kindSums(statements: readonly DriverStatement[], kind: EarningKind): { amount: number; base: number; fixed: number; entries: number } {
  let amount = 0;
  let base = 0;
  let fixed = 0;
  let entries = 0;
  for (const statement of statements) {
    for (const entry of statement.earningsByKind) {
      if (entry.kind !== kind) continue;
      amount += entry.amount;
      base += entry.base;
      fixed += entry.fixed;
      entries += 1;
    }
  }
  return { amount, base, fixed, entries };
}

/** The percent Quarro paid of a kind over these statements, to one decimal; null when it cannot be told. */
export function paidPercent(statements: readonly DriverStatement[], kind: EarningKind): number | null {
  const { amount, base } = kindSums(statements, kind);
  if (toCents(base) === 0) return null;
  const percent = roundTenth((amount / base) * 100);
  return percent >= 0 && percent <= 100 ? percent : null;
}

/** "today 75%", "today a flat rate" or "none this period". */
export function paidNote(statements: readonly DriverStatement[], kind: PercentKind): string {
  const percent = paidPercent(statements, kind);
  if (percent !== null) return `today ${percent}%`;
  const { fixed, entries } = kindSums(statements, kind);
  return entries > 0 && toCents(fixed) !== 0 ? "today a flat rate" : "none this period";
}

/** The most frequent positive amount to the cent (the larger on a tie), or 0. */
function mostFrequent(amounts: readonly number[]): number {
  const counts = new Map<number, number>();
  for (const amount of amounts) {
    const cents = toCents(amount);
    if (cents > 0) counts.set(cents, (counts.get(cents) ?? 0) + 1);
  }
  let best = 0;
  let bestCount = 0;
  for (const [cents, count] of counts) {
    if (count > bestCount || (count === bestCount && cents > best)) {
      best = cents;
      bestCount = count;
    }
  }
  return best / 100;
}

/** The current plan as Quarro paid this period's statements. */
export function planFromStatements(statements: readonly DriverStatement[]): PayPlan {
  const percents = Object.fromEntries(PERCENT_KINDS.map((kind) => [kind, paidPercent(statements, kind)])) as PayPlan["percents"];
  return {
    percents,
    truckCosts: {
      insurance: mostFrequent(statements.map((statement) => statement.truckCosts.insurance)),
      license: mostFrequent(statements.map((statement) => statement.truckCosts.license)),
      eld: 0,
      prepass: 0,
      fuelTax: 0,
      maintenance: 0,
    },
  };
}

/** A stored plan read over `defaults`: what is out of range keeps the default. */
export function mergePlan(stored: unknown, defaults: PayPlan): PayPlan {
  const fields = fieldsOf(stored) ?? {};
  const percents = fieldsOf(fields.percents) ?? {};
  const costs = fieldsOf(fields.truckCosts);
  const plan: PayPlan = { percents: { ...defaults.percents }, truckCosts: { ...defaults.truckCosts } };
  for (const kind of PERCENT_KINDS) {
    const value = percents[kind];
    if (value === null || isPercent(value)) plan.percents[kind] = value;
  }
  for (const kind of COST_KINDS) {
    const value = costs?.[kind];
    if (isCost(value)) plan.truckCosts[kind] = value;
  }
  // Plans saved before the maintenance fund existed had none.
  if (costs && !Object.hasOwn(costs, "maintenance")) plan.truckCosts.maintenance = 0;
  return plan;
}

/** A name individual terms may be kept under: trimmed, 1 to 120 characters. */
export function termsName(name: string): string | null {
  const trimmed = name.trim();
  return trimmed.length >= 1 && trimmed.length <= MOST_NAME ? trimmed : null;
}

export function readTrucks(value: unknown): number | null {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= MOST_TRUCKS ? value : null;
}

function readTerms(value: unknown): DriverTerms[] {
  if (!Array.isArray(value)) return [];
  const terms: DriverTerms[] = [];
  const names = new Set<string>();
  for (const entry of value) {
    const fields = fieldsOf(entry);
    const name = typeof fields?.name === "string" ? termsName(fields.name) : null;
    if (!fields || !name || names.has(name)) continue;
    const read: DriverTerms = {
      name,
      lineHaul: isPercent(fields.lineHaul) ? fields.lineHaul : null,
      fuelSurcharge: isPercent(fields.fuelSurcharge) ? fields.fuelSurcharge : null,
      truckCosts: isCost(fields.truckCosts) ? fields.truckCosts : null,
    };
    if (read.lineHaul === null && read.fuelSurcharge === null && read.truckCosts === null) continue;
    names.add(name);
    terms.push(read);
    if (terms.length === MOST_TERMS) break;
  }
  return terms;
}

/** Saved plans read over the fallback plans. */
export function readPlans(value: unknown, fallback: PayPlans): PayPlans | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  return {
    current: mergePlan(fields.current, fallback.current),
    proposed: mergePlan(fields.proposed, fallback.proposed),
    trucks: readTrucks(fields.trucks),
    driverTerms: readTerms(fields.driverTerms),
  };
}

export interface PayPlansAnswer {
  plans: PayPlans | null;
  updatedAt: string | null;
  updatedByName: string | null;
}

/** The answer of GET and PUT /financials/pay-plans. */
export function readPayPlansAnswer(answer: unknown, fallback: PayPlans): PayPlansAnswer {
  const fields: Fields = fieldsOf(answer) ?? {};
  return { plans: readPlans(fields.plans, fallback), updatedAt: textOrNone(fields.updatedAt), updatedByName: textOrNone(fields.updatedByName) };
}

/** The JSON body of PUT /financials/pay-plans. */
export function plansBody(plans: PayPlans): string {
  const plan = (p: PayPlan) => ({ percents: { ...p.percents }, truckCosts: { ...p.truckCosts } });
  return JSON.stringify({
    current: plan(plans.current),
    proposed: plan(plans.proposed),
    trucks: plans.trucks,
    driverTerms: plans.driverTerms.map(({ name, lineHaul, fuelSurcharge, truckCosts }) => ({ name, lineHaul, fuelSurcharge, truckCosts })),
  });
}

/** The proposed plan of the older local copy, or null when there is none to read. */
export function readLocalPlan(text: string | null): PayPlan | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    return fieldsOf(value) ? mergePlan(value, DEFAULT_PROPOSED) : null;
  } catch {
    return null;
  }
}

/** What is shown while nothing saved is known: Quarro's rates now, and the old local proposal or the default. */
export function fallbackPlans(statements: readonly DriverStatement[], local: PayPlan | null): PayPlans {
  return { current: planFromStatements(statements), proposed: local ?? DEFAULT_PROPOSED, trucks: null, driverTerms: [] };
}

// --- The boxes ----------------------------------------------------------------------

export const PLAN_PERCENT_MESSAGE = "A number from 0 to 100, or empty to pay it as Quarro paid it.";
export const PLAN_COST_MESSAGE = "A dollar amount from 0 to 100,000.";
export const TRUCKS_MESSAGE = "A whole number from 1 to 1,000, or empty.";
export const TERMS_PERCENT_MESSAGE = "A number from 0 to 100, or empty to follow the plan.";
export const TERMS_COST_MESSAGE = "A dollar amount from 0 to 100,000, or empty to follow the plan.";

export type BoxKind = "percent" | "cost" | "trucks" | "termsPercent" | "termsCost";
/** A box's value, or its message; a null message keeps the last value without one. */
export type BoxRead = { ok: true; value: number | null } | { ok: false; message: string | null };

export interface NumberRule {
  max: number;
  whole?: boolean;
  /** What an empty box means: none, 0, or keep the last value. */
  empty: "none" | "zero" | "keep";
  message: string;
}

export const BOX_RULES: Record<BoxKind, NumberRule> = {
  percent: { max: 100, empty: "none", message: PLAN_PERCENT_MESSAGE },
  cost: { max: MOST_COST, empty: "zero", message: PLAN_COST_MESSAGE },
  trucks: { max: MOST_TRUCKS, whole: true, empty: "none", message: TRUCKS_MESSAGE },
  termsPercent: { max: 100, empty: "none", message: TERMS_PERCENT_MESSAGE },
  termsCost: { max: MOST_COST, empty: "none", message: TERMS_COST_MESSAGE },
};

/** A number box's text under its rule: from 0 (1 for whole numbers) to the rule's most. */
export function readNumberBox(text: string, rule: NumberRule): BoxRead {
  const trimmed = text.trim();
  if (trimmed === "") {
    if (rule.empty === "keep") return { ok: false, message: null };
    return { ok: true, value: rule.empty === "zero" ? 0 : null };
  }
  const refused: BoxRead = { ok: false, message: rule.message };
  if (!/^(\d+\.?\d*|\.\d+)$/.test(trimmed)) return refused;
  const value = Number(trimmed);
  if (rule.whole && !(Number.isInteger(value) && value >= 1)) return refused;
  return value >= 0 && value <= rule.max ? { ok: true, value } : refused;
}

/** A box's text: its value (null for empty where empty means none), or its message. */
export function readBox(kind: BoxKind, text: string): BoxRead {
  return readNumberBox(text, BOX_RULES[kind]);
}

/** What a box shows for a value. */
export function boxText(value: number | null): string {
  return value === null ? "" : String(value);
}

// --- One driver under a plan ----------------------------------------------------------

const PLAN_KIND: Partial<Record<EarningKind, PercentKind>> = {
  lineHaul: "lineHaul",
  drops: "drops",
  detention: "detention",
  fuelSurcharge: "fuelSurcharge",
};

export interface Figures {
  loadsRevenue: number;
  lineHaul: number;
  earnings: number;
  truckCosts: number;
  driverKeeps: number;
  companyShare: number;
  companyGets: number;
}

/** The percents and truck costs a plan gives one driver, with individual terms where set. */
export function termsFor(plan: PayPlan, terms: DriverTerms | null): { percents: PayPlan["percents"]; truckCosts: number } {
  return {
    percents: {
      ...plan.percents,
      lineHaul: terms?.lineHaul ?? plan.percents.lineHaul,
      fuelSurcharge: terms?.fuelSurcharge ?? plan.percents.fuelSurcharge,
    },
    truckCosts: terms?.truckCosts ?? planCosts(plan),
  };
}

/** One driver's figures under a plan. */
export function driverFigures(statement: DriverStatement, plan: PayPlan, paysTruckCosts: boolean, terms: DriverTerms | null = null): Figures {
  const applied = termsFor(plan, terms);
  const loadsRevenue = roundCents(statement.earningsByKind.reduce((sum, entry) => sum + entry.base, 0));
  const lineHaul = roundCents(statement.earningsByKind.filter((entry) => entry.kind === "lineHaul").reduce((sum, entry) => sum + entry.base, 0));
  let earnings = 0;
  for (const entry of statement.earningsByKind) {
    const kind = PLAN_KIND[entry.kind];
    const percent = kind ? applied.percents[kind] : null;
    earnings += percent === null ? roundCents(entry.amount + entry.fixed) : roundCents((entry.base * percent) / 100 + entry.fixed);
  }
  earnings = roundCents(earnings);
  const truckCosts = paysTruckCosts ? applied.truckCosts : 0;
  const companyShare = roundCents(loadsRevenue - earnings);
  return {
    loadsRevenue,
    lineHaul,
    earnings,
    truckCosts,
    driverKeeps: roundCents(earnings - truckCosts),
    companyShare,
    companyGets: roundCents(companyShare + truckCosts),
  };
}

/** The terms saved under a driver's name, or null. */
export function termsOf(plans: PayPlans, name: string): DriverTerms | null {
  const key = termsName(name);
  return key ? (plans.driverTerms.find((terms) => terms.name === key) ?? null) : null;
}

/** Whether a driver's individual terms change the proposed figures. */
export function termsInEffect(statement: DriverStatement, plans: PayPlans, paysTruckCosts: boolean): boolean {
  const terms = termsOf(plans, statement.name);
  if (!terms) return false;
  const own = driverFigures(statement, plans.proposed, paysTruckCosts, terms);
  const plain = driverFigures(statement, plans.proposed, paysTruckCosts);
  return toCents(own.earnings) !== toCents(plain.earnings) || toCents(own.truckCosts) !== toCents(plain.truckCosts);
}

/** The plans with one driver's terms set, or removed when all three are empty. */
export function withTerms(plans: PayPlans, terms: DriverTerms): PayPlans {
  const rest = plans.driverTerms.filter((entry) => entry.name !== terms.name);
  const empty = terms.lineHaul === null && terms.fuelSurcharge === null && terms.truckCosts === null;
  if (empty) return { ...plans, driverTerms: rest };
  const at = plans.driverTerms.findIndex((entry) => entry.name === terms.name);
  if (at < 0 && plans.driverTerms.length >= MOST_TERMS) return plans;
  const driverTerms = at < 0 ? [...plans.driverTerms, terms] : plans.driverTerms.map((entry, i) => (i === at ? terms : entry));
  return { ...plans, driverTerms };
}

export const TERMS_LIMIT =
  "Individual terms are kept for up to 100 drivers. Clear another driver’s terms to add this one.";

/** Whether terms may be added for this name: a valid name, and room for one more. */
export function termsRefusal(plans: PayPlans, name: string): string | null {
  const key = termsName(name);
  if (!key) return null;
  if (plans.driverTerms.some((terms) => terms.name === key)) return null;
  return plans.driverTerms.length >= MOST_TERMS ? TERMS_LIMIT : null;
}
