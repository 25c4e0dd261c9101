// Readers of the answers the shell asks for: the signed-in user, the fleet
// configuration and the count of uploaded pages waiting to be validated.

export interface ShellUser {
  id: string | null;
  name: string | null;
  role: string | null;
  driverViewAvailable: boolean;
  ownerViewAvailable: boolean;
  alsoDrives: boolean;
  active: boolean;
  candidate: boolean;
}

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

function id(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return text(value);
}

/** The user of GET /auth/me (or the stored record); null for anything that is not a record. */
export function readShellUser(answer: unknown): ShellUser | null {
  const user = record(answer);
  if (!user) return null;
  return {
    id: id(user.id),
    name: text(user.name),
    role: text(user.role),
    driverViewAvailable: user.driverViewAvailable === true,
    ownerViewAvailable: user.ownerViewAvailable === true,
    alsoDrives: user.alsoDrives === true,
    active: user.active === true,
    candidate: user.candidate === true,
  };
}

export interface FleetConfig {
  fleetTimezone: string | null;
  /** Only an explicit false hides what needs the ELD. */
  eldAvailable: boolean;
  fleetPhoneNumber: string | null;
  fleetPhoneNumberFormatted: string | null;
}

export const NO_FLEET_CONFIG: FleetConfig = {
  fleetTimezone: null,
  eldAvailable: true,
  fleetPhoneNumber: null,
  fleetPhoneNumberFormatted: null,
};

export function readFleetConfig(answer: unknown): FleetConfig {
  const config = record(answer);
  if (!config) return NO_FLEET_CONFIG;
  return {
    fleetTimezone: text(config.fleetTimezone),
    eldAvailable: record(config.eld)?.available !== false,
    fleetPhoneNumber: text(config.fleetPhoneNumber),
    fleetPhoneNumberFormatted: text(config.fleetPhoneNumberFormatted),
  };
}

/** The `pages` of GET /documents/batches/summary when it is a number. */
export function waitingPages(answer: unknown): number | null {
  const pages = record(answer)?.pages;
  return typeof pages === "number" && Number.isFinite(pages) ? pages : null;
}

export function waitingPagesLabel(count: number): string {
  return `${count} uploaded ${count === 1 ? "page" : "pages"} waiting to be validated`;
}

/** Raised by pages that change upload batches, so the badge counts again. */
export const BATCHES_CHANGED_EVENT = "druvo:batches-changed";
