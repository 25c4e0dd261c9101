// The bank record: the cash-flow categories, the readers of the bank lines, the
// uploads and their previews, the filter of the transactions list, and the
// texts and rules of the line form, the upload and the preview.

import { parseCalendarDate } from "@/shell/calendar";
import { queryString } from "@/core/api-client";
import { parseMoney } from "@/shell/form-values";
import { amountOf, countOf, fieldsOf, idOf, numberOrNone, recordsOf, textOf, textOrNone, type Fields } from "./answer-fields";
import { countText, dayLabel, formatMoney } from "./financial-formats";
import { GROUP_LABELS, type BankCoverage } from "./statement-model";

// Categories

export interface CategoryGroup {
  key: "revenue" | "cogs" | "opex" | "capex" | "equity" | "none";
  label: string;
  categories: readonly { key: string; label: string }[];
}

export const CATEGORY_GROUPS: readonly CategoryGroup[] = [
  { key: "revenue", label: GROUP_LABELS.revenue, categories: [{ key: "grossFreightRevenue", label: "Gross Freight Revenue" }] },
  {
    key: "cogs",
    label: GROUP_LABELS.cogs,
    categories: [
      { key: "settlements", label: "Settlements" },
      { key: "fleetSupportFuel", label: "Fleet Support Fuel" },
      { key: "fleetRepairs", label: "Fleet Repairs, Parts & Tools" },
    ],
  },
  {
    key: "opex",
    label: GROUP_LABELS.opex,
    categories: [
      { key: "insurance", label: "Fleet & Cargo Insurance" },
      { key: "yardRent", label: "Yard Rent & Facility Maintenance" },
      { key: "softwareAdmin", label: "Software/Compliance/Admin" },
    ],
  },
  {
    key: "capex",
    label: GROUP_LABELS.capex,
    categories: [
      { key: "trucksEquipment", label: "Trucks and Equipment Purchases" },
      { key: "trailers", label: "Trailer Acquisitions" },
      { key: "majorOverhauls", label: "Major Overhauls" },
    ],
  },
  {
    key: "equity",
    label: GROUP_LABELS.equity,
    categories: [
      { key: "ownerDeposits", label: "Owner Equity Deposits" },
      { key: "loans", label: "Loan / Debt Proceeds" },
      { key: "ownerDraws", label: "Owner Draws / Distributions" },
    ],
  },
  { key: "none", label: "Not counted", categories: [{ key: "notCounted", label: "Not counted" }] },
];

export const NEEDS_A_CATEGORY = "Needs a category";

const CATEGORY_LABELS = new Map(CATEGORY_GROUPS.flatMap((group) => group.categories.map((category) => [category.key, category.label])));

export function isCategory(value: unknown): value is string {
  return typeof value === "string" && CATEGORY_LABELS.has(value);
}

export function categoryLabel(key: string | null): string {
  return (key && CATEGORY_LABELS.get(key)) || NEEDS_A_CATEGORY;
}

/** A group whose only option has the group's own label is listed without a heading. */
export function hasGroupHeading(group: CategoryGroup): boolean {
  return !(group.categories.length === 1 && group.categories[0].label === group.label);
}

// Lines

export type CategorizedBy = "file" | "suggested" | "person" | "ai";

export interface BankLine {
  id: string;
  date: string | null;
  description: string;
  payee: string | null;
  reference: string | null;
  amount: number;
  category: string | null;
  categorizedBy: CategorizedBy | null;
  filedAs: string | null;
  notes: string | null;
  source: "manual" | "import";
  importId: string | null;
  fileName: string | null;
  createdAt: string | null;
  createdBy: string | null;
  updatedAt: string | null;
  updatedBy: string | null;
}

function categoryOf(value: unknown): string | null {
  return isCategory(value) ? value : null;
}

function dayOf(value: unknown): string | null {
  return typeof value === "string" && parseCalendarDate(value) ? value : null;
}

export function readBankLine(value: unknown): BankLine | null {
  const fields = fieldsOf(value);
  const id = idOf(fields?.id);
  if (!fields || id === null) return null;
  const category = categoryOf(fields.category);
  const by = fields.categorizedBy;
  const createdAt = textOrNone(fields.createdAt);
  return {
    id,
    date: dayOf(fields.date),
    description: textOf(fields.description),
    payee: textOrNone(fields.payee),
    reference: textOrNone(fields.reference),
    amount: amountOf(fields.amount),
    category,
    categorizedBy: by === "ai" ? (category ? "ai" : null) : by === "file" || by === "suggested" || by === "person" ? by : null,
    filedAs: textOrNone(fields.filedAs),
    notes: textOrNone(fields.notes),
    source: fields.source === "manual" ? "manual" : "import",
    importId: idOf(fields.importId),
    fileName: textOrNone(fields.fileName),
    createdAt,
    createdBy: textOrNone(fields.createdBy),
    updatedAt: textOrNone(fields.updatedAt) ?? createdAt,
    updatedBy: textOrNone(fields.updatedBy),
  };
}

export interface BankLinePage {
  items: BankLine[];
  nextCursor: string | null;
  total: number;
  inflow: number;
  outflow: number;
}

export function readBankLinePage(answer: unknown): BankLinePage {
  const fields = fieldsOf(answer);
  return {
    items: recordsOf(answer).flatMap((line) => readBankLine(line) ?? []),
    nextCursor: idOf(fields?.nextCursor),
    total: countOf(fields?.total),
    inflow: amountOf(fields?.inflow),
    outflow: amountOf(fields?.outflow),
  };
}

// Texts used everywhere

export function linesText(count: number): string {
  return countText(count, "line");
}

export type Direction = "in" | "out" | null;

export function direction(amount: number): Direction {
  if (amount > 0.005) return "in";
  if (amount < -0.005) return "out";
  return null;
}

const MINUS = "\u2212";

/** "+$5.00", "−$5.00", or "$0.00" without a direction. */
export function signedAmount(amount: number): string {
  const way = direction(amount);
  if (way === null) return "$0.00";
  return `${way === "in" ? "+" : MINUS}${formatMoney(Math.abs(amount))}`;
}

/** "$5.00 in" for screen readers. */
export function spokenAmount(amount: number): string {
  const way = direction(amount);
  return way === null ? "$0.00" : `${formatMoney(Math.abs(amount))} ${way}`;
}

/** "{description}, {date}, {amount in|out}". */
export function shortText(line: { description: string; date: string | null; amount: number }): string {
  const parts = [line.description || "No description", line.date ? dayLabel(line.date) : null, spokenAmount(line.amount)];
  return parts.filter(Boolean).join(", ");
}

/** "Mar 5, 2025 – Apr 1, 2025", one date when both are equal or one is missing. */
export function dateRange(from: string | null, to: string | null): string {
  if (from && to && from !== to) return `${dayLabel(from)} – ${dayLabel(to)}`;
  const one = from ?? to;
  return one ? dayLabel(one) : "";
}

export function coverageLine(coverage: BankCoverage): string {
  if (coverage.lines === 0) return "No bank lines on file yet. Upload a statement to start.";
  const range = dateRange(coverage.from, coverage.to);
  return range ? `${linesText(coverage.lines)} on file · ${range}` : `${linesText(coverage.lines)} on file`;
}

/** Outside the dashboard: how many lines still need a category. */
export function needCategoryLine(need: BankCoverage["needCategory"]): string {
  if (need.count === 0) return "Every line has a category.";
  return `${linesText(need.count)} ${need.count === 1 ? "needs" : "need"} a category — ${formatMoney(need.inflow)} in, ${formatMoney(need.outflow)} out, not counted anywhere yet.`;
}

export function sumsLine(total: number, inflow: number, outflow: number): string {
  return `${linesText(total)} · ${formatMoney(inflow)} in · ${formatMoney(outflow)} out`;
}

// The transactions filter

export interface BankLineFilter {
  year: number | null;
  month: string | null;
  /** A category key, or "none" for the lines without one. */
  category: string | null;
  q: string;
}

export const NO_FILTER: BankLineFilter = { year: null, month: null, category: null, q: "" };

export const PAGE_LIMIT = 100;

export function filterSet(filter: BankLineFilter): boolean {
  return filter.year !== null || filter.month !== null || filter.category !== null || filter.q.trim() !== "";
}

/** Only the needs-a-category filter is set. */
export function onlyNeedsCategory(filter: BankLineFilter): boolean {
  return filter.category === "none" && filter.year === null && filter.month === null && filter.q.trim() === "";
}

export function transactionsPath(filter: BankLineFilter, cursor: string | null = null): string {
  const q = filter.q.trim();
  return `/financials/bank/transactions${queryString({
    year: filter.month ? null : filter.year,
    month: filter.month,
    category: filter.category,
    q: q || null,
    cursor,
    limit: PAGE_LIMIT,
  })}`;
}

/** Whether a line as it now stands belongs in the list the filter reads. */
export function matchesFilter(line: BankLine, filter: BankLineFilter): boolean {
  if (filter.month && !(line.date ?? "").startsWith(`${filter.month}-`)) return false;
  if (!filter.month && filter.year !== null && !(line.date ?? "").startsWith(`${filter.year}-`)) return false;
  if (filter.category === "none" && line.category !== null) return false;
  if (filter.category !== null && filter.category !== "none" && line.category !== filter.category) return false;
  const q = filter.q.trim().toLowerCase();
  if (q && ![line.description, line.payee ?? "", line.notes ?? ""].some((text) => text.toLowerCase().includes(q))) return false;
  return true;
}

export interface Sums {
  total: number;
  /** In cents, so that taking a line out and putting one in adds no drift. */
  inCents: number;
  outCents: number;
}

function cents(amount: number): number {
  return Math.round(Math.abs(amount) * 100);
}

function shifted(sums: Sums, line: BankLine, sign: 1 | -1): Sums {
  const size = sign * cents(line.amount);
  return {
    total: Math.max(0, sums.total + sign),
    inCents: Math.max(0, sums.inCents + (line.amount > 0 ? size : 0)),
    outCents: Math.max(0, sums.outCents + (line.amount > 0 ? 0 : size)),
  };
}

/** The status sums after a line changed: the old one out when it matched, the new one in when it matches. */
export function adjustSums(sums: Sums, before: BankLine, after: BankLine, filter: BankLineFilter): Sums {
  const out = matchesFilter(before, filter) ? shifted(sums, before, -1) : sums;
  return matchesFilter(after, filter) ? shifted(out, after, 1) : out;
}

/** The status sums once a line has gone. */
export function withoutLine(sums: Sums, line: BankLine, filter: BankLineFilter): Sums {
  return matchesFilter(line, filter) ? shifted(sums, line, -1) : sums;
}

export function sumsOf(page: { total: number; inflow: number; outflow: number }): Sums {
  return { total: page.total, inCents: cents(page.inflow), outCents: cents(page.outflow) };
}

const MONTH_NAMES_LONG = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];

/** "March" of 2025-03. */
export function monthOfYear(month: string): string {
  return MONTH_NAMES_LONG[Number(month.slice(5, 7)) - 1] ?? month;
}

/** "March 2025". */
export function monthName(month: string): string {
  return `${monthOfYear(month)} ${month.slice(0, 4)}`;
}

/** Every year the coverage reaches, newest first, plus the chosen one. */
export function yearOptions(coverage: BankCoverage, chosen: number | null): number[] {
  const years = new Set<number>();
  const first = coverage.from ? Number(coverage.from.slice(0, 4)) : null;
  const last = coverage.to ? Number(coverage.to.slice(0, 4)) : null;
  if (first !== null && last !== null) for (let year = first; year <= last; year++) years.add(year);
  else if (first !== null || last !== null) years.add((first ?? last)!);
  if (chosen !== null) years.add(chosen);
  return [...years].sort((a, b) => b - a);
}

/** The months of `year` that the coverage reaches, January first, plus the chosen one. */
export function monthOptions(year: number, coverage: BankCoverage, chosen: string | null): string[] {
  const months = new Set<string>();
  const from = coverage.from ? coverage.from.slice(0, 7) : null;
  const to = coverage.to ? coverage.to.slice(0, 7) : null;
  for (let number = 1; number <= 12; number++) {
    const month = `${year}-${String(number).padStart(2, "0")}`;
    if (from !== null && to !== null && month >= from && month <= to) months.add(month);
  }
  if (chosen && chosen.startsWith(`${year}-`)) months.add(chosen);
  return [...months].sort();
}

// The line form

export interface LineForm {
  date: string;
  amount: string;
  direction: "in" | "out" | "";
  description: string;
  category: string;
  reference: string;
  notes: string;
}

export const EMPTY_LINE_FORM: LineForm = { date: "", amount: "", direction: "", description: "", category: "", reference: "", notes: "" };

export function lineFormFrom(line: BankLine): LineForm {
  return {
    date: line.date ?? "",
    amount: Math.abs(line.amount).toFixed(2),
    direction: line.amount < 0 ? "out" : "in",
    description: line.description,
    category: line.category ?? "",
    reference: line.reference ?? "",
    notes: line.notes ?? "",
  };
}

/** Dollars and cents typed without a sign: 1,234.56, 12, .5, "$ 12"; null when unreadable. */
export function readLineAmount(text: string): number | null {
  return parseMoney(text);
}

export type LineFormField = "date" | "amount" | "direction" | "description";
export type LineFormErrors = Partial<Record<LineFormField, string>>;

export interface LineBody {
  date: string;
  description: string;
  amount: number;
  category: string | null;
  reference?: string;
  notes?: string;
}

/** Every complaint at once, each under its field; null complaints mean the body can go. */
export function checkLineForm(form: LineForm): { errors: LineFormErrors; first: LineFormField | null; body: LineBody | null } {
  const errors: LineFormErrors = {};
  const date = form.date.trim();
  if (date === "") errors.date = "Enter the date the money moved.";
  else if (!parseCalendarDate(date)) errors.date = "Enter a real date.";
  if (form.description.trim() === "") errors.description = "Say what the line is: the statement’s words, or what it was for.";
  const amount = form.amount.trim() === "" ? null : readLineAmount(form.amount);
  if (form.amount.trim() === "") errors.amount = "Enter the amount.";
  else if (amount === null) errors.amount = "Enter dollars and cents, like 1,234.56 — no sign; choose in or out below.";
  else if (amount === 0) errors.amount = "The amount can’t be $0.00.";
  if (form.direction === "") errors.direction = "Choose money in or money out.";
  const order: LineFormField[] = ["date", "amount", "direction", "description"];
  const first = order.find((field) => errors[field]) ?? null;
  if (first !== null || amount === null) return { errors, first, body: null };
  const reference = form.reference.trim();
  const notes = form.notes.trim();
  return {
    errors,
    first: null,
    body: {
      date,
      description: form.description.trim(),
      amount: form.direction === "out" ? -amount : amount,
      category: form.category || null,
      ...(reference ? { reference } : {}),
      ...(notes ? { notes } : {}),
    },
  };
}

export type LinePatch = Partial<Record<"date" | "description" | "amount" | "category" | "reference" | "notes", string | number | null>>;

/** Only what changed against the line (the amount compared in cents; an emptied text clears). */
export function linePatch(line: BankLine, body: LineBody): LinePatch {
  const patch: LinePatch = {};
  if (body.date !== line.date) patch.date = body.date;
  if (body.description !== line.description) patch.description = body.description;
  if (Math.round(body.amount * 100) !== Math.round(line.amount * 100)) patch.amount = body.amount;
  if (body.category !== line.category) patch.category = body.category;
  if ((body.reference ?? null) !== line.reference) patch.reference = body.reference ?? null;
  if ((body.notes ?? null) !== line.notes) patch.notes = body.notes ?? null;
  return patch;
}

/** "Added by hand · {who}", "From {file}" or "From a statement". */
export function originText(line: BankLine): string {
  if (line.source === "manual") return line.createdBy ? `Added by hand · ${line.createdBy}` : "Added by hand";
  return line.fileName ? `From ${line.fileName}` : "From a statement";
}

export function rowDetails(line: { reference: string | null; filedAs: string | null }): string {
  return [line.reference ? `Check #${line.reference}` : null, line.filedAs ? `Your sheet: ${line.filedAs}` : null].filter(Boolean).join(" · ");
}

// Uploads

export const MOST_UPLOAD_BYTES = 5_242_880;

/** 32 lower-case hex characters from 16 random bytes. */
export function newClientKey(random: (bytes: Uint8Array) => Uint8Array = (bytes) => crypto.getRandomValues(bytes)): string {
  return [...random(new Uint8Array(16))].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** The refusal of a file over 5 MB, or null. */
export function tooLargeText(bytes: number): string | null {
  if (bytes <= MOST_UPLOAD_BYTES) return null;
  const size = Math.ceil((bytes / 1_048_576) * 10 - 1e-9) / 10;
  return `This file is ${size.toFixed(1)} MB; a statement can be up to 5 MB. Download a shorter period and upload that.`;
}

export type ImportFormat = "ownerLog" | "wellsFargo" | "columns";

export const FORMAT_NAMES: Record<ImportFormat, string> = {
  ownerLog: "Your Google Sheet log",
  wellsFargo: "Wells Fargo CSV",
  columns: "A bank statement",
};

function formatOf(value: unknown): ImportFormat {
  return value === "ownerLog" || value === "wellsFargo" ? value : "columns";
}

export type Confidence = "high" | "medium" | "low";

export interface AiGuess {
  category: string | null;
  confidence: Confidence;
  reason: string;
  model: string | null;
}

export interface PreviewLine {
  key: string;
  date: string | null;
  description: string;
  payee: string | null;
  reference: string | null;
  amount: number;
  category: string | null;
  categorySource: "file" | "suggested" | "ai" | null;
  basis: number | null;
  filedAs: string | null;
  maybeIn: boolean;
  ai: AiGuess | null;
}

export interface ImportPreview {
  id: string;
  fileName: string | null;
  format: ImportFormat;
  rows: number;
  from: string | null;
  to: string | null;
  newLines: number;
  alreadyIn: number;
  maybeIn: number;
  needCategory: number;
  problems: { row: number; reason: string }[];
  lines: PreviewLine[];
  aiSuggested: number;
  aiHints: number;
  aiNote: string | null;
}

function aiOf(value: unknown): AiGuess | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const confidence = fields.confidence;
  return {
    category: categoryOf(fields.category),
    confidence: confidence === "high" || confidence === "medium" ? confidence : "low",
    reason: textOf(fields.reason).replace(/\s+/g, " ").trim(),
    model: textOrNone(fields.model),
  };
}

function previewLineOf(fields: Fields): PreviewLine | null {
  const key = idOf(fields.key);
  if (key === null) return null;
  const category = categoryOf(fields.category);
  const source = fields.categorySource;
  return {
    key,
    date: dayOf(fields.date),
    description: textOf(fields.description),
    payee: textOrNone(fields.payee),
    reference: textOrNone(fields.reference),
    amount: amountOf(fields.amount),
    category,
    categorySource: category && (source === "file" || source === "suggested" || source === "ai") ? source : null,
    basis: numberOrNone(fields.basis),
    filedAs: textOrNone(fields.filedAs),
    maybeIn: fields.maybeIn === true,
    ai: aiOf(fields.ai),
  };
}

/** An upload's preview, directly or under `upload`; null when it cannot be read as one. */
export function readImportPreview(answer: unknown): ImportPreview | null {
  const outer = fieldsOf(answer);
  const fields = fieldsOf(outer?.upload) ?? outer;
  const id = idOf(fields?.id);
  if (!fields || id === null) return null;
  return {
    id,
    fileName: textOrNone(fields.fileName),
    format: formatOf(fields.format),
    rows: countOf(fields.rows),
    from: dayOf(fields.from),
    to: dayOf(fields.to),
    newLines: countOf(fields.newLines),
    alreadyIn: countOf(fields.alreadyIn),
    maybeIn: countOf(fields.maybeIn),
    needCategory: countOf(fields.needCategory),
    problems: recordsOf(fields.problems).map((problem) => ({ row: countOf(problem.row), reason: textOf(problem.reason) })),
    lines: recordsOf(fields.lines).flatMap((line) => previewLineOf(line) ?? []),
    aiSuggested: countOf(fields.aiSuggested),
    aiHints: countOf(fields.aiHints),
    aiNote: textOrNone(fields.aiNote),
  };
}

/** GET waiting: the preview under `upload`, or none. */
export function readWaiting(answer: unknown): ImportPreview | null {
  const upload = fieldsOf(answer)?.upload;
  return upload === null || upload === undefined ? null : readImportPreview(upload);
}

/** "{format name} · {date range} · {n lines} read". */
export function previewSummary(preview: ImportPreview): string {
  return [FORMAT_NAMES[preview.format], dateRange(preview.from, preview.to) || null, `${linesText(preview.rows)} read`].filter(Boolean).join(" · ");
}

export function waitingText(preview: ImportPreview): string {
  return `${preview.fileName ?? "Your file"} was read and is waiting. ${previewSummary(preview)}. ${countText(preview.newLines, "new line")}, nothing added yet.`;
}

export function filedByAi(line: PreviewLine): boolean {
  return line.category !== null && line.categorySource === "ai";
}

/** Lines to look at: no category, maybe in already, or filed by the AI. */
export function toLookAt(line: PreviewLine): boolean {
  return line.category === null || line.maybeIn || filedByAi(line);
}

export function problemsHeading(count: number): string {
  return `${countText(count, "row")} did not read and ${count === 1 ? "is" : "are"} left out`;
}

export function problemLine(problem: { row: number; reason: string }): string {
  return problem.row === 0 ? problem.reason : `Row ${problem.row}: ${problem.reason}`;
}

export function nothingNewText(preview: ImportPreview): string {
  if (preview.alreadyIn === 0) return "Nothing new in this file.";
  return `Nothing new in this file: ${linesText(preview.alreadyIn)} ${preview.alreadyIn === 1 ? "is" : "are"} already in.`;
}

/** Where the categories of the lines that are not maybe-in came from. */
export function sourceSummary(lines: readonly PreviewLine[]): string {
  const counted = lines.filter((line) => !line.maybeIn);
  const a = counted.filter((line) => line.category !== null && line.categorySource === "file").length;
  const b = counted.filter((line) => line.category !== null && line.categorySource === "suggested").length;
  const c = counted.filter(filedByAi).length;
  const without = counted.filter((line) => line.category === null);
  const d = without.length;
  const e = without.filter((line) => line.ai?.category).length;
  if (a + b + c + d === 0) return "";
  const parts = [
    a > 0 ? `${a} from your sheet` : null,
    b > 0 || a === 0 ? `${b} from your history` : null,
    c > 0 ? `${c} by AI — check ${c === 1 ? "it" : "them"}` : null,
    d === 0 ? "none left for you" : `${d} left for you${e > 0 ? ` (the AI has a guess for ${e})` : ""}`,
  ];
  return parts.filter(Boolean).join(", ");
}

/** The category a preview line comes in with: the user's choice, else the one read. */
export function chosenCategory(line: PreviewLine, choices: ReadonlyMap<string, string | null>): string | null {
  return choices.has(line.key) ? choices.get(line.key)! : line.category;
}

export type LineMark =
  | { kind: "file" }
  | { kind: "history"; basis: number | null }
  | { kind: "ai"; reason: string }
  | { kind: "guess"; category: string; reason: string }
  | { kind: "unsure"; reason: string }
  | null;

export function lineMark(line: PreviewLine, chosen: string | null): LineMark {
  const unchanged = chosen === line.category;
  if (chosen !== null && unchanged && line.categorySource === "file") return { kind: "file" };
  if (chosen !== null && unchanged && line.categorySource === "suggested") return { kind: "history", basis: line.basis };
  if (chosen !== null && ((line.ai?.category && chosen === line.ai.category) || (unchanged && filedByAi(line)))) {
    return { kind: "ai", reason: line.ai?.reason ?? "" };
  }
  if (chosen === null && line.ai?.category) return { kind: "guess", category: line.ai.category, reason: line.ai.reason };
  if (chosen === null && line.ai) return { kind: "unsure", reason: line.ai.reason };
  return null;
}

export function historyText(basis: number | null): string {
  return basis !== null && basis > 0 ? `from your history (${linesText(basis)})` : "from your history";
}

/** The lines a commit adds: those not maybe-in, and the maybe-in ones ticked. */
export function linesToAdd(lines: readonly PreviewLine[], ticked: ReadonlySet<string>): PreviewLine[] {
  return lines.filter((line) => !line.maybeIn || ticked.has(line.key));
}

export interface CommitBody {
  categories?: Record<string, string | null>;
  include?: string[];
}

export function commitBody(lines: readonly PreviewLine[], choices: ReadonlyMap<string, string | null>, ticked: ReadonlySet<string>): CommitBody {
  const categories: Record<string, string | null> = {};
  for (const line of linesToAdd(lines, ticked)) {
    const chosen = chosenCategory(line, choices);
    if (chosen !== line.category) categories[line.key] = chosen;
  }
  const include = lines.filter((line) => line.maybeIn && ticked.has(line.key)).map((line) => line.key);
  return {
    ...(Object.keys(categories).length > 0 ? { categories } : {}),
    ...(include.length > 0 ? { include } : {}),
  };
}

export function uncategorisedText(count: number): string {
  return `${linesText(count)} will come in with no category. ${count === 1 ? "It counts" : "They count"} nowhere until filed — here, or later under Transactions.`;
}

export function addedText(fileName: string | null, added: number, already: number): string {
  return `${fileName ?? "The file"}: Added ${linesText(added)}; ${already} ${already === 1 ? "was" : "were"} already in.`;
}

export function readCommit(answer: unknown): { added: number; skipped: number } {
  const fields = fieldsOf(answer);
  return { added: countOf(fields?.added), skipped: countOf(fields?.skipped) };
}

// The uploads list

export interface ImportRecord {
  id: string;
  fileName: string | null;
  format: ImportFormat;
  status: "pending" | "done" | "undone";
  added: number;
  from: string | null;
  to: string | null;
  createdAt: string | null;
  createdBy: string | null;
  undoneAt: string | null;
  undoneBy: string | null;
}

export function readImportRecords(answer: unknown): ImportRecord[] {
  return recordsOf(answer).flatMap((fields): ImportRecord[] => {
    const id = idOf(fields.id);
    if (id === null) return [];
    const status = fields.status;
    return [
      {
        id,
        fileName: textOrNone(fields.fileName),
        format: formatOf(fields.format),
        status: status === "done" || status === "undone" ? status : "pending",
        added: countOf(fields.added),
        from: dayOf(fields.from),
        to: dayOf(fields.to),
        createdAt: textOrNone(fields.createdAt),
        createdBy: textOrNone(fields.createdBy),
        undoneAt: textOrNone(fields.undoneAt),
        undoneBy: textOrNone(fields.undoneBy),
      },
    ];
  });
}

export function importLine(record: ImportRecord): string {
  const what =
    record.status === "pending"
      ? "nothing added"
      : record.status === "undone"
        ? `${linesText(record.added)} added, then taken out`
        : `${linesText(record.added)} added`;
  return [FORMAT_NAMES[record.format], dateRange(record.from, record.to) || null, what].filter(Boolean).join(" · ");
}

export const IMPORT_BADGES: Record<ImportRecord["status"], string> = { done: "Added", undone: "Undone", pending: "Read, not added" };

export function readRemoved(answer: unknown): number | null {
  const removed = fieldsOf(answer)?.removed;
  return typeof removed === "number" && Number.isFinite(removed) ? Math.max(0, Math.round(removed)) : null;
}
