// The board's reader and the editors' rules: places, wall times of the board's zone
// across a daylight-saving change, what a save sends or refuses, and the load search.
import { describe, expect, it } from "vitest";
import { readBoard, type BoardRow } from "@/dispatch/board-model";
import {
  copyAllText,
  deliveryDraft,
  deliverySave,
  fieldText,
  fleetHome,
  offersLoadSearch,
  readPlace,
  readWallTime,
  timeOffDraft,
  timeOffSave,
  typedTime,
} from "@/dispatch/board-edit-model";
import { formatBoardTime } from "@/dispatch/board-formats";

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
