import { describe, expect, it, vi } from "vitest";
import { ApiError } from "@/core/api-client";
import { eventFailure, headingOf, idleChoices, lookUpPosition, readEventResult, readTrailerState, trailerEvent } from "@/dashboard/trailer-card-model";

const state = (fields: Record<string, unknown> = {}) => readTrailerState({ unit: { id: "v1", unitNumber: "101" }, everAnswered: false, ...fields })!;

describe("the trailer question", () => {
  it("needs a truck", () => {
    expect(readTrailerState({ unit: null, trailer: { number: "T1" } })).toBeNull();
    expect(readTrailerState(null)).toBeNull();
  });

  it.each([
    ["a number from his inspection report", { suggestion: { trailerNumber: "GD1908" }, trailer: { number: "GD1908" } }, "suggestion", ["Yes, it is still on", "No, I dropped it"]],
    ["a trailer on", { trailer: { number: "T201", since: "2026-03-05T17:40:00Z", source: "driver" }, everAnswered: true }, "state", ["I dropped T201"]],
    ["answered before, nothing on", { everAnswered: true }, "state", ["Hook up a trailer"]],
    ["never answered", {}, "question", ["Yes — hook one up", "No trailer"]],
  ])("%s", (_, fields, heading, choices) => {
    const read = state(fields);
    expect(headingOf(read).kind).toBe(heading);
    expect(idleChoices(read).map((choice) => choice.label)).toEqual(choices);
  });
});

describe("an event and its answer", () => {
  it("carries a fresh id, the time, the normal form of the number and the position", () => {
    const first = trailerEvent("v1", "hook", "t-201", null, Date.parse("2026-03-05T18:00:00Z"));
    const again = trailerEvent("v1", "hook", "t-201", null, Date.parse("2026-03-05T18:00:00Z"));
    expect(first).toMatchObject({ unitId: "v1", action: "hook", trailerNumber: "T201", occurredAt: "2026-03-05T18:00:00.000Z", position: null });
    expect(first.eventId).not.toBe(again.eventId);
    expect(trailerEvent("v1", "drop", null, null, 0).trailerNumber).toBeNull();
  });

  it.each([
    ["recorded with a note", { outcome: "recorded", note: " Down as dropped. ", current: { unit: { id: "v1" } } }, { superseded: false, note: "Down as dropped." }],
    ["recorded without one", { outcome: "recorded" }, { superseded: false, note: null, current: null }],
    ["superseded without a note", { outcome: "superseded" }, { superseded: true, note: "That was recorded, but a later answer about this trailer already stood, so nothing changed." }],
    ["superseded with its own", { outcome: "superseded", note: "Ray hooked it after you." }, { superseded: true, note: "Ray hooked it after you." }],
  ])("%s", (_, answer, want) => expect(readEventResult(answer)).toMatchObject(want));

  it.each([
    [new ApiError(403, "Request failed (403)"), "This truck is not yours anymore. Call the office."],
    [new ApiError(403, "Truck 101 went to Sam."), "Truck 101 went to Sam. Call the office."],
    [new ApiError(400, "trailerNumber must be at least 3 letters or digits"), "trailerNumber must be at least 3 letters or digits"],
    [new TypeError("Failed to fetch"), "That did not go through. Try again."],
  ])("a failure %#", (error, want) => expect(eventFailure(error)).toBe(want));
});

describe("where he is", () => {
  const truck = { lat: 33.1, lon: -112.2, description: "Yard", locatedAt: "2026-03-05T17:00:00Z", cached: true };
  const NOW = Date.parse("2026-03-05T18:00:00Z");
  const device = (answer: (ok: PositionCallback, fail: PositionErrorCallback) => void) => ({ getCurrentPosition: vi.fn((ok: PositionCallback, fail?: PositionErrorCallback | null) => answer(ok, fail!)) });
  const fix = { coords: { latitude: 33.5, longitude: -112.07, accuracy: 12.6 }, timestamp: NOW - 5000 } as GeolocationPosition;

  it.each([
    ["the phone's fix", device((ok) => ok(fix)), truck, false, { source: "phone", lat: 33.5, accuracyMeters: 13, capturedAt: "2026-03-05T17:59:55.000Z" }],
    ["refused: the truck's, with the note", device((_, fail) => fail({ code: 1 } as GeolocationPositionError)), truck, true, { source: "truck", truckLocatedAt: truck.locatedAt, description: "Yard" }],
    ["no fix: the truck's, no note", device((_, fail) => fail({ code: 3 } as GeolocationPositionError)), truck, false, { source: "truck" }],
    ["a fix without numbers", device((ok) => ok({ coords: { latitude: null }, timestamp: NOW } as unknown as GeolocationPosition)), truck, false, { source: "truck" }],
    ["refused, and a truck without a time", device((_, fail) => fail({ code: 1 } as GeolocationPositionError)), { ...truck, locatedAt: "soon" }, true, null],
    ["no device at all", null, null, false, null],
  ])("%s", async (_, geolocation, location, refused, want) => {
    const onRefused = vi.fn();
    const position = await lookUpPosition({ geolocation, truckLocation: async () => location, onRefused, now: () => NOW });
    if (want === null) expect(position).toBeNull();
    else expect(position).toMatchObject(want);
    expect(onRefused).toHaveBeenCalledTimes(refused ? 1 : 0);
    if (geolocation) expect(geolocation.getCurrentPosition.mock.calls[0][2]).toEqual({ enableHighAccuracy: true, timeout: 4000, maximumAge: 60_000 });
  });

  it("gives none when the truck's position cannot be read", async () => {
    const position = await lookUpPosition({ geolocation: null, truckLocation: () => Promise.reject(new Error("down")), onRefused: vi.fn(), now: () => NOW });
    expect(position).toBeNull();
  });
});
