// A driver's checklist of their own file (GET /documents/readiness/mine): what is
// missing, running out or in order, each with the line the driver reads.

import { formatDate } from "@/shell/formats";
import { asRecord, numberOf, trimmedOf } from "./document-model";

export interface ReadinessItem {
  typeCode: string;
  label: string;
  state: string;
  stops: boolean;
  order: number;
  dueDate: string | null;
  daysLeft: number | null;
  undated: boolean;
  dueFromHire: boolean;
}

export interface Readiness {
  label: string | null;
  items: ReadinessItem[];
}

const SEVERITY: Record<string, number> = { expired: 4, missing: 3, urgent: 2, warn: 1, ok: 0 };
// Any other state counts as "warn".
const severity = (state: string) => SEVERITY[state] ?? SEVERITY.warn;

function readItem(value: unknown): ReadinessItem | null {
  const item = asRecord(value);
  if (!item) return null;
  const typeCode = trimmedOf(item.typeCode) ?? "";
  const days = numberOf(item.daysLeft);
  return {
    typeCode,
    label: trimmedOf(item.label) ?? typeCode,
    state: trimmedOf(item.state) ?? "missing",
    stops: item.stops === true,
    order: numberOf(item.order) ?? 0,
    dueDate: trimmedOf(item.dueDate),
    daysLeft: days === null ? null : Math.trunc(days),
    undated: item.undated === true,
    dueFromHire: item.dueFromHire === true,
  };
}

/** The answer's items by severity (highest first), then order, then label. */
export function readReadiness(answer: unknown): Readiness {
  const record = asRecord(answer);
  const items = (Array.isArray(record?.items) ? record.items : []).flatMap((item) => readItem(item) ?? []);
  items.sort((a, b) => severity(b.state) - severity(a.state) || a.order - b.order || a.label.localeCompare(b.label, "en-US"));
  return { label: trimmedOf(asRecord(record?.entity)?.label), items };
}

export type LineTone = "amber" | "red" | "green" | "grey";

export interface ItemLine {
  text: string;
  tone: LineTone;
}

const STATE_TONES: Record<string, LineTone> = { expired: "red", ok: "green" };

/** The date part of a date text, as Jan 5, 2026. */
function shortDate(date: string): string {
  return formatDate(date.slice(0, 10));
}

function dueIn(days: number | null, soon: string, today: string, tomorrow: string, later: (n: number) => string): string {
  if (days === null) return soon;
  if (days <= 0) return today;
  return days === 1 ? tomorrow : later(days);
}

export function itemLine(item: ReadinessItem): ItemLine {
  const { state, daysLeft } = item;
  if (item.dueFromHire) {
    if (state === "warn" || state === "urgent") {
      const text = dueIn(daysLeft, "The first one is due soon.", "The first one is due today.", "The first one is due tomorrow.", (n) => `The first one is due in ${n} days.`);
      return { text, tone: "amber" };
    }
    const text = item.dueDate ? `Not needed yet. The first one is due ${shortDate(item.dueDate)}.` : "Not needed yet.";
    return { text, tone: state === "ok" ? "grey" : (STATE_TONES[state] ?? "amber") };
  }
  switch (state) {
    case "missing":
      return { text: item.undated ? "On file. No date on it yet." : "The office has no copy of this.", tone: "amber" };
    case "expired": {
      if (daysLeft === null || daysLeft >= 0) return { text: "Expired.", tone: "red" };
      return { text: daysLeft === -1 ? "Expired yesterday." : `Expired ${-daysLeft} days ago.`, tone: "red" };
    }
    case "warn":
    case "urgent":
      return { text: dueIn(daysLeft, "Runs out soon.", "Runs out today.", "Runs out tomorrow.", (n) => `Runs out in ${n} days.`), tone: "amber" };
    case "ok":
      return { text: item.dueDate ? `Good until ${shortDate(item.dueDate)}.` : "On file.", tone: "green" };
    default:
      return { text: "Call the office about this one.", tone: "amber" };
  }
}

export const needsYou = (items: readonly ReadinessItem[]) => items.filter((item) => item.state !== "ok");
export const inOrder = (items: readonly ReadinessItem[]) => items.filter((item) => item.state === "ok");

/** The dashboard card's headline: "One document needs you", "3 documents need you", and whether one takes the truck off the road. */
export function needsYouHeadline(items: readonly ReadinessItem[]): { text: string; offTheRoad: boolean } | null {
  const count = needsYou(items).length;
  if (count === 0) return null;
  return {
    text: count === 1 ? "One document needs you" : `${count} documents need you`,
    offTheRoad: items.some((item) => item.stops && item.state === "expired"),
  };
}

export const READINESS_FAILED = "Your documents could not be read.";
export const NO_FILE_YET = "The office has not set up a file for you yet.";
export const READ_ONLY_SAFE =
  "The scanned pages do not open in a read-only view, so the safe stays locked. To read one, exit this view and open it from the driver’s file, with your PIN.";
