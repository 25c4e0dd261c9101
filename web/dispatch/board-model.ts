// The dispatch board as the page reads it (GET /dispatch), defensively: a value of
// the wrong type counts as absent, a row without a unit is dropped, and an unlinked
// board loses every field that comes from Quarro.

import { asRecord, idOf, numberOf, oneOf, trimmedOf } from "@/shell/answer-records";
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

function names(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): string[] => {
    const name = trimmedOf(entry) ?? trimmedOf(asRecord(entry)?.name) ?? (typeof entry === "number" && Number.isFinite(entry) ? String(entry) : null);
    return name ? [name] : [];
  });
}

function readPlace(value: unknown): Place | null {
  const place = asRecord(value);
  if (!place) return null;
  return { city: trimmedOf(place.city), state: trimmedOf(place.state), timeZone: trimmedOf(place.timeZone) };
}

function readTimedPlace(value: unknown): TimedPlace | null {
  const place = readPlace(value);
  return place ? { ...place, at: trimmedOf(asRecord(value)?.at) } : null;
}

function wholeAtLeastOne(value: unknown): number | null {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 ? value : null;
}

function readStopPoint(value: unknown): StopPoint | null {
  const point = asRecord(value);
  const stop = wholeAtLeastOne(point?.stop);
  const at = trimmedOf(point?.at);
  if (!point || stop === null || !at) return null;
  return { ...readPlace(point)!, stop, at };
}

/** Stop problems with their kind, stop, time and the other stop; incomplete ones are dropped. */
export function readStopProblems(value: unknown): StopProblem[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): StopProblem[] => {
    const problem = asRecord(entry);
    const kind = oneOf(problem?.kind, ["pickup_after_delivery", "out_of_order", "too_fast"] as const);
    const point = readStopPoint(problem);
    const against = readStopPoint(problem?.against);
    if (!problem || !kind || !point || !against) return [];
    return [{ ...point, kind, against, miles: numberOf(problem.miles), hours: numberOf(problem.hours) }];
  });
}

function readBehind(value: unknown): QuarroBehind | null {
  const behind = asRecord(value);
  const markAs = oneOf(behind?.markAs, ["IN_TRANSIT", "DELIVERED"] as const);
  const evidence = asRecord(behind?.evidence);
  if (!behind || !markAs || !evidence) return null;
  let read: BehindEvidence;
  if (evidence.kind === "motive") {
    read = {
      kind: "motive",
      city: trimmedOf(evidence.city),
      state: trimmedOf(evidence.state),
      arrivedAt: trimmedOf(evidence.arrivedAt),
      leftAt: trimmedOf(evidence.leftAt),
      minutes: numberOf(evidence.minutes),
      miles: numberOf(evidence.miles),
    };
  } else if (evidence.kind === "pod") {
    read = { kind: "pod", podId: idOf(evidence.podId), at: trimmedOf(evidence.at), confirmed: evidence.confirmed === true };
  } else {
    return null;
  }
  return {
    legId: idOf(behind.legId),
    orderNumber: idOf(behind.orderNumber),
    quarroStatus: trimmedOf(behind.quarroStatus),
    step: oneOf(behind.step, ["pickup", "delivery"] as const),
    markAs,
    evidence: read,
  };
}

/** A load of Quarro; null without a `legId`. */
export function readLoad(value: unknown): Load | null {
  const load = asRecord(value);
  const legId = idOf(load?.legId);
  if (!load || !legId) return null;
  const stops = numberOf(load.stops);
  return {
    legId,
    orderNumber: idOf(load.orderNumber),
    status: typeof load.status === "string" ? load.status : "",
    customer: trimmedOf(load.customer),
    total: numberOf(load.total),
    pickup: readTimedPlace(load.pickup),
    dropoff: readTimedPlace(load.dropoff),
    stops: stops ?? 0,
    stopProblems: readStopProblems(load.stopProblems),
    quarroBehind: readBehind(load.quarroBehind),
  };
}

function readDriver(value: unknown): BoardDriver | null {
  const driver = asRecord(value);
  const name = trimmedOf(driver?.name);
  if (!driver || !name) return null;
  return { name, userId: idOf(driver.userId), motiveDriverId: idOf(driver.motiveDriverId) };
}

function readTypedLocation(value: unknown): TypedLocation | null {
  const place = asRecord(value);
  if (!place) return null;
  return {
    city: trimmedOf(place.city),
    state: trimmedOf(place.state),
    since: trimmedOf(place.since),
    setAt: trimmedOf(place.setAt),
    setByName: trimmedOf(place.setByName),
    active: place.active === true,
    endedBy: oneOf(place.endedBy, ["quarro_load", "quarro_delivery"] as const),
  };
}

function readHours(value: unknown): BoardHours | null {
  const hos = asRecord(value);
  if (!hos) return null;
  const days = Array.isArray(hos.days)
    ? hos.days.flatMap((entry): BoardHours["days"] => {
        const day = asRecord(entry);
        const date = trimmedOf(day?.date);
        return day && date ? [{ date, workedSec: numberOf(day.workedSec) }] : [];
      })
    : [];
  const restart = asRecord(hos.restart);
  const restartDate = trimmedOf(restart?.date);
  return {
    cycleRule: oneOf(hos.cycleRule, ["70_8", "60_7"] as const),
    availableTodaySec: numberOf(hos.availableTodaySec),
    cycleNowSec: numberOf(hos.cycleNowSec),
    workedTodaySec: numberOf(hos.workedTodaySec) ?? 0,
    driveNowSec: numberOf(hos.driveNowSec),
    shiftNowSec: numberOf(hos.shiftNowSec),
    days,
    restart: restart && restartDate ? { date: restartDate, workedSec: numberOf(restart.workedSec) } : null,
    asOf: trimmedOf(hos.asOf),
    stale: hos.stale === true,
  };
}

function allThree<K extends string>(value: unknown, keys: readonly K[]): Record<K, number> | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const read = {} as Record<K, number>;
  for (const key of keys) {
    const number = numberOf(fields[key]);
    if (number === null) return null;
    read[key] = number;
  }
  return read;
}

export function readBoardRow(value: unknown, linked: boolean): BoardRow | null {
  const row = asRecord(value);
  const unitId = idOf(row?.unitId);
  if (!row || !unitId) return null;
  const deliveryAt = trimmedOf(row.deliveryAt);
  let deliverySource = oneOf(row.deliverySource, ["quarro", "typed"] as const);
  if (!("deliverySource" in row) && deliveryAt) deliverySource = "typed";
  if (!linked && deliverySource === "quarro") deliverySource = null;
  const elsewhere = asRecord(row.driverElsewhere);
  const elsewhereName = trimmedOf(elsewhere?.name);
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
    freeSince: linked && row.freeSince === true,
    deliveryStopProblems: linked ? readStopProblems(row.deliveryStopProblems) : [],
    typedDeliveryAt: "typedDeliveryAt" in row ? trimmedOf(row.typedDeliveryAt) : deliveryAt,
    typedLocation: linked ? readTypedLocation(row.typedLocation) : null,
    truckPlace: linked && truckPlace ? { ...truckPlace, source: oneOf(asRecord(row.truckPlace)?.source, ["typed", "quarro"] as const) } : null,
    deliveryQuarroBehind: linked ? readBehind(row.deliveryQuarroBehind) : null,
    pta: trimmedOf(row.pta),
    availableAt: trimmedOf(row.availableAt),
    availableBy: oneOf(row.availableBy, ["time_off", "pta"] as const),
    timeOffUntil: trimmedOf(row.timeOffUntil),
    timeOffNote: trimmedOf(row.timeOffNote),
    timeOffActive: row.timeOffActive === true,
    status: oneOf(row.status, ["H", "S", "BD"] as const),
    updatedByName: trimmedOf(row.updatedByName),
    updatedAt: trimmedOf(row.updatedAt),
    onDemand: row.onDemand === true,
    onDemandBy: oneOf(row.onDemandBy, ["driver", "truck"] as const),
    hos: readHours(row.hos),
    daysOff: daysOff && { count: daysOff.count, windowDays: daysOff.windowDays, knownDays: daysOff.knownDays },
    preplan: linked ? readLoad(row.preplan) : null,
    revenue: linked && revenue ? { total: revenue.total, loads: revenue.loads, days: revenue.days } : null,
  };
}

function readQuarro(value: unknown): QuarroLink {
  const quarro = asRecord(value);
  const linked = quarro?.linked === true;
  return {
    linked,
    connected: linked && quarro?.connected === true,
    updatedAt: trimmedOf(quarro?.updatedAt),
    checkedAt: trimmedOf(quarro?.checkedAt),
    session: oneOf(quarro?.session, ["ok", "logged_out", "not_ready", "wrong_org", "error"] as const),
    message: linked ? trimmedOf(quarro?.message) : null,
  };
}

/** The board of GET /dispatch (and of every save); null for an answer of another shape. */
export function readBoard(answer: unknown, fallbackZone: string = fleetTimezone()): Board | null {
  const board = asRecord(answer);
  if (!board || !Array.isArray(board.rows)) return null;
  const quarro = readQuarro(board.quarro);
  const offset = numberOf(board.ptaOffsetMinutes);
  const window = numberOf(board.daysOffWindowDays);
  return {
    generatedAt: typeof board.generatedAt === "string" ? board.generatedAt : "",
    timeZone: boardZone(trimmedOf(board.timeZone) ?? fallbackZone),
    advisory: advisoryOf(board.advisory),
    ptaOffsetMinutes: offset ?? DEFAULT_PTA_OFFSET_MINUTES,
    daysOffWindowDays: window ?? DEFAULT_DAYS_OFF_WINDOW,
    hosAsOf: trimmedOf(board.hosAsOf),
    quarro,
    rows: board.rows.map((row) => readBoardRow(row, quarro.linked)).filter((row): row is BoardRow => row !== null),
    availableLoads: quarro.linked && Array.isArray(board.availableLoads) ? board.availableLoads.map(readLoad).filter((load): load is Load => load !== null) : [],
  };
}

export function rowOf(board: Board | null, unitId: string): BoardRow | null {
  return board?.rows.find((row) => row.unitId === unitId) ?? null;
}

