// "Does he take this run?": reading a typed duration, deciding what a press of
// Check asks the server, and the texts of the answers and the route box.

import { queryString } from "@/core/api-client";
import { formatHosDuration, formatMeters, hosAge, isStale, staleNotice, type HosAge, type Verdict } from "./hos-formats";
import { placeLabel, shortDecimal, type AnswerRow, type HoursHead, type Place, type RunDetails } from "./hos-model";

export const DURATION_HINT = "Hours of driving: 13, 6:30 or 6h30. A decimal point means decimal hours — 6.5 is 6h30, 6.30 is 6h18.";

export type DurationReading = { ok: true; hours: number; minutes: number; label: string } | { ok: false; message: string };

const HOURS_AND_MINUTES = /^(\d+)\s*[:h]\s*(\d{1,2})?\s*m?$/;
const MINUTES = /^(\d+(?:\.\d+)?|\.\d+)\s*(?:m|min|mins|minute|minutes)$/;
const DECIMAL_HOURS = /^(\d+(?:\.\d*)?|\.\d+)\s*(?:h|hr|hrs|hour|hours)?$/;
const MOST_MINUTES = 10_080;

const refused = (message: string): DurationReading => ({ ok: false, message });

/** A length of driving typed as 13, 6:30, 6h30, 90 min or 6.5. */
export function readDuration(typed: string): DurationReading {
  const text = typed.trim().toLowerCase();
  if (text === "") return refused("Type how many hours of driving the run is.");
  if (text.startsWith("-")) return refused("A run cannot be a negative number of hours.");
  let minutes: number;
  const clock = HOURS_AND_MINUTES.exec(text);
  const inMinutes = MINUTES.exec(text);
  const decimal = DECIMAL_HOURS.exec(text);
  if (clock) {
    const past = clock[2] === undefined ? 0 : Number(clock[2]);
    if (past > 59) return refused("Minutes past 59 are not a time — write 6:30 for six and a half hours.");
    minutes = Number(clock[1]) * 60 + past;
  } else if (inMinutes) {
    minutes = Number(inMinutes[1]);
  } else if (decimal) {
    minutes = Number(decimal[1]) * 60;
  } else {
    return refused(`That is not a length of driving. ${DURATION_HINT}`);
  }
  minutes = Math.round(minutes);
  if (minutes <= 0) return refused("A run with no driving in it is not a question this can answer.");
  if (minutes > MOST_MINUTES) return refused("168 hours is a week of solid driving — that reads like a typing mistake.");
  return { ok: true, hours: minutes / 60, minutes, label: `${Math.floor(minutes / 60)}h${String(minutes % 60).padStart(2, "0")}` };
}

/** Hours as a query value: at most four decimals. */
function hoursParam(hours: number): string {
  return shortDecimal(hours, 4);
}

// --- The destination search.

export const PLACE_SEARCH_DELAY_MS = 350;
export const NO_PLACE_FOUND = "Nothing came back for that. Try the town with its state — “Dallas TX”.";
export const OPENSTREETMAP_NOTE = "Names from © OpenStreetMap contributors.";
export const TOO_MANY_SEARCHES = "That is a lot of searches in a few minutes. Wait a moment, or type the driving hours instead.";
export const SEARCH_UNREACHABLE = "The destination search could not be reached. Type the driving hours instead.";

const compared = (text: string) => text.trim().toLowerCase();

/** The chosen place, while the field still shows its label. */
export function countedPlace(text: string, chosen: Place | null): Place | null {
  return chosen && compared(placeLabel(chosen)) === compared(text) ? chosen : null;
}

/** Whether the text asks for a search: 3 letters or more, new, and not the chosen place's label. */
export function wantsPlaceSearch(text: string, lastSearched: string | null, chosen: Place | null): boolean {
  const wanted = compared(text);
  return wanted.length >= 3 && wanted !== lastSearched && countedPlace(text, chosen) === null;
}

export function placesPath(text: string): string {
  return `/hours/places${queryString({ q: text.trim() })}`;
}

// --- What a press of Check asks.

export interface RunCheckForm {
  destination: string;
  chosen: Place | null;
  driving: string;
  /** The driving time was filled from the last route, not typed. */
  drivingFromRoute: boolean;
  dock: string;
  /** A Motive driver id; "" for every driver. */
  driver: string;
}

export type RunCheckRequest =
  | { kind: "refused"; message: string }
  | { kind: "run"; path: string; asked: string | null }
  | { kind: "check"; path: string; asked: string; notice: string | null };

export const PICK_FROM_LIST =
  "Pick the destination from the list. A name on its own is not a place — “Dallas” is a town in Texas and another in Georgia, nine hundred miles apart, and the answer would look just as convincing either way.";
export const PICK_THE_DRIVER = "Pick the driver too and the route works the hours out from where his truck is. Or type the driving hours and ask every driver.";
export const DESTINATION_NOT_USED = "The destination is not used when you ask every driver — the route is measured from one truck. Pick the man as well to use it.";
export const DOCK_NOT_USED = "Loading and unloading are only counted against a destination. This answer is about driving hours only.";
export const CHECK_FAILED = "Could not check that run.";

export function planRunCheck(form: RunCheckForm): RunCheckRequest {
  const place = countedPlace(form.destination, form.chosen);
  if (form.destination.trim() !== "" && !place) return { kind: "refused", message: PICK_FROM_LIST };
  let dock: DurationReading | null = null;
  if (form.dock.trim() !== "") {
    dock = readDuration(form.dock);
    if (!dock.ok) return { kind: "refused", message: `That is not a length of time at the dock. ${DURATION_HINT}` };
  }
  const typed = form.driving.trim() !== "" && !form.drivingFromRoute;
  if (place && form.driver !== "") {
    let driving: DurationReading | null = null;
    if (typed) {
      driving = readDuration(form.driving);
      if (!driving.ok) return { kind: "refused", message: driving.message };
    }
    const query = {
      motiveDriverId: form.driver,
      destLat: place.lat,
      destLon: place.lon,
      destName: place.name,
      destAddress: place.address,
      drivingHours: driving?.ok ? hoursParam(driving.hours) : null,
      workHours: dock?.ok ? hoursParam(dock.hours) : null,
    };
    return { kind: "run", path: `/hours/run${queryString(query)}`, asked: driving?.ok ? driving.label : null };
  }
  if (place && form.driving.trim() === "") return { kind: "refused", message: PICK_THE_DRIVER };
  const driving = readDuration(form.driving);
  if (!driving.ok) return { kind: "refused", message: driving.message };
  const notices = [place ? DESTINATION_NOT_USED : null, dock ? DOCK_NOT_USED : null].filter(Boolean);
  return {
    kind: "check",
    path: `/hours/check${queryString({ drivingHours: hoursParam(driving.hours), motiveDriverId: form.driver })}`,
    asked: driving.label,
    notice: notices.length > 0 ? notices.join(" ") : null,
  };
}

// --- The answers.

/** The age of an answer item: its own reading time, else the answer's. */
export function itemAge(row: AnswerRow, head: HoursHead, now: number): HosAge | null {
  return hosAge(row.asOf ?? head.asOf, now);
}

/** The verdict an answer item shows: withdrawn ("unknown") once its figures are stale. */
export function shownVerdict(row: AnswerRow, head: HoursHead, now: number): Verdict {
  return isStale(itemAge(row, head, now), head.staleAfterSec) ? "unknown" : row.verdict;
}

export function checkSummary(count: number, asked: string): string {
  return count === 1 ? `One man, against ${asked} of driving.` : `${count} drivers, against ${asked} of driving.`;
}

export function checkStaleText(age: HosAge | null): string {
  return `${staleNotice(age)} Every answer below has had its verdict withdrawn; the figures under them are what was last read.`;
}

export function runStaleText(age: HosAge | null): string {
  return `${staleNotice(age)} The verdict below has been withdrawn; the figures under it are what was last read.`;
}

export const NOBODY_ANSWERED = "Nobody could be answered for. The figures above still stand; check Motive.";
export const NOTHING_FOR_DRIVER = "Nothing came back for that driver. The figures above still stand; check Motive.";
export const TIGHT_ANSWER = "Under half an hour on the limit that binds. No refresh mends that.";

export function runSummary(asked: string): string {
  return `One man, against ${asked} of driving there and back.`;
}

export function headStale(head: HoursHead, now: number): boolean {
  return isStale(hosAge(head.asOf, now), head.staleAfterSec);
}

// --- The route box.

export interface RouteBoxLine {
  text: string;
  amber: boolean;
}

function coordinates(lat: number | null, lon: number | null, digits: number): string | null {
  return lat !== null && lon !== null ? `${shortDecimal(lat, digits)}, ${shortDecimal(lon, digits)}` : null;
}

/** The lines of the route box of a run answer; `asked` is the place that was sent. */
export function routeBoxLines(details: RunDetails, asked: Place | null, now: number): RouteBoxLine[] {
  const lines: RouteBoxLine[] = [];
  const origin = details.origin;
  const from = origin ? (origin.description ?? coordinates(origin.lat, origin.lon, 3)) : null;
  if (origin && from) {
    const unit = origin.unitNumber ? ` — unit ${origin.unitNumber}` : "";
    const age = hosAge(origin.at, now);
    lines.push({ text: `From ${from}${unit}${age ? ` · ${age.label}` : ""}`, amber: false });
  } else {
    lines.push({ text: details.originRefusalMessage ?? "There is nowhere to measure from — see the answer below.", amber: true });
  }
  const name = details.destination?.name ?? asked?.name ?? null;
  const address = details.destination ? details.destination.address : (asked?.address ?? null);
  if (name) lines.push({ text: `To ${name}${address ? ` · ${address}` : ""}`, amber: false });
  const route = details.route;
  if (route) {
    lines.push({
      text: `${formatMeters(route.meters)} by road, ${formatHosDuration(route.oneWaySec)} of driving each way — ${formatHosDuration(route.roundTripSec)} there and back`,
      amber: false,
    });
    lines.push(route.basis ? { text: `Measured by ${route.basis}`, amber: false } : { text: "This answer did not say which router measured it", amber: true });
  } else {
    const why = details.routeRefusalMessage ?? (details.routeRefusal ? "The road could not be measured, and this answer did not say why." : null);
    if (why) lines.push({ text: why, amber: true });
    if (details.straightLineMeters !== null) {
      lines.push({ text: `Straight line ${formatMeters(details.straightLineMeters)} — a road is always longer, and this is not a driving time.`, amber: false });
    }
  }
  const provider = details.routeProvider;
  if (provider && !(route && provider.configured)) {
    const text = provider.note ?? (provider.label ? `${provider.label} is the router in use here.` : null);
    if (text) lines.push({ text, amber: !provider.configured });
  }
  if (details.hoursFrom === "typed" && route) lines.push({ text: "The answer is on the figure in the box, not on the road’s.", amber: false });
  return lines;
}

