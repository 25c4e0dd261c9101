import { describe, expect, it } from "vitest";
import { readUnit, type Unit } from "@/units/unit-model";
import { addBody, editBody, formReady, newUnitForm, unitForm, type UnitForm } from "@/units/unit-form-model";
import {
  addButton,
  afterAdding,
  emptyText,
  maintenanceFilesItem,
  oursLine,
  ownedUnitNumbers,
  ownerOptions,
  readShowFilter,
  selectionLine,
  shownUnits,
  unitsAccess,
} from "@/units/units-list-model";

const unit = (fields: Record<string, unknown>): Unit => readUnit({ id: "v", unitNumber: "1", ...fields })!;

const FLEET = [
  unit({ id: "a", type: "truck", ownerType: "company" }),
  unit({ id: "b", type: "truck", ownerType: "lease", active: false }),
  unit({ id: "c", type: "truck", ownerType: "company", ownerName: "customer's truck" }),
  unit({ id: "d", type: "trailer", ownerType: "company" }),
  unit({ id: "e", type: "trailer", ownerType: "owner_operator", active: false }),
  unit({ id: "f", type: "trailer" }),
];

describe("who sees what", () => {
  it.each([
    ["driver", false, [], { driverView: true, editor: false, mayAdd: false, maySelect: false, auditor: false, listQuery: "" }],
    ["driver", false, ["104"], { driverView: true, editor: false, mayAdd: false, maySelect: true }],
    ["dispatcher", false, [], { driverView: false, editor: true, mayAdd: false, maySelect: false }],
    ["manager", false, [], { driverView: false, editor: true, mayAdd: true, maySelect: true, listQuery: "" }],
    // The driver hat: the user's own units, nothing to edit or add, still the files.
    ["manager", true, [], { driverView: true, editor: false, mayAdd: false, maySelect: true, listQuery: "?mine=true" }],
    ["admin", false, [], { editor: true, mayAdd: true, maySelect: true }],
    ["auditor", false, [], { driverView: false, editor: false, mayAdd: false, maySelect: false, auditor: true }],
  ])("%s (driver screen %s, owning %j)", (role, driverScreen, owned, want) => {
    expect(unitsAccess(role, driverScreen, owned)).toMatchObject(want);
  });

  it.each([
    [{ ownedUnitNumbers: ["104", "", 7, " "] }, ["104"]],
    [{ ownedUnitNumbers: "104" }, []],
    [{}, []],
    [null, []],
  ])("owned unit numbers of %j", (record, want) => {
    expect(ownedUnitNumbers(record)).toEqual(want);
  });
});

describe("filters, tabs and counts", () => {
  it.each([
    ["trailer", "trailer"],
    ["truck", "truck"],
    ["Trailer", "all"],
    [null, "all"],
  ])("?kind=%s shows %s", (kind, want) => {
    expect(readShowFilter(kind)).toBe(want);
  });

  it("counts the owners over the units Show keeps, and the tabs after both filters", () => {
    const trucks = shownUnits(FLEET, { show: "truck", owner: "any", tab: "active" });
    expect(trucks.shows).toEqual({ all: 6, truck: 3, trailer: 3 });
    expect(trucks.holdings).toMatchObject({ all: 3, ours: 2, company: 1, lease: 1, not_ours: 1 });
    expect(trucks.tabs).toEqual({ active: 2, inactive: 1, all: 3 });
    expect(trucks.rows.map((row) => row.id)).toEqual(["a", "c"]);

    const ours = shownUnits(FLEET, { show: "all", owner: "ours", tab: "inactive" });
    expect(ours.tabs).toEqual({ active: 2, inactive: 1, all: 3 });
    expect(ours.rows.map((row) => row.id)).toEqual(["b"]);
  });

  it.each([
    ["not ours", "not_ours", ["c"]],
    ["owner-operator", "owner_operator", ["e"]],
    ["no owner recorded", "unrecorded", ["f"]],
  ] as const)("the owner filter %s keeps its own", (_, owner, ids) => {
    expect(shownUnits(FLEET, { show: "all", owner, tab: null }).rows.map((row) => row.id)).toEqual(ids);
  });

  it("labels the owner choices with their counts and explanations", () => {
    const options = ownerOptions(shownUnits(FLEET, { show: "all", owner: "any", tab: null }).holdings);
    expect(options.map((option) => option.text)).toEqual(["Any owner (6)", "Ours (3)", "Owner-operator (1)", "Not ours (1)", "No owner recorded (1)"]);
    expect(options[0].explanation).toBe("Every unit on file, however it is held.");
    expect(options[1].explanation).toMatch(/^Owned outright and leased together — the vehicles on the company’s own paperwork/);
  });

  it.each([
    [{ ours: 3, company: 2, lease: 1, not_ours: 0 }, "3 of ours: 2 company owned, 1 leased"],
    [{ ours: 0, company: 0, lease: 0, not_ours: 2 }, "0 of ours: 0 company owned, 0 leased · 2 in the shop for somebody else"],
  ])("the line of ours %j", (counts, want) => {
    expect(oursLine({ all: 0, owner_operator: 0, unrecorded: 0, ...counts })).toBe(want);
  });

  it.each([
    ["all", "Add unit", "truck"],
    ["truck", "Add truck", "truck"],
    ["trailer", "Add trailer", "trailer"],
  ] as const)("with Show %s the button reads %s and starts a %s", (show, label, type) => {
    expect(addButton(show)).toEqual({ label, type });
  });

  it.each([
    ["all", "trailer", "all"],
    ["truck", "trailer", "trailer"],
    ["trailer", "trailer", "trailer"],
  ] as const)("after adding a %s under Show %s the list shows %s on Active", (show, type, want) => {
    expect(afterAdding(show, type)).toEqual({ show: want, tab: "active" });
  });

  it.each([
    ["driver", false, null, "No vehicles are assigned to you yet. Call the office."],
    ["manager", false, "active", "No units yet. Trucks and trailers are both added with the button above — nothing here needs an ELD."],
    ["admin", false, "active", "No units yet. Trucks and trailers are both added with the button above — nothing here needs an ELD."],
    ["dispatcher", false, "active", "No units yet."],
    ["auditor", false, null, "No units yet."],
    ["dispatcher", true, "inactive", "No inactive units."],
    ["dispatcher", true, "all", "No active units."],
    ["driver", true, null, "No active units."],
  ] as const)("empty for %s (units exist %s, tab %s)", (role, any, tab, want) => {
    expect(emptyText(role, any, tab)).toBe(want);
  });
});

describe("the maintenance-file PDF", () => {
  it.each([
    [0, "Check the vehicles to put in one maintenance-file PDF."],
    [1, "1 vehicle selected"],
    [3, "3 vehicles selected"],
  ])("%d selected", (count, want) => {
    expect(selectionLine(count)).toBe(want);
  });

  it.each([
    [["v1"], "/reports/maintenance-files.pdf?units=v1", "maintenance-files-1-vehicles.pdf", "Maintenance files — 1 vehicle"],
    [["v1", "v 2&x"], "/reports/maintenance-files.pdf?units=v1%2Cv%202%26x", "maintenance-files-2-vehicles.pdf", "Maintenance files — 2 vehicles"],
  ])("of %j", (ids, apiPath, fileName, title) => {
    expect(maintenanceFilesItem(ids)).toEqual({ apiPath, fileName, title, caption: "Kept under 49 CFR 396.3(b)" });
  });
});

describe("the unit form's bodies", () => {
  const filled = (fields: Partial<UnitForm>): UnitForm => ({ ...newUnitForm("truck"), ...fields });

  it("adds the unit number trimmed, the type, and only what is filled in", () => {
    expect(
      addBody(filled({ unitNumber: " 900 ", make: " Volvo ", model: " ", year: "2022", pmIntervalMiles: "", lastPmOdometer: "1000", ownerType: "lease", registrationExpiry: "2027-01-31", lastPmAt: "2026-01-05" })),
    ).toEqual({ unitNumber: "900", type: "truck", make: "Volvo", year: 2022, lastPmOdometer: 1000, ownerType: "lease", registrationExpiry: "2027-01-31", lastPmAt: "2026-01-05" });
  });

  it("sends no PM for a trailer", () => {
    expect(addBody(filled({ unitNumber: "T-9", type: "trailer", pmIntervalMiles: "5000", lastPmOdometer: "10", lastPmAt: "2026-01-05" }))).toEqual({ unitNumber: "T-9", type: "trailer" });
  });

  const stored = readUnit({
    id: "v1",
    unitNumber: "101",
    vin: "VIN1",
    ownerType: "company",
    registrationExpiry: "2026-11-30",
    lastPmOdometer: 388500,
    pmIntervalMiles: 25000,
    lastAnnualInspectionAt: "2025-08-15T00:00:00Z",
  })!;
  const before = unitForm(stored);

  it.each<[string, Partial<UnitForm>, Record<string, unknown>]>([
    ["nothing changed", {}, {}],
    ["an emptied VIN is not sent, so the stored one stays", { vin: "" }, {}],
    ["an emptied registration date clears it", { registrationExpiry: "" }, { registrationExpiry: null }],
    ["an emptied last PM odometer clears it", { lastPmOdometer: "" }, { lastPmOdometer: null }],
    ["an emptied PM interval is not sent", { pmIntervalMiles: "" }, {}],
    ["a changed VIN, trimmed", { vin: " VIN2 " }, { vin: "VIN2" }],
    ["blanks around the same VIN are no change", { vin: " VIN1 " }, {}],
    ["the owner type back to not specified", { ownerType: "" }, { ownerType: null }],
    ["made inactive", { active: false }, { active: false }],
    ["a number as a number", { pmIntervalMiles: "30000", year: "2020" }, { pmIntervalMiles: 30000, year: 2020 }],
    ["a date the record gave as a time is no change", { lastAnnualInspectionAt: "2025-08-15" }, {}],
    ["a new last-inspected date", { lastAnnualInspectionAt: "2026-02-01" }, { lastAnnualInspectionAt: "2026-02-01" }],
  ])("edit: %s", (_, change, want) => {
    expect(editBody(before, { ...before, ...change })).toEqual(want);
  });

  it.each<[string, Partial<UnitForm>, boolean]>([
    ["a unit number", { unitNumber: "9" }, true],
    ["no unit number", { unitNumber: "  " }, false],
    ["an impossible date", { unitNumber: "9", insuranceExpiry: "2026-02-30" }, false],
  ])("the form is ready with %s: %s", (_, fields, want) => {
    expect(formReady(filled(fields))).toBe(want);
  });
});
