// Where the pieces of the fuel charts go: the days of a period as bars, and one truck's
// tank over the last hours as a line with its fill-ups and parks. Pure arithmetic, so the
// drawing only draws.

import type { ChartScale } from "@/financials/chart-geometry";
import { niceRound } from "@/financials/financials-model";
import { formatFleetDateTime, isoDateIn } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { MONTH_NAMES } from "@/shell/formats";
import { dayFlagged, dayValue, fillText, fuelGone, type FillTone, type FuelDaySum, type Measure, type TankFill, type TankHistory, type TankPark, type TankPoint } from "./tanks-model";

// --- The days

/** The scale of the days: the largest day, ticks a 1-2-2.5-5-10 step of a third (full) or a half (card) of it. */
export function dailyScale(largest: number, variant: "card" | "full"): ChartScale {
  if (!(largest > 0)) return { min: 0, max: 1, ticks: [0, 1] };
  const step = niceRound(largest / (variant === "full" ? 3 : 2));
  const steps = Math.max(1, Math.ceil(largest / step - 1e-9));
  const ticks = Array.from({ length: steps + 1 }, (_, at) => Number((at * step).toPrecision(12)));
  return { min: 0, max: ticks[ticks.length - 1], ticks };
}

export type DayKind = "future" | "zero" | "bar";

export interface DaySlot {
  day: string;
  index: number;
  kind: DayKind;
  today: boolean;
  chosen: boolean;
  value: number;
  flagged: number;
  parksLost: number;
  /** The slot's left edge and width, and the centre of its bar. */
  left: number;
  width: number;
  centre: number;
  /** The flagged part on top (red), the rest below; heights in pixels from the base line. */
  flaggedHeight: number;
  restHeight: number;
}

export interface DailyChart {
  width: number;
  height: number;
  plot: { left: number; top: number; width: number; height: number };
  scale: ChartScale;
  slots: DaySlot[];
  barWidth: number;
  y: (value: number) => number;
}

export const DAILY_MARGIN = { card: { left: 4, right: 4, top: 10, bottom: 4 }, full: { left: 56, right: 8, top: 14, bottom: 34 } } as const;

export function dailyFuelChart(
  days: readonly FuelDaySum[],
  options: { measure: Measure; variant: "card" | "full"; width: number; height: number; today: string | null; chosen: string | null; parksLost: ReadonlyMap<string, number> },
): DailyChart {
  const { measure, variant, width, height, today, chosen, parksLost } = options;
  const margin = DAILY_MARGIN[variant];
  const plot = {
    left: margin.left,
    top: margin.top,
    width: Math.max(1, width - margin.left - margin.right),
    height: Math.max(1, height - margin.top - margin.bottom),
  };
  const scale = dailyScale(Math.max(0, ...days.map((day) => dayValue(day, measure))), variant);
  const slotWidth = plot.width / Math.max(1, days.length);
  const barWidth = Math.max(1, Math.min(slotWidth * 0.7, 28));
  const y = (value: number) => plot.top + ((scale.max - value) / (scale.max || 1)) * plot.height;
  const pixels = (value: number) => (value / (scale.max || 1)) * plot.height;
  const slots = days.map((day, index): DaySlot => {
    const value = dayValue(day, measure);
    const flagged = Math.min(value, Math.max(0, dayFlagged(day, measure)));
    const future = today !== null && day.day > today;
    const kind: DayKind = future ? "future" : value > 0 ? "bar" : "zero";
    const left = plot.left + slotWidth * index;
    return {
      day: day.day,
      index,
      kind,
      today: day.day === today,
      chosen: day.day === chosen,
      value,
      flagged,
      parksLost: parksLost.get(day.day) ?? 0,
      left,
      width: slotWidth,
      centre: left + slotWidth / 2,
      flaggedHeight: kind === "bar" ? pixels(flagged) : 0,
      restHeight: kind === "bar" ? Math.max(1, pixels(value - flagged)) : 0,
    };
  });
  return { width, height, plot, scale, slots, barWidth, y };
}

/** The day of the month goes under every n-th slot, so that the labels do not crowd. */
export function dayLabelEvery(slotWidth: number, labelPx = 22): number {
  return slotWidth > 0 ? Math.max(1, Math.ceil(labelPx / slotWidth)) : 1;
}

// --- One truck's tank

export const LEVEL_LINES = [0, 25, 50, 75, 100] as const;
export const LAST_DOT_MS = 10_800_000;

/** Readings further apart than this are not joined: the engine was off or the gauge silent. */
export function joinGap(hours: number): number {
  return Math.max(2_700_000, ((3_600_000 * hours) / 400) * 3);
}

export const clampLevel = (level: number): number => Math.min(102, Math.max(-2, level));

/** Runs of readings close enough to be joined; a run of one is drawn as a dot. */
export function tankRuns(points: readonly TankPoint[], gap: number): TankPoint[][] {
  const runs: TankPoint[][] = [];
  for (const point of points) {
    const run = runs[runs.length - 1];
    if (run && point.at - run[run.length - 1].at <= gap) run.push(point);
    else runs.push([point]);
  }
  return runs;
}

/**
 * The level at a time: in proportion between two readings no further apart than the gap,
 * else the nearer reading within the gap, else none.
 */
export function levelAt(points: readonly TankPoint[], at: number, gap: number): number | null {
  let before: TankPoint | null = null;
  let after: TankPoint | null = null;
  for (const point of points) {
    if (point.at <= at) before = point;
    else {
      after = point;
      break;
    }
  }
  if (before && after && after.at - before.at <= gap) {
    const share = after.at === before.at ? 0 : (at - before.at) / (after.at - before.at);
    return before.tank + (after.tank - before.tank) * share;
  }
  const near = [before, after].filter((point): point is TankPoint => point !== null && Math.abs(point.at - at) <= gap);
  near.sort((a, b) => Math.abs(a.at - at) - Math.abs(b.at - at));
  return near[0]?.tank ?? null;
}

/** Where a fill-up's mark sits: on the line, else at the level after or before it, else near the top. */
export function fillLevel(fill: Pick<TankFill, "at" | "levelAfter" | "levelBefore">, points: readonly TankPoint[], gap: number): number {
  return levelAt(points, fill.at, gap) ?? fill.levelAfter ?? fill.levelBefore ?? 95;
}

export interface HourMark {
  at: number;
  midnight: boolean;
  label: string;
}

const markFormats = new Map<string, Intl.DateTimeFormat>();

function localParts(at: number, zone: string): { hour: number; minute: number } {
  let format = markFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", { timeZone: zone, hour: "numeric", minute: "numeric", hourCycle: "h23" });
    markFormats.set(zone, format);
  }
  const parts = Object.fromEntries(format.formatToParts(new Date(at)).map((part) => [part.type, part.value]));
  return { hour: Number(parts.hour) % 24, minute: Number(parts.minute) };
}

function markLabel(at: number, hour: number, zone: string): string {
  if (hour === 0) {
    const [, month, day] = isoDateIn(new Date(at), zone).split("-").map(Number);
    return `${MONTH_NAMES[month - 1]} ${day}`;
  }
  if (hour === 12) return "Noon";
  return `${hour % 12} ${hour < 12 ? "AM" : "PM"}`;
}

/** The hours marked on the time axis in the fleet's zone: every 6 (up to 24 h), 12 (up to 48 h) or 24. */
export function hourMarks(from: number, to: number, hours: number, zone: string = fleetTimezone()): HourMark[] {
  const every = hours <= 24 ? 6 : hours <= 48 ? 12 : 24;
  const quarter = 900_000;
  const marks: HourMark[] = [];
  for (let at = Math.ceil(from / quarter) * quarter; at <= to; at += quarter) {
    const { hour, minute } = localParts(at, zone);
    if (minute !== 0 || hour % every !== 0) continue;
    marks.push({ at, midnight: hour === 0, label: markLabel(at, hour, zone) });
  }
  return marks;
}

/** The marks whose labels fit: midnights first, then the others that overlap none kept. */
export function labelledMarks(marks: readonly HourMark[], x: (at: number) => number, charPx = 6.5, padPx = 6): HourMark[] {
  const kept: { mark: HourMark; left: number; right: number }[] = [];
  const ordered = [...marks.filter((mark) => mark.midnight), ...marks.filter((mark) => !mark.midnight)];
  for (const mark of ordered) {
    const half = (mark.label.length * charPx) / 2 + padPx / 2;
    const centre = x(mark.at);
    const box = { mark, left: centre - half, right: centre + half };
    if (kept.every((other) => box.right <= other.left || box.left >= other.right)) kept.push(box);
  }
  return kept.map((one) => one.mark).sort((a, b) => a.at - b.at);
}

export interface HistoryChart {
  width: number;
  height: number;
  plot: { left: number; top: number; width: number; height: number };
  from: number;
  to: number;
  gap: number;
  x: (at: number) => number;
  y: (level: number) => number;
  runs: TankPoint[][];
  last: TankPoint | null;
  fills: { fill: TankFill; level: number; tone: FillTone }[];
  parks: { park: TankPark; left: number; right: number; gone: boolean }[];
  marks: HourMark[];
}

export const HISTORY_MARGIN = { left: 40, right: 40, top: 12, bottom: 28 } as const;

export function tankHistoryChart(history: TankHistory, size: { width: number; height: number }, zone: string = fleetTimezone()): HistoryChart {
  const { width, height } = size;
  const to = history.to ?? history.points[history.points.length - 1]?.at ?? 0;
  const from = history.from ?? to - history.hours * 3_600_000;
  const plot = {
    left: HISTORY_MARGIN.left,
    top: HISTORY_MARGIN.top,
    width: Math.max(1, width - HISTORY_MARGIN.left - HISTORY_MARGIN.right),
    height: Math.max(1, height - HISTORY_MARGIN.top - HISTORY_MARGIN.bottom),
  };
  const span = Math.max(1, to - from);
  const x = (at: number) => plot.left + ((Math.min(to, Math.max(from, at)) - from) / span) * plot.width;
  const y = (level: number) => plot.top + ((100 - clampLevel(level)) / 100) * plot.height;
  const gap = joinGap(history.hours);
  const last = history.points[history.points.length - 1] ?? null;
  return {
    width,
    height,
    plot,
    from,
    to,
    gap,
    x,
    y,
    runs: tankRuns(history.points, gap),
    last: last && to - last.at <= LAST_DOT_MS ? last : null,
    fills: history.fills.map((fill) => ({ fill, level: fillLevel(fill, history.points, gap), tone: fillText(fill, history.unitNumber).tone })),
    parks: history.parks.map((park) => ({ park, left: x(park.arrivedAt), right: x(park.leftAt ?? to), gone: fuelGone(park) })),
    marks: labelledMarks(hourMarks(from, to, history.hours, zone), x),
  };
}

/** The tip where the pointer is: the time and the level there, or that the engine was off. */
export function pointerTip(chart: Pick<HistoryChart, "gap">, points: readonly TankPoint[], at: number): string {
  const level = levelAt(points, at, chart.gap);
  return `${formatFleetDateTime(new Date(at))} · ${level === null ? "no reading (engine off)" : `${Math.round(level)}%`}`;
}
