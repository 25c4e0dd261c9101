import { describe, expect, it } from "vitest";
import {
  formatDate,
  formatDuration,
  formatFleetDateTime,
  formatLocalDate,
  formatMiles,
  formatRelative,
  formatUsd,
  monthLabel,
  toIsoDate,
  todayLocal,
} from "@/shell/formats";

const ZONES = ["UTC", "Pacific/Auckland"] as const;
type Zone = (typeof ZONES)[number];

// Each row: the input, and what each zone shows.
describe.each([
  {
    name: "formatLocalDate",
    format: (value: string, zone: Zone) => formatLocalDate(value, zone),
    rows: [
      { input: "2026-03-05T23:30:00Z", UTC: "Mar 5, 2026", "Pacific/Auckland": "Mar 6, 2026" },
      { input: "2026-03-05T09:00:00Z", UTC: "Mar 5, 2026", "Pacific/Auckland": "Mar 5, 2026" },
      // A bare calendar date is the day it names in every zone.
      { input: "2026-03-05", UTC: "Mar 5, 2026", "Pacific/Auckland": "Mar 5, 2026" },
      { input: "not a date", UTC: "not a date", "Pacific/Auckland": "not a date" },
      { input: "", UTC: "—", "Pacific/Auckland": "—" },
    ],
  },
  {
    name: "formatFleetDateTime",
    format: (value: string, zone: Zone) => formatFleetDateTime(value, zone),
    rows: [
      { input: "2026-03-05T14:07:00Z", UTC: "Mar 5, 2026, 02:07 PM UTC", "Pacific/Auckland": "Mar 6, 2026, 03:07 AM GMT+13" },
      { input: "2026-07-01T00:05:00Z", UTC: "Jul 1, 2026, 12:05 AM UTC", "Pacific/Auckland": "Jul 1, 2026, 12:05 PM GMT+12" },
      { input: "soon", UTC: "soon", "Pacific/Auckland": "soon" },
      { input: " ", UTC: "—", "Pacific/Auckland": "—" },
    ],
  },
  {
    name: "formatDate (always the UTC day)",
    format: (value: string) => formatDate(value),
    rows: [
      { input: "2026-03-05", UTC: "Mar 5, 2026", "Pacific/Auckland": "Mar 5, 2026" },
      { input: "2026-03-05T23:30:00Z", UTC: "Mar 5, 2026", "Pacific/Auckland": "Mar 5, 2026" },
      { input: "2026-13-40", UTC: "2026-13-40", "Pacific/Auckland": "2026-13-40" },
    ],
  },
])("$name", ({ format, rows }) => {
  it.each(rows.flatMap((row) => ZONES.map((zone) => ({ input: row.input, zone, want: row[zone] }))))(
    "$input in $zone gives $want",
    ({ input, zone, want }) => {
      expect(format(input, zone)).toBe(want);
    },
  );
});

// Only the ISO form names a date: anything else is shown as it came (or "" as YYYY-MM-DD),
// never rolled over into another day or guessed at in the computer's zone.
describe("texts that name no date", () => {
  const unreadable = [
    "2026-02-30",
    "2025-02-29",
    "2026-02-30T10:00:00Z",
    "2026-03-05T24:00:00Z",
    "2026-03-05T10:60:00Z",
    "2026-03-05T10:00:00+24:00",
    "March 5, 2026",
    "2026/03/05",
    "Thu, 05 Mar 2026 23:30:00 GMT",
    "5",
  ];
  it.each(unreadable)("%s is shown as it came", (input) => {
    expect([
      formatDate(input),
      formatLocalDate(input, "UTC"),
      formatFleetDateTime(input, "UTC"),
      formatRelative(input, { now: Date.parse("2026-03-05T12:00:00Z") }),
      toIsoDate(input),
    ]).toEqual([input, input, input, input, ""]);
  });

  it.each([
    { input: "2024-02-29", want: "Feb 29, 2024" },
    { input: "2026-03-05T23:30:00.123456Z", want: "Mar 5, 2026" },
    { input: "2026-03-05T23:30+05:30", want: "Mar 5, 2026" },
    { input: "2026-03-05T20:30:00-07:00", want: "Mar 6, 2026" },
  ])("the ISO form $input is read: $want", ({ input, want }) => {
    expect(formatDate(input)).toBe(want);
  });
});

describe("formatLocalDate west of Greenwich", () => {
  it("shows a bare calendar date as its own day, not the evening before", () => {
    expect(formatLocalDate("2026-03-05", "America/Phoenix")).toBe("Mar 5, 2026");
    expect(formatLocalDate("2026-03-05T03:00:00Z", "America/Phoenix")).toBe("Mar 4, 2026");
  });
});

describe("formatFleetDateTime without a zone", () => {
  it("uses the fleet's zone, America/Phoenix until the shell sets one", () => {
    expect(formatFleetDateTime("2026-03-05T21:07:00Z")).toBe("Mar 5, 2026, 02:07 PM MST");
  });
});

describe("formatRelative", () => {
  const now = Date.parse("2026-03-05T12:00:00Z");
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const MIN = 60_000;
  it.each([
    { when: "in the future", input: ago(-5 * MIN), zone: "UTC", want: "just now" },
    { when: "59 s ago", input: ago(59_000), zone: "UTC", want: "just now" },
    { when: "1 min ago", input: ago(MIN), zone: "UTC", want: "1 min ago" },
    { when: "59.9 min ago", input: ago(59.9 * MIN), zone: "UTC", want: "59 min ago" },
    { when: "90 min ago", input: ago(90 * MIN), zone: "UTC", want: "1 hr ago" },
    { when: "5 h ago", input: ago(300 * MIN), zone: "UTC", want: "5 hrs ago" },
    { when: "a day ago", input: ago(24 * 60 * MIN), zone: "UTC", want: "1 day ago" },
    { when: "29 days ago", input: ago(29 * 24 * 60 * MIN), zone: "UTC", want: "29 days ago" },
    { when: "45 days ago, UTC", input: "2026-01-19T23:30:00Z", zone: "UTC", want: "Jan 19, 2026" },
    { when: "45 days ago, Auckland", input: "2026-01-19T23:30:00Z", zone: "Pacific/Auckland", want: "Jan 20, 2026" },
    { when: "unparsable", input: "yesterday", zone: "UTC", want: "yesterday" },
    { when: "empty", input: "", zone: "UTC", want: "—" },
  ])("$when gives $want", ({ input, zone, want }) => {
    expect(formatRelative(input, { now, zone })).toBe(want);
  });
});

describe("dates as YYYY-MM-DD", () => {
  it.each([
    { input: "2026-03-05", want: "2026-03-05" },
    { input: "2026-03-05T23:30:00-07:00", want: "2026-03-06" },
    { input: "someday", want: "" },
    { input: "", want: "" },
    { input: null, want: "" },
  ])("toIsoDate($input) is '$want'", ({ input, want }) => {
    expect(toIsoDate(input)).toBe(want);
  });

  it.each([
    { zone: "UTC", want: "2026-03-05" },
    { zone: "Pacific/Auckland", want: "2026-03-06" },
  ])("todayLocal at 23:30 UTC in $zone is $want", ({ zone, want }) => {
    expect(todayLocal({ now: Date.parse("2026-03-05T23:30:00Z"), zone })).toBe(want);
  });
});

describe("numbers", () => {
  it.each([
    { format: formatUsd, input: 1234.5, want: "$1,234.50" },
    { format: formatUsd, input: -3, want: "-$3.00" },
    { format: formatUsd, input: Number.NaN, want: "—" },
    { format: formatUsd, input: undefined, want: "—" },
    { format: formatUsd, input: "12", want: "—" },
    { format: formatMiles, input: 123456, want: "123,456 mi" },
    { format: formatMiles, input: 123456.6, want: "123,457 mi" },
    { format: formatMiles, input: 0.4, want: "0 mi" },
    { format: formatMiles, input: -0.4, want: "0 mi" },
    { format: formatMiles, input: -150.2, want: "-150 mi" },
    { format: formatMiles, input: null, want: "—" },
    { format: formatDuration, input: 125, want: "2:05" },
    { format: formatDuration, input: 3725, want: "62:05" },
    { format: formatDuration, input: 59.6, want: "1:00" },
    { format: formatDuration, input: -5, want: "0:00" },
    { format: formatDuration, input: undefined, want: "—" },
    { format: monthLabel, input: "2026-01", want: "Jan 2026" },
    { format: monthLabel, input: "2026-13", want: "2026-13" },
    { format: monthLabel, input: "January", want: "January" },
    { format: monthLabel, input: "", want: "—" },
  ])("$format.name($input) is $want", ({ format, input, want }) => {
    expect(format(input)).toBe(want);
  });
});
