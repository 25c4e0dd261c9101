// The user account record of GET /users, as every page that shows an account reads it:
// who it is, its role and state, the trucks it drives and owns and who set them, its
// link to Motive, and how the driver gets weigh-station warnings.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, oneOf, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";

export const ACCOUNT_ROLES = ["driver", "dispatcher", "manager", "admin", "auditor"] as const;
export type AccountRole = (typeof ACCOUNT_ROLES)[number];

export const WARNING_METHODS = ["motive", "device", "off"] as const;
export type WarningMethod = (typeof WARNING_METHODS)[number];

/** What the driver's phone last reported about the weigh-station warnings it gives. */
export interface DeviceStatus {
  stale: boolean | null;
  locationServicesEnabled: boolean | null;
  locationPermission: string | null;
  notificationsAllowed: boolean | null;
  ready: boolean | null;
  zoneCount: number | null;
  unreadableZoneCount: number | null;
  platform: string | null;
  appVersion: string | null;
  reportedAt: string | null;
}

/** A truck set by hand that Motive had on somebody else at the time. */
export interface MotiveOverride {
  unitNumber: string;
  by: string | null;
  at: string | null;
  motiveDriverId: string | null;
  motiveDriverName: string | null;
}

export interface UserAccount {
  id: string;
  email: string | null;
  name: string | null;
  /** One of the five roles, or null for a value this page does not know. */
  role: AccountRole | null;
  active: boolean;
  candidate: boolean;
  createdAt: string | null;
  phone: string | null;
  alsoDrives: boolean;
  driverViewAvailable: boolean;
  maySeeRestrictedDocuments: boolean;
  assignedUnitNumbers: string[];
  ownedUnitNumbers: string[];
  assignedUnitsChangedBy: string | null;
  assignedUnitsChangedAt: string | null;
  ownedUnitsChangedBy: string | null;
  ownedUnitsChangedAt: string | null;
  motiveDriverId: string | null;
  motiveAssignedUnitNumbers: string[];
  motiveAssignedAt: string | null;
  motiveAssignmentOverrides: MotiveOverride[];
  motiveLinkedAt: string | null;
  motiveLinkedBy: string | null;
  geofenceAlertSource: WarningMethod | null;
  geofenceDeviceStatus: DeviceStatus | null;
  hiredOn: string | null;
  leftOn: string | null;
  fileKeptUntil: string | null;
}

const flag = (value: unknown): boolean | null => (typeof value === "boolean" ? value : null);

/** A list of unit numbers; a number is taken as its text, anything else is dropped. */
export function unitNumbersOf(value: unknown): string[] {
  return Array.isArray(value) ? value.flatMap((entry) => idOf(entry) ?? []) : [];
}

function deviceStatus(value: unknown): DeviceStatus | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    stale: flag(fields.stale),
    locationServicesEnabled: flag(fields.locationServicesEnabled),
    locationPermission: trimmedOf(fields.locationPermission),
    notificationsAllowed: flag(fields.notificationsAllowed),
    ready: flag(fields.ready),
    zoneCount: numberOf(fields.zoneCount),
    unreadableZoneCount: numberOf(fields.unreadableZoneCount),
    platform: trimmedOf(fields.platform),
    appVersion: trimmedOf(fields.appVersion),
    reportedAt: trimmedOf(fields.reportedAt),
  };
}

function overrides(value: unknown): MotiveOverride[] {
  return recordsOf(value).flatMap((entry) => {
    const unitNumber = idOf(entry.unitNumber);
    if (!unitNumber) return [];
    return [
      {
        unitNumber,
        by: trimmedOf(entry.by),
        at: trimmedOf(entry.at),
        motiveDriverId: idOf(entry.motiveDriverId),
        motiveDriverName: trimmedOf(entry.motiveDriverName),
      },
    ];
  });
}

/** One account; null without an id. */
export function readUserAccount(entry: unknown): UserAccount | null {
  const fields: Json | null = asRecord(entry);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    email: trimmedOf(fields.email),
    name: trimmedOf(fields.name),
    role: oneOf(fields.role, ACCOUNT_ROLES),
    active: fields.active === true,
    candidate: fields.candidate === true,
    createdAt: trimmedOf(fields.createdAt),
    phone: trimmedOf(fields.phone),
    alsoDrives: fields.alsoDrives === true,
    driverViewAvailable: fields.driverViewAvailable === true,
    maySeeRestrictedDocuments: fields.maySeeRestrictedDocuments === true,
    assignedUnitNumbers: unitNumbersOf(fields.assignedUnitNumbers),
    ownedUnitNumbers: unitNumbersOf(fields.ownedUnitNumbers),
    assignedUnitsChangedBy: trimmedOf(fields.assignedUnitsChangedBy),
    assignedUnitsChangedAt: trimmedOf(fields.assignedUnitsChangedAt),
    ownedUnitsChangedBy: trimmedOf(fields.ownedUnitsChangedBy),
    ownedUnitsChangedAt: trimmedOf(fields.ownedUnitsChangedAt),
    motiveDriverId: idOf(fields.motiveDriverId),
    motiveAssignedUnitNumbers: unitNumbersOf(fields.motiveAssignedUnitNumbers),
    motiveAssignedAt: trimmedOf(fields.motiveAssignedAt),
    motiveAssignmentOverrides: overrides(fields.motiveAssignmentOverrides),
    motiveLinkedAt: trimmedOf(fields.motiveLinkedAt),
    motiveLinkedBy: trimmedOf(fields.motiveLinkedBy),
    geofenceAlertSource: oneOf(fields.geofenceAlertSource, WARNING_METHODS),
    geofenceDeviceStatus: deviceStatus(fields.geofenceDeviceStatus),
    hiredOn: trimmedOf(fields.hiredOn),
    leftOn: trimmedOf(fields.leftOn),
    fileKeptUntil: trimmedOf(fields.fileKeptUntil),
  };
}

/** The accounts of a list answer (bare or under `items`), at most `most` of them, in the server's order. */
export function readUserAccounts(answer: unknown, most = Number.POSITIVE_INFINITY): UserAccount[] {
  const accounts: UserAccount[] = [];
  for (const entry of listItems(answer)) {
    if (accounts.length >= most) break;
    const account = readUserAccount(entry);
    if (account) accounts.push(account);
  }
  return accounts;
}

/** "driver" as "Driver": the role as the users pages write it. */
export function roleWord(role: string | null): string {
  return role ? role.charAt(0).toUpperCase() + role.slice(1) : "—";
}
