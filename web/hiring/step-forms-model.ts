// The forms that record each check before he drives: what they start from, what they
// refuse, and the body they send — only the values that changed from what is recorded.

import { fleetToday } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import { formatLocalDate, isoDateIn, readInstant } from "@/shell/formats";
import type { ClearinghouseStep, DrugTestException, DrugTestStep, MedicalStep, RoadTestStep } from "./application-model";

export const NOTHING_CHANGED = "Nothing has changed.";

export type StepSave<B> = { body: B; notice: string } | { problem: string };

/** The day a recorded date or time falls on in the fleet's zone, as a date field holds it; "" for none. */
export function dayOf(value: string | null): string {
  if (!value) return "";
  const text = value.trim();
  if (/^\d{4}-\d{2}-\d{2}$/.test(text)) return text;
  const at = readInstant(text);
  return at ? isoDateIn(at, fleetTimezone()) : "";
}

const inFuture = (day: string, today: string): boolean => day !== "" && day > today;

/** The entries of `wanted` that differ from `recorded`; null when none does. */
function changes<T extends object>(wanted: T, recorded: T): Partial<T> | null {
  const before = recorded as Record<string, unknown>;
  const changed = Object.fromEntries(Object.entries(wanted).filter(([key, value]) => value !== before[key])) as Partial<T>;
  return Object.keys(changed).length ? changed : null;
}

function saved<B>(body: B | null, notice: string): StepSave<B> {
  return body ? { body, notice } : { problem: NOTHING_CHANGED };
}

/** An empty box sends null, so that a value can be taken back. */
const orNull = (text: string): string | null => (text.trim() === "" ? null : text.trim());

// Clearinghouse.

export interface ClearinghouseForm {
  queriedAt: string;
  result: string;
}

export const clearinghouseForm = (step: ClearinghouseStep): ClearinghouseForm => ({ queriedAt: dayOf(step.queriedAt), result: step.result ?? "" });

export function clearinghouseSave(form: ClearinghouseForm, step: ClearinghouseStep, today: string = fleetToday()): StepSave<Partial<ClearinghouseForm>> {
  if (!form.queriedAt) return { problem: "Enter the day the query was run." };
  if (inFuture(form.queriedAt, today)) return { problem: "The query cannot be dated in the future." };
  if (!form.result) return { problem: "Pick what the Clearinghouse answered." };
  return saved(changes(form, clearinghouseForm(step)), "Clearinghouse query recorded.");
}

// The pre-employment drug test.

export interface DrugTestForm {
  orderedAt: string;
  clinic: string;
  collectedAt: string;
  result: string;
  resultAt: string;
}

export type DrugTestBody = Partial<Record<keyof DrugTestForm, string | null>>;

export const drugTestForm = (step: DrugTestStep): DrugTestForm => ({
  orderedAt: dayOf(step.orderedAt),
  clinic: step.clinic ?? "",
  collectedAt: dayOf(step.collectedAt),
  result: step.result ?? "",
  resultAt: dayOf(step.resultAt),
});

export function drugTestSave(form: DrugTestForm, step: DrugTestStep, today: string = fleetToday()): StepSave<DrugTestBody> {
  const { orderedAt, collectedAt, resultAt, result } = form;
  if ([orderedAt, collectedAt, resultAt].some((day) => inFuture(day, today))) return { problem: "A date here cannot be in the future." };
  if (orderedAt && !form.clinic.trim()) return { problem: "Name the clinic, so he knows where to go." };
  if (orderedAt && collectedAt && collectedAt < orderedAt) return { problem: "Collected before it was ordered? Check the dates." };
  if (result && !resultAt) return { problem: "Enter the day the result came back." };
  if (resultAt && !result) return { problem: "Pick the result." };
  if (collectedAt && resultAt && resultAt < collectedAt) return { problem: "The result is dated before the collection. Check the dates." };
  const wanted = { ...form, clinic: form.clinic.trim() };
  const changed = changes(wanted, drugTestForm(step));
  const body = changed ? (Object.fromEntries(Object.entries(changed).map(([key, value]) => [key, orNull(value as string)])) as DrugTestBody) : null;
  return saved(body, "Drug test recorded.");
}

// The 382.301(b) exception.

export const EXCEPTION_FACTS = [
  ["participatedWithin30Days", "He took part in a DOT controlled-substances testing program within the last 30 days."],
  ["testedWithin6MonthsOrRandom12Months", "In that program he was drug tested within the last 6 months, or was in its random testing for the last 12 months."],
  ["noViolationsKnownWithin6Months", "No previous employer we know of has a record of a drug or alcohol rule violation by him in the last 6 months."],
] as const;

export type ExceptionFact = (typeof EXCEPTION_FACTS)[number][0];

export interface ExceptionForm {
  participatedWithin30Days: boolean;
  testedWithin6MonthsOrRandom12Months: boolean;
  noViolationsKnownWithin6Months: boolean;
  programName: string;
  lastTestDate: string;
}

export interface ExceptionBody {
  exception: { participatedWithin30Days: boolean; testedWithin6MonthsOrRandom12Months: boolean; noViolationsKnownWithin6Months: boolean; programName: string; lastTestDate: string };
}

export const exceptionForm = (exception: DrugTestException | null): ExceptionForm => ({
  participatedWithin30Days: exception?.participatedWithin30Days ?? false,
  testedWithin6MonthsOrRandom12Months: exception?.testedWithin6MonthsOrRandom12Months ?? false,
  noViolationsKnownWithin6Months: exception?.noViolationsKnownWithin6Months ?? false,
  programName: exception?.programName ?? "",
  lastTestDate: dayOf(exception?.lastTestDate ?? null),
});

export function exceptionSave(form: ExceptionForm, exception: DrugTestException | null, today: string = fleetToday()): StepSave<ExceptionBody> {
  if (!EXCEPTION_FACTS.every(([key]) => form[key])) return { problem: "All three facts have to hold for the exception. If any does not, he takes the test." };
  if (!form.programName.trim()) return { problem: "Name the testing program you checked with." };
  if (!form.lastTestDate) return { problem: "Enter the date of his last test in that program." };
  if (inFuture(form.lastTestDate, today)) return { problem: "His last test cannot be dated in the future." };
  const wanted = { ...form, programName: form.programName.trim() };
  const same = exception?.documentedAt && !changes(wanted, exceptionForm(exception));
  return saved(same ? null : { exception: wanted }, "The 382.301(b) exception is documented.");
}

// The medical certificate.

export interface MedicalForm {
  expiresOn: string;
  examinerName: string;
  registryNumber: string;
  registryVerified: boolean;
}

export type MedicalBody = Partial<{ expiresOn: string | null; examinerName: string | null; registryNumber: string | null; registryVerified: boolean }>;

export const medicalForm = (step: MedicalStep): MedicalForm => ({
  expiresOn: dayOf(step.expiresOn),
  examinerName: step.examinerName ?? "",
  registryNumber: step.registryNumber ?? "",
  registryVerified: step.registryVerifiedAt !== null,
});

/** The warning under an expiry before today. */
export function expiredWarning(expiresOn: string, today: string = fleetToday()): string | null {
  return expiresOn && expiresOn < today ? `That certificate expired on ${formatLocalDate(expiresOn)}. He cannot drive on it.` : null;
}

export function medicalSave(form: MedicalForm, step: MedicalStep): StepSave<MedicalBody> {
  if (form.registryVerified && !form.registryNumber.trim()) return { problem: "Enter the examiner’s National Registry number before marking it verified." };
  const wanted = { ...form, examinerName: form.examinerName.trim(), registryNumber: form.registryNumber.trim() };
  const changed = changes(wanted, medicalForm(step));
  const body = changed
    ? (Object.fromEntries(Object.entries(changed).map(([key, value]) => [key, typeof value === "string" ? orNull(value) : value])) as MedicalBody)
    : null;
  return saved(body, "Medical certificate recorded.");
}

// The road test, or his CDL in place of it.

export interface RoadTestForm {
  mode: string;
  jobNeedsTankOrMultiTrailer: boolean;
  testedAt: string;
  examinerName: string;
}

export type RoadTestBody = Partial<{ mode: string; jobNeedsTankOrMultiTrailer: boolean; testedAt: string | null; examinerName: string | null }>;

export const roadTestForm = (step: RoadTestStep): RoadTestForm => ({
  mode: step.mode ?? "",
  jobNeedsTankOrMultiTrailer: step.jobNeedsTankOrMultiTrailer,
  testedAt: dayOf(step.testedAt),
  examinerName: step.examinerName ?? "",
});

export const CDL_NOT_FOR_TANKS = "A CDL does not stand in for the road test on tank vehicles or double/triple trailers. Give him a road test.";

export function roadTestSave(form: RoadTestForm, step: RoadTestStep, today: string = fleetToday()): StepSave<RoadTestBody> {
  if (!form.mode) return { problem: "Pick a road test, or his CDL in place of one." };
  if (form.mode === "road_test") {
    if (!form.testedAt) return { problem: "Enter the day of the road test." };
    if (!form.examinerName.trim()) return { problem: "Name the person who gave the road test." };
    if (inFuture(form.testedAt, today)) return { problem: "The road test cannot be dated in the future." };
  }
  // A CDL stands in for the test itself: its day and examiner are not sent.
  const wanted = form.mode === "road_test" ? { ...form, examinerName: form.examinerName.trim() } : { mode: form.mode, jobNeedsTankOrMultiTrailer: form.jobNeedsTankOrMultiTrailer };
  const recorded = roadTestForm(step);
  const changed = changes<Partial<RoadTestForm>>(wanted, recorded);
  const body = changed
    ? (Object.fromEntries(Object.entries(changed).map(([key, value]) => [key, typeof value === "string" && key !== "mode" ? orNull(value) : value])) as RoadTestBody)
    : null;
  return saved(body, "Road test recorded.");
}

// His return-to-duty papers.

export const MOST_RETURN_NOTE = 1000;

export function returnToDutySave(note: string, recorded: string | null): StepSave<{ documented: true; note: string }> {
  const text = note.trim();
  if (text.length < 10) return { problem: "Say what the documentation is — at least 10 characters, such as the SAP’s report and the negative return-to-duty test." };
  return saved(recorded !== null && text === recorded ? null : { documented: true, note: text }, "Recorded: his return-to-duty documentation is on file.");
}
