// What the POD pages say about a POD: the list's cells, the page's head, clock note and
// place, the load section's lines, the status section, the sent messages and the history.

import { fleetTimezone } from "@/shell/fleet-time";
import { NONE, formatFleetDateTime, readInstant } from "@/shell/formats";
import { roleAtLeast } from "@/shell/roles";
import { confirmedNumber, gapWords, lateness, type AuditEntry, type FullPod, type Place, type Pod, type PodLoad, type PodMatch, type QuarroLoad, type Reason, type Suggestion } from "./pod-record";

const at = (time: string | null | undefined) => formatFleetDateTime(time);

// Who may do what.

export function mayChange(role: unknown, pod: Pick<Pod, "status">): boolean {
  return roleAtLeast(role, "dispatcher") && pod.status === "active";
}

export function mayRestore(role: unknown, pod: Pick<Pod, "status">): boolean {
  return roleAtLeast(role, "manager") && pod.status !== "active";
}

/** The PDF button: a dispatcher or above, an active POD with a photo. */
export function mayDownloadPdf(role: unknown, pod: Pick<Pod, "status" | "photos">): boolean {
  return roleAtLeast(role, "dispatcher") && pod.status === "active" && pod.photos.length > 0;
}

// The list's cells.

export function takenNote(pod: Pick<Pod, "takenAt" | "receivedAt">): string | null {
  const late = lateness(pod.takenAt, pod.receivedAt);
  if (late?.kind === "late") return `Reached the office ${late.words} after it was taken`;
  if (late?.kind === "ahead") return "The phone's clock is wrong";
  return null;
}

export function photosCell(pod: Pick<Pod, "photos" | "photosExpected">): string {
  return pod.photos.length >= pod.photosExpected ? String(pod.photosExpected) : `${pod.photos.length} of ${pod.photosExpected}`;
}

export type LoadCell = { kind: "confirmed"; number: string; customer: string | null } | { kind: "suggested"; order: string } | { kind: "none" };

export function loadCell(pod: Pick<Pod, "load" | "suggestion">): LoadCell {
  const number = confirmedNumber(pod);
  if (number) return { kind: "confirmed", number, customer: pod.load.customer };
  if (pod.suggestion?.orderNumber) return { kind: "suggested", order: pod.suggestion.orderNumber };
  return { kind: "none" };
}

export const STATUS_CHIPS = {
  withdrawn: { label: "Withdrawn by the driver", tone: "amber" },
  wrong: { label: "Wrong photo", tone: "red" },
} as const;

// The page's head, clock note and place.

export function takenLine(pod: Pick<Pod, "driverName" | "unitNumber" | "takenAt" | "receivedAt">): string {
  const truck = pod.unitNumber ? ` with truck ${pod.unitNumber}` : "";
  return `Taken by ${pod.driverName || "—"}${truck} on ${at(pod.takenAt)}. Reached the office ${at(pod.receivedAt)}.`;
}

export function clockNote(pod: Pick<Pod, "takenAt" | "receivedAt">): string | null {
  const late = lateness(pod.takenAt, pod.receivedAt);
  if (late?.kind === "late") {
    return `Taken ${at(pod.takenAt)} by the phone's clock, and it reached the office ${at(pod.receivedAt)}: ${late.words} later. The phone held it without signal, or its clock is wrong.`;
  }
  if (late?.kind === "ahead") {
    return `The phone's clock says this was taken ${at(pod.takenAt)}, after it reached the office at ${at(pod.receivedAt)}. The phone's clock is wrong.`;
  }
  return null;
}

export function missingPhotosNote(pod: Pick<Pod, "photos" | "photosExpected">): string | null {
  if (pod.photos.length >= pod.photosExpected) return null;
  return `${pod.photos.length} of ${pod.photosExpected} photos so far. The rest is still on the driver's phone and arrives when it has signal.`;
}

export const GALLERY_NOTE = "From the phone's photos: the time is when it was chosen, not when it was taken.";

export function photoLateNote(photo: { takenAt: string; receivedAt: string }): string | null {
  const late = lateness(photo.takenAt, photo.receivedAt);
  return late?.kind === "late" ? `Reached the office ${late.words} after it was taken.` : null;
}

export function placeLine(place: FullPod["place"]): string | null {
  if (!place) return null;
  const within = place.accuracyMetres !== null ? `, within ${Math.round(place.accuracyMetres)} m` : "";
  const when = place.fixedAt ? `, at ${at(place.fixedAt)}` : "";
  return `The phone was at ${place.lat.toFixed(5)}, ${place.lon.toFixed(5)}${within}${when}.`;
}

// The load section.

export function placeText(place: Place | null): string | null {
  const parts = [place?.city, place?.state].filter((part): part is string => Boolean(part));
  return parts.length ? parts.join(", ") : null;
}

export function loadLine(load: QuarroLoad): string {
  const parts = [load.orderNumber ? `Load ${load.orderNumber}` : "Load with no number", load.customer ?? "customer not named"];
  const pickup = placeText(load.pickup);
  const dropoff = placeText(load.dropoff);
  if (dropoff) parts.push(pickup ? `${pickup} → ${dropoff}` : dropoff);
  if (load.dropoff?.at) parts.push(`delivery appointment ${at(load.dropoff.at)}`);
  return parts.join(" · ");
}

export function confirmedHeading(load: PodLoad): string {
  return load.customer ? `Load ${load.number} · ${load.customer}` : `Load ${load.number}`;
}

export function deliveryLine(load: PodLoad): string | null {
  const place = placeText(load.dropoff);
  const time = load.dropoff?.at ?? null;
  if (place && time) return `Delivery in ${place}, appointment ${at(time)}`;
  if (place) return `Delivery in ${place}`;
  if (time) return `Delivery appointment ${at(time)}`;
  return null;
}

export function confirmationLine(load: PodLoad): string | null {
  if (!load.confirmedByName && !load.confirmedAt) return null;
  const by = load.confirmedByName ? ` by ${load.confirmedByName}` : "";
  const on = load.confirmedAt ? ` on ${at(load.confirmedAt)}` : "";
  return `${load.source === "quarro" ? "Confirmed from Quarro" : "Typed"}${by}${on}.`;
}

export function suggestionHeading(suggestion: Pick<Suggestion, "confidence">): string {
  return suggestion.confidence === "likely" ? "Suggested from Quarro — likely, not confirmed" : "Suggested from Quarro — check it, not confirmed";
}

export function quarroDrivers(drivers: readonly string[]): string | null {
  if (drivers.length === 0) return null;
  return drivers.length === 1 ? `Quarro's driver: ${drivers[0]}` : `Quarro's drivers: ${drivers.join("; ")}`;
}

const truck = (unit: string | null) => (unit ? `truck ${unit}` : "this truck");

export function likelyLine(unit: string | null): string {
  return `The only load on ${truck(unit)} delivering near the time of the photo.`;
}

export function alternativesHeading(unit: string | null): string {
  return `Other loads on ${truck(unit)} near that time:`;
}

export function reasonText(reason: Reason): string {
  switch (reason.code) {
    case "several":
      return `${reason.count} loads on this truck deliver within three days of the photo.`;
    case "far":
      return reason.side === "before"
        ? `The delivery appointment was ${reason.hours} hours before the photo was taken.`
        : `The delivery appointment is ${reason.hours} hours after the photo was taken.`;
    case "old-read":
      return `Quarro was last read ${gapWords(reason.hours * 3_600_000)} before the photo, so a load added since is not in it.`;
    case "not-started":
      return `Quarro does not show this load as picked up yet (it says ${reason.legStatus.toLowerCase().replace(/_/g, " ")}).`;
    case "multi-stop":
      return `This load has ${reason.stops} stops; the photo may be from one before the last.`;
  }
}

export function matchedLine(clock: "phone" | "office", matchedOn: string | null): string {
  return clock === "phone"
    ? `Matched on the time the photo was taken: ${at(matchedOn)}.`
    : `The phone's clock looked wrong, so this was matched on the time the POD reached the office: ${at(matchedOn)}.`;
}

export function quarroReadLine(readAt: string | null | undefined): string | null {
  return readAt && readAt.trim() !== "" ? `Quarro was read ${at(readAt)}.` : null;
}

/** What the last search for a load found, when it has words. */
export function searchWords(match: PodMatch | null, unit: string | null): string | null {
  switch (match?.outcome) {
    case "none":
      return `Quarro has no load on ${truck(unit)} with a delivery near ${at(match.matchedOn)}.`;
    case "not-in-quarro":
      return `Quarro has no ${truck(unit)}.`;
    case "no-truck":
      return "The driver did not say which truck, so Quarro could not be searched.";
    case "no-read":
      return "Quarro has not been read for this carrier yet, so there was nothing to search.";
    case "error":
      return "Quarro could not be searched just now.";
    default:
      return null;
  }
}

export function typePrompt(linked: boolean): string {
  return linked ? "Type the load number, or look it up in Quarro again once the office computer has read Quarro." : "Type the load number this POD belongs to.";
}

export type LoadForm = "confirmed" | "suggested" | "none";

export function loadForm(pod: Pick<Pod, "load" | "suggestion">): LoadForm {
  if (confirmedNumber(pod)) return "confirmed";
  return pod.suggestion ? "suggested" : "none";
}

export const LOAD_NUMBER_MOST = 40;
export const CUSTOMER_MOST = 120;
export const REASON_MOST = 300;

/** The typed load's body: the number, and the customer when one is typed. */
export function typedLoadBody(number: string, customer: string): { number: string; customer?: string } | null {
  const trimmed = number.trim();
  if (trimmed === "") return null;
  return customer.trim() === "" ? { number: trimmed } : { number: trimmed, customer: customer.trim() };
}

// The status section.

export function statusLine(pod: Pick<FullPod, "status" | "flag" | "notSendableBecause">): string | null {
  if (pod.status === "active") return null;
  const flag = pod.flag;
  if (!flag) return pod.notSendableBecause;
  const by = flag.byName ? ` by ${flag.byName}` : "";
  if (flag.kind === "withdrawn") return `Withdrawn${by} on ${at(flag.at)}. It stays on file and cannot be sent.`;
  const why = flag.reason ? `: “${flag.reason}”` : "";
  return `Marked as the wrong photo${by} on ${at(flag.at)}${why}. It stays on file and cannot be sent.`;
}

export const WRONG_NOTE =
  "It stays on file and cannot be sent, and links to it that were already sent stop opening. A manager or an admin can restore it.";
export const SAY_WHY = "Say why in a few words.";

// The history.

const PHOTO_OF = /^photo (\d+) of (\d+)$/i;

function lowerFirst(text: string): string {
  return text.charAt(0).toLowerCase() + text.slice(1);
}

const SEARCH_WORDS: Record<string, string> = {
  none: "no matching load",
  "not-in-quarro": "the truck is not in Quarro",
  "no-truck": "no truck was named",
  "no-read": "Quarro has not been read",
  error: "Quarro could not be searched",
};

export function auditWords(entry: Pick<AuditEntry, "action" | "note">): string {
  const note = entry.note;
  const photo = note ? PHOTO_OF.exec(note) : null;
  switch (entry.action) {
    case "filed":
      if (photo) return `Sent from the phone (photo ${photo[1]} of ${photo[2]})`;
      return note ? `Sent from the phone (${lowerFirst(note)})` : "Sent from the phone";
    case "photo-added":
      return photo ? `Photo ${photo[1]} arrived from the phone` : "A photo arrived from the phone";
    case "suggested":
      return note ? `Quarro suggested ${note}` : "Quarro suggested a load";
    case "not-suggested":
      if (!note) return "Quarro was searched";
      return `Quarro was searched: ${Object.hasOwn(SEARCH_WORDS, note) ? SEARCH_WORDS[note] : note}`;
    case "confirmed":
      return note ? `Load confirmed: ${note}` : "Load confirmed";
    case "typed":
      return note ? `Load typed: ${note}` : "Load typed";
    case "cleared":
      return "Load cleared";
    case "withdrawn":
      return "Withdrawn by the driver";
    case "marked-wrong":
      return note ? `Marked as the wrong photo: ${note}` : "Marked as the wrong photo";
    case "restored":
      return note ? `Restored (${note})` : "Restored";
  }
}

export function auditLine(entry: AuditEntry): string {
  return [at(entry.at), entry.byName ?? "", auditWords(entry)].filter((part) => part !== "").join(" — ");
}

const monthDay = new Map<string, Intl.DateTimeFormat>();

/** The month and day of the last send in the fleet's zone (Mar 5), or "—". */
export function sentCell(lastSentAt: string | null): string {
  const date = lastSentAt ? readInstant(lastSentAt) : null;
  if (!date) return NONE;
  const zone = fleetTimezone();
  let format = monthDay.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", timeZone: zone });
    monthDay.set(zone, format);
  }
  return format.format(date);
}

export const PDF_FAILED = "The PDF could not be made just now. Try again.";

/** What the PDF button says when it failed: the error's own sentence, unless it says nothing a person can use. */
export function pdfFailureText(error: unknown): string {
  if (!(error instanceof Error) || error instanceof TypeError) return PDF_FAILED;
  const message = error.message.trim();
  return message === "" || /[([]\d{3}[)\]]$/.test(message) ? PDF_FAILED : message;
}
