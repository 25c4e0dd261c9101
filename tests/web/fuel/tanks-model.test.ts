import { describe, expect, it } from "vitest";
import { dailyFuelChart, dailyScale, hourMarks, joinGap, labelledMarks, levelAt, tankRuns, fillLevel } from "@/fuel/tank-charts";
import {
  agoText,
  cardSummary,
  compactAmount,
  daySentence,
  fillText,
  firstTruck,
  historySentence,
  hoursText,
  isStale,
  readFuelOverview,
  readTankHistory,
  readTankReadings,
  sortedTanks,
  tankText,
  tanksLine,
  truckSentence,
  type FuelDaySum,
  type TankFill,
  type TankTruck,
} from "@/fuel/tanks-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const minutesAgo = (minutes: number) => new Date(NOW - minutes * 60_000).toISOString();
const truck = (unitNumber: string, tankPercent: number | null, fields: Partial<TankTruck> = {}): TankTruck => ({
  unitId: `v${unitNumber}`,
  unitNumber,
  tankPercent,
  readingAt: minutesAgo(4),
  moving: true,
  place: "Kingman, AZ",
  unread: null,
  problem: null,
  ...fields,
});

describe("a tank's level", () => {
  it.each([
    { level: 96.6, short: false, want: "97%" },
    { level: 97, short: false, want: "Full" },
    { level: 7, short: false, want: "7% · near empty" },
    { level: 7, short: true, want: "7%" },
    { level: 8, short: false, want: "8%" },
  ])("reads $level% as $want", ({ level, short, want }) => {
    expect(tankText(truck("101", level), short)).toBe(want);
  });

  it("says why there is no level, and sentences each truck", () => {
    expect(tankText(truck("106", null, { unread: "dead_gauge" }))).toBe("No gauge");
    expect(tankText(truck("106", null, { unread: "no_reading" }))).toBe("No reading");
    expect(truckSentence(truck("104", 7, { moving: false, place: "Phoenix, AZ", readingAt: minutesAgo(361) }), NOW)).toBe(
      "Truck 104: 7% · near empty, parked near Phoenix, AZ — read 6 h ago.",
    );
    expect(truckSentence(truck("106", null, { unread: "dead_gauge", problem: { count: 2, newest: null } }), NOW)).toBe(
      "Truck 106: its tank gauge does not report, so there is no level. 2 to check.",
    );
  });

  it("fades a reading older than six hours", () => {
    expect([isStale(minutesAgo(360), NOW), isStale(new Date(NOW - 21_601_000).toISOString(), NOW), isStale(null, NOW)]).toEqual([false, true, false]);
  });

  it.each([
    [0.5, "just now"],
    [59, "59 min ago"],
    [60 * 47 + 59, "47 h ago"],
    [60 * 48, "2 days ago"],
  ])("writes %s minutes ago as %s", (minutes, want) => {
    expect(agoText(minutesAgo(minutes), NOW)).toBe(want);
  });

  it("sorts the tanks lowest first, ties by number, those without a level last; opens the truck with the newest problem", () => {
    const trucks = [truck("110", 40), truck("9", 40), truck("106", null), truck("2", 12), truck("1", null)];
    expect(sortedTanks(trucks).map((one) => one.unitNumber)).toEqual(["2", "9", "110", "1", "106"]);
    const problem = (at: string) => ({ count: 1, newest: { kind: "purchase", id: "x", at, reason: "away" } as never });
    expect(firstTruck([truck("101", 50, { problem: problem(minutesAgo(300)) }), truck("102", 60, { problem: problem(minutesAgo(30)) })])?.unitNumber).toBe("102");
    expect(firstTruck(trucks)?.unitNumber).toBe("2");
  });

  it("keeps the levels read before when the tanks fail, saying when they were read", () => {
    const tanks = readTankReadings({ at: minutesAgo(3), trucks: [{ unitId: "v1", unitNumber: "101", tankPercent: 50 }, { unitNumber: "102" }] });
    expect(tanks.trucks.map((one) => one.unitNumber)).toEqual(["101"]);
    expect(tanksLine(tanks, true, NOW)).toBe("Tanks read 3 min ago");
    expect(tanksLine({ at: null, trucks: [] }, false, NOW)).toBe("Motive could not be read — the levels are the last on file");
    expect(tanksLine(null, true, NOW)).toBe("The tanks could not be read just now");
  });
});

const day = (date: string, fields: Partial<FuelDaySum> = {}): FuelDaySum => ({ day: date, cost: 0, gallons: 0, count: 0, flaggedCount: 0, flaggedCost: 0, flaggedGallons: 0, ...fields });

describe("the days", () => {
  it.each([
    { name: "a day after today", sum: day("2026-03-06"), parks: 0, want: "Fri, Mar 6: not yet." },
    { name: "a quiet day a park lost fuel on", sum: day("2026-03-04"), parks: 1, want: "Wed, Mar 4: no card purchases. 1 parked truck lost fuel." },
    {
      name: "a day with a flagged purchase",
      sum: day("2026-03-05", { cost: 810.7, count: 2, flaggedCost: 612.4 }),
      parks: 2,
      want: "Thu, Mar 5: $810.70 on 2 purchases, $612.40 of it flagged. 2 parked trucks lost fuel.",
    },
  ])("sentences $name", ({ sum, parks, want }) => {
    expect(daySentence(sum, "cost", "2026-03-05", parks)).toBe(want);
  });

  it.each([
    { largest: 0, variant: "full" as const, want: [0, 1] },
    { largest: 700, variant: "full" as const, want: [0, 250, 500, 750] },
    { largest: 700, variant: "card" as const, want: [0, 500, 1000] },
    { largest: 90, variant: "full" as const, want: [0, 50, 100] },
  ])("scales a largest day of $largest ($variant)", ({ largest, variant, want }) => {
    expect(dailyScale(largest, variant).ticks).toEqual(want);
  });

  it("draws future days as dots, quiet ones as lines, and the flagged part of a bar on top", () => {
    const chart = dailyFuelChart([day("2026-03-04"), day("2026-03-05", { cost: 600, flaggedCost: 900, count: 2 }), day("2026-03-06", { cost: 5 })], {
      measure: "cost",
      variant: "full",
      width: 356,
      height: 220,
      today: "2026-03-05",
      chosen: "2026-03-04",
      parksLost: new Map([["2026-03-04", 1]]),
    });
    expect(chart.slots.map((slot) => [slot.kind, slot.today, slot.chosen, slot.parksLost])).toEqual([
      ["zero", false, true, 1],
      ["bar", true, false, 0],
      ["future", false, false, 0],
    ]);
    // The flagged part is at most the day's value.
    expect(chart.slots[1].flagged).toBe(600);
    expect([chart.scale.max, chart.slots[1].flaggedHeight]).toEqual([600, chart.plot.height]);
  });

  it.each([
    [12_000, "gallons", "12K gal"],
    [1_250, "cost", "$1.3K"],
    [1_000, "cost", "$1K"],
    [450, "cost", "$450"],
    [15_400, "cost", "$15K"],
  ] as const)("labels %s (%s) on the axis as %s", (value, measure, want) => {
    expect(compactAmount(value, measure)).toBe(want);
  });

  it("sums the period up in the card's description", () => {
    const overview = readFuelOverview({
      period: { from: "2026-02-27", to: "2026-03-12", payPeriod: true },
      totals: { count: 7, cost: 3111.65, gallons: 700, flagged: { count: 3, cost: 1736.4, gallons: 400 } },
      problemCount: 4,
    });
    const tanks = { at: minutesAgo(2), trucks: [truck("101", 62.4), truck("104", 7), truck("102", 18.2), truck("106", null)] };
    expect(cardSummary(overview, tanks, false, "cost", NOW)).toBe(
      "Fri, Feb 27 to Thu, Mar 12: $3,111.65 spent on 7 purchases, $1,736.40 of it flagged. 4 to check. Lowest tanks: truck 104 at 7%, truck 102 at 18%, truck 101 at 62%. Tanks read 2 min ago.",
    );
    expect(cardSummary({ ...overview, problemCount: 0, totals: { ...overview.totals, flagged: { count: 0, cost: 0, gallons: 0 } } }, null, true, "gallons", NOW)).toBe(
      "Fri, Feb 27 to Thu, Mar 12: 700 gal bought on 7 purchases. Nothing to check. The tanks could not be read just now.",
    );
  });

  it("drops problems it cannot name and days that are not days", () => {
    const overview = readFuelOverview({
      days: [{ day: "2026-03-05", cost: 10 }, { day: "2026-02-30" }],
      problems: [
        { kind: "purchase", id: "fp1", at: "2026-03-05T13:00:00Z", reason: "away" },
        { kind: "purchase", id: "fp2", at: "2026-03-05T13:00:00Z", reason: "lost" },
        { kind: "truck", id: "fp3", at: "2026-03-05T13:00:00Z", reason: "away" },
        { kind: "park", id: "pk1", at: "yesterday", reason: "dropped" },
      ],
    });
    expect([overview.days.map((one) => one.day), overview.problems.map((one) => one.id), overview.problemCount]).toEqual([["2026-03-05"], ["fp1"], 1]);
  });
});

describe("one truck's tank", () => {
  const points = (minutesApart: number, count: number) => Array.from({ length: count }, (_, at) => ({ at: NOW - (count - at) * minutesApart * 60_000, tank: 50 - at }));

  it.each([
    { name: "readings 40 minutes apart on 48 hours make one line", apart: 40, hours: 48, runs: 1 },
    { name: "readings 50 minutes apart on 48 hours stay dots", apart: 50, hours: 48, runs: 4 },
    { name: "readings 70 minutes apart on 7 days make one line", apart: 70, hours: 168, runs: 1 },
  ])("$name", ({ apart, hours, runs }) => {
    expect(tankRuns(points(apart, 4), joinGap(hours))).toHaveLength(runs);
  });

  it("finds the level at a time between readings, near one, or not at all", () => {
    const readings = [
      { at: 0, tank: 40 },
      { at: 1_800_000, tank: 50 },
      { at: 9_000_000, tank: 80 },
    ];
    const gap = joinGap(48);
    expect(levelAt(readings, 900_000, gap)).toBe(45);
    expect(levelAt(readings, 3_000_000, gap)).toBe(50);
    expect(levelAt(readings, 5_400_000, gap)).toBeNull();
    expect(fillLevel({ at: 5_400_000, levelAfter: 70, levelBefore: 20 }, readings, gap)).toBe(70);
    expect(fillLevel({ at: 5_400_000, levelAfter: null, levelBefore: null }, readings, gap)).toBe(95);
  });

  it("marks the hours of the fleet's day, midnights by date, and drops labels that would overlap", () => {
    const from = Date.parse("2026-03-04T18:00:00Z");
    const marks = hourMarks(from, from + 24 * 3_600_000, 24, "America/Phoenix");
    expect(marks.map((mark) => mark.label)).toEqual(["Noon", "6 PM", "Mar 5", "6 AM"]);
    const crowded = labelledMarks(marks, (at) => (at - from) / 3_600_000);
    expect(crowded.map((mark) => mark.label)).toEqual(["Mar 5"]);
  });

  it.each([
    { name: "no truck at the pump", fill: { check: "away" }, want: ["No truck of ours at the pump", "bad"] },
    { name: "a short fill", fill: { check: "present", tank: "short" }, want: ["The tank did not take it", "bad"] },
    { name: "no position", fill: { check: "no_gps" }, want: ["Cannot be checked — no position", "warn"] },
    { name: "fraud", fill: { check: "present", flagged: true }, want: ["Answered: fraud", "bad"] },
    { name: "into another truck", fill: { check: "other_truck", intoUnitNumber: "104" }, want: ["Went into truck 104", "neutral"] },
    { name: "another truck's card", fill: { check: "present", tank: "filled", cardUnitNumber: "102" }, want: ["Filled, on truck 102's card", "good"] },
    { name: "a fill the tank took", fill: { check: "present", tank: "filled", cardUnitNumber: "101" }, want: ["Filled — the tank took it", "good"] },
    { name: "a gauge that could not say", fill: { check: "present" }, want: ["The gauge could not say", "neutral"] },
    { name: "a fill not checked", fill: {}, want: ["Not checked yet", "neutral"] },
  ])("says of $name what it did", ({ fill, want }) => {
    const full = { purchaseId: "p", at: 0, flagged: false, gallons: null, cost: null, check: null, tank: null, levelBefore: null, levelAfter: null, cardUnitNumber: null, intoUnitNumber: null, sentence: null, ...fill } as TankFill;
    const said = fillText(full, "101");
    expect([said.text, said.tone]).toEqual(want);
  });

  it.each([
    { name: "a truck off Motive", answer: { hours: 24, track: "not_connected" }, want: "Truck 105, last 24 hours: no Motive track for this truck." },
    {
      name: "a week of readings with a flagged fill and a drop",
      answer: {
        hours: 168,
        track: "read",
        gauge: "works",
        points: [
          { at: "2026-03-01T00:00:00Z", tank: 80.4 },
          { at: "2026-03-05T00:00:00Z", tank: 7 },
        ],
        fills: [{ at: "2026-03-02T00:00:00Z", flagged: true }, { at: "2026-03-03T00:00:00Z" }],
        parks: [
          { arrivedAt: "2026-03-04T00:00:00Z", verdict: "dropped", gallons: 38 },
          { arrivedAt: "2026-03-03T00:00:00Z", verdict: "dropped", review: "explained", gallons: 20 },
        ],
      },
      want: "Truck 105, last 7 days: the tank went from 80% to 7%; 2 fill-ups, 1 flagged; 1 park where fuel went (about 38 gal).",
    },
    { name: "a dead gauge", answer: { hours: 48, track: "read", gauge: "dead" }, want: "Truck 105, last 48 hours: its tank gauge does not report." },
    { name: "Motive unread", answer: { track: "unreadable" }, want: "Truck 105, last 48 hours: Motive could not be read for the tank line." },
  ])("sums up $name", ({ answer, want }) => {
    expect(historySentence(readTankHistory(answer), "105")).toBe(want);
  });

  it.each([
    [24, "24 hours"],
    [48, "48 hours"],
    [72, "3 days"],
    [168, "7 days"],
    [36, "36 hours"],
  ])("writes %s hours as %s", (hours, want) => {
    expect(hoursText(hours)).toBe(want);
  });
});
