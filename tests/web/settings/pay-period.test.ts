import { describe, expect, it } from "vitest";
import { addDays } from "@/shell/calendar";
import {
  lengthWords,
  nextStartText,
  periodAfter,
  periodBefore,
  periodHolding,
  rangeText,
  readPayPeriod,
  runningPeriod,
  sameAsStored,
  type PayPeriodSetting,
} from "@/settings/pay-period";

const setting = (fields: Partial<PayPeriodSetting> = {}): PayPeriodSetting => ({
  firstDay: "2026-01-05",
  lengthDays: 14,
  current: null,
  updatedAt: null,
  setByName: null,
  ...fields,
});

describe("reading the pay period", () => {
  it.each([
    { answer: null, want: null },
    { answer: [], want: null },
    // The record must have the field, even when it holds none.
    { answer: { lengthDays: 14 }, want: null },
    { answer: { firstDay: null }, want: { firstDay: null, lengthDays: null, current: null } },
    { answer: { firstDay: "2026-02-30", lengthDays: 14 }, want: { firstDay: null, lengthDays: 14 } },
    { answer: { firstDay: "2026-02-02", lengthDays: 0 }, want: { firstDay: "2026-02-02", lengthDays: null } },
    { answer: { firstDay: "2026-02-02", lengthDays: 7.5 }, want: { lengthDays: null } },
    { answer: { firstDay: "2026-02-02", lengthDays: "14" }, want: { lengthDays: null } },
    { answer: { firstDay: "2026-02-02", current: { from: "2026-03-02", to: "2026-03-15" } }, want: { current: { from: "2026-03-02", to: "2026-03-15" } } },
    { answer: { firstDay: "2026-02-02", current: { from: "2026-03-15", to: "2026-03-02" } }, want: { current: null } },
    { answer: { firstDay: "2026-02-02", current: { from: "2026-03-02" } }, want: { current: null } },
    { answer: { firstDay: "2026-02-02", updatedAt: "  ", setByName: " Olive " }, want: { updatedAt: null, setByName: "Olive" } },
  ])("$answer", ({ answer, want }) => {
    const read = readPayPeriod(answer);
    if (want === null) expect(read).toBeNull();
    else expect(read).toMatchObject(want);
  });
});

describe("the period running on a day", () => {
  const today = "2026-04-10";
  it.each([
    // Thirty days after the first day of 14-day periods: from two days ago to eleven days ahead.
    { name: "30 days in", first: addDays(today, -30), length: 14, want: { from: addDays(today, -2), to: addDays(today, 11) } },
    { name: "its first day", first: today, length: 14, want: { from: today, to: addDays(today, 13) } },
    { name: "its last day", first: addDays(today, -13), length: 14, want: { from: addDays(today, -13), to: today } },
    { name: "a first day in the future", first: addDays(today, 3), length: 7, want: { from: addDays(today, -4), to: addDays(today, 2) } },
    { name: "across a year", first: "2025-12-22", length: 14, day: "2026-01-04", want: { from: "2025-12-22", to: "2026-01-04" } },
    { name: "across February of a leap year", first: "2028-02-21", length: 7, day: "2028-03-01", want: { from: "2028-02-28", to: "2028-03-05" } },
  ])("$name", ({ first, length, day, want }) => {
    expect(periodHolding(first, length, day ?? today)).toEqual(want);
  });

  it("names none without a real day or length", () => {
    expect(periodHolding("2026-02-30", 14, today)).toBeNull();
    expect(periodHolding("2026-02-02", 0, today)).toBeNull();
    expect(runningPeriod(setting({ firstDay: null }), today)).toBeNull();
  });

  it("takes the service's own period, and counts 14 days when no length is stored", () => {
    expect(runningPeriod(setting({ current: { from: "2026-04-01", to: "2026-04-30" } }), today)).toEqual({ from: "2026-04-01", to: "2026-04-30" });
    expect(runningPeriod(setting({ firstDay: "2026-04-01", lengthDays: null }), today)).toEqual({ from: "2026-04-01", to: "2026-04-14" });
  });

  it("steps to the periods either side", () => {
    const now = { from: "2026-04-06", to: "2026-04-19" };
    expect(periodAfter(now, 14)).toEqual({ from: "2026-04-20", to: "2026-05-03" });
    expect(periodBefore(now, 14)).toEqual({ from: "2026-03-23", to: "2026-04-05" });
  });
});

describe("the words", () => {
  it.each([
    [{ from: "2026-03-05", to: "2026-03-18" }, "Mar 5 – Mar 18, 2026"],
    [{ from: "2025-12-29", to: "2026-01-11" }, "Dec 29, 2025 – Jan 11, 2026"],
    [{ from: "2026-03-05", to: "2026-03-05" }, "Mar 5, 2026"],
  ])("%o reads %s", (period, want) => expect(rangeText(period)).toBe(want));

  it("names the lengths and the next start", () => {
    expect([14, 7, 10].map(lengthWords)).toEqual(["every two weeks", "every week", "every 10 days"]);
    expect(nextStartText({ from: "2025-12-18", to: "2025-12-31" })).toBe("Jan 1, 2026");
  });
});

describe("whether an entry changes what is stored", () => {
  it.each([
    { name: "nothing stored, no day", stored: { firstDay: null }, day: "", length: 14, same: true },
    { name: "nothing stored, a day", stored: { firstDay: null }, day: "2026-01-05", length: 14, same: false },
    { name: "the stored day", stored: {}, day: "2026-01-05", length: 14, same: true },
    { name: "a later period's first day", stored: {}, day: "2026-02-02", length: 14, same: true },
    { name: "an earlier period's first day", stored: {}, day: "2025-12-22", length: 14, same: true },
    { name: "a day inside a period", stored: {}, day: "2026-01-12", length: 14, same: false },
    { name: "another length", stored: {}, day: "2026-01-05", length: 7, same: false },
    { name: "no stored length counts as 14", stored: { lengthDays: null }, day: "2026-01-19", length: 14, same: true },
    { name: "an empty day against a stored one", stored: {}, day: "", length: 14, same: false },
  ])("$name", ({ stored, day, length, same }) => {
    expect(sameAsStored(setting(stored), day, length)).toBe(same);
  });
});
