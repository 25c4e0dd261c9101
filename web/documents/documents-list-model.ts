// The documents list: its filters as the address holds them, the chips that
// name them, the loading of a date range, and the texts around the table.

import { formatDate } from "@/shell/formats";
import { readCalendarDate } from "@/shell/form-values";
import {
  NO_FILTERS,
  dayOf,
  documentState,
  isDocumentStatus,
  isScope,
  scopeName,
  shownExpiry,
  typeLabelOf,
  type CatalogueEntry,
  type DocumentFilters,
  type DocumentPage,
  type DocumentRecord,
  type RosterEntry,
} from "./document-model";

export const DATE_FIELDS = ["expiry", "issue", "uploaded"] as const;
export type DateField = (typeof DATE_FIELDS)[number];

export const DATE_FIELD_LABELS: Readonly<Record<DateField, string>> = {
  expiry: "Expiration date",
  issue: "Issue date",
  uploaded: "Uploaded",
};

export interface ListFilters extends DocumentFilters {
  dateField: DateField;
  from: string;
  to: string;
}

export const NO_LIST_FILTERS: ListFilters = { ...NO_FILTERS, dateField: "expiry", from: "", to: "" };

export const PAGE_SIZE = 20;
export const RANGE_PAGE_SIZE = 100;
export const RANGE_MOST = 2000;

export const hasRange = (filters: Pick<ListFilters, "from" | "to">) => filters.from !== "" || filters.to !== "";

// The address.

/** The filters an address names; anything it names wrongly is left out. */
export function readFilterQuery(query: URLSearchParams): ListFilters {
  const text = (key: string) => query.get(key)?.trim() ?? "";
  const scope = text("scope");
  const status = text("status");
  const dateField = text("dateField");
  return {
    type: text("type").toUpperCase(),
    scope: isScope(scope) ? scope : "",
    driverUserId: text("driverUserId"),
    unitNumber: text("unitNumber"),
    status: isDocumentStatus(status) ? status : "",
    q: text("q"),
    voided: query.get("voided") === "true",
    needsReview: query.get("review") === "needs_review",
    dateField: (DATE_FIELDS as readonly string[]).includes(dateField) ? (dateField as DateField) : "expiry",
    from: readCalendarDate(query.get("from")) ?? "",
    to: readCalendarDate(query.get("to")) ?? "",
  };
}

/** The page's own query for the filters ("" for none). */
export function filterQuery(filters: ListFilters): string {
  const query = new URLSearchParams();
  const add = (key: string, value: string) => value !== "" && query.set(key, value);
  add("type", filters.type);
  add("scope", filters.scope);
  add("driverUserId", filters.driverUserId);
  add("unitNumber", filters.unitNumber);
  add("status", filters.status);
  add("q", filters.q);
  if (hasRange(filters)) {
    add("dateField", filters.dateField);
    add("from", filters.from);
    add("to", filters.to);
  }
  if (filters.voided) query.set("voided", "true");
  if (filters.needsReview) query.set("review", "needs_review");
  const text = query.toString();
  return text ? `?${text}` : "";
}

// The chips.

export type ChipKey = "type" | "scope" | "driverUserId" | "unitNumber" | "status" | "q" | "range" | "voided" | "needsReview";

export interface FilterChip {
  key: ChipKey;
  label: string;
}

export interface ChipNames {
  catalogue: readonly CatalogueEntry[];
  drivers: readonly RosterEntry[];
}

function rangeLabel({ dateField, from, to }: ListFilters): string {
  const field = DATE_FIELD_LABELS[dateField];
  if (from && to) return `${field} ${formatDate(from)} to ${formatDate(to)}`;
  return from ? `${field} from ${formatDate(from)}` : `${field} to ${formatDate(to)}`;
}

/** A chip for each filter in force, in the order of the filters. */
export function filterChips(filters: ListFilters, names: ChipNames): FilterChip[] {
  const chips: FilterChip[] = [];
  if (filters.type) chips.push({ key: "type", label: typeLabelOf(names.catalogue, filters.type) });
  if (filters.scope) chips.push({ key: "scope", label: scopeName(filters.scope) });
  if (filters.driverUserId) chips.push({ key: "driverUserId", label: names.drivers.find((driver) => driver.id === filters.driverUserId)?.name ?? "One driver" });
  if (filters.unitNumber) chips.push({ key: "unitNumber", label: `Unit ${filters.unitNumber}` });
  if (filters.status) chips.push({ key: "status", label: documentState(filters.status).label });
  if (filters.q) chips.push({ key: "q", label: `“${filters.q}”` });
  if (hasRange(filters)) chips.push({ key: "range", label: rangeLabel(filters) });
  if (filters.voided) chips.push({ key: "voided", label: "Removed from the file" });
  if (filters.needsReview) chips.push({ key: "needsReview", label: "Waiting on a person" });
  return chips;
}

/** The filters without the one a chip names: the date chip takes both dates. */
export function withoutChip(filters: ListFilters, key: ChipKey): ListFilters {
  switch (key) {
    case "range":
      return { ...filters, from: "", to: "" };
    case "voided":
      return { ...filters, voided: false };
    case "needsReview":
      return { ...filters, needsReview: false };
    default:
      return { ...filters, [key]: "" };
  }
}

// Loading.

export interface RangeLoad {
  rows: DocumentRecord[];
  /** Every matching document was loaded. */
  complete: boolean;
}

/** Every page of 100 up to 2,000 documents, for a list filtered on a date range here. */
export async function loadRange(readPage: (page: number, limit: number) => Promise<DocumentPage>): Promise<RangeLoad> {
  const first = await readPage(1, RANGE_PAGE_SIZE);
  const rows = [...first.rows];
  const most = Math.min(first.total, RANGE_MOST);
  for (let page = 2; (page - 1) * RANGE_PAGE_SIZE < most; page++) {
    const next = await readPage(page, RANGE_PAGE_SIZE);
    rows.push(...next.rows);
    if (next.rows.length === 0) break;
  }
  return { rows, complete: first.total <= RANGE_MOST };
}

function dateOfField(row: DocumentRecord, field: DateField): string {
  if (field === "expiry") return dayOf(shownExpiry(row));
  return dayOf(field === "issue" ? row.issueDate : row.uploadedAt);
}

export interface InRange {
  rows: DocumentRecord[];
  /** Rows without the chosen date, counted apart. */
  undated: number;
}

/** The rows whose chosen date lies between `from` and `to` (both ends counted). */
export function rowsInRange(rows: readonly DocumentRecord[], { dateField, from, to }: Pick<ListFilters, "dateField" | "from" | "to">): InRange {
  let undated = 0;
  const kept = rows.filter((row) => {
    const date = dateOfField(row, dateField);
    if (date === "") {
      undated += 1;
      return false;
    }
    return (from === "" || date >= from) && (to === "" || date <= to);
  });
  return { rows: kept, undated };
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / PAGE_SIZE));
}

// Texts.

export const LIST_FAILED = "Something went wrong loading the documents.";
export const INCOMPLETE_RANGE =
  "That date range matches more documents than this screen will hold at once, so what is below is the first part of it. Narrow the range, or add a type or a person, to see the whole answer.";

const UNDATED_NAMES: Readonly<Record<DateField, string>> = { expiry: "expiration date", issue: "issue date", uploaded: "upload date" };

export function undatedText(count: number, field: DateField): string {
  const name = UNDATED_NAMES[field];
  return count === 1
    ? `1 document has no ${name} recorded and is not in this range. Filter by No date recorded to work through them.`
    : `${count} documents have no ${name} recorded and are not in this range. Filter by No date recorded to work through them.`;
}

export function countText(count: number): string {
  return `${count} ${count === 1 ? "document" : "documents"}`;
}

export function legalNotice(cleared: number): string {
  if (cleared === 0) return "Auditor access already matched the legal baseline.";
  return `Back to the legal baseline — ${cleared} hand-set ${cleared === 1 ? "choice" : "choices"} cleared.`;
}

/** The `cleared` of the reset's answer, when it is a number. */
export function readCleared(answer: unknown): number {
  const cleared = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>).cleared : undefined;
  return typeof cleared === "number" && Number.isFinite(cleared) ? Math.max(0, Math.trunc(cleared)) : 0;
}

/** The drivers an auditor's filter lists, from GET /documents/readiness. */
export function readReadinessDrivers(answer: unknown): RosterEntry[] {
  const drivers = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>).drivers : undefined;
  if (!Array.isArray(drivers)) return [];
  return drivers.flatMap((row) => {
    const entity = typeof row === "object" && row !== null ? (row as Record<string, unknown>).entity : undefined;
    if (typeof entity !== "object" || entity === null) return [];
    const { key, label } = entity as Record<string, unknown>;
    const id = typeof key === "number" ? String(key) : typeof key === "string" ? key.trim() : "";
    return id ? [{ id, name: typeof label === "string" && label.trim() ? label.trim() : id, drives: true }] : [];
  });
}

/** What a card says of the dates: "Issued {date} · expires {date}", either alone, or none. */
export function cardDates(issued: string | null, expires: string | null): string {
  if (issued && expires) return `Issued ${issued} · expires ${expires}`;
  if (issued) return `Issued ${issued}`;
  if (expires) return `expires ${expires}`;
  return "No dates recorded";
}
