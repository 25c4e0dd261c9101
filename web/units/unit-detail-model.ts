// One vehicle's file: the readers of the unit detail and of its driver inspection reports,
// who may do what on it, and the sentences its sections show. Pure, tested by tables.

import { asRecord, idOf, numberOf, readEach, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";
import { NONE, formatDate, formatFleetDateTime, formatMiles } from "@/shell/formats";
import { isManager, isOffice, isAuditor } from "@/shell/roles";
import { readUnit, type Unit } from "./unit-model";

export const NO_VEHICLE_SELECTED = "No vehicle was selected.";
export const NOT_YOURS = "This vehicle is not one of yours. Ask the office if you should have access to it.";
export const UNIT_NOT_LOADED = "Failed to load the vehicle";
export const notOnFile = (number: string): string => `No vehicle numbered ${number} is on file for you.`;

export interface FilledFrom {
  note: string | null;
  recordId: string | null;
}

export interface UnitFile extends Unit {
  lastDriverName: string | null;
  lastDriverAt: string | null;
  lastDriverUserId: string | null;
  currentTrailerNumber: string | null;
  currentTrailerNumberRaw: string | null;
  currentTrailerUnitId: string | null;
  currentTrailerUnitNumber: string | null;
  currentTrailerAt: string | null;
  lastPmFrom: FilledFrom | null;
  annualInspectionFrom: FilledFrom | null;
  accruedMilesSince: string | null;
}

export interface Person {
  id: string | null;
  name: string | null;
  role: string | null;
  phone: string | null;
  email: string | null;
}

export interface UnitLocation {
  lat: number;
  lon: number;
  description: string | null;
  locatedAt: string | null;
  cached: boolean;
}

export interface FaultCode {
  id: string;
  codeLabel: string | null;
  description: string | null;
  ecu: string | null;
  sourceAddressName: string | null;
  fmiDescription: string | null;
  critical: boolean;
  firstObservedAt: string | null;
  lastObservedAt: string | null;
  occurrenceCount: number | null;
}

export interface DvirSummary {
  id: string;
  reportDate: string | null;
  inspectionTypeLabel: string | null;
  driverName: string | null;
  itemCount: number;
  defectCount: number;
  defectCertifiedRepaired: boolean;
  driverSignedAt: string | null;
  driverSignatureAvailable: boolean;
}

export interface UnitDetail {
  unit: UnitFile;
  drivers: Person[];
  owners: Person[];
  location: UnitLocation | null;
  alerts: Json[];
  faultCodes: FaultCode[];
  inspectionReports: DvirSummary[];
  records: { approvedCost: number | null; total: number; approved: number; pendingReview: number } | null;
}

function filledFrom(value: unknown): FilledFrom | null {
  const fields = asRecord(value);
  return fields ? { note: trimmedOf(fields.note), recordId: idOf(fields.recordId) } : null;
}

function readPerson(fields: Json): Person {
  return { id: idOf(fields.id), name: trimmedOf(fields.name), role: trimmedOf(fields.role), phone: trimmedOf(fields.phone), email: trimmedOf(fields.email) };
}

function readFaultCode(value: unknown): FaultCode | null {
  const fields = asRecord(value);
  const id = idOf(fields?.id);
  if (!fields || !id) return null;
  return {
    id,
    codeLabel: trimmedOf(fields.codeLabel),
    description: trimmedOf(fields.description),
    ecu: trimmedOf(fields.ecu),
    sourceAddressName: trimmedOf(fields.sourceAddressName),
    fmiDescription: trimmedOf(fields.fmiDescription),
    critical: fields.critical === true,
    firstObservedAt: trimmedOf(fields.firstObservedAt),
    lastObservedAt: trimmedOf(fields.lastObservedAt),
    occurrenceCount: numberOf(fields.occurrenceCount),
  };
}

const counted = (value: unknown) => Math.max(0, Math.trunc(numberOf(value) ?? 0));

export function readDvirSummary(value: unknown): DvirSummary | null {
  const fields = asRecord(value);
  const id = idOf(fields?.id);
  if (!fields || !id) return null;
  return {
    id,
    reportDate: trimmedOf(fields.reportDate),
    inspectionTypeLabel: trimmedOf(fields.inspectionTypeLabel),
    driverName: trimmedOf(fields.driverName),
    itemCount: counted(fields.itemCount),
    defectCount: counted(fields.defectCount),
    defectCertifiedRepaired: fields.defectCertifiedRepaired === true,
    driverSignedAt: trimmedOf(fields.driverSignedAt),
    driverSignatureAvailable: asRecord(fields.driverSignature)?.available === true,
  };
}

/** Where a truck last reported it was; null unless it gives numeric coordinates. */
export function readUnitLocation(value: unknown): UnitLocation | null {
  const location = asRecord(value);
  const lat = numberOf(location?.lat);
  const lon = numberOf(location?.lon);
  if (lat === null || lon === null) return null;
  return { lat, lon, description: trimmedOf(location?.description), locatedAt: trimmedOf(location?.locatedAt), cached: location?.source === "motive_cached" };
}

/** GET /units/{id}/detail; null when it names no unit. */
export function readUnitDetail(answer: unknown): UnitDetail | null {
  const fields = asRecord(answer);
  const unitFields = asRecord(fields?.unit);
  const unit = readUnit(unitFields);
  if (!fields || !unitFields || !unit) return null;
  const records = asRecord(fields.records);
  return {
    unit: {
      ...unit,
      lastDriverName: trimmedOf(unitFields.lastDriverName),
      lastDriverAt: trimmedOf(unitFields.lastDriverAt),
      lastDriverUserId: idOf(unitFields.lastDriverUserId),
      currentTrailerNumber: trimmedOf(unitFields.currentTrailerNumber),
      currentTrailerNumberRaw: trimmedOf(unitFields.currentTrailerNumberRaw),
      currentTrailerUnitId: idOf(unitFields.currentTrailerUnitId),
      currentTrailerUnitNumber: idOf(unitFields.currentTrailerUnitNumber),
      currentTrailerAt: trimmedOf(unitFields.currentTrailerAt),
      lastPmFrom: filledFrom(unitFields.lastPmFrom),
      annualInspectionFrom: filledFrom(unitFields.annualInspectionFrom),
      accruedMilesSince: trimmedOf(unitFields.accruedMilesSince),
    },
    drivers: recordsOf(fields.drivers).map(readPerson),
    owners: recordsOf(fields.owners).map(readPerson),
    location: readUnitLocation(fields.location),
    alerts: recordsOf(fields.alerts),
    faultCodes: readEach(fields.faultCodes, readFaultCode),
    inspectionReports: readEach(fields.inspectionReports, readDvirSummary),
    records: records
      ? { approvedCost: numberOf(records.approvedCost), total: counted(records.total), approved: counted(records.approved), pendingReview: counted(records.pendingReview) }
      : null,
  };
}

// --- Rights

export interface UnitRights {
  maintenanceFile: boolean;
  receipts: boolean;
  edit: boolean;
  documents: boolean;
}

export function unitRights(role: unknown, ownedUnitNumbers: readonly string[], unitNumber: string | null): UnitRights {
  const owner = unitNumber !== null && ownedUnitNumbers.includes(unitNumber);
  return {
    maintenanceFile: isManager(role) || owner || isAuditor(role),
    receipts: isManager(role) || owner,
    edit: isOffice(role),
    documents: isOffice(role),
  };
}

// --- The head and the identification

export function descriptionLine(unit: Pick<Unit, "year" | "make" | "model" | "type">): string {
  const vehicle = [unit.year === null ? null : String(unit.year), unit.make, unit.model].filter(Boolean).join(" ");
  return `${vehicle || "No vehicle description on file"} · ${unit.type === "trailer" ? "Trailer" : "Truck"}`;
}

export const maintenanceFileItem = (unit: Pick<Unit, "id" | "unitNumber">) => ({
  apiPath: `/reports/units/${encodeURIComponent(unit.id ?? "")}/maintenance-file.pdf`,
  title: `Maintenance file — unit ${unit.unitNumber ?? NONE}`,
  caption: "Kept under 49 CFR 396.3(b)",
  fileName: `maintenance-file-unit-${unit.unitNumber ?? "unit"}.pdf`,
  mimeType: "application/pdf",
});

export const receiptsZip = (unit: Pick<Unit, "id" | "unitNumber">) => ({
  apiPath: `/reports/units/${encodeURIComponent(unit.id ?? "")}/receipts.zip`,
  fileName: `receipts-unit-${unit.unitNumber ?? "unit"}.zip`,
});

export const MAINTENANCE_FILE_TIP = "The maintenance file an auditor asks for (49 CFR 396.3(b)): the full approved history with every receipt";
export const RECEIPTS_TIP = "Every receipt for this vehicle as a ZIP — photographs and the shops' PDFs alike, each under its own name";
export const RECEIPTS_NOT_BUILT = "The download could not be built.";

// --- People and place

export function personLine(person: Person, kind: "driver" | "owner"): string {
  return `${kind === "driver" ? "Drives it" : "Owns it"} · ${person.role ?? NONE}`;
}

/** "Last known {time} — the truck is offline" or "As of {time}". */
export function locatedLine(location: UnitLocation): string {
  const time = formatFleetDateTime(location.locatedAt);
  return location.cached ? `Last known ${time} — the truck is offline` : `As of ${time}`;
}

const coordinate = (value: number) => String(Number(value.toFixed(6)));
export const googleMapsHref = (location: Pick<UnitLocation, "lat" | "lon">): string =>
  `https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(`${coordinate(location.lat)},${coordinate(location.lon)}`)}`;
export const wazeHref = (location: Pick<UnitLocation, "lat" | "lon">): string =>
  `https://waze.com/ul?ll=${encodeURIComponent(`${coordinate(location.lat)},${coordinate(location.lon)}`)}&navigate=yes`;

// --- What is due

/** "{date} · {odometer}" of the last PM, or "—". */
export function lastPmText(unit: Pick<Unit, "lastPmAt" | "lastPmOdometer">): string {
  if (!unit.lastPmAt && unit.lastPmOdometer === null) return NONE;
  return [unit.lastPmAt ? formatDate(unit.lastPmAt) : null, unit.lastPmOdometer !== null ? formatMiles(unit.lastPmOdometer) : null].filter(Boolean).join(" · ");
}

export const PM_MILEAGE_UNKNOWN = "The mileage for that day could not be worked out. Enter it under Edit and the PM reminder will count from it.";

/** A trailer's next PM: its last PM odometer plus its interval, or how to track it. */
export function trailerNextPm(unit: Pick<Unit, "lastPmOdometer" | "pmIntervalMiles">): string {
  if (unit.lastPmOdometer === null || unit.pmIntervalMiles === null) return "Set an interval and the last PM to track it";
  return formatMiles(unit.lastPmOdometer + unit.pmIntervalMiles);
}

export function towedNote(unit: Pick<UnitFile, "accruedMilesSince">): string {
  return unit.accruedMilesSince ? `counted since ${formatDate(unit.accruedMilesSince)}` : "from the trucks that pulled it";
}

const alertTime = (alert: Json) => trimmedOf(alert.expiresAt);

/** The alerts with a time limit that has not passed, and the others. */
export function splitDue(alerts: readonly Json[], now: number): { timed: Json[]; others: Json[] } {
  const timed: Json[] = [];
  const others: Json[] = [];
  for (const alert of alerts) {
    const expires = alertTime(alert);
    if (trimmedOf(alert.occurredAt) || expires) {
      const at = expires ? Date.parse(expires) : NaN;
      if (Number.isNaN(at) || at > now) timed.push(alert);
    } else others.push(alert);
  }
  return { timed, others };
}

export function dueAlertText(alert: Json): string {
  const message = trimmedOf(alert.message) ?? "";
  const due = trimmedOf(alert.dueDate);
  return due ? `${message} (due ${formatDate(due)})` : message;
}

export const officeMessageHead = (alert: Json): string => `From the office · ${trimmedOf(alert.from) ?? NONE} · ${formatFleetDateTime(trimmedOf(alert.postedAt))}`;

// --- Fault codes

export function faultLine(code: FaultCode): string {
  return [
    code.ecu ?? code.sourceAddressName,
    code.fmiDescription,
    code.lastObservedAt ? `last seen ${formatFleetDateTime(code.lastObservedAt)}` : null,
    code.firstObservedAt ? `first ${formatDate(code.firstObservedAt)}` : null,
    code.occurrenceCount !== null ? `${code.occurrenceCount}×` : null,
  ]
    .filter(Boolean)
    .join("  ·  ");
}

export const faultTitle = (code: FaultCode): string => [code.codeLabel, code.description].filter(Boolean).join(" — ");

// --- Driver inspection reports

export const NO_DVIR =
  "No driver inspection report is on file for this vehicle. Reports are pulled from the ELD; a vehicle that is not on it will not have any here.";

const reportsText = (n: number) => `${n} ${n === 1 ? "report" : "reports"}`;

export function dvirSummary(reports: readonly DvirSummary[]): { text: string; tone: "red" | "amber" | "green" } | null {
  if (reports.length === 0) return null;
  const uncertified = reports.filter((report) => report.defectCount > 0 && !report.defectCertifiedRepaired).reduce((sum, report) => sum + report.defectCount, 0);
  if (uncertified > 0) {
    return {
      text: uncertified === 1 ? "1 reported defect has no mechanic certification of repair on file (396.11(c))." : `${uncertified} reported defects have no mechanic certification of repair on file (396.11(c)).`,
      tone: "red",
    };
  }
  const defects = reports.reduce((sum, report) => sum + report.defectCount, 0);
  if (defects > 0) return { text: `${defects} reported ${defects === 1 ? "defect" : "defects"}, all certified repaired.`, tone: "amber" };
  const items = reports.reduce((sum, report) => sum + report.itemCount, 0);
  return { text: `${items} items inspected across ${reportsText(reports.length)}, with no defect reported.`, tone: "green" };
}

export function dvirTone(report: DvirSummary): "green" | "amber" | "rose" {
  if (report.defectCount === 0) return "green";
  return report.defectCertifiedRepaired ? "amber" : "rose";
}

/** The line after the date and type: driver, items, defects and the signature, joined by "  ·  ". */
export function dvirLine(report: DvirSummary): string {
  const defects =
    report.defectCount === 0
      ? "nothing found"
      : `${report.defectCount} ${report.defectCount === 1 ? "defect" : "defects"} — ${report.defectCertifiedRepaired ? "certified repaired" : "NOT certified repaired"}`;
  const signed = report.driverSignatureAvailable
    ? `signed ${formatFleetDateTime(report.driverSignedAt)}`
    : report.driverSignedAt
      ? "signed, but the signature image is unavailable"
      : "not signed";
  return [report.driverName ?? "Driver not named", `${report.itemCount} items checked`, defects, signed].join("  ·  ");
}

export function dvirShownLine(shown: number, total: number): string {
  return shown < total
    ? `Showing the ${shown} most recent of ${total} reports on file. The vehicle's maintenance file PDF carries every report in the period.`
    : `Showing all ${reportsText(shown)} on file for this vehicle.`;
}

export interface SignatureImage {
  available: boolean;
  error: string | null;
}

export interface DvirItem {
  motiveId: string | null;
  area: string | null;
  category: string | null;
  defect: boolean;
  type: string | null;
  notes: string | null;
  photoAvailable: boolean;
}

export interface Dvir extends DvirSummary {
  inspectedAt: string | null;
  odometer: number | null;
  location: string | null;
  trailerNumbers: string[];
  inspectionDurationSeconds: number | null;
  items: DvirItem[];
  mechanicName: string | null;
  mechanicSignedAt: string | null;
  mechanicSignature: SignatureImage;
  reviewerName: string | null;
  reviewerSignedAt: string | null;
  reviewerSignature: SignatureImage;
  driverSignature: SignatureImage;
  declaration: string | null;
}

function signatureOf(value: unknown): SignatureImage {
  const fields = asRecord(value);
  return { available: fields?.available === true, error: trimmedOf(fields?.error) };
}

export function readDvir(answer: unknown): Dvir | null {
  const summary = readDvirSummary(answer);
  const fields = asRecord(answer);
  if (!summary || !fields) return null;
  return {
    ...summary,
    inspectedAt: trimmedOf(fields.inspectedAt),
    odometer: numberOf(fields.odometer),
    location: trimmedOf(fields.location),
    trailerNumbers: Array.isArray(fields.trailerNumbers) ? fields.trailerNumbers.flatMap((one) => trimmedOf(one) ?? []) : [],
    inspectionDurationSeconds: numberOf(fields.inspectionDurationSeconds),
    items: recordsOf(fields.items).map((item) => ({
      motiveId: idOf(item.motiveId),
      area: trimmedOf(item.area),
      category: trimmedOf(item.category),
      defect: item.defect === true,
      type: trimmedOf(item.type),
      notes: trimmedOf(item.notes),
      photoAvailable: asRecord(item.photo)?.available === true,
    })),
    mechanicName: trimmedOf(fields.mechanicName),
    mechanicSignedAt: trimmedOf(fields.mechanicSignedAt),
    mechanicSignature: signatureOf(fields.mechanicSignature),
    reviewerName: trimmedOf(fields.reviewerName),
    reviewerSignedAt: trimmedOf(fields.reviewerSignedAt),
    reviewerSignature: signatureOf(fields.reviewerSignature),
    driverSignature: signatureOf(fields.driverSignature),
    declaration: trimmedOf(fields.declaration),
  };
}

/** The items by area: tractor first, trailer second, the rest alphabetically. */
export function itemsByArea(items: readonly DvirItem[]): { area: string; items: DvirItem[] }[] {
  const groups = new Map<string, DvirItem[]>();
  for (const item of items) {
    const area = item.area ?? "other";
    groups.set(area, [...(groups.get(area) ?? []), item]);
  }
  const rank = (area: string) => (area === "tractor" ? 0 : area === "trailer" ? 1 : 2);
  return [...groups.entries()].sort(([a], [b]) => rank(a) - rank(b) || a.localeCompare(b)).map(([area, grouped]) => ({ area, items: grouped }));
}

export function unsignedText(signature: SignatureImage): string {
  return `Signed, but the image could not be retrieved from the ELD${signature.error ? ` (${signature.error})` : ""}.`;
}

export const dvirPath = (id: string) => `/inspection-reports/${encodeURIComponent(id)}`;
export const photoPath = (id: string, motiveId: string) => `${dvirPath(id)}/items/${encodeURIComponent(motiveId)}/photo`;
export const signaturePath = (id: string, who: "driver" | "mechanic" | "reviewer") => `${dvirPath(id)}/signatures/${who}-signature`;

// --- Repair history

export const REPAIRS_PAGE = 10;
export const repairsPath = (unitId: string, page: number) => `/records?unitId=${encodeURIComponent(unitId)}&page=${page}&limit=${REPAIRS_PAGE}`;

/** A receipt's file name: its own, else one made of the unit and the date. */
export function receiptFileName(originalName: string | null, unitNumber: string | null, date: string | null, pdf: boolean): string {
  if (originalName) return originalName;
  const day = (date ?? "").replace(/[^A-Za-z0-9]+/g, "-");
  return `unit-${unitNumber ?? "unit"}-${day}${pdf ? ".pdf" : ".jpg"}`;
}
