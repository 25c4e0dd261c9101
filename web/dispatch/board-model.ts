// The dispatch board as the page reads it (GET /dispatch), defensively: a value of
// the wrong type counts as absent, a row without a unit is dropped, and an unlinked
// board loses every field that comes from Quarro.

import { fieldsOf, idOf, isTrue, numberOrNone, textOrNone, trimmedOrNone } from "@/shell/answer-fields";
import { fleetTimezone } from "@/shell/fleet-time";
import { boardZone } from "./board-formats";
import { advisoryOf } from "./hos-formats";

export const BOARD_SHAPE_ERROR =
  "The board came back in a shape this page cannot read. Press Refresh; if it stays like this, the server and this page are on different versions.";

export const DEFAULT_PTA_OFFSET_MINUTES = 150;
export const DEFAULT_DAYS_OFF_WINDOW = 7;

export type QuarroSession = "ok" | "logged_out" | "not_ready" | "wrong_org" | "error";

export interface QuarroLink {
  linked: boolean;
  connected: boolean;
  updatedAt: string | null;
  checkedAt: string | null;
  session: QuarroSession | null;
  message: string | null;
}

export interface Place {
  city: string | null;
  state: string | null;
  timeZone: string | null;
}

export interface TimedPlace extends Place {
  at: string | null;
}

export type StopProblemKind = "pickup_after_delivery" | "out_of_order" | "too_fast";

export interface StopPoint extends Place {
  stop: number;
  at: string;
}

export interface StopProblem extends StopPoint {
  kind: StopProblemKind;
  against: StopPoint;
  miles: number | null;
  hours: number | null;
}

export type BehindEvidence =
  | { kind: "motive"; city: string | null; state: string | null; arrivedAt: string | null; leftAt: string | null; minutes: number | null; miles: number | null }
  | { kind: "pod"; podId: string | null; at: string | null; confirmed: boolean };

export interface QuarroBehind {
  legId: string | null;
  orderNumber: string | null;
  quarroStatus: string | null;
  step: "pickup" | "delivery" | null;
  markAs: "IN_TRANSIT" | "DELIVERED";
  evidence: BehindEvidence;
}

export interface Load {
  legId: string;
  orderNumber: string | null;
  status: string;
  customer: string | null;
  total: number | null;
  pickup: TimedPlace | null;
  dropoff: TimedPlace | null;
  stops: number;
  stopProblems: StopProblem[];
  quarroBehind: QuarroBehind | null;
}

export interface BoardDriver {
  name: string;
  userId: string | null;
  motiveDriverId: string | null;
}

export interface TypedLocation {
  city: string | null;
  state: string | null;
  since: string | null;
  setAt: string | null;
  setByName: string | null;
  active: boolean;
  endedBy: "quarro_load" | "quarro_delivery" | null;
}

export interface TruckPlace extends Place {
  source: "typed" | "quarro" | null;
}

export interface BoardHours {
  cycleRule: "70_8" | "60_7" | null;
  availableTodaySec: number | null;
  cycleNowSec: number | null;
  workedTodaySec: number;
  driveNowSec: number | null;
  shiftNowSec: number | null;
  days: { date: string; workedSec: number | null }[];
  restart: { date: string; workedSec: number | null } | null;
  asOf: string | null;
  stale: boolean;
}

export type DaysOffStatus = "H" | "S" | "BD";

export interface BoardRow {
  unitId: string;
  truckNumber: string;
  driver: BoardDriver | null;
  driverSource: "assigned" | "motive_last" | null;
  otherDrivers: string[];
  alsoAssignedTo: string[];
  driverElsewhere: { name: string; truckNumber: string | null } | null;
  deliveryAt: string | null;
  deliverySource: "quarro" | "typed" | null;
  deliveryPlace: Place | null;
  freeSince: boolean;
  deliveryStopProblems: StopProblem[];
  typedDeliveryAt: string | null;
  typedLocation: TypedLocation | null;
  truckPlace: TruckPlace | null;
  deliveryQuarroBehind: QuarroBehind | null;
  pta: string | null;
  availableAt: string | null;
  availableBy: "time_off" | "pta" | null;
  timeOffUntil: string | null;
  timeOffNote: string | null;
  timeOffActive: boolean;
  status: DaysOffStatus | null;
  updatedByName: string | null;
  updatedAt: string | null;
  onDemand: boolean;
  onDemandBy: "driver" | "truck" | null;
  hos: BoardHours | null;
  daysOff: { count: number; windowDays: number; knownDays: number } | null;
  preplan: Load | null;
  revenue: { total: number; loads: number; days: number } | null;
}

export interface Board {
  generatedAt: string;
  timeZone: string;
  advisory: string;
  ptaOffsetMinutes: number;
  daysOffWindowDays: number;
  hosAsOf: string | null;
  quarro: QuarroLink;
  rows: BoardRow[];
  availableLoads: Load[];
}

function oneOf<T extends string>(value: unknown, choices: readonly T[]): T | null {
  return choices.find((choice) => choice === value) ?? null;
}

function names(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): string[] => {
    const name = trimmedOrNone(entry) ?? trimmedOrNone(fieldsOf(entry)?.name) ?? (typeof entry === "number" && Number.isFinite(entry) ? String(entry) : null);
    return name ? [name] : [];
  });
}

function readPlace(value: unknown): Place | null {
  const place = fieldsOf(value);
  if (!place) return null;
  return { city: trimmedOrNone(place.city), state: trimmedOrNone(place.state), timeZone: trimmedOrNone(place.timeZone) };
}

function readTimedPlace(value: unknown): TimedPlace | null {
  const place = readPlace(value);
  return place ? { ...place, at: trimmedOrNone(fieldsOf(value)?.at) } : null;
}

function wholeAtLeastOne(value: unknown): number | null {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 ? value : null;
}

function readStopPoint(value: unknown): StopPoint | null {
  const point = fieldsOf(value);
  const stop = wholeAtLeastOne(point?.stop);
  const at = trimmedOrNone(point?.at);
  if (!point || stop === null || !at) return null;
  return { ...readPlace(point)!, stop, at };
}

/** Stop problems with their kind, stop, time and the other stop; incomplete ones are dropped. */
export function readStopProblems(value: unknown): StopProblem[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): StopProblem[] => {
    const problem = fieldsOf(entry);
    const kind = oneOf(problem?.kind, ["pickup_after_delivery", "out_of_order", "too_fast"] as const);
    const point = readStopPoint(problem);
    const against = readStopPoint(problem?.against);
    if (!problem || !kind || !point || !against) return [];
    return [{ ...point, kind, against, miles: numberOrNone(problem.miles), hours: numberOrNone(problem.hours) }];
  });
}

function readBehind(value: unknown): QuarroBehind | null {
  const behind = fieldsOf(value);
  const markAs = oneOf(behind?.markAs, ["IN_TRANSIT", "DELIVERED"] as const);
  const evidence = fieldsOf(behind?.evidence);
  if (!behind || !markAs || !evidence) return null;
  let read: BehindEvidence;
  if (evidence.kind === "motive") {
    read = {
      kind: "motive",
      city: trimmedOrNone(evidence.city),
      state: trimmedOrNone(evidence.state),
      arrivedAt: trimmedOrNone(evidence.arrivedAt),
      leftAt: trimmedOrNone(evidence.leftAt),
      minutes: numberOrNone(evidence.minutes),
      miles: numberOrNone(evidence.miles),
    };
  } else if (evidence.kind === "pod") {
    read = { kind: "pod", podId: idOf(evidence.podId), at: trimmedOrNone(evidence.at), confirmed: isTrue(evidence.confirmed) };
  } else {
    return null;
  }
  return {
    legId: idOf(behind.legId),
    orderNumber: idOf(behind.orderNumber),
    quarroStatus: trimmedOrNone(behind.quarroStatus),
    step: oneOf(behind.step, ["pickup", "delivery"] as const),
    markAs,
    evidence: read,
  };
}

/** A load of Quarro; null without a `legId`. */
export function readLoad(value: unknown): Load | null {
  const load = fieldsOf(value);
  const legId = idOf(load?.legId);
  if (!load || !legId) return null;
  const stops = numberOrNone(load.stops);
  return {
    legId,
    orderNumber: idOf(load.orderNumber),
    status: typeof load.status === "string" ? load.status : "",
    customer: trimmedOrNone(load.customer),
    total: numberOrNone(load.total),
    pickup: readTimedPlace(load.pickup),
    dropoff: readTimedPlace(load.dropoff),
    stops: stops ?? 0,
    stopProblems: readStopProblems(load.stopProblems),
    quarroBehind: readBehind(load.quarroBehind),
  };
}

function readDriver(value: unknown): BoardDriver | null {
  const driver = fieldsOf(value);
  const name = trimmedOrNone(driver?.name);
  if (!driver || !name) return null;
  return { name, userId: idOf(driver.userId), motiveDriverId: idOf(driver.motiveDriverId) };
}

function readTypedLocation(value: unknown): TypedLocation | null {
  const place = fieldsOf(value);
  if (!place) return null;
  return {
    city: trimmedOrNone(place.city),
    state: trimmedOrNone(place.state),
    since: trimmedOrNone(place.since),
    setAt: trimmedOrNone(place.setAt),
    setByName: trimmedOrNone(place.setByName),
    active: isTrue(place.active),
    endedBy: oneOf(place.endedBy, ["quarro_load", "quarro_delivery"] as const),
  };
}

function readHours(value: unknown): BoardHours | null {
  const hos = fieldsOf(value);
  if (!hos) return null;
  const days = Array.isArray(hos.days)
    ? hos.days.flatMap((entry): BoardHours["days"] => {
        const day = fieldsOf(entry);
        const date = trimmedOrNone(day?.date);
        return day && date ? [{ date, workedSec: numberOrNone(day.workedSec) }] : [];
      })
    : [];
  const restart = fieldsOf(hos.restart);
  const restartDate = trimmedOrNone(restart?.date);
  return {
    cycleRule: oneOf(hos.cycleRule, ["70_8", "60_7"] as const),
    availableTodaySec: numberOrNone(hos.availableTodaySec),
    cycleNowSec: numberOrNone(hos.cycleNowSec),
    workedTodaySec: numberOrNone(hos.workedTodaySec) ?? 0,
    driveNowSec: numberOrNone(hos.driveNowSec),
    shiftNowSec: numberOrNone(hos.shiftNowSec),
    days,
    restart: restart && restartDate ? { date: restartDate, workedSec: numberOrNone(restart.workedSec) } : null,
    asOf: trimmedOrNone(hos.asOf),
    stale: isTrue(hos.stale),
  };
}

function allThree<K extends string>(value: unknown, keys: readonly K[]): Record<K, number> | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const read = {} as Record<K, number>;
  for (const key of keys) {
    const number = numberOrNone(fields[key]);
    if (number === null) return null;
    read[key] = number;
  }
  return read;
}

export function readBoardRow(value: unknown, linked: boolean): BoardRow | null {
  const row = fieldsOf(value);
  const unitId = idOf(row?.unitId);
  if (!row || !unitId) return null;
  const deliveryAt = trimmedOrNone(row.deliveryAt);
  let deliverySource = oneOf(row.deliverySource, ["quarro", "typed"] as const);
  if (!("deliverySource" in row) && deliveryAt) deliverySource = "typed";
  if (!linked && deliverySource === "quarro") deliverySource = null;
  const elsewhere = fieldsOf(row.driverElsewhere);
  const elsewhereName = trimmedOrNone(elsewhere?.name);
  const truckPlace = readPlace(row.truckPlace);
  const daysOff = allThree(row.daysOff, ["count", "windowDays", "knownDays"] as const);
  const revenue = allThree(row.revenue, ["total", "loads", "days"] as const);
  return {
    unitId,
    truckNumber: idOf(row.truckNumber) ?? "",
    driver: readDriver(row.driver),
    driverSource: oneOf(row.driverSource, ["assigned", "motive_last"] as const),
    otherDrivers: names(row.otherDrivers),
    alsoAssignedTo: names(row.alsoAssignedTo),
    driverElsewhere: elsewhereName ? { name: elsewhereName, truckNumber: idOf(elsewhere?.truckNumber) } : null,
    deliveryAt,
    deliverySource,
    deliveryPlace: linked ? readPlace(row.deliveryPlace) : null,
    freeSince: linked && isTrue(row.freeSince),
    deliveryStopProblems: linked ? readStopProblems(row.deliveryStopProblems) : [],
    typedDeliveryAt: "typedDeliveryAt" in row ? trimmedOrNone(row.typedDeliveryAt) : deliveryAt,
    typedLocation: linked ? readTypedLocation(row.typedLocation) : null,
    truckPlace: linked && truckPlace ? { ...truckPlace, source: oneOf(fieldsOf(row.truckPlace)?.source, ["typed", "quarro"] as const) } : null,
    deliveryQuarroBehind: linked ? readBehind(row.deliveryQuarroBehind) : null,
    pta: trimmedOrNone(row.pta),
    availableAt: trimmedOrNone(row.availableAt),
    availableBy: oneOf(row.availableBy, ["time_off", "pta"] as const),
    timeOffUntil: trimmedOrNone(row.timeOffUntil),
    timeOffNote: textOrNone(row.timeOffNote),
    timeOffActive: isTrue(row.timeOffActive),
    status: oneOf(row.status, ["H", "S", "BD"] as const),
    updatedByName: trimmedOrNone(row.updatedByName),
    updatedAt: trimmedOrNone(row.updatedAt),
    onDemand: isTrue(row.onDemand),
    onDemandBy: oneOf(row.onDemandBy, ["driver", "truck"] as const),
    hos: readHours(row.hos),
    daysOff: daysOff && { count: daysOff.count, windowDays: daysOff.windowDays, knownDays: daysOff.knownDays },
    preplan: linked ? readLoad(row.preplan) : null,
    revenue: linked && revenue ? { total: revenue.total, loads: revenue.loads, days: revenue.days } : null,
  };
}

function readQuarro(value: unknown): QuarroLink {
  const quarro = fieldsOf(value);
  const linked = isTrue(quarro?.linked);
  return {
    linked,
    connected: linked && isTrue(quarro?.connected),
    updatedAt: trimmedOrNone(quarro?.updatedAt),
    checkedAt: trimmedOrNone(quarro?.checkedAt),
    session: oneOf(quarro?.session, ["ok", "logged_out", "not_ready", "wrong_org", "error"] as const),
    message: linked ? textOrNone(quarro?.message) : null,
  };
}

/** The board of GET /dispatch (and of every save); null for an answer of another shape. */
export function readBoard(answer: unknown, fallbackZone: string = fleetTimezone()): Board | null {
  const board = fieldsOf(answer);
  if (!board || !Array.isArray(board.rows)) return null;
  const quarro = readQuarro(board.quarro);
  const offset = numberOrNone(board.ptaOffsetMinutes);
  const window = numberOrNone(board.daysOffWindowDays);
  return {
    generatedAt: typeof board.generatedAt === "string" ? board.generatedAt : "",
    timeZone: boardZone(trimmedOrNone(board.timeZone) ?? fallbackZone),
    advisory: advisoryOf(board.advisory),
    ptaOffsetMinutes: offset ?? DEFAULT_PTA_OFFSET_MINUTES,
    daysOffWindowDays: window ?? DEFAULT_DAYS_OFF_WINDOW,
    hosAsOf: trimmedOrNone(board.hosAsOf),
    quarro,
    rows: board.rows.map((row) => readBoardRow(row, quarro.linked)).filter((row): row is BoardRow => row !== null),
    availableLoads: quarro.linked && Array.isArray(board.availableLoads) ? board.availableLoads.map(readLoad).filter((load): load is Load => load !== null) : [],
  };
}

export function rowOf(board: Board | null, unitId: string): BoardRow | null {
  return board?.rows.find((row) => row.unitId === unitId) ?? null;
}

