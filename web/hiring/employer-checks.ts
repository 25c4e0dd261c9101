// The inquiry of a driver's previous employers (49 CFR 391.23(d), (e)): each employer's
// check with its attempts, how its row on the application reads, and the forms that log
// a call, close a check and correct an address. Pure, so that the driver file reads the
// same answer of /hiring/employer-checks with it.

import { asRecord, idOf, readEach, trimmedOf, type Json } from "@/shell/answer-records";
import { addDays } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import { formatFleetDateTime, formatLocalDate, isoDateIn, readInstant, toIsoDate } from "@/shell/formats";
import { readEmployer, periodText, testingModeLabel, type Employer } from "./applicant-model";
import { looksLikeEmail } from "./new-candidate-model";
import { phoneShown } from "./phone-number";

export { readEmployer, type Employer } from "./applicant-model";

const fleetDay = (value: string | null): string => formatLocalDate(value, fleetTimezone());

export const ATTEMPT_METHODS = ["phone", "fax", "mail", "email", "link"] as const;
const METHOD_LABELS: Record<string, string> = { phone: "Phone call", fax: "Fax", mail: "Mail", email: "E-mail", link: "Request link" };
export const methodLabel = (method: string): string => METHOD_LABELS[method] ?? method;
/** The ways the office logs an attempt by hand. */
export const LOGGED_METHODS = ["phone", "fax", "mail", "email"] as const;

const CLOSE_REASONS: Record<string, string> = { responded: "Answered", good_faith: "Good-faith effort, no answer", not_required: "Not required" };
export const closeReasonLabel = (reason: string): string => CLOSE_REASONS[reason] ?? reason;

const DELIVERIES: Record<string, string> = { sent: "Sent", delivered: "Delivered", bounced: "Bounced — not counted", complained: "Marked as spam" };
export const deliveryLabel = (delivery: string): string => DELIVERIES[delivery] ?? delivery;

export interface Attempt {
  method: string;
  at: string | null;
  byName: string | null;
  note: string | null;
  automatic: boolean;
  delivery: string | null;
  deliveryDetail: string | null;
}

export interface Declined {
  at: string | null;
  respondentName: string | null;
  respondentTitle: string | null;
  respondentPhone: string | null;
  reason: string | null;
  reasonWithheld: boolean;
}

export interface EmployerCheck {
  employerId: string;
  sentTo: string | null;
  firstSentAt: string | null;
  respondedAt: string | null;
  closedAt: string | null;
  closedReason: string | null;
  closedNote: string | null;
  closedByName: string | null;
  attempts: Attempt[];
  nextAutomatic: { kind: string; on: string | null } | null;
  declined: Declined | null;
  response: Json | null;
  responseWithheld: boolean;
}

function readAttempt(value: unknown): Attempt | null {
  const fields = asRecord(value);
  const method = fields ? trimmedOf(fields.method) : null;
  if (!fields || !method) return null;
  return {
    method,
    at: trimmedOf(fields.at),
    byName: trimmedOf(fields.byName),
    note: trimmedOf(fields.note),
    automatic: fields.automatic === true,
    delivery: trimmedOf(fields.delivery),
    deliveryDetail: trimmedOf(fields.deliveryDetail),
  };
}

function readDeclined(value: unknown): Declined | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    at: trimmedOf(fields.at),
    respondentName: trimmedOf(fields.respondentName),
    respondentTitle: trimmedOf(fields.respondentTitle),
    respondentPhone: trimmedOf(fields.respondentPhone),
    reason: trimmedOf(fields.reason),
    reasonWithheld: fields.reasonWithheld === true,
  };
}

export function readEmployerCheck(value: unknown): EmployerCheck | null {
  const fields = asRecord(value);
  const employerId = fields ? idOf(fields.employerId) : null;
  if (!fields || !employerId) return null;
  const next = asRecord(fields.nextAutomatic);
  const kind = next ? trimmedOf(next.kind) : null;
  return {
    employerId,
    sentTo: trimmedOf(fields.sentTo),
    firstSentAt: trimmedOf(fields.firstSentAt),
    respondedAt: trimmedOf(fields.respondedAt),
    closedAt: trimmedOf(fields.closedAt),
    closedReason: trimmedOf(fields.closedReason),
    closedNote: trimmedOf(fields.closedNote),
    closedByName: trimmedOf(fields.closedByName),
    attempts: readEach(fields.attempts, readAttempt),
    nextAutomatic: next && kind ? { kind, on: trimmedOf(next.on) } : null,
    declined: readDeclined(fields.declined),
    response: asRecord(fields.response),
    responseWithheld: fields.responseWithheld === true,
  };
}

export const readEmployerChecks = (value: unknown): EmployerCheck[] => readEach(value, readEmployerCheck);

/** Attempts that count: a bounced e-mail reached nobody. */
export const countingAttempts = (check: EmployerCheck | null): Attempt[] => (check ? check.attempts.filter((attempt) => attempt.delivery !== "bounced") : []);
export const bouncedAttempts = (check: EmployerCheck | null): number => (check ? check.attempts.filter((attempt) => attempt.delivery === "bounced").length : 0);

// The employer-check answer of a driver's file.

export interface EmployerCheckContext {
  holder: string | null;
  driver: { id: string | null; active: boolean } | null;
  release: { title: string | null; signedAt: string | null; usable: boolean; problem: string | null } | null;
  openRosterApplication: { id: string; createdAt: string | null } | null;
  window: { endsOn: string | null; source: string | null } | null;
  firstAskCloses: number;
}

export interface EmployerCheckAnswer {
  /** Absent when no application holds the checks. */
  id: string | null;
  context: EmployerCheckContext;
  employerRequestsApprovedAt: string | null;
  employersToVerify: string[];
  employerChecks: EmployerCheck[];
  employerWindowEndsOn: string | null;
  employerWindowSource: string | null;
  drugAlcoholAskedOf: string[];
  submittedAt: string | null;
  createdAt: string | null;
  employers: Employer[];
}

const ids = (value: unknown): string[] => readEach(value, (entry) => idOf(entry));

export function readEmployerCheckAnswer(answer: unknown): EmployerCheckAnswer | null {
  const fields = asRecord(answer);
  if (!fields) return null;
  const context = asRecord(fields.context) ?? {};
  const driver = asRecord(context.driver);
  const release = asRecord(context.release);
  const open = asRecord(context.openRosterApplication);
  const openId = open ? idOf(open.id) : null;
  const window = asRecord(context.window);
  const closes = typeof context.firstAskCloses === "number" && Number.isFinite(context.firstAskCloses) ? Math.trunc(context.firstAskCloses) : 0;
  const applicant = asRecord(fields.applicant);
  return {
    id: idOf(fields.id),
    context: {
      holder: trimmedOf(context.holder),
      driver: driver ? { id: idOf(driver.id), active: driver.active !== false } : null,
      release: release ? { title: trimmedOf(release.title), signedAt: trimmedOf(release.signedAt), usable: release.usable === true, problem: trimmedOf(release.problem) } : null,
      openRosterApplication: open && openId ? { id: openId, createdAt: trimmedOf(open.createdAt) } : null,
      window: window ? { endsOn: trimmedOf(window.endsOn), source: trimmedOf(window.source) } : null,
      firstAskCloses: closes,
    },
    employerRequestsApprovedAt: trimmedOf(fields.employerRequestsApprovedAt),
    employersToVerify: ids(fields.employersToVerify),
    employerChecks: readEmployerChecks(fields.employerChecks),
    employerWindowEndsOn: trimmedOf(fields.employerWindowEndsOn),
    employerWindowSource: trimmedOf(fields.employerWindowSource),
    drugAlcoholAskedOf: ids(fields.drugAlcoholAskedOf),
    submittedAt: trimmedOf(fields.submittedAt),
    createdAt: trimmedOf(fields.createdAt),
    employers: readEach(applicant?.employers ?? fields.employers, readEmployer),
  };
}

/** "Employers of the 3 years before {date} (…)": the window's end and whether it is his hire date. */
export function periodLine(window: { endsOn: string | null; source: string | null }): string | null {
  if (!window.endsOn) return null;
  const why = window.source === "hire_date" || window.source === "hired_on" ? "his hire date" : "his application date — his hire date is not on his account";
  return `Employers of the 3 years before ${fleetDay(window.endsOn)} (${why}).`;
}

// One employer's row.

export const NO_NAME = "Employer with no name given";
export const nameOf = (employer: Employer | null): string => employer?.name ?? NO_NAME;

/** Who the employer is, in one line: where, when, the job, and whose drug and alcohol testing it fell under. */
export function employerLine(employer: Employer | null, askedDirectly: boolean): string {
  if (!employer) return "Not on the application anymore.";
  const mode = testingModeLabel(employer.testedUnder);
  let testing: string | null = null;
  if (mode) testing = `tested under ${mode}`;
  else if (employer.dotTested) testing = "DOT-tested job";
  if (testing && askedDirectly) testing += " — drug & alcohol history asked directly";
  else if (testing && !mode) testing += " — drug & alcohol history from the Clearinghouse";
  const parts = [
    [employer.city, employer.state].filter(Boolean).join(", ") || null,
    periodText(employer.from, employer.to),
    employer.position,
    employer.droveCmv === true ? "drove a CMV" : employer.droveCmv === false ? "no CMV" : null,
    testing,
  ];
  return parts.filter(Boolean).join(" · ");
}

export function employerContactLine(employer: Employer | null): string {
  const parts = employer ? [employer.contactName, employer.phone ? phoneShown(employer.phone) : null, employer.email, employer.fax ? `fax ${employer.fax}` : null].filter(Boolean) : [];
  return parts.length ? parts.join(" · ") : "No contact details given.";
}

export type RowState = "answered" | "closed" | "remind" | "send" | "no_email" | "needs_release";

export interface RowItem {
  key: string;
  label: string;
  state: string;
  need: string | null;
  employerId: string | null;
}

export interface EmployerRowFile {
  employerId: string | null;
}

export interface EmployerRow<F extends EmployerRowFile = EmployerRowFile> {
  employerId: string;
  employer: Employer | null;
  check: EmployerCheck | null;
  item: RowItem | null;
  files: F[];
  state: RowState;
}

export interface EmployerRowsInput<F extends EmployerRowFile> {
  employers: readonly Employer[];
  employerChecks: readonly EmployerCheck[];
  employersToVerify: readonly string[];
  items: readonly RowItem[];
  files: readonly F[];
  releaseSigned: boolean;
}

export function rowState(employer: Employer | null, check: EmployerCheck | null, releaseSigned: boolean): RowState {
  if (check?.respondedAt) return "answered";
  if (check?.closedAt) return "closed";
  if (!releaseSigned) return "needs_release";
  if (check?.firstSentAt) return "remind";
  return employer?.email || check?.sentTo ? "send" : "no_email";
}

/** The rows: first the employers the 30-day items name, then the rest to verify, each once. */
export function employerRows<F extends EmployerRowFile>(input: EmployerRowsInput<F>): EmployerRow<F>[] {
  const order: string[] = [];
  for (const id of [...input.items.map((item) => item.employerId), ...input.employersToVerify]) if (id && !order.includes(id)) order.push(id);
  return order.map((employerId) => {
    const employer = input.employers.find((one) => one.id === employerId) ?? null;
    const check = input.employerChecks.find((one) => one.employerId === employerId) ?? null;
    return {
      employerId,
      employer,
      check,
      item: input.items.find((one) => one.employerId === employerId) ?? null,
      files: input.files.filter((file) => file.employerId === employerId),
      state: rowState(employer, check, input.releaseSigned),
    };
  });
}

export const rowOpen = (row: EmployerRow): boolean => row.state !== "answered" && row.state !== "closed";

/** The row's state symbol: its 30-day item's, else done, waiting once sent, else needed. */
export function rowSymbolState(row: EmployerRow): "ok" | "waiting" | "missing" | "blocked" {
  const known = row.item?.state;
  if (known === "ok" || known === "waiting" || known === "missing" || known === "blocked") return known;
  if (!rowOpen(row)) return "ok";
  return row.check?.firstSentAt ? "waiting" : "missing";
}

const counted = (count: number, one: string, many = `${one}s`) => `${count} ${count === 1 ? one : many}`;

/** The day 30 days after a sent request: when the employer's own time runs out. */
export function thirtyDaysAfter(at: string | null): string | null {
  const sent = readInstant(at);
  return sent ? addDays(isoDateIn(sent, fleetTimezone()), 30) : null;
}

export function checkLine(check: EmployerCheck | null): string {
  if (check?.respondedAt) return `Answered ${formatFleetDateTime(check.respondedAt)}${respondent(check) ? ` by ${respondent(check)}` : ""}.`;
  if (check?.closedAt) {
    const by = [check.closedByName, fleetDay(check.closedAt)].filter(Boolean).join(", ");
    return `Closed — ${closeReasonLabel(check.closedReason ?? "good_faith")}${check.closedNote ? `: ${check.closedNote}` : ""}${by ? ` (${by})` : ""}.`;
  }
  if (!check || (!check.firstSentAt && check.attempts.length === 0)) return "Not asked yet.";
  const parts: string[] = [];
  if (check.firstSentAt) {
    parts.push(`Request e-mailed${check.sentTo ? ` to ${check.sentTo}` : ""} ${fleetDay(check.firstSentAt)}`);
    const runs = thirtyDaysAfter(check.firstSentAt);
    if (runs) parts.push(`their 30 days run to ${formatLocalDate(runs)}`);
  }
  const counting = countingAttempts(check);
  const bounced = bouncedAttempts(check);
  const last = [...check.attempts].sort((a, b) => (a.at ?? "").localeCompare(b.at ?? "")).at(-1);
  if (last) {
    const thatCount = bounced ? ` that count (${counted(bounced, "e-mail")} bounced)` : "";
    parts.push(`${counted(counting.length, "attempt")}${thatCount}, last ${methodLabel(last.method).toLowerCase()} ${fleetDay(last.at)}`);
  }
  return `${parts.join(" · ")}.`;
}

function respondent(check: EmployerCheck): string | null {
  const name = trimmedOf(check.response?.respondentName);
  return name;
}

export function declinedLines(declined: Declined): { lines: string[]; reason: string | null; withheld: boolean } {
  const who = [declined.respondentName, declined.respondentTitle].filter(Boolean).join(", ");
  const lines = [`Declined to answer${declined.at ? ` ${formatFleetDateTime(declined.at)}` : ""}${who ? ` — ${who}` : ""}`];
  if (declined.respondentPhone) lines.push(`Their phone: ${phoneShown(declined.respondentPhone)}`);
  return { lines, reason: declined.reason ? `Reason given: “${declined.reason}”` : null, withheld: declined.reasonWithheld };
}

const NEXT_STEPS: Record<string, string> = {
  request: "the request is e-mailed",
  reminder: "a reminder is e-mailed",
  good_faith: "the good-faith record is compiled and the check closed, unless they answer first",
  good_faith_close: "the good-faith record is compiled and the check closed, unless they answer first",
  close: "the good-faith record is compiled and the check closed, unless they answer first",
};

const NOT_AUTOMATIC: Record<string, string> = {
  office_approval: "Nothing goes to this employer by itself until the employer list is approved.",
  same_address:
    "Not sent automatically: an employer listed earlier has the same address, and one address gets one e-mail. Send it from here if it is a separate request.",
  address_limit: "Not sent automatically: the app writes to at most 10 addresses on one application. Check the address, then send it from here.",
  bounced:
    "The last e-mail to this address bounced and reached nobody, so nothing more goes to it by itself. Correct the address and send again, or call or fax them.",
  complained:
    "Someone at this address marked an e-mail from us as spam, so nothing more goes to it by itself. It still counts as an attempt. Send from here only if they ask for it, or call or fax them.",
};

/** What happens next by itself, or why nothing does; null when the answer says neither. */
export function nextAutomaticLine(next: EmployerCheck["nextAutomatic"]): string | null {
  if (!next) return null;
  if (next.on) return `Next, automatically on ${fleetDay(next.on)}: ${NEXT_STEPS[next.kind] ?? next.kind.replace(/_/g, " ")}.`;
  return NOT_AUTOMATIC[next.kind] ?? null;
}

/** A request whose employer's 30 days end after his own deadline: the office has to act before the app does. */
export function deadlineWarning(check: EmployerCheck | null, deadline: string | null): string | null {
  const due = toIsoDate(deadline);
  const runs = check?.firstSentAt ? thirtyDaysAfter(check.firstSentAt) : null;
  if (!due || !runs || runs <= due) return null;
  return `His 30-day deadline is ${formatLocalDate(due)} (391.23(c)(1)), but the automatic good-faith record is not due until ${formatLocalDate(runs)} — call or fax now so this check is closed in time.`;
}

export const NO_EMAIL = "No e-mail address for this employer. Call or fax them and log it here.";

export function attemptsSummary(check: EmployerCheck): string {
  const bounced = bouncedAttempts(check);
  return `${counted(check.attempts.length, "attempt")} on record${bounced ? `, ${counted(bounced, "bounced e-mail")} not counted` : ""}`;
}

export function attemptLine(attempt: Attempt): string {
  const by = attempt.byName ? ` · ${attempt.byName}` : "";
  return `${methodLabel(attempt.method)} · ${formatFleetDateTime(attempt.at)}${by}${attempt.note ? ` — ${attempt.note}` : ""}${attempt.deliveryDetail ? ` (${attempt.deliveryDetail})` : ""}`;
}

/** The address a request goes to: the one corrected on the check, else the one he wrote. */
export const addressOf = (row: Pick<EmployerRow, "employer" | "check">): string | null => row.check?.sentTo ?? row.employer?.email ?? null;

export function sendQuestion(row: EmployerRow): string {
  const name = nameOf(row.employer);
  const address = addressOf(row) ?? "—";
  return row.state === "remind"
    ? `E-mail ${name} a reminder at ${address}?`
    : `E-mail ${name} at ${address} the request for his safety performance history, with his signed release attached?`;
}

/** What the page says once a request or reminder was asked for, from the answer's `delivery`. */
export function sentNotice(row: EmployerRow, answer: unknown): { text: string; problem: boolean } {
  const name = nameOf(row.employer);
  const email = asRecord(asRecord(asRecord(answer)?.delivery)?.email);
  if (email && email.sent === false) return { text: `The e-mail to ${name} did not go: ${trimmedOf(email.problem) ?? "no reason was given"}`, problem: true };
  return { text: row.state === "remind" ? `Reminder e-mailed to ${name}.` : `Request e-mailed to ${name}.`, problem: false };
}

// The three forms of an open row.

export const LOG_NOTE_MISSING = "Write what happened — who you reached and what they said.";

export function logBody(method: string, note: string): { body: { method: string; note: string }; notice: string } | { problem: string } {
  const text = note.trim();
  if (!text) return { problem: LOG_NOTE_MISSING };
  return { body: { method, note: text }, notice: `${methodLabel(method)} logged.` };
}

export type CloseReason = "good_faith" | "not_required";

export function closeBody(
  reason: CloseReason,
  note: string,
  { manager, check, name }: { manager: boolean; check: EmployerCheck | null; name: string },
): { body: { reason: CloseReason; note: string }; notice: string } | { problem: string } {
  const text = note.trim();
  if (!text) return { problem: "Write why it is being closed — the note is the record." };
  if (reason === "not_required") {
    if (!manager) return { problem: "Only a manager can close a check as not required." };
    if (text.length < 10) return { problem: "Say why this employer does not need to be asked — at least 10 characters." };
  } else {
    const counting = countingAttempts(check).length;
    if (counting === 0) {
      return {
        problem: bouncedAttempts(check)
          ? "A good-faith close needs at least one attempt on record, and a bounced e-mail does not count — correct the address and send again, or log a call first."
          : "A good-faith close needs at least one attempt on record — send the request or log a call first.",
      };
    }
    if (counting < 3 && !manager) {
      return {
        problem: `A good-faith close needs 3 attempts on record (${counting} so far). Send a reminder or log another call or fax, or ask a manager to close it with fewer.`,
      };
    }
    if (counting < 3 && text.length < 10) return { problem: `With ${counted(counting, "attempt")} instead of 3, say why no more can be made — at least 10 characters.` };
  }
  return { body: { reason, note: text }, notice: `${name}: closed.` };
}

export const notRequiredHint = (typed: string): string => `Required, at least 10 characters: why this employer does not need to be asked (${typed.trim().length} so far).`;

export function addressBody(typed: string, current: string | null): { body: { email: string }; notice: string } | { problem: string } {
  const email = typed.trim().toLowerCase();
  if (!email) return { problem: "Type the corrected e-mail address." };
  if (!looksLikeEmail(email)) return { problem: `“${email}” is not an e-mail address. Check it for a typo.` };
  if (current && email === current.trim().toLowerCase()) return { problem: "That is the address already on file. Type the corrected one, or send to it again from the row." };
  return { body: { email }, notice: `E-mail address corrected to ${email}.` };
}

export function addressHint(employer: Employer | null): string {
  const wrote = employer?.email ? `he wrote “${employer.email}”` : "he wrote none";
  return `An e-mail that bounced reached nobody and does not count as an attempt. Put the right address here — ${wrote}, and the history keeps it — then send again, or call or fax them.`;
}
