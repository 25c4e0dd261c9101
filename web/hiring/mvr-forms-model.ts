// The two forms of the driving-records panel: ordering a record from MVRcheck, with
// what its refusals mean, and recording an order placed in the MVRcheck portal.

import { ApiError } from "@/core/api-client";
import { serviceSentence } from "@/shell/error-text";
import { parseCalendarDate } from "@/shell/calendar";
import { readCalendarDate } from "@/shell/form-values";
import type { OrderType, Purpose, Subject } from "./mvr-model";

/** The boxes the order form can ask for, in the order they are shown. */
export const ASKABLE = ["state", "names", "dateOfBirth", "licenseNumber"] as const;
export type Askable = (typeof ASKABLE)[number];

export const PSP_FOR_CANDIDATES = "A PSP report is for a candidate only — FMCSA’s Pre-Employment Screening Program may not be used on a driver already on the roster.";
export const NO_SUBJECT = "This order is not about anybody yet.";
export const NOT_CERTIFIED = "Check the box that says there is a permissible purpose and his signed authorization. A driving record is a consumer report, and MVRcheck bills for each one ordered.";
export const NO_STATE = "Say which state the record is ordered from.";
export const STATE_CODE = "The state is its two-letter code, for example AZ.";
export const NOT_A_BIRTH_DATE = "His date of birth is not a real date. Use the form YYYY-MM-DD, for example 1984-03-09.";
export const ORDER_LICENSE = "A license number is letters, digits, spaces, dashes and asterisks, as it is printed on the license.";
export const LONG_NAME = "A name is at most 80 characters. Type it as it is printed on his license.";

/** The boxes asked: all of them for a driver; for a candidate those the server asked for, and the state of a state MVR. */
export function askedFields(subject: Subject["kind"], orderType: OrderType, requested: ReadonlySet<Askable>): Askable[] {
  if (subject === "driver") return [...ASKABLE];
  return ASKABLE.filter((field) => requested.has(field) || (field === "state" && orderType === "STATE_MVR"));
}

export interface OrderForm {
  orderType: OrderType;
  state: string;
  firstName: string;
  middleName: string;
  lastName: string;
  dateOfBirth: string;
  licenseNumber: string;
  certified: boolean;
  authorizationConfirmed: boolean;
}

export type OrderBody = {
  hiringId?: string;
  driverUserId?: string;
  orderType: OrderType;
  state?: string;
  firstName?: string;
  middleName?: string;
  lastName?: string;
  dateOfBirth?: string;
  licenseNumber?: string;
  certify: true;
  authorizationConfirmed?: true;
};

const TWO_CAPITALS = /^[A-Z]{2}$/;

function stateProblem(state: string, required: boolean): string | null {
  if (state === "") return required ? NO_STATE : null;
  return TWO_CAPITALS.test(state) ? null : STATE_CODE;
}

function birthDateProblem(text: string, now: number): string | null {
  const date = parseCalendarDate(text);
  if (!date) return NOT_A_BIRTH_DATE;
  const year = date.getUTCFullYear();
  return year < 1900 || year > new Date(now).getUTCFullYear() ? NOT_A_BIRTH_DATE : null;
}

const subjectFields = (subject: Subject | null) =>
  subject === null ? {} : subject.kind === "candidate" ? { hiringId: subject.hiringId } : { driverUserId: subject.driverUserId };

/** The order to send, or the first reason it cannot go. Only the asked boxes with something in them go. */
export function orderBody(subject: Subject | null, form: OrderForm, asked: readonly Askable[], now: number = Date.now()): { body: OrderBody } | { problem: string } {
  if (!subject) return { problem: NO_SUBJECT };
  if (subject.kind === "driver" && form.orderType === "PSP") return { problem: PSP_FOR_CANDIDATES };
  if (!form.certified) return { problem: NOT_CERTIFIED };
  const state = form.state.trim();
  const names = { firstName: form.firstName.trim(), middleName: form.middleName.trim(), lastName: form.lastName.trim() };
  const dateOfBirth = form.dateOfBirth.trim();
  const licenseNumber = form.licenseNumber.trim();
  const askedState = asked.includes("state");
  if (askedState) {
    const problem = stateProblem(state, form.orderType === "STATE_MVR");
    if (problem) return { problem };
  }
  if (asked.includes("dateOfBirth") && dateOfBirth !== "") {
    const problem = birthDateProblem(dateOfBirth, now);
    if (problem) return { problem };
  }
  if (asked.includes("licenseNumber") && licenseNumber !== "" && !/^[A-Za-z0-9 *-]{1,40}$/.test(licenseNumber)) return { problem: ORDER_LICENSE };
  if (asked.includes("names") && Object.values(names).some((name) => name.length > 80)) return { problem: LONG_NAME };

  const body: OrderBody = { ...subjectFields(subject), orderType: form.orderType, certify: true };
  if (askedState && state) body.state = state;
  if (asked.includes("names")) for (const [key, value] of Object.entries(names)) if (value) body[key as keyof typeof names] = value;
  if (asked.includes("dateOfBirth") && dateOfBirth) body.dateOfBirth = dateOfBirth;
  if (asked.includes("licenseNumber") && licenseNumber) body.licenseNumber = licenseNumber;
  if (subject.kind === "driver" && form.authorizationConfirmed) body.authorizationConfirmed = true;
  return { body };
}

// A refused order.

const NAMES = /\b(first|middle|last|given|family|full|legal)\s+name\b|\bsurname\b|\bhis name\b|\bname on (the |his )?licen[cs]e\b/i;
const BIRTH = /\bdate of birth\b|\bbirth ?date\b|\bbirthday\b|\bDOB\b/i;
const LICENSE = /\blicen[cs]e (number|no\b|#)|\bdriver['’]?s licen[cs]e\b|\b(DL|CDL) (number|no\b|#)/i;
// Phrases about state records say nothing of the state asked.
const STATE_RECORDS = /\bstate(['’]s)? (driving |motor vehicle )?(records?|MVRs?)\b|\bevery state\b|\bstate['’]s\b/gi;

/** The boxes a refusal's sentence names. */
export function fieldsNamed(sentence: string): Askable[] {
  const named: Askable[] = [];
  if (/\bstate\b/i.test(sentence.replace(STATE_RECORDS, " "))) named.push("state");
  if (NAMES.test(sentence)) named.push("names");
  if (BIRTH.test(sentence)) named.push("dateOfBirth");
  if (LICENSE.test(sentence)) named.push("licenseNumber");
  return named;
}

export type OrderFailure = {
  text: string;
  /** Nothing was ordered for sure: the box stays ticked. */
  settled: boolean;
  /** Boxes the refusal asks for. */
  ask: Askable[];
};

export const UNSETTLED_NOTE = "The checkmark has been taken off the box above, and the list below has been read again. Check it again when you mean to order.";

export function orderFailure(error: unknown): OrderFailure {
  const status = error instanceof ApiError ? error.status : 0;
  const sentence = serviceSentence(error);
  if (status >= 400 && status <= 499) {
    return { text: sentence ?? `The order was refused (${status}) and nothing was ordered.`, settled: true, ask: status === 400 && sentence ? fieldsNamed(sentence) : [] };
  }
  if (status === 503 && sentence) return { text: sentence, settled: false, ask: [] };
  const said = sentence ? (/[.!?…]$/.test(sentence) ? sentence : `${sentence}.`) : "No answer came back for this order.";
  return {
    text: `${said} It is not known whether MVRcheck took it. Look for the order in the list below and in the MVRcheck portal before ordering a second time.`,
    settled: false,
    ask: [],
  };
}

export function orderedText(answer: unknown): string {
  const number = typeof answer === "object" && answer !== null ? (answer as { providerOrderId?: unknown }).providerOrderId : null;
  const shown = typeof number === "string" && number.trim() ? ` — order ${number.trim()}` : "";
  return `Ordered from MVRcheck${shown}. The report comes back by itself and is filed when MVRcheck has it.`;
}

export function certificationText(carrierName: string | null): string {
  return `${carrierName?.trim() || "This carrier"} has a permissible purpose and his signed authorization for this report (15 U.S.C. 1681b(b)(2)). MVRcheck bills this order to your account.`;
}

// Recording an order placed in the portal.

export interface RecordForm {
  providerOrderId: string;
  orderType: OrderType;
  state: string;
  purpose: Purpose | "";
  licenseNumber: string;
  orderedOn: string;
}

export type RecordBody = {
  hiringId?: string;
  driverUserId?: string;
  providerOrderId: string;
  orderType: OrderType;
  state?: string;
  purpose?: Purpose;
  licenseNumber?: string;
  orderedOn?: string;
};

export function recordBody(subject: Subject | null, form: RecordForm): { body: RecordBody } | { problem: string } {
  if (subject?.kind === "driver" && form.orderType === "PSP") return { problem: PSP_FOR_CANDIDATES };
  if (!subject) return { problem: NO_SUBJECT };
  const number = form.providerOrderId.trim();
  if (number === "") return { problem: "Type the MVRcheck order number exactly as the portal shows it." };
  if (number.length > 80 || !/^[A-Za-z0-9][A-Za-z0-9._#/-]*$/.test(number)) return { problem: "The MVRcheck order number is letters, digits and . _ # / - only. Copy it from the portal." };
  const psp = form.orderType === "PSP";
  const state = psp ? "" : form.state.trim();
  if (!psp) {
    const problem = stateProblem(state, form.orderType === "STATE_MVR");
    if (problem) return { problem };
  }
  const licenseNumber = form.licenseNumber.trim();
  if (!psp && licenseNumber !== "" && !/^[A-Za-z0-9 -]{1,40}$/.test(licenseNumber)) return { problem: "A license number is letters, digits, spaces and dashes." };
  const orderedOn = form.orderedOn.trim();
  if (orderedOn !== "" && readCalendarDate(orderedOn) === null) return { problem: "Use the form YYYY-MM-DD for the order date." };
  const body: RecordBody = { ...subjectFields(subject), providerOrderId: number, orderType: form.orderType };
  if (state) body.state = state;
  if (!psp && form.purpose) body.purpose = form.purpose;
  if (!psp && licenseNumber) body.licenseNumber = licenseNumber;
  if (orderedOn) body.orderedOn = orderedOn;
  return { body };
}
