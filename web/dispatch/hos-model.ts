// Readers of the hours answers (the fleet, a check, a run, place suggestions) and
// the rules the hours pages show them by: the limits of a row, the orders, and the
// lines that show the server's work.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, trimmedOf, type Json } from "@/shell/answer-records";
import {
  DEFAULT_STALE_AFTER_SEC,
  LIMITS,
  formatHosDuration,
  readHosSource,
  readVerdict,
  type HosSource,
  type HoursMode,
  type LimitKey,
  type Verdict,
} from "./hos-formats";

export type Refusal = "motive_unreachable" | "driver_absent" | "no_motive_link" | "recap_unreadable" | "cycle_rule_unknown";
const REFUSALS: readonly Refusal[] = ["motive_unreachable", "driver_absent", "no_motive_link", "recap_unreadable", "cycle_rule_unknown"];

function refusalOf(value: unknown): Refusal | null {
  return REFUSALS.find((refusal) => refusal === value) ?? null;
}

type Figures = Record<LimitKey, number | null>;
type Binding = "drive" | "shift" | "cycle";

function bindingOf(value: unknown): Binding | null {
  return value === "drive" || value === "shift" || value === "cycle" ? value : null;
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string" && entry.trim() !== "") : [];
}

export interface RunwayDay {
  date: string | null;
  projected: boolean;
  drivableSec: number | null;
  cycleSec: number | null;
  givesBackSec: number | null;
  cameBackSec: number | null;
  cameBackDate: string | null;
  atCycleCeiling: boolean;
  assumesNoFurtherWork: boolean;
  caption: string | null;
}

export interface DriverRow {
  motiveDriverId: string | null;
  userId: string | null;
  /** The name, or "Motive driver {id}" without one. */
  name: string;
  dutyStatus: string | null;
  limits: Figures;
  binds: Binding | null;
  bindingSec: number | null;
  tightBinding: boolean;
  split: Figures;
  splitBinds: Binding | null;
  splitBindingSec: number | null;
  splitTightBinding: boolean;
  splitInProgress: boolean;
  splitDiffers: boolean;
  runway: RunwayDay[];
  caveats: string[];
  refusal: Refusal | null;
  refusalText: string | null;
  asOf: string | null;
  shortHistory: boolean;
  recapDays: number | null;
  lastCycleResetLabel: string | null;
}

const SHORT_KEYS: Record<LimitKey, string> = { drive: "drive", shift: "shift", cycle: "cycle", break: "break" };
const SEC_KEYS: Record<LimitKey, string> = { drive: "driveSec", shift: "shiftSec", cycle: "cycleSec", break: "breakSec" };
const SPLIT_KEYS: Record<LimitKey, string> = { drive: "splitDriveSec", shift: "splitShiftSec", cycle: "splitCycleSec", break: "splitBreakSec" };

function figuresOf(row: Json, ownKeys: Record<LimitKey, string>, nested: Json | null): Figures {
  const figures = {} as Figures;
  for (const { key } of LIMITS) {
    figures[key] =
      numberOf(row[ownKeys[key]]) ?? numberOf(nested?.[ownKeys[key]]) ?? numberOf(nested?.[SEC_KEYS[key]]) ?? numberOf(nested?.[SHORT_KEYS[key]]);
  }
  return figures;
}

function firstNested(row: Json, keys: readonly string[]): Json | null {
  for (const key of keys) {
    const nested = asRecord(row[key]);
    if (nested) return nested;
  }
  return null;
}

function readRunwayDay(value: unknown): RunwayDay | null {
  const day = asRecord(value);
  if (!day) return null;
  return {
    date: trimmedOf(day.date),
    projected: day.projected === true,
    drivableSec: numberOf(day.drivableSec),
    cycleSec: numberOf(day.cycleSec),
    givesBackSec: numberOf(day.givesBackSec),
    cameBackSec: numberOf(day.cameBackSec),
    cameBackDate: trimmedOf(day.cameBackDate),
    atCycleCeiling: day.atCycleCeiling === true,
    assumesNoFurtherWork: day.assumesNoFurtherWork === true,
    caption: trimmedOf(day.caption),
  };
}

/** A driver row; null without a name and a Motive id. */
export function readDriverRow(value: unknown): DriverRow | null {
  const row = asRecord(value);
  if (!row) return null;
  const motiveDriverId = idOf(row.motiveDriverId);
  const name = trimmedOf(row.name);
  if (!name && !motiveDriverId) return null;
  const runway = Array.isArray(row.runway) ? row.runway.map(readRunwayDay).filter((day): day is RunwayDay => day !== null) : [];
  return {
    motiveDriverId,
    userId: idOf(row.userId),
    name: name ?? `Motive driver ${motiveDriverId}`,
    dutyStatus: trimmedOf(row.dutyStatus),
    limits: figuresOf(row, SEC_KEYS, firstNested(row, ["limits", "available", "availableTime", "available_time"])),
    binds: bindingOf(row.binds),
    bindingSec: numberOf(row.bindingSec),
    tightBinding: row.tightBinding === true,
    split: figuresOf(row, SPLIT_KEYS, asRecord(row.splitLimits)),
    splitBinds: bindingOf(row.splitBinds),
    splitBindingSec: numberOf(row.splitBindingSec),
    splitTightBinding: row.splitTightBinding === true,
    splitInProgress: row.splitInProgress === true,
    splitDiffers: row.splitDiffers === true,
    runway,
    caveats: texts(row.caveats),
    refusal: refusalOf(row.refusal),
    refusalText: trimmedOf(row.refusalMessage) ?? trimmedOf(row.message),
    asOf: trimmedOf(row.asOf),
    shortHistory: row.shortHistory === true,
    recapDays: numberOf(row.recapDays),
    lastCycleResetLabel: trimmedOf(row.lastCycleResetLabel),
  };
}

function driverRows(list: unknown): DriverRow[] {
  return listItems(list)
    .map(readDriverRow)
    .filter((row): row is DriverRow => row !== null);
}

/** What every hours answer carries over its rows. */
export interface HoursHead {
  asOf: string | null;
  staleAfterSec: number;
  source: HosSource | null;
  advisory: string | null;
  caveats: string[];
  message: string | null;
}

function readHead(answer: Json | null): HoursHead {
  const staleAfter = numberOf(answer?.staleAfterSec);
  return {
    asOf: trimmedOf(answer?.asOf),
    staleAfterSec: staleAfter !== null && staleAfter >= 0 ? staleAfter : DEFAULT_STALE_AFTER_SEC,
    source: readHosSource(answer?.source),
    advisory: trimmedOf(answer?.advisory),
    caveats: texts(answer?.caveats),
    message: trimmedOf(answer?.message) ?? trimmedOf(answer?.refusalMessage),
  };
}

export interface FleetHours extends HoursHead {
  rows: DriverRow[];
  projectionCaption: string | null;
  unlinkedAccounts: number;
  motiveDriversWithoutAccount: number;
  refusal: Refusal | null;
}

function firstList(answer: Json, keys: readonly string[]): unknown {
  for (const key of keys) if (Array.isArray(answer[key])) return answer[key];
  return [];
}

/** GET /hours: a list of rows, or an object holding them under `rows`, `drivers` or `items`. */
export function readFleetHours(answer: unknown): FleetHours {
  const fields = asRecord(answer);
  const rows = Array.isArray(answer) ? answer : fields ? firstList(fields, ["rows", "drivers", "items"]) : [];
  return {
    ...readHead(fields),
    rows: driverRows(rows),
    projectionCaption: trimmedOf(fields?.projectionCaption),
    unlinkedAccounts: Math.max(0, Math.round(numberOf(fields?.unlinkedAccounts) ?? 0)),
    motiveDriversWithoutAccount: Math.max(0, Math.round(numberOf(fields?.motiveDriversWithoutAccount) ?? 0)),
    refusal: refusalOf(fields?.refusal),
  };
}

export interface AnswerRow extends DriverRow {
  verdict: Verdict;
  headline: string | null;
  showsItsWork: string[];
}

export function readAnswerRow(value: unknown): AnswerRow | null {
  const row = readDriverRow(value);
  if (!row) return null;
  const fields = asRecord(value)!;
  return { ...row, verdict: readVerdict(fields.verdict), headline: trimmedOf(fields.headline), showsItsWork: texts(fields.showsItsWork) };
}

export interface CheckAnswer extends HoursHead {
  drivingHours: number | null;
  answers: AnswerRow[];
}

/** GET /hours/check: the head and its answers (under `answers` or `items`, or a bare list). */
export function readCheckAnswer(answer: unknown): CheckAnswer {
  const fields = asRecord(answer);
  const list = Array.isArray(answer) ? answer : fields ? firstList(fields, ["answers", "items"]) : [];
  return {
    ...readHead(fields),
    drivingHours: numberOf(fields?.drivingHours),
    answers: listItems(list)
      .map(readAnswerRow)
      .filter((row): row is AnswerRow => row !== null),
  };
}

export interface RunOrigin {
  unitNumber: string | null;
  description: string | null;
  lat: number | null;
  lon: number | null;
  at: string | null;
}

export interface RunDestination {
  name: string | null;
  address: string | null;
  lat: number | null;
  lon: number | null;
}

export interface RunRoute {
  meters: number;
  oneWaySec: number;
  roundTripSec: number;
  basis: string | null;
}

export interface RouteProvider {
  provider: string | null;
  label: string | null;
  configured: boolean;
  isDefault: boolean;
  note: string | null;
}

export type RouteRefusal = "routes_not_configured" | "routes_disabled" | "routes_denied" | "routes_quota" | "routes_unreachable" | "no_road_route";
const ROUTE_REFUSALS: readonly RouteRefusal[] = ["routes_not_configured", "routes_disabled", "routes_denied", "routes_quota", "routes_unreachable", "no_road_route"];
export type OriginRefusal = "no_truck_for_driver" | "no_truck_position" | "truck_position_stale" | "truck_moving";
const ORIGIN_REFUSALS: readonly OriginRefusal[] = ["no_truck_for_driver", "no_truck_position", "truck_position_stale", "truck_moving"];

export interface RunPlan {
  date: string | null;
  sec: number | null;
  cycleAfterSec: number | null;
}

export interface RunAnswer extends HoursHead {
  answer: (AnswerRow & RunDetails) | null;
  /** The route box's part of the answer, also when no driver row came back. */
  details: RunDetails;
}

export interface RunDetails {
  origin: RunOrigin | null;
  destination: RunDestination | null;
  route: RunRoute | null;
  routeRefusal: RouteRefusal | null;
  routeRefusalMessage: string | null;
  originRefusal: OriginRefusal | null;
  originRefusalMessage: string | null;
  straightLineMeters: number | null;
  hoursFrom: "route" | "typed" | null;
  drivingHours: number | null;
  oneWayHours: number | null;
  plan: RunPlan | null;
  arrivalDate: string | null;
  homeDate: string | null;
  cycleOnArrivalHomeSec: number | null;
  shortfallSec: number | null;
  routeProvider: RouteProvider | null;
}

function readOrigin(value: unknown): RunOrigin | null {
  const origin = asRecord(value);
  if (!origin) return null;
  return {
    unitNumber: idOf(origin.unitNumber),
    description: trimmedOf(origin.description),
    lat: numberOf(origin.lat),
    lon: numberOf(origin.lon),
    at: trimmedOf(origin.at),
  };
}

function readDestination(value: unknown): RunDestination | null {
  const destination = asRecord(value);
  if (!destination) return null;
  return {
    name: trimmedOf(destination.name),
    address: trimmedOf(destination.address),
    lat: numberOf(destination.lat),
    lon: numberOf(destination.lon),
  };
}

/** A route with its three numbers, or none. */
function readRoute(value: unknown): RunRoute | null {
  const route = asRecord(value);
  const meters = numberOf(route?.meters);
  const oneWaySec = numberOf(route?.oneWaySec);
  const roundTripSec = numberOf(route?.roundTripSec);
  if (!route || meters === null || oneWaySec === null || roundTripSec === null) return null;
  return { meters, oneWaySec, roundTripSec, basis: trimmedOf(route.basis) };
}

function readProvider(value: unknown): RouteProvider | null {
  const provider = asRecord(value);
  if (!provider) return null;
  return {
    provider: trimmedOf(provider.provider),
    label: trimmedOf(provider.label),
    configured: provider.configured !== false,
    isDefault: provider.isDefault === true,
    note: trimmedOf(provider.note),
  };
}

function readDetails(item: Json | null, head: Json | null): RunDetails {
  const plan = asRecord(item?.plan);
  const hoursFrom = item?.hoursFrom;
  return {
    origin: readOrigin(item?.origin),
    destination: readDestination(item?.destination),
    route: readRoute(item?.route),
    routeRefusal: ROUTE_REFUSALS.find((code) => code === item?.routeRefusal) ?? null,
    routeRefusalMessage: trimmedOf(item?.routeRefusalMessage),
    originRefusal: ORIGIN_REFUSALS.find((code) => code === item?.originRefusal) ?? null,
    originRefusalMessage: trimmedOf(item?.originRefusalMessage),
    straightLineMeters: numberOf(item?.straightLineMeters),
    hoursFrom: hoursFrom === "route" || hoursFrom === "typed" ? hoursFrom : null,
    drivingHours: numberOf(item?.drivingHours),
    oneWayHours: numberOf(item?.oneWayHours),
    plan: plan ? { date: trimmedOf(plan.date), sec: numberOf(plan.sec), cycleAfterSec: numberOf(plan.cycleAfterSec) } : null,
    arrivalDate: trimmedOf(item?.arrivalDate),
    homeDate: trimmedOf(item?.homeDate),
    cycleOnArrivalHomeSec: numberOf(item?.cycleOnArrivalHomeSec),
    shortfallSec: numberOf(item?.shortfallSec),
    routeProvider: readProvider(item?.routeProvider) ?? readProvider(head?.routeProvider),
  };
}

/** GET /hours/run: the head, and `answer` (else the first of `answers`, else the answer itself). */
export function readRunAnswer(answer: unknown): RunAnswer {
  const fields = asRecord(answer);
  const answers = Array.isArray(fields?.answers) ? (fields.answers as unknown[]) : [];
  const item = asRecord(fields?.answer) ?? asRecord(answers[0]) ?? fields;
  const details = readDetails(item, fields);
  const row = readAnswerRow(item);
  return { ...readHead(fields), answer: row ? { ...row, ...details } : null, details };
}

export interface Place {
  name: string;
  address: string | null;
  lat: number;
  lon: number;
}

export interface PlaceSuggestions {
  places: Place[];
  provider: "google" | "openstreetmap";
}

/** GET /hours/places: a list, or an object with `items` and `provider`. */
export function readPlaces(answer: unknown): PlaceSuggestions {
  const provider = asRecord(answer)?.provider === "google" ? "google" : "openstreetmap";
  const places = listItems(answer).flatMap((value): Place[] => {
    const place = asRecord(value);
    const name = trimmedOf(place?.name);
    const lat = numberOf(place?.lat);
    const lon = numberOf(place?.lon);
    if (!place || !name || lat === null || lon === null) return [];
    return [{ name, address: trimmedOf(place.address), lat, lon }];
  });
  return { places, provider };
}

export function placeLabel(place: Pick<Place, "name" | "address">): string {
  return place.address ? `${place.name}, ${place.address}` : place.name;
}

/** A number to at most `digits` decimals, without trailing zeros. */
export function shortDecimal(value: number, digits: number): string {
  return String(Number(value.toFixed(digits)));
}

/** The second line of a suggestion: its address, or its coordinates. */
export function placeDetail(place: Place): string {
  return place.address ?? `${shortDecimal(place.lat, 6)}, ${shortDecimal(place.lon, 6)}`;
}

// --- The limits of a row, as one of the two modes shows them.

export interface RowLimits {
  figures: Figures;
  binding: Binding | null;
  bindingSec: number | null;
  tight: boolean;
  /** What of the shift can be driving, when the shift binds below its own figure. */
  drivableInShift: number | null;
}

/** All four split figures are numbers: the split mode can show them. */
export function hasSplitFigures(row: DriverRow): boolean {
  return LIMITS.every(({ key }) => row.split[key] !== null);
}

export function hasFigures(row: DriverRow): boolean {
  return LIMITS.some(({ key }) => row.limits[key] !== null);
}

const DRIVING_LIMITS: readonly Binding[] = ["drive", "shift", "cycle"];

export function rowLimits(row: DriverRow, mode: HoursMode): RowLimits {
  const split = mode === "split" && hasSplitFigures(row);
  const figures = split ? row.split : row.limits;
  const binds = split ? row.splitBinds : row.binds;
  const givenSec = split ? row.splitBindingSec : row.bindingSec;
  const givenTight = split ? row.splitTightBinding : row.tightBinding;

  let binding: Binding | null = binds;
  if (!binding) {
    for (const key of DRIVING_LIMITS) {
      const figure = figures[key];
      if (figure === null) continue;
      // A tie keeps the first in this order.
      if (binding === null || figure < (figures[binding] as number)) binding = key;
    }
  }
  const bindingFigure = binding ? figures[binding] : null;
  const bindingSec = givenSec !== null ? Math.max(0, givenSec) : bindingFigure !== null ? Math.max(0, bindingFigure) : null;
  const tight = givenTight || (bindingSec !== null && bindingSec < 1800);
  const shift = figures.shift;
  const drivableInShift = binding === "shift" && bindingSec !== null && shift !== null && bindingSec < shift ? bindingSec : null;
  return { figures, binding, bindingSec, tight, drivableInShift };
}

/** The lines under an answer: its own, else one a limit. */
export function showsItsWork(row: AnswerRow, mode: HoursMode): string[] {
  if (row.showsItsWork.length > 0) return row.showsItsWork;
  const limits = rowLimits(row, mode);
  const figure = (key: LimitKey) => (limits.figures[key] === null ? "not reported" : formatHosDuration(limits.figures[key]));
  return LIMITS.map(({ key, label }) => {
    if (key === "break") return `30-min break due after ${figure("break")} of driving`;
    if (key === "shift" && limits.drivableInShift !== null) {
      return `Shift left ${figure("shift")} — ${formatHosDuration(limits.drivableInShift)} of it can be driving, the 30-minute break is spent inside it`;
    }
    return `${label} left ${figure(key)}`;
  });
}

function byName(a: DriverRow, b: DriverRow): number {
  return a.name.localeCompare(b.name, "en-US");
}

/** Smallest first or largest first, with none last either way. */
function bySeconds(a: number | null, b: number | null, direction: 1 | -1): number {
  if (a === null || b === null) return a === b ? 0 : a === null ? 1 : -1;
  return direction * (a - b);
}

/** Tightest first: refused rows, then the fewest seconds on the binding limit, then by name. */
export function fleetOrder(rows: readonly DriverRow[], mode: HoursMode): DriverRow[] {
  return [...rows].sort(
    (a, b) =>
      Number(b.refusal !== null) - Number(a.refusal !== null) ||
      bySeconds(rowLimits(a, mode).bindingSec, rowLimits(b, mode).bindingSec, 1) ||
      byName(a, b),
  );
}

/** Answers by verdict; then the roomy before the tight, the most seconds first, then by name. */
export function answerOrder<T extends AnswerRow>(rows: readonly T[], mode: HoursMode, verdictOf: (row: T) => Verdict = (row) => row.verdict): T[] {
  return [...rows].sort((a, b) => {
    const la = rowLimits(a, mode);
    const lb = rowLimits(b, mode);
    return (
      verdictRank(verdictOf(a)) - verdictRank(verdictOf(b)) ||
      Number(la.tight) - Number(lb.tight) ||
      bySeconds(la.bindingSec, lb.bindingSec, -1) ||
      byName(a, b)
    );
  });
}

const VERDICT_RANK: Record<Verdict, number> = { today: 1, split: 2, needs_reset: 3, unknown: 4 };

function verdictRank(verdict: Verdict): number {
  return VERDICT_RANK[verdict];
}

/** The notice of a row the server gave no hours for; null when it has figures and no refusal. */
export function refusalNotice(row: DriverRow): string | null {
  if (row.refusal === null && hasFigures(row)) return null;
  if (row.refusalText) return row.refusalText;
  if (row.refusal) return `No hours for this man right now (${row.refusal.replace(/_/g, " ")}). Check Motive.`;
  return "Motive returned no hours at all for this man. Check Motive.";
}

export function shortHistoryText(row: DriverRow): string | null {
  if (row.refusal !== null || !row.shortHistory) return null;
  return `Short history — Motive holds ${row.recapDays ?? "fewer"} days for this man, not the full cycle window.`;
}
