// The operator console's records as its pages read them: carriers and their counts, the
// audit trail, referrers and the commission lines that could not be written, and the
// programme's default figures.

import { asRecord, idOf, numberOf, recordsOf, textOf, type Json } from "@/shell/answer-records";
import { listItems } from "@/core/api-client";
import type { Status } from "@/shell/statuses";

// --- Carriers ---------------------------------------------------------------------------

export interface Count {
  value: number | null;
  /** A floor: the count stopped at its ceiling. */
  atLeast: boolean;
  note: string;
}

export interface Carrier {
  id: string;
  name: string;
  slug: string;
  status: string;
  units: Count;
  drivers: Count;
  eldConnected: boolean;
  eldLastSyncAt: string;
}

function readCount(value: unknown): Count {
  const fields = asRecord(value) ?? {};
  return { value: numberOf(fields.value), atLeast: fields.basis === "floor", note: textOf(fields.note) };
}

export function readCarriers(answer: unknown): Carrier[] {
  return listItems(answer).flatMap((entry) => {
    const fields = asRecord(entry);
    const id = fields ? idOf(fields.id) : null;
    if (!fields || !id) return [];
    const counts = asRecord(fields.counts) ?? {};
    return [
      {
        id,
        name: textOf(fields.name),
        slug: textOf(fields.slug),
        status: textOf(fields.status),
        units: readCount(counts.units),
        drivers: readCount(counts.drivers),
        eldConnected: fields.eldConnected === true,
        eldLastSyncAt: textOf(fields.eldLastSyncAt),
      },
    ];
  });
}

const CARRIER_STATUSES: Record<string, Status> = {
  active: { label: "Active", tone: "green" },
  suspended: { label: "Suspended", tone: "red" },
  canceled: { label: "Canceled", tone: "grey" },
};
export const CARRIER_STATUS_OPTIONS = Object.entries(CARRIER_STATUSES).map(([value, status]) => ({ value, label: status.label }));

export function carrierStatus(status: string): Status {
  return Object.hasOwn(CARRIER_STATUSES, status) ? CARRIER_STATUSES[status] : { label: status || "—", tone: "grey" };
}

/** The carriers whose name or slug holds the text (any case) and, when one is chosen, with that status. */
export function filterCarriers(rows: readonly Carrier[], text: string, status: string): Carrier[] {
  const wanted = text.trim().toLowerCase();
  return rows.filter(
    (row) => (wanted === "" || row.name.toLowerCase().includes(wanted) || row.slug.toLowerCase().includes(wanted)) && (status === "" || row.status === status),
  );
}

const byName = (a: Carrier, b: Carrier) => a.name.localeCompare(b.name, "en", { sensitivity: "base" });

/** Counts that could not be read come after those that were; then by name. */
function byCount(pick: (row: Carrier) => Count) {
  return (a: Carrier, b: Carrier) => {
    const left = pick(a).value;
    const right = pick(b).value;
    if (left === null || right === null) {
      if (left !== right) return left === null ? 1 : -1;
    } else if (left !== right) return left - right;
    return byName(a, b);
  };
}

const syncTime = (row: Carrier) => {
  const time = row.eldLastSyncAt ? Date.parse(row.eldLastSyncAt) : Number.NaN;
  return Number.isNaN(time) ? null : time;
};

export const CARRIER_SORTS = {
  name: byName,
  status: (a: Carrier, b: Carrier) => carrierStatus(a.status).label.localeCompare(carrierStatus(b.status).label) || byName(a, b),
  units: byCount((row) => row.units),
  drivers: byCount((row) => row.drivers),
  // Never synced first.
  sync: (a: Carrier, b: Carrier) => {
    const left = syncTime(a);
    const right = syncTime(b);
    if (left === null || right === null) {
      if (left !== right) return left === null ? -1 : 1;
    } else if (left !== right) return left - right;
    return byName(a, b);
  },
} as const;

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** How a count reads: the number, "at least {n}", or "unreadable" (never 0) with the reason. */
export function countCell(count: Count): { text: string; unreadable: boolean; title?: string } {
  if (count.value === null) return { text: "unreadable", unreadable: true, title: count.note || "could not be read" };
  if (count.atLeast) return { text: `at least ${grouped.format(count.value)}`, unreadable: false, title: count.note || undefined };
  return { text: grouped.format(count.value), unreadable: false };
}

// --- Audit trail ------------------------------------------------------------------------

export interface AuditLine {
  id: string;
  at: string;
  operatorEmail: string;
  action: string;
  carrierId: string;
  carrierName: string;
  carrierSlug: string;
  changed: string;
  from: string | null;
  to: string | null;
  reason: string;
  impact: [string, number][];
}

const shownValue = (value: unknown): string | null => {
  if (value === null || value === undefined || value === "") return null;
  return typeof value === "string" ? value : JSON.stringify(value);
};

export function readAudit(answer: unknown): AuditLine[] {
  return listItems(answer).flatMap((entry, index) => {
    const fields = asRecord(entry);
    if (!fields) return [];
    const impact = Object.entries(asRecord(fields.impact) ?? {}).flatMap(([key, count]): [string, number][] =>
      typeof count === "number" && Number.isFinite(count) ? [[key, count]] : [],
    );
    return [
      {
        id: idOf(fields.id) ?? String(index),
        at: textOf(fields.at),
        operatorEmail: textOf(fields.operatorEmail),
        action: textOf(fields.action),
        carrierId: idOf(fields.carrierId) ?? "",
        carrierName: textOf(fields.carrierName),
        carrierSlug: textOf(fields.carrierSlug),
        changed: textOf(fields.changed),
        from: shownValue(fields.from),
        to: shownValue(fields.to),
        reason: textOf(fields.reason),
        impact,
      },
    ];
  });
}

const AUDIT_ACTIONS: Record<string, Status> = {
  onboard: { label: "Onboarded", tone: "blue" },
  suspend: { label: "Suspended", tone: "red" },
  restore: { label: "Restored", tone: "green" },
  referrer_change: { label: "Referrer changed", tone: "grey" },
  referrer_payout: { label: "Referrer paid", tone: "green" },
  referral_attribution: { label: "Referral moved", tone: "grey" },
};

export function auditAction(action: string): Status {
  return Object.hasOwn(AUDIT_ACTIONS, action) ? AUDIT_ACTIONS[action] : { label: action || "—", tone: "grey" };
}

const IMPACT_LABELS: Record<string, string> = {
  driversWarnedByEld: "drivers who stopped being warned via the ELD",
  unitsWithEldOdometer: "trucks whose odometer stopped arriving",
  eldInspectionReports: "inspection reports that had arrived from the ELD",
};

export function impactText([key, count]: [string, number]): string {
  return `${grouped.format(count)} ${Object.hasOwn(IMPACT_LABELS, key) ? IMPACT_LABELS[key] : key}`;
}

/** "{changed}: {from} → {to}", with "—" for no earlier value. */
export function changedText(line: Pick<AuditLine, "changed" | "from" | "to">): string {
  if (line.changed === "") return "—";
  return `${line.changed}: ${line.from ?? "—"} → ${line.to ?? "—"}`;
}

// --- Referrers --------------------------------------------------------------------------

export interface ReferrerRow {
  id: string;
  name: string;
  email: string;
  code: string;
  standalone: boolean;
  suspended: boolean;
  firmCount: number | null;
  pendingCents: number | null;
  payableCents: number | null;
  paidCents: number | null;
  earnedCents: number | null;
  createdAt: string;
}

export function readReferrers(answer: unknown): ReferrerRow[] {
  return listItems(answer).flatMap((entry) => {
    const fields = asRecord(entry);
    const id = fields ? idOf(fields.id) : null;
    if (!fields || !id) return [];
    const totals = asRecord(fields.totals) ?? {};
    return [
      {
        id,
        name: textOf(fields.name),
        email: textOf(fields.email),
        code: textOf(fields.code),
        standalone: fields.kind === "standalone",
        suspended: fields.status === "suspended",
        firmCount: numberOf(fields.firmCount),
        pendingCents: numberOf(totals.pendingCents),
        payableCents: numberOf(totals.payableCents),
        paidCents: numberOf(totals.paidCents),
        earnedCents: numberOf(totals.earnedCents),
        createdAt: textOf(fields.createdAt),
      },
    ];
  });
}

/** What all referrers can be paid now: the sum of the positive payable totals. */
export function payableSum(rows: readonly ReferrerRow[]): number {
  return rows.reduce((sum, row) => sum + (row.payableCents !== null && row.payableCents > 0 ? row.payableCents : 0), 0);
}

export interface Failure {
  id: string;
  carrierName: string;
  kind: string;
  invoiceId: string;
  amountPaidCents: number | null;
  taxCents: number | null;
  refundedCents: number | null;
  chargedCents: number | null;
  paidAt: string;
  occurredAt: string;
  why: string;
  attempts: number | null;
}

function readFailure(fields: Json): Failure | null {
  const id = idOf(fields.id);
  if (!id) return null;
  return {
    id,
    carrierName: textOf(fields.carrierName),
    kind: textOf(fields.kind),
    invoiceId: textOf(fields.invoiceId),
    amountPaidCents: numberOf(fields.amountPaidCents),
    taxCents: numberOf(fields.taxCents),
    refundedCents: numberOf(fields.refundedCents),
    chargedCents: numberOf(fields.chargedCents),
    paidAt: textOf(fields.paidAt),
    occurredAt: textOf(fields.occurredAt),
    why: textOf(fields.why),
    attempts: numberOf(fields.attempts),
  };
}

export function readFailures(answer: unknown): Failure[] {
  const fields = asRecord(answer);
  return recordsOf(fields ? fields.failures : answer).flatMap((entry) => readFailure(entry) ?? []);
}

const FAILURE_KINDS: Record<string, string> = { invoice_paid: "Invoice paid", refund: "Refund", dispute: "Chargeback" };
export const failureKind = (kind: string) => (Object.hasOwn(FAILURE_KINDS, kind) ? FAILURE_KINDS[kind] : kind || "—");

/** An invoice: what was paid and the tax in it; a refund or chargeback: what went back of what was charged. */
export function failureAmount(line: Failure, money: (cents: number | null) => string): string {
  if (line.kind === "invoice_paid") {
    const tax = line.taxCents !== null && line.taxCents > 0 ? `, ${money(line.taxCents)} of it tax` : "";
    return `${money(line.amountPaidCents)}${tax}`;
  }
  return `${money(line.refundedCents)} back, of ${money(line.chargedCents)}`;
}

export const failureWhen = (line: Failure) => (line.kind === "invoice_paid" ? line.paidAt || line.occurredAt : line.occurredAt || line.paidAt);

export const failuresHeading = (count: number) => (count === 1 ? "1 commission could not be written." : `${count} commissions could not be written.`);

// --- Programme defaults -----------------------------------------------------------------

export const DEFAULT_FIELDS = ["referralRatePercent", "referralWindowMonths", "referralHoldDays", "referralMinPayoutCents"] as const;
export type DefaultField = (typeof DEFAULT_FIELDS)[number];

export interface ProgrammeDefaults {
  values: Record<DefaultField, number | null>;
  ceilings: Record<DefaultField, number | null>;
  isDefault: boolean;
  updatedAt: string;
  setByName: string;
}

export function readDefaults(answer: unknown): ProgrammeDefaults {
  const fields = asRecord(answer) ?? {};
  const values = asRecord(fields.values) ?? {};
  const ceilings = asRecord(fields.ceilings) ?? {};
  const pick = (from: Json) => Object.fromEntries(DEFAULT_FIELDS.map((key) => [key, numberOf(from[key])])) as Record<DefaultField, number | null>;
  return {
    values: pick(values),
    ceilings: pick(ceilings),
    isDefault: values.isDefault === true,
    updatedAt: textOf(values.updatedAt),
    setByName: textOf(values.setByName),
  };
}

/** The figure a field holds as the service keeps it, or a complaint. */
export function fieldValue(text: string, whole: boolean, ceiling: number | null, cents = false): number | string {
  const trimmed = text.trim();
  const number = trimmed === "" ? Number.NaN : Number(trimmed);
  if (!Number.isFinite(number) || number < 0) return "Enter a figure of 0 or more.";
  if (whole && !Number.isInteger(number)) return "Enter a whole number.";
  const kept = cents ? Math.round(number * 100) : number;
  if (ceiling !== null && kept > ceiling) return `At most ${cents ? ceiling / 100 : ceiling}.`;
  return kept;
}

// --- Enrolment --------------------------------------------------------------------------

/** The setup secret in groups of four characters, for typing into an authenticator by hand. */
export function secretGroups(secret: string): string {
  return (secret.replace(/\s+/g, "").match(/.{1,4}/g) ?? []).join(" ");
}
