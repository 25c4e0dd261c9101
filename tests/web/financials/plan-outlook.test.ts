import { describe, expect, it } from "vitest";
import {
  aheadSentences,
  breakEven,
  driverChangeWords,
  evenSentence,
  nonPayersSentence,
  outlookCards,
  outlookSentences,
  planOutlook,
  pooledSentence,
  regularDriverLine,
  unpricedSentence,
  type CountedStatement,
} from "@/financials/plan-outlook";
import type { DriverStatement } from "@/financials/pay-model";
import { entry, period, plan, plans, statement } from "./pay-fixtures";

// A statement paid 75% of its line haul, with insurance and license taken off when it pays truck costs.
function paid(name: string, lineHaul: number, pays = true, fields: Partial<DriverStatement> = {}): DriverStatement {
  return statement({
    name,
    earnings: lineHaul * 0.75,
    earningsByKind: [entry("lineHaul", lineHaul, lineHaul * 0.75)],
    truckCosts: pays ? { insurance: 527.83, license: 50 } : { insurance: 0, license: 0 },
    ...fields,
  });
}

const PERIODS = [
  period([paid("Ann Avery", 2000), paid("Cy Cole", 1000, false)], { id: "p1", startsOn: "2026-03-01", endsOn: "2026-03-14" }),
  period([paid("Ann Avery", 3000), paid("Dee Dunn", 1000, true, { earnings: 999 })], { id: "p2", startsOn: "2026-03-15", endsOn: "2026-03-28" }),
  period([paid("Ann Avery", 1000), paid("Bo Banks", 2000), paid("Dee Dunn", 1000, false)], { id: "p3", startsOn: "2026-03-29", endsOn: "2026-04-11" }),
];
// Line haul 75% to 80%, and the truck costs 50.00 above what was taken off.
const PLANS = plans({ proposed: plan({ lineHaul: 80 }, { insurance: 577.83, license: 50 }) });

describe("the plan over every period", () => {
  it("replays the plan on the statements that pay truck costs and add up", () => {
    const outlook = planOutlook(PERIODS, PLANS, false);
    // Each statement: +5% of its line haul, less 50.00 of truck costs, for the driver.
    expect(outlook.periods.map((p) => [p.period.id, p.change])).toEqual([
      ["p1", -5000],
      ["p2", -10000],
      ["p3", -5000],
    ]);
    expect(outlook).toMatchObject({ total: -20000, average: -6667, year: -173342 });
    expect(outlook.worst?.period.id).toBe("p2");
    // A tie keeps the first.
    expect(outlook.best?.period.id).toBe("p1");
    expect(outlookSentences(outlook)).toEqual([
      "Over 3 pay periods, this plan would leave the company $66.67 less a period, on average.",
      "The worst period comes to $100.00 less for the company (Mar 15 – Mar 28, 2026), the best to $50.00 less (Mar 1 – Mar 14, 2026). A year of 26 periods comes to $1,733.42 less.",
    ]);
    expect(outlookCards(outlook)).toEqual([
      { label: "Average period", value: -6667, tone: "red", hint: "company gets less, 3 periods" },
      { label: "Worst period", value: -10000, tone: "red", hint: "company gets less, Mar 15 – Mar 28, 2026" },
      { label: "Best period", value: -5000, tone: "red", hint: "company gets less, Mar 1 – Mar 14, 2026" },
      { label: "A year", value: -173342, tone: "red", hint: "company gets less, 26 periods" },
    ]);
    expect(nonPayersSentence(outlook)).toBe("Left out, because no truck costs are taken off: Dee Dunn (1 of 2 statements) and Cy Cole (1 statement).");
    expect(unpricedSentence(outlook)).toBe("Not counted, because the pay lines do not add up to the earnings: Dee Dunn (1 of 2 statements).");
  });

  it("counts the statements without truck costs when asked", () => {
    const outlook = planOutlook(PERIODS, PLANS, true);
    expect(outlook.periods.map((p) => p.change)).toEqual([-10000, -10000, -10000]);
    expect(nonPayersSentence(outlook)).toBe("Counted, though no truck costs are taken off: Dee Dunn (1 of 2 statements) and Cy Cole (1 statement).");
  });

  it("works out the truck cost that comes out even", () => {
    const outlook = planOutlook(PERIODS, PLANS, false);
    expect(outlook.even).toEqual({ kind: "at", cents: 67783 });
    expect(evenSentence(outlook)).toBe(
      "To come out even, the truck costs need to be $677.83 a truck, a period. The plan’s list is $627.83, so it is $50.00 short.",
    );
    const own = plans({ ...PLANS, driverTerms: [{ name: "Bo Banks", lineHaul: null, fuelSurcharge: null, truckCosts: 700 }] });
    expect(evenSentence(planOutlook(PERIODS, own, false))).toMatch(/ 1 driver with individual truck costs stays at that figure\.$/);
  });

  it.each([
    { name: "no statements", periods: [], even: "The truck cost that comes out even cannot be told without statements to weigh." },
    {
      name: "only statements without truck costs",
      periods: [period([paid("Cy Cole", 1000, false)])],
      include: true,
      even: "The truck cost that comes out even cannot be told: no statement here pays the plan’s list.",
    },
    {
      name: "a plan that pays less",
      periods: [period([paid("Ann Avery", 2000)])],
      proposed: plan({ lineHaul: 10 }, { insurance: 577.83, license: 50 }),
      even: "With these percents the company comes out even or ahead with no truck costs at all.",
    },
    {
      name: "a plan no truck cost can even out",
      periods: [period([paid("Ann Avery", 20_000_000)])],
      proposed: plan({ lineHaul: 100 }, { insurance: 527.83, license: 50 }),
      even: "No truck cost up to $100,000.00 a period brings this plan to even.",
    },
    {
      name: "a list that is exactly even",
      periods: [period([paid("Ann Avery", 2000)])],
      proposed: plan({ lineHaul: 75 }, { insurance: 527.83, license: 50 }),
      even: "To come out even, the truck costs need to be $577.83 a truck, a period. The plan’s list is exactly that.",
    },
  ])("even: $name", ({ periods, proposed, include = false, even }) => {
    expect(evenSentence(planOutlook(periods, plans({ proposed: proposed ?? PLANS.proposed }), include))).toBe(even);
  });

  it.each([
    { name: "nothing read", periods: [], include: false, lines: ["There are no pay statements to weigh yet."] },
    {
      name: "everything left out",
      periods: [period([paid("Cy Cole", 1000, false)])],
      include: false,
      lines: ["Every statement read is left out below, so there is nothing to weigh yet."],
    },
    {
      name: "one period",
      periods: [period([paid("Ann Avery", 2000)])],
      include: false,
      lines: [
        "On the 1 pay period read, this plan would leave the company $50.00 less.",
        "One period can mislead, so a worst period, a best period and a year are shown from 2 periods on.",
      ],
    },
    {
      name: "one period that changes nothing",
      periods: [period([paid("Ann Avery", 1000)])],
      include: false,
      lines: [
        "On the 1 pay period read, this plan would leave the company the same.",
        "One period can mislead, so a worst period, a best period and a year are shown from 2 periods on.",
      ],
    },
  ])("sentences: $name", ({ periods, include, lines }) => {
    const outlook = planOutlook(periods, PLANS, include);
    expect(outlookSentences(outlook)).toEqual(lines);
    if (outlook.periods.length < 2) expect(outlookCards(outlook).slice(1).map((c) => c.value)).toEqual([null, null, null]);
  });
});

describe("who comes out ahead", () => {
  it("lists the drivers with 3 or more periods and counts the others", () => {
    const outlook = planOutlook(PERIODS, PLANS, false);
    expect(outlook.regular).toEqual([
      { name: "Ann Avery", periods: 3, change: 5000, lineHaul: 200000, ownTerms: false, breakEven: { kind: "at", cents: 100000, aheadAbove: true } },
    ]);
    expect(aheadSentences(outlook)).toEqual([
      "The 1 regular driver (3 or more pay periods) comes out ahead.",
      "1 driver with fewer than 3 periods is in the company’s figures but not listed.",
    ]);
    expect(regularDriverLine(outlook.regular[0])).toBe("Over 3 periods. Even at $1,000.00 of line haul a period. This driver averages $2,000.00.");
    expect(pooledSentence(outlook)).toBe(
      "With the fuel surcharge at its average, a driver on this plan neither gains nor loses at about $1,000.00 of line haul a period. Above that the driver comes out ahead; below it, behind. These drivers averaged $2,000.00.",
    );
  });

  it("tallies several regular drivers and the statements without a name", () => {
    const periods = [1, 2, 3].map((i) =>
      period([paid("Ann Avery", 2000), paid("Bo Banks", 500), paid("Cy Cole", 1000), paid("", 800)], { id: `p${i}` }),
    );
    const outlook = planOutlook(periods, PLANS, false);
    expect(outlook.regular.map((d) => [d.name, d.change])).toEqual([
      ["Ann Avery", 5000],
      ["Cy Cole", 0],
      ["Bo Banks", -2500],
    ]);
    expect(aheadSentences(outlook)).toEqual([
      "Of the 3 regular drivers (3 or more pay periods each), 1 comes out ahead, 1 comes out behind, and 1 breaks even.",
      "3 statements with no driver name are in the company’s figures but not listed.",
    ]);
    expect(driverChangeWords(-2500)).toBe("$25.00 behind a period");
    expect(driverChangeWords(0)).toBe("even a period");
  });

  const counted = (lineHaul: number, lineHaulPaid: number, change: number): CountedStatement => ({
    periodId: "p",
    name: "Ann",
    pays: true,
    ownTerms: false,
    ownTruckCosts: false,
    change,
    lineHaul,
    lineHaulPaid,
  });
  it.each([
    { name: "no drivers", statements: [], percent: 80, even: { kind: "noDrivers" } },
    { name: "no line haul", statements: [counted(0, 0, 100)], percent: 80, even: { kind: "noLineHaul" } },
    { name: "as paid", statements: [counted(200000, 150000, 0)], percent: null, even: { kind: "asPaid" } },
    { name: "the same percent", statements: [counted(200000, 160040, 0)], percent: 80, even: { kind: "samePercent" } },
    { name: "ahead at any line haul", statements: [counted(200000, 150000, 10000)], percent: 80, even: { kind: "always", ahead: true } },
    { name: "even above", statements: [counted(200000, 150000, 5000)], percent: 80, even: { kind: "at", cents: 100000, aheadAbove: true } },
    { name: "behind at any line haul", statements: [counted(200000, 160000, -10000)], percent: 75, even: { kind: "always", ahead: false } },
    { name: "even below", statements: [counted(200000, 160000, -5000)], percent: 75, even: { kind: "at", cents: 100000, aheadAbove: false } },
  ] as const)("break-even: $name", ({ statements, percent, even }) => {
    expect(breakEven(statements, percent)).toEqual(even);
  });

  it.each([
    { even: { kind: "always", ahead: false }, text: "With these percents and truck costs, a driver on this plan comes out behind at any line haul." },
    { even: { kind: "samePercent" }, text: "The plan pays the line-haul percent already paid, so line haul does not decide who comes out ahead." },
    { even: { kind: "asPaid" }, text: "The break-even line haul cannot be told: the proposed plan pays line haul as Quarro paid it." },
    { even: { kind: "noLineHaul" }, text: "The break-even line haul cannot be told: these statements show no line haul paid as a percent." },
    { even: { kind: "noDrivers" }, text: "The break-even line haul cannot be told: no driver here is on the plan’s own terms." },
    {
      even: { kind: "at", cents: 150000, aheadAbove: false },
      text: "With the fuel surcharge at its average, a driver on this plan neither gains nor loses at about $1,500.00 of line haul a period. Below that the driver comes out ahead; above it, behind.",
    },
  ] as const)("pooled: $text", ({ even, text }) => {
    const outlook = { ...planOutlook([], PLANS, false), pooled: even };
    expect(pooledSentence(outlook)).toBe(text);
  });
});
