import { describe, expect, it } from "vitest";
import {
  CUSTOM,
  averagePrice,
  fuelTypeText,
  openTruckText,
  periodOptions,
  periodQuery,
  priceText,
  purchaseWhere,
  readFleetPurchases,
  readFuelPurchases,
  truckMatches,
  truckName,
  withRange,
  type PurchaseItem,
} from "@/fuel/purchases-model";

describe("the period choice", () => {
  it.each([
    { name: "the period running now", value: "", custom: ["", ""], want: { kind: "default" } },
    { name: "a period of the answer", value: "2026-02-13..2026-02-26", custom: ["", ""], want: { kind: "range", from: "2026-02-13", to: "2026-02-26" } },
    { name: "a two-date value that names no days", value: "2026-02-30..2026-03-01", custom: ["", ""], want: { kind: "default" } },
    { name: "a custom range of a year and a day", value: CUSTOM, custom: ["2025-03-05", "2026-03-05"], want: { kind: "range", from: "2025-03-05", to: "2026-03-05" } },
    { name: "a custom range of 367 days", value: CUSTOM, custom: ["2025-03-04", "2026-03-05"], want: { kind: "incomplete", problem: "Pick a year at most." } },
    { name: "a custom range backwards", value: CUSTOM, custom: ["2026-03-05", "2026-03-04"], want: { kind: "incomplete", problem: "The first day is after the last one." } },
    { name: "a custom range without its last day", value: CUSTOM, custom: ["2026-03-05", ""], want: { kind: "incomplete", problem: "Pick the first and the last day." } },
  ])("reads $name", ({ value, custom: [from, to], want }) => {
    expect(periodQuery(value, { from, to })).toEqual(want);
  });

  it("adds the range to a path after what it already asks", () => {
    expect(withRange("/fuel-checks/purchases", { kind: "range", from: "2026-02-13", to: "2026-02-26" }, ["unitId=v1"])).toBe(
      "/fuel-checks/purchases?unitId=v1&from=2026-02-13&to=2026-02-26",
    );
    expect(withRange("/fuel-checks/purchases/fleet", { kind: "default" })).toBe("/fuel-checks/purchases/fleet");
  });

  const periods = [
    { from: "2026-02-13", to: "2026-02-26", current: false },
    { from: "2026-02-27", to: "2026-03-12", current: true },
  ];
  it.each([
    {
      name: "the running period among the answer's, as the empty value",
      periods,
      running: { from: "2026-02-27", to: "2026-03-12", payPeriod: true },
      chosen: "",
      want: [
        ["2026-02-13..2026-02-26", "Feb 13 – Feb 26, 2026"],
        ["", "Feb 27 – Mar 12, 2026 · current"],
        [CUSTOM, "Custom range…"],
      ],
    },
    {
      name: "the last days first, when no pay period is set",
      periods: [],
      running: { from: "2026-02-20", to: "2026-03-05", payPeriod: false },
      chosen: "2026-01-01..2026-01-31",
      want: [
        ["", "Feb 20 – Mar 5, 2026 · last 14 days"],
        ["2026-01-01..2026-01-31", "Jan 1 – Jan 31, 2026"],
        [CUSTOM, "Custom range…"],
      ],
    },
    { name: "the period running now before anything is known", periods: [], running: null, chosen: "", want: [["", "The period running now"], [CUSTOM, "Custom range…"]] },
  ])("offers $name", ({ periods: offered, running, chosen, want }) => {
    expect(periodOptions(offered, running, chosen).map((option) => [option.value, option.label])).toEqual(want);
  });
});

describe("the purchases' texts", () => {
  it.each([
    ["Diesel #2", null],
    ["diesel", null],
    ["Def fluid", "DEF"],
    ["Diesel exhaust fluid", "DEF"],
    ["gasoline", "Gasoline"],
    [null, null],
  ])("writes the fuel type %s as %s", (type, want) => {
    expect(fuelTypeText(type)).toBe(want);
  });

  it.each([
    [3.4567, "$3.457"],
    [3.5, "$3.50"],
    [0, "—"],
    [null, "—"],
  ])("writes a price per gallon %s as %s", (value, want) => {
    expect(priceText(value)).toBe(want);
  });

  it("names trucks and their links, and averages the price", () => {
    expect([truckName("101"), truckName("TRUCK 7"), truckName(null)]).toEqual(["Truck 101", "TRUCK 7", "No truck named on the card"]);
    expect([openTruckText("101"), openTruckText("Truck 7")]).toEqual(["Open truck 101 →", "Open truck 7 →"]);
    expect([averagePrice(400, 100), averagePrice(400, 0), averagePrice(400, null)]).toEqual(["$4.00", "—", "—"]);
  });

  it("writes the pump, the type and who under a purchase", () => {
    const item = { vendor: "Canyon Fuel Plaza", location: "KINGMAN", jurisdiction: "AZ", fuelType: "Def fluid" } as PurchaseItem;
    expect(purchaseWhere(item, "Dora Driver")).toBe("Canyon Fuel Plaza · Kingman, AZ · DEF · Dora Driver");
    expect(purchaseWhere({ ...item, vendor: null, location: null, jurisdiction: null, fuelType: "Diesel" }, null)).toBe("Pump not named");
  });

  it.each([
    { search: "jose", names: ["José Ortiz"], unit: "104", want: true },
    { search: " ORTIZ ", names: ["José Ortiz"], unit: "104", want: true },
    { search: "10", names: [], unit: "104", want: true },
    { search: "dora", names: ["José Ortiz"], unit: "104", want: false },
  ])("finds $search among trucks and drivers: $want", ({ search, names, unit, want }) => {
    expect(truckMatches({ unitNumber: unit, driverNames: names }, search)).toBe(want);
  });
});

describe("the purchases' answers", () => {
  it("keeps items with an id and a time, real periods, and counts the items without a count", () => {
    const answer = readFuelPurchases({
      period: { from: "2026-02-27", to: "2026-03-12", payPeriod: true },
      periods: [{ from: "2026-02-27", to: "2026-03-12", current: true }, { from: "2026-02-30", to: "2026-03-12" }, "x"],
      totals: { cost: 120 },
      items: [{ id: "a", purchasedAt: "2026-03-05T12:00:00Z", flagged: true }, { id: "b" }, { purchasedAt: "2026-03-05T12:00:00Z" }, { id: 7, purchasedAt: "x" }],
      truncated: true,
    });
    expect(answer.periods).toEqual([{ from: "2026-02-27", to: "2026-03-12", current: true }]);
    expect(answer.items.map((item) => [item.id, item.flagged])).toEqual([["a", true]]);
    expect(answer.totals).toEqual({ count: 1, gallons: null, cost: 120, flagged: { count: 0, cost: 0 } });
    expect(answer.truncated).toBe(true);
    expect(readFuelPurchases({ period: { from: "2026-03-12", to: "nope" } }).period).toBeNull();
  });

  it("keys the fleet's trucks by id, else by number, else as none", () => {
    const fleet = readFleetPurchases({ trucks: [{ unitId: "v1", unitNumber: "101", driverNames: ["Dora Driver", "", 4] }, { unitNumber: "T 9" }, {}] });
    expect(fleet.trucks.map((truck) => [truck.key, truck.driverNames])).toEqual([
      ["v1", ["Dora Driver"]],
      ["label:T 9", []],
      ["none", []],
    ]);
  });
});
