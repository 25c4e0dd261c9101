// The maintenance record as every records page reads it: its states and badges,
// the service categories, its pages, who may do what to it, the list's query,
// the edit body, and the texts of its history, removals, checks and reading.

import { ApiError, listItems, queryString } from "@/core/api-client";
import { asRecord, idOf, numberOf, textOf, trimmedOf, type Json } from "@/shell/answer-records";
import { NONE, formatDate, formatFleetDateTime, formatLocalDate, formatMiles, formatUsd } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { NOT_AN_AMOUNT, NOT_A_REAL_DATE } from "@/shell/form-kit";
import { parseMoney, readCalendarDate } from "@/shell/form-values";
import { isAuditor, isManager, isOffice } from "@/shell/roles";
import { RECEIPT_FILTER_OPTIONS, receiptProcessing, type Status, type Tone } from "@/shell/statuses";

export const RECORDS_ROUTE = "/records";
export const INCOMPLETE_ROUTE = "/records/incomplete";
export const PAGE_SIZE = 20;
/** The most sheets one receipt holds. */
export const MOST_PAGES = 3;

export const recordHref = (id: string): string => `/records/detail?id=${encodeURIComponent(id)}`;
export const recordPath = (id: string, rest = ""): string => `/records/${encodeURIComponent(id)}${rest}`;

const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
export const pagesText = (n: number): string => plural(n, "page");
export const isAre = (n: number): string => (n === 1 ? "is" : "are");

// ---- service categories ----

export const CATEGORIES_PATH = "/settings/service-categories?includeInactive=true";
export const CATEGORIES_FAILED = "Failed to load service categories";

export interface ServiceCategory {
  id: string | null;
  slug: string;
  label: string;
  active: boolean;
  sortOrder: number | null;
}

/** The categories by `sortOrder` (those without one last), then label. */
export function readCategories(answer: unknown): ServiceCategory[] {
  const read = listItems(answer).flatMap((entry): ServiceCategory[] => {
    const row = asRecord(entry);
    const slug = trimmedOf(row?.slug);
    if (!row || !slug) return [];
    return [{ id: idOf(row.id), slug, label: trimmedOf(row.label) ?? slug, active: row.active !== false, sortOrder: numberOf(row.sortOrder) }];
  });
  const order = (c: ServiceCategory) => c.sortOrder ?? Number.POSITIVE_INFINITY;
  return read.sort((a, b) => order(a) - order(b) || a.label.localeCompare(b.label));
}

/** A slug as its label; the slug itself when unknown, "—" when absent. */
export function categoryLabel(categories: readonly ServiceCategory[], slug: unknown): string {
  const wanted = trimmedOf(slug);
  if (!wanted) return NONE;
  return categories.find((c) => c.slug === wanted)?.label ?? wanted;
}

export function categoryLabels(categories: readonly ServiceCategory[], slugs: readonly string[]): string {
  return slugs.length ? slugs.map((slug) => categoryLabel(categories, slug)).join(", ") : NONE;
}

// ---- the record ----

export type Rotation = 0 | 90 | 180 | 270;

export interface StoredPage {
  page: number;
  mimeType: string | null;
  originalName: string | null;
  size: number | null;
  rotationDeg: Rotation;
}

export interface Validation {
  type: string | null;
  severity: string | null;
  message: string | null;
}

export interface LineItem {
  description: string | null;
  quantity: number | null;
  unitPrice: number | null;
  amount: number | null;
}

export interface ExtractionData {
  vendorName: string | null;
  vendorAddress: string | null;
  invoiceNumber: string | null;
  invoiceDate: string | null;
  totalCost: number | null;
  currency: string | null;
  odometerOnReceipt: number | null;
  unitNumberOnReceipt: string | null;
  suggestedCategories: string[];
  categoryConfidence: string | null;
  isLegible: boolean | null;
  pagesRead: number | null;
  documentPageCount: number | null;
  documentSummary: string | null;
  lineItems: LineItem[];
}

export interface Extraction {
  model: string | null;
  extractedAt: string | null;
  attempts: number | null;
  error: string | null;
  blocked: boolean;
  data: ExtractionData | null;
  validations: Validation[];
}

export interface AuditEntry {
  action: string | null;
  userName: string | null;
  fields: string[];
  note: string | null;
  at: string | null;
}

export interface VoidEntry {
  action: string | null;
  userName: string | null;
  previousStatus: string | null;
  reason: string | null;
  at: string | null;
}

export interface Evidence {
  odometer: number | null;
  label: string | null;
  at: string | null;
}

export interface OdometerInference {
  summary: string | null;
  detail: string | null;
  explanation: string | null;
  evidence: Evidence[];
}

export interface MaintenanceRecord {
  id: string;
  date: string | null;
  createdAt: string | null;
  queuedAt: string | null;
  approvedAt: string | null;
  unitId: string | null;
  unitNumber: string | null;
  driverId: string | null;
  driverName: string | null;
  /** Sent by the queues of unfinished receipts, where they have it. */
  driverPhone: string | null;
  reviewStatus: string | null;
  serviceCategories: string[];
  odometerReading: number | null;
  odometerSource: "motive" | "inferred" | "manual";
  motiveOdometerAt: string | null;
  odometerInference: OdometerInference | null;
  vendor: string | null;
  cost: number | null;
  descriptionOfService: string | null;
  driverNotes: string | null;
  receipt: Omit<StoredPage, "page"> | null;
  /** The `pages` as they came, in page order. */
  pages: StoredPage[];
  pageCount: number | null;
  awaitingPages: boolean;
  awaitingDriverConfirmation: boolean;
  inMaintenanceFile: boolean | null;
  rejectedReason: string | null;
  voided: { userName: string | null; at: string | null; reason: string | null } | null;
  voidTrail: VoidEntry[];
  extraction: Extraction | null;
  audit: AuditEntry[];
}

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.flatMap((v) => (trimmedOf(v) ? [trimmedOf(v)!] : [])) : []);
const rows = <T>(value: unknown, read: (row: Json) => T): T[] =>
  Array.isArray(value) ? value.flatMap((entry) => (asRecord(entry) ? [read(asRecord(entry)!)] : [])) : [];
const flag = (value: unknown): boolean | null => (typeof value === "boolean" ? value : null);

/** 0, 90, 180 or 270; anything else counts as 0. */
export function readRotation(value: unknown): Rotation {
  return value === 90 || value === 180 || value === 270 ? value : 0;
}

function readStored(row: Json) {
  return { mimeType: trimmedOf(row.mimeType), originalName: trimmedOf(row.originalName), size: numberOf(row.size), rotationDeg: readRotation(row.rotationDeg) };
}

function readExtractionData(value: unknown): ExtractionData | null {
  const data = asRecord(value);
  if (!data) return null;
  const suggested = texts(data.suggestedCategories);
  const one = trimmedOf(data.suggestedCategory);
  const confidence = data.categoryConfidence;
  return {
    vendorName: trimmedOf(data.vendorName),
    vendorAddress: trimmedOf(data.vendorAddress),
    invoiceNumber: idOf(data.invoiceNumber),
    invoiceDate: trimmedOf(data.invoiceDate),
    totalCost: numberOf(data.totalCost),
    currency: trimmedOf(data.currency),
    odometerOnReceipt: numberOf(data.odometerOnReceipt),
    unitNumberOnReceipt: idOf(data.unitNumberOnReceipt),
    suggestedCategories: suggested.length ? suggested : one ? [one] : [],
    categoryConfidence: typeof confidence === "number" && Number.isFinite(confidence) ? String(confidence) : trimmedOf(confidence),
    isLegible: flag(data.isLegible),
    pagesRead: numberOf(data.pagesRead),
    documentPageCount: numberOf(data.documentPageCount),
    documentSummary: trimmedOf(data.documentSummary),
    lineItems: rows(data.lineItems, (item) => ({
      description: trimmedOf(item.description),
      quantity: numberOf(item.quantity),
      unitPrice: numberOf(item.unitPrice),
      amount: numberOf(item.amount),
    })),
  };
}

function readExtraction(value: unknown): Extraction | null {
  const extraction = asRecord(value);
  if (!extraction) return null;
  return {
    model: trimmedOf(extraction.model),
    extractedAt: trimmedOf(extraction.extractedAt),
    attempts: numberOf(extraction.attempts),
    error: trimmedOf(extraction.error),
    blocked: extraction.blocked === true,
    data: readExtractionData(extraction.data),
    validations: rows(extraction.validations, (v) => ({ type: trimmedOf(v.type), severity: trimmedOf(v.severity), message: trimmedOf(v.message) })),
  };
}

function readInference(value: unknown): OdometerInference | null {
  const inference = asRecord(value);
  if (!inference) return null;
  return {
    summary: trimmedOf(inference.summary),
    detail: trimmedOf(inference.detail),
    explanation: trimmedOf(inference.explanation),
    evidence: rows(inference.evidence, (e) => ({ odometer: numberOf(e.odometer), label: trimmedOf(e.label), at: trimmedOf(e.at) })),
  };
}

const SOURCES = ["motive", "inferred"] as const;

/** The record of an answer (the record page's, or a list row), or null without an id. */
export function readRecord(answer: unknown): MaintenanceRecord | null {
  const record = asRecord(answer);
  const id = idOf(record?.id);
  if (!record || !id) return null;
  const receipt = asRecord(record.receipt);
  const pages = rows(record.pages, (page) => ({ page: numberOf(page.page), ...readStored(page) }))
    .map((page, index) => ({ ...page, page: page.page !== null && page.page >= 1 ? Math.trunc(page.page) : index + 1 }))
    .sort((a, b) => a.page - b.page);
  const voided = asRecord(record.voided);
  const source = SOURCES.find((one) => one === record.odometerSource) ?? "manual";
  return {
    id,
    date: trimmedOf(record.date),
    createdAt: trimmedOf(record.createdAt),
    queuedAt: trimmedOf(record.queuedAt),
    approvedAt: trimmedOf(record.approvedAt),
    unitId: idOf(record.unitId),
    unitNumber: idOf(record.unitNumber),
    driverId: idOf(record.driverId),
    driverName: trimmedOf(record.driverName),
    driverPhone: trimmedOf(record.driverPhone),
    reviewStatus: trimmedOf(record.reviewStatus),
    serviceCategories: texts(record.serviceCategories),
    odometerReading: numberOf(record.odometerReading),
    odometerSource: source,
    motiveOdometerAt: trimmedOf(record.motiveOdometerAt),
    odometerInference: readInference(record.odometerInference),
    vendor: trimmedOf(record.vendor),
    cost: numberOf(record.cost),
    descriptionOfService: trimmedOf(record.descriptionOfService),
    driverNotes: trimmedOf(record.driverNotes),
    receipt: receipt ? readStored(receipt) : null,
    pages: pages.map((page) => ({ ...page, page: page.page as number })),
    pageCount: numberOf(record.pageCount),
    awaitingPages: record.awaitingPages === true,
    awaitingDriverConfirmation: record.awaitingDriverConfirmation === true,
    inMaintenanceFile: flag(record.inMaintenanceFile),
    rejectedReason: trimmedOf(record.rejectedReason),
    voided: voided ? { userName: trimmedOf(voided.userName), at: trimmedOf(voided.at), reason: trimmedOf(voided.reason) } : null,
    voidTrail: rows(record.voidTrail, (v) => ({
      action: trimmedOf(v.action),
      userName: trimmedOf(v.userName),
      previousStatus: trimmedOf(v.previousStatus),
      reason: trimmedOf(v.reason),
      at: trimmedOf(v.at),
    })),
    extraction: readExtraction(record.extraction),
    audit: rows(record.audit, (a) => ({ action: trimmedOf(a.action), userName: trimmedOf(a.userName), fields: texts(a.fields), note: trimmedOf(a.note), at: trimmedOf(a.at) })),
  };
}

export function readRecordList(answer: unknown): { rows: MaintenanceRecord[]; total: number } {
  const records = listItems(answer).flatMap((row) => readRecord(row) ?? []);
  const total = numberOf(asRecord(answer)?.total);
  return { rows: records, total: total !== null && total >= records.length ? Math.trunc(total) : records.length };
}

// ---- states ----

export const isRemoved = (record: Pick<MaintenanceRecord, "reviewStatus">): boolean => record.reviewStatus === "voided";

const REMOVED: Status = { label: "Removed", tone: "red" };

/** The state badge: the kit's receipt status, "Held up" when nothing reads it, "Removed". */
export function recordBadge(record: Pick<MaintenanceRecord, "reviewStatus" | "extraction">): Status & { reason?: string } {
  if (isRemoved(record)) return REMOVED;
  return receiptProcessing({ status: record.reviewStatus, extraction: record.extraction ? { blocked: record.extraction.blocked, error: record.extraction.error } : null });
}

export const REMOVED_FILTER = { value: "voided", label: "Removed from the file" };

export function statusChoices(role: unknown): readonly { value: string; label: string }[] {
  return isManager(role) ? [...RECEIPT_FILTER_OPTIONS, REMOVED_FILTER] : RECEIPT_FILTER_OPTIONS;
}

export type PageGroup = "open" | "busy" | "closed";

export function pageGroup(status: string | null): PageGroup {
  if (status === "pending_extraction" || status === "pending_review" || status === "extraction_failed") return "open";
  if (status === "extracting") return "busy";
  return "closed";
}

export const UNFINISHED_TIP =
  "More pages of this invoice were promised and never arrived. Nothing has read this document, and nothing will until somebody sends the rest or says it is complete.";
export const NOT_CONFIRMED_TIP = "The driver has not been back to confirm what the AI read off this receipt.";

/** The second badge of a list row: an unfinished upload, else a reading nobody confirmed. */
export function rowFlag(record: MaintenanceRecord): { text: string; tip: string } | null {
  if (record.awaitingPages) return { text: `Unfinished upload · ${pagesText(pageTotal(record))}`, tip: UNFINISHED_TIP };
  if (record.awaitingDriverConfirmation) return { text: "Not confirmed", tip: NOT_CONFIRMED_TIP };
  return null;
}

// ---- pages ----

export interface RecordPage extends StoredPage {
  filePath: string;
  rotationPath: string;
}

/** The stored pages in page order, else the single receipt as page 1. */
export function recordPages(record: Pick<MaintenanceRecord, "id" | "pages" | "receipt">): RecordPage[] {
  const stored = record.pages.length ? record.pages : record.receipt ? [{ page: 1, ...record.receipt }] : [];
  return stored.map((page) => ({
    ...page,
    filePath: page.page === 1 ? recordPath(record.id, "/receipt") : recordPath(record.id, `/pages/${page.page}`),
    rotationPath: recordPath(record.id, `/pages/${page.page}/rotation`),
  }));
}

/** How many pages the office holds: the pages, else `pageCount`, else 1. */
export function pageTotal(record: Pick<MaintenanceRecord, "pages" | "pageCount">): number {
  if (record.pages.length) return record.pages.length;
  return record.pageCount !== null && record.pageCount >= 1 ? Math.trunc(record.pageCount) : 1;
}

export const isPdf = (mimeType: string | null): boolean => (mimeType ?? "").trim().toLowerCase() === "application/pdf";

export function pageFileName(record: Pick<MaintenanceRecord, "id">, page: StoredPage, several: boolean): string {
  if (page.originalName) return page.originalName;
  return `receipt-${record.id}${several ? `-page-${page.page}` : ""}${isPdf(page.mimeType) ? ".pdf" : ".jpg"}`;
}

export function pageTitle(record: Pick<MaintenanceRecord, "unitNumber">, page: number, count: number): string {
  return `Receipt — unit ${record.unitNumber ?? NONE}${count > 1 ? ` — page ${page} of ${count}` : ""}`;
}

export const pageCaption = (record: Pick<MaintenanceRecord, "vendor" | "date">): string => `${record.vendor ?? NONE} · ${formatDate(record.date)}`;

// ---- rights ----

export interface Viewer {
  role: string | null;
  userId: string | null;
}

export interface RecordRights {
  /** The signed-in user sent it. */
  sender: boolean;
  edit: boolean;
  /** Date, vehicle, mileage and work are the maintenance file's: only an administrator changes them. */
  locked: boolean;
  remove: boolean;
  restore: boolean;
  finishPages: boolean;
  addPages: boolean;
  turnPages: boolean;
  approve: boolean;
  reopen: boolean;
  reject: boolean;
  reextract: boolean;
  /** Managers and administrators: the vehicle and the mileage, and the drivers' numbers. */
  manager: boolean;
}

const NONE_RIGHTS: RecordRights = {
  sender: false,
  edit: false,
  locked: false,
  remove: false,
  restore: false,
  finishPages: false,
  addPages: false,
  turnPages: false,
  approve: false,
  reopen: false,
  reject: false,
  reextract: false,
  manager: false,
};

export function recordRights(record: MaintenanceRecord, { role, userId }: Viewer): RecordRights {
  if (isAuditor(role) || role === null) return NONE_RIGHTS;
  const status = record.reviewStatus;
  const manager = isManager(role);
  const admin = role === "admin";
  const removed = isRemoved(record);
  const sender = userId !== null && record.driverId === userId;
  const reviewable = status === "pending_review" || status === "extraction_failed";
  const edit = reviewable && (manager || sender);
  const finishPages = record.awaitingPages && !removed && (isOffice(role) || sender);
  return {
    sender,
    edit,
    locked: edit && !admin && record.inMaintenanceFile === true,
    remove: admin && !removed && status !== "extracting",
    restore: admin && removed,
    finishPages,
    addPages: finishPages && pageGroup(status) !== "closed",
    turnPages: !removed && (isOffice(role) || (sender && status !== "approved")),
    approve: manager && status === "pending_review",
    reopen: manager && (status === "approved" || status === "rejected"),
    reject: manager && reviewable,
    reextract: manager && reviewable && !record.awaitingPages,
    manager,
  };
}

export const finishLabel = (rights: Pick<RecordRights, "sender">): string => (rights.sender ? "That is the whole receipt" : "Read it as it stands");

/** Why Approve is off, or null when it may be pressed. */
export function approveBlock(record: Pick<MaintenanceRecord, "awaitingPages" | "vendor" | "cost">): string | null {
  if (record.awaitingPages) return "This document is still waiting for pages, so what has been read of it is not the whole invoice";
  if (!record.vendor || record.cost === null) return "Vendor and cost must be filled in before approving";
  return null;
}

// ---- the list ----

export interface RecordFilters {
  status: string;
  unitId: string;
  category: string;
  from: string;
  to: string;
  search: string;
}

export const NO_FILTERS: RecordFilters = { status: "", unitId: "", category: "", from: "", to: "", search: "" };

/** The filters the address presets: `status` and `unitId`. */
export function filtersOfQuery(query: URLSearchParams): RecordFilters {
  return { ...NO_FILTERS, status: query.get("status")?.trim() ?? "", unitId: query.get("unitId")?.trim() ?? "" };
}

export function recordListPath(filters: RecordFilters, page: number, { role, driverHat }: { role: unknown; driverHat: boolean }): string {
  const auditor = isAuditor(role);
  return `/records${queryString({
    mine: driverHat && !auditor ? "true" : "",
    status: auditor ? "" : filters.status,
    unitId: filters.unitId,
    category: filters.category,
    from: filters.from,
    to: filters.to,
    search: filters.search.trim(),
    page,
    limit: PAGE_SIZE,
  })}`;
}

export const recordCountText = (n: number): string => plural(n, "record");
export const pageCountOf = (total: number): number => Math.max(1, Math.ceil(total / PAGE_SIZE));

// ---- editing ----

export interface RecordForm {
  date: string;
  unitId: string;
  odometer: string;
  categories: string[];
  vendor: string;
  cost: string;
  description: string;
}

const dayOf = (value: string | null): string => {
  if (!value) return "";
  const day = value.slice(0, 10);
  return readCalendarDate(day) ?? "";
};

export function recordForm(record: MaintenanceRecord): RecordForm {
  return {
    date: dayOf(record.date),
    unitId: record.unitId ?? "",
    odometer: record.odometerReading === null ? "" : String(record.odometerReading),
    categories: [...record.serviceCategories],
    vendor: record.vendor ?? "",
    cost: record.cost === null ? "" : record.cost.toFixed(2),
    description: record.descriptionOfService ?? "",
  };
}

/** The moment a chosen day names, as the service takes a receipt's date. */
export const dateTime = (day: string): string => `${day}T00:00:00.000Z`;

export const NOT_A_MILEAGE = "Enter the odometer as a number of miles.";

/** The PATCH body of the form, or the refusal of a field that does not read. */
export function editBody(form: RecordForm, { locked, manager }: { locked: boolean; manager: boolean }): { body: Json } | { refusal: string } {
  const body: Json = {};
  if (!locked && form.date.trim() !== "") {
    const day = readCalendarDate(form.date);
    if (!day) return { refusal: NOT_A_REAL_DATE };
    body.date = dateTime(day);
  }
  if (manager && !locked) {
    if (form.unitId.trim() !== "") body.unitId = form.unitId.trim();
    const odometer = form.odometer.replace(/,/g, "").trim();
    if (odometer !== "") {
      const miles = Number(odometer);
      if (!Number.isFinite(miles) || miles < 0) return { refusal: NOT_A_MILEAGE };
      body.odometerReading = miles;
    }
  }
  if (!locked) body.serviceCategories = [...form.categories];
  body.vendor = form.vendor.trim() || null;
  body.descriptionOfService = form.description.trim() || null;
  if (form.cost.trim() === "") body.cost = null;
  else {
    const cost = parseMoney(form.cost);
    if (cost === null) return { refusal: NOT_AN_AMOUNT };
    body.cost = cost;
  }
  return { body };
}

export function toggled(list: readonly string[], slug: string): string[] {
  return list.includes(slug) ? list.filter((one) => one !== slug) : [...list, slug];
}

// ---- texts of the record page ----

export function submittedLine(record: MaintenanceRecord, auditor: boolean): string {
  const when = formatFleetDateTime(record.createdAt);
  return auditor ? `Filed on ${when}` : `Submitted by ${record.driverName ?? NONE} on ${when}`;
}

export const REMOVED_EXPLAINED =
  "It is out of the maintenance file, the receipt archive, the totals and the vehicle's inspection and PM dates. Nothing was erased: the receipt and every figure on it are still here, and it can be put back.";

export function removedLine(record: MaintenanceRecord): string {
  return `Removed from the file by ${record.voided?.userName ?? NONE} on ${formatFleetDateTime(record.voided?.at)}.`;
}

/** The invoice says it has more pages than were read. */
export function missingPagesText(data: ExtractionData | null): string | null {
  const total = data?.documentPageCount ?? null;
  const read = data?.pagesRead ?? null;
  if (total === null || read === null || total <= read) return null;
  const missing = total - read;
  return `A page is missing. The invoice says it is ${total} pages long and only ${read} ${read === 1 ? "was" : "were"} read, so ${missing} ${
    missing === 1 ? "page is" : "pages are"
  } missing. What was read is part of this bill, not the whole of it — get the rest before approving it.`;
}

const ACTIONS: Record<string, string> = {
  uploaded: "uploaded the receipt",
  updated: "edited",
  approved: "approved",
  rejected: "rejected",
  re_extracted: "restarted extraction",
  reopened: "reopened it for editing",
  page_added: "added a page to the document",
};

const who = (name: string | null) => name ?? "Somebody";

const newestFirst = <T extends { at: string | null }>(entries: readonly T[]): T[] =>
  [...entries].sort((a, b) => (b.at ?? "").localeCompare(a.at ?? ""));

export function historyLine(entry: AuditEntry): string {
  const action = entry.action ? (Object.hasOwn(ACTIONS, entry.action) ? ACTIONS[entry.action] : entry.action) : NONE;
  return `${who(entry.userName)} ${action}${entry.fields.length ? ` (${entry.fields.join(", ")})` : ""}`;
}

export const historyOf = (record: MaintenanceRecord): AuditEntry[] => newestFirst(record.audit);

export function removalLine(entry: VoidEntry): string {
  if (entry.action !== "voided") return `${who(entry.userName)} put it back`;
  const was = entry.previousStatus ? ` (it was ${entry.previousStatus.replace(/_/g, " ")})` : "";
  return `${who(entry.userName)} removed it from the file${was}`;
}

export const removalsOf = (record: MaintenanceRecord): VoidEntry[] => newestFirst(record.voidTrail);

const SEVERITY_TONES: Record<string, Tone> = { error: "red", warning: "amber", info: "blue" };

export function validationLine(validation: Validation): { title: string; tone: Tone } {
  const type = validation.type ? validation.type.replace(/_/g, " ") : NONE;
  const tone = validation.severity && Object.hasOwn(SEVERITY_TONES, validation.severity) ? SEVERITY_TONES[validation.severity] : "grey";
  return { title: `${type} · ${validation.severity ?? NONE}`, tone };
}

export function extractionLine(extraction: Extraction): string {
  const parts = [extraction.model ?? NONE, formatFleetDateTime(extraction.extractedAt)];
  if (extraction.attempts !== null) parts.push(plural(extraction.attempts, "attempt"));
  return parts.join(" · ");
}

export const NO_EXTRACTION_AWAITING =
  "Nothing has read this document and nothing will until somebody says it is complete — see the panel at the top of this page.";
export const NO_EXTRACTION = "Not extracted yet. The extraction worker will process this record shortly.";

/** The rows of what the reader took off the receipt, as label and text. */
export function extractionRows(data: ExtractionData, categories: readonly ServiceCategory[]): [string, string][] {
  const total = data.totalCost === null ? NONE : `${formatUsd(data.totalCost)}${data.currency && data.currency.toUpperCase() !== "USD" ? ` (${data.currency})` : ""}`;
  const suggested = data.suggestedCategories.length
    ? `${categoryLabels(categories, data.suggestedCategories)}${data.categoryConfidence ? ` (${data.categoryConfidence} confidence)` : ""}`
    : NONE;
  const pages = `${data.pagesRead === null ? "Not stated" : pagesText(data.pagesRead)}${
    data.documentPageCount === null ? "" : ` · the invoice says it is ${pagesText(data.documentPageCount)}`
  }`;
  return [
    ["Vendor name", data.vendorName ?? NONE],
    ["Vendor address", data.vendorAddress ?? NONE],
    ["Invoice number", data.invoiceNumber ?? NONE],
    ["Invoice date", formatDate(data.invoiceDate)],
    ["Total cost", total],
    ["Odometer on receipt", formatMiles(data.odometerOnReceipt)],
    ["Unit # on receipt", data.unitNumberOnReceipt ?? NONE],
    ["Suggested categories", suggested],
    ["Legible", data.isLegible === null ? NONE : data.isLegible ? "Yes" : "No"],
    ["Pages read", pages],
    ["Document summary", data.documentSummary ?? NONE],
  ];
}

/** The categories the reading suggests, else none: what the confirm step starts from. */
export function presetCategories(record: MaintenanceRecord): string[] {
  if (record.serviceCategories.length) return [...record.serviceCategories];
  return [...(record.extraction?.data?.suggestedCategories ?? [])];
}

// ---- the odometer's explanation ----

const LEFT_OUT_START = /(?:^|(?<=[.!?]["”’)]?\s+))(?:One (?:row|reading) was|\d+ (?:rows|readings) were) left out of this/;
const LEFT_OUT = /\b(One|\d+) (?:rows?|readings?) (?:was|were) left out/g;

/** The explanation cut before its first sentence about what was left out. */
export function splitExplanation(text: string): { lead: string; detail: string | null } {
  const match = LEFT_OUT_START.exec(text);
  if (!match || match.index === 0) return match ? { lead: "", detail: text } : { lead: text, detail: null };
  return { lead: text.slice(0, match.index).trim(), detail: text.slice(match.index).trim() };
}

/** Every "One row was left out", "3 readings were left out" of the text, summed. */
export function leftOutCount(text: string | null): number {
  let count = 0;
  for (const match of (text ?? "").matchAll(LEFT_OUT)) count += match[1] === "One" ? 1 : Number(match[1]);
  return count;
}

export function whyTitle(leftOut: number): string {
  if (leftOut === 0) return "Why this number";
  return leftOut === 1 ? "Why this number, and the one reading left out" : `Why this number, and the ${leftOut} readings left out`;
}

export interface Explained {
  lead: string | null;
  detail: string | null;
  title: string;
  evidence: string | null;
}

function evidenceLine(evidence: readonly Evidence[]): string | null {
  if (!evidence.length) return null;
  const each = evidence.map((e) => `${formatMiles(e.odometer)} from the ${e.label ?? NONE} on ${formatLocalDate(e.at, fleetTimezone())}`);
  return `Standing on ${each.join(", and ")}.`;
}

export function explainInference(inference: OdometerInference): Explained {
  let lead = inference.summary;
  let detail = inference.detail;
  if (!lead && !detail && inference.explanation) {
    const split = splitExplanation(inference.explanation);
    lead = split.lead || null;
    detail = split.detail;
  }
  return { lead, detail, title: whyTitle(leftOutCount(detail)), evidence: evidenceLine(inference.evidence) };
}

/** A history note longer than 280 characters is split as the odometer's explanation is. */
export function explainNote(note: string): Explained {
  if (note.length <= 280) return { lead: note, detail: null, title: whyTitle(0), evidence: null };
  const split = splitExplanation(note);
  return { lead: split.lead || null, detail: split.detail, title: whyTitle(leftOutCount(split.detail)), evidence: null };
}

export function odometerBadge(record: Pick<MaintenanceRecord, "odometerSource">): string {
  return record.odometerSource === "motive" ? "Motive" : record.odometerSource === "inferred" ? "Estimated — not read" : "Manual";
}

export function odometerText(record: Pick<MaintenanceRecord, "odometerReading" | "odometerSource">): string {
  if (record.odometerReading === null) return NONE;
  return `${record.odometerSource === "inferred" ? "about " : ""}${formatMiles(record.odometerReading)}`;
}

// ---- sending a page ----

export type PageRefusal = "approved" | "rejected" | "removed" | "closed" | "no-right" | "full";

export const PAGE_REFUSALS: Record<PageRefusal, string> = {
  approved:
    "This receipt has been approved, so it is part of the vehicle’s maintenance file and will not take another page. Call the office: they can reopen it, and then this page goes on the end.",
  rejected: "This receipt has been rejected, so it will not take another page. Call the office: they can reopen it, and then this page goes on the end.",
  removed: "This receipt has been removed from the file, so nothing can be added to it. Call the office before you do anything else with this page.",
  closed: "This receipt is not taking another page. Call the office before you do anything else with this page.",
  "no-right": "This receipt is not taking a page from this account. Call the office before you do anything else with this page.",
  full: "3 pages is as many as one receipt can hold, and this one has them all. Photograph anything else as a receipt of its own.",
};

/** Why the receipt takes no further page, or null when it takes one. */
export function pageRefusal(record: MaintenanceRecord, rights: Pick<RecordRights, "addPages">): PageRefusal | null {
  if (isRemoved(record)) return "removed";
  if (record.reviewStatus === "approved") return "approved";
  if (record.reviewStatus === "rejected") return "rejected";
  if (pageGroup(record.reviewStatus) === "closed") return "closed";
  if (!rights.addPages) return "no-right";
  if (pageTotal(record) >= MOST_PAGES) return "full";
  return null;
}

/** The line about a page on screen that has not gone, or about pages that went together. */
export function heldPageLine(atOffice: number, held: boolean): string | null {
  if (held) {
    const before = atOffice === 1 ? "The page before it is at the office." : `The ${atOffice} pages before it are at the office.`;
    return `Page ${atOffice + 1} is on this screen and has not gone yet. ${before}`;
  }
  if (atOffice === 2) return "Both pages went in as one receipt.";
  return atOffice > 2 ? `All ${atOffice} pages went in as one receipt.` : null;
}

export function dropPageText(atOffice: number): string {
  const kept =
    atOffice === 0
      ? "Nothing that has already gone to the office is touched."
      : atOffice === 1
        ? "The page already at the office stays where it is."
        : `The ${atOffice} pages already at the office stay where they are.`;
  return `This throws the photograph on this screen away. It is only in this page — nothing else has a copy of it — so it does not come back, and you would have to photograph the sheet again. ${kept}`;
}

export function pageSentText(page: number, whole: boolean): string {
  return whole
    ? `That is the whole receipt — ${pagesText(page)} went in as one document, and it has gone to be read.`
    : `Page ${page} is at the office. Photograph the next sheet when you are ready.`;
}

/** The form of one page: the photo, whether more follow, its id, and its number from 2. */
export function pageForm(photo: Blob & { name?: string }, { more, submissionId, atOffice }: { more: boolean; submissionId: string; atOffice: number }): FormData {
  const form = new FormData();
  form.append("page", photo, photo.name || "page.jpg");
  if (more) form.append("morePages", "true");
  form.append("submissionId", submissionId);
  const number = atOffice + 1;
  if (number === 2 || number === 3) form.append("pageNumber", String(number));
  return form;
}

// ---- failed sends and their retries ----

export const OFFLINE_TEXT =
  "No signal, so this page has not gone. The pages before it are already at the office. The photo is only in this page. Keep the page open and it goes by itself the moment you have a bar. Close it, or leave it for another app for long, and the photo is gone and you would have to take it again.";
export const BUSY_TEXT =
  "The office has had a lot from this phone in the last few minutes. Leave this page open — it sends this page again by itself in a minute, and nothing is lost.";
export const SERVER_TEXT =
  "The office could not take this page just now. Nothing is lost — the photo is still here and this page keeps trying. Call the office if it keeps saying this.";

export type SendFailure = { retry: true; text: string } | { retry: false; text: string };

/** A send's failure: no network, too many requests or the server's trouble are tried again; anything else is final. */
export function sendFailure(error: unknown, texts: { offline: string; busy: string; server: string } = { offline: OFFLINE_TEXT, busy: BUSY_TEXT, server: SERVER_TEXT }): SendFailure {
  if (!(error instanceof ApiError)) return { retry: true, text: texts.offline };
  if (error.status === 429) return { retry: true, text: texts.busy };
  const message = textOf(error.message).trim();
  if (error.status >= 500 || message === "" || /^Request failed \(/.test(message)) return { retry: true, text: texts.server };
  return { retry: false, text: message };
}

/** The wait before try `n + 1` after `n` failed ones: 2, 4, 8, 16, then 30 seconds. */
export function retryDelayMs(failures: number): number {
  return Math.min(30_000, 2000 * 2 ** (Math.max(1, failures) - 1));
}

export const NOT_GONE_YET = "No signal — it has not gone yet";

/** "Trying again in 4 seconds… (try 2)", "Trying again…" or "Trying now…". */
export function retryLine({ failures, secondsLeft, sending }: { failures: number; secondsLeft: number; sending: boolean }): string {
  const line = sending ? "Trying now…" : secondsLeft > 0 ? `Trying again in ${plural(secondsLeft, "second")}…` : "Trying again…";
  return failures >= 2 ? `${line} (try ${failures})` : line;
}
