import { describe, expect, it } from "vitest";
import { addDays, dayLabel, dayRangeLabel, daysInclusive, fleetToday, parseCalendarDate } from "@/shell/calendar";

describe("parseCalendarDate", () => {
  it.each([
    { text: "2026-02-30", why: "a day February does not have" },
    { text: "2026-2-3", why: "one-digit month and day" },
    { text: "2026-13-01", why: "month 13" },
    { text: "2026-00-10", why: "month 0" },
    { text: "2025-02-29", why: "no leap day in 2025" },
    { text: "2026-03-05T00:00:00Z", why: "a time" },
    { text: " 2026-03-05", why: "a blank in front" },
    { text: "26-03-05", why: "a two-digit year" },
    { text: "", why: "empty" },
    { text: 20260305, why: "a number" },
  ])("refuses $text ($why)", ({ text }) => {
    expect(parseCalendarDate(text)).toBeNull();
  });

  it.each(["2026-03-05", "2024-02-29", "2026-12-31"])("accepts %s", (text) => {
    expect(parseCalendarDate(text)?.toISOString().slice(0, 10)).toBe(text);
  });
});

describe("labels", () => {
  it.each([
    { from: "2026-03-05", to: "2026-03-05", want: "Mar 5, 2026" },
    { from: "2026-03-05", to: "2026-03-19", want: "Mar 5 – Mar 19, 2026" },
    { from: "2025-12-30", to: "2026-01-02", want: "Dec 30, 2025 – Jan 2, 2026" },
    { from: "2026-03-05", to: "", want: "2026-03-05" },
    { from: "soon", to: "2026-03-19", want: "soon – 2026-03-19" },
  ])("dayRangeLabel($from, $to) is $want", ({ from, to, want }) => {
    expect(dayRangeLabel(from, to)).toBe(want);
  });

  it.each([
    { text: "2026-03-05", want: "Mar 5, 2026" },
    { text: "2026-02-30", want: "2026-02-30" },
  ])("dayLabel($text) is $want", ({ text, want }) => {
    expect(dayLabel(text)).toBe(want);
  });
});

describe("arithmetic", () => {
  it.each([
    { date: "2026-02-27", days: 2, want: "2026-03-01" },
    { date: "2024-02-28", days: 1, want: "2024-02-29" },
    { date: "2026-01-01", days: -1, want: "2025-12-31" },
    // Across the change to daylight saving time, still one calendar day.
    { date: "2026-03-07", days: 1, want: "2026-03-08" },
    { date: "2026-2-3", days: 1, want: "2026-2-3" },
  ])("addDays($date, $days) is $want", ({ date, days, want }) => {
    expect(addDays(date, days)).toBe(want);
  });

  it.each([
    { from: "2026-03-05", to: "2026-03-05", want: 1 },
    { from: "2026-03-05", to: "2026-03-19", want: 15 },
    { from: "2026-02-27", to: "2026-03-02", want: 4 },
    { from: "2026-02-30", to: "2026-03-02", want: 0 },
  ])("daysInclusive($from, $to) is $want", ({ from, to, want }) => {
    expect(daysInclusive(from, to)).toBe(want);
  });
});

describe("fleetToday", () => {
  const now = Date.parse("2026-03-06T03:00:00Z");
  it.each([
    { zone: "America/Phoenix", want: "2026-03-05" },
    { zone: "Pacific/Auckland", want: "2026-03-06" },
  ])("in $zone is $want", ({ zone, want }) => {
    expect(fleetToday({ now, zone })).toBe(want);
  });

  it("falls back to the computer's date when the zone cannot be used", () => {
    expect(fleetToday({ now, zone: "Mars/Olympus" })).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});
