// What each part of the dispatch board says: the lines over the table, the
// columns, every cell, the hours panel, and the sentences of the Quarro marks.

import { ApiError } from "@/core/api-client";
import { isoDateIn, readInstant } from "@/shell/formats";
import {
  NONE,
  boardZone,
  clockOrTime,
  formatBoardClock,
  formatBoardDay,
  formatBoardTime,
  formatDollars,
  formatSpan,
  placeText,
  sameDay,
  statusText,
  statusTitle,
} from "./board-formats";
import type { Board, BoardRow, DaysOffStatus, Load, Place, QuarroBehind, QuarroLink, StopPoint, StopProblem } from "./board-model";
import { BOARD_SHAPE_ERROR } from "./board-model";
import { formatHosDuration, hosAge } from "./hos-formats";

export const BOARD_REFRESH_MS = 120_000;
export const NOW_TICK_MS = 30_000;
const HOUR_MS = 3_600_000;

/** The PTA offset in the hours format: 150 minutes read 2h30. */
export function offsetText(minutes: number): string {
  return formatHosDuration(minutes * 60);
}

export function sortedLine(offsetMinutes: number): string {
  return `Sorted by when each truck is free: its delivery + ${offsetText(offsetMinutes)}, or later where dispatch typed time off that ends after it.`;
}

// --- A read that failed.

export const BOARD_UNREACHABLE = "The board could not be read: the server did not answer. Press Refresh to try again.";

/** The server's own sentence, unless it is the client's generic one for a 5xx (or there is none). */
export function serverSentence(error: unknown): string | null {
  if (!(error instanceof ApiError) || !error.message) return null;
  if (error.status >= 500 && error.message === `Request failed (${error.status})`) return null;
  return error.message;
}

export class BoardShapeError extends Error {
  constructor() {
    super(BOARD_SHAPE_ERROR);
  }
}

export function readFailureText(error: unknown, boardShown: boolean): string {
  const message = error instanceof BoardShapeError ? BOARD_SHAPE_ERROR : (serverSentence(error) ?? BOARD_UNREACHABLE);
  return boardShown ? `${message} The board below is the last one read.` : message;
}

// --- The lines over the table.

export interface ToneLine {
  text: string;
  amber: boolean;
}

export function quarroLine(quarro: QuarroLink, zone: string, now: number): ToneLine | null {
  if (!quarro.linked || (!quarro.message && !quarro.updatedAt)) return null;
  const parts: string[] = [];
  if (quarro.message) parts.push(quarro.message);
  if (quarro.updatedAt) {
    const t = sameDay(quarro.updatedAt, new Date(now).toISOString(), zone) ? formatBoardClock(quarro.updatedAt, zone) : formatBoardTime(quarro.updatedAt, zone, now);
    parts.push(`${quarro.connected ? "updated" : "last update"} ${t}`);
  }
  const amber = quarro.session === "logged_out" || quarro.session === "wrong_org" || (!quarro.connected && quarro.updatedAt !== null);
  return { text: parts.join(" · "), amber };
}

export function hosLine(board: Board, now: number): { text: string; stale: boolean } {
  const age = hosAge(board.hosAsOf, now);
  if (!age) return { text: "No hours from Motive on this board yet.", stale: false };
  return { text: `HOS ${age.label} (${formatBoardTime(board.hosAsOf, board.timeZone, now)}).`, stale: age.tone === "stale" };
}

export function zoneLine(zone: string): string {
  return `All times are fleet time (${zone}).`;
}

export type BoardTab = "active" | "onDemand";

export const TAB_NAMES: Record<BoardTab, string> = { active: "Active", onDemand: "On demand" };

export function tabOf(row: BoardRow): BoardTab {
  return row.onDemand ? "onDemand" : "active";
}

export function tabLabel(tab: BoardTab, board: Board | null): string {
  if (!board) return TAB_NAMES[tab];
  return `${TAB_NAMES[tab]} (${board.rows.filter((row) => tabOf(row) === tab).length})`;
}

export function movedNotice(row: BoardRow): string {
  return `Truck ${row.truckNumber} is now on the ${TAB_NAMES[tabOf(row)]} tab.`;
}

export function emptyTableText(board: Board | null, tab: BoardTab, reading: boolean): string {
  if (!board) return reading ? "Reading the board…" : "Nothing to show until the board can be read.";
  if (board.rows.length === 0) return "No active trucks on this account.";
  return tab === "active" ? "Every truck is on the On demand tab." : "No one is on demand. To move a driver or a truck here, use On demand in its T/O editor.";
}

// --- Columns.

export type ColumnKey = "pp" | "truck" | "driver" | "pta" | "to" | "hos" | "daysOff" | "dos" | "rev";

export interface BoardColumn {
  key: ColumnKey;
  label: string;
  tooltip: string;
}

export function boardColumns(board: Board | null): BoardColumn[] {
  const linked = board?.quarro.linked === true;
  const offset = offsetText(board?.ptaOffsetMinutes ?? 150);
  const days = board?.daysOffWindowDays ?? 7;
  const columns: (BoardColumn | null)[] = [
    linked ? { key: "pp", label: "PP", tooltip: "Preplan: the truck's next load in Quarro, pending or dispatched" } : null,
    { key: "truck", label: "Truck #", tooltip: "The truck" },
    { key: "driver", label: "Driver", tooltip: "Who is on it" },
    {
      key: "pta",
      label: "PTA",
      tooltip: linked
        ? `Projected time of availability: the delivery of the current load + ${offset}. With no load in progress, the last delivery + ${offset}: free since.`
        : `Projected time of availability: the delivery of the current load + ${offset}`,
    },
    {
      key: "to",
      label: "T/O",
      tooltip: "Time off: until when the truck is not available. When it ends after the PTA, the truck is free when it ends; it never makes a truck free before it has delivered.",
    },
    { key: "hos", label: "HOS", tooltip: "Hours available today, as Motive counts them at the start of the day. Press a figure for the days behind it." },
    { key: "daysOff", label: "Days Off", tooltip: `Days with no hours in the last ${days} days` },
    { key: "dos", label: "DO/S", tooltip: "Days off status: H Home, S Shop, BD Broke down" },
    linked ? { key: "rev", label: "Rev", tooltip: "Gross revenue in Quarro, per truck: the loads and the days it counts are under each figure" } : null,
  ];
  return columns.filter((column): column is BoardColumn => column !== null);
}

// --- Loads: the preplan cell and the available loads.

/** "#123" without the server's own leading "#" signs; null without a number. */
export function orderText(orderNumber: string | null): string | null {
  const bare = orderNumber?.replace(/^#+/, "").trim();
  return bare ? `#${bare}` : null;
}

export function routeText(load: Load): string {
  return `${placeText(load.pickup) ?? NONE} → ${placeText(load.dropoff) ?? NONE}`;
}

export function pickupText(load: Load, zone: string, now: number): string | null {
  return load.pickup?.at ? `pickup ${formatBoardTime(load.pickup.at, zone, now)}` : null;
}

export interface PreplanCell {
  order: string;
  route: string;
  pickup: string | null;
  tooltip: string;
  checks: string[];
  behind: string | null;
}

export const NO_PREPLAN = "No next load in Quarro for this truck.";

export function preplanCell(row: BoardRow, zone: string, now: number): PreplanCell | null {
  const load = row.preplan;
  if (!load) return null;
  const order = orderText(load.orderNumber);
  const pickup = pickupText(load, zone, now);
  const details = [
    order ? `order ${order}` : null,
    load.customer,
    statusText(load.status) || null,
    routeText(load),
    pickup,
    load.stops > 2 ? `${load.stops} stops` : null,
    load.total !== null ? formatDollars(load.total) : null,
  ].filter((part): part is string => !!part);
  return {
    order: order ?? "Next load",
    route: routeText(load),
    pickup,
    tooltip: `Next load in Quarro: ${details.join("; ")}.`,
    checks: load.stopProblems.map((problem) => stopProblemSentence(problem, zone, now)),
    behind: load.quarroBehind ? behindSentence(load.quarroBehind, row.truckNumber, zone, now) : null,
  };
}

export interface LoadLines {
  order: string;
  customer: string | null;
  total: string;
  route: string;
  pickup: string | null;
}

export function availableLoadLines(load: Load, zone: string, now: number): LoadLines {
  return {
    order: orderText(load.orderNumber) ?? "No order number",
    customer: load.customer ? ` · ${load.customer}` : null,
    total: formatDollars(load.total),
    route: `${routeText(load)}${load.stops > 2 ? ` · ${load.stops} stops` : ""}`,
    pickup: pickupText(load, zone, now),
  };
}

export function noLoadsText(quarro: QuarroLink): string {
  return quarro.updatedAt ? "No loads without a driver." : "Nothing has been read from Quarro yet.";
}

// --- Truck and driver.

export function truckTip(row: BoardRow, zone: string, now: number): string | null {
  if (!row.updatedAt) return null;
  const time = formatBoardTime(row.updatedAt, zone, now);
  return row.updatedByName ? `Last changed by ${row.updatedByName}, ${time}.` : `Last changed ${time}.`;
}

export interface DriverCell {
  name: string | null;
  others: { text: string; tooltip: string } | null;
  lines: { text: string; tooltip: string }[];
}

/** "a", "a and b", "a, b and c". */
function listed(items: readonly string[]): string {
  if (items.length <= 1) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items[items.length - 1]}`;
}

export function driverCell(row: BoardRow): DriverCell {
  const cell: DriverCell = { name: row.driver?.name ?? null, others: null, lines: [] };
  if (row.otherDrivers.length > 0) {
    cell.others = {
      text: row.otherDrivers.length === 1 ? `+ ${row.otherDrivers[0]}` : `+${row.otherDrivers.length}`,
      tooltip: `Also on this truck: ${row.otherDrivers.join(", ")}`,
    };
  }
  if (row.driver && row.driverSource === "motive_last") {
    cell.lines.push({ text: "last seen in Motive", tooltip: "Nobody is assigned to this truck here; this is the last driver Motive saw on it." });
  }
  if (!row.driver && row.driverElsewhere) {
    const { name, truckNumber } = row.driverElsewhere;
    const truck = truckNumber ?? NONE;
    cell.lines.push({
      text: `${name} is on ${truck}`,
      tooltip: `${name} is assigned to this truck too, and is shown on truck ${truck}: a driver is on one row only.`,
    });
  }
  if (row.driver && row.alsoAssignedTo.length > 0) {
    const trucks = row.alsoAssignedTo;
    const also = trucks.length === 1 ? `Also assigned to truck ${trucks[0]}` : `Also assigned to trucks ${listed(trucks)}`;
    cell.lines.push({ text: `also assigned ${trucks.join(", ")}`, tooltip: `${also}. A driver is shown on one row only.` });
  }
  return cell;
}

// --- The stop and Quarro-behind sentences.

/** A stop's time in its own zone, with " there" when its clock differs from the fleet's. */
function stopTime(point: StopPoint, zone: string, now: number): string {
  const own = point.timeZone ?? zone;
  const text = formatBoardTime(point.at, boardZone(own), now);
  return formatBoardClock(point.at, boardZone(own)) !== formatBoardClock(point.at, zone) ? `${text} there` : text;
}

function otherStop(point: StopPoint): string {
  const place = placeText(point);
  return `stop ${point.stop}${place ? ` in ${place}` : ""}`;
}

const miles = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** Miles rounded to tens below 100 (at least 10), else to fifties. */
export function roughMiles(value: number): string {
  const rounded = value < 100 ? Math.max(10, Math.round(value / 10) * 10) : Math.max(50, Math.round(value / 50) * 50);
  return miles.format(rounded);
}

export function stopProblemSentence(problem: StopProblem, zone: string, now: number): string {
  const place = placeText(problem);
  const t = stopTime(problem, zone, now);
  const other = otherStop(problem.against);
  const otherT = stopTime(problem.against, zone, now);
  switch (problem.kind) {
    case "pickup_after_delivery":
      return `Stop ${problem.stop}, ${place ? `the pickup in ${place}` : "the pickup"} (${t}), is after the last delivery, ${other} (${otherT}). Check those dates in Quarro.`;
    case "out_of_order":
      return `Stop ${problem.stop}${place ? `, ${place}` : ""} (${t}) is listed after ${other} (${otherT}) but timed before it. Check the order of those stops, or their dates, in Quarro.`;
    case "too_fast": {
      const head = `Stop ${problem.stop}${place ? `, ${place}` : ""} (${t})`;
      if (problem.hours === null || problem.miles === null) return `${head} is too soon after ${other} to drive there. Check that stop's date or place in Quarro.`;
      const span = formatSpan(problem.hours * 60);
      const when = span ? `is ${span} after ${other}` : `is at the same time as ${other}`;
      return `${head} ${when}, about ${roughMiles(problem.miles)} miles away. Check that stop's date or place in Quarro.`;
    }
  }
}

export function behindSentence(behind: QuarroBehind, truckNumber: string, zone: string, now: number): string {
  const order = orderText(behind.orderNumber);
  const load = order ? `load ${order}` : "this load";
  const status = statusText(behind.quarroStatus);
  const held = status === "" || status === "in transit" ? "in transit" : `as ${statusTitle(behind.quarroStatus)}`;
  const tail = `but Quarro still has the load ${held} — mark it ${statusTitle(behind.markAs)} in Quarro.`;
  const evidence = behind.evidence;
  if (evidence.kind === "pod") return `The driver sent the POD for ${load} on ${formatBoardTime(evidence.at, zone, now)}, ${tail}`;
  const truck = truckNumber ? `truck ${truckNumber}` : "the truck";
  const place = placeText(evidence);
  const arrived = readInstant(evidence.arrivedAt);
  const left = readInstant(evidence.leftAt);
  const minutes = evidence.minutes ?? (arrived && left ? (left.getTime() - arrived.getTime()) / 60_000 : null);
  const duration = formatSpan(minutes) ?? "0 min";
  const from = formatBoardTime(evidence.arrivedAt, zone, now);
  const to = clockOrTime(evidence.leftAt, evidence.arrivedAt, zone, now);
  const where = behind.step === "delivery" ? "is delivered" : "is picked up";
  return `Motive shows ${truck} stopped${place ? ` near ${place}` : ""} for ${duration} (${from} to ${to}), where ${load} ${where}, ${tail}`;
}

// --- PTA.

export interface PtaCell {
  main: string;
  quarroChip: string | null;
  lines: string[];
  typed: { place: string; typedBy: string } | null;
  checks: string[];
  behind: string | null;
}

const SIX_HOURS_MS = 6 * HOUR_MS;

/** The "Check Quarro" sentences of the current delivery: an overdue delivery, then its stop problems. */
export function deliveryChecks(row: BoardRow, board: Board, now: number): string[] {
  if (!board.quarro.linked || row.deliverySource !== "quarro") return [];
  const zone = board.timeZone;
  const sentences: string[] = [];
  const delivery = readInstant(row.deliveryAt);
  if (!row.freeSince && delivery && now - delivery.getTime() > SIX_HOURS_MS) {
    sentences.push(
      `This load is still in progress in Quarro, but its delivery time (${formatBoardTime(row.deliveryAt, zone, now)}) has passed. If it was delivered, mark it Delivered in Quarro — until then the board shows the truck free when it may not be.`,
    );
  }
  for (const problem of row.deliveryStopProblems) sentences.push(stopProblemSentence(problem, zone, now));
  return sentences;
}

function dropOffLine(place: Place, pta: string | null, zone: string, now: number): string | null {
  const name = placeText(place);
  if (place.timeZone && pta) {
    const there = boardZone(place.timeZone);
    if (formatBoardClock(pta, there) !== formatBoardClock(pta, zone)) {
      const sameDate = (() => {
        const at = readInstant(pta);
        return at !== null && isoDateIn(at, there) === isoDateIn(at, zone);
      })();
      const t = sameDate ? formatBoardClock(pta, there) : formatBoardTime(pta, there, now);
      return name ? `${name} · ${t} there` : `${t} at the drop-off`;
    }
  }
  return name;
}

export const TYPED_CHIP_TIP =
  "Typed by hand, not from Quarro. The board uses Quarro's place again by itself once Quarro has a newer load or delivery for this truck.";

export function ptaCell(row: BoardRow, board: Board, now: number): PtaCell {
  const zone = board.timeZone;
  const offset = offsetText(board.ptaOffsetMinutes);
  const main = row.pta ? (row.freeSince ? `Free since ${formatBoardTime(row.pta, zone, now)}` : formatBoardTime(row.pta, zone, now)) : NONE;
  const lines: string[] = [];
  if (!row.freeSince && row.deliveryAt) lines.push(`delivery ${row.pta ? clockOrTime(row.deliveryAt, row.pta, zone, now) : formatBoardTime(row.deliveryAt, zone, now)}`);
  const typedActive = row.typedLocation?.active === true;
  if (!typedActive && row.deliveryPlace) {
    const line = dropOffLine(row.deliveryPlace, row.pta, zone, now);
    if (line) lines.push(line);
  }
  const quarroChip =
    row.deliverySource === "quarro"
      ? row.freeSince
        ? `From Quarro: no load in progress, so this is the truck's last delivery + ${offset}.`
        : `From Quarro: the delivery of the load in progress + ${offset}.`
      : null;
  let typed: PtaCell["typed"] = null;
  if (typedActive && row.typedLocation) {
    const location = row.typedLocation;
    const since = readInstant(location.since);
    const setAt = readInstant(location.setAt);
    const late = since && setAt && setAt.getTime() - since.getTime() > 60_000;
    const typedBy = location.setByName
      ? `typed by ${location.setByName}${late ? ` · ${formatBoardTime(location.setAt, zone, now)}` : ""}`
      : `typed ${formatBoardTime(location.setAt, zone, now)}`;
    typed = { place: `${placeText(location) ?? NONE} · since ${formatBoardTime(location.since, zone, now)}`, typedBy };
  }
  return {
    main,
    quarroChip,
    lines,
    typed,
    checks: deliveryChecks(row, board, now),
    behind: row.deliveryQuarroBehind ? behindSentence(row.deliveryQuarroBehind, row.truckNumber, zone, now) : null,
  };
}

// --- Time off.

export interface TimeOffCell {
  main: string | null;
  ended: boolean;
  note: string | null;
  setsOrder: string | null;
  endsBefore: string | null;
}

export const ENDS_BEFORE_TIP =
  "This time off ends before the PTA, so the PTA decides when the truck is free: a time off never makes a truck free before it has delivered.";

export function timeOffCell(row: BoardRow, zone: string, now: number): TimeOffCell {
  const until = row.timeOffUntil ? formatBoardTime(row.timeOffUntil, zone, now) : null;
  const free = formatBoardTime(row.availableAt ?? row.timeOffUntil, zone, now);
  return {
    main: until ? (row.timeOffActive ? `Off until ${until}` : `ended ${until}`) : null,
    ended: !row.timeOffActive,
    note: row.timeOffNote,
    setsOrder:
      row.availableBy === "time_off"
        ? row.pta
          ? `Its time off ends after its PTA, so this truck is free when the time off ends: ${free}.`
          : `It has no PTA, so its time off places it: free ${free}.`
        : null,
    endsBefore: row.timeOffActive && row.availableBy === "pta" ? ENDS_BEFORE_TIP : null,
  };
}

// --- Hours.

/** Who the hours are of, in names and labels: the driver, or the truck without one. */
export function hoursName(row: BoardRow): string {
  return row.driver?.name ?? `truck ${row.truckNumber}`;
}

export type HosCell = { kind: "none"; explain: string } | { kind: "figure"; figure: string; label: string; stale: string | null };

export function hosCell(row: BoardRow, now: number): HosCell {
  const hos = row.hos;
  if (!hos || hos.availableTodaySec === null) {
    if (!row.driver) return { kind: "none", explain: "No driver on this truck, so there are no hours to show." };
    if (!row.driver.motiveDriverId) return { kind: "none", explain: `${row.driver.name} has no Motive driver linked, so there are no hours to show.` };
    return { kind: "none", explain: `No hours from Motive for ${row.driver.name} yet.` };
  }
  const figure = formatHosDuration(hos.availableTodaySec);
  const age = hosAge(hos.asOf, now);
  const stale = hos.stale
    ? age
      ? `These hours were ${age.label}. Check Motive before you plan on them.`
      : "These hours carry no reading time. Check Motive before you plan on them."
    : null;
  return { kind: "figure", figure, label: `Hours available today for ${hoursName(row)}: ${figure}. Show the days behind it.`, stale };
}

export interface HoursPanel {
  name: string;
  heading: string;
  worked: string;
  days: { day: string; worked: string; restart?: boolean }[];
  restartLine: string | null;
  emptyLine: string | null;
}

function previousDay(date: string): string | null {
  const at = readInstant(date);
  return at ? new Date(at.getTime() - 24 * HOUR_MS).toISOString().slice(0, 10) : null;
}

const CALENDAR = /^\d{4}-\d{2}-\d{2}$/;

export function hoursPanel(row: BoardRow, zone: string, now: number): HoursPanel | null {
  const hos = row.hos;
  if (!hos) return null;
  const driver = row.driver?.name;
  const truck = row.truckNumber;
  const days: HoursPanel["days"] = hos.days.map((day) => ({ day: formatBoardDay(day.date), worked: formatHosDuration(day.workedSec) }));
  let restartLine: string | null = null;
  let restartRow = false;
  let endedToday = false;
  const restart = hos.restart;
  if (restart) {
    const today = isoDateIn(new Date(now), zone);
    if (!CALENDAR.test(restart.date) || !readInstant(restart.date)) {
      restartLine = `Last 34-hour restart: ${restart.date}`;
    } else if (hos.days.length === 0 && restart.date >= today) {
      endedToday = true;
    } else {
      const earliest = hos.days.map((day) => day.date).filter((date) => CALENDAR.test(date)).sort()[0] ?? today;
      if (previousDay(earliest) === restart.date) {
        restartRow = true;
        const worked = restart.workedSec !== null && restart.workedSec > 0 ? ` · ${formatHosDuration(restart.workedSec)} worked` : "";
        const line = { day: `${formatBoardDay(restart.date)} — 34-hour restart${worked}`, worked: "", restart: true };
        // The restart sits where its day falls in the list, newest first or oldest first.
        const newestFirst = hos.days.length > 1 && hos.days[0].date > hos.days[hos.days.length - 1].date;
        if (newestFirst || hos.days.length <= 1) days.push(line);
        else days.unshift(line);
      } else {
        restartLine = `Last 34-hour restart: ${formatBoardDay(restart.date)}`;
      }
    }
  }
  let emptyLine: string | null = null;
  if (hos.days.length === 0 && !restartRow) emptyLine = endedToday ? "34-hour restart ended today" : "No completed days on file for this driver yet.";
  return {
    name: driver ? `Hours for ${driver}, truck ${truck}` : `Hours for truck ${truck}`,
    heading: driver ? `${driver} · truck ${truck}` : `Truck ${truck}`,
    worked: `Worked today ${formatHosDuration(hos.workedTodaySec)} · left now ${formatHosDuration(hos.cycleNowSec)} · drive ${formatHosDuration(hos.driveNowSec)} · shift ${formatHosDuration(hos.shiftNowSec)}`,
    days,
    restartLine,
    emptyLine,
  };
}

// --- Days off, DO/S and revenue.

export type SmallCell = { kind: "none"; explain: string } | { kind: "value"; text: string; under: string | null; tooltip: string };

export function daysOffCell(row: BoardRow, windowDays: number): SmallCell {
  const daysOff = row.daysOff;
  if (!daysOff) return { kind: "none", explain: `No day of the last ${windowDays} is known yet.` };
  const known = daysOff.knownDays < daysOff.windowDays ? ` (${daysOff.knownDays} of ${daysOff.windowDays} days known)` : "";
  return { kind: "value", text: `${daysOff.count}${known}`, under: null, tooltip: `days with no hours in the last ${daysOff.windowDays} days` };
}

export const DAYS_OFF_STATUSES: readonly { code: DaysOffStatus; name: string }[] = [
  { code: "H", name: "Home" },
  { code: "S", name: "Shop" },
  { code: "BD", name: "Broke down" },
];

export function statusTip(status: DaysOffStatus | null): string {
  const known = DAYS_OFF_STATUSES.find((entry) => entry.code === status);
  return known ? `${known.code} — ${known.name}` : "No days-off status";
}

const counted = (count: number, one: string) => `${count} ${count === 1 ? one : `${one}s`}`;

export function revenueCell(row: BoardRow): SmallCell {
  const revenue = row.revenue;
  if (!revenue) return { kind: "none", explain: "No revenue from Quarro for this truck." };
  const loads = counted(revenue.loads, "load");
  const days = counted(revenue.days, "day");
  return { kind: "value", text: formatDollars(revenue.total), under: `${loads} · ${days}`, tooltip: `Gross revenue in Quarro: ${loads} delivered in the last ${days}.` };
}

