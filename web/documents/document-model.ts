// The compliance file's document record as every document page reads it: its
// states and badges, its name, days left, owner and removed texts, the type
// catalogue with its picker's order, and the filters of the documents list.

import { queryString } from "@/core/api-client";
import { NONE, toIsoDate } from "@/shell/formats";
import { asRecord, idOf, numberOf, oneOf, textOf, trimmedOf, type Json } from "@/shell/answer-records";
import type { Status, Tone } from "@/shell/statuses";

// The kit's readers of answer fields, which the document pages take from here.
export { asRecord, idOf, numberOf, textOf, trimmedOf, type Json };

// The record.

export const SCOPES = ["driver", "unit", "company"] as const;
export type DocumentScope = (typeof SCOPES)[number];

export const STATES = ["expired", "missing", "urgent", "warn", "ok"] as const;
export type DocumentStatus = (typeof STATES)[number];

export type ArchiveReason = "older_copy" | "duplicate" | "wrong_document";
export type VerificationOutcome = "response" | "good_faith";

export interface DocumentFile {
  originalName: string | null;
  size: number | null;
  mimeType: string | null;
}

/** What the reader made of the page. */
export interface ReaderProposal {
  typeCode: string | null;
  entity: string | null;
  issueDate: string | null;
  expiryDate: string | null;
  confidence: string | null;
  source: string | null;
  reason: string | null;
  belongsTo: string | null;
}

/** What the server suggests from the reader's findings. */
export interface ReaderSuggestion {
  driver: { id: string | null; name: string | null; printed: string | null; exact: boolean } | null;
  driverNote: string | null;
  unitNumber: string | null;
  title: string | null;
  titleSource: "type" | null;
  sameAs: { id: string | null; owner: string | null; label: string | null } | null;
}

/** The copy a superseded one is kept behind. */
export interface OtherCopy {
  title: string | null;
  originalName: string | null;
  issueDate: string | null;
  expiryDate: string | null;
  uploadedAt: string | null;
  employerName: string | null;
  chosenAsCurrentAt: string | null;
  chosenAsCurrentByName: string | null;
}

export interface HistoryEntry {
  at: string | null;
  byName: string | null;
  action: string | null;
  note: string | null;
}

export interface DocumentRecord {
  id: string;
  typeCode: string;
  typeLabel: string | null;
  title: string | null;
  scope: DocumentScope | null;
  driverUserId: string | null;
  unitNumber: string | null;
  issueDate: string | null;
  expiryDate: string | null;
  expiresOn: string | null;
  daysLeft: number | null;
  status: DocumentStatus | null;
  stops: boolean;
  needsReview: boolean;
  proposed: ReaderProposal | null;
  suggested: ReaderSuggestion | null;
  uploadedAt: string | null;
  file: DocumentFile | null;
  notes: string | null;
  voided: boolean;
  voidKind: string | null;
  archiveReason: ArchiveReason | null;
  current: boolean;
  chosenAsCurrentAt: string | null;
  chosenAsCurrentByName: string | null;
  superseded: boolean;
  supersededBy: OtherCopy | null;
  employerName: string | null;
  verificationOutcome: VerificationOutcome | null;
  auditorAllowed: boolean;
  auditorOverridden: boolean;
  restricted: boolean;
  standingWithheld: boolean;
  audit: HistoryEntry[];
}

/** A date or time text of the answer, trimmed; anything else is none. */
const dateOf = trimmedOf;

export function readProposal(value: unknown): ReaderProposal | null {
  const proposal = asRecord(value);
  if (!proposal) return null;
  const confidence = typeof proposal.confidence === "number" && Number.isFinite(proposal.confidence) ? String(proposal.confidence) : trimmedOf(proposal.confidence);
  return {
    typeCode: trimmedOf(proposal.typeCode),
    entity: trimmedOf(proposal.entity),
    issueDate: dateOf(proposal.issueDate),
    expiryDate: dateOf(proposal.expiryDate),
    confidence,
    source: trimmedOf(proposal.source),
    reason: trimmedOf(proposal.reason),
    belongsTo: trimmedOf(proposal.belongsTo),
  };
}

export function readSuggestion(value: unknown): ReaderSuggestion | null {
  const suggestion = asRecord(value);
  if (!suggestion) return null;
  const driver = asRecord(suggestion.driver);
  const sameAs = asRecord(suggestion.sameAs);
  return {
    driver: driver
      ? { id: idOf(driver.id), name: trimmedOf(driver.name), printed: trimmedOf(driver.printed), exact: driver.exact === true }
      : null,
    driverNote: trimmedOf(suggestion.driverNote),
    unitNumber: trimmedOf(suggestion.unitNumber),
    title: typeof suggestion.title === "string" ? suggestion.title : null,
    titleSource: suggestion.titleSource === "type" ? "type" : null,
    sameAs: sameAs ? { id: idOf(sameAs.id), owner: trimmedOf(sameAs.owner), label: trimmedOf(sameAs.label) } : null,
  };
}

// Where the reader's findings came from.

const FORM_CODE = "form-code";
const FROM_THE_CODE = "From the code on the page";

function isFormCode(source: string): boolean {
  return source === FORM_CODE || source.startsWith(`${FORM_CODE} + `);
}

/** The source among the reader's details: a form-code source in words, any other as it came. */
export function sourceLabel(proposed: Pick<ReaderProposal, "source"> | null | undefined): string {
  const source = proposed?.source?.trim() ?? "";
  if (!isFormCode(source)) return source;
  const rest = source.slice(FORM_CODE.length).trim().replace(/^\+/, "").trim();
  return rest ? `${FROM_THE_CODE} + ${rest}` : FROM_THE_CODE;
}

/** The heading of the reader's line. */
export function readerHeading(proposed: Pick<ReaderProposal, "source"> | null | undefined): string {
  return isFormCode(proposed?.source?.trim() ?? "") ? FROM_THE_CODE : "The reader";
}

function readOtherCopy(value: unknown): OtherCopy | null {
  const copy = asRecord(value);
  if (!copy) return null;
  return {
    title: trimmedOf(copy.title),
    originalName: trimmedOf(copy.originalName),
    issueDate: dateOf(copy.issueDate),
    expiryDate: dateOf(copy.expiryDate),
    uploadedAt: dateOf(copy.uploadedAt),
    employerName: trimmedOf(copy.employerName),
    chosenAsCurrentAt: dateOf(copy.chosenAsCurrentAt),
    chosenAsCurrentByName: trimmedOf(copy.chosenAsCurrentByName),
  };
}

export function readHistory(value: unknown): HistoryEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const line = asRecord(entry);
    if (!line) return [];
    return [{ at: dateOf(line.at), byName: trimmedOf(line.byName), action: trimmedOf(line.action), note: trimmedOf(line.note) }];
  });
}

function readFile(value: unknown): DocumentFile | null {
  const file = asRecord(value);
  if (!file) return null;
  const size = numberOf(file.size);
  return { originalName: trimmedOf(file.originalName), size: size !== null && size >= 0 ? size : null, mimeType: trimmedOf(file.mimeType) };
}

/** A document of the answer; null for anything that is not a record. */
export function readDocument(answer: unknown): DocumentRecord | null {
  const doc = asRecord(answer);
  if (!doc) return null;
  const daysLeft = numberOf(doc.daysLeft);
  return {
    id: idOf(doc.id) ?? "",
    typeCode: trimmedOf(doc.typeCode) ?? "",
    typeLabel: trimmedOf(doc.typeLabel),
    title: typeof doc.title === "string" ? doc.title : null,
    scope: oneOf(doc.scope, SCOPES),
    driverUserId: idOf(doc.driverUserId),
    unitNumber: trimmedOf(doc.unitNumber),
    issueDate: dateOf(doc.issueDate),
    expiryDate: dateOf(doc.expiryDate),
    expiresOn: dateOf(doc.expiresOn),
    daysLeft: daysLeft === null ? null : Math.trunc(daysLeft),
    status: oneOf(doc.status, STATES),
    stops: doc.stops === true,
    needsReview: doc.reviewStatus === "needs_review",
    proposed: readProposal(doc.proposed),
    suggested: readSuggestion(doc.suggested),
    uploadedAt: dateOf(doc.uploadedAt),
    file: readFile(doc.file),
    notes: typeof doc.notes === "string" && doc.notes.trim() !== "" ? doc.notes : null,
    voided: doc.voided === true,
    voidKind: trimmedOf(doc.voidKind),
    archiveReason: oneOf(doc.archiveReason, ["older_copy", "duplicate", "wrong_document"] as const),
    current: doc.current === true,
    chosenAsCurrentAt: dateOf(doc.chosenAsCurrentAt),
    chosenAsCurrentByName: trimmedOf(doc.chosenAsCurrentByName),
    superseded: doc.superseded === true,
    supersededBy: readOtherCopy(doc.supersededBy),
    employerName: trimmedOf(doc.employerName),
    verificationOutcome: oneOf(doc.verificationOutcome, ["response", "good_faith"] as const),
    auditorAllowed: doc.auditorAllowed === true,
    auditorOverridden: doc.auditorOverridden === true,
    restricted: doc.restricted === true,
    standingWithheld: doc.standingWithheld === true,
    audit: readHistory(doc.audit),
  };
}

function listOf(answer: unknown): unknown[] {
  if (Array.isArray(answer)) return answer;
  const items = asRecord(answer)?.items;
  return Array.isArray(items) ? items : [];
}

export interface DocumentPage {
  rows: DocumentRecord[];
  /** The answer's `total`, else the rows' count. */
  total: number;
}

/** A page of the documents list: rows bare or under `items`, and the total. */
export function readDocumentPage(answer: unknown): DocumentPage {
  const rows = listOf(answer).flatMap((row) => readDocument(row) ?? []);
  const total = numberOf(asRecord(answer)?.total);
  return { rows, total: total !== null && total >= 0 ? Math.trunc(total) : rows.length };
}

// States and badges.

export interface DocumentState extends Status {
  /** Null for a retired type. */
  severity: number | null;
}

const STATE_TABLE: Record<DocumentStatus, DocumentState> = {
  expired: { label: "Expired", tone: "red", severity: 4 },
  missing: { label: "No date recorded", tone: "grey", severity: 3 },
  urgent: { label: "Expires shortly", tone: "orange", severity: 2 },
  warn: { label: "Expiring soon", tone: "amber", severity: 1 },
  ok: { label: "Valid", tone: "green", severity: 0 },
};

export const RETIRED_STATE: DocumentState = { label: "Type retired", tone: "grey", severity: null };

export function documentState(status: DocumentStatus | null): DocumentState {
  return status ? STATE_TABLE[status] : RETIRED_STATE;
}

export function isDocumentStatus(value: unknown): value is DocumentStatus {
  return oneOf(value, STATES) !== null;
}

/** The state filter's entries, highest severity first. */
export const STATE_OPTIONS: readonly { value: DocumentStatus; label: string }[] = STATES.map((value) => ({
  value,
  label: STATE_TABLE[value].label,
}));

export const OFF_THE_ROAD: Status = { label: "Off the road", tone: "red" };
export const NEEDS_REVIEW: Status = { label: "Needs review", tone: "amber" };

/** The state badge, then "Off the road" and "Needs review" where they apply. */
export function stateBadges(doc: Pick<DocumentRecord, "status" | "stops" | "needsReview">): Status[] {
  const state = documentState(doc.status);
  const badges: Status[] = [{ label: state.label, tone: state.tone }];
  if (doc.stops && doc.status === "expired") badges.push(OFF_THE_ROAD);
  if (doc.needsReview) badges.push(NEEDS_REVIEW);
  return badges;
}

export type BadgeTone = Tone;

// Texts every document page shares.

/** The trimmed title, else the trimmed type label, else the type code. */
export function documentName(doc: Pick<DocumentRecord, "title" | "typeLabel" | "typeCode">): string {
  return doc.title?.trim() || doc.typeLabel?.trim() || doc.typeCode;
}

const days = (n: number) => `${n} ${n === 1 ? "day" : "days"}`;

/** "expires today", "expired 3 days ago", "expires in 1 day"; "" without a number. */
export function daysLeftText(daysLeft: number | null | undefined): string {
  if (typeof daysLeft !== "number" || !Number.isFinite(daysLeft)) return "";
  const n = Math.trunc(daysLeft);
  if (n === 0) return "expires today";
  return n < 0 ? `expired ${days(-n)} ago` : `expires in ${days(n)}`;
}

/** The expiry shown: `expiresOn`, else `expiryDate`. */
export function shownExpiry(doc: Pick<DocumentRecord, "expiresOn" | "expiryDate">): string | null {
  return doc.expiresOn ?? doc.expiryDate;
}

/** YYYY-MM-DD of a date or time text (UTC), "" when it names no day: what dates are compared by. */
export function dayOf(value: string | null | undefined): string {
  return toIsoDate(value ?? null);
}

export interface RosterEntry {
  id: string;
  name: string;
  /** A driver, or an office user who also drives: one the driver boxes offer. */
  drives: boolean;
}

/** Users of GET /users: those with an id, named by their name (or "—"). */
export function readRoster(answer: unknown): RosterEntry[] {
  return listOf(answer).flatMap((row) => {
    const user = asRecord(row);
    const id = idOf(user?.id);
    if (!user || !id) return [];
    return [{ id, name: trimmedOf(user.name) ?? NONE, drives: user.role === "driver" || user.alsoDrives === true }];
  });
}

export function driversOf(roster: readonly RosterEntry[]): RosterEntry[] {
  return roster.filter((entry) => entry.drives);
}

export function rosterName(roster: readonly RosterEntry[], id: string | null | undefined): string | null {
  if (!id) return null;
  return roster.find((entry) => entry.id === id)?.name ?? null;
}

/** Whose file the document is in, as every document page names it. */
export function ownerText(
  doc: Pick<DocumentRecord, "scope" | "unitNumber" | "driverUserId" | "proposed">,
  roster: readonly RosterEntry[],
): string {
  const entity = doc.proposed?.entity ?? null;
  switch (doc.scope) {
    case "unit":
      if (doc.unitNumber) return `Unit ${doc.unitNumber}`;
      return entity ? `${entity} — not matched` : "No unit named";
    case "company":
      return "The company";
    case "driver":
      if (!doc.driverUserId) return entity ? `${entity} — no driver chosen yet` : "No driver named";
      return rosterName(roster, doc.driverUserId) ?? "A driver not in this list";
    default:
      return NONE;
  }
}

export const SCOPE_NAMES: Readonly<Record<DocumentScope, string>> = {
  driver: "Driver files",
  unit: "Vehicle files",
  company: "Company files",
};

export function scopeName(scope: DocumentScope | null | undefined): string {
  return scope ? SCOPE_NAMES[scope] : NONE;
}

export function isScope(value: unknown): value is DocumentScope {
  return oneOf(value, SCOPES) !== null;
}

/** Archived as an older copy (the drawer's "Archive (older copy)"). */
export function isArchived(doc: Pick<DocumentRecord, "voided" | "voidKind">): boolean {
  return doc.voided && doc.voidKind === "archived";
}

/** Why a removed document is out of the file; "" for one in the file. */
export function removedText(doc: Pick<DocumentRecord, "voided" | "voidKind" | "archiveReason">): string {
  if (!doc.voided) return "";
  if (!isArchived(doc)) return "removed from the file";
  const why = doc.archiveReason === "duplicate" ? " — a duplicate of another copy" : doc.archiveReason === "wrong_document" ? " — the wrong document" : "";
  return `archived as an older copy${why}`;
}

/** The document's stored file, under /api/v1. */
export function documentFilePath(id: string): string {
  return `/documents/${encodeURIComponent(id)}/file`;
}

export function documentPath(id: string): string {
  return `/documents/${encodeURIComponent(id)}`;
}

// The type catalogue.

export interface CatalogueEntry {
  code: string;
  label: string;
  scope: DocumentScope | null;
  active: boolean;
  order: number;
  restricted: boolean;
  stops: boolean;
  /** Papers counted once per previous employer. */
  perEmployer: boolean;
}

/** Codes are compared trimmed and in upper case. */
export function codeKey(code: string | null | undefined): string {
  return (code ?? "").trim().toUpperCase();
}

export function sameCode(a: string | null | undefined, b: string | null | undefined): boolean {
  return codeKey(a) !== "" && codeKey(a) === codeKey(b);
}

/** The entries of GET /documents/types that carry a code; an entry without a label is named by its code. */
export function readCatalogue(answer: unknown): CatalogueEntry[] {
  return listOf(answer).flatMap((row) => {
    const entry = asRecord(row);
    const code = trimmedOf(entry?.code);
    if (!entry || !code) return [];
    return [
      {
        code,
        label: trimmedOf(entry.label) ?? code,
        scope: oneOf(entry.scope, SCOPES),
        active: entry.active !== false,
        order: numberOf(entry.order) ?? 0,
        restricted: entry.restricted === true,
        stops: entry.stops === true,
        perEmployer: entry.oneCopyPer === "employer",
      },
    ];
  });
}

export function findType(catalogue: readonly CatalogueEntry[], code: string | null | undefined): CatalogueEntry | null {
  const key = codeKey(code);
  if (key === "") return null;
  return catalogue.find((entry) => codeKey(entry.code) === key) ?? null;
}

const SCOPE_ORDER: Record<string, number> = { driver: 0, unit: 1, company: 2 };

function byScopeOrderLabel(a: CatalogueEntry, b: CatalogueEntry): number {
  const scope = (SCOPE_ORDER[a.scope ?? ""] ?? 3) - (SCOPE_ORDER[b.scope ?? ""] ?? 3);
  if (scope !== 0) return scope;
  if (a.order !== b.order) return a.order - b.order;
  return a.label.localeCompare(b.label, "en-US");
}

/**
 * What pickers offer: the active types and any retired type that a shown document
 * still uses, by scope (driver, unit, company), then order, then label.
 */
export function pickerCatalogue(catalogue: readonly CatalogueEntry[], shown: readonly { typeCode: string }[] = []): CatalogueEntry[] {
  const used = new Set(shown.map((doc) => codeKey(doc.typeCode)));
  return catalogue.filter((entry) => entry.active || used.has(codeKey(entry.code))).sort(byScopeOrderLabel);
}

/** Without a catalogue: the types of the rows shown, with their labels, by label. */
export function typesOfRows(rows: readonly Pick<DocumentRecord, "typeCode" | "typeLabel" | "scope">[]): CatalogueEntry[] {
  const seen = new Map<string, CatalogueEntry>();
  for (const row of rows) {
    const key = codeKey(row.typeCode);
    if (key === "" || seen.has(key)) continue;
    seen.set(key, {
      code: row.typeCode.trim(),
      label: row.typeLabel ?? row.typeCode.trim(),
      scope: row.scope,
      active: true,
      order: 0,
      restricted: false,
      stops: false,
      perEmployer: false,
    });
  }
  return [...seen.values()].sort((a, b) => a.label.localeCompare(b.label, "en-US"));
}

/** The label of a type code: the catalogue's, else the code itself. */
export function typeLabelOf(catalogue: readonly CatalogueEntry[], code: string | null | undefined): string {
  return findType(catalogue, code)?.label ?? (code ?? "").trim();
}

/** Accents dropped and lower case: how the picker compares what is typed. */
export function foldText(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

/** The entries whose label or code contains the typed text (all of them for nothing typed). */
export function matchTypes(entries: readonly CatalogueEntry[], typed: string): CatalogueEntry[] {
  const wanted = foldText(typed.trim());
  if (wanted === "") return [...entries];
  return entries.filter((entry) => foldText(entry.label).includes(wanted) || foldText(entry.code).includes(wanted));
}

export function nothingMatchesText(typed: string): string {
  return `Nothing matches “${typed}”.`;
}

// The filters of the documents list, as the list request sends them.

export interface DocumentFilters {
  type: string;
  scope: DocumentScope | "";
  driverUserId: string;
  unitNumber: string;
  status: DocumentStatus | "";
  q: string;
  voided: boolean;
  needsReview: boolean;
}

export const NO_FILTERS: DocumentFilters = {
  type: "",
  scope: "",
  driverUserId: "",
  unitNumber: "",
  status: "",
  q: "",
  voided: false,
  needsReview: false,
};

/** The list request's query: empty values left out, every value URL-encoded. */
export function documentListQuery(filters: DocumentFilters, page: number, limit: number): string {
  return queryString({
    type: filters.type.trim(),
    scope: filters.scope,
    driverUserId: filters.driverUserId,
    unitNumber: filters.unitNumber.trim(),
    status: filters.status,
    q: filters.q.trim(),
    voided: filters.voided ? "true" : "",
    reviewStatus: filters.needsReview ? "needs_review" : "",
    page,
    limit,
  });
}

/** The documents list narrowed to a search, for links from other pages ("Where it went"). */
export function documentsSearchHref(text: string): string {
  const q = text.trim();
  return q ? `/documents${queryString({ q })}` : "/documents";
}
