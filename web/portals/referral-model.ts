// The referral programme as the pages read it: the programme's figures, a referrer's panel,
// the formats of its money and spans, the words of a commission's standing, and the guard
// that keeps card and bank numbers out of the payout handle.

import { asRecord, numberOf, recordsOf, textOf, type Json } from "@/shell/answer-records";
import { CURRENT_ORIGIN, FIRM, PRODUCT_NAME } from "@/shell/brand";
import { NONE, formatDate, formatLocalDate } from "@/shell/formats";
import { MINUS, formatMoney } from "@/financials/financial-formats";

/** Sent with every acceptance of the programme's terms. */
export const TERMS_VERSION = "2026-11-24";

export interface Figures {
  ratePercent: number | null;
  windowMonths: number | null;
  holdDays: number | null;
  minPayoutCents: number | null;
}

export function readFigures(value: unknown): Figures {
  const fields = asRecord(value) ?? {};
  return {
    ratePercent: numberOf(fields.ratePercent),
    windowMonths: numberOf(fields.windowMonths),
    holdDays: numberOf(fields.holdDays),
    minPayoutCents: numberOf(fields.minPayoutCents),
  };
}

// --- Formats -------------------------------------------------------------------------

/** Whole cents as dollars: $1,234.56, and −$12.00 below zero. */
export function centsText(cents: unknown): string {
  const value = numberOf(cents);
  return value === null ? NONE : formatMoney(value / 100);
}

const wholeDollars = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", maximumFractionDigits: 0 });

/** The minimum payout in whole dollars ("$50"); cents show only when there are some. */
export function minimumText(cents: unknown): string {
  const value = numberOf(cents);
  if (value === null) return NONE;
  if (value % 100 !== 0) return centsText(value);
  const text = wholeDollars.format(Math.abs(value) / 100);
  return value < 0 ? `${MINUS}${text}` : text;
}

const spanText = (count: number | null, one: string) => (count === null ? NONE : `${count} ${count === 1 ? one : `${one}s`}`);
export const monthsText = (months: number | null) => spanText(months, "month");
export const daysText = (days: number | null) => spanText(days, "day");
export const rateText = (percent: number | null) => (percent === null ? NONE : `${percent}%`);

// --- The panel ------------------------------------------------------------------------

export interface Totals {
  pendingCents: number | null;
  payableCents: number | null;
  paidCents: number | null;
  earnedCents: number | null;
}

export interface Firm {
  company: string;
  signedUpAt: string;
  statusWords: string;
  firstPaidAt: string;
  commissionToDateCents: number | null;
  windowEndsAt: string;
}

export type CommissionStatus = "pending" | "payable" | "paid" | "other";

export interface Commission {
  id: string;
  company: string;
  date: string;
  ratePercent: number | null;
  commissionCents: number | null;
  reversedCents: number | null;
  adjustment: boolean;
  status: CommissionStatus;
  payableFrom: string;
}

export interface Payout {
  amountCents: number | null;
  paidOn: string;
  method: string;
}

export type PayoutMethod = "paypal" | "wise" | "other";

export const PAYOUT_METHODS: readonly { value: PayoutMethod; label: string }[] = [
  { value: "paypal", label: "PayPal" },
  { value: "wise", label: "Wise" },
  { value: "other", label: "Other" },
];

/** A method's label, or the method as the service wrote it. */
export function methodLabel(method: string): string {
  return PAYOUT_METHODS.find((known) => known.value === method)?.label ?? (method === "" ? NONE : method);
}

export interface Panel {
  program: Figures;
  totals: Totals;
  suspended: boolean;
  code: string;
  link: string | null;
  firms: Firm[];
  commissions: Commission[];
  payouts: Payout[];
  payout: { method: PayoutMethod; handle: string };
}

function readCommission(fields: Json, index: number): Commission {
  const status = textOf(fields.status);
  return {
    id: textOf(fields.id) || String(index),
    company: textOf(fields.company),
    date: textOf(fields.date),
    ratePercent: numberOf(fields.ratePercent),
    commissionCents: numberOf(fields.commissionCents),
    reversedCents: numberOf(fields.reversedCents),
    adjustment: fields.kind === "adjustment",
    status: status === "pending" || status === "payable" || status === "paid" ? status : "other",
    payableFrom: textOf(fields.payableFrom),
  };
}

export function readPanel(value: unknown): Panel {
  const fields = asRecord(value) ?? {};
  const totals = asRecord(fields.totals) ?? {};
  const referrer = asRecord(fields.referrer) ?? {};
  const payout = asRecord(fields.payout) ?? {};
  const method = PAYOUT_METHODS.find((known) => known.value === payout.method)?.value ?? "paypal";
  const link = textOf(fields.link).trim();
  return {
    program: readFigures(fields.program),
    totals: {
      pendingCents: numberOf(totals.pendingCents),
      payableCents: numberOf(totals.payableCents),
      paidCents: numberOf(totals.paidCents),
      earnedCents: numberOf(totals.earnedCents),
    },
    suspended: referrer.status === "suspended",
    code: textOf(referrer.code),
    link: link === "" ? null : link,
    firms: recordsOf(fields.firms).map((firm) => ({
      company: textOf(firm.company),
      signedUpAt: textOf(firm.signedUpAt),
      statusWords: textOf(firm.statusWords),
      firstPaidAt: textOf(firm.firstPaidAt),
      commissionToDateCents: numberOf(firm.commissionToDateCents),
      windowEndsAt: textOf(firm.windowEndsAt),
    })),
    commissions: recordsOf(fields.commissions).map(readCommission),
    payouts: recordsOf(fields.payouts).map((one) => ({
      amountCents: numberOf(one.amountCents),
      paidOn: textOf(one.paidOn),
      method: textOf(one.method),
    })),
    payout: { method, handle: textOf(payout.handle) },
  };
}

/** The in-app answer: the panel, or the invitation to join that carries only the figures. */
export type InAppAnswer = { active: true; panel: Panel } | { active: false; program: Figures };

export function readInAppAnswer(value: unknown): InAppAnswer {
  const fields = asRecord(value) ?? {};
  if (fields.active === false) return { active: false, program: readFigures(fields.program) };
  return { active: true, panel: readPanel(value) };
}

/**
 * The sign-up link to share. A page's own origin is a link only on the web: in the desktop
 * program the page lives on app://localhost, which no other computer can open.
 */
export function shareLink(panel: Pick<Panel, "link" | "code">, pageOrigin: string): string {
  if (panel.link) return panel.link;
  const origin = /^https?:\/\//.test(pageOrigin) ? pageOrigin : CURRENT_ORIGIN;
  return `${origin}/signup?ref=${encodeURIComponent(panel.code)}`;
}

/** How the panel words a commission's standing. */
export function commissionStatusText(line: Pick<Commission, "adjustment" | "status" | "payableFrom">): string {
  if (line.adjustment) {
    return line.status === "paid" ? "Refund or chargeback, taken off a payout" : "Refund or chargeback: comes off the next payout";
  }
  switch (line.status) {
    case "pending":
      return line.payableFrom ? `In hold until ${formatLocalDate(line.payableFrom)}` : "In hold";
    case "payable":
      return "Payable";
    case "paid":
      return "Paid";
    default:
      return "Refunded or charged back: no commission";
  }
}

export const payoutDate = (value: string) => formatDate(value);

/**
 * Whether a payout handle looks like a card or bank account number: a run of digits longer
 * than 7 (12 before the at sign of an e-mail address), or the shape of an IBAN.
 */
export function looksLikeAccountNumber(handle: string): boolean {
  let text = handle.trim();
  const at = text.lastIndexOf("@");
  const emailShaped = at > 0 && text.indexOf(".", at + 1) !== -1;
  if (emailShaped) text = text.slice(0, at);
  const compact = text.replace(/[\s.\-()/]/g, "");
  const longestRun = Math.max(0, ...(compact.match(/\d+/g) ?? []).map((run) => run.length));
  if (longestRun > (emailShaped ? 12 : 7)) return true;
  return /^[A-Z]{2}\d{2}[A-Z0-9]{10,30}$/.test(compact.toUpperCase());
}

// --- Words the pages share -------------------------------------------------------------

export const DISCLOSURE_RULE = `You must say you earn a commission every time you recommend ${PRODUCT_NAME} — in the post, the video or the message itself, where people will see it. A personal code on its own does not say that.`;
export const EXAMPLE_LINE = `I earn a commission if you sign up for ${PRODUCT_NAME} with my code.`;
export const ACCOUNT_NUMBER_REFUSED =
  "That looks like a card or bank account number, and we do not store those. Give an email address or an @handle instead.";
export const TERMS_PATH = "/refer/terms/";
/** Where referrers write to: the firm's own contact address, until the programme has one of its own. */
export const REFERRAL_CONTACT_EMAIL = FIRM.contactEmail;
