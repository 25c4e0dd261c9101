// The alerts the service reports — what is due, expiring or wrong — with the office's
// messages to drivers and the warnings of alert zones ahead of a truck: how each is
// told apart, grouped, ordered, coloured and where it leads.

import { listItems } from "@/core/api-client";
import { hosAge } from "@/dispatch/hos-formats";
import { asRecord, idOf, numberOf, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";
import { driverFileHref } from "@/shell/driver-file";
import type { RenewalAlert } from "@/shell/renewals";

export const ALERTS_EMPTY = "No active alerts. Everything looks good.";
export const ALERTS_NOT_LOADED = "Failed to load alerts";
export const ACK_NOT_SENT = "That did not reach the office.";
export const MINE_NOT_READ = "Those could not be read just now.";
export const NOT_CLEARED = "That could not be taken off.";
export const CLOCK_MS = 30_000;

/** An item of GET /alerts: every field may be missing or of the wrong type. */
export type Alert = Json & RenewalAlert;

const text = (value: unknown): string | null => trimmedOf(value);

export function readAlerts(answer: unknown): Alert[] {
  return recordsOf(listItems(answer));
}

export type Kind = "ahead" | "message" | "alert";

export function kindOf(alert: Alert): Kind {
  if (text(alert.occurredAt)) return "ahead";
  if (text(alert.messageId)) return "message";
  return "alert";
}

const RANKS: Record<string, number> = { error: 0, warning: 1, info: 2 };
export const severityRank = (alert: Alert): number => (typeof alert.severity === "string" ? (RANKS[alert.severity] ?? 3) : 3);

const bySeverity = (alerts: Alert[]) => alerts.map((alert, at) => ({ alert, at })).sort((a, b) => severityRank(a.alert) - severityRank(b.alert) || a.at - b.at).map(({ alert }) => alert);

const timeOf = (value: unknown): number => {
  const ms = typeof value === "string" ? Date.parse(value) : NaN;
  return Number.isNaN(ms) ? 0 : ms;
};

const urgentUnread = (alert: Alert) => alert.urgent === true && alert.acknowledged !== true;

export interface Split {
  ahead: Alert[];
  errors: Alert[];
  band: Alert[];
  folded: number;
  rest: Alert[];
}

export function splitAlerts(alerts: readonly Alert[], now: number): Split {
  const ahead = alerts.filter((alert) => {
    if (kindOf(alert) !== "ahead") return false;
    const expires = typeof alert.expiresAt === "string" ? Date.parse(alert.expiresAt) : NaN;
    return Number.isNaN(expires) || expires > now;
  });
  const messages = alerts
    .filter((alert) => kindOf(alert) === "message")
    .map((alert, at) => ({ alert, at }))
    .sort((a, b) => Number(urgentUnread(b.alert)) - Number(urgentUnread(a.alert)) || timeOf(b.alert.postedAt) - timeOf(a.alert.postedAt) || a.at - b.at)
    .map(({ alert }) => alert);
  const band = messages.slice(0, 3);
  // The service may say how many more it holds back on any of them.
  const heldBack = Math.max(0, ...messages.map((alert) => numberOf(alert.moreMessages) ?? 0));
  const others = alerts.filter((alert) => kindOf(alert) === "alert");
  return {
    ahead,
    errors: bySeverity(others.filter((alert) => alert.severity === "error" || alert.severity === "warning")),
    band,
    folded: Math.max(heldBack, messages.length - 3),
    rest: bySeverity(others.filter((alert) => alert.severity !== "error" && alert.severity !== "warning")),
  };
}

export function officeMessageCount(alerts: readonly Alert[]): number {
  const split = splitAlerts(alerts, Date.now());
  return split.band.length + split.folded;
}

export function unitAlerts(alerts: readonly Alert[], unitId: string): Alert[] {
  return bySeverity(alerts.filter((alert) => kindOf(alert) === "alert" && idOf(alert.unitId) === unitId));
}

export const foldedText = (count: number) => `+${count} other ${count === 1 ? "message" : "messages"} from the office`;

/** The page an alert leads to. */
export function alertHref(alert: Alert): string {
  const id = (key: string) => idOf(alert[key]);
  const encoded = (key: string) => encodeURIComponent(id(key)!);
  const type = alert.type;
  if (id("driverUserId")) return driverFileHref(id("driverUserId"));
  if (alert.documentScope === "company") return "/documents";
  if (alert.documentScope === "unit" && id("unitId")) return `/units/detail?id=${id("unitId")}`;
  if (type === "accident_reported" && id("accidentId")) return `/accidents/detail?id=${id("accidentId")}`;
  if (type === "inspection_unrecorded") return id("documentId") ? `/roadside?fromDocument=${id("documentId")}` : "/roadside";
  if (type === "inspection_sent_by_driver") return id("roadsideReportId") ? `/roadside?driverReport=${encoded("roadsideReportId")}` : "/roadside";
  if (type === "inspection_certification" && id("inspectionId")) return `/roadside/detail?id=${id("inspectionId")}`;
  if (type === "hiring_checks_due" && id("hiringId")) return `/hiring/detail?id=${id("hiringId")}`;
  if (type === "mvr_flagged") return id("mvrOrderId") ? `/mvr?order=${encoded("mvrOrderId")}` : "/mvr";
  if (type === "fuel_suspicious") return id("fuelPurchaseId") ? `/fuel?purchase=${encoded("fuelPurchaseId")}` : "/fuel";
  if (type === "fuel_tank_drop") return id("parkCheckId") ? `/fuel?park=${encoded("parkCheckId")}` : "/fuel";
  if ((type === "pm_due" || type === "fault_code" || type === "dvir_missing" || type === "document_expiry") && id("unitId")) return `/units/detail?id=${id("unitId")}`;
  if (id("unitId")) return `/records?unitId=${id("unitId")}`;
  return "/records";
}

export type Colour = "red" | "amber" | "blue" | "grey" | "deep-red" | "orange" | "pale-amber";

const INSPECTION_KINDS = ["inspection_certification", "inspection_unrecorded"];

/** The row's colour: its severity's, or for an inspection kind with days left, the days'. */
export function alertColour(alert: Alert): Colour {
  const byDays = INSPECTION_KINDS.includes(alert.type as string) || (alert.type === "inspection_sent_by_driver" && alert.severity !== "info");
  if (byDays && "daysLeft" in alert) {
    const days = numberOf(alert.daysLeft);
    if (days === null) return "amber";
    if (days < 0) return "deep-red";
    if (days === 0) return "red";
    if (days <= 3) return "orange";
    if (days <= 7) return "amber";
    return "pale-amber";
  }
  return severityColour(alert.severity);
}

export function severityColour(severity: unknown): Colour {
  return severity === "error" ? "red" : severity === "warning" ? "amber" : severity === "info" ? "blue" : "grey";
}

export function missingLine(alert: Alert): string | null {
  const labels = recordsOf(alert.documentMissingList).flatMap((entry) => text(entry.label) ?? text(entry.code) ?? []);
  return labels.length ? labels.join(" · ") : null;
}

/** A zone's distance in miles, one decimal: "6.2 mi". */
export function zoneMiles(km: number): string {
  return `${(km * 0.621371).toFixed(1)} mi`;
}

export function zoneLines(alert: Alert, now: number): { head: string; detail: string } {
  const unit = text(alert.unitNumber);
  const km = numberOf(alert.distanceKm);
  // A time that cannot be read gives no age at all.
  const detail = [text(alert.geofenceName), km !== null && km > 0 ? zoneMiles(km) : null, hosAge(alert.occurredAt, now)?.label].filter(Boolean).join(" · ");
  return { head: unit ? `AHEAD · Unit ${unit}` : "AHEAD", detail };
}

/** A zone warning is a warning unless it says it is something else it may be. */
export const zoneColour = (alert: Alert): Colour => severityColour(alert.severity === "error" || alert.severity === "info" ? alert.severity : "warning");

export function messageAbout(alert: Alert): { text: string } | { unitNumber: string } | null {
  const about = text(alert.about);
  if (about) return { text: `About ${about}` };
  const trailer = text(alert.trailerNumber);
  if (trailer) return { text: `About trailer ${trailer}` };
  const unit = text(alert.unitNumber);
  return unit ? { unitNumber: unit } : null;
}

export const asksForAck = (alert: Alert) => alert.addressedToMe !== false && alert.requiresAck !== false && alert.acknowledged !== true;

export const ackFailed = (message: string | null) => `${message ?? ACK_NOT_SENT} Try again — the office has not been told yet.`;

export function rowKey(alert: Alert, index: number): string {
  const kind = kindOf(alert);
  if (kind === "message") return `m-${text(alert.messageId)}`;
  if (kind === "ahead") return `r-${idOf(alert.unitId) ?? ""}-${text(alert.occurredAt)}`;
  return `${idOf(alert.unitId) ?? ""}-${String(alert.type ?? "")}-${String(alert.documentType ?? "")}-${index}`;
}

export type SeverityChoice = "all" | "error" | "warning" | "info";
export const SEVERITY_CHOICES: readonly { value: SeverityChoice; label: string }[] = [
  { value: "all", label: "All" },
  { value: "error", label: "Critical" },
  { value: "warning", label: "Warning" },
  { value: "info", label: "Info" },
];

/** With a severity chosen: every zone warning first, then the other items of that severity. */
export function bySeverityChoice(alerts: readonly Alert[], choice: SeverityChoice): Alert[] {
  if (choice === "all") return [...alerts];
  return [...alerts.filter((alert) => kindOf(alert) === "ahead"), ...alerts.filter((alert) => kindOf(alert) !== "ahead" && alert.severity === choice)];
}

export function countsLine(alerts: readonly Alert[]): string[] {
  const counted = alerts.filter((alert) => kindOf(alert) !== "ahead");
  const count = (severity: string) => counted.filter((alert) => alert.severity === severity).length;
  const parts = [`${count("error")} critical`, `${count("warning")} warning`, `${count("info")} info`];
  const office = officeMessageCount(alerts);
  if (office > 0) parts.push(`${office} from the office`);
  return parts;
}

/** GET /messages/mine as office message cards; an item needs an id and a body. */
export function readMine(answer: unknown): Alert[] {
  return recordsOf(listItems(answer)).flatMap((item): Alert[] => {
    const id = idOf(item.id);
    const body = typeof item.body === "string" && item.body.trim() ? item.body : null;
    if (!id || !body) return [];
    const audience = asRecord(item.audience);
    return [
      {
        messageId: id,
        message: body,
        from: item.createdByName,
        postedAt: item.createdAt,
        urgent: item.urgent === true,
        acknowledged: item.acknowledged === true,
        expiresAt: item.expiresAt,
        requiresAck: item.requiresAck !== false,
        unitNumber: audience?.unitNumber,
        trailerNumber: audience?.trailerNumber,
      },
    ];
  });
}
