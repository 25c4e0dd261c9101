// What customers owe and how late: the reader of GET /financials/receivables,
// the aging buckets, the share formats and the reminder e-mail.

import { parseCalendarDate } from "@/shell/calendar";
import { amountOf, fieldsOf, isTrue, numberOrNone, recordsOf, textOf, textOrNone, type Fields } from "./answer-fields";
import { countText, dayLabel, formatMoney, formatSignedMoney, roundCents } from "./financial-formats";

export const BUCKET_KEYS = ["current", "days1to30", "days31to60", "days61to90", "days91plus"] as const;
export type BucketKey = (typeof BUCKET_KEYS)[number];

export interface Bucket {
  key: BucketKey;
  label: string;
  colour: string;
  /** How a sentence says it. */
  words: string;
}

export const BUCKETS: readonly Bucket[] = [
  { key: "current", label: "Current", colour: "#2c7f96", words: "not yet due" },
  { key: "days1to30", label: "1–30", colour: "#64748b", words: "1 to 30 days late" },
  { key: "days31to60", label: "31–60", colour: "#475569", words: "31 to 60 days late" },
  { key: "days61to90", label: "61–90", colour: "#d97706", words: "61 to 90 days late" },
  { key: "days91plus", label: "91+", colour: "#dc2626", words: "more than 90 days late" },
];

/** "Current", or the label and " days" (1–30 days). */
export function bucketName(bucket: Bucket): string {
  return bucket.key === "current" ? bucket.label : `${bucket.label} days`;
}

export type Aging = Record<BucketKey, number>;

export interface Invoice {
  id: string | null;
  number: string | null;
  invoicedOn: string | null;
  dueDate: string | null;
  total: number;
  open: number;
  daysPastDue: number;
  bucket: BucketKey;
}

export interface CustomerOwing {
  name: string;
  open: number;
  share: number;
  aging: Aging;
  pastDue: number;
  invoices: Invoice[];
}

export interface Receivables {
  asOf: string;
  open: number;
  pastDue: number;
  over60: number;
  aging: Aging;
  invoiceCount: number;
  customers: CustomerOwing[];
}

export interface ReceivablesAnswer {
  linked: boolean;
  updatedAt: string | null;
  revenueThisYear: number | null;
  receivables: Receivables | null;
}

function agingOf(value: unknown): Aging {
  const fields = fieldsOf(value);
  return Object.fromEntries(BUCKET_KEYS.map((key) => [key, amountOf(fields?.[key])])) as Aging;
}

function bucketOf(value: unknown): BucketKey {
  return (BUCKET_KEYS as readonly unknown[]).includes(value) ? (value as BucketKey) : "current";
}

function invoiceOf(fields: Fields): Invoice {
  const id = fields.id;
  return {
    id: typeof id === "number" && Number.isFinite(id) ? String(id) : textOrNone(id),
    number: textOrNone(fields.number),
    invoicedOn: textOrNone(fields.invoicedOn),
    dueDate: textOrNone(fields.dueDate),
    total: amountOf(fields.total),
    open: amountOf(fields.open),
    daysPastDue: amountOf(fields.daysPastDue),
    bucket: bucketOf(fields.bucket),
  };
}

function customerOf(fields: Fields): CustomerOwing {
  return {
    name: textOf(fields.name),
    open: amountOf(fields.open),
    share: amountOf(fields.share),
    aging: agingOf(fields.aging),
    pastDue: amountOf(fields.pastDue),
    invoices: recordsOf(fields.invoices).map(invoiceOf),
  };
}

/** GET /financials/receivables, every field defaulted when missing or mistyped. */
export function readReceivables(answer: unknown): ReceivablesAnswer {
  const fields = fieldsOf(answer);
  const owed = fieldsOf(fields?.receivables);
  return {
    linked: isTrue(fields?.linked),
    updatedAt: textOrNone(fields?.updatedAt),
    revenueThisYear: numberOrNone(fields?.revenueThisYear),
    receivables: owed
      ? {
          asOf: textOf(owed.asOf),
          open: amountOf(owed.open),
          pastDue: amountOf(owed.pastDue),
          over60: amountOf(owed.over60),
          aging: agingOf(owed.aging),
          invoiceCount: amountOf(owed.invoiceCount),
          customers: recordsOf(owed.customers).map(customerOf),
        }
      : null,
  };
}

export const CONCENTRATION = 0.3;

function percentText(value: number, decimals: number): string {
  return `${value.toFixed(decimals)}%`;
}

/** 0 gives 0%; else the percent to one decimal, without it when whole (12%, 12.5%). */
export function formatShare(fraction: unknown): string {
  const share = amountOf(fraction);
  if (share === 0) return "0%";
  const rounded = Math.round(share * 1000) / 10;
  return Number.isInteger(rounded) ? `${rounded}%` : percentText(rounded, 1);
}

/** formatShare, except that no share lands on the wrong side of 30% by its rounding. */
export function formatConcentration(fraction: unknown): string {
  const share = amountOf(fraction);
  const percent = share * 100;
  const oneDecimal = Math.round(share * 1000) / 10;
  const twoDecimals = Math.round(share * 10000) / 100;
  if (share > CONCENTRATION && oneDecimal <= 30) return percentText(Math.max(twoDecimals, 30.01), 2);
  if (share <= CONCENTRATION && percent < 30 && oneDecimal >= 30) return percentText(Math.min(twoDecimals, 29.99), 2);
  return formatShare(share);
}

/** What is past due as a share of the year's revenue; none without a revenue above 0. */
export function pastDueOfRevenue(receivables: Receivables, revenue: number | null): number | null {
  return revenue !== null && revenue > 0 ? receivables.pastDue / revenue : null;
}

export function concentrated(receivables: Receivables): CustomerOwing[] {
  return receivables.customers.filter((customer) => customer.share > CONCENTRATION);
}

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

export function owedHint(receivables: Receivables): string {
  return `${countText(receivables.invoiceCount, "invoice")} · ${countText(receivables.customers.length, "customer")}`;
}

export function over60Hint(receivables: Receivables): string {
  const share = receivables.open > 0 ? receivables.over60 / receivables.open : 0;
  return `${formatShare(share)} of what you’re owed`;
}

export function pastDueHint(receivables: Receivables, revenue: number | null): string {
  const pastDue = `${formatSignedMoney(receivables.pastDue)} past due`;
  return revenue === null ? `${pastDue} · revenue this year not read yet` : `${pastDue} · ${formatMoney(revenue)} revenue this year`;
}

export function concentrationNote(customer: CustomerOwing): string {
  return `${customer.name || "Unnamed customer"} is ${formatConcentration(customer.share)} of everything owed to you (${formatSignedMoney(customer.open)}).`;
}

export interface BucketPiece {
  bucket: Bucket;
  amount: number;
  /** Its share of all that is owed; null when that or the amount is not above 0. */
  share: number | null;
  /** Its share of the bar. */
  barShare: number;
}

export function bucketPieces(receivables: Receivables): BucketPiece[] {
  const positive = BUCKETS.reduce((sum, bucket) => sum + Math.max(0, receivables.aging[bucket.key]), 0);
  return BUCKETS.map((bucket) => {
    const amount = receivables.aging[bucket.key];
    return {
      bucket,
      amount,
      share: receivables.open > 0 && amount > 0 ? amount / receivables.open : null,
      barShare: positive > 0 && amount > 0 ? amount / positive : 0,
    };
  });
}

function withShare(piece: BucketPiece): string {
  return `${formatSignedMoney(piece.amount)} (${formatShare(piece.share ?? 0)})`;
}

export function bucketTip(piece: BucketPiece): string {
  return `${bucketName(piece.bucket)}: ${withShare(piece)}`;
}

/** The bucket bar as a sentence. */
export function bucketBarText(pieces: readonly BucketPiece[]): string {
  const drawn = pieces.filter((piece) => piece.barShare > 0);
  if (drawn.length === 0) return "Nothing is owed.";
  return `What is owed, by how late: ${drawn.map((piece) => `${piece.bucket.words}, ${withShare(piece)}`).join("; ")}.`;
}

/** Within half a cent of zero. */
export function nearZero(amount: number): boolean {
  return Math.abs(amount) < 0.005;
}

/** Keys that tell the customers apart: "customer:" and the name, repeated names numbered. */
export function customerKeys(customers: readonly CustomerOwing[]): string[] {
  const seen = new Map<string, number>();
  return customers.map((customer) => {
    const key = `customer:${customer.name}`;
    const count = (seen.get(key) ?? 0) + 1;
    seen.set(key, count);
    return count === 1 ? key : `${key}#${count}`;
  });
}

const numberOrder = new Intl.Collator("en-US", { numeric: true });

/** Most overdue first, then by number in numeric text order. */
export function byOverdue(a: Invoice, b: Invoice): number {
  return b.daysPastDue - a.daysPastDue || numberOrder.compare(a.number ?? "", b.number ?? "");
}

export function pastDueInvoices(invoices: readonly Invoice[]): Invoice[] {
  return invoices.filter((invoice) => invoice.open > 0 && invoice.daysPastDue > 0).sort(byOverdue);
}

export type Lateness = "very-late" | "late" | null;

export function lateness(invoice: Invoice): Lateness {
  if (!(invoice.open > 0)) return null;
  if (invoice.daysPastDue > 90) return "very-late";
  if (invoice.daysPastDue > 60) return "late";
  return null;
}

export function invoiceListLine(count: number): string {
  return count === 1 ? "1 open invoice" : `${countText(count, "open invoice")}, most overdue first`;
}

export function daysLateText(days: number): string {
  return days > 0 ? grouped.format(days) : "Not due";
}

export function invoiceName(invoice: Invoice): string {
  return `Invoice ${invoice.number ?? "(no number)"}`;
}

function days(count: number): string {
  return countText(count, "day");
}

export function daysLate(invoice: Invoice): string {
  return `${days(invoice.daysPastDue)} late`;
}

export interface ReminderEmail {
  subject: string;
  body: string;
}

/** The reminder for the ticked invoices, as of the answer's date, signed by the user. */
export function reminderEmail(ticked: readonly Invoice[], asOf: string, userName: string | null): ReminderEmail {
  const invoices = [...ticked].sort(byOverdue);
  const many = invoices.length !== 1;
  const total = formatMoney(roundCents(invoices.reduce((sum, invoice) => sum + invoice.open, 0)));
  const which = many ? "invoices" : "invoice";
  const shows = `our records show the following ${which} as past due:`;
  const opening = parseCalendarDate(asOf) ? `As of ${dayLabel(asOf)}, ${shows}` : `Our records show the following ${which} as past due:`;
  const lines = invoices.map((invoice) => {
    const due = invoice.dueDate ? ` — due ${dayLabel(invoice.dueDate)}` : "";
    return `${invoiceName(invoice)} — ${formatMoney(invoice.open)}${due} (${days(invoice.daysPastDue)} past due)`;
  });
  const body = [
    "Hello,",
    "",
    opening,
    "",
    ...lines,
    "",
    `Total past due: ${total}`,
    "",
    `If ${many ? "these have" : "it has"} already been paid, please send us the payment date and reference so we can match the payment. Otherwise, please let us know when we can expect it.`,
    "",
    "Thank you,",
    ...(userName ? [userName] : []),
  ].join("\n");
  return { subject: `Past-due invoices — ${countText(invoices.length, "invoice")}, ${total}`, body };
}

/** The mailto address: no recipient, the subject and the body with CR LF line ends. */
export function mailtoAddress(subject: string, body: string): string {
  const crlf = body.replace(/\r\n|\r|\n/g, "\r\n");
  return `mailto:?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(crlf)}`;
}

export const LONG_MAILTO = 2000;
