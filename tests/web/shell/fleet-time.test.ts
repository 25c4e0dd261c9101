import { beforeEach, expect, it, vi } from "vitest";

beforeEach(() => vi.resetModules());

it.each([
  { set: ["  America/Chicago "], want: "America/Chicago", why: "trimmed" },
  { set: ["America/Chicago", "  "], want: "America/Chicago", why: "a blank leaves it" },
  { set: [42], want: "America/Phoenix", why: "not a text" },
  // A zone the browser cannot draw would make every fleet time throw.
  { set: ["America/Chicago", "Mars/Olympus"], want: "America/Chicago", why: "an unknown zone leaves it" },
])("the fleet zone after $set is $want ($why)", async ({ set, want }) => {
  const { fleetTimezone, setFleetTimezone } = await import("@/shell/fleet-time");
  const { formatFleetDateTime } = await import("@/shell/formats");
  for (const value of set) setFleetTimezone(value);
  expect(fleetTimezone()).toBe(want);
  expect(() => formatFleetDateTime("2026-03-05T12:00:00Z")).not.toThrow();
});
