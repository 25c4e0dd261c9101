// The CSA scorecard: the BASIC percentiles typed from the FMCSA SMS, their
// thresholds and states, the corrective actions, what is still to do, and what
// is saved of what was typed.

import { asRecord, numberOf, trimmedOf, type Json } from "@/documents/document-model";
import { parseCalendarDate } from "@/shell/calendar";
import type { Status } from "@/shell/statuses";
import type { DraftProgress } from "./company-model";
import { characters } from "./review-model";

export const BASICS = [
  { key: "unsafe_driving", label: "Unsafe Driving", thresholds: { general: 65, hazmat: 60, passenger: 50 } },
  { key: "crash_indicator", label: "Crash Indicator", thresholds: { general: 65, hazmat: 60, passenger: 50 } },
  { key: "hos_compliance", label: "HOS Compliance", thresholds: { general: 65, hazmat: 60, passenger: 50 } },
  { key: "vehicle_maintenance", label: "Vehicle Maintenance", thresholds: { general: 80, hazmat: 75, passenger: 65 } },
  { key: "controlled_substances", label: "Controlled Substances/Alcohol", thresholds: { general: 80, hazmat: 75, passenger: 65 } },
  { key: "hazmat_compliance", label: "HM Compliance", thresholds: { general: 80, hazmat: 80, passenger: 80 } },
  { key: "driver_fitness", label: "Driver Fitness", thresholds: { general: 80, hazmat: 75, passenger: 65 } },
] as const;

export type BasicKey = (typeof BASICS)[number]["key"];
export type CarrierType = "general" | "hazmat" | "passenger";
export type ReadingState = "value" | "insufficient" | "not_public" | "na";

export const CARRIER_TYPES: readonly { value: CarrierType; label: string }[] = [
  { value: "general", label: "General property carrier" },
  { value: "hazmat", label: "Hazardous materials carrier" },
  { value: "passenger", label: "Passenger carrier" },
];

export const READING_STATES: readonly { value: ReadingState; label: string }[] = [
  { value: "value", label: "Percentile" },
  { value: "insufficient", label: "No data" },
  { value: "not_public", label: "Not public" },
  { value: "na", label: "N/A" },
];

const BASIC_KEYS: readonly string[] = BASICS.map((basic) => basic.key);
const isBasic = (value: unknown): value is BasicKey => typeof value === "string" && BASIC_KEYS.includes(value);
const stateOf = (value: unknown): ReadingState => (READING_STATES.some((state) => state.value === value) ? (value as ReadingState) : "value");

export const basicLabel = (key: BasicKey | "general") => (key === "general" ? "General" : BASICS.find((basic) => basic.key === key)!.label);

// The form as typed: percentiles are texts until they read.

export interface Reading {
  state: ReadingState;
  percentile: string;
}

export interface BasicReading extends Reading {
  drivers: string;
}

export interface CorrectiveAction {
  basic: BasicKey | "general";
  action: string;
  owner: string;
  due: string;
}

export interface ScorecardForm {
  carrierType: CarrierType;
  smsAsOf: string;
  basics: Record<BasicKey, BasicReading>;
  prior: Record<BasicKey, Reading>;
  observations: string;
  actions: CorrectiveAction[];
}

const byBasic = <T>(make: (key: BasicKey) => T) => Object.fromEntries(BASICS.map((basic) => [basic.key, make(basic.key)])) as Record<BasicKey, T>;

const percentText = (value: unknown) => {
  const number = numberOf(value);
  return number === null ? "" : String(number);
};

/** The draft's inputs as the form holds them; anything missing is blank. */
export function readScorecardForm(value: unknown): ScorecardForm {
  const inputs = asRecord(value) ?? {};
  const basics = asRecord(inputs.basics) ?? {};
  const prior = asRecord(inputs.prior) ?? {};
  const carrierType = inputs.carrierType === "hazmat" || inputs.carrierType === "passenger" ? inputs.carrierType : "general";
  return {
    carrierType,
    smsAsOf: parseCalendarDate(inputs.smsAsOf) ? (inputs.smsAsOf as string) : "",
    basics: byBasic((key) => {
      const basic = asRecord(basics[key]) ?? {};
      return { state: stateOf(basic.state), percentile: percentText(basic.percentile), drivers: typeof basic.drivers === "string" ? basic.drivers : "" };
    }),
    prior: byBasic((key) => {
      const reading = asRecord(prior[key]) ?? {};
      return { state: stateOf(reading.state), percentile: percentText(reading.percentile) };
    }),
    observations: typeof inputs.observations === "string" ? inputs.observations : "",
    actions: Array.isArray(inputs.actions)
      ? inputs.actions.flatMap((row) => {
          const action = asRecord(row);
          if (!action) return [];
          const text = (field: unknown) => (typeof field === "string" ? field : "");
          return [{ basic: isBasic(action.basic) ? action.basic : "general", action: text(action.action), owner: text(action.owner), due: parseCalendarDate(action.due) ? (action.due as string) : "" }];
        })
      : [],
  };
}

/** A percentile as typed: null for blank, undefined when it does not read, else rounded to one decimal. */
export function readPercentile(text: string): number | null | undefined {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  if (!/^\d{1,3}(\.\d+)?$/.test(trimmed)) return undefined;
  const number = Number(trimmed);
  if (number > 100) return undefined;
  return Math.round(number * 10) / 10;
}

export const NOT_A_PERCENTILE = "A percentile is a number from 0 to 100.";

export const threshold = (key: BasicKey, carrierType: CarrierType) => BASICS.find((basic) => basic.key === key)!.thresholds[carrierType];

export type Standing = "Alert" | "Watch" | "Satisfactory" | "No data" | "Not public" | "N/A";

export interface RowStatus {
  standing: Standing;
  badge: Status;
  /** "Not typed yet", "Not a percentile yet". */
  title: string | null;
}

const BADGE_TONES: Record<Standing, Status["tone"]> = { Alert: "red", Watch: "amber", Satisfactory: "green", "No data": "grey", "Not public": "grey", "N/A": "grey" };

export function rowStatus(reading: Reading, key: BasicKey, carrierType: CarrierType): RowStatus {
  const plain = (standing: Standing): RowStatus => ({ standing, badge: { label: standing, tone: BADGE_TONES[standing] }, title: null });
  if (reading.state === "insufficient") return plain("No data");
  if (reading.state === "not_public") return plain("Not public");
  if (reading.state === "na") return plain("N/A");
  const value = readPercentile(reading.percentile);
  if (value === null || value === undefined) {
    return { standing: "No data", badge: { label: "—", tone: "grey" }, title: value === null ? "Not typed yet" : "Not a percentile yet" };
  }
  const line = threshold(key, carrierType);
  return plain(value >= line ? "Alert" : value >= line - 15 ? "Watch" : "Satisfactory");
}

const atRisk = (status: RowStatus) => status.standing === "Alert" || status.standing === "Watch";

/** Current minus prior, one decimal, "+2.5", "−1", "0"; "—" unless both are percentiles. */
export function changeText(current: Reading, prior: Reading | null): string {
  if (!prior || current.state !== "value" || prior.state !== "value") return "—";
  const now = readPercentile(current.percentile);
  const before = readPercentile(prior.percentile);
  if (typeof now !== "number" || typeof before !== "number") return "—";
  const change = Math.round((now - before) * 10) / 10;
  if (change === 0) return "0";
  return change > 0 ? `+${change}` : `−${Math.abs(change)}`;
}

// The previous signed scorecard and the app's own records.

export interface Previous {
  month: string | null;
  label: string | null;
  prior: Record<BasicKey, Reading>;
}

export function readPrevious(report: Json | null): Previous | null {
  const previous = asRecord(report?.previous);
  if (!previous) return null;
  return { month: trimmedOf(previous.month), label: trimmedOf(previous.label), prior: readScorecardForm(previous.inputs).basics };
}

export function suggestionOf(report: Json | null, key: BasicKey): string | null {
  return trimmedOf(asRecord(report?.suggestions)?.[key]);
}

export const driversPlaceholder = (report: Json | null, key: BasicKey) => suggestionOf(report, key) ?? "Nothing in the app’s records";

/** What the paper shows as the violation drivers: the typed text, else the suggestion. */
export const shownDrivers = (typed: string, report: Json | null, key: BasicKey) => typed.trim() || suggestionOf(report, key) || "";

// Progress, problems and what is saved.

export function scorecardProgress(form: ScorecardForm): DraftProgress {
  let total = 0;
  let done = 0;
  for (const basic of BASICS) {
    const reading = form.basics[basic.key];
    total++;
    if (reading.state !== "value" || typeof readPercentile(reading.percentile) === "number") done++;
    if (atRisk(rowStatus(reading, basic.key, form.carrierType))) {
      total++;
      if (form.actions.some((action) => action.basic === basic.key && action.action.trim() !== "")) done++;
    }
  }
  total++;
  if (parseCalendarDate(form.smsAsOf)) done++;
  return { total, done };
}

export function remainingText(progress: DraftProgress): string | null {
  const left = progress.total - progress.done;
  if (left <= 0) return null;
  return `${left} of ${progress.total} ${progress.total === 1 ? "item" : "items"} ${left === 1 ? "is" : "are"} still to do: every BASIC needs a reading, the SMS results their date, and each BASIC at Alert or Watch a corrective action.`;
}

export const ACTIONS_MOST = 20;
export const TOO_MANY_ACTIONS = "20 corrective actions at most.";

const badDate = (text: string) => text.trim() !== "" && !parseCalendarDate(text.trim());
const badPercentile = (reading: Reading) => reading.state === "value" && readPercentile(reading.percentile) === undefined;

/** The first problem of what was typed; null when it all reads. */
export function scorecardProblem(form: ScorecardForm, priorEditable: boolean): string | null {
  return reading(form, priorEditable, true) ?? lengths(form);
}

function reading(form: ScorecardForm, priorEditable: boolean, withDate: boolean): string | null {
  if (withDate && badDate(form.smsAsOf)) return "The date of the SMS results is not a date.";
  for (const basic of BASICS) {
    const typed = form.basics[basic.key];
    if (badPercentile(typed)) return `${basic.label}: ${NOT_A_PERCENTILE}`;
    const drivers = characters(typed.drivers.trim());
    if (drivers > 300) return `${basic.label}: the violation drivers are ${drivers} characters; 300 at most.`;
  }
  if (priorEditable) {
    for (const basic of BASICS) if (badPercentile(form.prior[basic.key])) return `${basic.label}, prior month: ${NOT_A_PERCENTILE}`;
  }
  return null;
}

function lengths(form: ScorecardForm): string | null {
  const observations = characters(form.observations.trim());
  if (observations > 1500) return `The observations are ${observations} characters; 1500 at most.`;
  if (form.actions.length > ACTIONS_MOST) return TOO_MANY_ACTIONS;
  for (const [at, action] of form.actions.entries()) {
    if (characters(action.action.trim()) > 300) return `Corrective action ${at + 1}: 300 characters at most.`;
    if (characters(action.owner.trim()) > 80) return `Corrective action ${at + 1}: the owner is 80 characters at most.`;
    if (badDate(action.due)) return `Corrective action ${at + 1}: the due date is not a date.`;
  }
  return null;
}

export interface SavedReading {
  state: ReadingState;
  percentile: number | null;
}

export interface ScorecardInputs {
  carrierType: CarrierType;
  smsAsOf: string | null;
  basics: Record<BasicKey, SavedReading & { drivers: string }>;
  prior: Record<BasicKey, SavedReading> | null;
  observations: string;
  actions: CorrectiveAction[];
}

const savedPercentile = (typed: Reading, saved: Reading) => {
  const value = readPercentile(typed.percentile);
  if (value !== undefined) return value;
  return readPercentile(saved.percentile) ?? null;
};

/**
 * What is saved: every percentile that does not read replaced by the last saved one, and
 * the SMS date likewise; then, when the rest reads, texts trimmed and blank actions left
 * out, `prior` only when it holds something. Null when nothing may be saved.
 */
export function scorecardInputs(form: ScorecardForm, saved: ScorecardForm, priorEditable: boolean): ScorecardInputs | null {
  if (lengths(form) !== null) return null;
  for (const basic of BASICS) if (characters(form.basics[basic.key].drivers.trim()) > 300) return null;
  const prior = byBasic((key) => ({ state: form.prior[key].state, percentile: savedPercentile(form.prior[key], saved.prior[key]) }));
  const priorHolds = priorEditable && BASICS.some((basic) => prior[basic.key].state !== "value" || prior[basic.key].percentile !== null);
  return {
    carrierType: form.carrierType,
    smsAsOf: badDate(form.smsAsOf) ? saved.smsAsOf.trim() || null : form.smsAsOf.trim() || null,
    basics: byBasic((key) => ({
      state: form.basics[key].state,
      percentile: savedPercentile(form.basics[key], saved.basics[key]),
      drivers: form.basics[key].drivers.trim(),
    })),
    prior: priorHolds ? prior : null,
    observations: form.observations.trim(),
    actions: form.actions
      .filter((action) => action.action.trim() !== "")
      .map((action) => ({ basic: action.basic, action: action.action.trim(), owner: action.owner.trim(), due: action.due.trim() })),
  };
}

// The app's own records.

export interface Counts {
  [name: string]: number;
}

const countsOf = (value: unknown): Counts | null => {
  const record = asRecord(value);
  if (!record) return null;
  const counts: Counts = {};
  for (const [name, raw] of Object.entries(record)) {
    const number = numberOf(raw);
    if (number !== null) counts[name] = number;
  }
  return counts;
};

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function inspectionLine(counts: Counts | null): string {
  if (!counts) return "Not read.";
  const n = (name: string) => counts[name] ?? 0;
  return `${plural(n("inspections"), "inspection", "inspections")}, ${n("withViolations")} with violations, ${n("outOfService")} out of service.`;
}

export function crashLine(counts: Counts | null): string {
  if (!counts) return "Not read.";
  const n = (name: string) => counts[name] ?? 0;
  return `${plural(n("crashes"), "crash", "crashes")} (${n("towAway")} tow-away, ${n("injury")} with injuries, ${n("fatal")} fatal).`;
}

export interface ScorecardFacts {
  window: { from: string | null; to: string | null; label: string | null } | null;
  inspections: { window: Counts | null; month: Counts | null; monthList: Json[] };
  violationsByBasic: { key: BasicKey | "unmapped"; label: string; window: number; oos: number; month: number; top: string }[];
  crashes: { window: Counts | null; month: Counts | null; list: Json[] };
  eldReview: Json | null;
  warnings: string[];
}

const rowsOf = (value: unknown): Json[] =>
  Array.isArray(value)
    ? value.flatMap((row): Json[] => {
        const record = asRecord(row);
        return record ? [record] : [];
      })
    : [];

export function readFacts(report: Json | null): ScorecardFacts {
  const window = asRecord(report?.window);
  const inspections = asRecord(report?.inspections);
  const crashes = asRecord(report?.crashes);
  const byBasic = asRecord(report?.violationsByBasic) ?? {};
  const groups = [...BASICS.map((basic) => ({ key: basic.key as BasicKey | "unmapped", label: basic.label as string })), { key: "unmapped" as const, label: "Not mapped to a BASIC" }];
  return {
    window: window ? { from: trimmedOf(window.from), to: trimmedOf(window.to), label: trimmedOf(window.label) } : null,
    inspections: { window: countsOf(inspections?.window), month: countsOf(inspections?.month), monthList: rowsOf(inspections?.monthList) },
    violationsByBasic: groups.flatMap((group) => {
      const counts = asRecord(byBasic[group.key]);
      if (!counts) return [];
      const row = {
        key: group.key,
        label: group.label,
        window: numberOf(counts.window) ?? 0,
        oos: numberOf(counts.oos) ?? 0,
        month: numberOf(counts.month) ?? 0,
        top: rowsOf(counts.top)
          .map((top) => `${trimmedOf(top.code) ?? ""} ${trimmedOf(top.text) ?? ""} (${numberOf(top.count) ?? 0})`.replace(/\s+/g, " ").trim())
          .join("; "),
      };
      return row.window || row.oos || row.month ? [{ ...row, top: row.top || "—" }] : [];
    }),
    crashes: { window: countsOf(crashes?.window), month: countsOf(crashes?.month), list: rowsOf(crashes?.list) },
    eldReview: asRecord(report?.eldReview),
    warnings: Array.isArray(report?.warnings) ? report.warnings.flatMap((warning) => trimmedOf(warning) ?? []) : [],
  };
}

const part = (value: unknown, fallback = "—") => trimmedOf(value) ?? (numberOf(value) !== null ? String(numberOf(value)) : fallback);

export function inspectionRowText(row: Json, dayText: (value: unknown) => string): string {
  const head = [
    dayText(row.day),
    trimmedOf(row.reportNumber) ?? "No report number",
    part(row.state),
    `level ${part(row.level)}`,
    `truck ${part(row.unit)}`,
    part(row.driver),
  ].join(" · ");
  const violations = rowsOf(row.violations);
  if (violations.length === 0) return `${head} · no violations`;
  return `${head} · ${violations.map((violation) => `${part(violation.code, "")}${violation.oos === true ? " (out of service)" : ""}`).join(", ")}`;
}

export function crashRowText(row: Json, dayText: (value: unknown) => string): string {
  const head = [dayText(row.day), part(row.place), `truck ${part(row.unit)}`, part(row.driver)].join(" · ");
  return row.knownReportable === true ? `${head} · reportable (a fatality or a tow-away)` : head;
}

export function eldReviewLine(review: Json | null, milesText: (value: unknown) => string): string {
  if (!review) return "None was prepared for last month.";
  const label = trimmedOf(review.label) ?? trimmedOf(review.month) ?? "last month";
  const trips = numberOf(review.tripsUnassigned) ?? 0;
  const violations = numberOf(review.violations) ?? 0;
  return `HOS review for ${label}: ${plural(trips, "trip", "trips")} with nobody signed in (${milesText(review.milesUnassigned)}), ${plural(violations, "violation", "violations")} on the logs — ${review.signed === true ? "signed" : "not signed yet"}.`;
}

export const HOW_TO_READ: readonly string[] = [
  "Type each BASIC’s percentile as the SMS shows it, and the date of the results.",
  "A property carrier’s percentiles are visible only when you are signed in; the public SMS page does not show them.",
  "The Crash Indicator and HM Compliance are never public, so they are read only in the Portal.",
  "Where the SMS says there is not enough data, choose No data. Where a BASIC does not apply to you, choose N/A.",
];

export const FMCSA_PORTAL = "https://portal.fmcsa.dot.gov";
export const PORTAL_LINE = `Sign in to the FMCSA Portal (${FMCSA_PORTAL}) and open your SMS results.`;
