// The add and edit form of a unit: what it holds as typed, and the bodies of
// POST /units and PATCH /units/{id} made from it.

import { isImpossibleDate, readCalendarDate } from "@/shell/form-values";
import { toIsoDate } from "@/shell/formats";
import type { OwnerType, Unit, UnitType } from "./unit-model";

export interface UnitForm {
  unitNumber: string;
  type: UnitType;
  make: string;
  model: string;
  year: string;
  vin: string;
  plate: string;
  tireSize: string;
  /** "" is "Not specified". */
  ownerType: OwnerType | "";
  ownerName: string;
  pmIntervalMiles: string;
  lastPmOdometer: string;
  lastPmAt: string;
  registrationExpiry: string;
  insuranceExpiry: string;
  annualInspectionDue: string;
  lastAnnualInspectionAt: string;
  active: boolean;
}

export type FormText = Exclude<keyof UnitForm, "type" | "ownerType" | "active">;

const TEXTS = ["make", "model", "vin", "plate", "tireSize", "ownerName"] as const;
const NUMBERS = ["year", "pmIntervalMiles", "lastPmOdometer"] as const;
export const DATES = ["lastPmAt", "registrationExpiry", "insuranceExpiry", "annualInspectionDue", "lastAnnualInspectionAt"] as const;

export function newUnitForm(type: UnitType): UnitForm {
  return {
    unitNumber: "",
    type,
    make: "",
    model: "",
    year: "",
    vin: "",
    plate: "",
    tireSize: "",
    ownerType: "",
    ownerName: "",
    pmIntervalMiles: "",
    lastPmOdometer: "",
    lastPmAt: "",
    registrationExpiry: "",
    insuranceExpiry: "",
    annualInspectionDue: "",
    lastAnnualInspectionAt: "",
    active: true,
  };
}

const numberText = (value: number | null) => (value === null ? "" : String(value));

/** The form of an existing unit; its dates as YYYY-MM-DD. */
export function unitForm(unit: Unit): UnitForm {
  return {
    unitNumber: unit.unitNumber ?? "",
    type: unit.type,
    make: unit.make ?? "",
    model: unit.model ?? "",
    year: numberText(unit.year),
    vin: unit.vin ?? "",
    plate: unit.plate ?? "",
    tireSize: unit.tireSize ?? "",
    ownerType: unit.ownerType ?? "",
    ownerName: unit.ownerName ?? "",
    pmIntervalMiles: numberText(unit.pmIntervalMiles),
    lastPmOdometer: numberText(unit.lastPmOdometer),
    lastPmAt: toIsoDate(unit.lastPmAt),
    registrationExpiry: toIsoDate(unit.registrationExpiry),
    insuranceExpiry: toIsoDate(unit.insuranceExpiry),
    annualInspectionDue: toIsoDate(unit.annualInspectionDue),
    lastAnnualInspectionAt: toIsoDate(unit.lastAnnualInspectionAt),
    active: unit.active,
  };
}

/** A number typed into a number field; null for an empty or unreadable one. */
function numberOfText(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** The form may be sent: a unit number and only real dates. */
export function formReady(form: UnitForm): boolean {
  return form.unitNumber.trim() !== "" && DATES.every((field) => !isImpossibleDate(form[field]));
}

export type UnitBody = Record<string, string | number | boolean | null>;

// A trailer has no odometer and no PM by mileage: the form hides them, and sends none.
const PM_FIELDS: ReadonlySet<string> = new Set(["pmIntervalMiles", "lastPmOdometer", "lastPmAt"]);

function withoutPm(body: UnitBody, type: UnitType): UnitBody {
  if (type === "trailer") for (const field of PM_FIELDS) delete body[field];
  return body;
}

/** POST /units: the unit number and type, and every other field that is filled in. */
export function addBody(form: UnitForm): UnitBody {
  const body: UnitBody = { unitNumber: form.unitNumber.trim(), type: form.type };
  for (const field of TEXTS) {
    const text = form[field].trim();
    if (text !== "") body[field] = text;
  }
  if (form.ownerType !== "") body.ownerType = form.ownerType;
  for (const field of NUMBERS) {
    const value = numberOfText(form[field]);
    if (value !== null) body[field] = value;
  }
  // The last PM and inspection dates go too: a PM done before this system has both its odometer and its day.
  for (const field of DATES) {
    const date = readCalendarDate(form[field]);
    if (date) body[field] = date;
  }
  return withoutPm(body, form.type);
}

/**
 * PATCH /units/{id}: only what changed. A text or number emptied is not sent (the stored
 * one stays); an emptied date or last-PM odometer is sent as null, which clears it.
 */
export function editBody(before: UnitForm, form: UnitForm): UnitBody {
  const body: UnitBody = {};
  const changed = (field: keyof UnitForm) =>
    typeof form[field] === "string" ? (form[field] as string).trim() !== (before[field] as string).trim() : form[field] !== before[field];

  if (changed("unitNumber") && form.unitNumber.trim() !== "") body.unitNumber = form.unitNumber.trim();
  if (changed("type")) body.type = form.type;
  for (const field of TEXTS) {
    const text = form[field].trim();
    if (changed(field) && text !== "") body[field] = text;
  }
  if (changed("ownerType")) body.ownerType = form.ownerType === "" ? null : form.ownerType;
  for (const field of NUMBERS) {
    if (!changed(field)) continue;
    const value = numberOfText(form[field]);
    if (value !== null) body[field] = value;
    else if (field === "lastPmOdometer" && form[field].trim() === "") body[field] = null;
  }
  if (changed("active")) body.active = form.active;
  for (const field of DATES) {
    if (changed(field)) body[field] = readCalendarDate(form[field]);
  }
  return withoutPm(body, form.type);
}
