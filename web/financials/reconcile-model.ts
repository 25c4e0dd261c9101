// QuickBooks against the bank: the connection's status and what it allows, the
// month's reconciliation report, its totals and texts, and the resolutions of
// its discrepancies. The settings page's QuickBooks card reads the connection
// model here too.

import { ApiError } from "@/core/api-client";
import { parseCalendarDate } from "@/shell/calendar";
import { formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { amountOf, countOf, fieldsOf, idOf, isTrue, recordsOf, textOf, trimmedOrNone, type Fields } from "./answer-fields";
import { countText, dayLabel, formatMoney, formatSignedMoney } from "./financial-formats";
import { shortDateTime } from "./financials-model";
import { realMonth } from "./statement-model";
import { monthName } from "./bank-model";

// The connection

export interface QuickBooksAccountChoice {
  id: string;
  name: string;
}

export interface QuickBooksStatus {
  configured: boolean;
  environment: "sandbox" | "production" | null;
  connected: boolean;
  companyName: string | null;
  connectedAt: string | null;
  connectedByName: string | null;
  refreshTokenExpiresAt: string | null;
  lastReadAt: string | null;
  lastError: string | null;
  bankAccount: QuickBooksAccountChoice | null;
}

function bankAccountOf(value: unknown): QuickBooksAccountChoice | null {
  const fields = fieldsOf(value);
  const id = idOf(fields?.id);
  if (!fields || id === null) return null;
  return { id, name: trimmedOrNone(fields.name) ?? "The chosen bank account" };
}

/** GET /quickbooks/status; null when the answer is not a record. */
export function readQuickBooksStatus(answer: unknown): QuickBooksStatus | null {
  const fields = fieldsOf(answer);
  if (!fields) return null;
  const environment = fields.environment;
  return {
    configured: isTrue(fields.configured),
    environment: environment === "sandbox" || environment === "production" ? environment : null,
    connected: isTrue(fields.connected),
    companyName: trimmedOrNone(fields.companyName),
    connectedAt: trimmedOrNone(fields.connectedAt),
    connectedByName: trimmedOrNone(fields.connectedByName),
    refreshTokenExpiresAt: trimmedOrNone(fields.refreshTokenExpiresAt),
    lastReadAt: trimmedOrNone(fields.lastReadAt),
    lastError: trimmedOrNone(fields.lastError),
    bankAccount: bankAccountOf(fields.bankAccount),
  };
}

const FOURTEEN_DAYS = 1_209_600_000;

function expiry(status: QuickBooksStatus): number | null {
  if (!status.refreshTokenExpiresAt) return null;
  const at = Date.parse(status.refreshTokenExpiresAt);
  return Number.isFinite(at) ? at : null;
}

export function isExpired(status: QuickBooksStatus, now: number): boolean {
  const at = expiry(status);
  return at !== null && at <= now;
}

export function isUsable(status: QuickBooksStatus, now: number): boolean {
  return status.configured && status.connected && !isExpired(status, now);
}

export function isExpiringSoon(status: QuickBooksStatus, now: number): boolean {
  const at = expiry(status);
  return at !== null && at > now && at - now <= FOURTEEN_DAYS;
}

export const SETTINGS_CARD_HREF = "/settings#settings-quickbooks";

export interface Blocker {
  sentence: string;
  link: string | null;
}

/** What keeps the tab from reading; null when nothing does. */
export function quickbooksBlocker(status: QuickBooksStatus, now: number): Blocker | null {
  if (!status.configured) return { sentence: "QuickBooks is not set up on this server.", link: null };
  if (!status.connected && status.lastError) return { sentence: status.lastError, link: "Open Settings" };
  if (!status.connected) return { sentence: "QuickBooks is not connected yet.", link: "Connect it in Settings" };
  if (isExpired(status, now)) return { sentence: "The connection to QuickBooks has run out.", link: "Connect it again in Settings" };
  if (!status.bankAccount) return { sentence: "No bank account is chosen to reconcile yet.", link: "Choose it in Settings" };
  return null;
}

export const SANDBOX_NOTE = "Sandbox: Intuit’s test company, not the company’s real books.";

export interface QuickBooksCard {
  kind: "not-configured" | "not-connected" | "connected";
  headline: string;
  sandboxNote: string | null;
  lines: string[];
  problem: string | null;
  reconnect: "needed" | "offered" | null;
}

export function quickbooksCard(status: QuickBooksStatus, now: number, zone?: string): QuickBooksCard {
  const sandbox = status.environment === "sandbox";
  if (!status.configured) {
    return { kind: "not-configured", headline: "QuickBooks is not set up on this server.", sandboxNote: null, lines: [], problem: null, reconnect: null };
  }
  if (!status.connected) {
    return {
      kind: "not-connected",
      headline: "QuickBooks is not connected.",
      sandboxNote: null,
      lines: [
        "Connect QuickBooks opens Intuit’s own page, where you sign in to the company’s QuickBooks and allow this app to read it. Nothing is written to QuickBooks.",
        ...(sandbox ? ["This server connects to Intuit’s sandbox: a test company, not the real books."] : []),
      ],
      problem: status.lastError,
      reconnect: null,
    };
  }
  const expired = isExpired(status, now);
  const environment = sandbox ? " — Sandbox" : status.environment === "production" ? " — Live" : "";
  const lines: string[] = [];
  const date = (value: string) => formatLocalDate(value, zone ?? fleetTimezone());
  if (status.connectedByName && status.connectedAt) lines.push(`Connected by ${status.connectedByName} on ${date(status.connectedAt)}.`);
  else if (status.connectedByName) lines.push(`Connected by ${status.connectedByName}.`);
  else if (status.connectedAt) lines.push(`Connected on ${date(status.connectedAt)}.`);
  lines.push(status.bankAccount ? `Bank account: ${status.bankAccount.name}.` : "No bank account chosen yet: choose the one to reconcile below.");
  lines.push(status.lastReadAt ? `Last read from QuickBooks: ${formatFleetDateTime(status.lastReadAt, zone)}.` : "Not read from QuickBooks yet.");
  if (isExpiringSoon(status, now) && status.refreshTokenExpiresAt) {
    lines.push(`The connection runs out on ${date(status.refreshTokenExpiresAt)} unless QuickBooks is read before then.`);
  }
  return {
    kind: "connected",
    headline: `Connected to QuickBooks Online${environment}${status.companyName ? ` · ${status.companyName}` : ""}`,
    sandboxNote: sandbox ? SANDBOX_NOTE : null,
    lines,
    problem: expired ? "The connection to QuickBooks has run out. Connect again to go on reconciling." : status.lastError,
    reconnect: expired ? "needed" : status.lastError ? "offered" : null,
  };
}

/** What the service's connection page sent back in the query; null when it says nothing. */
export function quickbooksReturn(query: string): { tone: "ok" | "problem"; sentence: string } | null {
  const params = new URLSearchParams(query);
  const outcome = params.get("quickbooks");
  if (outcome === "connected") return { tone: "ok", sentence: "QuickBooks is connected." };
  if (outcome !== "error") return null;
  const reason = (params.get("reason") ?? "").toLowerCase();
  let sentence = "QuickBooks was not connected: Intuit did not finish the connection. Nothing was changed. Try again in a minute.";
  if (/denied|refus|declin|cancel/.test(reason)) sentence = "QuickBooks was not connected: access was not allowed on Intuit’s page. Nothing was changed.";
  else if (/state|expired/.test(reason)) {
    sentence = "QuickBooks was not connected: the answer from Intuit came too late, or belonged to another attempt. Press Connect QuickBooks again.";
  } else if (reason.includes("config")) sentence = "QuickBooks is not set up on this server.";
  return { tone: "problem", sentence };
}

/** The query without `quickbooks` and `reason`. */
export function stripQuickbooksReturn(query: string): string {
  const params = new URLSearchParams(query);
  params.delete("quickbooks");
  params.delete("reason");
  const rest = params.toString();
  return rest ? `?${rest}` : "";
}

/** Intuit's authorization host, the only one a connect address may name. */
export const INTUIT_AUTHORIZATION_HOST = "appcenter.intuit.com";

/** The connect answer's address when it is Intuit's own authorization page over TLS; else null. */
export function quickbooksConnectAddress(answer: unknown): string | null {
  const url = fieldsOf(answer)?.url;
  if (typeof url !== "string") return null;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return null;
  }
  if (parsed.protocol !== "https:" || parsed.hostname !== INTUIT_AUTHORIZATION_HOST || parsed.port !== "") return null;
  if (parsed.username !== "" || parsed.password !== "") return null;
  // An explicit default port reads as none once parsed: look at what was written.
  if (/^https:\/\/[^/?#]*:\d*(?=[/?#]|$)/i.test(url.trim())) return null;
  if (parsed.pathname !== "/connect/oauth2" && !parsed.pathname.startsWith("/connect/oauth2/")) return null;
  return parsed.href;
}

export interface QuickBooksAccount {
  id: string;
  name: string;
  currentBalance: number | null;
  active: boolean;
}

const nameOrder = new Intl.Collator("en-US");

export function quickbooksAccounts(answer: unknown): QuickBooksAccount[] {
  return recordsOf(answer)
    .flatMap((fields): QuickBooksAccount[] => {
      const id = idOf(fields.id);
      if (id === null) return [];
      const balance = fields.currentBalance;
      return [
        {
          id,
          name: trimmedOrNone(fields.name) ?? `Account ${id}`,
          currentBalance: typeof balance === "number" && Number.isFinite(balance) ? balance : null,
          active: fields.active !== false,
        },
      ];
    })
    .sort((a, b) => Number(b.active) - Number(a.active) || nameOrder.compare(a.name, b.name));
}

export function accountOption(account: QuickBooksAccount): string {
  return `${account.name}${account.currentBalance !== null ? ` · ${formatSignedMoney(account.currentBalance)}` : ""}${account.active ? "" : " (inactive)"}`;
}

export const NOT_AVAILABLE = "QuickBooks is not available on this server yet.";

/** A 404 that says the service has no such route: "Cannot GET /…". */
export function isMissingRoute(error: unknown): boolean {
  return error instanceof ApiError && error.status === 404 && /^Cannot (GET|POST|PUT|DELETE|PATCH) \//.test(error.message);
}

// The report

export interface SideTotals {
  count: number;
  in: number;
  out: number;
}

export interface BankEntry {
  key: string;
  id: string;
  date: string | null;
  amount: number;
  description: string | null;
  reference: string | null;
}

export type Cleared = "cleared" | "reconciled" | null;

export interface BooksEntry {
  key: string;
  date: string | null;
  amount: number;
  type: string | null;
  num: string | null;
  name: string | null;
  memo: string | null;
  split: string | null;
  cleared: Cleared;
}

export const REASONS = [
  { key: "added_to_quickbooks", label: "Added to QuickBooks" },
  { key: "timing", label: "Timing: clears in another month" },
  { key: "bank_error", label: "Bank error" },
  { key: "not_needed", label: "Not needed in QuickBooks" },
  { key: "other", label: "Other (see the note)" },
] as const;
export type ReasonKey = (typeof REASONS)[number]["key"];

export function reasonsFor(side: "bank" | "quickbooks"): readonly { key: ReasonKey; label: string }[] {
  return side === "bank" ? REASONS : REASONS.slice(1);
}

export function reasonLabel(key: string): string {
  return REASONS.find((reason) => reason.key === key)?.label ?? key;
}

export interface Resolution {
  resolution: string;
  note: string | null;
  resolvedAt: string | null;
  resolvedByName: string | null;
}

export type Discrepancy =
  | { side: "bank"; key: string; entry: BankEntry; resolution: Resolution | null }
  | { side: "quickbooks"; key: string; entry: BooksEntry; resolution: Resolution | null };

export interface MatchedPair {
  key: string;
  bank: BankEntry;
  quickbooks: BooksEntry;
  days: number;
}

export interface ReconcileReport {
  month: string;
  bankAccount: QuickBooksAccountChoice | null;
  books: string | null;
  readAt: string | null;
  bankLines: number;
  bank: SideTotals;
  quickbooks: SideTotals;
  matched: MatchedPair[];
  bankOnly: Discrepancy[];
  quickbooksOnly: Discrepancy[];
}

function dollars(fields: Fields | null, name: string): number {
  const cents = fields?.[`${name}Cents`];
  if (typeof cents === "number" && Number.isFinite(cents)) return cents / 100;
  return amountOf(fields?.[name]);
}

function totalsOf(value: unknown): SideTotals {
  const fields = fieldsOf(value);
  return { count: countOf(fields?.count), in: Math.abs(dollars(fields, "in")), out: Math.abs(dollars(fields, "out")) };
}

function dayOf(value: unknown): string | null {
  return typeof value === "string" && parseCalendarDate(value) ? value : null;
}

function bankEntryOf(value: unknown): BankEntry | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const id = idOf(fields.id);
  const key = idOf(fields.key) ?? (id !== null ? `bank:${id}` : null);
  if (key === null) return null;
  return {
    key,
    id: id ?? (key.startsWith("bank:") ? key.slice(5) : key),
    date: dayOf(fields.date),
    amount: dollars(fields, "amount"),
    description: trimmedOrNone(fields.description),
    reference: trimmedOrNone(fields.reference),
  };
}

function clearedOf(value: unknown): Cleared {
  if (value === true) return "cleared";
  if (typeof value !== "string") return null;
  const word = value.trim().toLowerCase();
  if (word === "c" || word === "cleared") return "cleared";
  if (word === "r" || word === "reconciled") return "reconciled";
  return null;
}

function booksEntryOf(value: unknown): BooksEntry | null {
  const fields = fieldsOf(value);
  const key = idOf(fields?.key);
  if (!fields || key === null) return null;
  return {
    key,
    date: dayOf(fields.date),
    amount: dollars(fields, "amount"),
    type: trimmedOrNone(fields.type),
    num: idOf(fields.num),
    name: trimmedOrNone(fields.name),
    memo: trimmedOrNone(fields.memo),
    split: trimmedOrNone(fields.split),
    cleared: clearedOf(fields.cleared),
  };
}

/** A resolution: the `resolution` field as a key, or a record with `resolution` or `reason`. */
export function readResolution(fields: Fields | null): Resolution | null {
  if (!fields) return null;
  const raw = fields.resolution;
  const inner = fieldsOf(raw);
  const key = (typeof raw === "string" ? raw : textOf(inner?.resolution) || textOf(inner?.reason)).trim();
  if (key === "") return null;
  const from = inner ?? fields;
  return {
    resolution: key,
    note: trimmedOrNone(from.note) ?? trimmedOrNone(from.resolutionNote),
    resolvedAt: trimmedOrNone(from.resolvedAt),
    resolvedByName: trimmedOrNone(from.resolvedByName),
  };
}

function discrepancies(value: unknown, side: "bank" | "quickbooks"): Discrepancy[] {
  const seen = new Set<string>();
  const out: Discrepancy[] = [];
  for (const fields of recordsOf(value)) {
    const entry = side === "bank" ? bankEntryOf(fields) : booksEntryOf(fields);
    if (!entry || seen.has(entry.key)) continue;
    seen.add(entry.key);
    const resolution = readResolution(fields);
    out.push(side === "bank" ? { side, key: entry.key, entry: entry as BankEntry, resolution } : { side, key: entry.key, entry: entry as BooksEntry, resolution });
  }
  return out;
}

const DAY_MS = 86_400_000;

function daysBetween(a: string | null, b: string | null): number {
  const one = a ? parseCalendarDate(a) : null;
  const two = b ? parseCalendarDate(b) : null;
  return one && two ? Math.round(Math.abs(one.getTime() - two.getTime()) / DAY_MS) : 0;
}

function matchedPairs(value: unknown): MatchedPair[] {
  const seen = new Set<string>();
  const out: MatchedPair[] = [];
  for (const fields of recordsOf(value)) {
    const bank = bankEntryOf(fields.bank);
    const quickbooks = booksEntryOf(fields.quickbooks);
    if (!bank || !quickbooks) continue;
    const key = `${bank.key}|${quickbooks.key}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const given = [fields.days, fields.daysApart, fields.daysBetween].find((days) => typeof days === "number" && Number.isFinite(days)) as number | undefined;
    out.push({ key, bank, quickbooks, days: given !== undefined ? Math.round(Math.abs(given)) : daysBetween(bank.date, quickbooks.date) });
  }
  return out;
}

/** GET /quickbooks/reconciliation?month=…; null when the answer is not a record. */
export function readReconcileReport(answer: unknown, asked: string): ReconcileReport | null {
  const fields = fieldsOf(answer);
  if (!fields) return null;
  const bank = totalsOf(fields.bank);
  const lines = fields.bankLines;
  return {
    month: realMonth(fields.month) ?? asked,
    bankAccount: bankAccountOf(fields.bankAccount),
    books: trimmedOrNone(fields.books),
    readAt: trimmedOrNone(fieldsOf(fields.read)?.at) ?? trimmedOrNone(fields.readAt),
    bankLines: typeof lines === "number" && Number.isFinite(lines) ? Math.max(0, Math.round(lines)) : bank.count,
    bank,
    quickbooks: totalsOf(fields.quickbooks),
    matched: matchedPairs(fields.matched),
    bankOnly: discrepancies(fields.bankOnly, "bank"),
    quickbooksOnly: discrepancies(fields.quickbooksOnly, "quickbooks"),
  };
}

// Months

/** The month before `today` (YYYY-MM-DD). */
export function monthBefore(today: string): string {
  return addMonths(today.slice(0, 7), -1);
}

export function addMonths(month: string, count: number): string {
  const year = Number(month.slice(0, 4));
  const number = Number(month.slice(5, 7)) - 1 + count;
  const y = year + Math.floor(number / 12);
  const m = ((number % 12) + 12) % 12;
  return `${y}-${String(m + 1).padStart(2, "0")}`;
}

/** The 36 months back from today's month, today's first, plus the chosen one when older. */
export function monthChoices(today: string, chosen: string): string[] {
  const current = today.slice(0, 7);
  const months = Array.from({ length: 36 }, (_, back) => addMonths(current, -back));
  if (!months.includes(chosen) && realMonth(chosen)) months.push(chosen);
  return months.sort().reverse();
}

// Texts

function toCents(dollarsValue: number): number {
  return Math.round(dollarsValue * 100);
}

export interface Comparison {
  bankNet: number;
  booksNet: number;
  difference: number;
  balanced: boolean;
  sentence: string;
}

/** Nets and the difference, reckoned in cents. */
export function compareTotals(bank: SideTotals, books: SideTotals): Comparison {
  const bankCents = toCents(bank.in) - toCents(bank.out);
  const booksCents = toCents(books.in) - toCents(books.out);
  const difference = bankCents - booksCents;
  const size = formatMoney(Math.abs(difference) / 100);
  const sentence =
    difference === 0
      ? "The bank and QuickBooks agree to the cent."
      : difference > 0
        ? `The bank is ${size} higher than QuickBooks.`
        : `QuickBooks is ${size} higher than the bank.`;
  return { bankNet: bankCents / 100, booksNet: booksCents / 100, difference: difference / 100, balanced: difference === 0, sentence };
}

export function sideHint(totals: SideTotals): string {
  return `${countText(totals.count, "line")} · ${formatMoney(totals.in)} in · ${formatMoney(totals.out)} out`;
}

export function statusLine(report: ReconcileReport, resolutions: ReadonlyMap<string, Resolution | null>): string {
  const all = [...report.bankOnly, ...report.quickbooksOnly];
  if (all.length === 0) return "No discrepancies: every line matched.";
  const open = all.filter((item) => currentResolution(item, resolutions) === null).length;
  if (open === 0) return all.length === 1 ? "The one discrepancy is resolved." : `All ${all.length} discrepancies are resolved.`;
  return `${open} of ${countText(all.length, "discrepancy", "discrepancies")} open.`;
}

/** The resolution shown: what this view saved, else the report's. */
export function currentResolution(item: Discrepancy, resolutions: ReadonlyMap<string, Resolution | null>): Resolution | null {
  return resolutions.has(item.key) ? resolutions.get(item.key)! : item.resolution;
}

export function sectionSummary(amounts: readonly number[], open: number | null): string {
  const into = amounts.filter((amount) => amount > 0).reduce((sum, amount) => sum + toCents(amount), 0) / 100;
  const outOf = amounts.filter((amount) => amount < 0).reduce((sum, amount) => sum - toCents(amount), 0) / 100;
  return [
    countText(amounts.length, "line"),
    open === null || amounts.length === 0 ? null : open === 0 ? "all resolved" : `${open} open`,
    into > 0 ? `${formatMoney(into)} in` : null,
    outOf > 0 ? `${formatMoney(outOf)} out` : null,
  ]
    .filter(Boolean)
    .join(" · ");
}

function compareByDate(a: { date: string | null; amount: number; key: string }, b: { date: string | null; amount: number; key: string }): number {
  const byDate = (a.date ?? "").localeCompare(b.date ?? "");
  if (byDate !== 0) return byDate;
  const bySize = Math.abs(toCents(b.amount)) - Math.abs(toCents(a.amount));
  if (bySize !== 0) return bySize;
  return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
}

export function discrepancyOrder(a: Discrepancy, b: Discrepancy): number {
  return compareByDate({ ...a.entry, key: a.key }, { ...b.entry, key: b.key });
}

export function matchedOrder(a: MatchedPair, b: MatchedPair): number {
  return compareByDate({ ...a.bank, key: a.key }, { ...b.bank, key: b.key });
}

export function apartText(days: number): string {
  return days === 0 ? "Same day" : days === 1 ? "1 day apart" : `${days} days apart`;
}

function typeWithNum(entry: BooksEntry): string | null {
  if (entry.type) return entry.num ? `${entry.type} #${entry.num}` : entry.type;
  return entry.num ? `#${entry.num}` : null;
}

export function matchedHint(pair: MatchedPair): string {
  const books = pair.quickbooks;
  const parts = [typeWithNum(books), books.name ?? books.memo, books.date ? dayLabel(books.date) : null, apartText(pair.days)];
  return `QuickBooks: ${parts.filter(Boolean).join(" · ")}`;
}

export function discrepancyTitle(item: Discrepancy): string {
  if (item.side === "bank") return item.entry.description ?? "No description";
  const entry = item.entry;
  return entry.name ?? entry.memo ?? entry.type ?? "No name in QuickBooks";
}

export function discrepancyHint(item: Discrepancy): string {
  if (item.side === "bank") return item.entry.reference ? `Check #${item.entry.reference}` : "";
  const entry = item.entry;
  const title = discrepancyTitle(item);
  return [
    typeWithNum(entry),
    entry.memo && entry.memo !== title ? entry.memo : null,
    entry.split ? `Split: ${entry.split}` : null,
    entry.cleared === "reconciled" ? "Reconciled in QuickBooks" : entry.cleared === "cleared" ? "Cleared in QuickBooks" : null,
  ]
    .filter(Boolean)
    .join(" · ");
}

const MINUS = "\u2212";

export function plusMinus(amount: number): string {
  return `${amount < 0 ? MINUS : "+"}${formatMoney(Math.abs(amount))}`;
}

export function rowLabel(date: string | null, title: string, amount: number): string {
  return `${date ? dayLabel(date) : "No date"} · ${title} · ${plusMinus(amount)}`;
}

export function resolutionState(resolution: Resolution | null, zone?: string): string {
  if (!resolution) return "Open";
  return [
    `Resolved: ${reasonLabel(resolution.resolution)}`,
    resolution.resolvedByName,
    resolution.resolvedAt ? formatFleetDateTime(resolution.resolvedAt, zone) : null,
  ]
    .filter(Boolean)
    .join(" · ");
}

export const MOST_NOTE = 500;

/** The refusal of a resolution form, or null when it may go. */
export function checkResolution(side: "bank" | "quickbooks", reason: string, note: string): string | null {
  if (!reasonsFor(side).some((offered) => offered.key === reason)) return "Choose the reason first.";
  const trimmed = note.trim();
  if (trimmed.length > MOST_NOTE) return `The note is ${trimmed.length} characters long; it can be 500 at most.`;
  if (reason === "other" && trimmed === "") return "Say in the note what it was.";
  return null;
}

export function resolutionBody(reason: string, note: string, books: string | null): Record<string, string> {
  const trimmed = note.trim();
  return { resolution: reason, ...(trimmed ? { note: trimmed } : {}), ...(books ? { books } : {}) };
}

export function itemPath(month: string, key: string, books: string | null = null, withBooks = false): string {
  const path = `/quickbooks/reconciliation/${encodeURIComponent(month)}/items/${encodeURIComponent(key)}`;
  return withBooks && books ? `${path}?books=${encodeURIComponent(books)}` : path;
}

/** "{account} · read from QuickBooks {Mmm d, h:mm AM}". */
export function reportReadLine(report: ReconcileReport, zone: string): string {
  const at = report.readAt ? Date.parse(report.readAt) : Number.NaN;
  const when = Number.isFinite(at) ? shortDateTime(new Date(at), zone) : null;
  const read = when ? `read from QuickBooks ${when}` : "read from QuickBooks";
  return report.bankAccount ? `${report.bankAccount.name} · ${read}` : read.charAt(0).toUpperCase() + read.slice(1);
}

export function noBankStatementText(month: string): string {
  return `No bank statement yet for ${monthName(month)}: the bank has no line in the month, so whatever QuickBooks has for it shows as only in QuickBooks.`;
}

export { monthName };
