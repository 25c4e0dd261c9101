// The roster of the people who drive: how complete each one's file is, the three folders,
// the auditor's marks, the application index, and adding a driver account.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, trimmedOf } from "@/shell/answer-records";
import { dayLabel } from "@/shell/calendar";
import { roleAtLeast } from "@/shell/roles";

// The readiness of each driver's file.

export interface ReadinessSummary {
  key: string;
  label: string | null;
  worst: string | null;
  missing: number;
  expired: number;
}

const count = (value: unknown) => Math.max(0, Math.trunc(numberOf(value) ?? 0));

/** The `drivers` of GET /documents/readiness; an entry without a key is dropped. */
export function readReadinessSummaries(answer: unknown): ReadinessSummary[] {
  const drivers = asRecord(answer)?.drivers;
  return (Array.isArray(drivers) ? drivers : []).flatMap((entry) => {
    const fields = asRecord(entry);
    const entity = asRecord(fields?.entity);
    const key = idOf(entity?.key);
    if (!fields || !key) return [];
    const summary = asRecord(fields.summary);
    return [{ key, label: trimmedOf(entity?.label), worst: trimmedOf(fields.worst), missing: count(summary?.missing), expired: count(summary?.expired) }];
  });
}

export type BadgeTone = "expired" | "missing" | "urgent" | "warn" | "awaiting_copy" | "ok";

export interface ReadinessBadge {
  text: string;
  tone: BadgeTone;
}

export function readinessBadge(summary: Pick<ReadinessSummary, "worst" | "missing" | "expired">): ReadinessBadge {
  if (summary.worst === "expired") return { text: "Something has expired", tone: "expired" };
  const lacking = summary.missing + summary.expired;
  if (lacking > 0) return { text: `${lacking} not on file`, tone: "missing" };
  if (summary.worst === "urgent" || summary.worst === "warn") return { text: "Expiring", tone: summary.worst };
  if (summary.worst === "awaiting_copy") return { text: "Waiting for a copy", tone: "awaiting_copy" };
  return { text: "Complete", tone: "ok" };
}

/** The Active folder by name, in the locale's order. */
export function byName(summaries: readonly ReadinessSummary[]): ReadinessSummary[] {
  return [...summaries].sort((a, b) => (a.label ?? "").localeCompare(b.label ?? ""));
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function activeLine(summaries: readonly ReadinessSummary[]): string {
  const outstanding = summaries.filter((summary) => readinessBadge(summary).tone !== "ok").length;
  const tail = outstanding > 0 ? ` · ${outstanding} with something outstanding` : " · all complete";
  return plural(summaries.length, "driver", "drivers") + tail;
}

export const NO_DRIVERS_MANAGER = "No drivers on file yet. Add the first one and his qualification file opens with him.";
export const NO_DRIVERS = "No drivers on file yet. A manager adds them.";
export const ROSTER_READ_FAILED = "Could not read the roster";

// The auditor's marks.

export interface AuditMark {
  verdict: "ok" | "not_ok" | null;
  comments: number;
}

/** GET /audit-reviews?kind=driver as subject id → mark; the first review of a subject counts. */
export function readAuditDigest(answer: unknown): Map<string, AuditMark> {
  const marks = new Map<string, AuditMark>();
  for (const entry of listItems(answer)) {
    const review = asRecord(entry);
    const id = idOf(review?.subjectId);
    if (!review || !id || marks.has(id)) continue;
    const verdict = review.verdict === "ok" || review.verdict === "not_ok" ? review.verdict : null;
    marks.set(id, { verdict, comments: Array.isArray(review.comments) ? review.comments.length : 0 });
  }
  return marks;
}

export interface AuditMarkShown {
  text: string;
  title: string;
  tone: "red" | "green" | "grey";
}

export function auditMarkShown(mark: AuditMark | undefined): AuditMarkShown | null {
  if (!mark || (mark.verdict === null && mark.comments === 0)) return null;
  const text = mark.comments > 0 ? `✎ ${mark.comments}` : "✎";
  if (mark.verdict === "ok") return { text, title: "Auditor: OK", tone: "green" };
  if (mark.verdict === "not_ok") return { text, title: "Auditor: Not OK", tone: "red" };
  return { text, title: "Audit notes", tone: "grey" };
}

// The roster and its folders.

export type Folder = "active" | "recruiting" | "past";
export const FOLDERS: readonly Folder[] = ["active", "recruiting", "past"];
export const FOLDER_LABELS: Record<Folder, string> = { active: "Active", recruiting: "Recruiting", past: "Past" };

export function readFolder(value: string | null): Folder {
  return FOLDERS.find((folder) => folder === value) ?? "active";
}

export interface RosterUser {
  id: string;
  name: string | null;
  role: string | null;
  alsoDrives: boolean;
  active: boolean;
  candidate: boolean;
  hiredOn: string | null;
  leftOn: string | null;
  fileKeptUntil: string | null;
}

/** The users who drive: drivers, and office accounts that also do a driver's day. */
export function readRosterUsers(rows: readonly unknown[]): RosterUser[] {
  return rows.flatMap((entry) => {
    const user = asRecord(entry);
    const id = idOf(user?.id);
    if (!user || !id) return [];
    const role = trimmedOf(user.role);
    const alsoDrives = user.alsoDrives === true;
    if (role !== "driver" && !alsoDrives) return [];
    return [
      {
        id,
        name: trimmedOf(user.name),
        role,
        alsoDrives,
        active: user.active === true,
        candidate: user.candidate === true,
        hiredOn: trimmedOf(user.hiredOn),
        leftOn: trimmedOf(user.leftOn),
        fileKeptUntil: trimmedOf(user.fileKeptUntil),
      },
    ];
  });
}

export function folderOf(user: Pick<RosterUser, "active" | "candidate">): Folder {
  if (user.candidate) return "recruiting";
  return user.active ? "active" : "past";
}

export function inFolder(users: readonly RosterUser[], folder: Folder): RosterUser[] {
  return users.filter((user) => folderOf(user) === folder).sort((a, b) => (a.name ?? "").localeCompare(b.name ?? ""));
}

export const recruitingLine = (n: number) => `${plural(n, "applicant", "applicants")} — not hired yet`;
export const pastLine = (n: number) => `${plural(n, "past driver", "past drivers")} — files kept three years (49 CFR 391.51)`;
export const NOBODY_RECRUITED = "Nobody is being recruited. Send a driver the application from Hiring, and he is listed here until he is hired.";
export const NOBODY_LEFT = "Nobody has left. When a driver goes, use “Left the company” on his file and he moves here.";

/** "Hired Mar 5, 2024 · Left Nov 30, 2025 · file kept until Nov 30, 2028" */
export function stintLine(user: Pick<RosterUser, "hiredOn" | "leftOn" | "fileKeptUntil">): string {
  let line = user.hiredOn ? `Hired ${dayLabel(user.hiredOn)} · ` : "";
  line += user.leftOn ? `Left ${dayLabel(user.leftOn)}` : "Left — date not recorded";
  if (user.fileKeptUntil) line += ` · file kept until ${dayLabel(user.fileKeptUntil)}`;
  return line;
}

export function rosterFailure(message: string | null): string {
  return `The Recruiting and Past folders could not be loaded: ${message ?? "The server did not answer."} Nobody was removed — the list is simply not on the screen.`;
}

/** GET /hiring/by-driver as user id → application id; the first entry with both counts. */
export function readApplicationIndex(answer: unknown): Map<string, string> {
  const index = new Map<string, string>();
  for (const entry of listItems(answer)) {
    const fields = asRecord(entry);
    const user = idOf(fields?.userId);
    const application = idOf(fields?.applicationId);
    if (user && application && !index.has(user)) index.set(user, application);
  }
  return index;
}

export function recruitLink(userId: string, applications: ReadonlyMap<string, string>): { label: string; href: string } {
  const application = applications.get(userId);
  return application
    ? { label: "Open his application →", href: `/hiring/detail?id=${encodeURIComponent(application)}` }
    : { label: "Open his papers →", href: `/candidates/detail?id=${encodeURIComponent(userId)}` };
}

/** The folder tabs and the lists behind them are for the office. */
export function seesFolders(role: string | null): boolean {
  return role !== null && role !== "" && role !== "auditor" && role !== "driver";
}

// Adding a driver account.

export type AccountRole = "driver" | "dispatcher" | "manager" | "admin";

export interface AddDriverForm {
  name: string;
  email: string;
  phone: string;
  role: AccountRole;
  password: string;
  alsoDrives: boolean;
}

export const EMPTY_ADD_FORM: AddDriverForm = { name: "", email: "", phone: "", role: "driver", password: "", alsoDrives: false };
export const PASSWORD_LEAST = 8;

/** The roles a user may give: an administrator alone gives the administrator's. */
export function rolesOffered(myRole: string | null): AccountRole[] {
  return roleAtLeast(myRole, "admin") ? ["driver", "dispatcher", "manager", "admin"] : ["driver", "dispatcher", "manager"];
}

export const roleChoiceLabel = (role: AccountRole) => role.charAt(0).toUpperCase() + role.slice(1);

export const PHONE_UNREADABLE = "That telephone number could not be read. Ten digits for a US number, or the full number starting with +.";

/** A typed telephone number as +{digits}; null when it cannot be read. */
export function normalisePhone(typed: string): string | null {
  const text = typed.trim();
  if (text.startsWith("+")) {
    const digits = text.slice(1).replace(/\D/g, "");
    return /^[1-9]\d{6,14}$/.test(digits) ? `+${digits}` : null;
  }
  const digits = text.replace(/\D/g, "");
  if (digits.length === 10) return `+1${digits}`;
  if (digits.length === 11 && digits.startsWith("1")) return `+${digits}`;
  return null;
}

export const drives = (form: Pick<AddDriverForm, "role" | "alsoDrives">) => form.role === "driver" || form.alsoDrives;

export interface AddDriverBody {
  name: string;
  email: string;
  role: AccountRole;
  password: string;
  phone?: string;
  alsoDrives?: true;
}

export function addDriverBody(form: AddDriverForm): { body: AddDriverBody } | { problem: string } {
  const body: AddDriverBody = { name: form.name.trim(), email: form.email.trim(), role: form.role, password: form.password };
  if (form.phone.trim() !== "") {
    const phone = normalisePhone(form.phone);
    if (!phone) return { problem: PHONE_UNREADABLE };
    body.phone = phone;
  }
  if (form.role !== "driver" && form.alsoDrives) body.alsoDrives = true;
  return { body };
}

export function addedText(form: AddDriverForm): string {
  const name = form.name.trim() || "The account";
  return drives(form)
    ? `${name} is on the roster. Open the name to file their license, medical certificate and the rest of the 391.51 papers.`
    : `${name} was created, but this page lists the people who drive — so they will not appear here until the office says they also do a driver’s day. Their account is on the Users screen.`;
}

export const ADD_FAILED = "Could not add";
