// Whether a driver's phone can give him his weigh-station warnings, from what it last
// reported, and the line that says when and what it was.

import { formatRelative } from "@/shell/formats";
import type { DeviceStatus, WarningMethod } from "./user-account";

export type WarningTone = "green" | "red" | "amber";

export interface PhoneWarningStatus {
  tone: WarningTone;
  label: string;
  detail: string;
}

const STILL_TEXTED = "Until it does, the office keeps texting them, so they are not going unwarned.";

const NOTHING_YET: PhoneWarningStatus = {
  tone: "amber",
  label: "Nothing from the phone yet",
  detail:
    "This driver’s phone has never reported in, so the office is still texting them — nobody is going unwarned. It stops texting only once the phone says it has taken over. Ask them to open the Vantrelle app on their phone and sign in.",
};

/** The first line whose condition holds gives the status. */
const LINES: readonly { when: (status: DeviceStatus) => boolean; status: (status: DeviceStatus) => PhoneWarningStatus }[] = [
  {
    when: (status) => status.stale === true,
    status: () => ({
      tone: "amber",
      label: "Phone has gone quiet",
      detail:
        "Their phone has not reported in for more than a day and a half, so there is no telling whether it is still watching — and the office has gone back to texting them in the meantime. Ask them to open the Vantrelle app and leave it open for a moment.",
    }),
  },
  {
    when: (status) => status.locationServicesEnabled !== true,
    status: () => ({
      tone: "red",
      label: "Not warning them",
      detail: `Location is switched off on their phone altogether, so the app cannot tell where the truck is. Ask them to turn Location back on in the phone’s own settings. ${STILL_TEXTED}`,
    }),
  },
  {
    when: (status) => status.locationPermission === "denied",
    status: () => ({
      tone: "red",
      label: "Not warning them",
      detail: `They did not let the app see where the truck is, so it cannot tell when a scale is coming up. Ask them to open the Vantrelle app and say yes when it asks about location — the answer that keeps working with the phone in their pocket. ${STILL_TEXTED}`,
    }),
  },
  {
    when: (status) => status.locationPermission === "while_in_use",
    status: () => ({
      tone: "red",
      label: "Only while they are looking at it",
      detail: `The app can only see where the truck is while it is open on the screen, and nobody drives holding it open — so they get nothing once the phone goes in their pocket. Ask them to open the Vantrelle app and change the location answer to the one that keeps working all the time. ${STILL_TEXTED}`,
    }),
  },
  {
    when: (status) => status.locationPermission === "unknown",
    status: () => ({
      tone: "amber",
      label: "Phone could not say",
      detail:
        "Their phone could not tell us whether the app may see where the truck is, so there is no knowing if they are warned. Ask them to open the Vantrelle app once; if it still cannot say, they are on an old version of it.",
    }),
  },
  {
    when: (status) => status.notificationsAllowed !== true,
    status: () => ({
      tone: "red",
      label: "They would never see it",
      detail: `The app knows where the truck is, but their phone will not put the warning on the screen. Ask them to switch notifications back on for the Vantrelle app. ${STILL_TEXTED}`,
    }),
  },
  {
    when: (status) => status.ready !== true,
    status: () => ({
      tone: "red",
      label: "Phone says it is not ready",
      detail: `Their phone says it is not watching, and did not say which piece it is missing. Ask them to open the Vantrelle app — its own front screen tells them what to fix. ${STILL_TEXTED}`,
    }),
  },
  {
    // An absent count is not a count of none.
    when: (status) => status.zoneCount === 0,
    status: () => ({
      tone: "amber",
      label: "No zones on the phone",
      detail:
        "Their phone is watching but has not got the list of scales. If there are zones on the Alert zones page, ask them to open the Vantrelle app once somewhere with signal.",
    }),
  },
  {
    when: (status) => (status.unreadableZoneCount ?? 0) > 0,
    status: (status) => ({
      tone: "amber",
      label: "Some zones did not reach the phone",
      detail: `Their phone is warning them, but ${status.unreadableZoneCount} of the zones sent to it could not be read by the app on it, so it is not watching those places. Check the zones on the Alert zones page for one with no point on the map or no radius, and check whether this driver is on an older version of the app.`,
    }),
  },
];

const WARNING: PhoneWarningStatus = {
  tone: "green",
  label: "Phone is warning them",
  detail: "Their phone has everything it needs and will warn this driver with the screen off.",
};

/** The phone's status for a warning method; null unless the warnings come from the phone. */
export function phoneWarningStatus(method: WarningMethod | null, status: DeviceStatus | null): PhoneWarningStatus | null {
  if (method !== "device") return null;
  if (!status) return NOTHING_YET;
  const line = LINES.find((candidate) => candidate.when(status));
  return line ? line.status(status) : WARNING;
}

const PLATFORMS: Record<string, string> = { ios: "iPhone", android: "Android" };

/** "Phone last reported 3 hrs ago · iPhone · app 4.2.0". */
export function phoneLine(status: DeviceStatus, now?: number): string {
  const parts = [status.platform && Object.hasOwn(PLATFORMS, status.platform) ? PLATFORMS[status.platform] : null, status.appVersion ? `app ${status.appVersion}` : null].filter(
    (part): part is string => part !== null,
  );
  const reported = `Phone last reported ${formatRelative(status.reportedAt, { now })}`;
  return parts.length ? `${reported} · ${parts.join(" · ")}` : reported;
}
