import { describe, expect, it } from "vitest";
import {
  ageChip,
  contestedText,
  coordinatesText,
  hookUpLabel,
  hookUpRequestId,
  mapSearchHref,
  positionView,
  readPosition,
  readRecentTrailers,
  sourceLabel,
  trailerNumberComplaint,
  trailerSuggestions,
  truckStateLine,
  withRecentTrailer,
  normalTrailerNumber,
  type Statement,
} from "@/units/trailer-model";

const NOW = Date.parse("2026-03-05T21:00:00Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;

describe("trailer numbers", () => {
  it.each([
    ["gd-1908", "GD1908"],
    [" t 201 ", "T201"],
    ["ÅB-12", "B12"],
    ["", ""],
  ])("%j is kept as %j", (typed, want) => {
    expect(normalTrailerNumber(typed)).toBe(want);
  });

  it.each([
    ["", "Type the trailer number.", "Hook up a trailer"],
    ["--", "Type the trailer number.", "Hook up a trailer"],
    ["g1", "That is too short for a trailer number — check it and type it again.", "Hook up G1"],
    ["gd-1908", null, "Hook up GD1908"],
  ])("hooking up %j", (typed, complaint, label) => {
    expect(trailerNumberComplaint(typed)).toBe(complaint);
    expect(hookUpLabel(typed)).toBe(label);
  });

  it.each([
    ['["gd-1908", 7, null, "T201", "GD1908", "h9", "x1"]', ["GD1908", "T201", "H9"]],
    ["not json", []],
    ['{"0": "T201"}', []],
    [null, []],
  ])("recent numbers read from %j", (stored, want) => {
    expect(readRecentTrailers(stored)).toEqual(want);
  });

  it("puts the newest number first, once, and keeps three", () => {
    expect(withRecentTrailer(["T201", "GD1908", "H9"], "gd-1908")).toEqual(["GD1908", "T201", "H9"]);
    expect(withRecentTrailer(["T201", "GD1908", "H9"], "X77")).toEqual(["X77", "T201", "GD1908"]);
    expect(trailerSuggestions(["GD1908"], ["gd 1908", "T201", ""])).toEqual(["GD1908", "T201"]);
  });

  it.each([
    ["a UUID where the browser makes one", { randomUUID: () => "uuid-1", getRandomValues: <T>(b: T) => b }, /^uuid-1$/],
    ["32 hexadecimal digits from the secure random source", { getRandomValues: <T extends Uint8Array>(b: T) => b.fill(171) }, /^(ab){16}$/],
    ["a time-and-random text without either", {}, /^[0-9a-z]+-[0-9a-z]+$/],
  ])("a request id: %s", (_, random, shape) => {
    expect(hookUpRequestId(random as never)).toMatch(shape);
  });
});

describe("ages and who said it", () => {
  it.each([
    [30_000, "just now", "fresh"],
    [-5_000, "just now", "fresh"],
    [59 * MIN, "59 min", "fresh"],
    [23 * HOUR, "23 hr", "fresh"],
    [24 * HOUR, "24 hr", "aging"],
    [47 * HOUR, "47 hr", "aging"],
    [48 * HOUR, "2 days", "aging"],
    [72 * HOUR - 1, "2 days", "aging"],
    [72 * HOUR, "3 days · stale", "stale"],
  ])("%d ms ago reads %s (%s)", (ms, text, tone) => {
    expect(ageChip(ago(ms), NOW)).toEqual({ text, tone });
  });

  it.each([null, "yesterday"])("a statement without a time (%j) was never said", (at) => {
    expect(ageChip(at, NOW)).toEqual({ text: "never said", tone: "never" });
  });

  it.each([
    ["driver", null, "driver's phone"],
    ["office", null, "office"],
    ["dvir", null, "DVIR"],
    ["dvir", "inspection report", "inspection report"],
    [null, null, "never pressed"],
  ] as const)("source %s with the server's label %s reads %s", (source, label, want) => {
    expect(sourceLabel(source, label)).toBe(want);
  });
});

describe("where it was left", () => {
  const at = (position: Record<string, unknown> | null, statement: Partial<Statement> = {}) =>
    positionView({ source: "driver", hasTrailer: true, saidAt: ago(10 * MIN), position: readPosition(position), ...statement }, NOW);

  it.each([
    ["no position from a driver", null, {}, "No position — the phone had no GPS and no signal."],
    ["no position from the office", null, { source: "office" }, "Corrected by the office — no position."],
    ["no position from a DVIR", null, { source: "dvir" }, "A DVIR carries no position — nobody was asked where it is."],
    ["no position without a trailer", null, { hasTrailer: false }, "—"],
    ["no position without a source", null, { source: null }, "—"],
    ["a DVIR position without its address", { source: "dvir", capturedAt: ago(HOUR) }, { source: "dvir" }, "A DVIR carries no position — nobody was asked where it is."],
  ] as const)("%s", (_, position, statement, text) => {
    expect(at(position, statement)).toEqual({ kind: "text", text });
  });

  it.each([
    ["a phone fix without its time", { source: "phone", lat: 33.4, lon: -112 }],
    ["a truck fix with only the phone's time", { source: "truck", lat: 33.4, lon: -112, capturedAt: ago(HOUR) }],
    ["a fix without coordinates", { source: "phone", capturedAt: ago(HOUR) }],
    ["a fix of no known source", { source: "satellite", lat: 33.4, lon: -112, capturedAt: ago(HOUR) }],
  ])("%s cannot be shown", (_, position) => {
    expect(at(position).kind).toBe("unusable");
  });

  it.each([
    ["a phone fix taken as he pressed", { source: "phone", fix: 30_000 }, ["from the driver's phone, when he pressed"]],
    ["a phone fix 29 minutes old", { source: "phone", fix: 29 * MIN }, ["from the driver's phone, a fix 29 min old"]],
    [
      "a phone fix 30 minutes old",
      { source: "phone", fix: 30 * MIN },
      ["from the driver's phone, a fix 30 min old", "! The phone had not had a fix for that long — this is not where he was standing."],
    ],
    [
      "a truck fix 45 minutes old, with its description",
      { source: "truck", fix: 45 * MIN, description: "Parked, engine off" },
      ["from the truck's ELD, 45 min old at the time", "! The truck had moved — this is not where the trailer is.", "Parked, engine off"],
    ],
  ])("%s", (_, { source, fix, description }, lines) => {
    const saidAt = ago(10 * MIN);
    const fixAt = new Date(Date.parse(saidAt) - fix).toISOString();
    const position = { source, lat: 33.4484, lon: -112.074, description, [source === "truck" ? "truckLocatedAt" : "capturedAt"]: fixAt };
    const view = at(position, { saidAt });
    expect(view).toMatchObject({ kind: "place", place: "33.4484, -112.074" });
    expect(view.kind === "place" && view.lines.map((line) => (line.warning ? `! ${line.text}` : line.text))).toEqual(lines);
  });

  it("counts a fix's age to now when the statement has no time", () => {
    const view = at({ source: "phone", lat: 1, lon: 2, capturedAt: ago(40 * MIN) }, { saidAt: null });
    expect(view.kind === "place" && view.lines[0].text).toBe("from the driver's phone, a fix 40 min old");
  });

  it.each([
    ["with coordinates, the address under them", { lat: 32.879, lon: -111.757 }, "32.879, -111.757", ["Love’s, Casa Grande"]],
    ["without, the address is the place", {}, "Love’s, Casa Grande", []],
  ])("a DVIR position %s", (_, coordinates, place, lines) => {
    const view = at({ source: "dvir", capturedAt: ago(HOUR), address: "Love’s, Casa Grande", ...coordinates }, { source: "dvir" });
    expect(view).toMatchObject({ kind: "place", place });
    expect(view.kind === "place" && view.lines.map((line) => line.text)).toEqual(lines);
  });

  it.each([
    [33.4484, -112.074, "33.4484, -112.074"],
    [33.12345678, -0.0000001, "33.123457, 0"],
    [10, 20.5, "10, 20.5"],
  ])("coordinates %d, %d read %s", (lat, lon, want) => {
    expect(coordinatesText(lat, lon)).toBe(want);
  });

  it("links the coordinates to a map search, URL-encoded", () => {
    expect(mapSearchHref(33.4484, -112.074)).toBe("https://www.google.com/maps/search/?api=1&query=33.4484%2C-112.074");
  });
});

describe("a contested trailer", () => {
  it("names each claim, who and which truck and when in the fleet's zone", () => {
    const text = contestedText(
      [
        { driverName: "Ray Ortega", unitNumber: "104", occurredAt: "2026-03-05T20:07:00Z" },
        { driverName: null, unitNumber: null, occurredAt: null },
      ],
      "America/Phoenix",
    );
    expect(text).toBe(
      "Two drivers say they have this trailer: Ray Ortega (truck 104) at 1:07 PM, somebody (truck —) at an unknown time. Call them and find out which — if both typed the same three letters, ask for the number off the trailer.",
    );
  });
});

describe("a truck's state line", () => {
  it.each([
    ["no trailer, with the server's note", null, "  Dropped at the yard. ", { text: "No trailer", note: "Dropped at the yard.", chip: null, doubtful: false }],
    ["a fresh statement from the phone", { source: "driver", since: ago(10 * MIN) }, null, { text: "Trailer T201", saidBy: "driver's phone", doubtful: false }],
    ["a DVIR", { source: "dvir", since: ago(10 * MIN) }, null, { saidBy: "DVIR", doubtful: true }],
    ["an aging statement", { source: "driver", since: ago(30 * HOUR) }, null, { doubtful: true }],
  ] as const)("%s", (_, trailer, note, want) => {
    const line = truckStateLine(trailer ? { number: "T201", sourceLabel: null, ...trailer } : null, note, NOW);
    expect(line).toMatchObject(want);
  });
});
