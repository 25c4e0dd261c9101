// The earnings estimate: what a driver would take home on one period's loads under
// given terms, against another company's offer, and the sheet that is copied as a
// text message or printed. Every amount here is whole cents.

import { daysInclusive, parseCalendarDate } from "@/shell/calendar";
import { MONTH_NAMES } from "@/shell/formats";
import { paysTruckCosts, periodLabel, type DriverStatement, type PayLoad, type PayPeriod } from "./pay-model";
import { MOST_COST, planCosts, termsOf, type NumberRule, type PayPlans } from "./pay-plans";
import { centsMoney, counted, percentNumber, toCents, wholeNumber } from "./pay-words";

export interface EstimateTerms {
  /** Percent 0 to 100, or null: as paid. */
  lineHaul: number | null;
  fuelSurcharge: number | null;
  /** Dollars a period. */
  truckCosts: number;
}

export const OFFER_COSTS = ["insurance", "license", "eld", "prepass", "fuelTax", "other"] as const;
export type OfferCost = (typeof OFFER_COSTS)[number];
export const OFFER_COST_LABELS: Record<OfferCost, string> = {
  insurance: "Insurance",
  license: "License",
  eld: "ELD",
  prepass: "Prepass",
  fuelTax: "Fuel tax",
  other: "Other",
};

export interface OtherOffer {
  lineHaul: number;
  fuelSurcharge: number;
  costs: Record<OfferCost, number>;
}

/** Null: the average driver; else the index of the driver in the period. */
export type Basis = number | null;

export interface EstimateLoad {
  key: string;
  startsOn: string | null;
  orderNumber: string | null;
  from: string | null;
  to: string | null;
  loadedMiles: number | null;
  money: number;
  moneyPerMile: number | null;
  driverPay: number;
  driverPerMile: number | null;
}

export interface Estimate {
  isAverage: boolean;
  drivers: number;
  leftOut: number;
  loads: EstimateLoad[];
  revenue: number;
  earnings: number;
  truckCosts: number;
  fuel: number;
  takeHome: number;
  offLoads: number;
  perWeek: number | null;
  perLoadedMile: number | null;
  perTotalMile: number | null;
  milesMissing: number;
  routesMissing: number;
  list: { money: number; driverPay: number; loadedMiles: number; moneyPerMile: number | null; driverPerMile: number | null };
}

const hasMiles = (load: { loadedMiles: number | null }) => load.loadedMiles !== null && load.loadedMiles > 0;

/** The drivers of a basis, and how many with loads were left out of an average. */
export function basisDrivers(period: PayPeriod, basis: Basis): { drivers: DriverStatement[]; leftOut: number } {
  if (basis !== null) {
    const one = period.drivers[basis];
    return { drivers: one && one.loads.length > 0 ? [one] : [], leftOut: 0 };
  }
  const withLoads = period.drivers.filter((statement) => statement.loads.length > 0);
  const payers = withLoads.filter(paysTruckCosts);
  const drivers = payers.length > 0 ? payers : withLoads;
  return { drivers, leftOut: withLoads.length - drivers.length };
}

function loadPay(load: PayLoad, terms: EstimateTerms): number {
  const lineHaul = terms.lineHaul === null ? toCents(load.lineHaulPaid) : toCents((load.lineHaul * terms.lineHaul) / 100);
  const fuel = terms.fuelSurcharge === null ? toCents(load.fuelSurchargePaid) : toCents((load.fuelSurcharge * terms.fuelSurcharge) / 100);
  return lineHaul + fuel + toCents(load.otherPaid);
}

const centsPerMile = (cents: number, miles: number) => (miles > 0 ? cents / miles : null);

/** Start date, loads without one last; then order number in numeric text order; then key. */
function compareLoads(a: EstimateLoad, b: EstimateLoad): number {
  if (a.startsOn !== b.startsOn) {
    if (a.startsOn === null) return 1;
    if (b.startsOn === null) return -1;
    return a.startsOn < b.startsOn ? -1 : 1;
  }
  const order = (a.orderNumber ?? "").localeCompare(b.orderNumber ?? "", "en-US", { numeric: true });
  return order || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);
}

/** The estimate of a basis under terms. */
export function estimateEarnings(period: PayPeriod, basis: Basis, terms: EstimateTerms): Estimate {
  const { drivers, leftOut } = basisDrivers(period, basis);
  const m = drivers.length;
  const loads: EstimateLoad[] = [];
  let offLoadsTotal = 0;
  let fuelTotal = 0;
  let miles = 0;
  drivers.forEach((statement, d) => {
    statement.loads.forEach((load, i) => {
      const money = toCents(load.charges);
      const driverPay = loadPay(load, terms);
      loads.push({
        key: load.legId ?? `${d}-${load.orderNumber ?? ""}-${i}`,
        startsOn: load.startsOn,
        orderNumber: load.orderNumber,
        from: load.from,
        to: load.to,
        loadedMiles: load.loadedMiles,
        money,
        moneyPerMile: hasMiles(load) ? centsPerMile(money, load.loadedMiles ?? 0) : null,
        driverPay,
        driverPerMile: hasMiles(load) ? centsPerMile(driverPay, load.loadedMiles ?? 0) : null,
      });
    });
    offLoadsTotal += toCents(statement.earnings) - statement.loads.reduce((sum, load) => sum + toCents(load.earnings), 0);
    fuelTotal += toCents(statement.fuel);
    miles += statement.loadedMiles + statement.emptyMiles;
  });
  loads.sort(compareLoads);

  const payTotal = loads.reduce((sum, load) => sum + load.driverPay, 0);
  const moneyTotal = loads.reduce((sum, load) => sum + load.money, 0);
  const each = (cents: number) => (m > 0 ? Math.round(cents / m) : 0);
  const revenue = each(moneyTotal);
  const earnings = each(payTotal + offLoadsTotal);
  const fuel = each(fuelTotal);
  const truckCosts = m > 0 ? toCents(terms.truckCosts) : 0;
  const takeHome = earnings - truckCosts - fuel;

  const days = period.startsOn && period.endsOn ? daysInclusive(period.startsOn, period.endsOn) : 0;
  const perWeek = m > 0 && days > 0 ? Math.round((7 * takeHome) / days) : null;

  const withMiles = loads.filter(hasMiles);
  const knownMiles = withMiles.reduce((sum, load) => sum + (load.loadedMiles ?? 0), 0);
  const payWithMiles = withMiles.reduce((sum, load) => sum + load.driverPay, 0);
  const moneyWithMiles = withMiles.reduce((sum, load) => sum + load.money, 0);
  const left = payTotal + offLoadsTotal - truckCosts * m - fuelTotal;
  const share = payTotal > 0 && payWithMiles >= 0 && payWithMiles <= payTotal ? payWithMiles / payTotal : loads.length ? withMiles.length / loads.length : 0;

  return {
    isAverage: basis === null,
    drivers: m,
    leftOut,
    loads,
    revenue,
    earnings,
    truckCosts,
    fuel,
    takeHome,
    offLoads: each(offLoadsTotal),
    perWeek,
    perLoadedMile: knownMiles > 0 ? (left * share) / knownMiles : null,
    perTotalMile: miles > 0 ? left / miles : null,
    milesMissing: loads.length - withMiles.length,
    routesMissing: loads.filter((load) => !load.from && !load.to).length,
    list: {
      money: moneyTotal,
      driverPay: payTotal,
      loadedMiles: knownMiles,
      moneyPerMile: centsPerMile(moneyWithMiles, knownMiles),
      driverPerMile: centsPerMile(payWithMiles, knownMiles),
    },
  };
}

export interface DollarShares {
  takeHome: number;
  fuel: number;
  truckCosts: number;
  company: number;
  /** Take-home, fuel and truck costs together. */
  driver: number;
}

/** Cents of each load dollar, adding up to 100; null when they cannot be told. */
export function dollarShares(estimate: Pick<Estimate, "revenue" | "earnings" | "takeHome" | "fuel" | "truckCosts">): DollarShares | null {
  const { revenue, earnings, takeHome, fuel, truckCosts } = estimate;
  const company = revenue - earnings;
  if (revenue <= 0 || takeHome < 0 || fuel < 0 || truckCosts < 0 || company < 0) return null;
  const parts = [takeHome, fuel, truckCosts, company].map((cents) => (cents * 100) / revenue);
  const shares = parts.map(Math.floor);
  let missing = 100 - shares.reduce((sum, share) => sum + share, 0);
  // The points missing go to the largest remainders, the earlier first on a tie.
  const order = parts.map((part, i) => ({ i, rest: part - Math.floor(part) })).sort((a, b) => b.rest - a.rest || a.i - b.i);
  for (const { i } of order) {
    if (missing <= 0) break;
    shares[i] += 1;
    missing -= 1;
  }
  return { takeHome: shares[0], fuel: shares[1], truckCosts: shares[2], company: shares[3], driver: shares[0] + shares[1] + shares[2] };
}

// --- Terms --------------------------------------------------------------------------------

/** Where the terms start: a driver's own terms where set, else the proposed plan. */
export function startingTerms(plans: PayPlans, period: PayPeriod, basis: Basis): { terms: EstimateTerms; own: boolean } {
  const plan = plans.proposed;
  const own = basis === null ? null : termsOf(plans, period.drivers[basis]?.name ?? "");
  return {
    terms: {
      lineHaul: own?.lineHaul ?? plan.percents.lineHaul,
      fuelSurcharge: own?.fuelSurcharge ?? plan.percents.fuelSurcharge,
      truckCosts: own?.truckCosts ?? planCosts(plan),
    },
    own: own !== null,
  };
}

export function startingOffer(plans: PayPlans): OtherOffer {
  const costs = plans.proposed.truckCosts;
  return {
    lineHaul: 80,
    fuelSurcharge: 100,
    costs: { insurance: costs.insurance, license: costs.license, eld: costs.eld, prepass: costs.prepass, fuelTax: costs.fuelTax, other: 0 },
  };
}

export function offerCosts(offer: OtherOffer): number {
  return OFFER_COSTS.reduce((sum, kind) => sum + toCents(offer.costs[kind]), 0);
}

export function offerTerms(offer: OtherOffer): EstimateTerms {
  return { lineHaul: offer.lineHaul, fuelSurcharge: offer.fuelSurcharge, truckCosts: offerCosts(offer) / 100 };
}

export function sameTerms(a: EstimateTerms, b: EstimateTerms): boolean {
  return a.lineHaul === b.lineHaul && a.fuelSurcharge === b.fuelSurcharge && toCents(a.truckCosts) === toCents(b.truckCosts);
}

/** "80/20" or "as paid". */
export function quotedPercent(lineHaul: number | null): string {
  return lineHaul === null ? "as paid" : `${percentNumber(lineHaul)}/${percentNumber(100 - lineHaul)}`;
}

/** "100%" or "as paid". */
export function percentOrAsPaid(percent: number | null): string {
  return percent === null ? "as paid" : `${percentNumber(percent)}%`;
}

/** "a" or "an" before a quoted percent: an 80/20, an 11/89, an 18/82. */
export function article(quotedText: string): "a" | "an" {
  return /^(8|1[18](?!\d))/.test(quotedText) ? "an" : "a";
}

// --- The comparison -----------------------------------------------------------------------

export const ESTIMATE_TITLE = "Earnings estimate";
export const ESTIMATE_INTRO = "What a driver would take home on this period’s loads. Try any percent: nothing here is saved.";
export const READING_PLANS = "Reading the pay plans…";
export const ESTIMATE_PERCENT_MESSAGE = "A number from 0 to 100, or empty to pay it as the statement did.";
export const ESTIMATE_COST_MESSAGE = "A dollar amount from 0 to 100,000.";
export const OFFER_PERCENT_MESSAGE = "A number from 0 to 100.";
export const ESTIMATE_RULES: Record<"percent" | "cost" | "offerPercent" | "offerCost", NumberRule> = {
  percent: { max: 100, empty: "none", message: ESTIMATE_PERCENT_MESSAGE },
  cost: { max: MOST_COST, empty: "zero", message: ESTIMATE_COST_MESSAGE },
  offerPercent: { max: 100, empty: "keep", message: OFFER_PERCENT_MESSAGE },
  offerCost: { max: MOST_COST, empty: "zero", message: ESTIMATE_COST_MESSAGE },
};
export const BEFORE_TAXES = "before taxes and other deductions";
export const DISCLAIMER = "Estimate based on past loads. Actual earnings vary and are not guaranteed.";
export const OFFER_ASSUMPTION = "The other offer’s costs are the amounts entered here. Ask that company for its actual list.";
export const COPIED = "Copied. Paste it into a text message.";
export const COPY_REFUSED =
  "This browser did not allow copying. The message is selected below: press Ctrl+C, or press and hold it and choose Copy.";
export const PRINT_ELSEWHERE = "To print, open this page in a browser.";

export interface OfferComparison {
  ours: Estimate;
  theirs: Estimate;
  /** Cents: ours less theirs of what the driver keeps. */
  gap: number;
  verdict: string;
  /** Cents: what the other company may pass on before ours pays more. */
  breakEven: number;
  breakEvenLine: string;
  offerCosts: number;
}

/** Our terms against the other offer on the same basis. */
export function compareOffer(period: PayPeriod, basis: Basis, terms: EstimateTerms, offer: OtherOffer): OfferComparison {
  const ours = estimateEarnings(period, basis, terms);
  const theirs = estimateEarnings(period, basis, offerTerms(offer));
  const gap = ours.takeHome - theirs.takeHome;
  const who = basis === null ? "the average driver" : "the driver";
  const verdict =
    gap < 0
      ? `On these loads, the other offer leaves ${who} ${centsMoney(-gap)} more a period.`
      : gap > 0
        ? `Our offer leaves ${who} ${centsMoney(gap)} more a period.`
        : `Both leave ${who} the same.`;
  const breakEven = theirs.earnings - (ours.earnings - ours.truckCosts);
  const costs = offerCosts(offer);
  const breakEvenLine =
    breakEven > 0
      ? `Our offer pays more once the other company passes on more than ${centsMoney(breakEven)} a period. The costs entered come to ${centsMoney(costs)}.`
      : breakEven === 0
        ? "Our offer pays more as soon as the other company passes on any cost."
        : "Our offer pays more whatever the other company passes on.";
  return { ours, theirs, gap, verdict, breakEven, breakEvenLine, offerCosts: costs };
}

export interface OfferRow {
  label: string;
  ours: string;
  theirs: string;
  strong?: boolean;
}

/** The side-by-side table of our terms and the other offer. */
export function offerRows(comparison: OfferComparison, terms: EstimateTerms, offer: OtherOffer): OfferRow[] {
  const { ours, theirs } = comparison;
  return [
    { label: "Percent as quoted", ours: quotedPercent(terms.lineHaul), theirs: quotedPercent(offer.lineHaul) },
    { label: "Fuel surcharge", ours: percentOrAsPaid(terms.fuelSurcharge), theirs: percentOrAsPaid(offer.fuelSurcharge) },
    { label: "Driver earnings", ours: centsMoney(ours.earnings), theirs: centsMoney(theirs.earnings) },
    { label: "Costs the driver pays", ours: centsMoney(-ours.truckCosts), theirs: centsMoney(-theirs.truckCosts) },
    { label: "Fuel (the same on both)", ours: centsMoney(-ours.fuel), theirs: centsMoney(-theirs.fuel) },
    { label: "What the driver keeps", ours: centsMoney(ours.takeHome), theirs: centsMoney(theirs.takeHome), strong: true },
    { label: "Per loaded mile", ours: perMileText(ours.perLoadedMile), theirs: perMileText(theirs.perLoadedMile) },
    { label: "Per total mile", ours: perMileText(ours.perTotalMile), theirs: perMileText(theirs.perTotalMile) },
  ];
}

// --- What the page says -------------------------------------------------------------------

/** The line when a basis has no loads. */
export function noLoadsText(period: PayPeriod, basis: Basis): string {
  const drivers = basis === null ? period.drivers : period.drivers[basis] ? [period.drivers[basis]] : [];
  return drivers.some((statement) => statement.orders > 0)
    ? "The loads for this period arrive with the next Quarro read."
    : "No loads on the pay statements for this period.";
}

/** The note about loads without miles; null when every load has them. */
export function milesNote(estimate: Estimate): string | null {
  const n = estimate.loads.length;
  const k = estimate.milesMissing;
  if (k === 0 || n === 0) return null;
  if (k === n) return "The route and miles for these loads arrive with the next Quarro read.";
  if (k === 1) return `1 of ${n} loads has no miles yet, so it is left out of the per-mile figures.`;
  return `${k} of ${n} loads have no miles yet, so they are left out of the per-mile figures.`;
}

/** "Average of the 3 drivers who pay truck costs."; null when nobody was left out. */
export function averageNote(estimate: Estimate): string | null {
  if (!estimate.isAverage || estimate.leftOut === 0) return null;
  return estimate.drivers === 1 ? "Average of the 1 driver who pays truck costs." : `Average of the ${estimate.drivers} drivers who pay truck costs.`;
}

export function termsSource(own: boolean, changed: boolean): string {
  const where = own ? "this driver’s own terms" : "the proposed plan";
  return `${changed ? "Changed from" : "Starting from"} ${where}. Drops, detention and other pay stay as they were paid.`;
}

/** The sentence under "Where each load dollar goes". */
export function sharesSentence(estimate: Estimate, shares: DollarShares | null): string {
  if (!shares) {
    return estimate.takeHome < 0
      ? "Truck costs and fuel come to more than the driver earnings here, so the take-home is below zero."
      : "Driver earnings are more than the loads’ revenue here, because of amounts paid outside the percent.";
  }
  let text = `Of each $1.00 the loads bring in, ${shares.driver}¢ goes to the driver and ${shares.company}¢ stays with the company.`;
  if (shares.truckCosts > 0 || shares.fuel > 0) text += ` Truck costs and fuel come out of the driver’s ${shares.driver}¢, leaving ${shares.takeHome}¢.`;
  return text;
}

export function offLoadsSentence(estimate: Estimate): string | null {
  return estimate.offLoads !== 0 ? `Driver earnings include ${centsMoney(estimate.offLoads)} on the statement that is not tied to a load.` : null;
}

/** "12 loads, 3 drivers, driver pay at the terms above". */
export function loadsHeading(estimate: Estimate): string {
  const drivers = estimate.isAverage ? `, ${counted(estimate.drivers, "driver", "drivers")}` : "";
  return `${counted(estimate.loads.length, "load", "loads")}${drivers}, driver pay at the terms above`;
}

/** "Mar 5", or "—". */
export function shortDay(date: string | null): string {
  const day = parseCalendarDate(date);
  return day ? `${MONTH_NAMES[day.getUTCMonth()]} ${day.getUTCDate()}` : "—";
}

/** The route of a load: both ends, one end and "Not read", or "Route not read yet". */
export function routeEnds(load: Pick<EstimateLoad, "from" | "to">): { from: string; to: string } | null {
  if (!load.from && !load.to) return null;
  return { from: load.from ?? "Not read", to: load.to ?? "Not read" };
}

export const ROUTE_NOT_READ = "Route not read yet";

export function milesText(miles: number | null): string {
  return miles === null ? "—" : wholeNumber(miles);
}

/** Cents a mile as money, or "—". */
export function perMileText(value: number | null): string {
  return value === null ? "—" : centsMoney(Math.round(value));
}

// --- The sheet ------------------------------------------------------------------------------

export const SHEET_LOADS = 12;

export interface SheetLine {
  label: string;
  value: string;
}

export interface EstimateSheet {
  title: string;
  basis: string;
  terms: string;
  takeHome: string;
  takeHomeNote: string;
  rates: SheetLine[];
  ledger: SheetLine[];
  comparison: {
    heading: string;
    ours: string;
    theirs: string;
    verdict: string;
    breakEven: string | null;
    assumption: string;
    rows: OfferRow[];
  } | null;
  loads: { day: string; route: string; miles: string; milesKnown: boolean; money: string; driverPay: string; driverPerMile: string | null }[];
  moreLoads: number;
  disclaimer: string;
}

function hasDates(period: PayPeriod): boolean {
  return period.startsOn !== null || period.endsOn !== null;
}

/** The sheet of an estimate, with the comparison when it is given. */
export function estimateSheet(
  period: PayPeriod,
  estimate: Estimate,
  terms: EstimateTerms,
  comparison: { offer: OtherOffer; result: OfferComparison } | null,
): EstimateSheet {
  const basis = `${estimate.isAverage ? "Based on the average driver" : "Based on one driver’s loads"}${hasDates(period) ? `, ${periodLabel(period)}` : ""}`;
  const ledger: SheetLine[] = [
    { label: "Loads’ revenue (before the driver’s %)", value: centsMoney(estimate.revenue) },
    { label: "Driver earnings (after the %)", value: centsMoney(estimate.earnings) },
    ...(estimate.offLoads !== 0 ? [{ label: "Includes pay not tied to a load", value: centsMoney(estimate.offLoads) }] : []),
    { label: "Truck costs", value: centsMoney(-estimate.truckCosts) },
    { label: "Fuel (as on the statement)", value: centsMoney(-estimate.fuel) },
  ];
  let sheetComparison: EstimateSheet["comparison"] = null;
  if (comparison) {
    const { offer, result } = comparison;
    const theirQuote = quotedPercent(offer.lineHaul);
    const a = article(theirQuote);
    const ourName = terms.lineHaul === null ? "Our terms" : `Our terms (${quotedPercent(terms.lineHaul)})`;
    const theirName = `${a === "an" ? "An" : "A"} ${theirQuote} offer`;
    sheetComparison = {
      heading: `Compared with ${a} ${theirQuote} offer on the same loads`,
      ours: `${ourName}: driver keeps ${centsMoney(result.ours.takeHome)} after ${centsMoney(result.ours.truckCosts)} in truck costs and ${centsMoney(result.ours.fuel)} in fuel`,
      theirs: `${theirName}, if it passes on ${centsMoney(result.offerCosts)} in costs: driver keeps ${centsMoney(result.theirs.takeHome)} after those and ${centsMoney(result.theirs.fuel)} in fuel`,
      verdict: result.verdict,
      breakEven: result.gap > 0 ? result.breakEvenLine : null,
      assumption: OFFER_ASSUMPTION,
      rows: offerRows(result, terms, offer),
    };
  }
  const withRoutes = !estimate.isAverage && estimate.loads.some((load) => routeEnds(load) !== null);
  const loads = withRoutes
    ? estimate.loads.slice(0, SHEET_LOADS).map((load) => {
        const ends = routeEnds(load);
        return {
          day: shortDay(load.startsOn),
          route: ends ? `${ends.from} to ${ends.to}` : ROUTE_NOT_READ,
          miles: hasMiles(load) ? wholeNumber(load.loadedMiles ?? 0) : "",
          milesKnown: hasMiles(load),
          money: centsMoney(load.money),
          driverPay: centsMoney(load.driverPay),
          driverPerMile: load.driverPerMile === null ? null : perMileText(load.driverPerMile),
        };
      })
    : [];
  return {
    title: ESTIMATE_TITLE,
    basis,
    terms: `Line haul ${percentOrAsPaid(terms.lineHaul)}, fuel surcharge ${percentOrAsPaid(terms.fuelSurcharge)}, other pay as paid`,
    takeHome: centsMoney(estimate.takeHome),
    takeHomeNote: BEFORE_TAXES,
    rates: [
      { label: "Per week", value: estimate.perWeek === null ? "—" : centsMoney(estimate.perWeek) },
      { label: "Per loaded mile", value: perMileText(estimate.perLoadedMile) },
      { label: "Per total mile", value: perMileText(estimate.perTotalMile) },
    ],
    ledger,
    comparison: sheetComparison,
    loads,
    moreLoads: withRoutes ? Math.max(0, estimate.loads.length - SHEET_LOADS) : 0,
    disclaimer: DISCLAIMER,
  };
}

/** Plain characters for a text message: straight apostrophes and hyphens. */
export function plainText(text: string): string {
  return text.replace(/[\u2018\u2019]/g, "'").replace(/[\u2013\u2014\u2212]/g, "-");
}

/** The sheet as a text message. */
export function sheetText(sheet: EstimateSheet): string {
  const lines = [sheet.title, sheet.basis, sheet.terms, "", `Estimated take-home: ${sheet.takeHome}`, sheet.takeHomeNote];
  for (const rate of sheet.rates) lines.push(`${rate.label}: ${rate.value}`);
  lines.push("");
  for (const line of sheet.ledger) lines.push(`${line.label}: ${line.value}`);
  if (sheet.comparison) {
    const c = sheet.comparison;
    lines.push("", `${c.heading}:`, c.ours, c.theirs, c.verdict, ...(c.breakEven ? [c.breakEven] : []), c.assumption);
  }
  if (sheet.loads.length) {
    lines.push("", "Loads:");
    for (const load of sheet.loads) {
      const miles = load.milesKnown ? `${load.miles} mi` : "miles not read";
      lines.push(`${load.day}: ${load.route}. ${miles}, load ${load.money}, driver ${load.driverPay}${load.driverPerMile ? ` (${load.driverPerMile}/mi)` : ""}`);
    }
    if (sheet.moreLoads > 0) lines.push(`and ${counted(sheet.moreLoads, "more load", "more loads")}`);
  }
  lines.push("", sheet.disclaimer);
  return plainText(lines.join("\n"));
}
