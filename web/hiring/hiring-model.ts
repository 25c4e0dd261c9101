// The recruiting of a driver as the service answers it: the application summary, its
// statuses and the board's stages, the card's time line and badges, and the sentence a
// link's delivery is reported in.

import { asRecord, idOf, numberOf, oneOf, readEach, recordsWithIds, trimmedOf, type Json } from "@/shell/answer-records";
import { fleetToday } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import { formatLocalDate, readInstant, toIsoDate } from "@/shell/formats";
import type { Status, Tone } from "@/shell/statuses";
import { phoneShown } from "./phone-number";

export const STATUSES = ["invited", "in_progress", "submitted", "hired", "withdrawn", "rejected", "filed_to_driver"] as const;
export type ApplicationStatus = (typeof STATUSES)[number];

const STATUS_LABELS: Record<ApplicationStatus, Status> = {
  invited: { label: "Invited", tone: "blue" },
  in_progress: { label: "Filling in", tone: "blue" },
  submitted: { label: "Submitted", tone: "amber" },
  hired: { label: "Hired", tone: "green" },
  withdrawn: { label: "Withdrawn", tone: "grey" },
  rejected: { label: "Rejected", tone: "red" },
  filed_to_driver: { label: "Filed in his file", tone: "green" },
};

/** The status's label; one the list does not know shows as it comes. */
export function statusBadge(status: string | null): Status {
  if (!status) return { label: "—", tone: "grey" };
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status as ApplicationStatus] : { label: status, tone: "grey" };
}

const ACTIVE = new Set<string>(["invited", "in_progress", "submitted"]);
const CLOSED = new Set<string>(["withdrawn", "rejected", "filed_to_driver"]);
export const isActive = (status: string | null): boolean => status !== null && ACTIVE.has(status);
export const isClosed = (status: string | null): boolean => status !== null && CLOSED.has(status);

export const ITEM_STATES = ["ok", "waiting", "missing", "blocked"] as const;
export type ItemState = (typeof ITEM_STATES)[number];

export const ITEM_STATE_SHOWN: Record<ItemState, { label: string; symbol: string; tone: Tone }> = {
  ok: { label: "Done", symbol: "✓", tone: "green" },
  waiting: { label: "Waiting", symbol: "…", tone: "blue" },
  missing: { label: "Needed", symbol: "!", tone: "amber" },
  blocked: { label: "Blocked", symbol: "✕", tone: "red" },
};

export interface CheckItem {
  key: string;
  label: string;
  state: ItemState;
  need: string | null;
  cfr: string | null;
  employerId: string | null;
  stateCode: string | null;
}

export interface CanDrive {
  ready: boolean;
  items: CheckItem[];
}

export interface ThirtyDay {
  complete: boolean;
  deadline: string | null;
  daysLeft: number | null;
  overdue: boolean;
  items: CheckItem[];
}

export interface ApplicationSummary {
  id: string;
  name: string;
  position: string | null;
  source: string | null;
  status: string | null;
  linkSentAt: string | null;
  linkSharedAt: string | null;
  linkOpenedAt: string | null;
  linkExpiresAt: string | null;
  /** When the link's e-mail bounced (true when the answer gave no time). */
  linkBounced: string | true | null;
  hiredOn: string | null;
  updatedAt: string | null;
  closedAt: string | null;
  submittedAt: string | null;
  createdAt: string | null;
  canDrive: CanDrive | null;
  thirtyDay: ThirtyDay | null;
}

export function readCheckItem(value: unknown): CheckItem | null {
  const fields = asRecord(value);
  const key = fields ? trimmedOf(fields.key) : null;
  if (!fields || !key) return null;
  return {
    key,
    label: trimmedOf(fields.label) ?? key,
    // An item in a state the page does not know is still owed.
    state: oneOf(fields.state, ITEM_STATES) ?? "missing",
    need: trimmedOf(fields.need),
    cfr: trimmedOf(fields.cfr),
    employerId: idOf(fields.employerId),
    stateCode: trimmedOf(fields.state_code),
  };
}

function readCanDrive(value: unknown): CanDrive | null {
  const fields = asRecord(value);
  return fields ? { ready: fields.ready === true, items: readEach(fields.items, readCheckItem) } : null;
}

function readThirtyDay(value: unknown): ThirtyDay | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    complete: fields.complete === true,
    deadline: trimmedOf(fields.deadline),
    daysLeft: numberOf(fields.daysLeft),
    overdue: fields.overdue === true,
    items: readEach(fields.items, readCheckItem),
  };
}

export function readSummary(fields: Json, id: string): ApplicationSummary {
  const bounced = fields.linkBounced === true ? true : trimmedOf(fields.linkBounced);
  return {
    id,
    name: trimmedOf(fields.name) ?? "",
    position: trimmedOf(fields.position),
    source: trimmedOf(fields.source),
    status: trimmedOf(fields.status),
    linkSentAt: trimmedOf(fields.linkSentAt),
    linkSharedAt: trimmedOf(fields.linkSharedAt),
    linkOpenedAt: trimmedOf(fields.linkOpenedAt),
    linkExpiresAt: trimmedOf(fields.linkExpiresAt),
    linkBounced: bounced,
    hiredOn: trimmedOf(fields.hiredOn),
    updatedAt: trimmedOf(fields.updatedAt),
    closedAt: trimmedOf(fields.closedAt),
    submittedAt: trimmedOf(fields.submittedAt),
    createdAt: trimmedOf(fields.createdAt),
    canDrive: readCanDrive(fields.canDrive),
    thirtyDay: readThirtyDay(fields.thirtyDay),
  };
}

/** The list of GET /hiring, bare or under `items`. */
export const readSummaries = (answer: unknown): ApplicationSummary[] => recordsWithIds(answer, readSummary);

export const applicationHref = (id: string): string => `/hiring/detail?id=${encodeURIComponent(id)}`;

// The board.

export type StageKey = "invited" | "filling_in" | "checks_running" | "hired" | "closed";

export interface Stage {
  key: StageKey;
  heading: string;
  empty: string;
}

export const STAGES: readonly Stage[] = [
  { key: "invited", heading: "Invited", empty: "Nobody is waiting on a link." },
  { key: "filling_in", heading: "Filling in", empty: "Nobody is filling in right now." },
  { key: "checks_running", heading: "Submitted — checks running", empty: "No application is waiting on the office." },
  { key: "hired", heading: "Hired — 30-day checks", empty: "Nobody hired lately." },
  { key: "closed", heading: "Closed", empty: "Nothing closed lately." },
];

export function stageOf(status: string | null): StageKey {
  switch (status) {
    case "invited":
      return "invited";
    case "submitted":
      return "checks_running";
    case "hired":
      return "hired";
    case "withdrawn":
    case "rejected":
    case "filed_to_driver":
      return "closed";
    default:
      // In progress, and any status the board does not know.
      return "filling_in";
  }
}

export function byStage(applications: readonly ApplicationSummary[]): Record<StageKey, ApplicationSummary[]> {
  const stages: Record<StageKey, ApplicationSummary[]> = { invited: [], filling_in: [], checks_running: [], hired: [], closed: [] };
  for (const application of applications) stages[stageOf(application.status)].push(application);
  return stages;
}

export const fleetDate = (value: string | null): string => formatLocalDate(value, fleetTimezone());

const later = (a: string | null, b: string | null): "a" | "b" | null => {
  const first = readInstant(a)?.getTime();
  const second = readInstant(b)?.getTime();
  if (first === undefined && second === undefined) return a ? "a" : b ? "b" : null;
  if (second === undefined) return "a";
  if (first === undefined) return "b";
  return second > first ? "b" : "a";
};

/** The card's time line: the hire, the close, or the life of his link. */
export function timeLine(application: ApplicationSummary, now: number = Date.now()): string {
  const { status } = application;
  if (status === "hired") return `Hired ${fleetDate(application.hiredOn)}`;
  if (status === "withdrawn" || status === "rejected") return `Closed ${fleetDate(application.closedAt ?? application.updatedAt)}`;
  return linkLine(application, now);
}

/** The life of his link: sent or given to the office, opened, and for one still filled in its expiry. */
export function linkLine(application: ApplicationSummary, now: number = Date.now()): string {
  const { status } = application;
  const which = later(application.linkSentAt, application.linkSharedAt);
  if (which === null) return "No link sent yet";
  if (application.linkBounced !== null) {
    const when = application.linkBounced === true ? application.linkSentAt : application.linkBounced;
    return `Link e-mail bounced ${fleetDate(when)} · reached nobody — check the address`;
  }
  const parts = [which === "a" ? `Link sent ${fleetDate(application.linkSentAt)}` : `Link given to the office ${fleetDate(application.linkSharedAt)}`];
  parts.push(application.linkOpenedAt ? `opened ${fleetDate(application.linkOpenedAt)}` : "not opened");
  const expiry = readInstant(application.linkExpiresAt);
  if ((status === "invited" || status === "in_progress") && expiry) {
    parts.push(`${expiry.getTime() < now ? "expired" : "expires"} ${fleetDate(application.linkExpiresAt)}`);
  }
  return parts.join(" · ");
}

export interface Badge {
  text: string;
  tone: Tone;
}

export function canDriveBadge(canDrive: CanDrive): Badge {
  const blocked = canDrive.items.filter((item) => item.state === "blocked");
  if (blocked.length) return { text: `Can drive: blocked — ${blocked.map((item) => item.label).join(", ")}`, tone: "red" };
  const done = canDrive.items.filter((item) => item.state === "ok").length;
  if (canDrive.ready) return { text: `Can drive: yes, all ${canDrive.items.length} done`, tone: "green" };
  return { text: `Can drive: ${done} of ${canDrive.items.length} done`, tone: "amber" };
}

const DAY_MS = 86_400_000;
const days = (count: number) => `${count} ${count === 1 ? "day" : "days"}`;

/** The days to the deadline: the answer's count, else from the deadline against the fleet's today. */
function daysLeftOf(thirtyDay: ThirtyDay, now: number): number | null {
  if (thirtyDay.daysLeft !== null) return Math.trunc(thirtyDay.daysLeft);
  const deadline = toIsoDate(thirtyDay.deadline);
  if (!deadline) return null;
  const today = fleetToday({ now });
  return Math.round((Date.parse(`${deadline}T00:00:00Z`) - Date.parse(`${today}T00:00:00Z`)) / DAY_MS);
}

export function thirtyDayBadge(thirtyDay: ThirtyDay, now: number = Date.now()): Badge {
  if (thirtyDay.complete) return { text: "30-day checks: done", tone: "green" };
  const left = daysLeftOf(thirtyDay, now);
  if (left === null) {
    const done = thirtyDay.items.filter((item) => item.state === "ok").length;
    return { text: `30-day checks: ${done} of ${thirtyDay.items.length} done`, tone: "grey" };
  }
  if (left < 0) return { text: `30-day checks: ${days(-left)} overdue`, tone: "red" };
  if (left === 0) return thirtyDay.overdue ? { text: "30-day checks: overdue", tone: "red" } : { text: "30-day checks: due today", tone: "amber" };
  return { text: `30-day checks: ${days(left)} left`, tone: left <= 10 ? "amber" : "grey" };
}

/** The badges a card shows: a closed one its status, a hired one the 30-day checks, others both. */
export function cardBadges(application: ApplicationSummary, now: number = Date.now()): Badge[] {
  if (stageOf(application.status) === "closed") {
    const status = statusBadge(application.status);
    return [{ text: status.label, tone: status.tone }];
  }
  const thirty = application.thirtyDay ? [thirtyDayBadge(application.thirtyDay, now)] : [];
  if (application.status === "hired") return thirty;
  return [...(application.canDrive ? [canDriveBadge(application.canDrive)] : []), ...thirty];
}

/** How an employment application asked of a driver already hired stands. */
export function rosterSentence(application: ApplicationSummary): string {
  switch (application.status) {
    case "filed_to_driver":
      return `He sent it back ${fleetDate(application.submittedAt ?? application.updatedAt)}, and it is filed in his qualification file.`;
    case "withdrawn":
    case "rejected":
      return "The office took it back before he sent it.";
    default: {
      const asked = fleetDate(application.linkSentAt ?? application.linkSharedAt ?? application.createdAt);
      return application.linkOpenedAt
        ? `Employment application asked of him ${asked}; he opened it ${fleetDate(application.linkOpenedAt)} and has not sent it back yet.`
        : `Employment application asked of him ${asked}; he has not opened it yet.`;
    }
  }
}

// The delivery of a link.

export interface ChannelDelivery {
  sent: boolean;
  problem: string | null;
}

export interface Delivery {
  sms: ChannelDelivery | null;
  email: ChannelDelivery | null;
}

function readChannel(value: unknown): ChannelDelivery | null {
  const fields = asRecord(value);
  return fields ? { sent: fields.sent === true, problem: trimmedOf(fields.problem) } : null;
}

export function readDelivery(value: unknown): Delivery | null {
  const fields = asRecord(value);
  return fields ? { sms: readChannel(fields.sms), email: readChannel(fields.email) } : null;
}

const sentence = (text: string) => text.replace(/\.\.$/, ".");

/** What became of the link's channels, for the contact it was sent to; null when no channel is reported. */
export function deliverySentence(delivery: Delivery | null, contact: { phone?: string | null; email?: string | null }): { text: string; problem: boolean } | null {
  if (!delivery || (!delivery.sms && !delivery.email)) return null;
  const sent: string[] = [];
  if (delivery.sms?.sent) sent.push(`texted to ${contact.phone ? phoneShown(contact.phone) : "his phone"}`);
  if (delivery.email?.sent) sent.push(`e-mailed to ${contact.email || "his address"}`);
  const parts = sent.length ? [`Link ${sent.join(" and ")}.`] : [];
  if (delivery.sms && !delivery.sms.sent) parts.push(sentence(`The text did not go: ${delivery.sms.problem ?? "no reason was given"}.`));
  if (delivery.email && !delivery.email.sent) parts.push(sentence(`The e-mail did not go: ${delivery.email.problem ?? "no reason was given"}.`));
  return { text: parts.join(" "), problem: Boolean((delivery.sms && !delivery.sms.sent) || (delivery.email && !delivery.email.sent)) };
}

// The answer of a link being made.

export interface MadeLink {
  url: string;
  expiresAt: string | null;
  carrierName: string | null;
}

export function readMadeLink(value: unknown): MadeLink | null {
  const fields = asRecord(value);
  const url = fields ? trimmedOf(fields.url) : null;
  return fields && url ? { url, expiresAt: trimmedOf(fields.expiresAt), carrierName: trimmedOf(fields.carrierName) } : null;
}
