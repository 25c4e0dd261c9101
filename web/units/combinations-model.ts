// The answer of GET /trailers/active as the combinations page reads it, and the
// order of its truck table.

import { asRecord, idOf, trimmedOf } from "@/documents/document-model";
import { readStored, writeStored } from "@/core/storage";
import { readClaims, readPosition, readSource, type Claim, type Position, type TrailerSource } from "./trailer-model";

export interface Combination {
  unitId: string | null;
  unitNumber: string | null;
  driverName: string | null;
  trailer: { number: string; raw: string | null; source: TrailerSource | null; since: string | null } | null;
  since: string | null;
  position: Position | null;
  source: TrailerSource | null;
  sourceLabel: string | null;
  /** The claims of two drivers on one trailer; null when nobody disputes it. */
  claims: Claim[] | null;
  note: string | null;
}

export interface TrailerSeen {
  number: string;
  /** False for a customer's trailer. */
  owned: boolean;
  lastSeenOn: { unitNumber: string | null; driverName: string | null } | null;
  onUnitNumber: string | null;
  at: string | null;
  position: Position | null;
  source: TrailerSource | null;
  sourceLabel: string | null;
}

export interface NeverAnswered {
  userId: string | null;
  name: string | null;
  unitNumber: string | null;
}

export interface ActiveTrailers {
  combinations: Combination[];
  trailers: TrailerSeen[];
  neverAnswered: NeverAnswered[];
}

const records = (value: unknown) =>
  (Array.isArray(value) ? value : []).map(asRecord).filter((row): row is Record<string, unknown> => row !== null);

function readCombination(row: Record<string, unknown>): Combination {
  const unit = asRecord(row.unit);
  const trailer = asRecord(row.trailer);
  const number = trimmedOf(trailer?.number);
  const contested = asRecord(row.contested);
  return {
    unitId: idOf(unit?.id),
    unitNumber: idOf(unit?.unitNumber),
    driverName: trimmedOf(asRecord(row.driver)?.name),
    trailer: trailer && number ? { number, raw: trimmedOf(trailer.raw), source: readSource(trailer.source), since: trimmedOf(trailer.since) } : null,
    since: trimmedOf(row.since),
    position: readPosition(row.position),
    source: readSource(row.source),
    sourceLabel: trimmedOf(row.sourceLabel),
    claims: contested ? readClaims(contested) : null,
    note: trimmedOf(row.note),
  };
}

function readTrailer(row: Record<string, unknown>): TrailerSeen | null {
  const number = trimmedOf(row.number);
  if (!number) return null;
  const seen = asRecord(row.lastSeenOn);
  return {
    number,
    owned: row.owned !== false,
    lastSeenOn: seen ? { unitNumber: idOf(seen.unitNumber), driverName: trimmedOf(seen.driverName) } : null,
    onUnitNumber: idOf(row.onUnitNumber),
    at: trimmedOf(row.at),
    position: readPosition(row.position),
    source: readSource(row.source),
    sourceLabel: trimmedOf(row.sourceLabel),
  };
}

export function readActiveTrailers(answer: unknown): ActiveTrailers {
  const body = asRecord(answer);
  return {
    combinations: records(body?.combinations).map(readCombination),
    trailers: records(body?.trailers)
      .map(readTrailer)
      .filter((row): row is TrailerSeen => row !== null),
    neverAnswered: records(body?.neverAnswered).map((row) => ({ userId: idOf(row.userId), name: trimmedOf(row.name), unitNumber: idOf(row.unitNumber) })),
  };
}

/** The typed text, shown when it differs from the number it was read as. */
export function typedText(trailer: { number: string; raw: string | null }): string | null {
  return trailer.raw && trailer.raw !== trailer.number ? `typed “${trailer.raw}”` : null;
}

// The truck table's order.

export type SortKey = "since" | "driver" | "truck" | "trailer";
export interface TruckSort {
  key: SortKey;
  desc: boolean;
}

export const SORT_KEY = "druvo.combinations.sort";
export const DEFAULT_SORT: TruckSort = { key: "since", desc: true };
const KEYS: readonly SortKey[] = ["since", "driver", "truck", "trailer"];

/** The stored sort; anything unreadable is the default, "Since", newest first. */
export function readTruckSort(stored: string | null): TruckSort {
  try {
    const value = asRecord(stored === null ? null : JSON.parse(stored));
    if (value && KEYS.includes(value.key as SortKey) && typeof value.desc === "boolean") return { key: value.key as SortKey, desc: value.desc };
  } catch {
    // unreadable: the default
  }
  return DEFAULT_SORT;
}

export function loadTruckSort(): TruckSort {
  return readTruckSort(readStored("local", SORT_KEY));
}

export function saveTruckSort(sort: TruckSort): void {
  writeStored("local", SORT_KEY, JSON.stringify(sort));
}

/** Pressing a column: the sorted one turns round; another starts descending for "Since", ascending otherwise. */
export function pressSort(current: TruckSort, key: SortKey): TruckSort {
  if (current.key === key) return { key, desc: !current.desc };
  return { key, desc: key === "since" };
}

const words = new Intl.Collator("en-US", { numeric: true, sensitivity: "base" });

const timeOf = (row: Combination): number | null => {
  const time = row.since === null ? Number.NaN : Date.parse(row.since);
  return Number.isFinite(time) ? time : null;
};

const NUMBER = /^\d+(\.\d+)?$/;

/** Numbers by value, texts in natural order ignoring case and accents. */
function compareValues(a: string, b: string): number {
  if (NUMBER.test(a) && NUMBER.test(b)) return Number(a) - Number(b);
  return words.compare(a, b);
}

function valueOf(row: Combination, key: SortKey): string | number | null {
  if (key === "since") return timeOf(row);
  if (key === "driver") return row.driverName;
  if (key === "truck") return row.unitNumber;
  return row.trailer?.number ?? null;
}

/** Nulls last whichever way; otherwise the direction's order. */
function byColumn(a: Combination, b: Combination, sort: TruckSort): number {
  const x = valueOf(a, sort.key);
  const y = valueOf(b, sort.key);
  if (x === null || y === null) return x === y ? 0 : x === null ? 1 : -1;
  const order = typeof x === "number" && typeof y === "number" ? x - y : compareValues(String(x), String(y));
  return sort.desc ? -order : order;
}

function group(row: Combination): number {
  if (row.claims) return 0;
  return timeOf(row) === null ? 2 : 1;
}

/** Contested rows first, then those with a time, then the rest; within them by the column, newest and unit number after. */
export function sortTrucks(rows: readonly Combination[], sort: TruckSort): Combination[] {
  return [...rows].sort((a, b) => {
    const grouped = group(a) - group(b);
    if (grouped !== 0) return grouped;
    const column = byColumn(a, b, sort);
    if (column !== 0) return column;
    if (sort.key !== "since") {
      const newest = byColumn(a, b, { key: "since", desc: true });
      if (newest !== 0) return newest;
    }
    return byColumn(a, b, { key: "truck", desc: false });
  });
}
