// The unit record as every page that shows a truck or trailer reads it, and how a
// vehicle is held: whose it is, whatever the owner type on the record says.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, trimmedOf } from "@/documents/document-model";
import { fleetTimezone } from "@/shell/fleet-time";
import { NONE, formatLocalDate, formatMiles } from "@/shell/formats";

export type UnitType = "truck" | "trailer";

export const OWNER_TYPES = ["company", "lease", "owner_operator", "not_ours"] as const;
export type OwnerType = (typeof OWNER_TYPES)[number];

/** The owner types as the unit form offers them. */
export const OWNER_TYPE_OPTIONS: readonly { value: OwnerType; label: string }[] = [
  { value: "company", label: "Company owned" },
  { value: "lease", label: "Leased by the company" },
  { value: "owner_operator", label: "Owner-operator" },
  { value: "not_ours", label: "Not ours — somebody else's vehicle" },
];

export interface Unit {
  /** Null only for a row the server sent without one: it links by number and cannot be edited. */
  id: string | null;
  unitNumber: string | null;
  type: UnitType;
  make: string | null;
  model: string | null;
  year: number | null;
  vin: string | null;
  plate: string | null;
  tireSize: string | null;
  ownerType: OwnerType | null;
  ownerName: string | null;
  pmIntervalMiles: number | null;
  lastPmOdometer: number | null;
  lastPmAt: string | null;
  registrationExpiry: string | null;
  insuranceExpiry: string | null;
  annualInspectionDue: string | null;
  lastAnnualInspectionAt: string | null;
  /** Only an explicit false makes a unit inactive. */
  active: boolean;
  lastOdometer: number | null;
  lastOdometerAt: string | null;
  /** Miles towed (trailers). */
  accruedMiles: number | null;
  /** The odometer at which the next PM is due. */
  nextPmDue: number | null;
  milesToNextPm: number | null;
}

function ownerTypeOf(value: unknown): OwnerType | null {
  return typeof value === "string" && (OWNER_TYPES as readonly string[]).includes(value) ? (value as OwnerType) : null;
}

/** A unit of GET /units; null for anything that is neither a record nor names a unit. */
export function readUnit(value: unknown): Unit | null {
  const unit = asRecord(value);
  if (!unit) return null;
  const id = idOf(unit.id);
  const unitNumber = idOf(unit.unitNumber);
  if (id === null && unitNumber === null) return null;
  return {
    id,
    unitNumber,
    // Missing (or anything else) counts as a truck.
    type: unit.type === "trailer" ? "trailer" : "truck",
    make: trimmedOf(unit.make),
    model: trimmedOf(unit.model),
    year: numberOf(unit.year),
    vin: trimmedOf(unit.vin),
    plate: trimmedOf(unit.plate),
    tireSize: trimmedOf(unit.tireSize),
    ownerType: ownerTypeOf(unit.ownerType),
    ownerName: trimmedOf(unit.ownerName),
    pmIntervalMiles: numberOf(unit.pmIntervalMiles),
    lastPmOdometer: numberOf(unit.lastPmOdometer),
    lastPmAt: trimmedOf(unit.lastPmAt),
    registrationExpiry: trimmedOf(unit.registrationExpiry),
    insuranceExpiry: trimmedOf(unit.insuranceExpiry),
    annualInspectionDue: trimmedOf(unit.annualInspectionDue),
    lastAnnualInspectionAt: trimmedOf(unit.lastAnnualInspectionAt),
    active: unit.active !== false,
    lastOdometer: numberOf(unit.lastOdometer),
    lastOdometerAt: trimmedOf(unit.lastOdometerAt),
    accruedMiles: numberOf(unit.accruedMiles),
    nextPmDue: numberOf(unit.nextPmDue),
    milesToNextPm: numberOf(unit.milesToNextPm),
  };
}

/** The units of a list answer (bare or under `items`), unreadable rows left out. */
export function readUnits(answer: unknown): Unit[] {
  return listItems(answer)
    .map(readUnit)
    .filter((unit): unit is Unit => unit !== null);
}

// How a vehicle is held.

export type HeldAs = OwnerType | "unrecorded";
export const HELD_AS: readonly HeldAs[] = ["company", "lease", "owner_operator", "not_ours", "unrecorded"];

/** An owner name that says, in words, that the vehicle is somebody else's. */
const NOT_OURS_NAME =
  /\bnot\s+ours\b|\bnot\s+our\s+(truck|trailer|unit|vehicle|equipment)\b|\bis\s?n'?t\s+ours\b|\bnot\s+owned\s+by\b|\bnon[-\s]?owned\b|\bcustomer(?:'s|s)?\s+(?:own\s+)?(truck|trailer|unit|vehicle)\b/i;

export function namesNotOurs(ownerName: string | null | undefined): boolean {
  const name = typeof ownerName === "string" ? ownerName.trim() : "";
  return name !== "" && NOT_OURS_NAME.test(name);
}

/** Whose vehicle it is: the owner name's words win over the owner type. */
export function heldAs(unit: Pick<Unit, "ownerType" | "ownerName">): HeldAs {
  if (unit.ownerType === "not_ours" || namesNotOurs(unit.ownerName)) return "not_ours";
  return unit.ownerType ?? "unrecorded";
}

/** The company's own: owned outright or leased. */
export function isOurs(held: HeldAs): boolean {
  return held === "company" || held === "lease";
}

/** The owner type on the record says something other than how the vehicle is held. */
export function contradictsItself(unit: Pick<Unit, "ownerType" | "ownerName">): boolean {
  return unit.ownerType !== null && unit.ownerType !== heldAs(unit);
}

export type HoldingTone = "emerald" | "teal" | "sky" | "amber" | "slate";

export interface HoldingBadge {
  held: HeldAs;
  label: string;
  tone: HoldingTone;
  explanation: string;
}

const HOLDINGS: Record<HeldAs, Omit<HoldingBadge, "held">> = {
  company: { label: "Company owned", tone: "emerald", explanation: "The company holds title to this vehicle." },
  lease: {
    label: "Leased",
    tone: "teal",
    explanation:
      "The company leases this vehicle and runs it as its own; the title is the leasing company’s. One of ours to a dispatcher, not to an insurer.",
  },
  owner_operator: {
    label: "Driver's own",
    tone: "sky",
    explanation:
      "The driver owns this truck. The company neither holds nor leases it, and the owner is answerable for its maintenance file.",
  },
  not_ours: {
    label: "Not ours",
    tone: "amber",
    explanation:
      "Somebody else’s vehicle. It is on file because the shop does work on it — it is not part of the fleet and must not be counted as one of ours.",
  },
  unrecorded: {
    label: "No owner recorded",
    tone: "slate",
    explanation:
      "Nobody has recorded who owns this one. It is not counted as the company’s: an unanswered question is not a claim of ownership.",
  },
};

export function holdingExplanation(held: HeldAs): string {
  return HOLDINGS[held].explanation;
}

/** The held-as badge of a unit, with its explanation for the tooltip. */
export function holdingBadge(unit: Pick<Unit, "ownerType" | "ownerName">): HoldingBadge {
  const held = heldAs(unit);
  const badge = { held, ...HOLDINGS[held] };
  if (held === "unrecorded" && trimmedOf(unit.ownerName)) badge.label = "Owner named, not classified";
  return badge;
}

export type HoldingCounts = Record<"all" | "ours" | HeldAs, number>;

export function holdingCounts(units: readonly Pick<Unit, "ownerType" | "ownerName">[]): HoldingCounts {
  const counts: HoldingCounts = { all: 0, ours: 0, company: 0, lease: 0, owner_operator: 0, not_ours: 0, unrecorded: 0 };
  for (const unit of units) {
    const held = heldAs(unit);
    counts.all += 1;
    counts[held] += 1;
    if (isOurs(held)) counts.ours += 1;
  }
  return counts;
}

// What a unit's row shows.

/** "{year} {make} {model}" of whichever are known, or "—". */
export function vehicleText(unit: Pick<Unit, "year" | "make" | "model">): string {
  const parts = [unit.year === null ? null : String(unit.year), unit.make, unit.model].filter((part) => part !== null);
  return parts.length ? parts.join(" ") : NONE;
}

export function unitTypeLabel(type: UnitType): string {
  return type === "trailer" ? "Trailer" : "Truck";
}

export interface ReadingText {
  text: string;
  /** The line under it: the reading's date, "towed", or none. */
  note: string | null;
}

/** A truck's last odometer and its date; a trailer's towed miles. */
export function odometerText(
  unit: Pick<Unit, "type" | "lastOdometer" | "lastOdometerAt" | "accruedMiles">,
  zone: string = fleetTimezone(),
): ReadingText {
  if (unit.type === "trailer") {
    return unit.accruedMiles === null ? { text: NONE, note: null } : { text: formatMiles(unit.accruedMiles), note: "towed" };
  }
  if (unit.lastOdometer === null) return { text: NONE, note: null };
  return { text: formatMiles(unit.lastOdometer), note: unit.lastOdometerAt ? formatLocalDate(unit.lastOdometerAt, zone) : null };
}

export type PmTone = "rose" | "amber" | "slate";

export interface NextPmText {
  text: string;
  left: { text: string; tone: PmTone } | null;
}

/** Miles left (or overdue) at which the line turns amber. */
export const PM_SOON_MILES = 2000;

/** When the next PM is due: "n/a" for a trailer; the miles left in rose, amber or slate. */
export function nextPmText(unit: Pick<Unit, "type" | "nextPmDue" | "milesToNextPm">): NextPmText {
  if (unit.type === "trailer") return { text: "n/a", left: null };
  if (unit.nextPmDue === null) return { text: NONE, left: null };
  const text = formatMiles(unit.nextPmDue);
  const miles = unit.milesToNextPm;
  if (miles === null) return { text, left: null };
  if (miles < 0) return { text, left: { text: `${formatMiles(-miles)} overdue`, tone: "rose" } };
  return { text, left: { text: `${formatMiles(miles)} left`, tone: miles <= PM_SOON_MILES ? "amber" : "slate" } };
}
