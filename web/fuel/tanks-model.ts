// The fuel-and-tanks card: what the cards bought in a period day by day, what the fuel
// check wants answered, and every truck's tank as Motive reads it, with one truck's tank
// over the last hours. Readers of the service's answers and the texts drawn from them;
// pure, tested by tables.

import { asRecord, idOf, numberOf, oneOf, readEach, recordsOf, trimmedOf } from "@/shell/answer-records";
import { parseCalendarDate } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import { MONTH_NAMES, formatFleetDateTime, formatUsd, readInstant } from "@/shell/formats";
import { rangeText } from "@/settings/pay-period";
import { readPark, readPurchase, type FuelPark, type FuelPurchase } from "./fuel-check-model";
import { fillUps, purchasesCount, readPeriod, readPeriods, type FuelPeriod, type PeriodOption } from "./purchases-model";

export type Measure = "cost" | "gallons";

// --- The answers

export interface FuelDaySum {
  day: string;
  cost: number;
  gallons: number;
  count: number;
  flaggedCount: number;
  flaggedCost: number;
  flaggedGallons: number;
}

export type ProblemReason = "away" | "no_gps" | "short" | "dropped";

export interface FuelProblem {
  kind: "purchase" | "park";
  id: string;
  at: string;
  day: string | null;
  until: string | null;
  unitId: string | null;
  unitNumber: string | null;
  reason: ProblemReason;
  severity: "warning" | "error";
  sentence: string | null;
  cost: number | null;
  gallons: number | null;
}

export interface FuelOverview {
  period: FuelPeriod | null;
  periods: PeriodOption[];
  today: string | null;
  days: FuelDaySum[];
  totals: { count: number; cost: number; gallons: number; flagged: { count: number; cost: number; gallons: number } };
  problems: FuelProblem[];
  problemCount: number;
  newestPurchaseAt: string | null;
  updatedAt: string | null;
}

const realDay = (value: unknown): string | null => (typeof value === "string" && parseCalendarDate(value) ? value : null);
const instantText = (value: unknown): string | null => (readInstant(value) ? (value as string) : null);
const zero = (value: unknown): number => numberOf(value) ?? 0;

export const REASON_LABELS: Record<ProblemReason, string> = {
  away: "No truck of ours at the pump",
  no_gps: "Cannot be checked — no position",
  short: "The tank did not take it",
  dropped: "Fuel gone while parked",
};

/** A problem, or null without a text id, a time, a known reason and a known kind. */
export function readFuelProblem(value: unknown): FuelProblem | null {
  const fields = asRecord(value);
  const id = trimmedOf(fields?.id);
  const at = instantText(fields?.at);
  const reason = oneOf(fields?.reason, ["away", "no_gps", "short", "dropped"] as const);
  const kind = oneOf(fields?.kind, ["purchase", "park"] as const);
  if (!fields || !id || !at || !reason || !kind) return null;
  return {
    kind,
    id,
    at,
    day: realDay(fields.day),
    until: instantText(fields.until),
    unitId: idOf(fields.unitId),
    unitNumber: idOf(fields.unitNumber),
    reason,
    severity: fields.severity === "warning" ? "warning" : "error",
    sentence: trimmedOf(fields.sentence),
    cost: numberOf(fields.cost),
    gallons: numberOf(fields.gallons),
  };
}

function readDaySum(value: unknown): FuelDaySum | null {
  const fields = asRecord(value);
  const day = realDay(fields?.day);
  if (!fields || !day) return null;
  return {
    day,
    cost: zero(fields.cost),
    gallons: zero(fields.gallons),
    count: zero(fields.count),
    flaggedCount: zero(fields.flaggedCount),
    flaggedCost: zero(fields.flaggedCost),
    flaggedGallons: zero(fields.flaggedGallons),
  };
}

export function readFuelOverview(answer: unknown): FuelOverview {
  const fields = asRecord(answer);
  const totals = asRecord(fields?.totals);
  const flagged = asRecord(totals?.flagged);
  const problems = readEach(fields?.problems, readFuelProblem);
  return {
    period: readPeriod(fields?.period),
    periods: readPeriods(fields?.periods),
    today: realDay(fields?.today),
    days: readEach(fields?.days, readDaySum),
    totals: {
      count: zero(totals?.count),
      cost: zero(totals?.cost),
      gallons: zero(totals?.gallons),
      flagged: { count: zero(flagged?.count), cost: zero(flagged?.cost), gallons: zero(flagged?.gallons) },
    },
    problems,
    problemCount: numberOf(fields?.problemCount) ?? problems.length,
    newestPurchaseAt: instantText(fields?.newestPurchaseAt),
    updatedAt: instantText(fields?.updatedAt),
  };
}

export interface TankTruck {
  unitId: string;
  unitNumber: string;
  tankPercent: number | null;
  readingAt: string | null;
  moving: boolean | null;
  place: string | null;
  unread: "dead_gauge" | "no_reading" | null;
  problem: { count: number; newest: FuelProblem | null } | null;
}

export interface TankReadings {
  /** When Motive was read; none when it could not be. */
  at: string | null;
  trucks: TankTruck[];
}

function readTankTruck(value: unknown): TankTruck | null {
  const fields = asRecord(value);
  const unitId = idOf(fields?.unitId);
  const unitNumber = idOf(fields?.unitNumber);
  if (!fields || !unitId || !unitNumber) return null;
  const problem = asRecord(fields.problem);
  const count = numberOf(problem?.count);
  return {
    unitId,
    unitNumber,
    tankPercent: numberOf(fields.tankPercent),
    readingAt: instantText(fields.readingAt),
    moving: typeof fields.moving === "boolean" ? fields.moving : null,
    place: trimmedOf(fields.place),
    unread: oneOf(fields.unread, ["dead_gauge", "no_reading"] as const),
    problem: count !== null && count >= 1 ? { count, newest: readFuelProblem(problem?.newest) } : null,
  };
}

export function readTankReadings(answer: unknown): TankReadings {
  const fields = asRecord(answer);
  return { at: instantText(fields?.at), trucks: readEach(fields?.trucks, readTankTruck) };
}

export interface TankPoint {
  at: number;
  tank: number;
}

export interface TankFill {
  purchaseId: string | null;
  at: number;
  flagged: boolean;
  gallons: number | null;
  cost: number | null;
  check: "present" | "other_truck" | "away" | "no_gps" | null;
  tank: "filled" | "short" | "other_truck" | "unknown" | null;
  levelBefore: number | null;
  levelAfter: number | null;
  cardUnitNumber: string | null;
  intoUnitNumber: string | null;
  sentence: string | null;
}

export interface TankPark {
  id: string | null;
  arrivedAt: number;
  leftAt: number | null;
  verdict: string | null;
  sentence: string | null;
  place: string | null;
  reason: string | null;
  levelParked: number | null;
  levelStarted: number | null;
  levelDriving: number | null;
  gallons: number | null;
  review: "explained" | "theft" | null;
}

export interface TankHistory {
  unitId: string | null;
  unitNumber: string | null;
  hours: number;
  from: number | null;
  to: number | null;
  track: "read" | "not_connected" | "unreadable" | null;
  gauge: "works" | "dead" | "unknown" | null;
  points: TankPoint[];
  fills: TankFill[];
  parks: TankPark[];
}

const ms = (value: unknown): number | null => readInstant(value)?.getTime() ?? null;

export function readTankHistory(answer: unknown): TankHistory {
  const fields = asRecord(answer);
  const points = readEach(fields?.points, (entry) => {
    const point = asRecord(entry);
    const at = ms(point?.at);
    const tank = numberOf(point?.tank);
    return at !== null && tank !== null ? { at, tank } : null;
  }).sort((a, b) => a.at - b.at);
  const fills = recordsOf(fields?.fills).flatMap((fill): TankFill[] => {
    const at = ms(fill.at);
    if (at === null) return [];
    return [
      {
        purchaseId: trimmedOf(fill.purchaseId),
        at,
        flagged: fill.flagged === true,
        gallons: numberOf(fill.gallons),
        cost: numberOf(fill.cost),
        check: oneOf(fill.check, ["present", "other_truck", "away", "no_gps"] as const),
        tank: oneOf(fill.tank, ["filled", "short", "other_truck", "unknown"] as const),
        levelBefore: numberOf(fill.levelBefore),
        levelAfter: numberOf(fill.levelAfter),
        cardUnitNumber: idOf(fill.cardUnitNumber),
        intoUnitNumber: idOf(fill.intoUnitNumber),
        sentence: trimmedOf(fill.sentence),
      },
    ];
  });
  const parks = recordsOf(fields?.parks).flatMap((park): TankPark[] => {
    const arrivedAt = ms(park.arrivedAt);
    if (arrivedAt === null) return [];
    return [
      {
        id: trimmedOf(park.id),
        arrivedAt,
        leftAt: ms(park.leftAt),
        verdict: trimmedOf(park.verdict),
        sentence: trimmedOf(park.sentence),
        place: trimmedOf(park.place),
        reason: trimmedOf(park.reason),
        levelParked: numberOf(park.levelParked),
        levelStarted: numberOf(park.levelStarted),
        levelDriving: numberOf(park.levelDriving),
        gallons: numberOf(park.gallons),
        review: oneOf(park.review, ["explained", "theft"] as const),
      },
    ];
  });
  const hours = numberOf(fields?.hours);
  return {
    unitId: idOf(fields?.unitId),
    unitNumber: idOf(fields?.unitNumber),
    hours: hours !== null && hours > 0 ? hours : 48,
    from: ms(fields?.from),
    to: ms(fields?.to),
    track: oneOf(fields?.track, ["read", "not_connected", "unreadable"] as const),
    gauge: oneOf(fields?.gauge, ["works", "dead", "unknown"] as const),
    points,
    fills,
    parks,
  };
}

export interface FuelDayAnswer {
  day: string | null;
  purchases: FuelPurchase[];
  parks: FuelPark[];
}

export function readFuelDay(answer: unknown): FuelDayAnswer {
  const fields = asRecord(answer);
  return { day: realDay(fields?.day), purchases: readEach(fields?.purchases, readPurchase), parks: readEach(fields?.parks, readPark) };
}

// --- Paths

export const overviewPath = (range: { from: string; to: string } | null): string =>
  range ? `/fuel-checks/overview?from=${range.from}&to=${range.to}` : "/fuel-checks/overview";
export const TANKS_PATH = "/fuel-checks/tanks";
export const historyPath = (unitId: string, hours: number): string => `/fuel-checks/tank-history?unitId=${encodeURIComponent(unitId)}&hours=${hours}`;
export const dayPath = (day: string): string => `/fuel-checks/day?day=${day}`;
export const purchaseHref = (id: string): string => `/fuel?purchase=${encodeURIComponent(id)}`;
export const parkHref = (id: string): string => `/fuel?park=${encodeURIComponent(id)}`;
export const problemHref = (problem: Pick<FuelProblem, "kind" | "id">): string => (problem.kind === "park" ? parkHref(problem.id) : purchaseHref(problem.id));

export const TANKS_EVERY_MS = 60_000;
export const OVERVIEW_EVERY_MS = 300_000;
export const HISTORY_EVERY_MS = 300_000;
export const CLOCK_EVERY_MS = 15_000;

// --- Tank levels

export const STALE_MS = 21_600_000;
export const NEWEST_OLD_MS = 86_400_000;
export const FULL_AT = 97;
export const NEAR_EMPTY_UNDER = 8;

export type Band = "red" | "amber" | "normal";

/** Red under 15%, amber under 25%; none without a level. */
export function levelBand(percent: number | null): Band | null {
  if (percent === null) return null;
  if (percent < 15) return "red";
  if (percent < 25) return "amber";
  return "normal";
}

/** "No gauge", "No reading", "Full" from 97%, else the level with " · near empty" under 8% (not in the short form). */
export function tankText(truck: Pick<TankTruck, "tankPercent" | "unread">, short = false): string {
  if (truck.tankPercent === null) return truck.unread === "dead_gauge" ? "No gauge" : "No reading";
  if (truck.tankPercent >= FULL_AT) return "Full";
  const level = `${Math.round(truck.tankPercent)}%`;
  return !short && truck.tankPercent < NEAR_EMPTY_UNDER ? `${level} · near empty` : level;
}

/** A reading more than six hours old: the level it shows may have moved since. */
export function isStale(readingAt: string | null, now: number): boolean {
  const at = ms(readingAt);
  return at !== null && now - at > STALE_MS;
}

export function agoText(at: string | number | null, now: number): string {
  const when = typeof at === "number" ? at : ms(at);
  if (when === null) return "";
  const ago = Math.max(0, now - when);
  if (ago < 60_000) return "just now";
  if (ago < 3_600_000) return `${Math.floor(ago / 60_000)} min ago`;
  if (ago < 48 * 3_600_000) return `${Math.floor(ago / 3_600_000)} h ago`;
  return `${Math.floor(ago / 86_400_000)} days ago`;
}

const byNumber = (a: string, b: string) => a.localeCompare(b, "en-US", { numeric: true });

/** Lowest level first (unit numbers in numeric order on ties), then the trucks without a level. */
export function sortedTanks(trucks: readonly TankTruck[]): TankTruck[] {
  return [...trucks].sort((a, b) => {
    if (a.tankPercent === null || b.tankPercent === null) {
      if (a.tankPercent !== b.tankPercent) return a.tankPercent === null ? 1 : -1;
      return byNumber(a.unitNumber, b.unitNumber);
    }
    return a.tankPercent - b.tankPercent || byNumber(a.unitNumber, b.unitNumber);
  });
}

export const lowestTanks = (trucks: readonly TankTruck[], count = 3): TankTruck[] => sortedTanks(trucks.filter((truck) => truck.tankPercent !== null)).slice(0, count);

/** "moving near Kingman, AZ · read 4 min ago · near empty, where the gauge wanders", or why there is no level. */
export function truckDetail(truck: TankTruck, now: number): string {
  if (truck.tankPercent === null) return truck.unread === "dead_gauge" ? "The tank gauge on this truck does not report." : "No reading from the gauge yet.";
  const parts = [
    truck.place ? `${truck.moving ? "moving" : "parked"} near ${truck.place}` : null,
    truck.readingAt ? `read ${agoText(truck.readingAt, now)}` : null,
    truck.tankPercent < NEAR_EMPTY_UNDER ? "near empty, where the gauge wanders" : null,
  ];
  return parts.filter(Boolean).join(" · ");
}

/** What a truck's button says to a screen reader. */
export function truckSentence(truck: TankTruck, now: number): string {
  let sentence: string;
  if (truck.tankPercent === null) {
    sentence =
      truck.unread === "dead_gauge" ? `Truck ${truck.unitNumber}: its tank gauge does not report, so there is no level.` : `Truck ${truck.unitNumber}: no reading from the tank gauge yet.`;
  } else {
    const where = truck.place ? `, ${truck.moving ? "moving" : "parked"} near ${truck.place}` : "";
    const read = truck.readingAt ? ` — read ${agoText(truck.readingAt, now)}` : "";
    sentence = `Truck ${truck.unitNumber}: ${tankText(truck)}${where}${read}.`;
  }
  return truck.problem ? `${sentence} ${truck.problem.count} to check.` : sentence;
}

/** The truck opened first: the one whose newest problem is the most recent, else the first listed. */
export function firstTruck(trucks: readonly TankTruck[]): TankTruck | null {
  const sorted = sortedTanks(trucks);
  let best: TankTruck | null = null;
  let bestAt = -Infinity;
  for (const truck of sorted) {
    const at = ms(truck.problem?.newest?.at ?? null);
    if (at !== null && at > bestAt) {
      best = truck;
      bestAt = at;
    }
  }
  return best ?? sorted[0] ?? null;
}

// --- Amounts

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

export const dayValue = (day: Pick<FuelDaySum, "cost" | "gallons">, measure: Measure): number => (measure === "cost" ? day.cost : day.gallons);
export const dayFlagged = (day: Pick<FuelDaySum, "flaggedCost" | "flaggedGallons">, measure: Measure): number => (measure === "cost" ? day.flaggedCost : day.flaggedGallons);

/** Money, or "{n} gal" rounded. */
export function amountText(value: number, measure: Measure): string {
  return measure === "cost" ? formatUsd(value) : `${grouped.format(Math.round(value))} gal`;
}

export const verb = (measure: Measure): string => (measure === "cost" ? "spent" : "bought");

/** An axis label: "$1.2K", "$450", "12K gal": thousands with one decimal below 10,000, none from it. */
export function compactAmount(value: number, measure: Measure): string {
  let text: string;
  if (Math.abs(value) >= 1000) {
    const thousands = value / 1000;
    text = `${Math.abs(value) < 10_000 ? thousands.toFixed(1).replace(/\.0$/, "") : Math.round(thousands)}K`;
  } else text = String(Math.round(value));
  return measure === "cost" ? `$${text}` : `${text} gal`;
}

// --- Days

const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"] as const;

/** "Tue, Mar 5". */
export function weekdayDate(day: string): string {
  const date = parseCalendarDate(day);
  if (!date) return day;
  return `${WEEKDAYS[date.getUTCDay()]}, ${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}`;
}

/** "Mar 5". */
export function monthDay(day: string): string {
  const date = parseCalendarDate(day);
  return date ? `${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}` : day;
}

export const weekdayInitial = (day: string): string => {
  const date = parseCalendarDate(day);
  return date ? WEEKDAYS[date.getUTCDay()][0] : "";
};

/** "Fri, Feb 27 to Thu, Mar 12", or one weekday date. */
export function rangeWords(period: { from: string; to: string }): string {
  return period.from === period.to ? weekdayDate(period.from) : `${weekdayDate(period.from)} to ${weekdayDate(period.to)}`;
}

export function periodTitle(period: FuelPeriod | null): string {
  if (!period) return "Fuel";
  if (period.payPeriod) return "This pay period";
  const days = Math.round((Date.parse(period.to) - Date.parse(period.from)) / 86_400_000) + 1;
  return `Last ${days} days`;
}

export const periodRange = (period: FuelPeriod | null): string | null => (period ? rangeText(period) : null);

/** The parks that lost fuel, counted by the day they were found. */
export function parksLostByDay(problems: readonly FuelProblem[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const problem of problems) {
    if (problem.reason !== "dropped" || !problem.day) continue;
    counts.set(problem.day, (counts.get(problem.day) ?? 0) + 1);
  }
  return counts;
}

const parkedTrucks = (n: number) => (n === 1 ? "1 parked truck" : `${n} parked trucks`);

/** What one day of the chart says, after its date: "not yet.", "no card purchases.", or what was bought. */
export function daySentenceBody(day: FuelDaySum, measure: Measure, today: string | null, parksLost: number): string {
  if (today !== null && day.day > today) return "not yet.";
  const parks = parksLost > 0 ? ` ${parkedTrucks(parksLost)} lost fuel.` : "";
  if (day.count === 0 && dayValue(day, measure) === 0) return `no card purchases.${parks}`;
  const flagged = dayFlagged(day, measure);
  const flaggedPart = flagged > 0 ? `, ${amountText(flagged, measure)} of it flagged` : "";
  return `${amountText(dayValue(day, measure), measure)} on ${purchasesCount(day.count)}${flaggedPart}.${parks}`;
}

export const daySentence = (day: FuelDaySum, measure: Measure, today: string | null, parksLost: number): string =>
  `${weekdayDate(day.day)}: ${daySentenceBody(day, measure, today, parksLost)}`;

/** The tip's text: the sentence without its date, its first letter in capitals. */
export function tipText(body: string): string {
  return body ? body[0].toUpperCase() + body.slice(1) : body;
}

// --- The card's lines

export const toCheckText = (count: number): string => (count > 0 ? `${count} to check` : "Nothing to check");

export function totalLine(overview: FuelOverview, measure: Measure): string {
  return `${verb(measure)} · ${fillUps(overview.totals.count)}`;
}

export function flaggedAmount(overview: FuelOverview, measure: Measure): number {
  return measure === "cost" ? overview.totals.flagged.cost : overview.totals.flagged.gallons;
}

export interface NewestLine {
  text: string;
  old: boolean;
}

/** When the newest card purchase was made; amber when older than a day or when there is none. */
export function newestLine(newestPurchaseAt: string | null, now: number): NewestLine {
  const at = ms(newestPurchaseAt);
  if (at === null) return { text: "No card purchases on file yet.", old: true };
  return { text: `Newest card purchase ${formatFleetDateTime(newestPurchaseAt)}`, old: now - at > NEWEST_OLD_MS };
}

/** When the tanks were read, or why they were not; null while nothing is known. */
export function tanksLine(tanks: TankReadings | null, failed: boolean, now: number): string | null {
  if (tanks) return tanks.at ? `Tanks read ${agoText(tanks.at, now)}` : "Motive could not be read — the levels are the last on file";
  return failed ? "The tanks could not be read just now" : null;
}

const sentenceEnd = (text: string) => (/[.!?]$/.test(text) ? text : `${text}.`);

/** The card's description: the period, what waits, the lowest tanks and when they were read. */
export function cardSummary(overview: FuelOverview | null, tanks: TankReadings | null, tanksFailed: boolean, measure: Measure, now: number): string {
  const parts: string[] = [];
  if (overview) {
    const flagged = flaggedAmount(overview, measure);
    const range = overview.period ? `${rangeWords(overview.period)}: ` : "";
    const flaggedPart = flagged > 0 ? `, ${amountText(flagged, measure)} of it flagged` : "";
    const total = measure === "cost" ? overview.totals.cost : overview.totals.gallons;
    parts.push(`${range}${amountText(total, measure)} ${verb(measure)} on ${purchasesCount(overview.totals.count)}${flaggedPart}.`);
    parts.push(overview.problemCount > 0 ? `${overview.problemCount} to check.` : "Nothing to check.");
  }
  const lowest = tanks ? lowestTanks(tanks.trucks) : [];
  if (lowest.length) parts.push(`Lowest tanks: ${lowest.map((truck) => `truck ${truck.unitNumber} at ${tankText(truck, true)}`).join(", ")}.`);
  const line = tanksLine(tanks, tanksFailed, now);
  if (line) parts.push(sentenceEnd(line));
  return parts.join(" ");
}

// --- One truck's history

export const HOURS_CHOICES: readonly { hours: 24 | 48 | 168; label: string }[] = [
  { hours: 24, label: "24 h" },
  { hours: 48, label: "48 h" },
  { hours: 168, label: "7 days" },
];

/** "48 hours", "7 days": whole days for multiples of 24 from 72 up. */
export function hoursText(hours: number): string {
  return hours >= 72 && hours % 24 === 0 ? `${hours / 24} days` : `${hours} hours`;
}

export const historyTitle = (unitNumber: string, hours: number): string => `Truck ${unitNumber} — last ${hoursText(hours)}`;

/** A park where fuel went and that nobody explained. */
export const fuelGone = (park: Pick<TankPark, "verdict" | "review">): boolean => park.verdict === "dropped" && park.review !== "explained";

export function historySentence(history: TankHistory, unitNumber: string): string {
  const head = `Truck ${unitNumber}, last ${hoursText(history.hours)}: `;
  if (history.track === "not_connected") return `${head}no Motive track for this truck.`;
  const parts: string[] = [];
  if (history.gauge === "dead") parts.push("its tank gauge does not report");
  else if (history.points.length > 0) {
    const first = history.points[0];
    const last = history.points[history.points.length - 1];
    parts.push(`the tank went from ${Math.round(first.tank)}% to ${Math.round(last.tank)}%`);
  } else if (history.track === "unreadable") parts.push("Motive could not be read for the tank line");
  else parts.push("no tank readings");
  if (history.fills.length > 0) {
    const flagged = history.fills.filter((fill) => fill.flagged).length;
    parts.push(`${fillUps(history.fills.length)}${flagged > 0 ? `, ${flagged} flagged` : ""}`);
  }
  const gone = history.parks.filter(fuelGone);
  if (gone.length > 0) {
    const gallons = gone.reduce((sum, park) => sum + (park.gallons ?? 0), 0);
    parts.push(`${gone.length} ${gone.length === 1 ? "park" : "parks"} where fuel went${gallons > 0 ? ` (about ${Math.round(gallons)} gal)` : ""}`);
  }
  return `${head}${parts.join("; ")}.`;
}

/** Why there is no line to draw, or null when there is one. */
export function noLineText(history: TankHistory): string | null {
  if (history.points.length > 0) return null;
  if (history.track === "not_connected") return "This truck has no Motive track, so there is no line to draw.";
  if (history.track === "unreadable") return "Motive could not be read for the line just now; the fill-ups and parks below are this app’s own.";
  if (history.gauge === "dead") return "This truck’s tank gauge does not report, so there is no line — the fill-ups and parks are still listed.";
  return null;
}

export type FillTone = "good" | "bad" | "warn" | "neutral";

/** What a fill-up did, and its mark's tone. */
export function fillText(fill: TankFill, unitNumber: string | null): { text: string; tone: FillTone } {
  if (fill.check === "away") return { text: "No truck of ours at the pump", tone: "bad" };
  if (fill.tank === "short") return { text: "The tank did not take it", tone: "bad" };
  if (fill.check === "no_gps") return { text: "Cannot be checked — no position", tone: "warn" };
  if (fill.flagged) return { text: "Answered: fraud", tone: "bad" };
  if (fill.intoUnitNumber && fill.intoUnitNumber !== unitNumber) return { text: `Went into truck ${fill.intoUnitNumber}`, tone: "neutral" };
  if (fill.tank === "filled") {
    const other = fill.cardUnitNumber && fill.cardUnitNumber !== unitNumber;
    return { text: other ? `Filled, on truck ${fill.cardUnitNumber}'s card` : "Filled — the tank took it", tone: "good" };
  }
  if (fill.tank === "other_truck") return { text: "Went into another truck of ours", tone: "neutral" };
  if (fill.check !== null) return { text: "The gauge could not say", tone: "neutral" };
  return { text: "Not checked yet", tone: "neutral" };
}

/** "{date time} — {fill text} — {n} gal · {cost}". */
export function fillLine(fill: TankFill, unitNumber: string | null, measure: Measure): string {
  const gallons = fill.gallons !== null ? ` — ${grouped.format(Math.round(fill.gallons))} gal` : "";
  const cost = measure === "cost" && fill.cost !== null ? `${gallons ? " ·" : " —"} ${formatUsd(fill.cost)}` : "";
  return `${formatFleetDateTime(new Date(fill.at))} — ${fillText(fill, unitNumber).text}${gallons}${cost}`;
}

export function parkLine(park: TankPark): string {
  return `Parked ${formatFleetDateTime(new Date(park.arrivedAt))}${park.place ? ` at ${park.place}` : ""}`;
}

/** A purchase of the chosen day: "2:07 PM · truck 101". */
export function dayPurchaseHead(purchase: FuelPurchase, zone: string = fleetTimezone()): string {
  const at = readInstant(purchase.purchasedAt);
  const time = at ? new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit", hour12: true, timeZone: zone }).format(at) : null;
  const truck = purchase.unitNumber ?? purchase.vehicleNumber;
  return [time, truck ? `truck ${truck}` : null].filter(Boolean).join(" · ");
}
