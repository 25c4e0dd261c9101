// Readers of the answers the shell asks for: the signed-in user and the fleet
// configuration.

export interface ShellUser {
  id: string | null;
  name: string | null;
  role: string | null;
  driverViewAvailable: boolean;
  ownerViewAvailable: boolean;
  alsoDrives: boolean;
  active: boolean;
  candidate: boolean;
  /** The record as it came, for the fields only one page reads. */
  record: Readonly<Record<string, unknown>>;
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
    record: user,
  };
}

export interface FleetConfig {
  fleetTimezone: string | null;
  /** Only an explicit false hides what needs the ELD. */
  eldAvailable: boolean;
  /** The ELD connection's `status` ("ok" when drivers arrive from it), when given. */
  eldStatus: string | null;
  fleetPhoneNumber: string | null;
  fleetPhoneNumberFormatted: string | null;
  /** The answer as it came, for the fields only one page reads; null without one. */
  record: Readonly<Record<string, unknown>> | null;
}

export const NO_FLEET_CONFIG: FleetConfig = {
  fleetTimezone: null,
  eldAvailable: true,
  eldStatus: null,
  fleetPhoneNumber: null,
  fleetPhoneNumberFormatted: null,
  record: null,
};

export function readFleetConfig(answer: unknown): FleetConfig {
  const config = record(answer);
  if (!config) return NO_FLEET_CONFIG;
  const eld = record(config.eld);
  return {
    fleetTimezone: text(config.fleetTimezone),
    eldAvailable: eld?.available !== false,
    eldStatus: text(eld?.status),
    fleetPhoneNumber: text(config.fleetPhoneNumber),
    fleetPhoneNumberFormatted: text(config.fleetPhoneNumberFormatted),
    record: config,
  };
}
