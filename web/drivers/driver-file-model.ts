// One driver's file page: his account as the office reads it, the details beside his papers,
// who may do what on it, the employment application asked of him, the previous-employer
// checks and what they say, and who has viewed his screens. Pure, so the tables test it.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, readEach, trimmedOf } from "@/shell/answer-records";
import { licenceMedicalSummary } from "@/shell/driver-file";
import { formatFleetDateTime } from "@/shell/formats";
import { isManager, isOffice } from "@/shell/roles";
import { readCalendarDate } from "@/shell/form-values";
import { type EmployerCheckAnswer } from "@/hiring/employer-checks";
import { deliverySentence, fleetDate, readDelivery, readMadeLink, type MadeLink } from "@/hiring/hiring-model";
import { phoneShown } from "@/hiring/phone-number";
import { fleetDayOf, shownName } from "./employment-dates";
import type { ReadinessItem } from "./readiness-file";

/** The requirement his employment application (391.21) is filed under. */
export const EMPLOYMENT_APPLICATION_TYPE = "APP";

export const FILE_NOT_LOADED = "Failed to load the file";

// His account.

export interface DriverAccount {
  id: string;
  name: string | null;
  role: string | null;
  active: boolean;
  candidate: boolean;
  alsoDrives: boolean;
  phone: string | null;
  email: string | null;
  assignedUnitNumbers: string[];
  ownedUnitNumbers: string[];
  hiredOn: string | null;
  leftOn: string | null;
  fileKeptUntil: string | null;
  createdAt: string | null;
}

const texts = (value: unknown): string[] => readEach(value, (entry) => trimmedOf(typeof entry === "number" ? String(entry) : entry));

/** The account whose id is `id` in a list of users; null when the list has none. */
export function accountOf(answer: unknown, id: string): DriverAccount | null {
  for (const entry of listItems(answer)) {
    const user = asRecord(entry);
    if (!user || idOf(user.id) !== id) continue;
    return {
      id,
      name: trimmedOf(user.name),
      role: trimmedOf(user.role),
      active: user.active === true,
      candidate: user.candidate === true,
      alsoDrives: user.alsoDrives === true,
      phone: trimmedOf(user.phone),
      email: trimmedOf(user.email),
      assignedUnitNumbers: texts(user.assignedUnitNumbers),
      ownedUnitNumbers: texts(user.ownedUnitNumbers),
      hiredOn: readCalendarDate(user.hiredOn),
      leftOn: readCalendarDate(user.leftOn),
      fileKeptUntil: readCalendarDate(user.fileKeptUntil),
      createdAt: trimmedOf(user.createdAt),
    };
  }
  return null;
}

const nameKey = (name: unknown) => (typeof name === "string" ? name.trim().toLowerCase() : "");

/** The number of the first unit whose last driver carries his name. */
export function lastUnitOf(answer: unknown, name: string | null): string | null {
  const wanted = nameKey(name);
  if (!wanted) return null;
  for (const entry of listItems(answer)) {
    const unit = asRecord(entry);
    if (unit && nameKey(unit.lastDriverName) === wanted) return trimmedOf(unit.unitNumber);
  }
  return null;
}

// The details beside his papers.

export interface Detail {
  label: string;
  value: string;
  href?: string;
  /** The value says a paper has expired. */
  bad: boolean;
}

export function detailsList(account: DriverAccount | null, items: readonly ReadinessItem[], lastUnit: string | null): Detail[] {
  const rows: [string, string | null, string?][] = [];
  if (account) {
    rows.push(["Status", account.active ? "Active" : "Inactive"]);
    if (account.role !== "driver") rows.push(["Account", "Office staff who also drives"]);
  }
  for (const line of licenceMedicalSummary(items)) rows.push([line.label, line.line]);
  if (account) {
    rows.push(["Phone", account.phone ? phoneShown(account.phone) : null, account.phone ? `tel:${account.phone}` : undefined]);
    rows.push(["Email", account.email, account.email ? `mailto:${account.email}` : undefined]);
    rows.push(["Assigned unit(s)", account.assignedUnitNumbers.join(", ") || null]);
    rows.push(["Owned unit(s)", account.ownedUnitNumbers.join(", ") || null]);
    rows.push(["Hired on", account.hiredOn]);
  }
  rows.push(["Last seen on unit", lastUnit]);
  if (account) rows.push(["On the roster since", fleetDayOf(account.createdAt)]);
  return rows.flatMap(([label, value, href]) => (value ? [{ label, value, bad: value.startsWith("Expired "), ...(href ? { href } : {}) }] : []));
}

// Who may do what on the file.

type Viewer = { role: string | null };
type Subject = Pick<DriverAccount, "active" | "candidate"> | null;

/** "Send employment application": the office, on the file of a driver still on the roster. */
export function mayAskApplication(viewer: Viewer, account: Subject): boolean {
  return isOffice(viewer.role) && account !== null && account.active && !account.candidate;
}

/** The employment line: managers and administrators, on a file that is not a candidate's. */
export function mayChangeEmployment(viewer: Viewer, account: Subject): boolean {
  return isManager(viewer.role) && account !== null && !account.candidate;
}

/** The employer checks are read for the office, on another driver's file that is not a candidate's. */
export function readsEmployerChecks(viewer: Viewer, account: Subject): boolean {
  return isOffice(viewer.role) && account !== null && !account.candidate;
}

// The employment application asked of him.

export type RequestStatus = "invited" | "in_progress" | "filed_to_driver" | "withdrawn" | "rejected";

export interface ApplicationRequest {
  id: string;
  status: string | null;
  createdAt: string | null;
  linkOpenedAt: string | null;
  submittedAt: string | null;
}

export function readApplicationRequests(answer: unknown): ApplicationRequest[] {
  return listItems(answer).flatMap((entry) => {
    const request = asRecord(entry);
    const id = request ? idOf(request.id) : null;
    if (!request || !id) return [];
    return [{ id, status: trimmedOf(request.status), createdAt: trimmedOf(request.createdAt), linkOpenedAt: trimmedOf(request.linkOpenedAt), submittedAt: trimmedOf(request.submittedAt) }];
  });
}

/** The newest request still out with him (invited or in progress). */
export function currentRequest(requests: readonly ApplicationRequest[]): ApplicationRequest | null {
  const open = requests.filter((request) => request.status === "invited" || request.status === "in_progress");
  const when = (request: ApplicationRequest) => Date.parse(request.createdAt ?? "") || 0;
  return open.reduce<ApplicationRequest | null>((newest, request) => (newest === null || when(request) > when(newest) ? request : newest), null);
}

export const PANEL_TEXT =
  "He fills in and signs the 391.21 employment application on his phone, through a private link — the application a candidate fills in, without the hiring forms. When he sends it, it is filed in his qualification file under Employment Application. His account, hire date and employment do not change.";
export const NO_PHONE_TO_TEXT = "There is no phone number on his account to text the link to. Uncheck SMS, or add his number under Users.";
export const NO_ADDRESS_TO_MAIL = "There is no e-mail address on his account. Uncheck e-mail, or add his address under Users.";
export const APPLICATION_NOT_SENT = "The application was not sent, and nothing was changed.";

export interface Contact {
  phone: string | null;
  email: string | null;
}

/** The two boxes' labels; `contact` is null when his account could not be read. */
export function channelLabels(contact: Contact | null): { sms: string; smsDisabled: boolean; email: string; emailDisabled: boolean } {
  const sms = !contact ? "SMS" : contact.phone ? `SMS to ${phoneShown(contact.phone)}` : "SMS (no phone number on his account)";
  const email = !contact ? "E-mail" : contact.email ? `E-mail to ${contact.email}` : "E-mail (no e-mail address on his account)";
  return { sms, smsDisabled: contact !== null && !contact.phone, email, emailDisabled: contact !== null && !contact.email };
}

export function neitherLine(canText: boolean): string {
  return `${canText ? "Check neither" : "Leave E-mail unchecked"} to copy the link and send it to him yourself on WhatsApp or Messenger.`;
}

export function sendButtonLabel(ticked: boolean, busy: boolean): string {
  if (busy) return ticked ? "Sending…" : "Creating…";
  return ticked ? "Send the link" : "Create and copy the link";
}

export type Channel = "sms" | "email";

/** The request's body, or why it is not sent. */
export function applicationBody(driverUserId: string, boxes: { sms: boolean; email: boolean }, contact: Contact | null): { body: { driverUserId: string; send: Channel[]; share: true } } | { problem: string } {
  if (boxes.sms && !contact?.phone) return { problem: NO_PHONE_TO_TEXT };
  if (boxes.email && !contact?.email) return { problem: NO_ADDRESS_TO_MAIL };
  const send: Channel[] = [];
  if (boxes.sms) send.push("sms");
  if (boxes.email) send.push("email");
  return { body: { driverUserId, send, share: true } };
}

export interface ApplicationSent {
  id: string | null;
  text: string;
  problem: boolean;
  link: MadeLink | null;
}

export function applicationSent(answer: unknown, name: string, contact: Contact | null): ApplicationSent {
  const fields = asRecord(answer);
  const reused = fields?.reused === true;
  const opening = reused ? (trimmedOf(fields?.notice) ?? `${name} already had an employment application open; it has a new link.`) : `The employment application for ${name} is ready.`;
  const delivered = deliverySentence(readDelivery(fields?.delivery), contact ?? {});
  const sendProblem = trimmedOf(fields?.lastSendProblem);
  let tail = " Copy the link below and send it to him yourself.";
  let problem = false;
  if (delivered) {
    tail = ` ${delivered.text}`;
    problem = delivered.problem;
  } else if (sendProblem) {
    tail = ` The link did not go: ${sendProblem}`;
    problem = true;
  }
  return { id: idOf(fields?.id), text: `${opening}${tail}`, problem, link: readMadeLink(fields?.link) };
}

// The previous employers.

export type EmployerState = "hired" | "left" | "asked" | "none_owed" | "not_asked" | "no_release" | "application_out" | "no_application";

/** The answer belongs to this driver. */
export function answerFor(answer: EmployerCheckAnswer | null, driverId: string): EmployerCheckAnswer | null {
  return answer && answer.context.driver?.id === driverId ? answer : null;
}

export function employerState(answer: EmployerCheckAnswer): EmployerState {
  const { context } = answer;
  if (context.holder === "hired" && answer.id) return "hired";
  if (context.driver && !context.driver.active) return "left";
  if (answer.id) {
    if (answer.employerRequestsApprovedAt) return "asked";
    if (answer.employersToVerify.length === 0) return "none_owed";
    return context.release?.usable ? "not_asked" : "no_release";
  }
  return context.openRosterApplication ? "application_out" : "no_application";
}

interface Counts {
  total: number;
  answered: number;
  closed: number;
  waiting: number;
}

export function employerCounts(answer: EmployerCheckAnswer): Counts {
  const counts = { total: answer.employersToVerify.length, answered: 0, closed: 0, waiting: 0 };
  for (const id of answer.employersToVerify) {
    const check = answer.employerChecks.find((one) => one.employerId === id);
    if (check?.respondedAt) counts.answered += 1;
    else if (check?.closedAt) counts.closed += 1;
    else counts.waiting += 1;
  }
  return counts;
}

export function countText({ total, answered, closed, waiting }: Counts): string {
  if (total === 0) return "no employer on his list needed asking";
  return `${answered} of ${total} answered${closed ? `, ${closed} closed` : ""}${waiting ? `, ${waiting} waiting` : ""}`;
}

const applicationDay = (answer: EmployerCheckAnswer) => fleetDate(answer.submittedAt ?? answer.createdAt);

/** Whether anything went to his employers yet. */
export function everAsked(answer: EmployerCheckAnswer): boolean {
  if (answer.employerRequestsApprovedAt) return true;
  if (answer.context.holder !== "hired") return false;
  return answer.employerChecks.some((check) => check.firstSentAt || check.respondedAt || check.closedAt || check.attempts.length > 0);
}

/** How the asking stands; null for a roster application not asked yet. */
export function progressSentence(answer: EmployerCheckAnswer): string | null {
  const counts = employerCounts(answer);
  if (answer.context.holder === "hired") {
    const day = applicationDay(answer);
    if (counts.total === 0) return `His hiring application of ${day} lists no previous employer that needed asking.`;
    return everAsked(answer) ? `Asked through his hiring application of ${day}: ${countText(counts)}.` : `Not asked yet through his hiring application of ${day}.`;
  }
  if (!answer.employerRequestsApprovedAt) return null;
  return `Asked ${fleetDate(answer.employerRequestsApprovedAt)}: ${countText(counts)}.`;
}

/** The three years before his hire date (or his application's), as the application or the context says. */
export function employerWindow(answer: EmployerCheckAnswer): { endsOn: string | null; source: string | null } {
  if (answer.employerWindowEndsOn) return { endsOn: answer.employerWindowEndsOn, source: answer.employerWindowSource };
  return answer.context.window ?? { endsOn: null, source: null };
}

export function releaseLine(release: EmployerCheckAnswer["context"]["release"]): string {
  if (!release || !release.signedAt) return "No signed release to contact previous employers is in his file.";
  return `Release to contact previous employers: ${release.title ? `“${release.title}”, ` : ""}signed ${fleetDate(release.signedAt)}.`;
}

export function askQuestion(answer: EmployerCheckAnswer): string {
  const a = answer.employersToVerify.length;
  const s = Math.min(a, Math.max(0, answer.context.firstAskCloses));
  const d = a - s;
  const on = applicationDay(answer);
  const why = s === 1 ? "its answer is already in his driver file or it is this company" : "their answers are already in his driver file or they are this company";
  if (d === 0) {
    const who = s === 1 ? "the employer" : `all ${s} employers`;
    return `Nobody is e-mailed: ${who} on his employment application of ${on} ${s === 1 ? "is" : "are"} closed as not required, because ${why}. Close ${s === 1 ? "it" : "them"} now?`;
  }
  const to = d === 1 ? "the previous employer" : `the ${d} previous employers`;
  const closes = s > 0 ? ` (${s} more ${s === 1 ? "is" : "are"} closed instead, because ${why})` : "";
  const signed = fleetDate(answer.context.release?.signedAt ?? null);
  return `E-mail the safety performance history request to ${to} on his employment application of ${on}${closes}, with the release he signed on ${signed} attached? The app then reminds them after 7 and 14 days and, after 30 days without an answer and 3 attempts, ${d === 1 ? "closes it" : "closes each one"} with a good-faith record. Every answer goes straight into his driver file.`;
}

export const ASKED = "Asked.";
export const NOTHING_SENT = "Nothing was sent.";

export function askedNotice(answer: unknown): { text: string; problem: boolean } {
  const fields = asRecord(answer);
  const requests = Array.isArray(fields?.employerRequests) ? fields.employerRequests : [];
  const problem = requests.some((request) => asRecord(request)?.outcome === "not_sent");
  return { text: trimmedOf(fields?.notice) ?? ASKED, problem };
}

// Who has viewed his screens.

export interface ViewerEntry {
  id: string | null;
  name: string | null;
  at: string | null;
  ip: string | null;
}

export function readViewerLog(answer: unknown): ViewerEntry[] {
  return listItems(answer).flatMap((entry) => {
    const view = asRecord(entry);
    if (!view) return [];
    return [{ id: idOf(view.id), name: trimmedOf(asRecord(view.by)?.name), at: trimmedOf(view.at), ip: trimmedOf(view.ip) }];
  });
}

export function viewerLine(entry: ViewerEntry): string {
  return `${entry.name ?? "Somebody"} · ${formatFleetDateTime(entry.at)}${entry.ip ? ` · ${entry.ip}` : ""}`;
}

/** {name} of the sentences: his account's name, the file's, or "this driver". */
export function nameOfFile(account: DriverAccount | null, label: string | null): string {
  return shownName(account?.name ?? label);
}
