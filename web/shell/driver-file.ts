// Who may open whose qualification file, the texts around it, and the one-line
// licence and medical summary of a file.

import { formatDate } from "./formats";
import { renewalLine, type RenewalRecord } from "./renewals";
import { officeOrAuditor, isAuditor } from "./roles";

export const SESSION_UNREADABLE = "Your session could not be read. Sign in again to open a driver file.";
export const NOT_YOURS = "This is another driver's qualification file. Ask the office if you should be able to open it.";
export const NO_SUCH_ACCOUNT = "No account on this fleet has that id. It may have been closed since the link was made.";

export type DriverFileAccess =
  | { kind: "pending" }
  | { kind: "refused"; reason: string }
  | { kind: "mine"; path: string }
  | { kind: "other"; id: string; path: string };

export interface FileReader {
  id?: unknown;
  role?: unknown;
}

function idText(value: unknown): string {
  if (typeof value === "string") return value.trim();
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return "";
}

/**
 * `me` is undefined while the user is still loading and null when it could
 * not be read.
 */
export function driverFileAccess(me: FileReader | null | undefined, requestedId: unknown): DriverFileAccess {
  if (me === undefined) return { kind: "pending" };
  if (me === null || typeof me !== "object") return { kind: "refused", reason: SESSION_UNREADABLE };
  const id = idText(requestedId);
  const other = (): DriverFileAccess => ({
    kind: "other",
    id,
    path: `/documents/readiness/driver/${encodeURIComponent(id)}`,
  });
  if (isAuditor(me.role)) return id ? other() : { kind: "refused", reason: NOT_YOURS };
  if (id && id !== idText(me.id)) return officeOrAuditor(me.role) ? other() : { kind: "refused", reason: NOT_YOURS };
  return { kind: "mine", path: "/documents/readiness/mine" };
}

export function driverFileHref(id?: unknown): string {
  const text = idText(id);
  return text ? `/drivers/detail?id=${encodeURIComponent(text)}` : "/drivers/detail";
}

/** The link above a file: back to the users for another's, home for one's own. */
export function driverFileBackLink(access: DriverFileAccess): { label: string; href: string } | null {
  if (access.kind === "other") return { label: "← Users", href: "/users" };
  if (access.kind === "mine") return { label: "← Home", href: "/" };
  return null;
}

/** The sentence for a refused file read, by the answer's status. */
export function driverFileRefusal(status: number, fallback: string): string {
  if (status === 403) return NOT_YOURS;
  if (status === 404) return NO_SUCH_ACCOUNT;
  return fallback;
}

export interface RequirementRow {
  typeCode?: unknown;
  state?: unknown;
  renewal?: unknown;
  undated?: unknown;
  dueDate?: unknown;
  daysLeft?: unknown;
}

const SUMMARISED: readonly { code: string; label: string }[] = [
  { code: "CDL", label: "Driver license" },
  { code: "MEC", label: "Medical card" },
];

function days(count: number, after: string): string {
  return `${count} ${count === 1 ? "day" : "days"} ${after}`;
}

function wholeDays(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? Math.trunc(value) : null;
}

function hasDueDate(row: RequirementRow): row is RequirementRow & { dueDate: string } {
  return typeof row.dueDate === "string" && row.dueDate.trim() !== "";
}

function summaryLine(row: RequirementRow): string {
  const renewal = typeof row.renewal === "object" && row.renewal !== null ? (row.renewal as RenewalRecord) : null;
  if (row.state === "awaiting_copy") return renewal ? renewalLine(renewal) : "Renewed — the copy is not on file yet";
  if (row.state === "missing") return "Nothing on file";
  if (row.undated === true) return "On file — no expiration date recorded";
  if (!hasDueDate(row)) return "On file";
  const due = formatDate(row.dueDate);
  const left = wholeDays(row.daysLeft);
  if (row.state === "expired") {
    if (left === null) return `Expired ${due}`;
    return left === 0 ? `Expired ${due} — today` : `Expired ${due} — ${days(Math.abs(left), "ago")}`;
  }
  if ((row.state === "warn" || row.state === "urgent") && left !== null) {
    return left === 0 ? `Expires ${due} — today` : `Expires ${due} — ${days(left, "left")}`;
  }
  return `Expires ${due}`;
}

/** One line each for the driver licence and the medical card, when the file has a row for them. */
export function licenceMedicalSummary(rows: unknown): { typeCode: string; label: string; line: string }[] {
  const list = Array.isArray(rows) ? rows.filter((row): row is RequirementRow => typeof row === "object" && row !== null) : [];
  const lines: { typeCode: string; label: string; line: string }[] = [];
  for (const { code, label } of SUMMARISED) {
    const row = list.find((candidate) => candidate.typeCode === code);
    if (row) lines.push({ typeCode: code, label, line: summaryLine(row) });
  }
  return lines;
}
