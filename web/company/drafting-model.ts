// Drafting a company paper: the AI's draft run, the checks on what is sent and
// saved, the gaps still to fill in, the change summary against a version, and
// the request for a paper the service's team prepares.

import { asRecord, idOf, numberOf, trimmedOf } from "@/documents/document-model";
import { sizeText } from "@/shell/document-viewer-item";
import { fleetTimezone } from "@/shell/fleet-time";
import { MONTH_NAMES, isoDateIn, readInstant } from "@/shell/formats";
import { readOpenRequest, versionOf, type OpenRequest } from "./company-model";
import { generateErrorText } from "./generate-model";

const grouped = new Intl.NumberFormat("en-US");
const count = (n: number) => grouped.format(n);

// The draft run.

export const RUN_STATUSES = ["drafting", "ready", "failed", "cancelled"] as const;
export type RunStatus = (typeof RUN_STATUSES)[number];
export type Whose = "ours" | "sample";

export const CHECK_CODES = {
  contact: "a phone number, e-mail or website your instructions did not give",
  number: "a USDOT, MC or tax number that is not a placeholder",
  "other-company": "names a company that is not yours",
  "own-name": "writes your company's name out instead of {{carrierName}}",
  copied: "copied word for word from the sample",
  money: "takes or moves money",
  rights: "gives up a right",
  consequence: "names a consequence",
  monitoring: "watches or records people",
  law: "says what the law requires",
} as const;
export type CheckCode = keyof typeof CHECK_CODES;

export interface Revising {
  templateCode: string | null;
  series: string | null;
  version: string | null;
  label: string | null;
}

export interface DraftExample {
  name: string | null;
  mimeType: string | null;
  pages: number | null;
  whose: Whose | null;
}

export interface Citation {
  cite: string;
  about: string | null;
  known: boolean;
  fromInstructions: boolean;
}

export interface DraftRun {
  id: string;
  typeCode: string;
  typeLabel: string;
  status: RunStatus;
  revising: Revising | null;
  startedAt: string | null;
  finishedAt: string | null;
  startedByName: string | null;
  model: string | null;
  instructions: string | null;
  example: DraftExample | null;
  label: string;
  body: string;
  gaps: string[];
  questions: string[];
  problems: string[];
  checks: { text: string; why: CheckCode | null }[];
  citations: Citation[];
  baseBody: string | null;
  problem: string | null;
  savedAs: { templateCode: string | null; version: string | null } | null;
}

export const RUN_UNREADABLE = "The draft came back in a shape this screen cannot read, so nothing is shown. Reload the page; if it stays, tell us.";

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.flatMap((item) => trimmedOf(item) ?? []) : []);
const whoseOf = (value: unknown): Whose | null => (value === "ours" || value === "sample" ? value : null);

/** A draft run; null for anything that does not fit (no id, type or status, or a ready run without its text). */
export function readDraftRun(answer: unknown): DraftRun | null {
  const run = asRecord(answer);
  const id = idOf(run?.id);
  const typeCode = trimmedOf(run?.typeCode);
  const status = RUN_STATUSES.find((known) => known === run?.status);
  if (!run || !id || id === "." || id === ".." || !typeCode || !status) return null;
  const label = typeof run.label === "string" ? run.label : "";
  const body = typeof run.body === "string" ? run.body : "";
  if (status === "ready" && (label.trim() === "" || body.trim() === "")) return null;
  const revising = asRecord(run.revising);
  const materials = asRecord(run.materials);
  const example = asRecord(materials?.example);
  const savedAs = asRecord(run.savedAs);
  const pages = numberOf(example?.pages);
  return {
    id,
    typeCode,
    typeLabel: trimmedOf(run.typeLabel) ?? typeCode,
    status,
    revising: revising
      ? { templateCode: trimmedOf(revising.templateCode), series: idOf(revising.series), version: versionOf(revising.version), label: trimmedOf(revising.label) }
      : null,
    startedAt: trimmedOf(run.startedAt),
    finishedAt: trimmedOf(run.finishedAt),
    startedByName: trimmedOf(run.startedByName),
    model: trimmedOf(run.model),
    instructions: typeof materials?.instructions === "string" && materials.instructions.trim() !== "" ? materials.instructions : null,
    example: example
      ? { name: trimmedOf(example.name), mimeType: trimmedOf(example.mimeType), pages: pages !== null && pages > 0 ? Math.trunc(pages) : null, whose: whoseOf(example.whose) }
      : null,
    label,
    body,
    gaps: texts(run.gaps),
    questions: texts(run.questions),
    problems: texts(run.problems),
    checks: Array.isArray(run.checks)
      ? run.checks.flatMap((row) => {
          const check = asRecord(row);
          const text = trimmedOf(check?.text);
          if (!check || !text) return [];
          const why = typeof check.why === "string" && Object.hasOwn(CHECK_CODES, check.why) ? (check.why as CheckCode) : null;
          return [{ text, why }];
        })
      : [],
    citations: Array.isArray(run.citations)
      ? run.citations.flatMap((row) => {
          const citation = asRecord(row);
          const cite = trimmedOf(citation?.cite);
          if (!citation || !cite) return [];
          return [{ cite, about: trimmedOf(citation.about), known: citation.known === true, fromInstructions: citation.fromInstructions === true }];
        })
      : [],
    baseBody: typeof run.baseBody === "string" ? run.baseBody : null,
    problem: trimmedOf(run.problem),
    savedAs: savedAs ? { templateCode: trimmedOf(savedAs.templateCode), version: versionOf(savedAs.version) } : null,
  };
}

export function readDraftRuns(answer: unknown): DraftRun[] {
  const rows = Array.isArray(answer) ? answer : asRecord(answer)?.items;
  return Array.isArray(rows) ? rows.flatMap((row) => readDraftRun(row) ?? []) : [];
}

export const checkText = (check: { text: string; why: CheckCode | null }) =>
  check.why ? `“${check.text}” — ${CHECK_CODES[check.why]}.` : `“${check.text}”.`;

export function citationText(citation: Citation): string {
  if (citation.known) return citation.about ? `${citation.cite} — ${citation.about}` : citation.cite;
  if (citation.fromInstructions) return `${citation.cite} — named in your instructions; not on the app's list`;
  return `${citation.cite} — not on the app's list and not in your instructions: check it, or take it out`;
}

/** "Drafted by {model} from your instructions and an example (a PDF, 3 pages, your own paper)." */
export function sourceLine(run: Pick<DraftRun, "model" | "instructions" | "example">): string {
  const lead = run.model ? `Drafted by ${run.model}` : "Drafted with AI";
  const parts: string[] = [];
  if (run.instructions) parts.push("your instructions");
  if (run.example) {
    const what = [
      (run.example.mimeType ?? "").toLowerCase() === "application/pdf" ? "a PDF" : "a photo",
      run.example.pages !== null ? `${run.example.pages} ${run.example.pages === 1 ? "page" : "pages"}` : null,
      run.example.whose === "ours" ? "your own paper" : run.example.whose === "sample" ? "a sample from somewhere else" : null,
    ].filter(Boolean);
    parts.push(`an example (${what.join(", ")})`);
  }
  return parts.length ? `${lead} from ${parts.join(" and ")}.` : `${lead}.`;
}

/** The line of a run in "Drafts waiting for you": the type, or "{label}, version {next}" for a revision. */
export function runPaperName(run: Pick<DraftRun, "typeLabel" | "revising">, next: number | null): string {
  if (run.revising?.label && next !== null) return `${run.revising.label}, version ${next}`;
  if (run.revising?.label) return run.revising.label;
  return run.typeLabel;
}

// Gaps and placeholders.

const GAP = /\[\[([^[\]\r\n]{3,120})\]\]/g;

/** The distinct gaps of a text, in order: "[[", 3 to 120 characters without brackets or line breaks, not starting or ending blank, "]]". */
export function gapsOf(text: string): string[] {
  const seen: string[] = [];
  for (const match of text.matchAll(GAP)) {
    const inside = match[1];
    if (/^\s|\s$/.test(inside)) continue;
    if (!seen.includes(inside)) seen.push(inside);
  }
  return seen;
}

/** Where a gap stands in the text, to select it. */
export function gapAt(text: string, gap: string): { start: number; end: number } | null {
  const at = text.indexOf(`[[${gap}]]`);
  return at < 0 ? null : { start: at, end: at + gap.length + 4 };
}

// Starting a draft.

export const INSTRUCTIONS_MOST = 4000;
export const EXAMPLE_BYTES = 10_485_760;
export const NEW_PAPER_LEAST = 40;

export const ACCEPTED_TYPES = ["application/pdf", "image/jpeg", "image/png", "image/webp", "image/heic"] as const;
export type ExampleType = (typeof ACCEPTED_TYPES)[number];

const MIME_ALIASES: Record<string, ExampleType> = {
  "application/pdf": "application/pdf",
  "image/jpeg": "image/jpeg",
  "image/jpg": "image/jpeg",
  "image/pjpeg": "image/jpeg",
  "image/png": "image/png",
  "image/webp": "image/webp",
  "image/heic": "image/heic",
  "image/heif": "image/heic",
};
const EXTENSIONS: Record<string, ExampleType> = {
  pdf: "application/pdf",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  png: "image/png",
  webp: "image/webp",
  heic: "image/heic",
  heif: "image/heic",
};

/** PDF, JPEG, PNG, WebP or HEIC, by the browser's type, else by the name's extension; null for anything else. */
export function detectedType(file: { name: string; type: string }): ExampleType | null {
  const mime = MIME_ALIASES[file.type.trim().toLowerCase()];
  if (mime) return mime;
  const extension = /\.([a-z0-9]+)$/i.exec(file.name)?.[1]?.toLowerCase() ?? "";
  return EXTENSIONS[extension] ?? null;
}

/** The file as it is sent: with its detected type when the browser gave another. */
export function asSent(file: File): File {
  const type = detectedType(file);
  if (!type || type === file.type) return file;
  return new File([file], file.name, { type, lastModified: file.lastModified });
}

/** The instructions as counted: line breaks made "\n", trimmed. */
export function instructionText(text: string): string {
  return text.replace(/\r\n?/g, "\n").trim();
}

export const instructionCounter = (text: string) => `${count(instructionText(text).length)} / ${count(INSTRUCTIONS_MOST)}`;

export interface ExampleChoice {
  name: string;
  type: string;
  size: number;
}

function exampleProblem(file: ExampleChoice): string | null {
  if (!detectedType(file)) return "The example has to be one of these: PDF, JPEG, PNG, WebP or HEIC.";
  if (file.size >= EXAMPLE_BYTES) return "The example is larger than 10 MB. Send a smaller copy.";
  if (file.size === 0) return "The example is empty. Choose the file again.";
  return null;
}

/** Why the draft cannot start, the first that applies; null when it can. */
export function startProblem(input: { instructions: string; revisingVersion: string | null; example: ExampleChoice | null; whose: Whose | null }): string | null {
  const length = instructionText(input.instructions).length;
  if (length > INSTRUCTIONS_MOST) return `That is ${count(length)} characters; 4,000 at most.`;
  if (input.revisingVersion !== null && length === 0) return `Say what should change in version ${input.revisingVersion}.`;
  if (input.revisingVersion === null && length < NEW_PAPER_LEAST && !input.example) {
    return "Say what the paper must say (a few sentences at least), or attach an example.";
  }
  if (input.example) {
    const problem = exampleProblem(input.example);
    if (problem) return problem;
    if (!input.whose) return "Say whose paper the example is.";
  }
  return null;
}

/** The multipart body of a new draft. */
export function startBody(input: { typeCode: string; instructions: string; revises: string | null; example: File | null; whose: Whose | null }): FormData {
  const body = new FormData();
  body.append("typeCode", input.typeCode.trim());
  const instructions = instructionText(input.instructions);
  if (instructions !== "") body.append("instructions", instructions);
  if (input.revises) body.append("revises", input.revises);
  if (input.example && input.whose) {
    body.append("exampleIs", input.whose);
    const file = asSent(input.example);
    body.append("file", file, file.name);
  }
  return body;
}

export const exampleLine = (file: { name: string; size: number }) => `${file.name} (${sizeText(file.size)})`;

// Polling a draft.

export const POLL_STOP_MS = 605_000;
export const SLOW_NOTE_MS = 540_000;

/** How long to wait before the next read of a drafting run, from its start; null once polling ends. */
export function pollDelay(startedAtMs: number, nowMs: number): number | null {
  const elapsed = Math.max(0, nowMs - startedAtMs);
  if (elapsed >= POLL_STOP_MS) return null;
  const wait = elapsed < 30_000 ? 2000 : 4000;
  return Math.min(wait, POLL_STOP_MS - elapsed);
}

export function startedMs(run: Pick<DraftRun, "startedAt"> | null, fallback: number): number {
  return readInstant(run?.startedAt ?? null)?.getTime() ?? fallback;
}

// Saving.

export const TITLE_MOST = 120;
export const TEXT_MOST = 20_000;

/** Why the paper cannot be saved, the first that applies; null when it can. */
export function saveProblem(input: { label: string; body: string; attested?: boolean }): string | null {
  const label = input.label.trim();
  const body = input.body.trim();
  if (label === "") return "Give the paper a title.";
  if (label.length > TITLE_MOST) return "Keep the title under 120 characters.";
  if (body === "") return "The paper has no text.";
  if (body.length > TEXT_MOST) return `The text is ${count(body.length)} characters; a paper is at most 20,000.`;
  const gaps = gapsOf(input.body).length;
  if (gaps === 1) return "Fill in the gap first.";
  if (gaps > 1) return `Fill in the ${gaps} gaps first.`;
  if (input.attested === false) return "Tick the box to confirm you read every line.";
  return null;
}

export type SaveBody =
  | { typeCode: string; label: string; body: string; runId: string; attested: true }
  | { typeCode: string; label: string; body: string; series: string; baseVersion: string }
  | { typeCode: string; label: string; body: string };

export function saveBody(input: { typeCode: string; label: string; body: string; runId?: string; series?: string; baseVersion?: string }): SaveBody {
  const base = { typeCode: input.typeCode.trim(), label: input.label.trim(), body: input.body };
  if (input.runId) return { ...base, runId: input.runId, attested: true };
  if (input.series && input.baseVersion) return { ...base, series: input.series, baseVersion: input.baseVersion };
  return base;
}

export interface SavedPaper {
  id: string;
  code: string;
  label: string;
  version: string;
  producesTypeCode: string | null;
  series: string | null;
  draftedWithAi: boolean;
  createdByName: string | null;
  supersedes: string | null;
}

export const SAVED_UNREADABLE =
  "The server took the paper but answered in a shape this screen cannot read. Reload the page to see it before you save again.";

export function readSavedPaper(answer: unknown): SavedPaper | null {
  const paper = asRecord(answer);
  const id = idOf(paper?.id);
  const code = trimmedOf(paper?.code);
  const label = trimmedOf(paper?.label);
  const version = versionOf(paper?.version);
  if (!paper || !id || !code || !label || !version) return null;
  return {
    id,
    code,
    label,
    version,
    producesTypeCode: trimmedOf(paper.producesTypeCode),
    series: idOf(paper.series),
    draftedWithAi: paper.draftedWithAi === true,
    createdByName: trimmedOf(paper.createdByName),
    supersedes: idOf(paper.supersedes) ?? versionOf(paper.supersedes),
  };
}

/** What the saved phase says: a new version, or none when the text was the version's own. */
export function savedTexts(saved: Pick<SavedPaper, "label" | "version">, revisedVersion: string | null): string[] {
  if (revisedVersion !== null && saved.version === revisedVersion) return ["Nothing changed, so no new version was made."];
  return [`“${saved.label}” is saved as version ${saved.version}. Nothing has been signed yet.`, "It is on the Company page under Your company's own papers."];
}

/** "About 1 printed page." up to 3800 characters, then one more for each 5300 begun. */
export function pageEstimate(text: string): string {
  const length = text.trim().length;
  if (length <= 3800) return "About 1 printed page.";
  return `About ${1 + Math.ceil((length - 3800) / 5300)} printed pages.`;
}

// The change summary.

export type Change = { kind: "changed"; before: string; after: string } | { kind: "added"; text: string } | { kind: "removed"; text: string };

export interface ChangeSummary {
  changes: Change[];
  changed: number;
  added: number;
  removed: number;
}

/** The paragraphs of a text: split at blank lines, each line trimmed, empty ones dropped. */
export function paragraphsOf(text: string): string[] {
  const paragraphs: string[] = [];
  let lines: string[] = [];
  const close = () => {
    if (lines.length) paragraphs.push(lines.join("\n"));
    lines = [];
  };
  for (const line of text.replace(/\r\n?/g, "\n").split("\n")) {
    const trimmed = line.trim();
    if (trimmed === "") close();
    else lines.push(trimmed);
  }
  close();
  return paragraphs;
}

const ALIGN_MOST = 250_000;

/** Pairs of matched indexes of the two lists' longest common sequence; on a tie the old paragraph is passed over first. */
function alignment(before: readonly string[], after: readonly string[]): [number, number][] {
  const rows = before.length;
  const columns = after.length;
  const width = columns + 1;
  const longest = new Uint32Array((rows + 1) * width);
  for (let i = rows - 1; i >= 0; i--) {
    for (let j = columns - 1; j >= 0; j--) {
      longest[i * width + j] =
        before[i] === after[j] ? longest[(i + 1) * width + j + 1] + 1 : Math.max(longest[(i + 1) * width + j], longest[i * width + j + 1]);
    }
  }
  const pairs: [number, number][] = [];
  let i = 0;
  let j = 0;
  while (i < rows && j < columns) {
    if (before[i] === after[j]) {
      pairs.push([i++, j++]);
    } else if (longest[(i + 1) * width + j] >= longest[i * width + j + 1]) {
      i++;
    } else {
      j++;
    }
  }
  return pairs;
}

function pairRun(before: readonly string[], after: readonly string[], into: Change[]): void {
  const paired = Math.min(before.length, after.length);
  for (let k = 0; k < paired; k++) into.push({ kind: "changed", before: before[k], after: after[k] });
  for (const text of before.slice(paired)) into.push({ kind: "removed", text });
  for (const text of after.slice(paired)) into.push({ kind: "added", text });
}

export function changeSummary(beforeText: string, afterText: string): ChangeSummary {
  const before = paragraphsOf(beforeText);
  const after = paragraphsOf(afterText);
  let head = 0;
  while (head < before.length && head < after.length && before[head] === after[head]) head++;
  let tail = 0;
  while (tail < before.length - head && tail < after.length - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail++;
  const oldMiddle = before.slice(head, before.length - tail);
  const newMiddle = after.slice(head, after.length - tail);
  const changes: Change[] = [];
  if (oldMiddle.length * newMiddle.length <= ALIGN_MOST) {
    let i = 0;
    let j = 0;
    for (const [oi, nj] of [...alignment(oldMiddle, newMiddle), [oldMiddle.length, newMiddle.length] as [number, number]]) {
      pairRun(oldMiddle.slice(i, oi), newMiddle.slice(j, nj), changes);
      i = oi + 1;
      j = nj + 1;
    }
  } else {
    pairRun(oldMiddle, newMiddle, changes);
  }
  const tally = (kind: Change["kind"]) => changes.filter((change) => change.kind === kind).length;
  return { changes, changed: tally("changed"), added: tally("added"), removed: tally("removed") };
}

export function changeCountLine(summary: Pick<ChangeSummary, "changed" | "added" | "removed">): string {
  return `${summary.changed} ${summary.changed === 1 ? "paragraph" : "paragraphs"} changed, ${summary.added} added, ${summary.removed} removed`;
}

// The request for a paper the service's team prepares.

export const REQUEST_MOST = 2000;
export const CONTACT_MOST = 200;

/** The length as sent: the trimmed text with every line break counted as two. */
export function requestLength(text: string): number {
  const trimmed = text.replace(/\r\n?/g, "\n").trim();
  return trimmed.length + (trimmed.match(/\n/g)?.length ?? 0);
}

export function requestCounter(text: string): string {
  const breaks = /[\r\n]/.test(text.trim());
  return `${requestLength(text)} / ${REQUEST_MOST}${breaks ? " (line breaks count as two)" : ""}`;
}

export function requestProblem(input: { message: string; example: ExampleChoice | null }): string | null {
  const trimmed = input.message.trim();
  if (trimmed === "") return "Say what you need.";
  const length = requestLength(input.message);
  if (length > REQUEST_MOST) {
    return /[\r\n]/.test(trimmed)
      ? `That is ${length} characters as sent (line breaks count as two); 2000 at most.`
      : `That is ${length} characters; 2000 at most.`;
  }
  return input.example ? exampleProblem(input.example) : null;
}

export function requestBody(input: { message: string; contact: string; example: File | null }): FormData {
  const body = new FormData();
  body.append("message", input.message.trim());
  if (input.contact.trim() !== "") body.append("contact", input.contact.trim());
  if (input.example) {
    const file = asSent(input.example);
    body.append("file", file, file.name);
  }
  return body;
}

export const REQUEST_SENT = "Sent. We prepare it within 24 hours, 48 at most, and write to you when it is ready.";

export interface SentRequest {
  request: OpenRequest | null;
  message: string;
}

/** What the sent dialog says: the server's own message when it differs from what was sent. */
export function readSentRequest(answer: unknown, sent: string): SentRequest {
  const message = trimmedOf(asRecord(answer)?.message);
  return { request: readOpenRequest(answer), message: message && message !== sent.trim() ? message : REQUEST_SENT };
}

/** "Jan 5", with the year when it is not this year, in the fleet's zone. */
export function shortDay(value: string | null | undefined, now: number, zone: string = fleetTimezone()): string | null {
  const at = readInstant(value ?? null);
  if (!at) return null;
  const plain = typeof value === "string" && /^\d{4}-\d{2}-\d{2}$/.test(value.trim());
  const day = plain ? value!.trim() : isoDateIn(at, zone);
  const [year, month, date] = day.split("-").map(Number);
  const thisYear = Number(isoDateIn(new Date(now), zone).slice(0, 4));
  return `${MONTH_NAMES[month - 1]} ${date}${year === thisYear ? "" : `, ${year}`}`;
}

export function openRequestLine(request: OpenRequest, now: number, zone?: string): string {
  const asked = shortDay(request.requestedAt, now, zone) ?? "—";
  const promised = shortDay(request.promisedBy, now, zone) ?? "—";
  return `Requested ${asked} — we promised it by ${promised}`;
}

export const requestErrorText = (error: unknown) => generateErrorText(error, "request");
