import { describe, expect, it } from "vitest";
import { chartGeometry, labelEvery, tipLeft } from "@/financials/chart-geometry";
import {
  barPercents,
  chooseTab,
  niceCeiling,
  niceTicks,
  readFinancialSummary,
  readLine,
  tabHref,
  tabsFor,
} from "@/financials/financials-model";

describe("who sees which tab", () => {
  it.each([
    { role: "admin", tabs: ["Summary", "Profit", "Bank", "Reconcile", "Receivables", "Driver pay"] },
    { role: "manager", tabs: ["Summary", "Receivables", "Driver pay"] },
    { role: undefined, tabs: ["Summary", "Profit", "Bank", "Reconcile", "Receivables", "Driver pay"] },
  ])("$role sees $tabs", ({ role, tabs }) => {
    expect(tabsFor(role).map((tab) => tab.label)).toEqual(tabs);
  });

  it.each([
    { value: "bank", role: "manager", tab: "summary" },
    { value: "bank", role: "admin", tab: "bank" },
    { value: "receivables", role: "manager", tab: "receivables" },
    { value: "driver-pay", role: "manager", tab: "driver-pay" },
    { value: "anything-else", role: "admin", tab: "summary" },
    { value: null, role: "admin", tab: "summary" },
    { value: "reconcile", role: undefined, tab: "reconcile" },
    { value: "Profit", role: "admin", tab: "summary" },
  ])("?tab=$value for $role shows $tab", ({ value, role, tab }) => {
    expect(chooseTab(value, role)).toBe(tab);
  });

  it.each([
    ["summary", "/financials"],
    ["bank", "/financials?tab=bank"],
    ["driver-pay", "/financials?tab=driver-pay"],
  ] as const)("%s lives at %s", (key, href) => {
    expect(tabHref(key)).toBe(href);
  });
});

describe("the read line", () => {
  it.each([
    { at: null, zone: "America/Phoenix", line: "Not read from Quarro yet" },
    { at: "", zone: "America/Phoenix", line: "Not read from Quarro yet" },
    { at: "yesterday", zone: "America/Phoenix", line: "Read from Quarro" },
    { at: "2025-03-05T21:07:00Z", zone: "Not/AZone", line: "Read from Quarro" },
    { at: "2025-03-05T21:07:00Z", zone: "America/Phoenix", line: "Read from Quarro · Mar 5, 2:07 PM" },
    { at: "2025-03-06T01:07:00Z", zone: "America/Phoenix", line: "Read from Quarro · Mar 5, 6:07 PM" },
    { at: "2025-03-06T01:07:00Z", zone: "UTC", line: "Read from Quarro · Mar 6, 1:07 AM" },
  ])("$at in $zone reads $line", ({ at, zone, line }) => {
    expect(readLine(at, zone)).toBe(line);
  });
});

describe("the chart scale", () => {
  it.each([
    [[0, 0], 1],
    [[], 1],
    [[-50], 1],
    [[730], 1_000],
    [[180], 200],
    [[2_400], 2_500],
    [[26], 50],
    [[1_000], 1_000],
    [[100, 4_999], 5_000],
    [[0.3], 0.5],
    [[Number.NaN, 12], 20],
  ])("the ceiling of %j is %s", (values, ceiling) => {
    expect(niceCeiling(values)).toBeCloseTo(ceiling, 10);
  });

  it.each([
    [1_000, [0, 500, 1_000]],
    [0, [0, 0.5, 1]],
    [-5, [0, 0.5, 1]],
  ])("the ticks of %s are %j", (ceiling, ticks) => {
    expect(niceTicks(ceiling)).toEqual(ticks);
  });

  it.each([
    { font: 12, slot: 40, every: 1 },
    { font: 12, slot: 10, every: 3 },
    { font: 20.4, slot: 20, every: 3 },
    { font: 12, slot: 0, every: 1 },
  ])("labels of $font px font over $slot px slots go under every $every", ({ font, slot, every }) => {
    expect(labelEvery(font, slot)).toBe(every);
  });

  it.each([
    { value: 1000, y: 12, height: 200 },
    { value: 0.01, y: 211, height: 1 },
    { value: -500, y: 212, height: 100 },
  ])("a bar of $value stands from $y, $height px high, on a scale of −1,000 to 1,000", ({ value, y, height }) => {
    // 400 px high: 12 above the plot, 28 below it, so 0 sits at 212.
    const bar = chartGeometry(600, 440, 4, 2, { min: -1000, max: 1000, ticks: [] }).bar(0, 0, value);
    expect({ y: Math.round(bar.y), height: Math.round(bar.height) }).toEqual({ y, height });
  });

  it.each([
    { x: 10, left: 0 },
    { x: 300, left: 180 },
    { x: 590, left: 360 },
  ])("a 240 px tip at $x stays inside a 600 px chart at $left", ({ x, left }) => {
    expect(tipLeft(x, 240, 600)).toBe(left);
  });
});

describe("the summary reader", () => {
  it("defaults every field that is missing or mistyped", () => {
    expect(readFinancialSummary(null)).toEqual({ linked: false, updatedAt: null, summary: null });
    expect(readFinancialSummary({ linked: "true", updatedAt: 5, summary: [] })).toEqual({ linked: false, updatedAt: null, summary: null });
    expect(
      readFinancialSummary({
        linked: true,
        updatedAt: "2025-03-05T21:07:00Z",
        summary: {
          months: [{ period: "2025-01", revenue: 10, expenses: "4", net: Number.NaN }, "junk", { period: 7 }],
          totals: { revenue: 10 },
          revenueLines: { items: [{ name: "Linehaul", total: 10 }, { name: null, total: null }] },
          expenseLines: "none",
        },
      }),
    ).toEqual({
      linked: true,
      updatedAt: "2025-03-05T21:07:00Z",
      summary: {
        months: [
          { period: "2025-01", revenue: 10, expenses: 0, net: 0 },
          { period: "", revenue: 0, expenses: 0, net: 0 },
        ],
        totals: { revenue: 10, expenses: 0, net: 0 },
        revenueLines: [
          { name: "Linehaul", total: 10 },
          { name: "", total: 0 },
        ],
        expenseLines: [],
      },
    });
  });

  it.each([
    { totals: [50, 100, 1, 0, -5], widths: [50, 100, 2, null, null] },
    { totals: [0.5], widths: [50] },
    { totals: [-3], widths: [null] },
  ])("bars of $totals are $widths percent wide", ({ totals, widths }) => {
    expect(barPercents(totals)).toEqual(widths);
  });
});
