// Driving records ordered through MVRcheck: the order record, how it reads on its card,
// whether the fleet can order from here, and how orders are sorted and grouped.

import { asRecord, idOf, numberOf, oneOf, readEach, recordsWithIds, trimmedOf, type Json } from "@/shell/answer-records";
import { driverFileHref } from "@/shell/driver-file";
import { fleetTimezone } from "@/shell/fleet-time";
import { formatFleetDateTime, formatLocalDate, readInstant } from "@/shell/formats";
import type { Status } from "@/shell/statuses";
import { applicationHref } from "./hiring-model";

export const ORDER_TYPES = ["STATE_MVR", "CDLIS", "PSP"] as const;
export type OrderType = (typeof ORDER_TYPES)[number];

export const ORDER_TYPE_LABELS: Record<OrderType, string> = {
  STATE_MVR: "State MVR",
  CDLIS: "CDLIS — every state",
  PSP: "PSP crash & inspection history",
};

export const PURPOSES = ["pre_employment", "annual", "other"] as const;
export type Purpose = (typeof PURPOSES)[number];

export const PURPOSE_LABELS: Record<Purpose, string> = {
  pre_employment: "Pre-employment (391.23)",
  annual: "Annual review (391.25)",
  other: "Other",
};

export const ORDER_STATUSES = ["pending", "completed", "flagged_for_review", "failed"] as const;
export type OrderStatus = (typeof ORDER_STATUSES)[number];

export type SubjectKind = "candidate" | "driver" | "unassigned";

/** Who an order, a form or a panel is about: a candidate's application or a driver. */
export type Subject = { kind: "candidate"; hiringId: string } | { kind: "driver"; driverUserId: string };

export interface MvrViolation {
  id: string | null;
  violationDate: string | null;
  convictionDate: string | null;
  description: string | null;
  code: string | null;
  points: number | null;
  major: boolean;
  serious: boolean;
  moving: boolean | null;
}

export interface PspCrash {
  date: string | null;
  state: string | null;
  fatalities: number | null;
  injuries: number | null;
  towAway: boolean;
  hazmatReleased: boolean;
}

export interface PspInspection {
  date: string | null;
  state: string | null;
  level: number | null;
  driverOutOfService: boolean;
  vehicleOutOfService: boolean;
}

export interface PspViolation {
  date: string | null;
  description: string | null;
  code: string | null;
  category: string | null;
  outOfService: boolean;
}

export interface PspResults {
  crashes5y: number | null;
  crashesListed: boolean;
  crashes: PspCrash[];
  inspections3y: number | null;
  inspectionsListed: boolean;
  inspections: PspInspection[];
  driverOosInspections: number | null;
  violations: PspViolation[];
}

export interface MvrOrder {
  id: string;
  providerOrderId: string | null;
  orderType: OrderType | null;
  licenseState: string | null;
  status: OrderStatus | null;
  needsReview: boolean;
  reviewedAt: string | null;
  reviewedByName: string | null;
  reviewNote: string | null;
  subject: { kind: SubjectKind; name: string | null; hiringId: string | null; driverUserId: string | null };
  sandbox: boolean;
  placedThroughApi: boolean;
  orderedAt: string | null;
  orderedByName: string | null;
  purpose: Purpose | null;
  licenseLast4: string | null;
  recordDate: string | null;
  dmvStatus: string | null;
  medicalCertStatus: string | null;
  violations: MvrViolation[];
  psp: PspResults | null;
  report: { mimeType: string | null; size: number | null } | null;
  filedHiringFileId: string | null;
  filedDocumentId: string | null;
  lastProblem: string | null;
  warnings: string[];
  flags: { rule: string | null; sentence: string }[];
  deliveries: { receivedAt: string | null; outcome: string | null; providerStatus: string | null }[];
  providerFields: string[];
}

const flag = (value: unknown) => value === true;
const texts = (value: unknown): string[] => readEach(value, trimmedOf);

function readViolation(value: unknown): MvrViolation | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    id: idOf(fields.id),
    violationDate: trimmedOf(fields.violationDate),
    convictionDate: trimmedOf(fields.convictionDate),
    description: trimmedOf(fields.description),
    code: trimmedOf(fields.code),
    points: numberOf(fields.points),
    major: flag(fields.major),
    serious: flag(fields.serious),
    moving: typeof fields.moving === "boolean" ? fields.moving : null,
  };
}

function readPsp(value: unknown): PspResults | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    crashes5y: numberOf(fields.crashes5y),
    crashesListed: flag(fields.crashesListed),
    crashes: readEach(fields.crashes, (entry) => {
      const crash = asRecord(entry);
      return crash
        ? { date: trimmedOf(crash.date), state: trimmedOf(crash.state), fatalities: numberOf(crash.fatalities), injuries: numberOf(crash.injuries), towAway: flag(crash.towAway), hazmatReleased: flag(crash.hazmatReleased) }
        : null;
    }),
    inspections3y: numberOf(fields.inspections3y),
    inspectionsListed: flag(fields.inspectionsListed),
    inspections: readEach(fields.inspections, (entry) => {
      const inspection = asRecord(entry);
      return inspection
        ? { date: trimmedOf(inspection.date), state: trimmedOf(inspection.state), level: numberOf(inspection.level), driverOutOfService: flag(inspection.driverOutOfService), vehicleOutOfService: flag(inspection.vehicleOutOfService) }
        : null;
    }),
    driverOosInspections: numberOf(fields.driverOosInspections),
    violations: readEach(fields.violations, (entry) => {
      const violation = asRecord(entry);
      return violation
        ? { date: trimmedOf(violation.date), description: trimmedOf(violation.description), code: trimmedOf(violation.code), category: trimmedOf(violation.category), outOfService: flag(violation.outOfService) }
        : null;
    }),
  };
}

export function readOrderFields(fields: Json, id: string): MvrOrder {
  const subject = asRecord(fields.subject) ?? {};
  const report = asRecord(fields.report);
  return {
    id,
    providerOrderId: trimmedOf(fields.providerOrderId),
    orderType: oneOf(fields.orderType, ORDER_TYPES),
    licenseState: trimmedOf(fields.licenseState),
    status: oneOf(fields.status, ORDER_STATUSES),
    needsReview: flag(fields.needsReview),
    reviewedAt: trimmedOf(fields.reviewedAt),
    reviewedByName: trimmedOf(fields.reviewedByName),
    reviewNote: trimmedOf(fields.reviewNote),
    subject: {
      kind: oneOf(subject.kind, ["candidate", "driver", "unassigned"] as const) ?? "unassigned",
      name: trimmedOf(subject.name),
      hiringId: idOf(subject.hiringId),
      driverUserId: idOf(subject.driverUserId),
    },
    sandbox: flag(fields.sandbox),
    placedThroughApi: flag(fields.placedThroughApi),
    orderedAt: trimmedOf(fields.orderedAt),
    orderedByName: trimmedOf(fields.orderedByName),
    purpose: oneOf(fields.purpose, PURPOSES),
    licenseLast4: trimmedOf(fields.licenseLast4),
    recordDate: trimmedOf(fields.recordDate),
    dmvStatus: trimmedOf(fields.dmvStatus),
    medicalCertStatus: trimmedOf(fields.medicalCertStatus),
    violations: readEach(fields.violations, readViolation),
    psp: readPsp(fields.psp),
    report: report ? { mimeType: trimmedOf(report.mimeType), size: numberOf(report.size) } : null,
    filedHiringFileId: idOf(fields.filedHiringFileId),
    filedDocumentId: idOf(fields.filedDocumentId),
    lastProblem: trimmedOf(fields.lastProblem),
    warnings: texts(fields.warnings),
    flags: readEach(fields.flags, (entry) => {
      const one = asRecord(entry);
      const sentence = one ? trimmedOf(one.sentence) : null;
      return one && sentence ? { rule: trimmedOf(one.rule), sentence } : null;
    }),
    deliveries: readEach(fields.deliveries, (entry) => {
      const one = asRecord(entry);
      return one ? { receivedAt: trimmedOf(one.receivedAt), outcome: trimmedOf(one.outcome), providerStatus: trimmedOf(one.providerStatus) } : null;
    }),
    providerFields: texts(fields.providerFields),
  };
}

export const readOrders = (answer: unknown): MvrOrder[] => recordsWithIds(answer, readOrderFields);

export function readOrder(answer: unknown): MvrOrder | null {
  const fields = asRecord(answer);
  const id = fields ? idOf(fields.id) : null;
  return fields && id ? readOrderFields(fields, id) : null;
}

export const mvrHref = (orderId: string): string => `/mvr?order=${encodeURIComponent(orderId)}`;
export const cardId = (orderId: string): string => `mvr-${orderId}`;

// How an order reads.

export function displayStatus(order: MvrOrder): Status {
  switch (order.status) {
    case "flagged_for_review":
      return order.needsReview ? { label: "Needs review", tone: "red" } : { label: "Flagged — reviewed", tone: "amber" };
    case "completed":
      return { label: "Clear", tone: "green" };
    case "pending":
      return { label: "Waiting on MVRcheck", tone: "grey" };
    case "failed":
      return { label: "Failed", tone: "red" };
    default:
      return { label: "—", tone: "grey" };
  }
}

const TEST_APPLICANT = /mvrcheck test applicant$/i;

/** A test order of MVRcheck's sandbox: about its own test applicant, never a real person. */
export function isSandbox(order: MvrOrder): boolean {
  if (order.sandbox) return true;
  return order.subject.kind === "unassigned" && (order.placedThroughApi || TEST_APPLICANT.test(order.subject.name ?? ""));
}

export const isUnassigned = (order: MvrOrder): boolean => order.subject.kind === "unassigned";

export function orderTitle(order: MvrOrder): string {
  const number = order.providerOrderId ? `MVRcheck order ${order.providerOrderId}` : "MVRcheck order with no number";
  if (order.orderType === "PSP") return `PSP crash & inspection history · ${number}`;
  if (order.orderType === "CDLIS") return `CDLIS${order.licenseState ? ` (license in ${order.licenseState})` : ""} · ${number}`;
  return `State MVR — ${order.licenseState ?? "state not given"} · ${number}`;
}

/** Who the order is about, and where his application or file is. */
export function subjectLine(order: MvrOrder): { text: string; href: string | null } {
  const { subject } = order;
  if (isSandbox(order) && subject.kind === "unassigned") return { text: `Sandbox test order — ${subject.name ?? "MVRcheck test applicant"}`, href: null };
  if (subject.kind === "candidate") return { text: `Candidate — ${subject.name ?? "no name"}`, href: subject.hiringId ? applicationHref(subject.hiringId) : null };
  if (subject.kind === "driver") return { text: `Driver — ${subject.name ?? "—"}`, href: subject.driverUserId ? driverFileHref(subject.driverUserId) : null };
  return { text: subject.name ? `Not attached to anybody yet — the record names “${subject.name}”` : "Not attached to anybody yet", href: null };
}

const day = (value: string | null) => formatLocalDate(value, fleetTimezone());

export function metaLine(order: MvrOrder): string {
  const parts = [`Ordered ${day(order.orderedAt)}${order.orderedByName ? ` by ${order.orderedByName}` : ""}`];
  if (order.placedThroughApi) parts.push("ordered through MVRcheck");
  if (order.purpose) parts.push(PURPOSE_LABELS[order.purpose]);
  if (order.licenseLast4) parts.push(`license ending ${order.licenseLast4}`);
  if (order.recordDate) parts.push(`record dated ${day(order.recordDate)}`);
  if (order.dmvStatus) parts.push(`license status ${order.dmvStatus}`);
  if (order.medicalCertStatus) parts.push(`medical ${order.medicalCertStatus}`);
  return parts.join(" · ");
}

const counted = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

/** The counts of a PSP report; one the answer lacks comes from its list where the list is whole. */
export function pspCounts(psp: PspResults): { crashes: number | null; inspections: number | null; driverOos: number | null; violations: number | null } {
  return {
    crashes: psp.crashes5y ?? (psp.crashesListed ? psp.crashes.length : null),
    inspections: psp.inspections3y ?? (psp.inspectionsListed ? psp.inspections.length : null),
    driverOos: psp.driverOosInspections ?? (psp.inspectionsListed ? psp.inspections.filter((one) => one.driverOutOfService).length : null),
    violations: psp.inspectionsListed ? psp.violations.length : null,
  };
}

/** The one-line summary of what came back; null while nothing has. */
export function summaryLine(order: MvrOrder): string | null {
  if (order.status === "pending" || order.status === "failed" || order.status === null) return null;
  if (order.orderType === "PSP") {
    if (!order.psp) return "PSP: the results came without counts — read the report itself.";
    const counts = pspCounts(order.psp);
    const parts = [
      counts.crashes !== null ? `${counted(counts.crashes, "crash", "crashes")} in 5 years` : null,
      counts.inspections !== null ? `${counted(counts.inspections, "inspection", "inspections")} in 3 years` : null,
      counts.driverOos !== null ? counted(counts.driverOos, "driver out-of-service inspection", "driver out-of-service inspections") : null,
      counts.violations !== null ? counted(counts.violations, "violation", "violations") : null,
    ].filter((part): part is string => part !== null);
    return parts.length ? `PSP: ${parts.join(" · ")}.` : "PSP: the results came without counts — read the report itself.";
  }
  if (order.violations.length === 0) return "No violations on the record.";
  const major = order.violations.filter((one) => one.major).length;
  const serious = order.violations.filter((one) => one.serious).length;
  const kinds = [major ? `${major} major` : null, serious ? `${serious} serious` : null].filter(Boolean).join(", ");
  return `${counted(order.violations.length, "violation", "violations")} on the record${kinds ? ` — ${kinds}` : ""}.`;
}

const dateOr = (value: string | null) => (value ? day(value) : "no date");

export function crashLine(crash: PspCrash): string {
  const parts = [dateOr(crash.date)];
  if (crash.state) parts.push(crash.state);
  if (crash.fatalities) parts.push(`${crash.fatalities} killed`);
  if (crash.injuries) parts.push(`${crash.injuries} injured`);
  if (crash.towAway) parts.push("tow-away");
  if (crash.hazmatReleased) parts.push("hazardous materials released");
  return parts.join(" · ");
}

export const outOfServiceInspections = (psp: PspResults): PspInspection[] => psp.inspections.filter((one) => one.driverOutOfService || one.vehicleOutOfService);

export function inspectionLine(inspection: PspInspection): string {
  const parts = [dateOr(inspection.date)];
  if (inspection.state) parts.push(inspection.state);
  if (inspection.level !== null) parts.push(`level ${inspection.level}`);
  if (inspection.driverOutOfService) parts.push("driver out of service");
  if (inspection.vehicleOutOfService) parts.push("vehicle out of service");
  return parts.join(" · ");
}

function described(description: string | null, code: string | null): string {
  if (description) return `${description}${code ? ` (${code})` : ""}`;
  return code ? `code ${code}` : "no description";
}

export function pspViolationLine(violation: PspViolation): string {
  const category = violation.category === "driver" || violation.category === "vehicle" ? `${violation.category} violation` : "not marked driver or vehicle";
  return [`${dateOr(violation.date)} — ${described(violation.description, violation.code)}`, category, ...(violation.outOfService ? ["out of service"] : [])].join(" · ");
}

export function mvrViolationLine(violation: MvrViolation): string {
  const when = violation.violationDate ? day(violation.violationDate) : violation.convictionDate ? `convicted ${day(violation.convictionDate)}` : "no date";
  const points = violation.points !== null ? ` · ${counted(violation.points, "point", "points")}` : "";
  return `${when} — ${described(violation.description, violation.code)}${points}`;
}

export function violationTags(violation: MvrViolation): string[] {
  return [violation.major ? "Major" : null, violation.serious ? "Serious" : null, violation.moving === false ? "Non-moving" : null].filter((tag): tag is string => tag !== null);
}

const EXTENSIONS: Record<string, string> = {
  "application/pdf": "pdf",
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/webp": "webp",
  "text/html": "html",
  "text/plain": "txt",
};

export function reportFileName(order: MvrOrder): string {
  const kind = order.orderType === "PSP" ? "psp-report" : `mvr-${order.licenseState ? order.licenseState.toLowerCase() : "state"}`;
  const number = (order.providerOrderId ?? order.id).replace(/[^A-Za-z0-9._-]/g, "-");
  const type = (order.report?.mimeType ?? "").toLowerCase().split(";")[0].trim();
  return `${kind}-${number}.${EXTENSIONS[type] ?? "pdf"}`;
}

export const reportPath = (order: MvrOrder): string => `/mvr-orders/${encodeURIComponent(order.id)}/report`;

const NOT_YET = "Not attached to his application yet — it is tried again on the next delivery.";

/** Where the report went; only for an order that came back. */
export function filedLine(order: MvrOrder): string | null {
  if (order.status !== "completed" && order.status !== "flagged_for_review") return null;
  if (isSandbox(order)) return "A sandbox test order is about MVRcheck’s own test applicant, so it is filed nowhere.";
  if (!order.report) return "No report file came with the results, so nothing is filed yet.";
  const { kind } = order.subject;
  if (kind === "unassigned") return "Not filed anywhere until the order is attached to a person.";
  if (order.orderType === "CDLIS") {
    return kind === "candidate"
      ? "Kept on his application as a CDLIS search. It lists the states that issued him a CDL and is not the state driving record 391.23 asks for — order each state’s record as well."
      : "Kept on this order. A CDLIS search lists the states that issued him a CDL and is not a state driving record, so it is not filed as one.";
  }
  if (order.orderType === "PSP") return order.filedHiringFileId ? "Attached to his application as his PSP report." : NOT_YET;
  if (kind === "candidate") return order.filedHiringFileId ? "Attached to his hiring application." : NOT_YET;
  return order.filedDocumentId ? "Filed in his qualification file." : "Not filed in his qualification file yet — it is tried again on the next delivery.";
}

export function reviewLine(order: MvrOrder): string | null {
  if (!order.reviewedAt) return null;
  const head = `Reviewed by ${order.reviewedByName ?? "a manager"} on ${day(order.reviewedAt)}`;
  return order.reviewNote ? `${head}: “${order.reviewNote}”` : `${head}.`;
}

/** Whether the review form is offered: a came-back order that waits for review or never had one. */
export function reviewable(order: MvrOrder): boolean {
  const back = order.status === "completed" || order.status === "flagged_for_review";
  return back && (order.needsReview || order.reviewedAt === null);
}

const hasRecord = (order: MvrOrder) => order.report !== null || order.recordDate !== null || order.violations.length > 0 || order.psp !== null;

export const FLAGGED_NOTE = "Write what was decided about the flags and why, in at least 10 characters. It is the note of the review 49 CFR 391.25(c) asks the carrier to keep.";
export const NO_RECORD = "There is no record on this order to review yet.";

export function reviewBody(order: MvrOrder, note: string): { body: { note?: string } } | { problem: string } {
  const text = note.trim();
  if (order.status === "flagged_for_review" && text.length < 10) return { problem: FLAGGED_NOTE };
  if (!hasRecord(order)) return { problem: NO_RECORD };
  return { body: text ? { note: text } : {} };
}

export function deliveriesHeading(count: number): string {
  return `${count} ${count === 1 ? "delivery" : "deliveries"} from MVRcheck`;
}

export function deliveryLine(delivery: MvrOrder["deliveries"][number]): string {
  return `${formatFleetDateTime(delivery.receivedAt)} — ${delivery.outcome ?? "—"}${delivery.providerStatus ? ` (MVRcheck said “${delivery.providerStatus}”)` : ""}`;
}

// Sorting and grouping.

export function rank(order: MvrOrder): number {
  if (order.needsReview) return 0;
  if (isSandbox(order)) return order.status === "pending" ? 3 : 4;
  if (isUnassigned(order)) return 1;
  if (order.status === "failed") return 2;
  if (order.status === "pending") return 3;
  return 4;
}

const orderedMs = (order: MvrOrder) => readInstant(order.orderedAt)?.getTime() ?? 0;

/** By rank, then the newest order first. */
export function sortOrders(orders: readonly MvrOrder[]): MvrOrder[] {
  return [...orders].sort((a, b) => rank(a) - rank(b) || orderedMs(b) - orderedMs(a));
}

export interface OrderGroup {
  label: string;
  orders: MvrOrder[];
}

function groupLabel(order: MvrOrder): string {
  if (order.orderType === "PSP") return "PSP — crash & inspection history";
  if (order.licenseState) return order.licenseState;
  return order.orderType === "CDLIS" ? "CDLIS — every state" : "State not given";
}

/** One group a licence state; groups with an order that needs review first, then by label. */
export function groupOrders(orders: readonly MvrOrder[]): OrderGroup[] {
  const groups = new Map<string, MvrOrder[]>();
  for (const order of orders) {
    const label = groupLabel(order);
    groups.set(label, [...(groups.get(label) ?? []), order]);
  }
  const reviewFirst = (group: OrderGroup) => (group.orders.some((order) => order.needsReview) ? 0 : 1);
  return [...groups]
    .map(([label, members]) => ({ label, orders: sortOrders(members) }))
    .sort((a, b) => reviewFirst(a) - reviewFirst(b) || a.label.localeCompare(b.label));
}

/** The application's licence states with no state MVR that did not fail, sorted. */
export function missingStates(states: readonly string[], orders: readonly MvrOrder[]): string[] {
  const ordered = new Set(orders.filter((order) => order.orderType === "STATE_MVR" && order.status !== "failed" && order.licenseState).map((order) => order.licenseState!.toUpperCase()));
  const wanted = new Set(states.map((state) => state.trim().toUpperCase()).filter(Boolean));
  return [...wanted].filter((state) => !ordered.has(state)).sort();
}

export function missingStatesText(states: readonly string[]): string | null {
  if (states.length === 0) return null;
  return `No order recorded yet for ${states.join(", ")} — his application lists a license there, and 49 CFR 391.23(a)(1) asks for a record from every state that licensed him in three years.`;
}

// Whether a record can be ordered from here.

export interface Ordering {
  available: boolean;
  environment: "sandbox" | "production" | null;
  products: OrderType[];
  message: string | null;
}

export function readOrdering(answer: unknown): Ordering {
  const fields = asRecord(answer) ?? {};
  return {
    available: fields.available === true,
    environment: oneOf(fields.environment, ["sandbox", "production"] as const),
    products: readEach(fields.products, (value) => oneOf(value, ORDER_TYPES)),
    message: trimmedOf(fields.message),
  };
}

export const SANDBOX_HEADLINE = "Sandbox: test orders only, never a real person";

export type OrderingOutcome =
  | { kind: "sandbox"; headline: string; message: string }
  | { kind: "unavailable"; message: string }
  | { kind: "orderable"; products: OrderType[] };

export const allowedTypes = (kind: Subject["kind"]): OrderType[] => (kind === "candidate" ? [...ORDER_TYPES] : ["STATE_MVR", "CDLIS"]);

export function orderingOutcome(ordering: Ordering, kind: Subject["kind"]): OrderingOutcome {
  if (ordering.environment === "sandbox") {
    return {
      kind: "sandbox",
      headline: SANDBOX_HEADLINE,
      message: ordering.message ?? "This fleet is connected to MVRcheck’s sandbox, where no order is about a real person. Place the order in the MVRcheck portal and record its number here.",
    };
  }
  if (!ordering.available) return { kind: "unavailable", message: ordering.message ?? "Records cannot be ordered from this app yet. Place the order in the MVRcheck portal and record its number here." };
  const products = allowedTypes(kind).filter((type) => ordering.products.includes(type));
  if (products.length === 0) {
    const whose = kind === "driver" ? "a driver’s record (a state MVR or a CDLIS search)" : "a candidate’s record";
    return { kind: "unavailable", message: `No MVRcheck product is chosen for ${whose}. A manager chooses them in Settings → MVRcheck; until then, place the order in the MVRcheck portal and record its number here.` };
  }
  return { kind: "orderable", products };
}

// The Driving records page's filters.

export const FILTERS = ["all", "review", "unattached", "failed", "pending"] as const;
export type Filter = (typeof FILTERS)[number];

export const FILTER_LABELS: Record<Filter, string> = {
  all: "All",
  review: "Needs review",
  unattached: "Not attached",
  failed: "Failed",
  pending: "Waiting on MVRcheck",
};

export function inFilter(order: MvrOrder, filter: Filter): boolean {
  switch (filter) {
    case "all":
      return true;
    case "review":
      return order.needsReview;
    case "unattached":
      return isUnassigned(order) && !isSandbox(order);
    case "failed":
      return order.status === "failed";
    case "pending":
      return order.status === "pending";
  }
}
