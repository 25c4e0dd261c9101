// The fleet's time zone: one value for the whole front end, set by the app
// shell from the fleet configuration.

export const DEFAULT_FLEET_TIMEZONE = "America/Phoenix";

let fleetZone = DEFAULT_FLEET_TIMEZONE;

/** Whether the browser can draw times in `zone`. */
export function usableTimeZone(zone: string): boolean {
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

export function fleetTimezone(): string {
  return fleetZone;
}

/**
 * A blank value leaves the zone as it is. So does a zone the browser does not
 * know: holding it would make every fleet time on every page throw.
 */
export function setFleetTimezone(value: unknown): void {
  if (typeof value !== "string") return;
  const zone = value.trim();
  if (zone === "" || !usableTimeZone(zone)) return;
  fleetZone = zone;
}
