import { describe, expect, it } from "vitest";
import {
  contradictsItself,
  heldAs,
  holdingBadge,
  holdingCounts,
  nextPmText,
  odometerText,
  readUnit,
  readUnits,
  vehicleText,
  type Unit,
} from "@/units/unit-model";

const unit = (fields: Record<string, unknown> = {}): Unit => readUnit({ id: "v1", unitNumber: "101", ...fields })!;

describe("reading a unit", () => {
  it("reads a full record", () => {
    expect(
      readUnit({
        id: 7,
        unitNumber: "101",
        type: "trailer",
        make: " Utility ",
        year: 2020,
        ownerType: "lease",
        active: false,
        lastOdometer: 120000,
        registrationExpiry: "2026-05-01",
      }),
    ).toMatchObject({ id: "7", unitNumber: "101", type: "trailer", make: "Utility", year: 2020, ownerType: "lease", active: false, lastOdometer: 120000, registrationExpiry: "2026-05-01" });
  });

  it.each([
    ["a missing type is a truck", { type: undefined }, { type: "truck" }],
    ["an unknown type is a truck", { type: "bus" }, { type: "truck" }],
    ["an unknown owner type is none", { ownerType: "rented" }, { ownerType: null }],
    ["a year as text is none", { year: "2019" }, { year: null }],
    ["miles as text are none", { milesToNextPm: "150" }, { milesToNextPm: null }],
    ["a missing active flag is active", { active: undefined }, { active: true }],
    ["an active flag of the wrong type is active", { active: "no" }, { active: true }],
    ["a blank VIN is none", { vin: "  " }, { vin: null }],
  ])("%s", (_, fields, want) => {
    expect(unit(fields)).toMatchObject(want);
  });

  it("leaves out rows that are not records or name no unit, bare or under items", () => {
    const rows = [{ id: "v1" }, null, "v2", { make: "Volvo" }, { unitNumber: "T-1" }];
    expect(readUnits(rows).map((row) => row.id ?? row.unitNumber)).toEqual(["v1", "T-1"]);
    expect(readUnits({ items: rows })).toHaveLength(2);
    expect(readUnits({ units: rows })).toEqual([]);
  });
});

describe("how a vehicle is held", () => {
  it.each([
    ["company", null, "company"],
    ["lease", "Penske", "lease"],
    ["owner_operator", "Dora Driver", "owner_operator"],
    ["not_ours", null, "not_ours"],
    [null, null, "unrecorded"],
    [null, "Acme Leasing", "unrecorded"],
    // The owner name's words win over the owner type.
    ["company", "customer's truck", "not_ours"],
    ["lease", "Not ours", "not_ours"],
    [null, "  not our trailer ", "not_ours"],
    [null, "This isn't ours", "not_ours"],
    [null, "isnt ours", "not_ours"],
    [null, "Not owned by us", "not_ours"],
    [null, "non-owned", "not_ours"],
    [null, "Non owned", "not_ours"],
    [null, "CUSTOMERS OWN TRAILER", "not_ours"],
    [null, "customer unit", "not_ours"],
    // Words that only look like it.
    [null, "Notours Trucking", "unrecorded"],
    ["company", "Customer Care Logistics", "company"],
    ["company", "not our equipment co", "not_ours"],
  ])("owner type %s, owner name %s: %s", (ownerType, ownerName, want) => {
    expect(heldAs(unit({ ownerType, ownerName }))).toBe(want);
  });

  it.each([
    ["company", null, false],
    [null, "customer's truck", false],
    ["company", "customer's truck", true],
    ["not_ours", "customer's truck", false],
  ])("owner type %s with name %s contradicts itself: %s", (ownerType, ownerName, want) => {
    expect(contradictsItself(unit({ ownerType, ownerName }))).toBe(want);
  });

  it.each([
    ["company", null, "Company owned", "emerald", "The company holds title to this vehicle."],
    ["lease", null, "Leased", "teal", "The company leases this vehicle and runs it as its own; the title is the leasing company’s. One of ours to a dispatcher, not to an insurer."],
    ["owner_operator", null, "Driver's own", "sky", "The driver owns this truck. The company neither holds nor leases it, and the owner is answerable for its maintenance file."],
    ["not_ours", null, "Not ours", "amber", "Somebody else’s vehicle. It is on file because the shop does work on it — it is not part of the fleet and must not be counted as one of ours."],
    [null, null, "No owner recorded", "slate", "Nobody has recorded who owns this one. It is not counted as the company’s: an unanswered question is not a claim of ownership."],
    [null, "Acme Leasing", "Owner named, not classified", "slate", "Nobody has recorded who owns this one. It is not counted as the company’s: an unanswered question is not a claim of ownership."],
  ])("the badge of %s (owner %s)", (ownerType, ownerName, label, tone, explanation) => {
    expect(holdingBadge(unit({ ownerType, ownerName }))).toMatchObject({ label, tone, explanation });
  });

  it("counts by holding, the company's own and leased together as ours", () => {
    const units = [
      unit({ ownerType: "company" }),
      unit({ ownerType: "company", ownerName: "customer's truck" }),
      unit({ ownerType: "lease" }),
      unit({ ownerType: "owner_operator" }),
      unit({}),
    ];
    expect(holdingCounts(units)).toEqual({ all: 5, ours: 2, company: 1, lease: 1, owner_operator: 1, not_ours: 1, unrecorded: 1 });
  });
});

describe("what a unit's row shows", () => {
  it.each([
    [{ year: 2021, make: "Freightliner", model: "Cascadia" }, "2021 Freightliner Cascadia"],
    [{ make: "Volvo" }, "Volvo"],
    [{}, "—"],
  ])("vehicle of %o", (fields, want) => {
    expect(vehicleText(unit(fields))).toBe(want);
  });

  it.each([
    ["a truck's reading with its date", { lastOdometer: 123456.4, lastOdometerAt: "2026-03-05T20:00:00Z" }, { text: "123,456 mi", note: "Mar 5, 2026" }],
    ["a reading late in the fleet's evening keeps its day", { lastOdometer: 10, lastOdometerAt: "2026-03-06T05:00:00Z" }, { text: "10 mi", note: "Mar 5, 2026" }],
    ["a truck without a reading", { accruedMiles: 500 }, { text: "—", note: null }],
    ["a trailer's towed miles", { type: "trailer", accruedMiles: 8200, lastOdometer: 99 }, { text: "8,200 mi", note: "towed" }],
    ["a trailer without towed miles", { type: "trailer" }, { text: "—", note: null }],
  ])("odometer: %s", (_, fields, want) => {
    expect(odometerText(unit(fields), "America/Phoenix")).toEqual(want);
  });

  it.each([
    ["a trailer", { type: "trailer", nextPmDue: 5000 }, { text: "n/a", left: null }],
    ["no PM due", { milesToNextPm: 10 }, { text: "—", left: null }],
    ["due without the miles left", { nextPmDue: 250000 }, { text: "250,000 mi", left: null }],
    ["overdue", { nextPmDue: 250000, milesToNextPm: -150 }, { text: "250,000 mi", left: { text: "150 mi overdue", tone: "rose" } }],
    ["due now", { nextPmDue: 250000, milesToNextPm: 0 }, { text: "250,000 mi", left: { text: "0 mi left", tone: "amber" } }],
    ["soon", { nextPmDue: 250000, milesToNextPm: 2000 }, { text: "250,000 mi", left: { text: "2,000 mi left", tone: "amber" } }],
    ["not soon", { nextPmDue: 250000, milesToNextPm: 2001 }, { text: "250,000 mi", left: { text: "2,001 mi left", tone: "slate" } }],
  ])("next PM: %s", (_, fields, want) => {
    expect(nextPmText(unit(fields))).toEqual(want);
  });
});
