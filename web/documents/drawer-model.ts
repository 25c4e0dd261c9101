// The document drawer's rules: the document's standing among the copies of its
// type, the copy chooser, previous employers and their names' key, the edit
// form's body, the saved copy's name, archiving, and the audit review.

import { formatDate } from "@/shell/formats";
import {
  asRecord,
  dayOf,
  findType,
  idOf,
  isArchived,
  readHistory,
  trimmedOf,
  type CatalogueEntry,
  type DocumentRecord,
  type HistoryEntry,
  type OtherCopy,
} from "./document-model";
import { chosenScope, employerFields, type DocumentForm, type TitlePrefill } from "./reader-suggestions";

export const SOMEBODY = "somebody in the office";
export const ACTION_FAILED = "That could not be done just now.";

/** The copy counts because somebody chose it, not by its dates. */
export function chosenByHand(doc: Pick<DocumentRecord, "chosenAsCurrentAt" | "chosenAsCurrentByName">): boolean {
  return doc.chosenAsCurrentAt !== null || doc.chosenAsCurrentByName !== null;
}

export function standingText(doc: DocumentRecord): string {
  if (doc.voided) return isArchived(doc) ? "Archived as an older copy" : "Taken out of the file";
  if (doc.current) return chosenByHand(doc) ? "The copy that counts — chosen by hand" : "The copy that counts";
  return "Kept in the file behind the copy that counts";
}

const ARCHIVE_ACTION = "archived as an older copy";
const REASONS: Record<string, string> = {
  older_copy: "An older copy",
  duplicate: "A duplicate of another copy",
  wrong_document: "The wrong document",
};

/** The newest entry of the history with that action (by its time; the later one of equal times). */
function newestEntry(history: readonly HistoryEntry[], action: string): HistoryEntry | null {
  let newest: HistoryEntry | null = null;
  for (const entry of history) {
    if (entry.action !== action) continue;
    if (!newest || (entry.at ?? "") >= (newest.at ?? "")) newest = entry;
  }
  return newest;
}

function otherCopyDate(other: OtherCopy): string {
  if (other.expiryDate) return `, expires ${formatDate(other.expiryDate)}`;
  if (other.issueDate) return `, issued ${formatDate(other.issueDate)}`;
  if (other.uploadedAt) return `, filed ${formatDate(other.uploadedAt)}`;
  return "";
}

/** The lines under the standing. */
export function standingLines(doc: DocumentRecord): string[] {
  const lines: string[] = [];
  if (isArchived(doc)) {
    const entry = newestEntry(doc.audit, ARCHIVE_ACTION);
    const why = entry?.note ?? REASONS[doc.archiveReason ?? "older_copy"];
    lines.push(entry ? `${why} · archived by ${entry.byName ?? SOMEBODY} on ${formatDate(entry.at)}` : why);
  }
  if (!doc.voided && !doc.current && doc.supersededBy) {
    const other = doc.supersededBy;
    lines.push(`That copy: ${other.title ?? other.originalName ?? "another copy"}${otherCopyDate(other)}`);
  }
  if (chosenByHand(doc)) {
    const on = doc.chosenAsCurrentAt ? ` on ${formatDate(doc.chosenAsCurrentAt)}` : "";
    lines.push(`Chosen by ${doc.chosenAsCurrentByName ?? SOMEBODY}${on}`);
  }
  return lines;
}

/** Kept behind another copy and still in the file: the copy chooser is offered. */
export function offersCopyChooser(doc: Pick<DocumentRecord, "superseded" | "voided">): boolean {
  return doc.superseded && !doc.voided;
}

export function copyChooserText(doc: DocumentRecord): string {
  const other = doc.supersededBy;
  const kind = `${doc.typeLabel?.trim() || doc.typeCode}${other?.employerName ? ` from ${other.employerName}` : ""}`;
  const dated = other?.expiryDate ?? other?.issueDate ?? null;
  if (other && (other.chosenAsCurrentAt || other.chosenAsCurrentByName)) {
    const on = dated ? `, dated ${formatDate(dated)}` : "";
    return `${other.chosenAsCurrentByName ?? "Somebody in the office"} chose another ${kind} as the copy that counts${on}; this copy is kept behind it. If this is the one that should count, use it instead.`;
  }
  if (dated) return `There is a newer ${kind} on file dated ${formatDate(dated)}; this copy is kept behind it. Is the date right?`;
  if (other?.uploadedAt) {
    return `There is a newer ${kind} on file, filed ${formatDate(other.uploadedAt)} with no date on it; this copy is kept behind it. Is the date right?`;
  }
  return `There is a newer ${kind} on file; this copy is kept behind it. Is the date right?`;
}

// Previous employers.

export const EMPLOYER_MOST = 120;

export const OUTCOME_OPTIONS: readonly { value: string; label: string }[] = [
  { value: "", label: "Outcome not recorded" },
  { value: "response", label: "The employer’s answer" },
  { value: "good_faith", label: "Good-faith record — no answer" },
];

export function outcomeLabel(outcome: string | null | undefined): string {
  return OUTCOME_OPTIONS.find((option) => option.value === (outcome ?? ""))?.label ?? OUTCOME_OPTIONS[0].label;
}

const COMPANY_WORDS = new Set(["LLC", "INC", "CORP", "CO", "LTD"]);

/** "ACME Trucking, L.L.C." and "Acme Trucking LLC" are one employer. */
export function employerKey(name: string): string {
  const words = name
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .toUpperCase()
    .replace(/[.'’]/g, "")
    .split(/[^\p{L}\p{N}]+/u)
    .filter((word) => word !== "");
  while (words.length > 1 && COMPANY_WORDS.has(words[words.length - 1])) words.pop();
  return words.join(" ");
}

/** The employers named by other papers: the first form of each, alphabetically. */
export function employerSuggestions(names: readonly (string | null | undefined)[]): string[] {
  const kept = new Map<string, string>();
  for (const name of names) {
    const trimmed = name?.trim();
    if (!trimmed) continue;
    const key = employerKey(trimmed);
    if (key !== "" && !kept.has(key)) kept.set(key, trimmed);
  }
  return [...kept.values()].sort((a, b) => a.localeCompare(b, "en-US"));
}

export function showsEmployer(doc: Pick<DocumentRecord, "employerName" | "verificationOutcome" | "typeCode">, catalogue: readonly CatalogueEntry[]): boolean {
  return doc.employerName !== null || doc.verificationOutcome !== null || findType(catalogue, doc.typeCode)?.perEmployer === true;
}

// Editing.

/** The form as the record fills it. */
export function editForm(doc: DocumentRecord): DocumentForm {
  return {
    typeCode: doc.typeCode,
    driverUserId: doc.driverUserId ?? "",
    unitNumber: doc.unitNumber ?? "",
    issueDate: dayOf(doc.issueDate),
    expiryDate: dayOf(doc.expiryDate),
    title: doc.title ?? "",
    notes: doc.notes ?? "",
    note: "",
    employerName: doc.employerName ?? "",
    verificationOutcome: doc.verificationOutcome ?? "",
  };
}

/** The body of an edit: the type's scope decides the owner fields. */
export function editBody(form: DocumentForm, catalogue: readonly CatalogueEntry[], doc: Pick<DocumentRecord, "scope">, prefill: TitlePrefill | null) {
  const scope = chosenScope(catalogue, form.typeCode, doc.scope);
  const title = form.title.trim();
  const prefilledName = prefill?.source === "type" && form.title === prefill.value;
  return {
    typeCode: form.typeCode,
    scope,
    driverUserId: scope === "driver" ? form.driverUserId || null : null,
    unitNumber: scope === "unit" ? form.unitNumber.trim() || null : null,
    issueDate: form.issueDate.trim() || null,
    expiryDate: form.expiryDate.trim() || null,
    title: prefilledName || title === "" ? null : title,
    notes: form.notes.trim() || null,
    ...employerFields(form, findType(catalogue, form.typeCode)),
  };
}

/** The name a saved copy (and the viewer) uses. */
export function savedFileName(doc: Pick<DocumentRecord, "file" | "typeCode" | "id">, prefix?: string | null): string {
  const own = doc.file?.originalName?.trim();
  if (own) return own;
  const name = `${doc.typeCode.toLowerCase()}-${doc.id}`;
  return prefix ? `${prefix}-${name}` : name;
}

// Archiving.

export interface ArchiveResult {
  id: string;
  archived: boolean;
  message: string | null;
}

export function readArchiveResults(answer: unknown): ArchiveResult[] {
  const results = asRecord(answer)?.results;
  if (!Array.isArray(results)) return [];
  return results.flatMap((row) => {
    const result = asRecord(row);
    const id = idOf(result?.id);
    return result && id ? [{ id, archived: result.archived === true, message: trimmedOf(result.message) }] : [];
  });
}

/** Why this one copy was not archived; null when it was. */
export function archiveRefusal(results: readonly ArchiveResult[], id: string): string | null {
  const mine = results.find((result) => result.id === id);
  if (mine?.archived) return null;
  return mine?.message ?? "That copy was not archived.";
}

const distinctMessages = (results: readonly ArchiveResult[]) => [...new Set(results.flatMap((result) => result.message ?? []))].join(" ");

/** What an archive of several older copies did. */
export function archiveSummary(results: readonly ArchiveResult[]): string {
  const archived = results.filter((result) => result.archived).length;
  const refused = results.filter((result) => !result.archived);
  const messages = distinctMessages(refused);
  if (archived === 0) return messages ? `Nothing was archived: ${messages}` : "Nothing was archived.";
  const copies = `${archived} older ${archived === 1 ? "copy" : "copies"} archived`;
  if (refused.length === 0) {
    return archived === 1
      ? `${copies}. It is kept under “Documents taken out of this file”.`
      : `${copies}. They are kept under “Documents taken out of this file”.`;
  }
  const not = refused.length === 1 ? "one was not" : `${refused.length} were not`;
  return messages ? `${copies}; ${not}: ${messages}` : `${copies}; ${not}.`;
}

export const UNDO_REASON = "Put back: archived by mistake a moment ago";
export const REASON_LEAST = 10;
export const PIN_LEAST = 4;
export const PIN_MOST = 8;

export const mayPutBack = (reason: string) => reason.trim().length >= REASON_LEAST;

/** The firm's PIN as typed: digits only, at most eight. */
export function firmPinDigits(text: string): string {
  return text.replace(/\D/g, "").slice(0, PIN_MOST);
}

export const mayRemove = (reason: string, pin: string) => mayPutBack(reason) && /^\d{4,8}$/.test(pin);

// The audit review.

export type AuditKind = "document" | "driver" | "unit";
export type Verdict = "ok" | "not_ok";

export interface AuditReview {
  verdict: Verdict | null;
  verdictByName: string | null;
  comments: { byName: string | null; at: string | null; note: string }[];
}

export const EMPTY_REVIEW: AuditReview = { verdict: null, verdictByName: null, comments: [] };

/** The review of a subject: a review record (or the first of a list), else an empty review. */
export function readAuditReview(answer: unknown): AuditReview {
  const review = asRecord(Array.isArray(answer) ? answer[0] : answer);
  if (!review) return EMPTY_REVIEW;
  const verdict = review.verdict === "ok" || review.verdict === "not_ok" ? review.verdict : null;
  const comments = readHistory(review.comments).flatMap((entry) => (entry.note ? [{ byName: entry.byName, at: entry.at, note: entry.note }] : []));
  return { verdict, verdictByName: trimmedOf(review.verdictByName), comments };
}

export function auditReviewPath(kind: AuditKind, id: string): { read: string; write: string } {
  const subject = encodeURIComponent(id);
  return { read: `/audit-reviews?kind=${kind}&subjectId=${subject}`, write: `/audit-reviews/${kind}/${subject}` };
}

export const NOTE_MOST = 2000;
