// The fleet's own alert rules on its vehicles, on top of the built-in ones: a mileage
// rule counts from the last approved record in a service category, a date rule watches
// a date the vehicle already holds.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, oneOf, trimmedOf } from "@/shell/answer-records";
import { categoryLabelOf, type ServiceCategory } from "./service-categories-model";

export const ALERT_RULES_PATH = "/alerts/rules";
export const rulePath = (id: string) => `${ALERT_RULES_PATH}/${encodeURIComponent(id)}`;

export const KINDS = ["mileage", "date"] as const;
export type RuleKind = (typeof KINDS)[number];
export const DATE_FIELDS = ["registrationExpiry", "insuranceExpiry", "annualInspectionDue"] as const;
export type DateField = (typeof DATE_FIELDS)[number];
export const APPLIES = ["all", "trucks", "trailers", "units"] as const;
export type AppliesTo = (typeof APPLIES)[number];

export const DATE_FIELD_LABELS: Record<DateField, string> = {
  registrationExpiry: "Registration expiration",
  insuranceExpiry: "Insurance expiration",
  annualInspectionDue: "Annual inspection due (396.17)",
};
export const APPLIES_LABELS: Record<AppliesTo, string> = { all: "Every vehicle", trucks: "Trucks only", trailers: "Trailers only", units: "Chosen vehicles" };
export const KIND_LABELS: Record<RuleKind, string> = { mileage: "Miles run", date: "A date on the vehicle" };

export interface AlertRule {
  id: string;
  name: string;
  kind: RuleKind;
  categorySlug: string | null;
  intervalMiles: number | null;
  warnWithinMiles: number | null;
  dateField: DateField | null;
  warnWithinDays: number | null;
  appliesTo: AppliesTo;
  unitNumbers: string[];
  active: boolean;
}

/** The rules of the answer (bare or under `items`) that have an id. */
export function readAlertRules(answer: unknown): AlertRule[] {
  return listItems(answer).flatMap((entry): AlertRule[] => {
    const row = asRecord(entry);
    const id = idOf(row?.id);
    if (!row || !id) return [];
    return [
      {
        id,
        name: trimmedOf(row.name) ?? "",
        kind: oneOf(row.kind, KINDS) ?? "mileage",
        categorySlug: trimmedOf(row.categorySlug),
        intervalMiles: numberOf(row.intervalMiles),
        warnWithinMiles: numberOf(row.warnWithinMiles),
        dateField: oneOf(row.dateField, DATE_FIELDS),
        warnWithinDays: numberOf(row.warnWithinDays),
        appliesTo: oneOf(row.appliesTo, APPLIES) ?? "all",
        unitNumbers: Array.isArray(row.unitNumbers) ? row.unitNumbers.flatMap((number) => idOf(number) ?? []) : [],
        active: row.active !== false,
      },
    ];
  });
}

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** The "What it watches" cell. */
export function watchesText(rule: AlertRule, categories: readonly ServiceCategory[] | null): string {
  const scope = ` · ${APPLIES_LABELS[rule.appliesTo]}`;
  if (rule.kind === "mileage") {
    const every = rule.intervalMiles === null ? "no interval set" : `every ${grouped.format(rule.intervalMiles)} miles`;
    const warn = rule.warnWithinMiles === null ? "" : `, warn ${grouped.format(rule.warnWithinMiles)} before`;
    return `${categoryLabelOf(categories, rule.categorySlug)} — ${every}${warn}${scope}`;
  }
  const field = rule.dateField ? DATE_FIELD_LABELS[rule.dateField] : "no date set";
  const warn = rule.warnWithinDays === null ? "" : `, warn ${grouped.format(rule.warnWithinDays)} days ahead`;
  return `${field}${warn}${scope}`;
}

/** The rule form as typed. */
export interface RuleForm {
  /** Null for a new rule. */
  id: string | null;
  name: string;
  kind: RuleKind;
  categorySlug: string;
  intervalMiles: string;
  warnWithinMiles: string;
  dateField: DateField;
  warnWithinDays: string;
  appliesTo: AppliesTo;
  unitNumbers: string[];
  active: boolean;
}

export const NEW_RULE: RuleForm = {
  id: null,
  name: "",
  kind: "mileage",
  categorySlug: "",
  intervalMiles: "",
  warnWithinMiles: "",
  dateField: "insuranceExpiry",
  warnWithinDays: "30",
  appliesTo: "all",
  unitNumbers: [],
  active: true,
};

const typed = (value: number | null) => (value === null ? "" : String(value));

export function ruleFormOf(rule: AlertRule): RuleForm {
  return {
    id: rule.id,
    name: rule.name,
    kind: rule.kind,
    categorySlug: rule.categorySlug ?? "",
    intervalMiles: typed(rule.intervalMiles),
    warnWithinMiles: typed(rule.warnWithinMiles),
    dateField: rule.dateField ?? "insuranceExpiry",
    warnWithinDays: typed(rule.warnWithinDays),
    appliesTo: rule.appliesTo,
    unitNumbers: [...rule.unitNumbers],
    active: rule.active,
  };
}

const numberTyped = (text: string): number | null => {
  const trimmed = text.trim();
  return trimmed === "" || !Number.isFinite(Number(trimmed)) ? null : Number(trimmed);
};

/** Whether the form holds what its rule needs: a name, and a category and an interval, or a date. */
export function ruleFormComplete(form: RuleForm): boolean {
  if (form.name.trim() === "") return false;
  return form.kind === "date" || (form.categorySlug !== "" && numberTyped(form.intervalMiles) !== null);
}

export function ruleBody(form: RuleForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    name: form.name.trim(),
    kind: form.kind,
    active: form.active,
    appliesTo: form.appliesTo,
    unitNumbers: form.appliesTo === "units" ? form.unitNumbers : [],
  };
  if (form.kind === "mileage") {
    body.categorySlug = form.categorySlug;
    body.intervalMiles = numberTyped(form.intervalMiles);
    const warn = numberTyped(form.warnWithinMiles);
    if (warn !== null) body.warnWithinMiles = warn;
  } else {
    body.dateField = form.dateField;
    const warn = numberTyped(form.warnWithinDays);
    if (warn !== null) body.warnWithinDays = warn;
  }
  return body;
}

/** The categories a rule may count from: those offered, and the one it already counts from. */
export function ruleCategories(categories: readonly ServiceCategory[] | null, current: string): ServiceCategory[] {
  return (categories ?? []).filter((category) => category.active || category.slug === current);
}

/** The unit numbers to tick: the fleet's, and any the rule names that the list lacks. */
export function unitChoices(unitNumbers: readonly string[], ticked: readonly string[]): string[] {
  return [...unitNumbers, ...ticked.filter((number) => !unitNumbers.includes(number))];
}

export const RULE_TEXTS = {
  readFailed: "Failed to load alert rules",
  empty: "No rules of your own yet. The built-in alerts still run.",
  saveFailed: "Failed to save the rule",
  deleteFailed: "Failed to delete the rule",
  noUnits: "No units available.",
} as const;
