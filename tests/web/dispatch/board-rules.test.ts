// The board's reader and the editors' rules: places, wall times of the board's zone
// across a daylight-saving change, what a save sends or refuses, and the load search.
import { describe, expect, it } from "vitest";
import { readBoard, type BoardRow } from "@/dispatch/board-model";
import {
  copyAllText,
  deliveryConflictLines,
  deliveryDraft,
  deliverySave,
  fieldText,
  fleetHome,
  offersLoadSearch,
  readPlace,
  readWallTime,
  timeOffConflictLine,
  timeOffDraft,
  timeOffSave,
  typedTime,
} from "@/dispatch/board-edit-model";
import { formatBoardTime } from "@/dispatch/board-formats";
import {
  behindSentence,
  daysOffCell,
  deliveryChecks,
  driverCell,
  hoursPanel,
  preplanCell,
  quarroLine,
  revenueCell,
  roughMiles,
  stopProblemSentence,
} from "@/dispatch/board-texts";

const DENVER = "America/Denver";

const linkedRow = {
  unitId: "v1",
  truckNumber: 101,
  driver: { name: "  Dora Driver ", motiveDriverId: "md4" },
  deliveryAt: "2026-03-05T20:00:00Z",
  deliverySource: "quarro",
  deliveryPlace: { city: "Flagstaff", state: "AZ" },
  freeSince: true,
  truckPlace: { city: "Tucson", state: "AZ", source: "typed" },
  typedLocation: { city: "Tucson", state: "AZ", active: true },
  preplan: { legId: "lg1", orderNumber: "48213", pickup: { city: "Flagstaff", state: "AZ", at: "2026-03-06T01:00:00Z" } },
  revenue: { total: 1000, loads: 2, days: 14 },
  deliveryStopProblems: [
    { kind: "too_fast", stop: 2, at: "2026-03-05T10:00:00Z", city: "Kingman", against: { stop: 1, at: "2026-03-05T09:00:00Z" } },
    { kind: "too_fast", stop: 0, at: "2026-03-05T10:00:00Z", against: { stop: 1, at: "2026-03-05T09:00:00Z" } },
    { kind: "teleported", stop: 2, at: "2026-03-05T10:00:00Z", against: { stop: 1, at: "2026-03-05T09:00:00Z" } },
  ],
  daysOff: { count: 2, windowDays: 7 },
  status: "Z",
  onDemand: "yes",
};

describe("the board reader", () => {
  it.each([[null], ["board"], [[]], [{ rows: "none" }], [{}]])("refuses %j", (answer) => expect(readBoard(answer, "UTC")).toBeNull());

  it("takes its defaults, and the fleet's zone without one of its own", () => {
    const board = readBoard({ rows: [] }, "America/Phoenix")!;
    expect([board.timeZone, board.ptaOffsetMinutes, board.daysOffWindowDays, board.generatedAt, board.quarro.linked]).toEqual([
      "America/Phoenix",
      150,
      7,
      "",
      false,
    ]);
    expect(board.advisory).toBe("Planning help only. The ELD is the legal document — if this and Motive disagree, Motive is right.");
  });

  it("a zone the browser does not accept becomes UTC", () => {
    expect(readBoard({ rows: [], timeZone: "Mars/Olympus" }, "America/Phoenix")!.timeZone).toBe("UTC");
  });

  it("drops rows without a unit id and reads each field defensively", () => {
    const board = readBoard({ quarro: { linked: true, connected: true }, rows: [linkedRow, { truckNumber: "9" }, "row"] }, "UTC")!;
    expect(board.rows).toHaveLength(1);
    const row = board.rows[0];
    expect(row).toMatchObject({
      unitId: "v1",
      truckNumber: "101",
      driver: { name: "Dora Driver", userId: null, motiveDriverId: "md4" },
      deliverySource: "quarro",
      freeSince: true,
      typedDeliveryAt: "2026-03-05T20:00:00Z",
      status: null,
      onDemand: false,
      daysOff: null,
      hos: null,
    });
    // Only the stop problem with a known kind and whole stops stays.
    expect(row.deliveryStopProblems.map((problem) => [problem.kind, problem.stop, problem.city])).toEqual([["too_fast", 2, "Kingman"]]);
    expect(row.preplan?.orderNumber).toBe("48213");
    expect(row.revenue).toEqual({ total: 1000, loads: 2, days: 14 });
  });

  it("a delivery without its source is typed; the typed delivery defaults to the delivery only when its key is missing", () => {
    const [plain, cleared] = readBoard({ rows: [{ unitId: "a", deliveryAt: "2026-03-05T20:00:00Z" }, { unitId: "b", deliveryAt: "2026-03-05T20:00:00Z", typedDeliveryAt: null }] }, "UTC")!.rows;
    expect([plain.deliverySource, plain.typedDeliveryAt]).toEqual(["typed", "2026-03-05T20:00:00Z"]);
    expect(cleared.typedDeliveryAt).toBeNull();
  });

  it("unlinked, every field from Quarro is dropped", () => {
    const row = readBoard({ quarro: { linked: false, connected: true, message: "hello" }, rows: [linkedRow], availableLoads: [{ legId: "x" }] }, "UTC")!;
    expect(row.quarro).toMatchObject({ linked: false, connected: false, message: null });
    expect(row.availableLoads).toEqual([]);
    expect(row.rows[0]).toMatchObject({
      deliverySource: null,
      deliveryPlace: null,
      freeSince: false,
      deliveryStopProblems: [],
      typedLocation: null,
      truckPlace: null,
      preplan: null,
      revenue: null,
    });
  });

  it("the hours of a row: days without a date are dropped, worked today defaults to 0", () => {
    const row = readBoard({ rows: [{ unitId: "a", hos: { cycleRule: "80_8", availableTodaySec: 3600, days: [{ date: "2026-03-04", workedSec: 100 }, { workedSec: 5 }], restart: { workedSec: 0 } } }] }, "UTC")!.rows[0];
    expect(row.hos).toMatchObject({ cycleRule: null, availableTodaySec: 3600, workedTodaySec: 0, days: [{ date: "2026-03-04", workedSec: 100 }], restart: null, stale: false });
  });

  it("writes its times with the year only when it is not this year's in the zone", () => {
    const now = Date.parse("2026-03-05T18:00:00Z");
    expect(formatBoardTime("2026-03-05T21:07:00Z", "America/Phoenix", now)).toBe("Thu, Mar 5 · 2:07 PM");
    expect(formatBoardTime("2025-12-31T21:07:00Z", "America/Phoenix", now)).toBe("Wed, Dec 31, 2025 · 2:07 PM");
    expect(formatBoardTime(null, "UTC", now)).toBe("—");
    expect(formatBoardTime("soon", "UTC", now)).toBe("soon");
  });
});

describe("the place rules", () => {
  it.each([
    ["  Salt   Lake  City ", " ut ", { kind: "place", city: "Salt Lake City", state: "UT" }],
    ["", "  ", { kind: "none" }],
    ["Mesa", "", { kind: "refused", message: "Type both the city and the state, or leave both empty." }],
    ["", "AZ", { kind: "refused", message: "Type both the city and the state, or leave both empty." }],
    ["Mesa", "XX", { kind: "refused", message: "Type the state as its two-letter code, such as UT." }],
    ["Mesa", "Arizona", { kind: "refused", message: "Type the state as its two-letter code, such as UT." }],
    ["x".repeat(61), "AZ", { kind: "refused", message: "Keep the city to 60 characters." }],
    ["x".repeat(60), "dc", { kind: "place", city: "x".repeat(60), state: "DC" }],
  ])("%j, %j", (city, state, reading) => expect(readPlace(city, state)).toEqual(reading));
});

describe("wall times of the board's zone", () => {
  it.each(["2026-03-05T14:07", "2026-03-05T14:07:09", "2026-03-05T14:07:09.5", "2024-02-29T00:00"])("%s reads", (text) => expect(readWallTime(text)).not.toBeNull());
  it.each(["", "2026-03-05", "2026-02-29T10:00", "2026-03-05T24:00", "2026-03-05T10:60", "0999-03-05T10:00", "2026-3-5T10:00", "2026-03-05 10:00"])(
    "%j does not read",
    (text) => expect(readWallTime(text)).toBeNull(),
  );

  it.each([
    ["an ordinary time", "2026-03-05T14:07", "2026-03-05T21:07:00.000Z", "exact", null],
    [
      "2:30 AM as the clocks spring forward is read with the day before's offset",
      "2026-03-08T02:30",
      "2026-03-08T09:30:00.000Z",
      "skipped",
      "There is no 2:30 AM on Sun, Mar 8 on the fleet’s clock — the clocks spring forward — so it is read as 3:30 AM.",
    ],
    ["3:30 AM after the change", "2026-03-08T03:30", "2026-03-08T09:30:00.000Z", "exact", null],
    [
      "1:30 AM as the clocks fall back is the first of the two",
      "2026-11-01T01:30",
      "2026-11-01T07:30:00.000Z",
      "repeated",
      "1:30 AM comes twice on Sun, Nov 1 on the fleet’s clock — the clocks fall back — so the first one is used.",
    ],
    ["2:00 AM after falling back", "2026-11-01T02:00", "2026-11-01T09:00:00.000Z", "exact", null],
  ])("%s", (_, text, iso, fit, note) => expect(typedTime(text, DENVER)).toEqual({ iso, fit, note }));

  it("a zone without summer time never gets a note", () => {
    expect(typedTime("2026-03-08T02:30", "America/Phoenix")).toEqual({ iso: "2026-03-08T09:30:00.000Z", fit: "exact", note: null });
  });

  it("an instant shows in a field as its wall time in the zone", () => {
    expect(fieldText("2026-11-01T08:30:00Z", DENVER)).toBe("2026-11-01T01:30");
    expect(fieldText("2026-11-01T07:30:00Z", DENVER)).toBe("2026-11-01T01:30");
    expect([fieldText(null, DENVER), fieldText("later", DENVER)]).toEqual(["", ""]);
  });
});

const ZONE = "America/Phoenix";
const NOW = Date.parse("2026-03-05T18:00:00Z");
const boardRow = (fields: Record<string, unknown>): BoardRow => readBoard({ quarro: { linked: true }, rows: [{ unitId: "v1", truckNumber: "101", ...fields }] }, ZONE)!.rows[0];

describe("what the delivery editor sends", () => {
  const row = boardRow({ typedLocation: { city: "Tucson", state: "AZ", since: "2026-03-05T15:00:00Z", active: true } });
  const opened = deliveryDraft(row, ZONE, NOW);
  const save = (changes: Partial<typeof opened>, placeSection = true) => deliverySave({ ...opened, ...changes }, opened, row, { zone: ZONE, now: NOW, placeSection });
  const minutesAhead = (minutes: number) => fieldText(new Date(NOW + minutes * 60_000).toISOString(), ZONE);

  it.each([
    ["a delivery", { delivery: "2026-03-06T08:00" }, { kind: "send", body: { deliveryAt: "2026-03-06T15:00:00.000Z" } }],
    ["a delivery that does not read", { delivery: "2026-02-30T08:00" }, { kind: "refused", message: "That delivery time could not be read. Pick the date and time again." }],
    ["a new place keeps counting from now", { city: "Mesa" }, { kind: "send", body: { location: { city: "Mesa", state: "AZ", since: "2026-03-05T18:00:00.000Z" } } }],
    ["the place emptied clears it", { city: " ", state: "" }, { kind: "send", body: { location: null } }],
    ["a place with a bad state", { state: "XX" }, { kind: "refused", message: "Type the state as its two-letter code, such as UT." }],
    ["a since 9 minutes ahead", { since: minutesAhead(9), sincePicked: true }, { kind: "send", body: { location: { city: "Tucson", state: "AZ", since: "2026-03-05T18:09:00.000Z" } } }],
    ["a since 11 minutes ahead", { since: minutesAhead(11), sincePicked: true }, { kind: "refused", message: "That time is in the future. Pick when the truck got there, or leave it at now." }],
    ["nothing changed, with a place", {}, { kind: "close" }],
  ])("%s", (_, changes, outcome) => expect(save(changes)).toEqual(outcome));

  it("without a place section, nothing typed asks for the delivery", () => {
    const bare = boardRow({});
    const empty = deliveryDraft(bare, ZONE, NOW);
    expect(deliverySave(empty, empty, bare, { zone: ZONE, now: NOW, placeSection: false })).toEqual({ kind: "refused", message: "Pick the delivery date and time first." });
    expect(deliverySave(empty, empty, bare, { zone: ZONE, now: NOW, placeSection: true })).toEqual({
      kind: "refused",
      message: "Pick the delivery date and time, or type where the truck is.",
    });
  });
});

describe("what the time-off editor sends", () => {
  const row = boardRow({ timeOffUntil: "2026-03-06T15:00:00Z", timeOffNote: "Dentist" });
  const opened = timeOffDraft(row, ZONE);
  it.each([
    ["a new time and note", { until: "2026-03-07T08:00", note: "  Home  " }, { kind: "send", body: { timeOffUntil: "2026-03-07T15:00:00.000Z", timeOffNote: "Home" } }],
    ["the note emptied", { note: "  " }, { kind: "send", body: { timeOffUntil: "2026-03-06T15:00:00.000Z", timeOffNote: null } }],
    ["only on demand changed", { onDemand: true }, { kind: "send", body: { onDemand: true } }],
    ["a note of 61 characters", { note: "n".repeat(61) }, { kind: "refused", message: "The note is 61 characters; keep it to 60." }],
    ["the time emptied", { until: "" }, { kind: "refused", message: "Pick the date and time the truck is off until first." }],
    ["a time that does not read", { until: "2026-13-01T00:00" }, { kind: "refused", message: "That time could not be read. Pick the date and time again." }],
    ["nothing changed", {}, { kind: "close" }],
  ])("%s", (_, changes, outcome) => expect(timeOffSave({ ...opened, ...changes }, opened, ZONE)).toEqual(outcome));
});

describe("the load search", () => {
  it.each([
    ["the configuration's home", { home: { city: " Salt  Lake City", state: "ut" } }, "Salt Lake City, UT"],
    ["no home configured", {}, "Phoenix, AZ"],
    ["a home that is not a place", { home: { city: "Mesa", state: "Arizona" } }, "Phoenix, AZ"],
    ["a home of the wrong type", { home: "Mesa, AZ" }, "Phoenix, AZ"],
    ["no configuration yet", null, "Phoenix, AZ"],
  ])("heads home to %s", (_, config, home) => expect(fleetHome(config)).toBe(home));

  it("is offered on linked rows with a place that are not on demand", () => {
    const typed = boardRow({ truckPlace: { city: "Tucson", state: "AZ", source: "typed" } });
    const dropOff = boardRow({ deliverySource: "quarro", deliveryAt: "2026-03-05T20:00:00Z", deliveryPlace: { city: "Flagstaff", state: "AZ" } });
    expect([offersLoadSearch(typed, true), offersLoadSearch(dropOff, true), offersLoadSearch(typed, false)]).toEqual([true, true, false]);
    expect(offersLoadSearch(boardRow({ onDemand: true, truckPlace: { city: "Tucson", state: "AZ" } }), true)).toBe(false);
    expect(offersLoadSearch(boardRow({}), true)).toBe(false);
  });

  it("copies every figure in one line, the pickup only when known", () => {
    expect(copyAllText("Tucson, AZ", "Phoenix, AZ", "3/5/2026", "Reefer")).toBe(
      "Origin Tucson, AZ (within 200 mi) · Destination Phoenix, AZ (within 225 mi) · Pickup 3/5/2026 · Equipment Reefer",
    );
    expect(copyAllText("Tucson, AZ", "Phoenix, AZ", null, "Van")).toBe("Origin Tucson, AZ (within 200 mi) · Destination Phoenix, AZ (within 225 mi) · Equipment Van");
  });
});

describe("what the board's cells say", () => {
  const board = (rows: Record<string, unknown>[], fields: Record<string, unknown> = {}) =>
    readBoard({ quarro: { linked: true, connected: true }, ...fields, rows: rows.map((row, index) => ({ unitId: `v${index}`, truckNumber: "101", ...row })) }, ZONE)!;
  const hoursAgo = (hours: number) => new Date(NOW - hours * 3_600_000).toISOString();

  it.each([
    ["7 hours past, in progress", { deliveryAt: hoursAgo(7) }, 1],
    ["5 hours past, in progress", { deliveryAt: hoursAgo(5) }, 0],
    ["7 hours past, free since", { deliveryAt: hoursAgo(7), freeSince: true }, 0],
    ["7 hours past, typed", { deliveryAt: hoursAgo(7), deliverySource: "typed" }, 0],
  ])("the Check Quarro sentence of a Quarro delivery %s", (_, fields, count) => {
    const shown = board([{ deliverySource: "quarro", ...fields }]);
    const checks = deliveryChecks(shown.rows[0], shown, NOW);
    expect(checks).toHaveLength(count);
    if (count) expect(checks[0]).toBe(
      "This load is still in progress in Quarro, but its delivery time (Thu, Mar 5 · 4:00 AM) has passed. If it was delivered, mark it Delivered in Quarro — until then the board shows the truck free when it may not be.",
    );
  });

  const stop = { at: "2026-03-05T17:00:00Z", against: { stop: 1, at: "2026-03-05T15:00:00Z", city: "Tucson", state: "AZ" } };
  it.each([
    [{ kind: "pickup_after_delivery", stop: 3, city: "Mesa", state: "AZ" }, "Stop 3, the pickup in Mesa, AZ (Thu, Mar 5 · 10:00 AM), is after the last delivery, stop 1 in Tucson, AZ (Thu, Mar 5 · 8:00 AM). Check those dates in Quarro."],
    [{ kind: "pickup_after_delivery", stop: 3 }, "Stop 3, the pickup (Thu, Mar 5 · 10:00 AM), is after the last delivery, stop 1 in Tucson, AZ (Thu, Mar 5 · 8:00 AM). Check those dates in Quarro."],
    [{ kind: "out_of_order", stop: 2, city: "Mesa", timeZone: "America/Chicago" }, "Stop 2, Mesa (Thu, Mar 5 · 11:00 AM there) is listed after stop 1 in Tucson, AZ (Thu, Mar 5 · 8:00 AM) but timed before it. Check the order of those stops, or their dates, in Quarro."],
    [{ kind: "too_fast", stop: 2 }, "Stop 2 (Thu, Mar 5 · 10:00 AM) is too soon after stop 1 in Tucson, AZ to drive there. Check that stop's date or place in Quarro."],
    [{ kind: "too_fast", stop: 2, hours: 2.5, miles: 1234 }, "Stop 2 (Thu, Mar 5 · 10:00 AM) is 2 h 30 min after stop 1 in Tucson, AZ, about 1,250 miles away. Check that stop's date or place in Quarro."],
    [{ kind: "too_fast", stop: 2, hours: 0, miles: 4 }, "Stop 2 (Thu, Mar 5 · 10:00 AM) is at the same time as stop 1 in Tucson, AZ, about 10 miles away. Check that stop's date or place in Quarro."],
  ])("stop problem %j", (problem, sentence) => {
    const row = boardRow({ deliveryStopProblems: [{ ...stop, ...problem }] });
    expect(stopProblemSentence(row.deliveryStopProblems[0], ZONE, NOW)).toBe(sentence);
  });

  it.each([
    [44, "40"],
    [3, "10"],
    [96, "100"],
    [120, "100"],
    [130, "150"],
    [20, "20"],
  ])("%s miles read about %s", (value, shown) => expect(roughMiles(value)).toBe(shown));

  const motive = { kind: "motive", city: "Mesa", state: "AZ", arrivedAt: "2026-03-05T15:00:00Z", leftAt: "2026-03-05T16:30:00Z" };
  it.each([
    ["a POD", "101", { orderNumber: "##48", step: "delivery", markAs: "DELIVERED", evidence: { kind: "pod", at: "2026-03-05T16:00:00Z" } },
      "The driver sent the POD for load #48 on Thu, Mar 5 · 9:00 AM, but Quarro still has the load in transit — mark it Delivered in Quarro."],
    ["Motive at the pickup", "101", { quarroStatus: "DISPATCHED", step: "pickup", markAs: "IN_TRANSIT", evidence: motive },
      "Motive shows truck 101 stopped near Mesa, AZ for 1 h 30 min (Thu, Mar 5 · 8:00 AM to 9:30 AM), where this load is picked up, but Quarro still has the load as Dispatched — mark it In Transit in Quarro."],
    ["Motive without a place or a number", "", { orderNumber: "7", step: "delivery", markAs: "DELIVERED", evidence: { kind: "motive", arrivedAt: "2026-03-05T15:00:00Z", leftAt: "2026-03-06T15:00:00Z", minutes: 0 } },
      "Motive shows the truck stopped for 0 min (Thu, Mar 5 · 8:00 AM to Fri, Mar 6 · 8:00 AM), where load #7 is delivered, but Quarro still has the load in transit — mark it Delivered in Quarro."],
  ])("Quarro behind: %s", (_, truckNumber, behind, sentence) => {
    const row = boardRow({ truckNumber, deliveryQuarroBehind: behind });
    expect(behindSentence(row.deliveryQuarroBehind!, row.truckNumber, ZONE, NOW)).toBe(sentence);
  });

  it.each([
    ["one other driver", { driver: { name: "Dora" }, otherDrivers: ["Eli"] }, "+ Eli", []],
    ["several", { driver: { name: "Dora" }, otherDrivers: ["Eli", "Fay"] }, "+2", []],
    ["the last seen in Motive", { driver: { name: "Dora" }, driverSource: "motive_last" }, null, ["last seen in Motive"]],
    ["a driver elsewhere", { driverElsewhere: { name: "Gus", truckNumber: "7" } }, null, ["Gus is on 7"]],
    ["also assigned to one", { driver: { name: "Dora" }, alsoAssignedTo: ["7"] }, null, ["also assigned 7"]],
  ])("the driver cell: %s", (_, fields, others, lines) => {
    const cell = driverCell(boardRow(fields));
    expect([cell.others?.text ?? null, cell.lines.map((line) => line.text)]).toEqual([others, lines]);
  });

  it("the driver cell's tooltips name the other trucks in a list", () => {
    expect(driverCell(boardRow({ driver: { name: "Dora" }, alsoAssignedTo: ["7", "8", "9"] })).lines[0].tooltip).toBe(
      "Also assigned to trucks 7, 8 and 9. A driver is shown on one row only.",
    );
    expect(driverCell(boardRow({ driverElsewhere: { name: "Gus", truckNumber: "7" } })).lines[0].tooltip).toBe(
      "Gus is assigned to this truck too, and is shown on truck 7: a driver is on one row only.",
    );
  });

  const panel = (hos: Record<string, unknown>) => hoursPanel(boardRow({ driver: { name: "Dora" }, hos: { availableTodaySec: 3600, ...hos } }), ZONE, NOW)!;
  it.each([
    ["the day before the earliest day is a row", { days: [{ date: "2026-03-04", workedSec: 3600 }, { date: "2026-03-03", workedSec: 0 }], restart: { date: "2026-03-02", workedSec: 1800 } },
      ["Wed, Mar 4", "Tue, Mar 3", "Mon, Mar 2 — 34-hour restart · 0h30 worked"], null, null],
    ["an older restart", { days: [{ date: "2026-03-04", workedSec: 3600 }], restart: { date: "2026-02-20" } }, ["Wed, Mar 4"], "Last 34-hour restart: Fri, Feb 20", null],
    ["a restart that is not a date", { days: [], restart: { date: "last week" } }, [], "Last 34-hour restart: last week", "No completed days on file for this driver yet."],
    ["no days, restart today", { restart: { date: "2026-03-05" } }, [], null, "34-hour restart ended today"],
    ["no days, restart yesterday", { restart: { date: "2026-03-04", workedSec: 0 } }, ["Wed, Mar 4 — 34-hour restart"], null, null],
    ["no days and no restart", {}, [], null, "No completed days on file for this driver yet."],
  ])("the hours panel: %s", (_, hos, days, restartLine, emptyLine) => {
    const shown = panel(hos);
    expect([shown.days.map((day) => day.day), shown.restartLine, shown.emptyLine]).toEqual([days, restartLine, emptyLine]);
  });

  it("the hours panel is named after the driver and the truck", () => {
    const shown = panel({ workedTodaySec: 7200, cycleNowSec: 36_000, driveNowSec: 3600, shiftNowSec: 5400 });
    expect([shown.name, shown.heading, shown.worked]).toEqual(["Hours for Dora, truck 101", "Dora · truck 101", "Worked today 2h00 · left now 10h00 · drive 1h00 · shift 1h30"]);
    const bare = hoursPanel(boardRow({ hos: { availableTodaySec: 0 } }), ZONE, NOW)!;
    expect([bare.name, bare.heading]).toEqual(["Hours for truck 101", "Truck 101"]);
  });

  it.each([
    [{ total: 1234.6, loads: 1, days: 1 }, "$1,235", "1 load · 1 day", "Gross revenue in Quarro: 1 load delivered in the last 1 day."],
    [{ total: 900, loads: 3, days: 14 }, "$900", "3 loads · 14 days", "Gross revenue in Quarro: 3 loads delivered in the last 14 days."],
  ])("revenue %j", (revenue, text, under, tooltip) => expect(revenueCell(boardRow({ revenue }))).toEqual({ kind: "value", text, under, tooltip }));

  it("days off say how many days are known when fewer are", () => {
    expect(daysOffCell(boardRow({ daysOff: { count: 2, windowDays: 7, knownDays: 5 } }), 7)).toMatchObject({ text: "2 (5 of 7 days known)", tooltip: "days with no hours in the last 7 days" });
    expect(daysOffCell(boardRow({ daysOff: { count: 2, windowDays: 7, knownDays: 7 } }), 7)).toMatchObject({ text: "2" });
    expect(daysOffCell(boardRow({}), 10)).toEqual({ kind: "none", explain: "No day of the last 10 is known yet." });
  });

  it.each([
    ["connected, updated today", { linked: true, connected: true, updatedAt: "2026-03-05T16:07:00Z", session: "ok" }, "updated 9:07 AM", false],
    ["not connected, an older update", { linked: true, connected: false, message: "Quarro is signed out.", updatedAt: "2026-03-03T16:07:00Z" }, "Quarro is signed out. · last update Tue, Mar 3 · 9:07 AM", true],
    ["signed out of the wrong company", { linked: true, connected: true, session: "wrong_org", message: "Wrong company." }, "Wrong company.", true],
  ])("the Quarro line, %s", (_, quarro, text, amber) => expect(quarroLine(board([], { quarro }).quarro, ZONE, NOW)).toEqual({ text, amber }));

  it("the preplan's tooltip gives every detail it has", () => {
    const row = boardRow({
      preplan: { legId: "l1", orderNumber: "#48", customer: "Acme", status: "PENDING_PICKUP", total: 2500, stops: 3, pickup: { city: "Mesa", state: "AZ", at: "2026-03-06T15:00:00Z" }, dropoff: { state: "TX" } },
    });
    expect(preplanCell(row, ZONE, NOW)).toMatchObject({
      order: "#48",
      route: "Mesa, AZ → TX",
      tooltip: "Next load in Quarro: order #48; Acme; pending pickup; Mesa, AZ → TX; pickup Fri, Mar 6 · 8:00 AM; 3 stops; $2,500.",
    });
  });

  it.each([
    ["a Quarro delivery in progress", { deliverySource: "quarro", deliveryAt: "2026-03-05T20:00:00Z", typedDeliveryAt: null, pta: "2026-03-05T22:30:00Z" }, false,
      ["On the board now: no typed delivery; from Quarro, PTA Thu, Mar 5 · 3:30 PM."]],
    ["a typed delivery, with the place section", { deliveryAt: "2026-03-05T20:00:00Z", pta: "2026-03-05T22:30:00Z", typedLocation: { city: "Mesa", state: "AZ", since: "2026-03-05T15:00:00Z", active: true } }, true,
      ["On the board now: delivery Thu, Mar 5 · 1:00 PM, PTA Thu, Mar 5 · 3:30 PM.", "On the board now: the truck typed in Mesa, AZ since Thu, Mar 5 · 8:00 AM."]],
    ["nothing", {}, true, ["On the board now: no delivery.", "On the board now: no typed place."]],
  ])("after a conflict the delivery editor shows %s", (_, fields, placeSection, lines) => expect(deliveryConflictLines(boardRow(fields), ZONE, NOW, placeSection)).toEqual(lines));

  it.each([
    [{ timeOffUntil: "2026-03-06T15:00:00Z", timeOffActive: true, timeOffNote: "Dentist" }, "On the board now: off until Fri, Mar 6 · 8:00 AM (Dentist). It is on the Active tab."],
    [{ timeOffUntil: "2026-03-04T15:00:00Z", onDemand: true }, "On the board now: a time off that ended Wed, Mar 4 · 8:00 AM. It is on the On demand tab."],
    [{}, "On the board now: no time off. It is on the Active tab."],
  ])("after a conflict the time-off editor shows %j", (fields, line) => expect(timeOffConflictLine(boardRow(fields), ZONE, NOW)).toBe(line));
});
