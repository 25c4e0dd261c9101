// The document types: every kind of paper the carrier keeps, whose paper it is, how it
// goes out of date and how early it warns (amber first, orange last, in days before the
// date on the paper). Readers of the catalog, the texts of its table, and the checks and
// bodies of a new type and of a row's changes.

import { ApiError, listItems } from "@/core/api-client";
import { asRecord, numberOf, oneOf, trimmedOf } from "@/shell/answer-records";
import { refusalText } from "@/shell/error-text";

export const DOCUMENT_TYPES_PATH = "/documents/types";
export const typePath = (code: string) => `${DOCUMENT_TYPES_PATH}/${encodeURIComponent(code)}`;
export const typesPath = (withRetired: boolean) => (withRetired ? `${DOCUMENT_TYPES_PATH}?includeRetired=true` : DOCUMENT_TYPES_PATH);

export const SCOPES = ["driver", "unit", "company"] as const;
export type Scope = (typeof SCOPES)[number];
export const RULES = ["expires", "periodic", "fixed_date", "once", "none"] as const;
export type Rule = (typeof RULES)[number];
export const UNIT_TYPES = ["truck", "trailer"] as const;
export type UnitKind = (typeof UNIT_TYPES)[number];

export const SCOPE_LABELS: Record<Scope, string> = { driver: "Driver", unit: "Vehicle", company: "The firm" };
export const SCOPE_CHOICES: Record<Scope, string> = { driver: "A driver's", unit: "A truck or trailer's", company: "The company's" };
export const RULE_LABELS: Record<Rule, string> = {
  expires: "Carries its own expiration date",
  periodic: "Due again on a fixed interval",
  fixed_date: "Lapses on the same date every year",
  once: "Filed once, does not lapse",
  none: "No date to judge it by",
};
export const RULE_CHOICES: Record<Rule, string> = {
  expires: "By the date printed on it",
  periodic: "Every so many months",
  fixed_date: "On the same date every year",
  once: "Filed once, done",
  none: "Kept, never judged",
};

export const MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"] as const;
export const MONTH_CHOICES: readonly (readonly [string, string])[] = MONTHS.map((month, index) => [String(index + 1), month]);
// A leap year's lengths: a date that lapses every year may fall on 29 February.
const MONTH_DAYS = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

export interface DocumentType {
  code: string;
  label: string;
  scope: Scope | null;
  rule: Rule | null;
  periodMonths: number | null;
  expiryMonth: number | null;
  expiryDay: number | null;
  coverageMonth: number | null;
  coverageDay: number | null;
  warnDays: number | null;
  urgentDays: number | null;
  requiredForAll: boolean;
  restricted: boolean;
  /** Expired means the driver or truck does not roll. */
  stops: boolean;
  unitTypes: UnitKind[];
  /** The codes this type answers for. */
  excludes: string[];
  order: number;
  /** False: retired. */
  active: boolean;
  /** The codes it was filed as before. */
  renamedFrom: string[];
}

function codesOf(value: unknown): string[] {
  return Array.isArray(value) ? value.flatMap((entry) => trimmedOf(entry) ?? []) : [];
}

/** The catalog (bare or under `items`); entries without a code are dropped; by `order` (missing is 0), then code. */
export function readDocumentTypes(answer: unknown): DocumentType[] {
  const read = listItems(answer).flatMap((entry): DocumentType[] => {
    const row = asRecord(entry);
    const code = trimmedOf(row?.code);
    if (!row || !code) return [];
    return [
      {
        code,
        label: trimmedOf(row.label) ?? code,
        scope: oneOf(row.scope, SCOPES),
        rule: oneOf(row.rule, RULES),
        periodMonths: numberOf(row.periodMonths),
        expiryMonth: numberOf(row.expiryMonth),
        expiryDay: numberOf(row.expiryDay),
        coverageMonth: numberOf(row.coverageMonth),
        coverageDay: numberOf(row.coverageDay),
        warnDays: numberOf(row.warnDays),
        urgentDays: numberOf(row.urgentDays),
        requiredForAll: row.requiredForAll === true,
        restricted: row.restricted === true,
        stops: row.stops === true,
        unitTypes: UNIT_TYPES.filter((kind) => Array.isArray(row.unitTypes) && row.unitTypes.includes(kind)),
        excludes: codesOf(row.excludes),
        order: numberOf(row.order) ?? 0,
        active: row.active !== false,
        renamedFrom: codesOf(row.renamedFrom),
      },
    ];
  });
  return read.sort((a, b) => a.order - b.order || (a.code < b.code ? -1 : a.code > b.code ? 1 : 0));
}

/** A rule with a date to warn before. */
export const isDated = (rule: Rule | null): boolean => rule === "expires" || rule === "periodic" || rule === "fixed_date";

/** The types whose code, label or scope label holds `text`, ignoring case. */
export function findTypes(types: readonly DocumentType[], text: string): DocumentType[] {
  const wanted = text.trim().toLowerCase();
  if (wanted === "") return [...types];
  return types.filter((type) => [type.code, type.label, type.scope ? SCOPE_LABELS[type.scope] : ""].some((part) => part.toLowerCase().includes(wanted)));
}

/** The line under the table. */
export function countText(shown: number, all: number, text: string): string {
  if (all === 0) return "No document types. The catalog seeds itself when the API starts, so an empty list means it could not be read.";
  if (shown === 0) return `Nothing here matches “${text.trim()}”. ${all} types in all.`;
  return shown === all ? `${all} document types.` : `${shown} of ${all} document types.`;
}

const monthName = (month: number | null) => (month !== null && Number.isInteger(month) && month >= 1 && month <= 12 ? MONTHS[month - 1] : null);

/** The "Goes out of date" cell: the rule, what it counts by, and what it answers for. */
export function ruleText(type: DocumentType, types: readonly DocumentType[]): string[] {
  const lines: string[] = [];
  if (type.rule) {
    let rule: string = RULE_LABELS[type.rule];
    if (type.rule === "periodic" && type.periodMonths !== null) rule += ` (every ${type.periodMonths} months)`;
    if (type.rule === "fixed_date") {
      const month = monthName(type.expiryMonth);
      rule += month && type.expiryDay !== null ? ` (${type.expiryDay} ${month}, every year)` : " (no date set)";
    }
    lines.push(rule);
  }
  if (type.excludes.length > 0) {
    lines.push(`Answers for ${type.excludes.map((code) => types.find((other) => other.code === code)?.label ?? code).join(", ")}`);
  }
  return lines;
}

/** The "Notice given" cell. */
export function noticeText(type: DocumentType): string {
  if (!isDated(type.rule)) return "No date — never warns";
  return `Amber ${type.warnDays ?? "—"}d · orange ${type.urgentDays ?? "—"}d`;
}

/** A type that stops the truck, and the catch-all, stay in the catalog. */
export const mayRetire = (type: DocumentType): boolean => type.active && !type.stops && type.code.toUpperCase() !== "OTHER";

/**
 * The code a name gives: trimmed and upper-cased, every run of other characters than A-Z
 * and 0-9 made "_", "_" trimmed from both ends, leading characters that are not letters
 * dropped, at most 32 characters.
 */
export function codeFromName(name: string): string {
  return name
    .trim()
    .toUpperCase()
    .replace(/[^A-Z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "")
    .replace(/^[^A-Z]+/, "")
    .slice(0, 32);
}

const CODE_SHAPE = /^[A-Z][A-Z0-9_-]{1,31}$/;

const wholeIn = (text: string, least: number, most = Number.POSITIVE_INFINITY): number | null => {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= least && value <= most ? value : null;
};

export const TYPE_TEXTS = {
  nameFirst: "Give the category a name first.",
  nameBlank: "The name cannot be blank.",
  codeShape: 'The code is a short upper-case key — letters, digits, "-" and "_", starting with a letter (e.g. MEDICAL_CARD).',
  newMonths: "A periodic category needs whole months between copies — 1 to 120.",
  rowMonths: "A category due again on an interval needs whole months between copies — 1 to 120.",
  dayAndMonth: "A category that lapses on the same date every year needs both the day and the month.",
  position: "The position in the list is a whole number.",
  thresholdsWhole: "Both thresholds are a whole number of days — 90 and 14, not 90.5 or “three months”.",
  thresholdsFar: "A threshold beyond 3650 days (ten years) would keep every one of these amber permanently. Check the figure.",
  orangeNearer: "Orange has to be nearer the date than amber, or nothing ever turns amber: the states are read nearest first, so a wider orange swallows the early warning entirely.",
  readRefused: "This account may open Settings but not the document catalog. That is a mismatch between two permission lists rather than something you can fix here.",
  readFailed: "Failed to load the document types",
  addFailed: "Could not add",
  noRoute: "This build's API has no /documents/types/:code to save to, so the thresholds cannot be changed from here yet. Nothing was altered.",
  saveRefused: "This account may read the catalog but not change it.",
  saveFailed: "Failed to save the document type",
  retireFailed: "Could not save",
  answersFor: "A vehicle or driver holding this one is no longer asked for those. The board still shows either of them if it is actually on file.",
  adminFields:
    "The code, the restricted file and the grounding rule are an administrator's: each decides what somebody else is shown or allowed. Everything else on this row is yours.",
  savesRow: "Saves everything on this row, including the name and the two thresholds above.",
} as const;

export const addedText = (label: string) => `${label} is in the catalog. The pickers offer it now, and the reader lists it among its choices.`;
export const retiredText = (label: string) =>
  `${label} is retired: out of the pickers, out of the requirements, out of the reader's choices. Its filed documents stay, listed as unclaimed. Restore it from "Show retired".`;
export const restoredText = (label: string) => `${label} is back in the catalog.`;
export const formerCodesText = (codes: readonly string[]) =>
  `Previously filed as ${codes.join(", ")}. Kept so that nothing puts the old code back and last year's exports still make sense.`;

/** The day and month of a date that comes back every year, or the refusal. */
export function dayAndMonthProblem(dayText: string, monthText: string): string | null {
  const month = wholeIn(monthText, 1, 12);
  const day = wholeIn(dayText, 1);
  if (month === null || day === null) return TYPE_TEXTS.dayAndMonth;
  if (day > MONTH_DAYS[month - 1]) return `${MONTHS[month - 1]} has ${MONTH_DAYS[month - 1]} days.`;
  return null;
}

/** A new type as typed. */
export interface NewType {
  label: string;
  code: string;
  scope: Scope;
  rule: Rule;
  periodMonths: string;
  expiryDay: string;
  expiryMonth: string;
  requiredForAll: boolean;
  restricted: boolean;
}

export const NEW_TYPE: NewType = { label: "", code: "", scope: "driver", rule: "expires", periodMonths: "", expiryDay: "", expiryMonth: "", requiredForAll: false, restricted: false };

/** The name typed: the code follows it while it still is the code the name gave. */
export function typeName(form: NewType, label: string): NewType {
  return { ...form, label, code: form.code === codeFromName(form.label) ? codeFromName(label) : form.code };
}

export function newTypeProblem(form: NewType): string | null {
  if (form.label.trim().length < 2) return TYPE_TEXTS.nameFirst;
  if (!CODE_SHAPE.test(form.code)) return TYPE_TEXTS.codeShape;
  if (form.rule === "periodic" && wholeIn(form.periodMonths, 1, 120) === null) return TYPE_TEXTS.newMonths;
  if (form.rule === "fixed_date") return dayAndMonthProblem(form.expiryDay, form.expiryMonth);
  return null;
}

export function newTypeBody(form: NewType): Record<string, unknown> {
  const body: Record<string, unknown> = {
    code: form.code,
    label: form.label.trim(),
    scope: form.scope,
    rule: form.rule,
    requiredForAll: form.requiredForAll,
    restricted: form.restricted,
  };
  if (form.rule === "periodic") body.periodMonths = Number(form.periodMonths.trim());
  if (form.rule === "fixed_date") Object.assign(body, { expiryMonth: Number(form.expiryMonth), expiryDay: Number(form.expiryDay.trim()) });
  return body;
}

/** A row being edited, as typed. */
export interface TypeEdit {
  label: string;
  warnDays: string;
  urgentDays: string;
  requiredForAll: boolean;
  rule: Rule;
  periodMonths: string;
  expiryDay: string;
  expiryMonth: string;
  coverageDay: string;
  /** "" for none: the paper just lapses. */
  coverageMonth: string;
  scope: Scope;
  order: string;
  code: string;
  unitTypes: UnitKind[];
  excludes: string[];
  restricted: boolean;
  stops: boolean;
}

const typed = (value: number | null) => (value === null ? "" : String(value));

export function editOf(type: DocumentType): TypeEdit {
  return {
    label: type.label,
    warnDays: typed(type.warnDays),
    urgentDays: typed(type.urgentDays),
    requiredForAll: type.requiredForAll,
    rule: type.rule ?? "none",
    periodMonths: typed(type.periodMonths),
    expiryDay: typed(type.expiryDay),
    expiryMonth: typed(type.expiryMonth),
    coverageDay: typed(type.coverageDay),
    coverageMonth: typed(type.coverageMonth),
    scope: type.scope ?? "driver",
    order: typed(type.order),
    code: type.code,
    unitTypes: [...type.unitTypes],
    excludes: [...type.excludes],
    restricted: type.restricted,
    stops: type.stops,
  };
}

/** The first thing that keeps the row from being saved, in the order they are checked. */
export function editProblem(edit: TypeEdit): string | null {
  if (edit.label.trim().length < 2) return TYPE_TEXTS.nameBlank;
  if (!CODE_SHAPE.test(edit.code)) return TYPE_TEXTS.codeShape;
  if (edit.rule === "periodic" && wholeIn(edit.periodMonths, 1, 120) === null) return TYPE_TEXTS.rowMonths;
  if (edit.rule === "fixed_date") {
    const lapse = dayAndMonthProblem(edit.expiryDay, edit.expiryMonth);
    if (lapse) return lapse;
    if (edit.coverageDay.trim() !== "" || edit.coverageMonth !== "") {
      const cover = dayAndMonthProblem(edit.coverageDay, edit.coverageMonth);
      if (cover) return cover;
    }
  }
  if (edit.order.trim() !== "" && wholeIn(edit.order, 0) === null) return TYPE_TEXTS.position;
  if (isDated(edit.rule)) {
    const amber = wholeIn(edit.warnDays, 0);
    const orange = wholeIn(edit.urgentDays, 0);
    if (amber === null || orange === null) return TYPE_TEXTS.thresholdsWhole;
    if (amber > 3650 || orange > 3650) return TYPE_TEXTS.thresholdsFar;
    if (orange > amber) return TYPE_TEXTS.orangeNearer;
  }
  return null;
}

/** The PATCH of a row: what applies to its rule and scope. */
export function editBody(edit: TypeEdit): Record<string, unknown> {
  const body: Record<string, unknown> = { label: edit.label.trim(), rule: edit.rule, scope: edit.scope, code: edit.code };
  if (edit.rule === "periodic") body.periodMonths = Number(edit.periodMonths.trim());
  if (edit.rule === "fixed_date") {
    const covered = edit.coverageDay.trim() !== "" || edit.coverageMonth !== "";
    Object.assign(body, {
      expiryMonth: Number(edit.expiryMonth),
      expiryDay: Number(edit.expiryDay.trim()),
      coverageMonth: covered ? Number(edit.coverageMonth) : null,
      coverageDay: covered ? Number(edit.coverageDay.trim()) : null,
    });
  }
  Object.assign(body, { requiredForAll: edit.requiredForAll, restricted: edit.restricted, stops: edit.stops, excludes: edit.excludes });
  if (edit.scope === "unit" && edit.unitTypes.length > 0) body.unitTypes = edit.unitTypes;
  if (edit.order.trim() !== "") body.order = Number(edit.order.trim());
  if (isDated(edit.rule)) Object.assign(body, { warnDays: Number(edit.warnDays.trim()), urgentDays: Number(edit.urgentDays.trim()) });
  return body;
}

/** What a saved row says: where its documents went when its code changed, else that it was saved. */
export function savedText(answer: unknown, label: string, oldCode: string, newCode: string): string {
  const moved = numberOf(asRecord(answer)?.movedDocuments);
  if (moved !== null && oldCode !== newCode) {
    return `${label} is now filed as ${newCode}. ${moved} ${moved === 1 ? "document" : "documents"} moved with it, and ${oldCode} is remembered so nothing puts it back.`;
  }
  return `“${label}” saved.`;
}

/** Why a row's changes were not saved. */
export function saveFailureText(error: unknown): string {
  if (error instanceof ApiError && (error.status === 404 || error.status === 405)) return TYPE_TEXTS.noRoute;
  if (error instanceof ApiError && error.status === 403) return TYPE_TEXTS.saveRefused;
  return refusalText(error, TYPE_TEXTS.saveFailed);
}

/** Why the catalog could not be read. */
export function readFailureText(error: unknown): string {
  if (error instanceof ApiError && error.status === 403) return TYPE_TEXTS.readRefused;
  return refusalText(error, TYPE_TEXTS.readFailed);
}

/** The types a row may answer for: others of its scope in the active list, not chosen yet. */
export function answerChoices(types: readonly DocumentType[], code: string, scope: Scope, chosen: readonly string[]): DocumentType[] {
  return types.filter((other) => other.active && other.code !== code && other.scope === scope && !chosen.includes(other.code));
}
