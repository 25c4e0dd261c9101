import { describe, expect, it } from "vitest";
import {
  DEFAULT_SORT,
  pressSort,
  readActiveTrailers,
  readTruckSort,
  sortTrucks,
  typedText,
  type Combination,
  type TruckSort,
} from "@/units/combinations-model";
import {
  cameraGroups,
  cardLine,
  listText,
  nextPoll,
  noCameraLine,
  noCardsText,
  notOnMotiveLine,
  pictureAge,
  picturePath,
  readCameras,
  type Camera,
} from "@/units/cameras-model";

describe("the combinations answer", () => {
  it("reads every part defensively", () => {
    const answer = readActiveTrailers({
      combinations: [
        {
          unit: { id: 1, unitNumber: "101" },
          driver: { name: " Dora Driver " },
          trailer: { number: "T201", raw: "t-201", source: "driver", since: "2026-03-05T20:00:00Z" },
          since: "2026-03-05T20:00:00Z",
          position: { source: "phone", lat: "33", lon: -112 },
          source: "driver",
          contested: { claims: [{ driverName: "Ray", unitNumber: 104 }, "nobody"] },
        },
        { unit: null, driver: "Sam", trailer: { raw: "x" }, source: "satellite" },
        "not a row",
      ],
      trailers: [{ number: "C77", owned: false, lastSeenOn: "105" }, { owned: true }],
      neverAnswered: [{ userId: "u8", name: "Luis Ortiz", unitNumber: 103 }],
    });
    expect(answer.combinations).toHaveLength(2);
    expect(answer.combinations[0]).toMatchObject({
      unitId: "1",
      driverName: "Dora Driver",
      trailer: { number: "T201", raw: "t-201", source: "driver" },
      position: { source: "phone", lat: null, lon: -112 },
      claims: [{ driverName: "Ray", unitNumber: null, occurredAt: null }],
    });
    expect(answer.combinations[1]).toMatchObject({ unitNumber: null, driverName: null, trailer: null, source: null, claims: null });
    expect(answer.trailers).toEqual([expect.objectContaining({ number: "C77", owned: false, lastSeenOn: null })]);
    expect(answer.neverAnswered).toEqual([{ userId: "u8", name: "Luis Ortiz", unitNumber: "103" }]);
    expect(readActiveTrailers(null)).toEqual({ combinations: [], trailers: [], neverAnswered: [] });
  });

  it.each([
    [{ number: "GD1908", raw: "gd-1908" }, "typed “gd-1908”"],
    [{ number: "GD1908", raw: "GD1908" }, null],
    [{ number: "GD1908", raw: null }, null],
  ])("the typed text of %j", (trailer, want) => {
    expect(typedText(trailer)).toBe(want);
  });
});

describe("the truck table's order", () => {
  const row = (unitNumber: string, fields: Partial<Combination> = {}): Combination => ({
    unitId: null,
    unitNumber,
    driverName: null,
    trailer: null,
    since: null,
    position: null,
    source: null,
    sourceLabel: null,
    claims: null,
    note: null,
    ...fields,
  });
  const at = (hour: number) => `2026-03-05T${String(hour).padStart(2, "0")}:00:00Z`;
  const trailer = (number: string) => ({ number, raw: null, source: null, since: null });
  const ROWS = [
    row("9", { since: at(9), driverName: "Émile" }),
    row("10", { since: at(12), driverName: "bob", trailer: trailer("T2") }),
    row("2", { driverName: "Ann" }),
    row("T-1", { since: at(8), claims: [], trailer: trailer("T10") }),
    row("3", { since: at(10), driverName: "ann", trailer: trailer("T10") }),
    row("4", {}),
  ];
  const order = (sort: TruckSort) => sortTrucks(ROWS, sort).map((r) => r.unitNumber);

  it.each<[string, TruckSort, (string | null)[]]>([
    // A contested trailer sorts above every other row whatever the column.
    ["since, newest first", { key: "since", desc: true }, ["T-1", "10", "3", "9", "2", "4"]],
    ["since, oldest first", { key: "since", desc: false }, ["T-1", "9", "3", "10", "2", "4"]],
    // Names ignore case and accents; the empty ones go last either way; newest breaks ties.
    ["driver, A to Z", { key: "driver", desc: false }, ["T-1", "3", "10", "9", "2", "4"]],
    ["driver, Z to A", { key: "driver", desc: true }, ["T-1", "9", "10", "3", "2", "4"]],
    ["truck numbers by value", { key: "truck", desc: false }, ["T-1", "3", "9", "10", "2", "4"]],
    ["trailers in natural order, the empty last", { key: "trailer", desc: false }, ["T-1", "10", "3", "9", "2", "4"]],
  ])("by %s", (_, sort, want) => {
    expect(order(sort)).toEqual(want);
  });

  it.each<[string, TruckSort, TruckSort["key"], TruckSort]>([
    ["the sorted column turns round", { key: "since", desc: true }, "since", { key: "since", desc: false }],
    ["another column starts ascending", { key: "since", desc: true }, "driver", { key: "driver", desc: false }],
    ["Since starts descending", { key: "truck", desc: false }, "since", { key: "since", desc: true }],
  ])("%s", (_, current, key, want) => {
    expect(pressSort(current, key)).toEqual(want);
  });

  it.each([
    ['{"key":"driver","desc":false}', { key: "driver", desc: false }],
    ['{"key":"where","desc":false}', DEFAULT_SORT],
    ['{"key":"truck","desc":"yes"}', DEFAULT_SORT],
    ["[", DEFAULT_SORT],
    [null, DEFAULT_SORT],
  ])("the stored sort %j", (stored, want) => {
    expect(readTruckSort(stored)).toEqual(want);
  });
});

describe("cameras", () => {
  const camera = (fields: Partial<Camera>): Camera => ({ unitId: "v1", unitNumber: "101", onMotive: true, hasCamera: true, request: null, takenAt: null, ...fields });
  const NOW = Date.parse("2026-03-05T21:00:00Z");
  const ago = (ms: number) => new Date(NOW - ms).toISOString();

  it("reads the answer, bare rows or under cameras, and how many trucks were asked", () => {
    expect(readCameras({ cameras: [{ unitId: "v1", unitNumber: "101", onMotive: true, camera: "no" }, {}], pending: true, asked: 2 })).toEqual({
      cameras: [camera({ hasCamera: false })],
      pending: true,
      asked: 2,
    });
    expect(readCameras([{ unitId: "v2", onMotive: "yes" }])).toMatchObject({ cameras: [{ unitId: "v2", unitNumber: null, onMotive: false }], pending: false, asked: null });
  });

  it("gives cards to the trucks on Motive with a camera or a picture on its way, and names the others", () => {
    const groups = cameraGroups([
      camera({ unitNumber: "101" }),
      camera({ unitNumber: "102", hasCamera: false, request: { state: "pending", requestedAt: null, reason: null } }),
      camera({ unitNumber: "104", hasCamera: false }),
      camera({ unitNumber: "105", onMotive: false }),
      camera({ unitNumber: "106", onMotive: false, hasCamera: false }),
    ]);
    expect(groups.cards.map((row) => row.unitNumber)).toEqual(["101", "102"]);
    expect(noCameraLine(groups.noCamera)).toBe("No camera found on 104. Checked again once a day.");
    expect(notOnMotiveLine(groups.notOnMotive)).toBe("Not on Motive: 105 and 106.");
    expect(noCameraLine([])).toBeNull();
    expect([noCardsText(true), noCardsText(false)]).toEqual(["No truck here has a camera.", "There are no active trucks."]);
  });

  it.each([
    [[], ""],
    [["101"], "101"],
    [["101", "102"], "101 and 102"],
    [["101", "102", "103", "104"], "101, 102, 103 and 104"],
  ])("the list %j", (names, want) => {
    expect(listText(names)).toBe(want);
  });

  it.each([
    [30_000, "Now"],
    [60_000, "1 min ago"],
    [59 * 60_000, "59 min ago"],
    [3 * 3_600_000, "3 h ago"],
    [24 * 3_600_000, "1 day ago"],
    [50 * 3_600_000, "2 days ago"],
  ])("a picture %d ms old was taken %s", (ms, want) => {
    expect(pictureAge(ago(ms), NOW)).toBe(want);
  });

  it.each([
    ["a picture time in milliseconds", { takenAt: "2026-03-05T20:00:00.000Z" }, "/cameras/v1/image?v=1772740800000"],
    ["a time that does not parse, as it came", { takenAt: "yesterday 5pm" }, "/cameras/v1/image?v=yesterday%205pm"],
    ["an id URL-encoded as one segment", { unitId: "v/1", takenAt: "2026-03-05T20:00:00Z" }, "/cameras/v%2F1/image?v=1772740800000"],
    ["no picture", { takenAt: null }, null],
  ])("the picture's address: %s", (_, fields, want) => {
    expect(picturePath(camera(fields))).toBe(want);
  });

  const failed = (requestedAt: string | null, reason: string | null = "The truck was switched off.") => ({ state: "failed", requestedAt, reason });
  it.each<[string, Partial<Camera>, string | null]>([
    ["pending", { request: { state: "pending", requestedAt: null, reason: null }, takenAt: ago(60_000) }, "Taking a picture…"],
    ["a picture, the last request failed after it", { takenAt: ago(3_600_000), request: failed(ago(60_000)) }, "No new picture. The truck was switched off."],
    ["a picture, a failure before it", { takenAt: ago(60_000), request: failed(ago(3_600_000)) }, null],
    ["a picture and nothing asked since", { takenAt: ago(60_000) }, null],
    ["no picture, a failed request", { request: failed(ago(60_000), "The camera did not answer.") }, "Could not take a picture. The camera did not answer."],
    ["no picture, a failure without a reason", { request: failed(ago(60_000), null) }, "Could not take a picture."],
    ["no picture yet", {}, "No picture yet. Press Refresh all."],
  ])("the card's line: %s", (_, fields, want) => {
    expect(cardLine(camera(fields))).toBe(want);
  });

  it.each<[string, boolean, number | null, number, number | null]>([
    ["not pending", false, 0, 10_000, null],
    ["pending", true, 0, 10_000, 3000],
    ["pending, the last read inside four minutes", true, 0, 237_000, 3000],
    ["pending four minutes after it was first seen", true, 0, 237_001, null],
    ["pending without a start", true, null, 10_000, null],
  ])("polling: %s", (_, pending, since, now, want) => {
    expect(nextPoll(pending, since, now)).toBe(want);
  });
});
