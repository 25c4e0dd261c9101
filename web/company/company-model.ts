// The company page's records and rules: papers added as they are, the company's
// own papers with their versions and signatures, the paper catalogue, the lines
// the page writes about each, and how added files are sent.

import { asRecord, daysLeftText, idOf, numberOf, shownExpiry, trimmedOf, type DocumentRecord } from "@/documents/document-model";
import { sizeText } from "@/shell/document-viewer-item";
import { fleetTimezone } from "@/shell/fleet-time";
import { formatLocalDate, readInstant } from "@/shell/formats";
import { actionErrorText } from "./request-errors";

export const COMPANY_ROUTE = "/company";
export const GENERATE_ROUTE = "/company/generate";

/** A list bare or under `items`. */
export function listOf(answer: unknown): unknown[] {
  if (Array.isArray(answer)) return answer;
  const items = asRecord(answer)?.items;
  return Array.isArray(items) ? items : [];
}

const bool = (value: unknown) => value === true;

/** A version as the server gives it (a number or a text), as text. */
export function versionOf(value: unknown): string | null {
  return idOf(value);
}

/** Calendar dates of this page: "Jan 5, 2026" in the fleet's zone. */
export function paperDate(value: string | null | undefined): string {
  return formatLocalDate(value ?? null, fleetTimezone());
}

// Papers added here.

export interface AddedPaper {
  id: string;
  title: string;
  note: string;
  mimeType: string | null;
  bytes: number | null;
  addedByName: string | null;
  addedAt: string | null;
}

export function readAddedPapers(answer: unknown): AddedPaper[] {
  return listOf(answer).flatMap((row) => {
    const paper = asRecord(row);
    const id = idOf(paper?.id);
    if (!paper || !id) return [];
    const bytes = numberOf(paper.bytes);
    return [
      {
        id,
        title: trimmedOf(paper.title) ?? "",
        note: typeof paper.note === "string" ? paper.note.trim() : "",
        mimeType: trimmedOf(paper.mimeType),
        bytes: bytes !== null && bytes >= 0 ? bytes : null,
        addedByName: trimmedOf(paper.addedByName),
        addedAt: trimmedOf(paper.addedAt),
      },
    ];
  });
}

export const isImage = (paper: Pick<AddedPaper, "mimeType">) => (paper.mimeType ?? "").toLowerCase().startsWith("image/");

/** "{size} · {addedByName} · {date}", leaving out what is missing. */
export function addedLine(paper: AddedPaper): string {
  return [paper.bytes !== null ? sizeText(paper.bytes) : null, paper.addedByName, paper.addedAt ? paperDate(paper.addedAt) : null]
    .filter(Boolean)
    .join(" · ");
}

export const ADD_LIMITS = { files: 20, fileBytes: 26_214_400, requestBytes: 20_971_520 } as const;

export interface Choice {
  name: string;
  size: number;
}

/** Why the chosen files cannot be sent; null when they can. */
export function addRefusal(files: readonly Choice[]): string | null {
  if (files.length === 0) return "Choose a file first.";
  if (files.length > ADD_LIMITS.files) return "Twenty files at a time. Send the rest in a second batch.";
  const big = files.find((file) => file.size > ADD_LIMITS.fileBytes);
  if (big) return `“${big.name}” is ${sizeText(big.size)} — the limit is 25 MB a file.`;
  return null;
}

/** The files in order, in requests of at most 20 files and 20 MiB (a lone larger file goes alone). */
export function addRequests<T extends Choice>(files: readonly T[]): T[][] {
  const requests: T[][] = [];
  let current: T[] = [];
  let bytes = 0;
  for (const file of files) {
    const full = current.length >= ADD_LIMITS.files || bytes + file.size > ADD_LIMITS.requestBytes;
    if (current.length > 0 && full) {
      requests.push(current);
      current = [];
      bytes = 0;
    }
    current.push(file);
    bytes += file.size;
  }
  if (current.length > 0) requests.push(current);
  return requests;
}

/** The form parts of one request: the files, the name for one file, the note. */
export function addBody(files: readonly File[], name: string, note: string, single: boolean): FormData {
  const body = new FormData();
  for (const file of files) body.append("files", file, file.name);
  if (single && name.trim() !== "") body.append("title", name.trim());
  if (note.trim() !== "") body.append("note", note.trim());
  return body;
}

export interface AddResult {
  filed: number;
  failures: string[];
}

/** The filed count and "{fileName}: {reason}" for each file refused. */
export function readAddResult(answer: unknown): AddResult {
  const record = asRecord(answer);
  const items = record?.items;
  const filed = Array.isArray(items) ? items.length : (numberOf(items) ?? 0);
  const failed = Array.isArray(record?.failedFiles) ? record.failedFiles : [];
  const failures = failed.flatMap((row) => {
    const failure = asRecord(row);
    if (!failure) return [];
    const name = trimmedOf(failure.fileName) ?? "A file";
    const reason = trimmedOf(failure.reason);
    return [reason ? `${name}: ${reason}` : name];
  });
  return { filed: Math.max(0, Math.trunc(filed)), failures };
}

export const filedText = (count: number) => (count === 1 ? "Filed." : `${count} files filed.`);
export const namesPlaceholder = (count: number) => `${count} files, each under its own name`;
export const sendingLabel = (at: number, of: number) => `Sending ${at} of ${of}…`;
export const takenOffText = (title: string) => `“${title}” taken off the list. It can be put back.`;

export const NO_PAPER_ID = "This paper has no id a request can be sent to.";
export const NO_DRAFT_ID = "This draft has no id a request can be sent to.";

// The company's own papers.

export interface PaperVersion {
  templateCode: string | null;
  version: string | null;
  savedAt: string | null;
  savedByName: string | null;
  signed: number;
}

export interface PaperCurrent {
  templateCode: string;
  version: string;
  label: string;
  body: string;
  savedAt: string | null;
  savedByName: string | null;
  draftedWithAi: boolean;
  drafted: { instructions: boolean; example: { name: string | null; whose: "ours" | "sample" | null } | null } | null;
}

export interface LastSigned {
  templateCode: string | null;
  version: string | null;
  signedAt: string;
  signerName: string | null;
  signerTitle: string | null;
  documentId: string | null;
}

export interface CompanyPaper {
  series: string;
  typeCode: string;
  typeLabel: string;
  typeActive: boolean;
  current: PaperCurrent;
  retired: boolean;
  retiredAt: string | null;
  retiredByName: string | null;
  lastSigned: LastSigned | null;
  currentSigned: boolean;
  versions: PaperVersion[];
}

export interface CompanyPapers {
  carrierName: string | null;
  papers: CompanyPaper[];
}

function readCurrent(value: unknown): PaperCurrent | null {
  const current = asRecord(value);
  const templateCode = trimmedOf(current?.templateCode);
  const version = versionOf(current?.version);
  const label = trimmedOf(current?.label);
  if (!current || !templateCode || !version || !label) return null;
  const drafted = asRecord(current.drafted);
  const example = asRecord(drafted?.example);
  return {
    templateCode,
    version,
    label,
    body: typeof current.body === "string" ? current.body : "",
    savedAt: trimmedOf(current.savedAt),
    savedByName: trimmedOf(current.savedByName),
    draftedWithAi: bool(current.draftedWithAi),
    drafted: drafted
      ? {
          instructions: bool(drafted.instructions),
          example: example
            ? { name: trimmedOf(example.name), whose: example.whose === "ours" || example.whose === "sample" ? example.whose : null }
            : null,
        }
      : null,
  };
}

function readLastSigned(value: unknown): LastSigned | null {
  const signed = asRecord(value);
  const signedAt = trimmedOf(signed?.signedAt);
  if (!signed || !signedAt || !readInstant(signedAt)) return null;
  return {
    templateCode: trimmedOf(signed.templateCode),
    version: versionOf(signed.version),
    signedAt,
    signerName: trimmedOf(signed.signerName),
    signerTitle: trimmedOf(signed.signerTitle),
    documentId: idOf(signed.documentId),
  };
}

function readVersions(value: unknown): PaperVersion[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((row) => {
    const version = asRecord(row);
    if (!version) return [];
    return [
      {
        templateCode: trimmedOf(version.templateCode),
        version: versionOf(version.version),
        savedAt: trimmedOf(version.savedAt),
        savedByName: trimmedOf(version.savedByName),
        signed: Math.max(0, Math.trunc(numberOf(version.signed) ?? 0)),
      },
    ];
  });
}

export function readCompanyPaper(value: unknown): CompanyPaper | null {
  const paper = asRecord(value);
  const series = idOf(paper?.series);
  const typeCode = trimmedOf(paper?.typeCode);
  const current = readCurrent(paper?.current);
  if (!paper || !series || !typeCode || !current) return null;
  return {
    series,
    typeCode,
    typeLabel: trimmedOf(paper.typeLabel) ?? typeCode,
    typeActive: paper.typeActive !== false,
    current,
    retired: bool(paper.retired),
    retiredAt: trimmedOf(paper.retiredAt),
    retiredByName: trimmedOf(paper.retiredByName),
    lastSigned: readLastSigned(paper.lastSigned),
    currentSigned: bool(paper.currentSigned),
    versions: readVersions(paper.versions),
  };
}

export function readCompanyPapers(answer: unknown): CompanyPapers {
  return {
    carrierName: trimmedOf(asRecord(answer)?.carrierName),
    papers: listOf(answer).flatMap((row) => readCompanyPaper(row) ?? []),
  };
}

// The paper catalogue.

export const VERDICTS = ["data", "form", "ai-draft", "outside", "request"] as const;
export type Verdict = (typeof VERDICTS)[number];
export type GeneratorKey = "eld-review" | "csa-scorecard";
export type PaperScope = "driver" | "unit" | "company";

export interface DraftProgress {
  total: number;
  done: number;
}

export interface OpenDraft {
  id: string;
  month: string | null;
  label: string | null;
  updatedAt: string | null;
  progress: DraftProgress | null;
}

export interface OpenRequest {
  id: string | null;
  requestedAt: string | null;
  promisedBy: string | null;
}

export interface CatalogueEntry {
  typeCode: string;
  typeLabel: string;
  scope: PaperScope;
  restricted: boolean;
  verdict: Verdict | null;
  generatorKey: GeneratorKey | null;
  how: string | null;
  source: string | null;
  lastFiled: { documentId: string | null; issueDate: string | null; title: string | null } | null;
  nextDue: string | null;
  openDrafts: OpenDraft[];
  openRequest: OpenRequest | null;
  companyPapers: { templateCode: string | null; series: string | null; label: string | null; version: string | null }[];
}

/** {total, done} with done never above total; null unless both are counts. */
export function readProgress(value: unknown): DraftProgress | null {
  const progress = asRecord(value);
  const total = numberOf(progress?.total);
  const done = numberOf(progress?.done);
  if (total === null || done === null || total < 0 || done < 0) return null;
  return { total: Math.trunc(total), done: Math.min(Math.trunc(done), Math.trunc(total)) };
}

function readOpenDrafts(value: unknown): OpenDraft[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((row) => {
    const draft = asRecord(row);
    const id = idOf(draft?.id);
    if (!draft || !id) return [];
    return [{ id, month: trimmedOf(draft.month), label: trimmedOf(draft.label), updatedAt: trimmedOf(draft.updatedAt), progress: readProgress(draft.progress) }];
  });
}

export function readOpenRequest(value: unknown): OpenRequest | null {
  const request = asRecord(value);
  if (!request) return null;
  return { id: idOf(request.id), requestedAt: trimmedOf(request.requestedAt), promisedBy: trimmedOf(request.promisedBy) };
}

function readEntry(value: unknown): CatalogueEntry | null {
  const entry = asRecord(value);
  const typeCode = trimmedOf(entry?.typeCode);
  if (!entry || !typeCode) return null;
  const verdict = VERDICTS.find((known) => known === entry.verdict) ?? null;
  const lastFiled = asRecord(entry.lastFiled);
  const scope = entry.scope === "driver" || entry.scope === "unit" ? entry.scope : "company";
  const generatorKey = entry.generatorKey === "eld-review" || entry.generatorKey === "csa-scorecard" ? entry.generatorKey : null;
  const papers = Array.isArray(entry.companyPapers) ? entry.companyPapers : [];
  return {
    typeCode,
    typeLabel: trimmedOf(entry.typeLabel) ?? typeCode,
    scope,
    restricted: bool(entry.restricted),
    verdict,
    generatorKey,
    how: trimmedOf(entry.how),
    source: trimmedOf(entry.source),
    lastFiled: lastFiled
      ? { documentId: idOf(lastFiled.documentId), issueDate: trimmedOf(lastFiled.issueDate), title: trimmedOf(lastFiled.title) }
      : null,
    nextDue: trimmedOf(entry.nextDue),
    openDrafts: readOpenDrafts(entry.openDrafts),
    openRequest: readOpenRequest(entry.openRequest),
    companyPapers: papers.flatMap((row) => {
      const paper = asRecord(row);
      if (!paper) return [];
      return [{ templateCode: trimmedOf(paper.templateCode), series: idOf(paper.series), label: trimmedOf(paper.label), version: versionOf(paper.version) }];
    }),
  };
}

export function readPaperCatalogue(answer: unknown): CatalogueEntry[] {
  return listOf(answer).flatMap((row) => readEntry(row) ?? []);
}

export const CATALOGUE_PATH = "/documents/generators?with=company-papers";

/** Company scope, drafted by the AI or printed by the app. */
export function isWritable(entry: Pick<CatalogueEntry, "scope" | "verdict"> | null | undefined): boolean {
  return Boolean(entry && entry.scope === "company" && (entry.verdict === "ai-draft" || entry.verdict === "form"));
}

export const sameType = (a: string, b: string) => a.trim().toUpperCase() === b.trim().toUpperCase();

export function entryOf(catalogue: readonly CatalogueEntry[], code: string | null | undefined): CatalogueEntry | null {
  if (!code) return null;
  return catalogue.find((entry) => sameType(entry.typeCode, code)) ?? null;
}

/** The entry a paper belongs to: by its type code, else the one that lists its series. */
export function entryOfPaper(catalogue: readonly CatalogueEntry[], paper: Pick<CompanyPaper, "typeCode" | "series">): CatalogueEntry | null {
  return entryOf(catalogue, paper.typeCode) ?? catalogue.find((entry) => entry.companyPapers.some((one) => one.series === paper.series)) ?? null;
}

// "Prepared by the app".

export function lastFiledLine(entry: Pick<CatalogueEntry, "lastFiled" | "typeLabel">): string {
  const filed = entry.lastFiled;
  if (!filed) return "Never filed here yet.";
  const name = filed.title ?? entry.typeLabel;
  return filed.issueDate ? `Last filed: ${name}, dated ${paperDate(filed.issueDate)}.` : `Last filed: ${name}, with no date on it.`;
}

export const nextDueLine = (entry: Pick<CatalogueEntry, "nextDue">) => (entry.nextDue ? `Next due ${paperDate(entry.nextDue)}.` : null);

export const documentsOfType = (code: string) => `/documents?scope=company&type=${encodeURIComponent(code.trim())}`;
export const generateHref = (code: string, draftId?: string) =>
  `${GENERATE_ROUTE}?type=${encodeURIComponent(code.trim())}${draftId ? `&id=${encodeURIComponent(draftId)}` : ""}`;

const MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];

/** YYYY-MM as "January 2026"; null for anything else. */
export function longMonthLabel(month: unknown): string | null {
  const match = typeof month === "string" ? /^(\d{4})-(\d{2})$/.exec(month.trim()) : null;
  const index = match ? Number(match[2]) - 1 : -1;
  return match && index >= 0 && index < 12 ? `${MONTHS[index]} ${match[1]}` : null;
}

/** The line of a generated paper's open draft; "items" for the scorecard, "rows" otherwise. */
export function generatedDraftLine(
  draft: { label: string | null; month: string | null; updatedAt: string | null; progress: DraftProgress | null },
  generatorKey: GeneratorKey | null,
): string {
  const month = draft.label ?? longMonthLabel(draft.month) ?? draft.month ?? "This month";
  const unit = generatorKey === "csa-scorecard" ? "items" : "rows";
  const progress = draft.progress;
  if (progress) {
    if (progress.total === 0) return `${month} — nothing to act on`;
    if (progress.done >= progress.total) return `${month} — all ${progress.total} ${unit} done`;
    return `${month} — ${progress.done} of ${progress.total} ${unit} done`;
  }
  return draft.updatedAt ? `${month} — saved ${paperDate(draft.updatedAt)}` : `${month} — a draft is open`;
}

/** The open drafts without progress whose progress is fetched, six at the most. */
export function draftsToMeasure(catalogue: readonly CatalogueEntry[]): string[] {
  return catalogue
    .filter((entry) => entry.verdict === "data")
    .flatMap((entry) => entry.openDrafts)
    .filter((draft) => draft.progress === null)
    .map((draft) => draft.id)
    .slice(0, 6);
}

// "Your company's own papers".

/** "just now", "1 minute ago" … "{n} days ago"; "a while ago" without a time. */
export function agoText(value: string | null | undefined, now: number): string {
  const at = readInstant(value);
  if (!at) return "a while ago";
  const seconds = Math.max(0, (now - at.getTime()) / 1000);
  const count = (n: number, one: string) => `${n} ${one}${n === 1 ? "" : "s"} ago`;
  if (seconds < 60) return "just now";
  if (seconds < 3600) return count(Math.floor(seconds / 60), "minute");
  if (seconds < 86_400) return count(Math.floor(seconds / 3600), "hour");
  return count(Math.floor(seconds / 86_400), "day");
}

/** The version as a whole number plus 1; null when it is not a positive whole number. */
export function nextVersion(version: string | number | null | undefined): number | null {
  const text = typeof version === "number" ? String(version) : (version ?? "").trim();
  if (!/^\d+$/.test(text)) return null;
  const number = Number(text);
  return number > 0 && Number.isSafeInteger(number) ? number + 1 : null;
}

export function savedLine(paper: CompanyPaper): string {
  const date = paperDate(paper.current.savedAt);
  const saved = paper.current.savedByName ? `Saved by ${paper.current.savedByName} on ${date}` : `Saved on ${date}`;
  return paper.current.draftedWithAi ? `${saved} · drafted with AI` : saved;
}

export function signingLine(paper: Pick<CompanyPaper, "currentSigned" | "lastSigned">): string {
  const signed = paper.lastSigned;
  if (paper.currentSigned) {
    if (!signed) return "Signed for the company.";
    const date = paperDate(signed.signedAt);
    if (signed.signerName && signed.signerTitle) return `Signed for the company by ${signed.signerName}, ${signed.signerTitle}, on ${date}.`;
    if (signed.signerName) return `Signed for the company by ${signed.signerName} on ${date}.`;
    return `Signed for the company on ${date}.`;
  }
  if (signed) {
    const date = paperDate(signed.signedAt);
    const version = signed.version ?? "—";
    return signed.signerName
      ? `This version is not signed yet; version ${version} was signed by ${signed.signerName} on ${date}.`
      : `This version is not signed yet; version ${version} was signed on ${date}.`;
  }
  return "Not signed for the company yet.";
}

export function draftingLine(current: Pick<PaperCurrent, "draftedWithAi" | "drafted">): string {
  const drafted = current.drafted;
  if (!current.draftedWithAi) return drafted ? "Began as an AI draft; this version was edited here." : "Written here.";
  const example = drafted?.example?.name ?? null;
  if (drafted?.instructions && example) return `Drafted with AI from your instructions and “${example}”.`;
  if (drafted?.instructions) return "Drafted with AI from your instructions.";
  if (example) return `Drafted with AI from “${example}”.`;
  return "Drafted with AI.";
}

export function retiredLine(paper: Pick<CompanyPaper, "retiredAt" | "retiredByName">): string {
  const date = paper.retiredAt ? paperDate(paper.retiredAt) : null;
  if (date && paper.retiredByName) return `Retired ${date} by ${paper.retiredByName}.`;
  if (date) return `Retired ${date}.`;
  if (paper.retiredByName) return `Retired by ${paper.retiredByName}.`;
  return "Retired.";
}

export const retiredTypeWarning = (typeLabel: string) =>
  `“${typeLabel}” is retired in Settings → Document types, so this paper cannot be signed until the type is restored.`;
export const retireQuestion = (label: string) =>
  `Retire “${label}”? It will no longer be offered to sign. The copies already signed stay in the company file.`;
export const paperHeading = (paper: CompanyPaper) => `${paper.current.label} — version ${paper.current.version}`;

/** Lower case, every run of other characters than a–z and 0–9 made "-", trimmed of dashes, at most 60. */
export function slug(text: string | null | undefined): string {
  const made = (text ?? "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return made.slice(0, 60).replace(/-+$/, "");
}

export function paperFileName(paper: { typeCode: string | null; label: string | null; version: string | null }, signed = false): string {
  const code = slug(paper.typeCode) || "company-paper";
  const label = slug(paper.label);
  const parts = [code, ...(label && label !== code ? [label] : []), `v${slug(paper.version) || "1"}`];
  return `${parts.join("-")}${signed ? "-signed" : ""}.pdf`;
}

export const paperPdfPath = (templateCode: string) => `/documents/company-papers/${encodeURIComponent(templateCode.trim())}/pdf`;

/** Accents dropped and lower case: the blocks' order. */
export function foldLabel(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

export interface TypeBlock {
  key: string;
  typeCode: string;
  label: string;
  entry: CatalogueEntry | null;
  writable: boolean;
  active: CompanyPaper[];
  retired: CompanyPaper[];
}

/** One block per type that is writable here or has papers, by label. */
export function typeBlocks(catalogue: readonly CatalogueEntry[], papers: readonly CompanyPaper[]): TypeBlock[] {
  const blocks = new Map<string, TypeBlock>();
  const blockOf = (entry: CatalogueEntry | null, code: string, label: string) => {
    const key = (entry?.typeCode ?? code).trim().toUpperCase();
    let block = blocks.get(key);
    if (!block) {
      block = { key, typeCode: entry?.typeCode ?? code, label: entry?.typeLabel ?? label, entry, writable: isWritable(entry), active: [], retired: [] };
      blocks.set(key, block);
    }
    return block;
  };
  for (const entry of catalogue) if (isWritable(entry)) blockOf(entry, entry.typeCode, entry.typeLabel);
  for (const paper of papers) {
    const block = blockOf(entryOfPaper(catalogue, paper), paper.typeCode, paper.typeLabel);
    (paper.retired ? block.retired : block.active).push(paper);
  }
  return [...blocks.values()].sort((a, b) => foldLabel(a.label).localeCompare(foldLabel(b.label), "en-US"));
}

/** What the paper row offers. */
export function paperActions(paper: CompanyPaper, entry: CatalogueEntry | null) {
  const active = paper.typeActive;
  return {
    sign: active,
    signLabel: paper.currentSigned ? "Sign again" : "Sign now",
    signedCopy: paper.lastSigned?.documentId ?? null,
    edit: active && (entry === null || isWritable(entry)),
  };
}

/** The subject the signing names: the carrier, else the type. */
export const signingSubjectName = (carrierName: string | null, typeLabel: string) => carrierName ?? typeLabel;

// Errors of the company-paper requests.

export type PaperAction = "draft" | "read" | "stop" | "save" | "list" | "retire" | "restore";

const PAPER_ACTION_TEXT: Record<PaperAction, string> = {
  draft: "The draft could not be started",
  read: "The draft could not be read",
  stop: "The draft could not be stopped",
  save: "The paper could not be saved",
  list: "Your company's papers could not be read",
  retire: "The paper could not be retired",
  restore: "The paper could not be restored",
};

export function paperErrorText(error: unknown, action: PaperAction): string {
  const texts = { action: PAPER_ACTION_TEXT[action] };
  if (action === "draft") {
    return actionErrorText(error, {
      ...texts,
      timeout: "The server did not answer in time, so the draft may or may not have started. Look for it on the Company page before you draft it again.",
      network: "Could not reach the server, so the draft may or may not have started. Look for it on the Company page before you draft it again.",
    });
  }
  if (action === "save") {
    return actionErrorText(error, {
      ...texts,
      timeout: "The server did not answer in time, so the paper may or may not have been saved. Reload the page before saving again.",
      network: "Could not reach the server, so the paper may or may not have been saved. Reload the page before saving again.",
    });
  }
  return actionErrorText(error, texts);
}

// Drafts in the background.

export const DRAFT_REFRESH_MS = 15_000;
export const DRAFT_WATCH_MS = 605_000;

/** Whether the drafts list is read again: some draft still drafting, started under 605 s ago. */
export function watchDrafts(drafts: readonly { status: string; startedAt: string | null }[], now: number): boolean {
  return drafts.some((draft) => {
    const started = readInstant(draft.startedAt);
    return draft.status === "drafting" && started !== null && now - started.getTime() < DRAFT_WATCH_MS;
  });
}

// Documents filed under the company.

export const COMPANY_DOCUMENTS_PAGES = 10;
export const COMPANY_DOCUMENTS_PAGE = 100;
export const companyDocumentsPath = (page: number) => `/documents?scope=company&limit=${COMPANY_DOCUMENTS_PAGE}&page=${page}`;

const dayCount = (n: number) => `${n} ${n === 1 ? "day" : "days"}`;

export function filedDateText(doc: DocumentRecord): string {
  const expiry = shownExpiry(doc);
  if (expiry) {
    if (doc.superseded) return `valid to ${paperDate(expiry)}`;
    if (doc.daysLeft !== null && doc.daysLeft < 0) return `expired ${paperDate(expiry)}`;
    return `expires ${paperDate(expiry)}`;
  }
  if (doc.issueDate) return `issued ${paperDate(doc.issueDate)}`;
  return `filed ${paperDate(doc.uploadedAt)}`;
}

export function filedDetailText(doc: DocumentRecord): string {
  const date = filedDateText(doc);
  let rest: string;
  if (doc.current && shownExpiry(doc) && doc.daysLeft !== null) {
    const n = doc.daysLeft;
    rest = n === 0 ? "today" : n > 0 ? `in ${dayCount(n)}` : `${dayCount(-n)} ago`;
  } else if (doc.superseded) {
    rest = "replaced by a newer copy";
  } else {
    rest = daysLeftText(doc.daysLeft) || (doc.status === "missing" ? "no expiration recorded" : "");
  }
  return rest ? `${date} · ${rest}` : date;
}

export const filedCaption = (doc: DocumentRecord, typeLabel: string) =>
  [typeLabel, filedDetailText(doc), doc.file?.size !== null && doc.file?.size !== undefined ? sizeText(doc.file.size) : null].filter(Boolean).join(" · ");

export interface FiledFolder {
  label: string;
  filings: DocumentRecord[];
}

const typeLabelOfDoc = (doc: DocumentRecord) => doc.typeLabel ?? doc.typeCode;

/** The filings that are in the file with a stored file, newest upload first, in folders by type label. */
export function filedFolders(rows: readonly DocumentRecord[]): FiledFolder[] {
  const uploaded = (doc: DocumentRecord) => readInstant(doc.uploadedAt)?.getTime() ?? 0;
  const kept = rows.filter((doc) => !doc.voided && doc.file !== null).sort((a, b) => uploaded(b) - uploaded(a));
  const folders = new Map<string, FiledFolder>();
  for (const doc of kept) {
    const label = typeLabelOfDoc(doc);
    const key = foldLabel(label);
    if (!folders.has(key)) folders.set(key, { label, filings: [] });
    folders.get(key)!.filings.push(doc);
  }
  return [...folders.values()].sort((a, b) => foldLabel(a.label).localeCompare(foldLabel(b.label), "en-US"));
}

export const moreInDocumentsText = (shown: number, total: number) =>
  `Showing the ${shown} most recent of ${total}. The rest are in Documents, filed under the company.`;
