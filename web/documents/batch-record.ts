// The batch record and its rows as the batches page reads them, and the rules
// the page draws from: states and labels, progress, the Validate button, where
// a row goes, its pages, warnings and reader line, splitting and correcting.

import type { Tone } from "@/shell/statuses";
import {
  SCOPE_NAMES,
  asRecord as record,
  dayOf,
  documentsSearchHref,
  idOf as id,
  isScope,
  numberOf as number,
  readHistory,
  readProposal,
  readerHeading,
  rosterName,
  sourceLabel,
  trimmedOf as trimmed,
  type HistoryEntry,
  type ReaderProposal,
  type RosterEntry,
} from "./document-model";

import type { DocumentForm } from "./reader-suggestions";

export { readRoster } from "./document-model";

export const BATCHES_ROUTE = "/documents/batches";
export const UPLOAD_ROUTE = "/documents/upload";

/** Where an upload goes: into the batch, or a new batch for none. */
export function batchUploadPath(id: string | null | undefined): string {
  return id ? `${batchPath(id)}/files` : BATCHES_ROUTE;
}

export function batchPath(id: string): string {
  return `${BATCHES_ROUTE}/${encodeURIComponent(id)}`;
}

export function rowPath(batchId: string, rowId: string): string {
  return `${batchPath(batchId)}/files/${encodeURIComponent(rowId)}`;
}

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

function list(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  const items = record(value)?.items;
  return Array.isArray(items) ? items : [];
}

export type BatchState = "reading" | "ready" | "filed" | "discarded";
export type RowState = "waiting" | "ready" | "excluded" | "filed" | "failed";
export type Blocker = "no_type" | "unknown_type" | "no_owner";

export type TrailEntry = HistoryEntry;

export interface BatchCounts {
  total: number;
  waiting: number;
  filed: number;
  excluded: number;
  failed: number;
}

export type Proposed = ReaderProposal;

export interface RowWarnings {
  blocker: Blocker | null;
  blockerMessage: string | null;
  alreadyOnFile: { label: string | null } | null;
  wouldSupersede: { label: string | null; expiryDate: string | null } | null;
}

export interface RowCut {
  canSplit: boolean;
  joinsWith: { label: string | null } | null;
  nothingProposed: string | null;
  cannotSplit: string | null;
}

export interface BatchRow {
  id: string;
  state: string | null;
  withheld: boolean;
  /** `origin`, else `originalName`. */
  name: string | null;
  originalName: string | null;
  mimeType: string | null;
  size: number | null;
  staged: boolean;
  pages: { firstPage: number | null; lastPage: number | null } | null;
  pageCount: number | null;
  typeCode: string | null;
  typeLabel: string | null;
  scope: string | null;
  driverUserId: string | null;
  unitNumber: string | null;
  issueDate: string | null;
  expiryDate: string | null;
  title: string | null;
  notes: string | null;
  documentId: string | null;
  proposed: Proposed | null;
  readError: string | null;
  warnings: RowWarnings;
  failureReason: string | null;
  cut: RowCut;
  edits: TrailEntry[];
}

export interface LeftRow {
  fileId: string | null;
  name: string | null;
  reason: string | null;
}

export interface Batch {
  id: string;
  name: string | null;
  state: string | null;
  counts: BatchCounts;
  createdByName: string | null;
  createdAt: string | null;
  files: BatchRow[];
  audit: TrailEntry[];
  /** Only in the answer of a validate request: how many rows were filed, and the rows left. */
  filed: number | null;
  left: LeftRow[];
}

/** A trail: a bare list, or one under `items`. */
function readTrail(value: unknown): TrailEntry[] {
  return readHistory(list(value));
}

const BLOCKERS: readonly Blocker[] = ["no_type", "unknown_type", "no_owner"];

function readWarnings(value: unknown): RowWarnings {
  const warnings = record(value);
  const blocker = warnings?.blocker;
  const already = record(warnings?.alreadyOnFile);
  const supersede = record(warnings?.wouldSupersede);
  return {
    blocker: BLOCKERS.find((known) => known === blocker) ?? null,
    blockerMessage: trimmed(warnings?.blockerMessage),
    alreadyOnFile: already ? { label: trimmed(already.label) } : null,
    wouldSupersede: supersede ? { label: trimmed(supersede.label), expiryDate: text(supersede.expiryDate) } : null,
  };
}

function readCut(value: unknown): RowCut {
  const cut = record(value);
  const joins = record(cut?.joinsWith);
  return {
    canSplit: cut?.canSplit === true,
    joinsWith: joins ? { label: trimmed(joins.label) } : null,
    nothingProposed: trimmed(cut?.nothingProposed),
    cannotSplit: trimmed(cut?.cannotSplit),
  };
}

function readPages(value: unknown): BatchRow["pages"] {
  const pages = record(value);
  if (!pages) return null;
  const firstPage = number(pages.firstPage);
  const lastPage = number(pages.lastPage);
  return firstPage === null && lastPage === null ? null : { firstPage, lastPage };
}

/** One row; null when it has no id to act on. */
export function readBatchRow(value: unknown): BatchRow | null {
  const row = record(value);
  const rowId = id(row?.id);
  if (!row || !rowId) return null;
  return {
    id: rowId,
    state: trimmed(row.state),
    withheld: row.withheld === true,
    name: text(row.origin) ?? text(row.originalName),
    originalName: text(row.originalName),
    mimeType: trimmed(row.mimeType),
    size: number(row.size),
    staged: row.staged === true,
    pages: readPages(row.pages),
    pageCount: number(row.pageCount),
    typeCode: trimmed(row.typeCode),
    typeLabel: trimmed(row.typeLabel),
    scope: trimmed(row.scope),
    driverUserId: id(row.driverUserId),
    unitNumber: trimmed(row.unitNumber),
    issueDate: text(row.issueDate),
    expiryDate: text(row.expiryDate),
    title: text(row.title),
    notes: text(row.notes),
    documentId: id(row.documentId),
    proposed: readProposal(row.proposed),
    readError: trimmed(row.readError),
    warnings: readWarnings(row.warnings),
    failureReason: trimmed(row.failureReason),
    cut: readCut(row.cut),
    edits: readTrail(row.edits),
  };
}

function count(value: unknown): number {
  return number(value) ?? 0;
}

/** A batch record; null when it has no id. */
export function readBatch(answer: unknown): Batch | null {
  const batch = record(answer);
  const batchId = id(batch?.id);
  if (!batch || !batchId) return null;
  const counts = record(batch.counts);
  const filed = Array.isArray(batch.filed) ? batch.filed.length : number(batch.filed);
  return {
    id: batchId,
    name: text(batch.name),
    state: trimmed(batch.state),
    counts: {
      total: count(counts?.total),
      waiting: count(counts?.waiting),
      filed: count(counts?.filed),
      excluded: count(counts?.excluded),
      failed: count(counts?.failed),
    },
    createdByName: trimmed(batch.createdByName),
    createdAt: text(batch.createdAt),
    files: list(batch.files).flatMap((row) => readBatchRow(row) ?? []),
    audit: readTrail(batch.audit),
    filed,
    left: list(batch.left).flatMap((entry) => {
      const left = record(entry);
      return left ? [{ fileId: id(left.fileId), name: text(left.name), reason: trimmed(left.reason) }] : [];
    }),
  };
}

/** The batches of a list answer (bare or under `items`). */
export function readBatchList(answer: unknown): Batch[] {
  return list(answer).flatMap((batch) => readBatch(batch) ?? []);
}

/** The id of the batch an upload answered with. */
export function answeredBatchId(answer: unknown): string | null {
  return id(record(answer)?.id);
}

// ---- labels ----

export interface StateBadge {
  label: string;
  tone: Tone;
}

const BATCH_STATES: Record<BatchState, StateBadge> = {
  reading: { label: "Being read", tone: "blue" },
  ready: { label: "Ready to check", tone: "amber" },
  filed: { label: "Filed", tone: "green" },
  discarded: { label: "Discarded", tone: "grey" },
};

const ROW_STATES: Record<RowState, StateBadge> = {
  waiting: { label: "Being read", tone: "blue" },
  ready: { label: "To check", tone: "grey" },
  excluded: { label: "Left out", tone: "grey" },
  filed: { label: "Filed", tone: "green" },
  failed: { label: "Not filed", tone: "red" },
};

function badge(states: Record<string, StateBadge>, state: string | null): StateBadge {
  if (state === null) return { label: "—", tone: "grey" };
  return Object.hasOwn(states, state) ? states[state] : { label: state, tone: "grey" };
}

export const batchStateBadge = (state: string | null): StateBadge => badge(BATCH_STATES, state);
export const rowStateBadge = (state: string | null): StateBadge => badge(ROW_STATES, state);

/** The list's filter buttons: a label and the `state` it asks for (null for all). */
export const BATCH_FILTERS: readonly { label: string; state: BatchState | null }[] = [
  { label: "All", state: null },
  { label: "Ready to check", state: "ready" },
  { label: "Being read", state: "reading" },
  { label: "Filed", state: "filed" },
  { label: "Discarded", state: "discarded" },
];

export function batchListPath(state: string | null): string {
  return state ? `${BATCHES_ROUTE}?state=${encodeURIComponent(state)}&limit=50` : `${BATCHES_ROUTE}?limit=50`;
}

/** The line under the type field; nothing for no known scope. */
export function scopeDescription(scope: string | null | undefined): string | null {
  return isScope(scope) ? SCOPE_NAMES[scope] : null;
}

/** Who uploaded a batch. */
export function uploaderName(batch: Pick<Batch, "createdByName">): string {
  return batch.createdByName ?? "Somebody";
}

/** A date as this page shows it: YYYY-MM-DD in UTC, or "" when it does not read. */
export const batchDate = dayOf;

const MB = 1_048_576;

/** "2.4 MB" from 1 MB up, else "{n} KB" (at least 1), "—" for no size. */
export function fileSizeText(size: number | null | undefined): string {
  if (typeof size !== "number" || !Number.isFinite(size) || size < 0) return "—";
  if (size >= MB) return `${(size / MB).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(size / 1024))} KB`;
}

// ---- a batch ----

export interface Progress {
  total: number;
  done: number;
  percent: number;
  line: string;
}

export function batchProgress(counts: Pick<BatchCounts, "total" | "waiting">): Progress {
  const total = Math.max(0, counts.total);
  const waiting = Math.min(total, Math.max(0, counts.waiting));
  const done = total - waiting;
  const percent = total === 0 ? 0 : Math.round((done / total) * 100);
  const line = waiting > 0 ? `Read ${done} of ${total}…` : `${total} ${total === 1 ? "file" : "files"}`;
  return { total, done, percent, line };
}

/** A card's line after the progress: " · 2 filed", " · 1 left out", " · 1 not filed" (this one red). */
export function countParts(counts: BatchCounts): { text: string; bad: boolean }[] {
  const parts: { text: string; bad: boolean }[] = [];
  if (counts.filed > 0) parts.push({ text: ` · ${counts.filed} filed`, bad: false });
  if (counts.excluded > 0) parts.push({ text: ` · ${counts.excluded} left out`, bad: false });
  if (counts.failed > 0) parts.push({ text: ` · ${counts.failed} not filed`, bad: true });
  return parts;
}

const pluralPages = (n: number) => `${n} ${n === 1 ? "page" : "pages"}`;

export interface ValidatePlan {
  label: string;
  enabled: boolean;
  warning: string | null;
  fileable: number;
  blocked: number;
}

/** The Validate button and its warning, over the rows that are ready or failed. */
export function validatePlan(batch: Pick<Batch, "state" | "files">, sending: boolean): ValidatePlan {
  const open = batch.files.filter((row) => row.state === "ready" || row.state === "failed");
  const blocked = open.filter((row) => row.warnings.blocker !== null).length;
  const fileable = open.length - blocked;
  const label = fileable === 0 ? "Validate" : `Validate — file ${pluralPages(fileable)}`;
  let warning: string | null = null;
  if (blocked > 0) {
    warning =
      blocked === 1
        ? "1 file needs a type or an owner before it can be filed. "
        : `${blocked} files need a type or an owner before they can be filed. `;
    if (fileable > 0) warning += blocked === 1 ? "Validating now files the rest and leaves that one here." : "Validating now files the rest and leaves those here.";
    else warning += "Nothing would be filed yet.";
  }
  return { label, enabled: fileable > 0 && !sending && batch.state !== "reading", warning, fileable, blocked };
}

/** "Discard the batch" stays only while nothing of it is filed. */
export function mayDiscard(batch: Pick<Batch, "state" | "counts">): boolean {
  return batch.state !== "discarded" && batch.counts.filed === 0;
}

export interface ValidateResult {
  text: string;
  left: string[];
}

/** The box after a validate: "3 pages filed, 1 left here." and the rows left. */
export function validateResult(batch: Pick<Batch, "filed" | "left">): ValidateResult {
  const filed = batch.filed ?? 0;
  const leftHere = batch.left.length > 0 ? `, ${batch.left.length} left here` : "";
  return {
    text: `${pluralPages(filed)} filed${leftHere}.`,
    left: batch.left.map((row) => `${row.name ?? "—"} — ${row.reason ?? "—"}`),
  };
}

/** After "File this one": the line for the first row left, or null when none was. */
export function fileOneLeftText(batch: Pick<Batch, "left">): string | null {
  const first = batch.left[0];
  if (!first) return null;
  return `${first.name ?? "—"} was not filed: ${first.reason ?? "—"}`;
}

/** Something was filed by the answer. */
export function filedSomething(batch: Pick<Batch, "filed">): boolean {
  return (batch.filed ?? 0) > 0;
}

// ---- a row ----

export function canFileAlone(row: BatchRow): boolean {
  return !row.withheld && (row.state === "ready" || row.state === "failed") && row.warnings.blocker === null;
}

export function canCorrect(row: BatchRow): boolean {
  return !row.withheld && (row.state === "ready" || row.state === "failed" || row.state === "excluded");
}

export function canLeaveOut(row: BatchRow): boolean {
  return !row.withheld && row.state !== "filed";
}

/** "Open the page" exists for a stored file whose contents may be shown. */
export function canOpenPage(row: BatchRow): boolean {
  return row.staged && !row.withheld;
}

/** The users of GET /users, for the names of drivers. */
export type Roster = readonly RosterEntry[];

/** What a row is: the restricted file, its type's label or code, or "nothing yet". */
export function rowWhat(row: BatchRow): string {
  if (row.withheld) return "In the restricted file";
  return row.typeLabel ?? row.typeCode ?? "nothing yet";
}

export function rowTitle(row: BatchRow): string | null {
  if (row.withheld) return null;
  return row.title?.trim() || null;
}

/** Whose file a row goes into. */
export function goesTo(row: BatchRow, roster: Roster): string {
  if (row.withheld) return "—";
  switch (row.scope) {
    case "company":
      return "The carrier’s own file";
    case "unit":
      return row.unitNumber ? `Truck ${row.unitNumber}` : "No truck yet";
    case "driver":
      if (row.driverUserId) return rosterName(roster, row.driverUserId) ?? "A driver no longer on the roster";
      return row.proposed?.entity ? `No driver yet — the page says “${row.proposed.entity}”` : "No driver yet";
    default:
      return "Nothing yet";
  }
}

export function rowDates(row: BatchRow): string {
  if (row.withheld) return "—";
  const parts: string[] = [];
  const issued = batchDate(row.issueDate);
  const expires = batchDate(row.expiryDate);
  if (issued) parts.push(`issued ${issued}`);
  if (expires) parts.push(`expires ${expires}`);
  return parts.length > 0 ? parts.join(" · ") : "none read";
}

/** Where in the uploaded file a row lies: "pages 2–4 of 6", "page 3", "6 pages". */
export function rowPages(row: Pick<BatchRow, "pages" | "pageCount">): string {
  const { pages, pageCount } = row;
  if (!pages || pages.firstPage === null) {
    if (pageCount === null) return "";
    return pluralPages(pageCount);
  }
  const first = pages.firstPage;
  const last = pages.lastPage ?? first;
  const span = first === last ? `page ${first}` : `pages ${first}–${last}`;
  return pageCount === null ? span : `${span} of ${pageCount}`;
}

/** "File: " of a row: the size and the pages. */
export function rowFileLine(row: BatchRow): string {
  const pages = rowPages(row);
  return pages ? `${fileSizeText(row.size)} · ${pages}` : fileSizeText(row.size);
}

export const WITHHELD_TEXT =
  "This page is in the restricted file — medical certificates and drug-and-alcohol records (49 CFR 382.401), and what previous employers reported about a driver (391.53). It is still filed when you validate; only what it says is withheld.";

export interface RowWarning {
  text: string;
  tone: "red" | "amber";
}

export function rowWarnings(row: BatchRow): RowWarning[] {
  if (row.withheld) return [];
  const { blockerMessage, alreadyOnFile, wouldSupersede } = row.warnings;
  const warnings: RowWarning[] = [];
  if (blockerMessage) warnings.push({ text: blockerMessage, tone: "red" });
  if (alreadyOnFile) {
    warnings.push({
      text: `The same page is already on file as “${alreadyOnFile.label ?? ""}”. Filing it again is usually not what anybody meant — leave it out unless it belongs under a second type as well.`,
      tone: "amber",
    });
  }
  if (wouldSupersede) {
    const expires = batchDate(wouldSupersede.expiryDate);
    warnings.push({
      text: `Filing this makes it the copy that counts, ahead of “${wouldSupersede.label ?? ""}”${expires ? ` (expires ${expires})` : ""}. Check the dates on it before you validate.`,
      tone: "amber",
    });
  }
  if (row.failureReason) warnings.push({ text: row.failureReason, tone: "amber" });
  return warnings;
}

export interface ReaderLine {
  heading: string;
  line: string | null;
  details: string | null;
}

/** What the reader made of a row's page: a heading, the line and the details; null when withheld. */
export function readerLine(row: BatchRow): ReaderLine | null {
  if (row.withheld) return null;
  const proposed = row.proposed;
  const heading = readerHeading(proposed);
  let line: string | null = null;
  if (row.readError) line = `The reader could not read this page: ${row.readError}`;
  else if (proposed?.belongsTo) {
    line = `The reader says this is ${proposed.belongsTo} paperwork rather than a compliance document${proposed.reason ? ` — ${proposed.reason}` : "."}`;
  } else if (proposed?.reason) line = proposed.reason;
  else if (proposed) {
    const what = proposed.typeCode ?? "something it could not name";
    const whose = proposed.entity ? ` for ${proposed.entity}` : "";
    const confidence = proposed.confidence ? ` (${proposed.confidence} confidence)` : "";
    line = `Read as ${what}${whose}${confidence}.`;
  }
  return { heading, line, details: proposed ? readerDetails(proposed) : null };
}

function readerDetails(proposed: Proposed): string | null {
  const parts: string[] = [];
  if (proposed.typeCode) parts.push(`type ${proposed.typeCode}`);
  if (proposed.entity) parts.push(`for “${proposed.entity}”`);
  const issued = batchDate(proposed.issueDate);
  const expires = batchDate(proposed.expiryDate);
  if (issued) parts.push(`issued ${issued}`);
  if (expires) parts.push(`expires ${expires}`);
  if (proposed.confidence) parts.push(`${proposed.confidence} confidence`);
  const source = sourceLabel(proposed);
  if (source) parts.push(source);
  return parts.length > 0 ? parts.join(" · ") : null;
}

/** The pages a split may start the next document at. */
export function splitChoices(row: Pick<BatchRow, "cut" | "pages" | "pageCount">): number[] {
  if (!row.cut.canSplit) return [];
  const first = row.pages?.firstPage ?? 1;
  const last = row.pages?.lastPage ?? row.pageCount ?? 1;
  const choices: number[] = [];
  for (let page = first + 1; page <= last; page++) choices.push(page);
  return choices;
}

/** "Where this document ends" shows unless the row is withheld or has nothing to offer. */
export function showsCut(row: BatchRow): boolean {
  if (row.withheld) return false;
  const { joinsWith, nothingProposed, cannotSplit } = row.cut;
  return splitChoices(row).length > 0 || joinsWith !== null || nothingProposed !== null || cannotSplit !== null;
}

/** The caption of the viewer for a row's page. */
export function pageCaption(row: BatchRow): string {
  return row.typeLabel ?? row.typeCode ?? "Not placed yet";
}

/** The documents page, searched for the file a row came from. */
export function whereItWentLink(row: BatchRow): string {
  return documentsSearchHref(row.originalName ?? row.name ?? "");
}

// ---- correcting a row ----

/** The boxes of a document's form, less the previous employer's; `note` is why it was changed. */
export type RowForm = Omit<DocumentForm, "employerName" | "verificationOutcome">;

export const ROW_LIMITS = { unitNumber: 32, title: 200, notes: 2000, note: 500 } as const;

/** The form as the row stands. */
export function rowForm(row: BatchRow): RowForm {
  return {
    typeCode: row.typeCode ?? "",
    driverUserId: row.driverUserId ?? "",
    unitNumber: row.unitNumber ?? "",
    issueDate: batchDate(row.issueDate),
    expiryDate: batchDate(row.expiryDate),
    title: row.title ?? "",
    notes: row.notes ?? "",
    note: "",
  };
}

export interface RowCorrection {
  typeCode?: string;
  driverUserId: string | null;
  unitNumber: string | null;
  issueDate: string | null;
  expiryDate: string | null;
  title: string | null;
  notes: string | null;
  note?: string;
}

const orNull = (value: string): string | null => (value.trim() === "" ? null : value.trim());

/** The body of PATCH …/files/{id}; `scope` is the chosen type's in the catalogue, else the row's own. */
export function correctionBody(form: RowForm, scope: string | null): RowCorrection {
  const body: RowCorrection = {
    driverUserId: scope === "driver" ? orNull(form.driverUserId) : null,
    unitNumber: scope === "unit" ? orNull(form.unitNumber) : null,
    issueDate: orNull(form.issueDate),
    expiryDate: orNull(form.expiryDate),
    title: orNull(form.title),
    notes: orNull(form.notes),
  };
  const typeCode = form.typeCode.trim();
  if (typeCode) body.typeCode = typeCode;
  const note = form.note.trim();
  if (note) body.note = note;
  return body;
}

type Compared = Omit<RowCorrection, "note">;

function compared(form: RowForm, scope: string | null): Compared {
  const { note: _note, ...values } = correctionBody(form, scope);
  return { typeCode: undefined, ...values };
}

/** Whether two forms would save the same values of the row. */
export function sameValues(a: RowForm, b: RowForm, scope: string | null): boolean {
  const left = compared(a, scope);
  const right = compared(b, scope);
  return (Object.keys(left) as (keyof Compared)[]).every((key) => (left[key] ?? null) === (right[key] ?? null));
}

/** The note after "Save this page", from the row the save answered with. */
export function savedNote(row: BatchRow, roster: Roster): string {
  const prefix = "Saved in this batch.";
  if (row.state === "filed") return "Saved.";
  if (row.withheld || row.state === "waiting") return prefix;
  if (row.state === "excluded") return `${prefix} It is left out, so it won’t be filed.`;
  switch (row.warnings.blocker) {
    case "no_type":
      return `${prefix} It needs a type before it can be filed.`;
    case "unknown_type":
      return `${prefix} Its type is no longer in the catalog, so it can’t be filed yet.`;
    case "no_owner":
      if (row.scope === "unit") return `${prefix} It needs a truck before it can be filed.`;
      if (row.scope === "driver") return `${prefix} It needs a driver before it can be filed.`;
      return `${prefix} It needs a driver or a truck before it can be filed.`;
  }
  const place = savedPlace(row, roster);
  return place ? `${prefix} It goes into ${place} when you file it.` : `${prefix} It isn’t filed until you file it.`;
}

function savedPlace(row: BatchRow, roster: Roster): string | null {
  if (row.scope === "company") return "the carrier’s own file";
  if (row.scope === "unit" && row.unitNumber) return `${goesTo(row, roster)}’s file`;
  if (row.scope === "driver" && row.driverUserId) {
    return rosterName(roster, row.driverUserId) !== null ? `${goesTo(row, roster)}’s file` : "the file of a driver no longer on the roster";
  }
  return null;
}
