import { describe, expect, it } from "vitest";
import {
  engineOffText,
  firstFuelTab,
  parkLevels,
  parkStatus,
  parkWantsAnswer,
  parksPath,
  placeText,
  purchaseStatus,
  purchaseWantsAnswer,
  readParkList,
  readPurchase,
  readPurchaseList,
  reviewBody,
  tankLine,
  viewLabel,
  type FuelPurchase,
} from "@/fuel/fuel-check-model";

const purchase = (fields: Record<string, unknown>): FuelPurchase => readPurchase({ id: "fp1", unitNumber: "101", ...fields })!;
const tank = (fields: Record<string, unknown>) => ({ verdict: "filled", unitNumber: "101", levelBefore: 30.4, levelAfter: 80.6, gallonsBought: 100, ...fields });

describe("reading the fuel check's answers", () => {
  it("keeps rows with a text id, reads fields of the wrong type as absent and counts missing counts as 0", () => {
    const list = readPurchaseList({
      rows: [{ id: "fp1", totalCost: "12", review: { verdict: "maybe" }, check: { status: "away" } }, { id: 7 }, { totalCost: 3 }, "fp4"],
      counts: { away: 2, short: "1" },
    });
    expect(list.rows.map((row) => [row.id, row.totalCost, row.review, row.check?.status])).toEqual([["fp1", null, null, "away"]]);
    expect(list.counts).toEqual({ away: 2, noGps: 0, short: 0, unreviewed: 0, unchecked: 0 });
    expect(readParkList(null)).toEqual({ rows: [], counts: { dropped: 0, unreviewed: 0, judged: 0 } });
  });
});

describe("a purchase's status", () => {
  it.each([
    { why: "answered fraud beats everything", fields: { review: { verdict: "fraud" }, tank: tank({ verdict: "short" }) }, want: ["Fraud — answered", "red"] },
    { why: "answered ours, even where no truck was there", fields: { review: { verdict: "ours" }, check: { status: "away" } }, want: ["Ours — answered", "green"] },
    { why: "a short tank", fields: { check: { status: "present" }, tank: tank({ verdict: "short" }) }, want: ["Tank did not take it", "red"] },
    { why: "another truck's tank took it", fields: { check: { status: "present" }, tank: tank({ verdict: "other_truck", otherUnitNumber: "104" }) }, want: ["Went into truck 104", "green"] },
    { why: "another truck's tank, its number unknown", fields: { check: { status: "other_truck" }, tank: tank({ verdict: "other_truck" }) }, want: ["Went into truck ?", "green"] },
    { why: "no truck there", fields: { check: { status: "away" }, tank: tank({ verdict: "other_truck" }) }, want: ["No truck of ours there", "red"] },
    { why: "no position", fields: { check: { status: "no_gps" } }, want: ["Cannot be checked", "amber"] },
    { why: "another truck at the pump", fields: { check: { status: "other_truck", otherUnitNumber: "104" } }, want: ["Truck 104 was there", "green"] },
    { why: "the truck at the pump", fields: { check: { status: "present" }, tank: tank({}) }, want: ["Truck was there", "green"] },
    { why: "nothing checked", fields: {}, want: ["Not checked yet", "grey"] },
  ])("$why", ({ fields, want }) => {
    const status = purchaseStatus(purchase(fields));
    expect([status.label, status.tone]).toEqual(want);
  });

  it.each([
    { fields: { check: { status: "away" } }, wants: true },
    { fields: { check: { status: "no_gps" } }, wants: true },
    { fields: { check: { status: "present" }, tank: tank({ verdict: "short" }) }, wants: true },
    { fields: { check: { status: "away" }, review: { verdict: "ours" } }, wants: false },
    { fields: { check: { status: "present" }, tank: tank({}) }, wants: false },
  ])("wants an answer: $wants for %j", ({ fields, wants }) => {
    expect(purchaseWantsAnswer(purchase(fields))).toBe(wants);
  });
});

describe("the tank line", () => {
  it.each([
    { why: "a fill that reached 95 of 100 gal", tank: tank({ gallonsIn: 95 }), want: "Tank 30% → 81%" },
    { why: "a fill that reached 85 of 100 gal", tank: tank({ gallonsIn: 85.4 }), want: "Tank 30% → 81% — about 85 of 100 gal" },
    { why: "a fill to full", tank: tank({ gallonsIn: 40, full: true }), want: "Tank 30% → full" },
    { why: "a fill without the gallons in", tank: tank({}), want: "Tank 30% → 81%" },
    { why: "another truck's tank read", tank: tank({ unitNumber: "104", gallonsIn: 99 }), want: "Truck 104's tank 30% → 81%" },
    { why: "a short fill, gallons not below 0", tank: tank({ verdict: "short", gallonsIn: -3, levelAfter: null }), want: "Tank took only about 0 of 100 gal (30% → ?)" },
    { why: "another truck filled up", tank: tank({ verdict: "other_truck", otherUnitNumber: "104" }), want: "This truck's tank did not take it — truck 104 filled up at that pump then" },
    { why: "an unreadable truck stood near", tank: tank({ verdict: "unknown", reason: "other_unread" }), want: "This truck's tank did not take it — truck ?, whose gauge cannot be read, stood near that pump then" },
    { why: "no gauge", tank: tank({ verdict: "unknown", reason: "no_gauge" }), want: "Tank could not be read — no gauge on this truck" },
    { why: "no stop", tank: tank({ verdict: "unknown", reason: "no_stop" }), want: "Tank could not be read — no stop found" },
    { why: "no reading after", tank: tank({ verdict: "unknown", reason: "no_reading_after" }), want: "Tank could not be read — no reading after the fill" },
  ])("$why", ({ tank: reading, want }) => {
    expect(tankLine(purchase({ tank: reading }))?.text).toBe(want);
  });

  it("is red only for a short fill, falls back on the check's gauge, and is absent with nothing read", () => {
    expect(tankLine(purchase({ tank: tank({ verdict: "short", gallonsIn: 20 }) }))?.tone).toBe("red");
    expect(tankLine(purchase({ tank: tank({ gallonsIn: 20 }) }))?.tone).toBeNull();
    expect(tankLine(purchase({ check: { status: "present", tankFrom: 41.2, tankTo: 77.5 } }))?.text).toBe("Primary tank gauge 41% → 78% around the purchase");
    expect(tankLine(purchase({ check: { status: "present", tankFrom: 41 } }))).toBeNull();
  });
});

describe("a park", () => {
  const park = (fields: Record<string, unknown>) => readParkList({ rows: [{ id: "pk1", ...fields }] }).rows[0];

  it.each([
    { fields: { verdict: "dropped", review: { verdict: "theft" } }, want: ["Theft — answered", "red"], wants: false },
    { fields: { verdict: "dropped", review: { verdict: "explained" } }, want: ["Explained — answered", "green"], wants: false },
    { fields: { verdict: "dropped" }, want: ["Fuel gone", "red"], wants: true },
    { fields: { verdict: "held" }, want: ["Tank held", "green"], wants: false },
    { fields: { verdict: "unknown" }, want: ["Cannot be judged", "grey"], wants: false },
  ])("$want.0", ({ fields, want, wants }) => {
    const status = parkStatus(park(fields));
    expect([status.label, status.tone]).toEqual(want);
    expect(parkWantsAnswer(park(fields))).toBe(wants);
  });

  it.each([
    [61, " · engine off 1 h"],
    [90, " · engine off 1.5 h"],
    [630, " · engine off 11 h"],
    [599, " · engine off 10 h"],
    [45, " · engine off 45 min"],
    [0, " · engine running"],
    [null, ""],
  ])("engine off for %s minutes reads %j", (minutes, want) => {
    expect(engineOffText(minutes)).toBe(want);
  });

  it("writes the levels it knows, the gallons only for a dropped park", () => {
    expect(parkLevels(park({ verdict: "dropped", levelParked: 71.4, levelStarted: 52, levelDriving: 51, gallons: 38.4 }))).toBe("Parked 71% · started 52% · on the road 51% · about 38 gal");
    expect(parkLevels(park({ verdict: "held", levelStarted: 52, gallons: 1 }))).toBe("Started 52%");
    expect(parkLevels(park({ verdict: "dropped" }))).toBeNull();
  });
});

describe("the page's texts and reads", () => {
  it.each([
    ["PHOENIX", "az", "Phoenix, az"],
    ["SALT LAKE CITY", "UT", "Salt Lake City, UT"],
    ["McAllen", "TX", "McAllen, TX"],
    [null, "AZ", "AZ"],
  ])("the place %s, %s reads %s", (location, jurisdiction, want) => {
    expect(placeText(location, jurisdiction)).toBe(want);
  });

  it("opens the check for a purchase, a park or tab=check; a park reads the last 400 days of drops", () => {
    expect(firstFuelTab({ tab: null, purchase: "fp1", park: null })).toBe("check");
    expect(firstFuelTab({ tab: null, purchase: null, park: "pk1" })).toBe("check");
    expect(firstFuelTab({ tab: "check", purchase: null, park: null })).toBe("check");
    expect(firstFuelTab({ tab: "odd", purchase: null, park: null })).toBe("purchases");
    expect(parksPath("parks", { everyPark: false, onePark: true })).toBe("/fuel-checks/parks?filter=dropped&days=400");
    expect(parksPath("parks", { everyPark: true, onePark: true })).toBe("/fuel-checks/parks?filter=all&days=30");
    expect(parksPath("all", { everyPark: false, onePark: false })).toBeNull();
  });

  it("labels a view with its count only when there is one, and sends a note only when it holds something", () => {
    const counts = { waiting: 3, away: 0, dropped: null };
    expect(["attention", "suspicious", "all", "parks"].map((view) => viewLabel(view as never, counts))).toEqual(["Needs an answer (3)", "No truck there", "All purchases", "Parked trucks"]);
    expect(reviewBody("ours", "  rental truck ")).toEqual({ verdict: "ours", note: "rental truck" });
    expect(reviewBody("fraud", "   ")).toEqual({ verdict: "fraud" });
  });
});
