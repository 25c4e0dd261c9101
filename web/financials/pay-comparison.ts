// "Pay comparison": the current plan against the proposed one on one pay period's
// statements, and the sentences that say what the difference comes to.

import { roundCents } from "./financial-formats";
import { paysTruckCosts, type DriverStatement } from "./pay-model";
import {
  PERCENT_KINDS,
  PERCENT_LABELS,
  driverFigures,
  paidPercent,
  planCosts,
  termsInEffect,
  termsName,
  termsOf,
  termsFor,
  type Figures,
  type PayPlans,
  type PercentKind,
} from "./pay-plans";
import { centsMoney, centsSize, counted, joinWords, oneDecimalNumber, percentNumber, roundTenth, toCents } from "./pay-words";

export interface ComparisonRow {
  statement: DriverStatement;
  name: string;
  pays: boolean;
  loadsRevenue: number;
  lineHaul: number;
  current: Figures;
  proposed: Figures;
  /** Proposed driver keeps less current, in cents. */
  driverChange: number;
  companyChange: number;
  termsInEffect: boolean;
  /** Terms are saved under this name. */
  termsSaved: boolean;
  /** The name can carry individual terms. */
  termsNameValid: boolean;
}

export interface PlanTotals {
  earnings: number;
  truckCosts: number;
  driverKeeps: number;
  companyShare: number;
  companyGets: number;
  leftWith: number;
}

export interface Comparison {
  rows: ComparisonRow[];
  drivers: number;
  payers: number;
  loadsRevenue: number;
  lineHaul: number;
  current: PlanTotals;
  proposed: PlanTotals;
  /** In cents: proposed driver keeps less current. */
  driverChange: number;
  companyChange: number;
  trucks: number;
  trucksSet: boolean;
  perTruck: number;
  bill: number;
  changedKinds: PercentKind[];
  driversOnOwnTerms: number;
}

/** Who pays truck costs at first: the statement took insurance or license off. */
export function startingPayers(statements: readonly DriverStatement[]): boolean[] {
  return statements.map(paysTruckCosts);
}

function totalsOf(figures: readonly Figures[], bill: number): PlanTotals {
  const sum = (pick: (f: Figures) => number) => roundCents(figures.reduce((total, f) => total + pick(f), 0));
  const companyGets = sum((f) => f.companyGets);
  return {
    earnings: sum((f) => f.earnings),
    truckCosts: sum((f) => f.truckCosts),
    driverKeeps: sum((f) => f.driverKeeps),
    companyShare: sum((f) => f.companyShare),
    companyGets,
    leftWith: roundCents(companyGets - bill),
  };
}

/**
 * Whether a percent kind differs between the plans: not when, for every driver, the
 * percents agree, the driver has no base of that kind, or one side pays as paid and the
 * other equals what that driver was paid.
 */
function kindChanged(kind: PercentKind, statements: readonly DriverStatement[], plans: PayPlans): boolean {
  return statements.some((statement) => {
    const current = plans.current.percents[kind];
    const proposed = termsFor(plans.proposed, termsOf(plans, statement.name)).percents[kind];
    if (current === proposed) return false;
    const base = statement.earningsByKind.filter((entry) => entry.kind === kind).reduce((sum, entry) => sum + entry.base, 0);
    if (toCents(base) === 0) return false;
    if (current === null || proposed === null) {
      const paid = paidPercent([statement], kind);
      return paid === null || (current ?? proposed) !== paid;
    }
    return true;
  });
}

/** The two plans over a period's statements; `payers` says who pays truck costs. */
export function comparePlans(statements: readonly DriverStatement[], plans: PayPlans, payers: readonly boolean[]): Comparison {
  const rows = statements.map((statement, i): ComparisonRow => {
    const pays = payers[i] ?? paysTruckCosts(statement);
    const terms = termsOf(plans, statement.name);
    const current = driverFigures(statement, plans.current, pays);
    const proposed = driverFigures(statement, plans.proposed, pays, terms);
    const driverChange = toCents(proposed.driverKeeps) - toCents(current.driverKeeps);
    return {
      statement,
      name: statement.name,
      pays,
      loadsRevenue: current.loadsRevenue,
      lineHaul: current.lineHaul,
      current,
      proposed,
      driverChange,
      companyChange: -driverChange,
      termsInEffect: termsInEffect(statement, plans, pays),
      termsSaved: terms !== null,
      termsNameValid: termsName(statement.name) !== null,
    };
  });
  const payerCount = rows.filter((row) => row.pays).length;
  const trucks = plans.trucks ?? payerCount;
  const perTruck = planCosts(plans.proposed);
  const bill = roundCents(trucks * perTruck);
  const current = totalsOf(rows.map((row) => row.current), bill);
  const proposed = totalsOf(rows.map((row) => row.proposed), bill);
  const driverChange = toCents(proposed.driverKeeps) - toCents(current.driverKeeps);
  const ownTerms = new Set(rows.filter((row) => row.termsInEffect).map((row) => termsName(row.name)));
  return {
    rows,
    drivers: rows.length,
    payers: payerCount,
    loadsRevenue: roundCents(rows.reduce((sum, row) => sum + row.loadsRevenue, 0)),
    lineHaul: roundCents(rows.reduce((sum, row) => sum + row.lineHaul, 0)),
    current,
    proposed,
    driverChange,
    companyChange: -driverChange,
    trucks,
    trucksSet: plans.trucks !== null,
    perTruck,
    bill,
    changedKinds: PERCENT_KINDS.filter((kind) => kindChanged(kind, statements, plans)),
    driversOnOwnTerms: ownTerms.size,
  };
}

// --- Sentences -------------------------------------------------------------------------

export const COMPARISON_INTRO =
  "The current plan against a proposed one, on this pay period’s loads. Change any figure in either plan to see what it does.";
export const CURRENT_PLAN_TEXT = "How the drivers are paid now. Reset to Quarro fills it with Quarro’s rates and deductions for this period.";
export const PROPOSED_PLAN_TEXT = "The new way of paying, to compare with the current plan.";
export const RESET_QUESTION = "Put Quarro’s rates and deductions for this period back into the current plan?";
export const RESET_SAVED = " This replaces the current plan’s figures, saved for everyone who opens Financials.";
export const RESET_SCREEN = " This replaces the current plan’s figures on this screen.";
export const INSURANCE_TEXT = "The yearly premium ÷ trucks ÷ pay periods a year, into the proposed plan’s Insurance.";
export const TRUCKS_HELP = "All the trucks the company runs, with or without a driver this period.";
export const SELECT_A_DRIVER = "Select a driver’s name to set individual terms in the proposed plan.";
export const TERMS_EDITOR_TEXT = "Proposed plan only. An empty box follows the plan.";
export const TERMS_NO_CHANGE = "These terms change nothing for this driver this period.";
export const COMPARISON_NOTES = [
  "Driver keeps: his earnings less the truck costs taken off him. Fuel, leases and advances are taken off the same under both plans and are left out.",
  "Company share: the loads’ revenue less the driver’s earnings — the company’s percentage of the loads. Truck costs from driver: what the plan takes off a driver who pays truck costs.",
  "Company gets = Company share + Truck costs from driver. The truck costs are already in it, so they are never added on top: on every row, Driver keeps + Company gets = Loads’ revenue.",
  "An empty percent pays that kind as Quarro paid it. The trucks are counted at the proposed plan’s truck costs under both plans, so they do not change the difference between them. Changing the proposed plan’s truck costs changes what the trucks cost under both plans too.",
  "Who pays truck costs starts from each driver’s Quarro statement: Insurance or License taken off.",
] as const;

/** The insurance a truck pays each period, or null until all three figures are above 0. */
export function insurancePerPeriod(premium: number | null, trucks: number | null, periods: number | null): number | null {
  if (!premium || !trucks || !periods || premium <= 0 || trucks <= 0 || periods <= 0) return null;
  return roundCents(premium / trucks / periods);
}

const kindWords = (kinds: readonly PercentKind[]) => joinWords(kinds.map((kind) => PERCENT_LABELS[kind].toLowerCase()));
const companySide = (percent: number) => `${percentNumber(100 - percent)}%`;

/** "(1 driver on individual terms)" or "(3 drivers on their own terms)", without brackets. */
function ownTermsWords(count: number): string {
  return count === 1 ? "1 driver on individual terms" : `${count} drivers on their own terms`;
}

/** The changed kinds grouped by their pair of percents: "20% instead of 25% of line haul". */
function kindsChangeWords(comparison: Comparison, plans: PayPlans): string {
  const groups = new Map<string, { current: number | null; proposed: number | null; kinds: PercentKind[] }>();
  for (const kind of comparison.changedKinds) {
    const current = plans.current.percents[kind];
    const proposed = plans.proposed.percents[kind];
    const key = `${current}|${proposed}`;
    const group = groups.get(key) ?? { current, proposed, kinds: [] };
    group.kinds.push(kind);
    groups.set(key, group);
  }
  return [...groups.values()]
    .map(({ current, proposed, kinds }) => {
      if (proposed === null) return `${kindWords(kinds)} as paid instead of ${companySide(current ?? 0)}`;
      if (current === null) return `${companySide(proposed)} of ${kindWords(kinds)} instead of as paid`;
      return `${companySide(proposed)} instead of ${companySide(current)} of ${kindWords(kinds)}`;
    })
    .join("; ");
}

/** What the proposed plan does in total, in one sentence. */
export function summarySentence(comparison: Comparison, plans: PayPlans): string {
  const a = comparison.driverChange;
  const r = toCents(comparison.proposed.companyShare) - toCents(comparison.current.companyShare);
  const s = toCents(comparison.proposed.truckCosts) - toCents(comparison.current.truckCosts);
  const own = comparison.driversOnOwnTerms > 0 ? ` (${ownTermsWords(comparison.driversOnOwnTerms)})` : "";
  const kinds = own ? "" : kindsChangeWords(comparison, plans);
  const ending = own || (kinds ? ` (${kinds})` : "");
  const parts: string[] = [];
  if (r !== 0) parts.push(`${a === 0 ? "the company’s share" : "its share"} ${r < 0 ? "falls" : "rises"} by ${centsSize(r)}${ending}`);
  if (s !== 0) parts.push(`the drivers pay ${centsSize(s)} ${s > 0 ? "more" : "less"} in truck costs${r === 0 ? own : ""}`);
  if (parts.length === 0) return `The proposed plan changes nothing in total${ending}.`;
  const lead =
    a > 0
      ? `Under the proposed plan the drivers together keep ${centsSize(a)} more and the company is left with ${centsSize(a)} less`
      : a < 0
        ? `Under the proposed plan the drivers together keep ${centsSize(a)} less and the company is left with ${centsSize(a)} more`
        : "In total the proposed plan changes nothing for the drivers or the company";
  return `${lead}: ${parts.join(", and ")}.`;
}

/** " Trucks is not set, so the 2 drivers who pay truck costs are counted."; "" when Trucks is set. */
function countedFromTicks(comparison: Comparison): string {
  if (comparison.trucksSet || comparison.trucks === 0) return "";
  return comparison.payers === 1
    ? " Trucks is not set, so the 1 driver who pays truck costs is counted."
    : ` Trucks is not set, so the ${comparison.payers} drivers who pay truck costs are counted.`;
}

export const TRUCKS_NOT_COUNTED = "What the trucks cost the company is not counted: Trucks is not set, and no driver pays truck costs.";

/** The sentence under the Trucks box. */
export function trucksSentence(comparison: Comparison): string {
  const { trucks } = comparison;
  if (trucks === 0) return TRUCKS_NOT_COUNTED;
  const what = trucks === 1 ? "What 1 truck costs the company" : `What ${trucks} trucks cost the company`;
  return `${what}: ${trucks} × ${centsMoney(toCents(comparison.perTruck))} = ${centsMoney(toCents(comparison.bill))} a period.${countedFromTicks(comparison)}`;
}

export interface LedgerRow {
  /** "+", "−", "=" or nothing; read as "plus", "minus", "equals". */
  operator: "" | "+" | "−" | "=";
  label: string;
  detail: string;
  current: number;
  proposed: number;
}

export const OPERATOR_WORDS: Record<LedgerRow["operator"], string> = { "": "", "+": "plus ", "−": "minus ", "=": "equals " };

/** "What the company is left with, all drivers together". */
export function companyLedger(comparison: Comparison): LedgerRow[] {
  const { trucks, payers } = comparison;
  const trucksLabel =
    trucks === 0 ? "What the trucks really cost" : trucks === 1 ? "What the 1 truck really costs" : `What the ${trucks} trucks really cost`;
  const trucksDetail =
    trucks === 0
      ? "Not counted: Trucks is not set, and no driver pays truck costs."
      : `${trucks} × ${centsMoney(toCents(comparison.perTruck))} a truck, the proposed plan’s truck costs.${countedFromTicks(comparison)}`;
  return [
    {
      operator: "",
      label: "Company share",
      detail: "The loads’ revenue less what the drivers earn.",
      current: comparison.current.companyShare,
      proposed: comparison.proposed.companyShare,
    },
    {
      operator: "+",
      label: "Truck costs from drivers",
      detail:
        payers === 0
          ? "No driver pays truck costs."
          : payers === 1
            ? "Taken off the 1 driver who pays truck costs."
            : `Taken off the ${payers} drivers who pay truck costs.`,
      current: comparison.current.truckCosts,
      proposed: comparison.proposed.truckCosts,
    },
    { operator: "=", label: "Company gets", detail: "", current: comparison.current.companyGets, proposed: comparison.proposed.companyGets },
    { operator: "−", label: trucksLabel, detail: trucksDetail, current: comparison.bill, proposed: comparison.bill },
    { operator: "=", label: "Company is left with", detail: "", current: comparison.current.leftWith, proposed: comparison.proposed.leftWith },
  ];
}

/** The difference the plans make to what the company is left with, and its sentence. */
export function leftWithSentence(comparison: Comparison): { difference: number; text: string } {
  const difference = toCents(comparison.proposed.leftWith) - toCents(comparison.current.leftWith);
  if (difference === 0) return { difference, text: "Both plans leave the company the same." };
  return {
    difference,
    text: `The proposed plan leaves the company ${centsSize(difference)} ${difference < 0 ? "less" : "more"} a period than the current plan.`,
  };
}

/** "Check, current plan: Driver keeps … + Company gets … = …, the loads’ revenue." */
export function checkSentence(which: "current" | "proposed", comparison: Comparison): string {
  const totals = comparison[which];
  const keeps = toCents(totals.driverKeeps);
  const gets = toCents(totals.companyGets);
  const revenue = toCents(comparison.loadsRevenue);
  const head = `Check, ${which} plan: Driver keeps ${centsMoney(keeps)} + Company gets ${centsMoney(gets)} = ${centsMoney(keeps + gets)}`;
  return keeps + gets === revenue ? `${head}, the loads’ revenue.` : `${head}, not the loads’ revenue of ${centsMoney(revenue)}: the figures do not add up.`;
}

/** The break-even lines; empty when there is nothing to say. */
export function breakEvenLines(comparison: Comparison, plans: PayPlans): string[] {
  if (comparison.driversOnOwnTerms > 0) return [`A break-even is not worked out for mixed terms (${ownTermsWords(comparison.driversOnOwnTerms)}).`];
  const others = comparison.changedKinds.filter((kind) => kind !== "lineHaul");
  const lineHaulChanged = comparison.changedKinds.includes("lineHaul");
  if (others.length > 0) {
    return [
      lineHaulChanged
        ? `The plans differ in more than the line-haul percent: they also pay ${kindWords(others)} differently, so a single break-even cannot be stated.`
        : `The plans pay ${kindWords(others)} differently, so a single break-even cannot be stated.`,
    ];
  }
  const lines: string[] = [];
  const current = plans.current.percents.lineHaul;
  const proposed = plans.proposed.percents.lineHaul;
  if (current !== null && proposed !== null && current !== proposed) {
    const t = proposed - current;
    const l = roundCents(planCosts(plans.proposed) - planCosts(plans.current));
    if (Math.sign(t) === Math.sign(l)) {
      const s = roundCents((100 * l) / t);
      lines.push(`On a driver who pays truck costs, both plans leave the company the same at ${centsMoney(toCents(s))} of line haul a period.`);
      lines.push(`The proposed plan leaves the company more only on drivers whose line haul is ${t > 0 ? "under" : "over"} ${centsMoney(toCents(s))} a period.`);
    } else {
      lines.push(`The proposed plan leaves the company ${t > 0 ? "less" : "more"} on every driver who pays truck costs, whatever his line haul.`);
    }
    const others = comparison.drivers - comparison.payers;
    if (others > 0) {
      const size = `${percentNumber(Math.abs(t))}%`;
      const way = t > 0 ? "less" : "more";
      lines.push(
        others === 1
          ? `On the 1 driver this period who does not pay truck costs, the proposed plan leaves the company ${size} of his line haul ${way}.`
          : `On the ${others} drivers this period who do not pay truck costs, the proposed plan leaves the company ${size} of their line haul ${way}.`,
      );
    }
  } else if (current !== proposed && lineHaulChanged) {
    lines.push("A break-even on each driver needs a line-haul percent in both plans.");
  }
  const lineHaul = toCents(comparison.lineHaul);
  if (proposed !== null && lineHaul > 0 && comparison.companyChange !== 0) {
    const share = proposed + (100 * comparison.companyChange) / lineHaul;
    if (share < 0 || share > 100) {
      lines.push(
        "This period, no share of line haul from 0 to 100% would leave the company with the same as under the current plan, with the proposed plan’s truck costs.",
      );
    } else {
      const even = roundTenth(share);
      if (even !== current) {
        lines.push(
          `This period, the company would be left with the same as under the current plan at about ${oneDecimalNumber(even)}/${oneDecimalNumber(roundTenth(100 - even))}: ${oneDecimalNumber(even)}% of line haul to the drivers, with the proposed plan’s truck costs.`,
        );
      }
    }
  }
  return lines;
}

/** "2 of 3" under Pays truck costs in the footer. */
export function payersLine(comparison: Comparison): string {
  return `${comparison.payers} of ${comparison.drivers}`;
}

/** "+$5.00", "−$5.00" or "—" for a change column. */
export function changeCell(cents: number): string {
  if (cents === 0) return "—";
  return cents > 0 ? `+${centsMoney(cents)}` : centsMoney(cents);
}

export const driversCount = (count: number) => counted(count, "driver", "drivers");
