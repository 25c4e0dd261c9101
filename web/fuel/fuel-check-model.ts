// The fuel check: card purchases the service could not clear against the trucks' GPS
// tracks and tank gauges, parks where fuel went missing, and the office's answer to each.
// Readers of the service's answers and the texts drawn from them; pure, tested by tables.

import { asRecord, idOf, numberOf, oneOf, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";
import { NONE, formatFleetDateTime, formatUsd } from "@/shell/formats";
import type { Status } from "@/shell/statuses";

export const FUEL_CHECK_NOT_LOADED = "Could not load the fuel check.";
export const ANSWER_NOT_SAVED = "Could not save the answer.";
export const NOT_THE_OFFICE = "The fuel check is the office's.";
export const NOTE_MOST = 1000;

export type PurchaseVerdict = "ours" | "fraud";
export type ParkVerdict = "explained" | "theft";

export interface Review<V extends string> {
  verdict: V;
  byName: string | null;
  at: string | null;
  note: string | null;
}

export interface PurchaseCheck {
  status: "present" | "other_truck" | "away" | "no_gps" | null;
  otherUnitNumber: string | null;
  tankFrom: number | null;
  tankTo: number | null;
}

export interface TankReading {
  verdict: "filled" | "short" | "other_truck" | "unknown" | null;
  unitNumber: string | null;
  otherUnitNumber: string | null;
  full: boolean;
  levelBefore: number | null;
  levelAfter: number | null;
  gallonsIn: number | null;
  gallonsBought: number | null;
  reason: "no_gauge" | "no_stop" | "no_reading_after" | "other_unread" | null;
}

export interface FuelPurchase {
  id: string;
  purchasedAt: string | null;
  totalCost: number | null;
  vendor: string | null;
  location: string | null;
  jurisdiction: string | null;
  unitNumber: string | null;
  vehicleNumber: string | null;
  driverName: string | null;
  fuelVolume: number | null;
  sentence: string | null;
  review: Review<PurchaseVerdict> | null;
  check: PurchaseCheck | null;
  tank: TankReading | null;
}

export interface FuelPark {
  id: string;
  unitNumber: string | null;
  place: string | null;
  verdict: string | null;
  arrivedAt: string | null;
  leftAt: string | null;
  engineOffMinutes: number | null;
  sentence: string | null;
  levelParked: number | null;
  levelStarted: number | null;
  levelDriving: number | null;
  gallons: number | null;
  review: Review<ParkVerdict> | null;
}

export interface PurchaseCounts {
  away: number;
  noGps: number;
  short: number;
  unreviewed: number;
  unchecked: number;
}

export interface ParkCounts {
  dropped: number;
  unreviewed: number;
  judged: number;
}

export interface FuelList<Row, Counts> {
  rows: Row[];
  counts: Counts;
}

export type PurchaseList = FuelList<FuelPurchase, PurchaseCounts>;
export type ParkList = FuelList<FuelPark, ParkCounts>;

const text = trimmedOf;

function readReview<V extends string>(value: unknown, verdicts: readonly V[]): Review<V> | null {
  const fields = asRecord(value);
  const verdict = oneOf(fields?.verdict, verdicts);
  if (!fields || !verdict) return null;
  return { verdict, byName: text(fields.byName), at: text(fields.at), note: text(fields.note) };
}

function readCheck(value: unknown): PurchaseCheck | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    status: oneOf(fields.status, ["present", "other_truck", "away", "no_gps"] as const),
    otherUnitNumber: idOf(fields.otherUnitNumber),
    tankFrom: numberOf(fields.tankFrom),
    tankTo: numberOf(fields.tankTo),
  };
}

function readTank(value: unknown): TankReading | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    verdict: oneOf(fields.verdict, ["filled", "short", "other_truck", "unknown"] as const),
    unitNumber: idOf(fields.unitNumber),
    otherUnitNumber: idOf(fields.otherUnitNumber),
    full: fields.full === true,
    levelBefore: numberOf(fields.levelBefore),
    levelAfter: numberOf(fields.levelAfter),
    gallonsIn: numberOf(fields.gallonsIn),
    gallonsBought: numberOf(fields.gallonsBought),
    reason: oneOf(fields.reason, ["no_gauge", "no_stop", "no_reading_after", "other_unread"] as const),
  };
}

// Rows are kept only with a text id, as the service names them.
const textId = (fields: Json): string | null => text(fields.id);

/** A purchase row, or null without a text `id`. */
export function readPurchase(value: unknown): FuelPurchase | null {
  const fields = asRecord(value);
  const id = fields ? textId(fields) : null;
  if (!fields || !id) return null;
  return {
    id,
    purchasedAt: text(fields.purchasedAt),
    totalCost: numberOf(fields.totalCost),
    vendor: text(fields.vendor),
    location: text(fields.location),
    jurisdiction: text(fields.jurisdiction),
    unitNumber: idOf(fields.unitNumber),
    vehicleNumber: idOf(fields.vehicleNumber),
    driverName: text(fields.driverName),
    fuelVolume: numberOf(fields.fuelVolume),
    sentence: text(fields.sentence),
    review: readReview(fields.review, ["ours", "fraud"] as const),
    check: readCheck(fields.check),
    tank: readTank(fields.tank),
  };
}

/** A park row, or null without a text `id`. */
export function readPark(value: unknown): FuelPark | null {
  const fields = asRecord(value);
  const id = fields ? textId(fields) : null;
  if (!fields || !id) return null;
  return {
    id,
    unitNumber: idOf(fields.unitNumber),
    place: text(fields.place),
    verdict: text(fields.verdict),
    arrivedAt: text(fields.arrivedAt),
    leftAt: text(fields.leftAt),
    engineOffMinutes: numberOf(fields.engineOffMinutes),
    sentence: text(fields.sentence),
    levelParked: numberOf(fields.levelParked),
    levelStarted: numberOf(fields.levelStarted),
    levelDriving: numberOf(fields.levelDriving),
    gallons: numberOf(fields.gallons),
    review: readReview(fields.review, ["explained", "theft"] as const),
  };
}

function countsOf<K extends string>(value: unknown, keys: readonly K[]): Record<K, number> {
  const fields = asRecord(value);
  return Object.fromEntries(keys.map((key) => [key, numberOf(fields?.[key]) ?? 0])) as Record<K, number>;
}

function rowsOf<T>(answer: unknown, read: (value: unknown) => T | null): T[] {
  return recordsOf(asRecord(answer)?.rows).flatMap((entry) => read(entry) ?? []);
}

export function readPurchaseList(answer: unknown): PurchaseList {
  return { rows: rowsOf(answer, readPurchase), counts: countsOf(asRecord(answer)?.counts, ["away", "noGps", "short", "unreviewed", "unchecked"] as const) };
}

export function readParkList(answer: unknown): ParkList {
  return { rows: rowsOf(answer, readPark), counts: countsOf(asRecord(answer)?.counts, ["dropped", "unreviewed", "judged"] as const) };
}

// --- Views and the reads they make

export type FuelView = "attention" | "suspicious" | "all" | "parks";

export const VIEWS: readonly { key: FuelView; label: string }[] = [
  { key: "attention", label: "Needs an answer" },
  { key: "suspicious", label: "No truck there" },
  { key: "all", label: "All purchases" },
  { key: "parks", label: "Parked trucks" },
];

const PURCHASE_DAYS: Record<Exclude<FuelView, "parks">, number> = { attention: 400, suspicious: 400, all: 90 };

/** The purchase list a view reads, or null in the parks view. */
export function purchasesPath(view: FuelView): string | null {
  return view === "parks" ? null : `/fuel-checks?filter=${view}&days=${PURCHASE_DAYS[view]}`;
}

/** The park list a view reads, or null where parks are not shown. */
export function parksPath(view: FuelView, { everyPark, onePark }: { everyPark: boolean; onePark: boolean }): string | null {
  if (view === "attention") return "/fuel-checks/parks?filter=attention&days=30";
  if (view !== "parks") return null;
  if (everyPark) return "/fuel-checks/parks?filter=all&days=30";
  return `/fuel-checks/parks?filter=dropped&days=${onePark ? 400 : 90}`;
}

/** A view's button: its label with the count it carries, when there is one to show. */
export function viewLabel(view: FuelView, counts: { waiting: number | null; away: number | null; dropped: number | null }): string {
  const label = VIEWS.find((one) => one.key === view)?.label ?? "";
  const count = view === "attention" ? counts.waiting : view === "suspicious" ? counts.away : view === "parks" ? counts.dropped : null;
  return count !== null && count > 0 ? `${label} (${count})` : label;
}

export const reviewPath = (kind: "purchase" | "park", id: string): string =>
  kind === "purchase" ? `/fuel-checks/${encodeURIComponent(id)}/review` : `/fuel-checks/parks/${encodeURIComponent(id)}/review`;

/** The answer's body: the note trimmed, and sent only when something is left of it. */
export function reviewBody(verdict: string, note: string): { verdict: string; note?: string } {
  const trimmed = note.trim();
  return trimmed === "" ? { verdict } : { verdict, note: trimmed };
}

// --- Statuses

const numberOr = (value: string | null): string => value ?? "?";

export function purchaseStatus(purchase: FuelPurchase): Status {
  const check = purchase.check?.status ?? null;
  const tank = purchase.tank?.verdict ?? null;
  if (purchase.review?.verdict === "fraud") return { label: "Fraud — answered", tone: "red" };
  if (purchase.review?.verdict === "ours") return { label: "Ours — answered", tone: "green" };
  if (tank === "short") return { label: "Tank did not take it", tone: "red" };
  if (tank === "other_truck" && (check === "present" || check === "other_truck")) {
    return { label: `Went into truck ${numberOr(purchase.tank?.otherUnitNumber ?? purchase.check?.otherUnitNumber ?? null)}`, tone: "green" };
  }
  if (check === "away") return { label: "No truck of ours there", tone: "red" };
  if (check === "no_gps") return { label: "Cannot be checked", tone: "amber" };
  if (check === "other_truck") return { label: `Truck ${numberOr(purchase.check?.otherUnitNumber ?? null)} was there`, tone: "green" };
  if (check === "present") return { label: "Truck was there", tone: "green" };
  return { label: "Not checked yet", tone: "grey" };
}

export function purchaseWantsAnswer(purchase: FuelPurchase): boolean {
  if (purchase.review) return false;
  const check = purchase.check?.status;
  return check === "away" || check === "no_gps" || purchase.tank?.verdict === "short";
}

export function parkStatus(park: FuelPark): Status {
  if (park.review?.verdict === "theft") return { label: "Theft — answered", tone: "red" };
  if (park.review?.verdict === "explained") return { label: "Explained — answered", tone: "green" };
  if (park.verdict === "dropped") return { label: "Fuel gone", tone: "red" };
  if (park.verdict === "held") return { label: "Tank held", tone: "green" };
  return { label: "Cannot be judged", tone: "grey" };
}

export const parkWantsAnswer = (park: FuelPark): boolean => !park.review && park.verdict === "dropped";

// --- Texts of a purchase

const ALL_UPPER = /^[^\p{Ll}]*\p{Lu}[^\p{Ll}]*$/u;

/** The place of a pump: a location shouted in capitals written as words, then the state. */
export function placeText(location: string | null, jurisdiction: string | null): string {
  const where = location && ALL_UPPER.test(location) ? location.toLowerCase().replace(/\p{L}[\p{L}'’]*/gu, (word) => word[0].toUpperCase() + word.slice(1)) : location;
  return [where, jurisdiction].filter((part): part is string => !!part).join(", ");
}

const gallonFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1 });

/** "1,234.5 gal": at most one decimal; "—" without a number. */
export function formatGallons(value: number | null | undefined): string {
  return typeof value === "number" && Number.isFinite(value) ? `${gallonFormat.format(value)} gal` : NONE;
}

export function purchaseHeadline(purchase: FuelPurchase): string {
  const place = placeText(purchase.location, purchase.jurisdiction);
  return [formatUsd(purchase.totalCost), purchase.vendor ?? "Unnamed pump", place].filter(Boolean).join(" · ");
}

export function purchaseDetail(purchase: FuelPurchase): string {
  const truck = purchase.unitNumber ?? purchase.vehicleNumber;
  return [
    formatFleetDateTime(purchase.purchasedAt),
    truck ? `card on truck ${truck}` : null,
    purchase.driverName,
    purchase.fuelVolume !== null ? formatGallons(purchase.fuelVolume) : null,
  ]
    .filter(Boolean)
    .join(" · ");
}

const level = (value: number | null): string => (value === null ? "?" : `${Math.round(value)}%`);
const gallons = (value: number | null): string => (value === null ? "?" : String(Math.max(0, Math.round(value))));

export interface TankLine {
  text: string;
  tone: "red" | null;
}

/** What the tank gauge says about a purchase, or null when it says nothing. */
export function tankLine(purchase: FuelPurchase): TankLine | null {
  const tank = purchase.tank;
  const check = purchase.check;
  if (!tank?.verdict) {
    if (check && check.tankFrom !== null && check.tankTo !== null) return { text: `Primary tank gauge ${level(check.tankFrom)} → ${level(check.tankTo)} around the purchase`, tone: null };
    return null;
  }
  const card = purchase.unitNumber ?? purchase.vehicleNumber;
  const another = tank.unitNumber !== null && tank.unitNumber !== card;
  const theTank = another ? `Truck ${tank.unitNumber}'s tank` : "Tank";
  const thisTank = another ? `Truck ${tank.unitNumber}'s tank` : "This truck's tank";
  const other = numberOr(tank.otherUnitNumber);
  switch (tank.verdict) {
    case "filled": {
      const after = tank.full ? "full" : level(tank.levelAfter);
      const reached = tank.full || tank.gallonsIn === null || (tank.gallonsBought !== null && tank.gallonsIn >= 0.9 * tank.gallonsBought);
      const part = reached ? "" : ` — about ${gallons(tank.gallonsIn)} of ${gallons(tank.gallonsBought)} gal`;
      return { text: `${theTank} ${level(tank.levelBefore)} → ${after}${part}`, tone: null };
    }
    case "short":
      return {
        text: `${theTank} took only about ${gallons(tank.gallonsIn)} of ${gallons(tank.gallonsBought)} gal (${level(tank.levelBefore)} → ${level(tank.levelAfter)})`,
        tone: "red",
      };
    case "other_truck":
      return { text: `${thisTank} did not take it — truck ${other} filled up at that pump then`, tone: null };
    case "unknown": {
      if (tank.reason === "other_unread") return { text: `${thisTank} did not take it — truck ${other}, whose gauge cannot be read, stood near that pump then`, tone: null };
      const why = tank.reason === "no_gauge" ? " — no gauge on this truck" : tank.reason === "no_stop" ? " — no stop found" : tank.reason === "no_reading_after" ? " — no reading after the fill" : "";
      return { text: `${theTank} could not be read${why}`, tone: null };
    }
  }
}

/** "Answered ours by Olive Office, Mar 5, 2026, 02:07 PM MST — rental truck". */
export function answeredLine(review: Review<string>): string {
  return [
    `Answered ${review.verdict}`,
    review.byName ? ` by ${review.byName}` : "",
    review.at ? `, ${formatFleetDateTime(review.at)}` : "",
    review.note ? ` — ${review.note}` : "",
  ].join("");
}

// --- Texts of a park

export function parkHeadline(park: FuelPark): string {
  return [park.unitNumber ? `Truck ${park.unitNumber}` : "A truck", park.place].filter(Boolean).join(" · ");
}

/** " · engine off 1.5 h", " · engine off 40 min", " · engine running", or nothing. */
export function engineOffText(minutes: number | null): string {
  if (minutes === null || minutes < 0) return "";
  if (minutes === 0) return " · engine running";
  if (minutes < 60) return ` · engine off ${Math.round(minutes)} min`;
  const hours = minutes / 60;
  const shown = hours >= 10 ? String(Math.round(hours)) : hours.toFixed(1).replace(/\.0$/, "");
  return ` · engine off ${shown} h`;
}

export function parkTimeLine(park: FuelPark): string {
  return `Parked ${formatFleetDateTime(park.arrivedAt)} → left ${formatFleetDateTime(park.leftAt)}${engineOffText(park.engineOffMinutes)}`;
}

/** "Parked 62% · started 41% · on the road 40% · about 38 gal": each part only when known. */
export function parkLevels(park: FuelPark): string | null {
  const parts = [
    park.levelParked !== null ? `parked ${level(park.levelParked)}` : null,
    park.levelStarted !== null ? `started ${level(park.levelStarted)}` : null,
    park.levelDriving !== null ? `on the road ${level(park.levelDriving)}` : null,
    park.verdict === "dropped" && park.gallons !== null ? `about ${gallons(park.gallons)} gal` : null,
  ].filter((part): part is string => part !== null);
  if (parts.length === 0) return null;
  const joined = parts.join(" · ");
  return joined[0].toUpperCase() + joined.slice(1);
}

// --- The tab's texts

export function uncheckedLine(count: number): string | null {
  if (count <= 0) return null;
  return `${count} ${count === 1 ? "purchase" : "purchases"} in this period not checked yet — the check works through about a hundred an hour, newest first.`;
}

export function waitingLine(count: number): { text: string; button: string } {
  return count === 1
    ? { text: "1 thing wants an answer on Fuel check.", button: "See it" }
    : { text: `${count} things want an answer on Fuel check.`, button: "See them" };
}

export const EMPTY_TEXTS = {
  attentionNothing:
    "Nothing waits for an answer — no purchase the checks could not clear, and no parked truck that lost fuel in the last 30 days.",
  attentionNoPurchase: "No purchase waits for an answer.",
  nothing: "Nothing here.",
  noParksJudged: "No parks judged yet — the tank check reads each truck's parks once it has driven an hour after them.",
  noParkDropped: "No parked truck lost fuel in this period.",
} as const;

/** The address's choice of tab: the check when it names a purchase, a park or the check. */
export function firstFuelTab(query: { tab: string | null; purchase: string | null; park: string | null }): "purchases" | "check" {
  return query.purchase || query.park || query.tab === "check" ? "check" : "purchases";
}
