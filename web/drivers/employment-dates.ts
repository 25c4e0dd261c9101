// A driver's employment dates: the day he left, the day he was hired, correcting them and
// bringing a past driver back under the 30-day re-hire rule. The rules and the texts are
// pure; each flow asks its questions and sends its request through what it is handed, so
// the roster and the driver's file run the same flow.

import { asRecord } from "@/shell/answer-records";
import { dayLabel, daysInclusive } from "@/shell/calendar";
import { refusalText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { isoDateIn, readInstant } from "@/shell/formats";
import { readCalendarDate } from "@/shell/form-values";

/** How many days after leaving a driver still simply returns (49 CFR 382.301(b)). */
export const REHIRE_DAYS = 30;
export const REASON_MOST = 300;

export const NOT_A_DAY = "Write the day as YYYY-MM-DD, for example 2026-07-23. Nothing was changed.";
export const NOT_A_HIRE_DAY = "Write the day as YYYY-MM-DD, for example 2026-06-24. Nothing was changed.";
export const LEFT_IN_FUTURE = "The day he left cannot be in the future. Nothing was changed.";
export const STARTED_IN_FUTURE = "The day he started cannot be in the future. Nothing was changed.";
export const CORRECT_FIRST =
  "Nothing was changed. Correct the day he left with “Correct the dates”, then bring him back — the 30-day rule will count from the corrected day.";
export const RETURN_FAILED = "He could not be brought back just now.";
export const EMPLOYMENT_FAILED = "That could not be done just now.";
export const SAME_DATES = "Those are the dates already recorded. Nothing was changed.";
export const LEFT_NEVER_RECORDED = "The day he left was never recorded. Give it as well, so his last stint can be closed. Nothing was changed.";
export const NO_REASON = "Say in a few words why the dates are being corrected. Nothing was changed.";
export const REASON_TOO_LONG = "Keep the reason to 300 characters. Nothing was changed.";

const COUNTED_FROM =
  "The 30-day re-hire rule (49 CFR 382.301(b)) and the three years his file is kept (391.51(d)) both count from this day";

/** The dates of the account the flows work on. */
export interface EmploymentPerson {
  id: string;
  name?: string | null;
  hiredOn?: string | null;
  leftOn?: string | null;
}

/** What Motive and the fuel cards hold of him, each as a day in the fleet's zone. */
export interface DutySpan {
  firstDvirDay: string | null;
  lastDvirDay: string | null;
  lastFuelDay: string | null;
}

/** The day a service time falls on in `zone`; a bare calendar date is that day already. */
export function fleetDayOf(value: unknown, zone: string = fleetTimezone()): string | null {
  const day = readCalendarDate(value);
  if (day) return day;
  const instant = readInstant(value);
  if (!instant) return null;
  try {
    return isoDateIn(instant, zone);
  } catch {
    return isoDateIn(instant);
  }
}

export function readDutySpan(answer: unknown, zone?: string): DutySpan {
  const span = asRecord(answer);
  return {
    firstDvirDay: fleetDayOf(span?.firstDvirAt, zone),
    lastDvirDay: fleetDayOf(span?.lastDvirAt, zone),
    lastFuelDay: fleetDayOf(span?.lastFuelAt, zone),
  };
}

/** Whole calendar days from `from` to `to` (negative when `to` is earlier). */
export function daysBetween(from: string, to: string): number {
  return daysInclusive(from, to) - 1;
}

export function shownName(name: unknown, fallback = "this driver"): string {
  return typeof name === "string" && name.trim() !== "" ? name.trim() : fallback;
}

const recorded = (day: unknown): string | null => readCalendarDate(day);

function ago(days: number): string {
  if (days <= 0) return "today";
  return days === 1 ? "yesterday" : `${days} days ago`;
}

/** "Motive last saw Rita drive on Mar 5, 2026." and the fuel line when there is one. */
export function motiveLine(name: string, span: DutySpan): string {
  let line = span.lastDvirDay ? `Motive last saw ${name} drive on ${dayLabel(span.lastDvirDay)}.` : `Motive has no inspection report from ${name}.`;
  if (span.lastFuelDay) line += ` The last fuel bought under his name was on ${dayLabel(span.lastFuelDay)}.`;
  return line;
}

/** `span` is null when the duty span could not be read: then Motive is not mentioned. */
export function leavingDayQuestion(name: string, span: DutySpan | null): string {
  const motive = span ? ` ${motiveLine(name, span)}` : "";
  return `When did ${name} leave? Write the day as YYYY-MM-DD.${motive}\n\n${COUNTED_FROM}, so give the day he really left — not the day this button is pressed.`;
}

/** The last inspection report's day, unless it falls before his hire day. */
function lastSeenDriving(span: DutySpan | null, hiredOn: unknown): string | null {
  const last = span?.lastDvirDay ?? null;
  const hired = recorded(hiredOn);
  if (!last || (hired && last < hired)) return null;
  return last;
}

export type DayCheck = { day: string } | { problem: string };

/** A day typed into a question: a real day, and not after `today` unless the future is allowed. */
export function checkDay(text: string, today: string, { notADay = NOT_A_DAY, future = LEFT_IN_FUTURE as string | null } = {}): DayCheck {
  const day = readCalendarDate(text);
  if (!day) return { problem: notADay };
  if (future !== null && day > today) return { problem: future };
  return { day };
}

export interface Question {
  text: string;
  /** The question warns that Motive saw him drive long after he is recorded as leaving. */
  warned: boolean;
}

export function bringBackQuestion(person: EmploymentPerson, span: DutySpan | null, today: string): Question {
  const name = shownName(person.name);
  const leftOn = recorded(person.leftOn);
  if (!leftOn) {
    return {
      text: `Bring ${name} back?\n\nThe day he left was not recorded, so the 30-day rule cannot be applied on its own — you will be asked for it.`,
      warned: false,
    };
  }
  const gone = daysBetween(leftOn, today);
  const main =
    gone > REHIRE_DAYS
      ? `Bring ${name} back as a re-hire?\n\nHe left ${ago(gone)} — more than 30 days, so under 49 CFR 382.301(b) this is a new hire. His file is kept, but the once-per-employment papers (application, previous-employer inquiries, pre-employment drug test, Clearinghouse query, road test) will show as missing until new ones dated after he left are filed.`
      : `Bring ${name} back?\n\nHe left ${ago(gone)} — within 30 days, so he simply returns. Nothing in his file is asked for again.`;
  const seen = lastSeenDriving(span, person.hiredOn);
  if (gone >= 0 && gone <= REHIRE_DAYS && seen && daysBetween(seen, today) > REHIRE_DAYS) {
    const warning = `Motive last saw ${name} drive on ${dayLabel(seen)} — ${daysBetween(seen, today)} days ago. If he left then, this is a re-hire: correct the leaving day first with “Correct the dates”.`;
    return { text: `${warning} Press Cancel to do that.\n\n${main}`, warned: true };
  }
  return { text: main, warned: false };
}

export function returnResult(name: string, rehired: boolean): string {
  return rehired
    ? `${name} is back as a re-hire. His file now asks for the once-per-employment papers again — open it to see which.`
    : `${name} is back on the roster.`;
}

export function leaveQuestion(name: string, day: string): string {
  return `Move ${name} to Past drivers as of ${dayLabel(day)}?\n\nHe comes off the roster, the alerts and the audit list. His file stays exactly as it is, kept for three years (49 CFR 391.51). If he comes back within 30 days he simply returns; after that he is re-hired, and the once-per-employment papers are asked for again.`;
}

export function leaveResult(name: string, day: string): string {
  return `${name} is in Past drivers as of ${dayLabel(day)}. His file is kept; nothing was removed.`;
}

const recordedAs = (day: string | null, none: string) => (day ? ` It is recorded as ${dayLabel(day)}.` : none);

export function correctLeftQuestion(name: string, leftOn: string | null, span: DutySpan | null): string {
  const motive = span ? ` ${motiveLine(name, span)}` : "";
  return `The day ${name} left, written as YYYY-MM-DD.${recordedAs(leftOn, " No day is recorded.")}${motive}\n\n${COUNTED_FROM}. Leave it as it is to keep it.`;
}

export function correctHiredQuestion(name: string, hiredOn: string | null, span: DutySpan | null): string {
  const first = span?.firstDvirDay ? ` Motive first saw him drive on ${dayLabel(span.firstDvirDay)}.` : "";
  const keep = hiredOn ? "Leave it as it is to keep it." : "Leave it empty if it is not known.";
  return `The day ${name} started, written as YYYY-MM-DD.${recordedAs(hiredOn, " No day is recorded.")}${first}\n\n${keep}`;
}

export function reasonQuestion(name: string): string {
  return `Why are ${name}'s dates being corrected? A few words, kept on his file with your name — for example: “Motive last saw him drive on Jul 23; Left the company was pressed on Oct 20.”`;
}

export interface DateChanges {
  leftOn?: string;
  hiredOn?: string;
}

/** What a correction sends, or why it stops: `left` and `hired` are the days given ("" for none). */
export function dateChanges(person: EmploymentPerson, left: string, hired: string): { changes: DateChanges } | { problem: string } {
  const leftOn = recorded(person.leftOn);
  const hiredOn = recorded(person.hiredOn);
  const changes: DateChanges = {};
  if (left && left !== leftOn) changes.leftOn = left;
  if (hired && hired !== hiredOn) changes.hiredOn = hired;
  if (!changes.leftOn && !changes.hiredOn) return { problem: SAME_DATES };
  const endDay = changes.leftOn ?? leftOn;
  if (!endDay) return { problem: LEFT_NEVER_RECORDED };
  const startDay = changes.hiredOn ?? hiredOn;
  if (startDay && startDay > endDay) {
    return { problem: `He cannot have left on ${dayLabel(endDay)} if he started on ${dayLabel(startDay)}. Check the two dates. Nothing was changed.` };
  }
  return { changes };
}

export function checkReason(text: string): { reason: string } | { problem: string } {
  const reason = text.trim();
  if (!reason) return { problem: NO_REASON };
  if (reason.length > REASON_MOST) return { problem: REASON_TOO_LONG };
  return { reason };
}

export function correctionResult(name: string, changes: DateChanges): string {
  const parts = [changes.hiredOn ? `started on ${dayLabel(changes.hiredOn)}` : null, changes.leftOn ? `left on ${dayLabel(changes.leftOn)}` : null].filter(Boolean);
  let text = `${name}'s dates are corrected: ${parts.join(", ")}.`;
  if (changes.leftOn) text += " The 30-day re-hire rule and the three years his file is kept now count from the day he left.";
  return `${text} The change is kept on his file with your name and the reason.`;
}

export function hiredOnQuestion(name: string, hiredOn: string | null): string {
  const now = hiredOn ? ` It is recorded as ${hiredOn}.` : " None is recorded yet.";
  return `The day ${name} started working here, written as YYYY-MM-DD.${now}\n\nThe annual MVR, the annual review and the annual Clearinghouse query are owed a year after this day, so a day later than the real one hides papers that are already overdue. The change is recorded with your name.`;
}

export function hiredOnResult(name: string, day: string): string {
  return `${name} started on ${day}. The yearly papers in the file now count from that day.`;
}

// The flows.

/** The questions a flow asks (the webview's own confirm and prompt, or a test's answers). */
export interface Asker {
  confirm(question: string): boolean | Promise<boolean>;
  /** Null when the user cancelled. */
  prompt(question: string, initial: string): string | null | Promise<string | null>;
}

/** The service's employment requests of one account. */
export interface EmploymentServer {
  dutySpan(id: string): Promise<unknown>;
  giveBack(id: string, body: { leftOn?: string }): Promise<unknown>;
  leave(id: string, body: { on: string }): Promise<unknown>;
  correctDates(id: string, body: DateChanges & { reason: string }): Promise<unknown>;
  hiredOn(id: string, body: { on: string }): Promise<unknown>;
}

export interface FlowContext {
  ask: Asker;
  server: EmploymentServer;
  /** Today in the fleet's zone. */
  today: string;
}

export type Outcome =
  | { kind: "stopped" }
  /** Nothing was sent: the sentence says why, or what to do first. */
  | { kind: "problem"; text: string }
  | { kind: "note"; text: string }
  | { kind: "done"; text: string; rehired?: boolean };

const STOPPED: Outcome = { kind: "stopped" };

/** A failed read counts as no duty span. */
async function spanOf(server: EmploymentServer, id: string): Promise<DutySpan | null> {
  try {
    return readDutySpan(await server.dutySpan(id));
  } catch {
    return null;
  }
}

async function send(request: () => Promise<unknown>, fallback: string, done: (answer: unknown) => Outcome): Promise<Outcome> {
  let answer: unknown;
  try {
    answer = await request();
  } catch (failure) {
    return { kind: "problem", text: refusalText(failure, fallback) };
  }
  return done(answer);
}

export async function bringBack(person: EmploymentPerson, { ask, server, today }: FlowContext): Promise<Outcome> {
  const name = shownName(person.name);
  const span = await spanOf(server, person.id);
  const question = bringBackQuestion(person, span, today);
  if (!(await ask.confirm(question.text))) return question.warned ? { kind: "note", text: CORRECT_FIRST } : STOPPED;
  const body: { leftOn?: string } = {};
  if (!recorded(person.leftOn)) {
    const typed = await ask.prompt(leavingDayQuestion(name, span), lastSeenDriving(span, person.hiredOn) ?? "");
    if (typed === null) return STOPPED;
    const checked = checkDay(typed, today);
    if ("problem" in checked) return { kind: "problem", text: checked.problem };
    body.leftOn = checked.day;
  }
  return send(() => server.giveBack(person.id, body), RETURN_FAILED, (answer) => {
    const rehired = asRecord(answer)?.rehired === true;
    return { kind: "done", text: returnResult(name, rehired), rehired };
  });
}

export async function leaveCompany(person: EmploymentPerson, { ask, server, today }: FlowContext): Promise<Outcome> {
  const name = shownName(person.name);
  const span = await spanOf(server, person.id);
  const typed = await ask.prompt(leavingDayQuestion(name, span), lastSeenDriving(span, person.hiredOn) ?? today);
  if (typed === null) return STOPPED;
  const checked = checkDay(typed, today);
  if ("problem" in checked) return { kind: "problem", text: checked.problem };
  if (!(await ask.confirm(leaveQuestion(name, checked.day)))) return STOPPED;
  return send(() => server.leave(person.id, { on: checked.day }), EMPLOYMENT_FAILED, () => ({ kind: "done", text: leaveResult(name, checked.day) }));
}

/** An empty answer keeps the recorded day; anything else must be a day, and not a future one. */
function keptOrDay(typed: string, today: string, future: string): { day: string } | { problem: string } {
  return typed.trim() === "" ? { day: "" } : checkDay(typed, today, { future });
}

export async function correctDates(person: EmploymentPerson, { ask, server, today }: FlowContext): Promise<Outcome> {
  const name = shownName(person.name);
  const leftOn = recorded(person.leftOn);
  const hiredOn = recorded(person.hiredOn);
  const span = await spanOf(server, person.id);

  const leftTyped = await ask.prompt(correctLeftQuestion(name, leftOn, span), leftOn ?? span?.lastDvirDay ?? "");
  if (leftTyped === null) return STOPPED;
  const left = keptOrDay(leftTyped, today, LEFT_IN_FUTURE);
  if ("problem" in left) return { kind: "problem", text: left.problem };

  const hiredTyped = await ask.prompt(correctHiredQuestion(name, hiredOn, span), hiredOn ?? "");
  if (hiredTyped === null) return STOPPED;
  const hired = keptOrDay(hiredTyped, today, STARTED_IN_FUTURE);
  if ("problem" in hired) return { kind: "problem", text: hired.problem };

  const planned = dateChanges(person, left.day, hired.day);
  if ("problem" in planned) return { kind: "problem", text: planned.problem };

  const reasonTyped = await ask.prompt(reasonQuestion(name), "");
  if (reasonTyped === null) return STOPPED;
  const reason = checkReason(reasonTyped);
  if ("problem" in reason) return { kind: "problem", text: reason.problem };

  const { changes } = planned;
  return send(() => server.correctDates(person.id, { ...changes, reason: reason.reason }), EMPLOYMENT_FAILED, () => ({
    kind: "done",
    text: correctionResult(name, changes),
  }));
}

export async function setHiredOn(person: EmploymentPerson, { ask, server, today }: FlowContext): Promise<Outcome> {
  const name = shownName(person.name);
  const hiredOn = recorded(person.hiredOn);
  const typed = await ask.prompt(hiredOnQuestion(name, hiredOn), hiredOn ?? "");
  if (typed === null) return STOPPED;
  // A hire day ahead is allowed: a driver may be entered before his first day.
  const checked = checkDay(typed, today, { notADay: NOT_A_HIRE_DAY, future: null });
  if ("problem" in checked) return { kind: "problem", text: checked.problem };
  return send(() => server.hiredOn(person.id, { on: checked.day }), EMPLOYMENT_FAILED, () => ({ kind: "done", text: hiredOnResult(name, checked.day) }));
}
