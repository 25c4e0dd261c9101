import { describe, expect, it } from "vitest";
import {
  barShares,
  categoryBars,
  costsHeading,
  monthBars,
  ownerCostsPath,
  pendingHint,
  periodLine,
  readOwnerCosts,
  unitBars,
  unitLine,
} from "@/units/costs-model";

const figures = (fields: Record<string, unknown> = {}) => readOwnerCosts({ totalCost: 100, ...fields })!;

describe("reading the owner's figures", () => {
  it("keeps what reads and counts what does not as none", () => {
    expect(
      readOwnerCosts({
        unitNumbers: ["12", " ", 14, "14"],
        from: "2026-01-01",
        to: 7,
        totalCost: 1250.5,
        recordCount: "3",
        byUnit: [{ unitNumber: "12", cost: 1000, count: 2 }, "junk"],
        byCategory: "none",
      }),
    ).toEqual({
      scope: "owned",
      unitNumbers: ["12", "14"],
      from: "2026-01-01",
      to: null,
      totalCost: 1250.5,
      recordCount: 0,
      pendingReviewCount: 0,
      byUnit: [{ unitNumber: "12", cost: 1000, count: 2 }],
      byCategory: [],
      byMonth: [],
    });
  });

  it.each([null, [], "1000", { totalCost: "1000" }, { totalCost: Number.NaN }, { recordCount: 3 }])("there are no figures in %j", (answer) => {
    expect(readOwnerCosts(answer)).toBeNull();
  });
});

describe("the request", () => {
  it.each<[string, string, string]>([
    ["", "", "/stats/my-trucks"],
    ["", "2026-03-31", "/stats/my-trucks?to=2026-03-31"],
    ["2026-01-01", "2026-03-31", "/stats/my-trucks?from=2026-01-01&to=2026-03-31"],
    // A From after the To is sent as it is: the server decides.
    ["2026-04-01", "2026-03-31", "/stats/my-trucks?from=2026-04-01&to=2026-03-31"],
  ])("from %j to %j", (from, to, path) => {
    expect(ownerCostsPath(from, to)).toBe(path);
  });
});

describe("headings and lines", () => {
  it.each<[unknown[], string, string | null]>([
    [["12"], "Your truck — 12", "Truck 12"],
    [["12", "14"], "Your trucks — 12, 14", "Trucks 12, 14"],
    [[" ", "12"], "Your truck — 12", "Truck 12"],
    [[], "Your trucks", null],
  ])("trucks %j", (numbers, heading, line) => {
    const costs = figures({ unitNumbers: numbers });
    expect([costsHeading(costs), unitLine(costs.unitNumbers)]).toEqual([heading, line]);
  });

  it("falls back without figures", () => {
    expect([costsHeading(null), periodLine(null)]).toEqual(["Your trucks", "All time"]);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ from: "2026-01-01", to: "2026-03-31" }, "Jan 1, 2026 – Mar 31, 2026"],
    [{ from: "2026-01-01" }, "From Jan 1, 2026"],
    [{ to: "2026-03-31" }, "Up to Mar 31, 2026"],
    [{ from: "", to: null }, "All time"],
  ])("the period %j", (period, line) => {
    expect(periodLine(figures(period))).toBe(line);
  });

  it.each<[number, string]>([
    [0, "Nothing waiting on your trucks"],
    [3, "On your trucks — not counted in the total above"],
  ])("%d not approved", (count, hint) => {
    expect(pendingHint(count)).toBe(hint);
  });
});

describe("the bars", () => {
  const costs = figures({
    byUnit: [{ unitNumber: "A 1", cost: 10, count: 1 }],
    byCategory: [{ category: "tires", cost: 5, count: 1 }, { category: " ", cost: 4, count: 1 }, { cost: 3, count: 2 }, { category: "glass", cost: 1, count: 1 }],
    byMonth: [{ month: "2026-01", cost: 2, count: 1 }, { month: "January", cost: 1, count: 1 }],
  });

  it("makes rows of each list in the server's order", () => {
    expect(unitBars(costs)).toEqual([{ label: "Truck A 1", cost: 10, count: 1, href: "/units/detail?number=A%201" }]);
    expect(categoryBars(costs, (slug) => (slug === "tires" ? "Tires" : slug)).map((bar) => bar.label)).toEqual(["Tires", "Uncategorized", "Uncategorized", "glass"]);
    expect(monthBars(costs).map((bar) => bar.label)).toEqual(["Jan 2026", "January"]);
  });

  it.each<[number[], number[]]>([
    [[1000, 0], [100, 1]],
    [[1000, 500, 2], [100, 50, 1]],
    [[0, 0], [0, 0]],
    [[-5, 0], [0, 0]],
    [[], []],
  ])("costs %j draw %j", (costList, shares) => {
    expect(barShares(costList.map((cost) => ({ cost })))).toEqual(shares);
  });
});
