// One file of the carrier requirement by requirement — a driver's qualification file, a
// vehicle's file or the company's own: the readers of the readiness answer, what each
// requirement's state means, and the sentences the checklist shows for it.

import { asRecord, idOf, numberOf, readEach, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";
import { NONE, formatDate, formatFleetDateTime } from "@/shell/formats";
import { recorderLine, renewalLine, standingLine, type RenewalRecord } from "@/shell/renewals";

export type FileScope = "driver" | "unit" | "company";
export type ItemState = "missing" | "expired" | "urgent" | "warn" | "awaiting_copy" | "ok";
const STATES: readonly ItemState[] = ["missing", "expired", "urgent", "warn", "awaiting_copy", "ok"];

export interface FiledDocument {
  id: string | null;
  title: string | null;
  expiryDate: string | null;
  issueDate: string | null;
  uploadedAt: string | null;
  chosenAsCurrentAt: string | null;
  chosenAsCurrentByName: string | null;
}

export interface FileCopy {
  id: string;
  title: string | null;
  expiryDate: string | null;
  issueDate: string | null;
  uploadedAt: string | null;
  current: boolean;
  reviewStatus: string | null;
  chosenAsCurrentAt: string | null;
}

export interface EmployerEntry {
  employerName: string | null;
  outcome: string | null;
  document: FiledDocument | null;
  copies: FileCopy[];
  supersededCount: number;
}

export interface Renewal extends RenewalRecord {
  id: string | null;
}

export interface ReadinessItem {
  typeCode: string;
  label: string;
  scope: FileScope;
  state: ItemState;
  document: FiledDocument | null;
  dueDate: string | null;
  daysLeft: number | null;
  undated: boolean;
  dueFromHire: boolean;
  requiredForAll: boolean;
  stops: boolean;
  restricted: boolean;
  renewal: Renewal | null;
  renewalStands: boolean;
  copies: FileCopy[];
  supersededCount: number;
  /** Only the previous-employer requirement has a list here. */
  employers: EmployerEntry[] | null;
}

export interface ReadinessFile {
  entity: { scope: FileScope; key: string; label: string | null };
  items: ReadinessItem[];
  summary: { total: number; expired: number; warn: number; urgent: number; missing: number };
  unfiled: (string | null)[];
}

function scopeOf(value: unknown, fallback: FileScope): FileScope {
  return value === "driver" || value === "unit" || value === "company" ? value : fallback;
}

function readFiledDocument(value: unknown): FiledDocument | null {
  const doc = asRecord(value);
  if (!doc) return null;
  return {
    id: idOf(doc.id) ?? idOf(doc._id),
    title: trimmedOf(doc.title),
    expiryDate: trimmedOf(doc.expiryDate),
    issueDate: trimmedOf(doc.issueDate),
    uploadedAt: trimmedOf(doc.uploadedAt),
    chosenAsCurrentAt: trimmedOf(doc.chosenAsCurrentAt),
    chosenAsCurrentByName: trimmedOf(doc.chosenAsCurrentByName),
  };
}

function readCopy(value: unknown): FileCopy | null {
  const copy = asRecord(value);
  const id = idOf(copy?.id) ?? idOf(copy?._id);
  if (!copy || !id) return null;
  return {
    id,
    title: trimmedOf(copy.title),
    expiryDate: trimmedOf(copy.expiryDate),
    issueDate: trimmedOf(copy.issueDate),
    uploadedAt: trimmedOf(copy.uploadedAt),
    current: copy.current === true,
    reviewStatus: trimmedOf(copy.reviewStatus),
    chosenAsCurrentAt: trimmedOf(copy.chosenAsCurrentAt),
  };
}

const whole = (value: unknown) => {
  const n = numberOf(value);
  return n === null ? null : Math.trunc(n);
};
const counted = (value: unknown) => Math.max(0, whole(value) ?? 0);

function readRenewal(value: unknown): Renewal | null {
  const renewal = asRecord(value);
  return renewal ? { ...(renewal as RenewalRecord), id: idOf(renewal.id) } : null;
}

function readEmployer(value: unknown): EmployerEntry | null {
  const entry = asRecord(value);
  if (!entry) return null;
  return {
    employerName: trimmedOf(entry.employerName),
    outcome: trimmedOf(entry.outcome),
    document: readFiledDocument(entry.document),
    copies: readEach(entry.copies, readCopy),
    supersededCount: counted(entry.supersededCount),
  };
}

function readItem(fields: Json, fileScope: FileScope): ReadinessItem {
  const typeCode = trimmedOf(fields.typeCode) ?? "";
  return {
    typeCode,
    label: trimmedOf(fields.label) ?? typeCode,
    scope: scopeOf(fields.scope, fileScope),
    state: STATES.find((state) => state === fields.state) ?? "missing",
    document: readFiledDocument(fields.document),
    dueDate: trimmedOf(fields.dueDate),
    daysLeft: whole(fields.daysLeft),
    undated: fields.undated === true,
    dueFromHire: fields.dueFromHire === true,
    requiredForAll: fields.requiredForAll === true,
    stops: fields.stops === true,
    restricted: fields.restricted === true,
    renewal: readRenewal(fields.renewal),
    renewalStands: fields.renewalStands === true,
    copies: readEach(fields.copies, readCopy),
    supersededCount: counted(fields.supersededCount),
    employers: Array.isArray(fields.employers) ? readEach(fields.employers, readEmployer) : null,
  };
}

/** The answer of a readiness path; null when it names no file. */
export function readReadinessFile(answer: unknown): ReadinessFile | null {
  const file = asRecord(answer);
  const entity = asRecord(file?.entity);
  const key = idOf(entity?.key);
  if (!file || !entity || !key) return null;
  const scope = scopeOf(entity.scope, "driver");
  const items = recordsOf(file.items).map((fields) => readItem(fields, scope));
  const summary = asRecord(file.summary);
  return {
    entity: { scope, key, label: trimmedOf(entity.label) },
    items,
    summary: {
      total: whole(summary?.total) ?? items.length,
      expired: counted(summary?.expired),
      warn: counted(summary?.warn),
      urgent: counted(summary?.urgent),
      missing: counted(summary?.missing),
    },
    unfiled: recordsOf(file.unfiled).map((entry) => trimmedOf(entry.typeCode)),
  };
}

// What a requirement's state means.

export type ItemKind = "awaiting_copy" | "held" | "not_yet_due" | "withheld" | "absent";

export function itemKind(item: Pick<ReadinessItem, "state" | "document" | "dueFromHire" | "undated">): ItemKind {
  if (item.state === "awaiting_copy") return "awaiting_copy";
  if (item.document) return "held";
  if (item.dueFromHire) return "not_yet_due";
  // The file has it, but this account is not shown the document.
  if (item.state !== "missing" || item.undated) return "withheld";
  return "absent";
}

/** Something can be done about it now, or soon. */
export function isOpen(item: ReadinessItem): boolean {
  const kind = itemKind(item);
  return kind === "absent" || kind === "not_yet_due" || item.state === "awaiting_copy" || item.state === "expired";
}

/** Open, and owed already. */
export function isOwed(item: ReadinessItem): boolean {
  return isOpen(item) && itemKind(item) !== "not_yet_due";
}

export type RowTone = "rose" | "red" | "orange" | "amber" | "awaiting" | "white";

export function stateBadge(item: ReadinessItem): { label: string; row: RowTone } {
  const kind = itemKind(item);
  switch (item.state) {
    case "missing":
      return { label: kind === "absent" ? "Nothing on file" : "No date on it", row: "rose" };
    case "expired":
      return { label: "Expired", row: "red" };
    case "urgent":
      return { label: "Due now", row: "orange" };
    case "warn":
      return { label: "Due soon", row: "amber" };
    case "awaiting_copy":
      return { label: "Copy not on file", row: "awaiting" };
    default:
      return { label: kind === "not_yet_due" ? "Not due yet" : "On file", row: "white" };
  }
}

const days = (n: number) => `${n} ${n === 1 ? "day" : "days"}`;
const SUBJECT: Record<FileScope, string> = { driver: "driver", unit: "vehicle", company: "carrier" };

// The file as a whole.

export function stopBanner(file: ReadinessFile): string | null {
  const stopped = file.items.filter((item) => item.stops && item.state === "expired");
  if (stopped.length === 0) return null;
  const who = { unit: "This vehicle does not roll today", driver: "This driver does not roll today", company: "The carrier is not clear to operate" }[file.entity.scope];
  return `${who} — ${stopped.map((item) => item.label).join(", ")} expired.`;
}

export type SummaryBox = { tone: "rose"; text: string; absent: ReadinessItem[] } | { tone: "green" | "amber" | "none"; text: string };

export function summaryBox(file: ReadinessFile): SummaryBox {
  const { items } = file;
  if (items.length === 0) return { tone: "none", text: "No requirement in the catalog applies to this file yet." };
  const absent = items.filter((item) => itemKind(item) === "absent");
  if (absent.length > 0) {
    const total = file.summary.total;
    return {
      tone: "rose",
      text: `${absent.length} of ${total} ${total === 1 ? "requirement" : "requirements"} ${absent.length === 1 ? "has" : "have"} nothing on file.`,
      absent,
    };
  }
  const waiting = items.filter((item) => item.state === "awaiting_copy").length;
  if (waiting === 0) return { tone: "green", text: "Every requirement has a document on file." };
  const lead = waiting === 1 ? "1 requirement is" : `${waiting} requirements are`;
  return { tone: "amber", text: `${lead} waiting for the copy of a renewal; everything else has a document on file.` };
}

export function countsLine(file: ReadinessFile): string {
  const { items } = file;
  const total = file.summary.total;
  const parts = [`${total} ${total === 1 ? "requirement" : "requirements"}`, `${items.filter((item) => itemKind(item) === "absent").length} with nothing on file`];
  const more: [number, string][] = [
    [items.filter((item) => item.state === "awaiting_copy").length, "waiting for the copy"],
    [items.filter((item) => item.state === "expired").length, "expired"],
    [items.filter((item) => item.state === "warn" || item.state === "urgent").length, "coming due"],
    [items.filter((item) => item.undated).length, "with no date recorded"],
  ];
  for (const [n, what] of more) if (n > 0) parts.push(`${n} ${what}`);
  return parts.join(" · ");
}

/** Where the documents taken out of this file are listed. */
export function takenOutHref(entity: ReadinessFile["entity"]): string {
  const key = encodeURIComponent(entity.key);
  if (entity.scope === "unit") return `/documents?unitNumber=${key}&voided=true`;
  if (entity.scope === "company") return "/documents?scope=company&voided=true";
  return `/documents?driverUserId=${key}&voided=true`;
}

export function unfiledLine(file: ReadinessFile): string | null {
  const n = file.unfiled.length;
  if (n === 0) return null;
  const codes = [...new Set(file.unfiled.map((code) => code ?? NONE))].join(", ");
  return `${n} ${n === 1 ? "document in this file is" : "documents in this file are"} filed under a code no requirement claims: ${codes}.`;
}

/** The upload page for this requirement, with its owner filled in. */
export function uploadHref(item: Pick<ReadinessItem, "typeCode">, entity: ReadinessFile["entity"]): string {
  const owner = entity.scope === "driver" ? `&driver=${encodeURIComponent(entity.key)}` : entity.scope === "unit" ? `&unit=${encodeURIComponent(entity.key)}` : "";
  return `/documents/upload?type=${encodeURIComponent(item.typeCode)}${owner}`;
}

// One requirement's sentences.

function dueTail(daysLeft: number | null): string {
  if (daysLeft === null) return "";
  if (daysLeft === 0) return " — today";
  return daysLeft > 0 ? ` — ${days(daysLeft)} left` : "";
}

const RESTRICTED_WITHHELD =
  " The document itself is kept in the restricted file — medical, drug-and-alcohol and previous-employer records — which this account may not open.";
const NOT_SHOWN = " The document itself is not shown to this account.";
export const RENEWAL_KEPT_AWAY =
  "It was renewed; the copy is not on file yet. The record itself is kept in the restricted file, which this account may not open.";

export function itemSentence(item: ReadinessItem): string {
  const kind = itemKind(item);
  if (kind === "awaiting_copy") {
    const renewal = item.renewal;
    if (!renewal) return RENEWAL_KEPT_AWAY;
    const recorder = recorderLine(renewal);
    const standing = standingLine(renewal);
    return [`${renewalLine(renewal)}.`, recorder ? `${recorder}.` : "", standing].filter(Boolean).join(" ");
  }
  if (kind === "absent") return item.requiredForAll ? `Nothing has been filed. Required of every ${SUBJECT[item.scope]}.` : "Nothing has been filed.";
  if (kind === "not_yet_due") {
    return `Not owed yet. The first one is due ${formatDate(item.dueDate)}${dueTail(item.daysLeft)}, counted from the day this driver was hired.`;
  }
  let sentence: string;
  if (item.undated) sentence = "On file, but no date has been recorded — nobody can tell whether it is still current.";
  else if (item.state === "expired") {
    const ago = item.daysLeft !== null && item.daysLeft < 0 ? ` — ${days(-item.daysLeft)} ago` : "";
    sentence = item.dueDate ? `Expired ${formatDate(item.dueDate)}${ago}.` : "Expired.";
    if (item.stops && item.scope === "unit") sentence += " Until it is renewed the vehicle stays in the yard.";
    if (item.stops && item.scope === "driver") sentence += " Until it is renewed this driver does not roll.";
  } else if (item.state === "urgent" || item.state === "warn") {
    sentence = item.dueDate ? `Due ${formatDate(item.dueDate)}${dueTail(item.daysLeft)}.` : "Due soon.";
  } else sentence = item.dueDate ? `Good until ${formatDate(item.dueDate)}.` : "On file. Nothing about it expires.";
  if (kind === "withheld") sentence += item.restricted ? RESTRICTED_WITHHELD : NOT_SHOWN;
  return sentence;
}

/** "CDL licence  ·  expires Mar 5, 2027" for the document that counts. */
export function heldLine(item: ReadinessItem): string | null {
  const doc = item.document;
  if (!doc) return null;
  const title = doc.title ?? item.label;
  if (doc.expiryDate) return `${title}  ·  ${item.state === "expired" ? "expired" : "expires"} ${formatDate(doc.expiryDate)}`;
  if (doc.issueDate) return `${title}  ·  issued ${formatDate(doc.issueDate)}`;
  if (doc.uploadedAt) return `${title}  ·  filed ${formatDate(doc.uploadedAt)}`;
  return title;
}

const SOMEBODY = "somebody in the office";

/** "Chosen by Mona Manager on Mar 5, 2026" for a copy chosen by hand; null for one the dates chose. */
export function chosenLine(doc: { chosenAsCurrentAt: string | null; chosenAsCurrentByName?: string | null }): string | null {
  if (!doc.chosenAsCurrentAt && !doc.chosenAsCurrentByName) return null;
  const on = doc.chosenAsCurrentAt ? ` on ${formatDate(doc.chosenAsCurrentAt)}` : "";
  return `Chosen by ${doc.chosenAsCurrentByName ?? SOMEBODY}${on}`;
}

export function supersededLine(n: number): string | null {
  if (n <= 0) return null;
  return n === 1 ? "1 earlier copy is kept in the file behind this one." : `${n} earlier copies are kept in the file behind this one.`;
}

export type CopiesPlace = "file" | "employer" | "no-employer";

export function copiesHeading(n: number, place: CopiesPlace): string {
  if (place === "employer") return n === 1 ? "The copy from this employer" : `All ${n} copies from this employer`;
  if (place === "no-employer") return n === 1 ? "A copy that answers for no employer" : `${n} copies that answer for no employer`;
  return n === 1 ? "The copy in the file" : `All ${n} copies in the file`;
}

export function copyDates(copy: Pick<FileCopy, "expiryDate" | "issueDate" | "uploadedAt">): string {
  const parts = [
    copy.expiryDate ? `expires ${formatDate(copy.expiryDate)}` : null,
    copy.issueDate ? `issued ${formatDate(copy.issueDate)}` : null,
    copy.uploadedAt ? `filed ${formatFleetDateTime(copy.uploadedAt)}` : null,
  ].filter(Boolean);
  return parts.length > 0 ? parts.join("  ·  ") : "No dates recorded";
}

export function employerBadge(entry: Pick<EmployerEntry, "employerName" | "outcome">): { label: string; tone: "green" | "amber" | "grey" } {
  if (!entry.employerName) return { label: "Employer not named", tone: "grey" };
  if (entry.outcome === "response") return { label: "Received", tone: "green" };
  if (entry.outcome === "good_faith") return { label: "Documented effort", tone: "amber" };
  return { label: "Outcome not recorded", tone: "grey" };
}

export const EMPLOYER_COPIES_NOTE = "Copies on file — not checked against an application.";

/** The copies of an item that answer for none of its employers. */
export function copiesOutsideEmployers(item: ReadinessItem): FileCopy[] {
  const claimed = new Set((item.employers ?? []).flatMap((entry) => [entry.document?.id, ...entry.copies.map((copy) => copy.id)]));
  return item.copies.filter((copy) => !claimed.has(copy.id));
}

/** The copies are listed when there are employers, earlier copies, or copies archived here. */
export function showsCopies(item: ReadinessItem, archivedHere: number): boolean {
  return (item.employers?.length ?? 0) > 0 || item.supersededCount > 0 || item.copies.some((copy) => !copy.current) || archivedHere > 0;
}

export function archiveQuestion(n: number): string {
  return `Archive ${n} older copies? They leave this list and are kept under “Documents taken out of this file”. The copy that counts stays.`;
}

/** The renewal control offered: take back a recorded renewal, record one, or none. */
export function renewalAction(item: ReadinessItem): "clear" | "record" | null {
  if (item.state === "awaiting_copy") return item.renewal?.id ? "clear" : null;
  return item.state === "expired" || itemKind(item) === "absent" ? "record" : null;
}
