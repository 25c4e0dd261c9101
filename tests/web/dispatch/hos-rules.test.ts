// The hours-of-service rules: the duration format and ages, a typed length of driving,
// the limit that binds and the fleet's order, and verdicts withdrawn once stale.
import { describe, expect, it } from "vitest";
import { formatHosDuration, formatMeters, hosAge, isStale, sourceLine, staleNotice, dutyStatusLabel, readVerdict } from "@/dispatch/hos-formats";
import { fleetOrder, readAnswerRow, readDriverRow, readFleetHours, refusalNotice, rowLimits, type DriverRow } from "@/dispatch/hos-model";
import { readDuration, shownVerdict } from "@/dispatch/run-check-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const ago = (minutes: number) => new Date(NOW - minutes * 60_000).toISOString();

describe("the hours format", () => {
  it.each([
    [27_000, "7h30"],
    [59, "0h00"],
    [3_599.9, "0h59"],
    [-20, "0h00"],
    [40 * 3600 + 5 * 60, "40h05"],
    [null, "—"],
    ["3600", "—"],
    [Number.NaN, "—"],
  ])("%s seconds read %s", (seconds, shown) => expect(formatHosDuration(seconds)).toBe(shown));

  it.each([
    [160_934.4, "100 mi"],
    [1_609_344 * 2, "2,000 mi"],
    [-1, "—"],
    ["5", "—"],
  ])("%s metres read %s", (metres, shown) => expect(formatMeters(metres)).toBe(shown));
});

describe("the age of a reading", () => {
  it.each([
    [0.5, "fresh", "read just now", false],
    [4.9, "fresh", "read 4 min ago", false],
    [5, "aging", "read 5 min ago", false],
    [14.9, "aging", "read 14 min ago", false],
    [15, "stale", "read 15 min ago", true],
    [61, "stale", "read 1 hr ago", true],
    [49 * 60, "stale", "read 2 days ago", true],
  ])("%s minutes old is %s, %s", (minutes, tone, label, stale) => {
    const age = hosAge(ago(minutes as number), NOW);
    expect([age?.tone, age?.label, isStale(age)]).toEqual([tone, label, stale]);
  });

  it("a reading from the future is just now; no reading time, or one that does not read, is stale", () => {
    expect(hosAge(ago(-3), NOW)?.label).toBe("read just now");
    for (const readAt of [null, "", "yesterday", 12]) {
      const age = hosAge(readAt, NOW);
      expect(age).toBeNull();
      expect(isStale(age)).toBe(true);
    }
    expect(staleNotice(null)).toBe("These hours carry no reading time, so nothing here can be checked against a run. Refresh before you send anybody.");
    expect(staleNotice(hosAge(ago(16.5), NOW))).toBe("These hours are 16 minutes old. Refresh before you send anybody.");
    expect(staleNotice(hosAge(ago(0.2), NOW))).toBe("These hours are 1 minutes old. Refresh before you send anybody.");
  });

  it("a shorter stale limit of the server's counts", () => {
    expect(isStale(hosAge(ago(6), NOW), 300)).toBe(true);
    expect(isStale(hosAge(ago(4), NOW), 300)).toBe(false);
  });

  it.each([
    ["motive_live", 2, "Live from Motive, read 2 min ago."],
    ["motive_cached", 0, "From Motive, read just now — inside the minute the server holds a reading for."],
    ["stored", null, "Motive did not answer. These are the last figures we hold, with no reading time on it — they are not from now, and no run is checked against them."],
    [null, 3, "Read 3 min ago."],
    [null, null, "With no reading time on it."],
  ] as const)("source %s, %s minutes old: %s", (source, minutes, line) => {
    expect(sourceLine(source, minutes === null ? null : hosAge(ago(minutes), NOW))).toBe(line);
  });
});

describe("words of the hours", () => {
  it.each([
    ["off_duty", "off duty"],
    ["sleeper_berth", "sleeper"],
    ["on_duty_not_driving", "on duty"],
    ["personal_conveyance", "personal use"],
    ["waiting_at_dock", "waiting at dock"],
    [null, "unknown"],
  ])("duty status %s reads %s", (status, label) => expect(dutyStatusLabel(status)).toBe(label));

  it("a verdict the page does not know counts as unknown", () => {
    expect(["today", "split", "needs_reset", "maybe", null].map(readVerdict)).toEqual(["today", "split", "needs_reset", "unknown", "unknown"]);
  });
});

describe("a typed length of driving", () => {
  const hint = "Hours of driving: 13, 6:30 or 6h30. A decimal point means decimal hours — 6.5 is 6h30, 6.30 is 6h18.";
  it.each([
    ["13", "13h00"],
    ["6:30", "6h30"],
    [" 6H30 ", "6h30"],
    ["6h", "6h00"],
    ["6h30m", "6h30"],
    ["6.5", "6h30"],
    ["6.30", "6h18"],
    [".5 hrs", "0h30"],
    ["90 min", "1h30"],
    ["45m", "0h45"],
    ["168", "168h00"],
  ])("%j reads %s", (typed, label) => expect(readDuration(typed)).toMatchObject({ ok: true, label }));

  it.each([
    ["", "Type how many hours of driving the run is."],
    ["  ", "Type how many hours of driving the run is."],
    ["-3", "A run cannot be a negative number of hours."],
    ["6:75", "Minutes past 59 are not a time — write 6:30 for six and a half hours."],
    ["0", "A run with no driving in it is not a question this can answer."],
    ["0:00", "A run with no driving in it is not a question this can answer."],
    ["169", "168 hours is a week of solid driving — that reads like a typing mistake."],
    ["six", `That is not a length of driving. ${hint}`],
    ["6:3:0", `That is not a length of driving. ${hint}`],
  ])("%j is refused: %s", (typed, message) => expect(readDuration(typed)).toEqual({ ok: false, message }));

  it("gives the hours as a number for the request", () => {
    expect(readDuration("6:30")).toEqual({ ok: true, hours: 6.5, minutes: 390, label: "6h30" });
  });
});

const row = (fields: Record<string, unknown>) => readDriverRow({ name: "Dora Driver", ...fields }) as DriverRow;

describe("the limit that binds", () => {
  it.each([
    ["the smallest of drive, shift and cycle", { driveSec: 3 * 3600, shiftSec: 2 * 3600, cycleSec: 10 * 3600 }, "shift", 7200, false],
    ["a tie keeps drive before shift", { driveSec: 7200, shiftSec: 7200, cycleSec: 7200 }, "drive", 7200, false],
    ["the server's binds and seconds", { driveSec: 3600, shiftSec: 7200, cycleSec: 9000, binds: "cycle", bindingSec: 9000 }, "cycle", 9000, false],
    ["a negative binding figure counts as 0", { driveSec: -5, shiftSec: 7200 }, "drive", 0, true],
    ["25 minutes is tight", { driveSec: 25 * 60, shiftSec: 3600, cycleSec: 3600 }, "drive", 1500, true],
    ["the server may call it tight", { driveSec: 5 * 3600, tightBinding: true }, "drive", 18000, true],
    ["figures under limits", { limits: { drive: 600, shift: 3600 } }, "drive", 600, true],
    ["no figures bind nothing", {}, null, null, false],
  ])("%s", (_, fields, binding, bindingSec, tight) => {
    expect(rowLimits(row(fields), "regular")).toMatchObject({ binding, bindingSec, tight });
  });

  it("the shift's drivable part shows only when the shift binds below its own figure", () => {
    expect(rowLimits(row({ driveSec: 9 * 3600, shiftSec: 6 * 3600, bindingSec: 5.5 * 3600 }), "regular").drivableInShift).toBe(5.5 * 3600);
    expect(rowLimits(row({ driveSec: 9 * 3600, shiftSec: 6 * 3600 }), "regular").drivableInShift).toBeNull();
  });

  it("split mode takes the split figures only when all four are numbers", () => {
    const regular = { driveSec: 3600, shiftSec: 1200, cycleSec: 9000, breakSec: 100 };
    const split = row({ ...regular, splitLimits: { drive: 3600, shift: 7200, cycle: 9000, break: 100 } });
    expect(rowLimits(split, "split")).toMatchObject({ binding: "drive", bindingSec: 3600, tight: false });
    expect(rowLimits(split, "regular")).toMatchObject({ binding: "shift", bindingSec: 1200, tight: true });
    const partial = row({ ...regular, splitDriveSec: 3600, splitShiftSec: 7200 });
    expect(rowLimits(partial, "split")).toMatchObject({ binding: "shift", bindingSec: 1200 });
  });
});

describe("the driver rows", () => {
  it("a row needs a name or a Motive id; without a name it is the Motive driver", () => {
    expect(readDriverRow({ dutyStatus: "driving" })).toBeNull();
    expect(readDriverRow("Dora")).toBeNull();
    expect(readDriverRow({ motiveDriverId: 42 })?.name).toBe("Motive driver 42");
  });

  it("reads the fleet from a bare list or under rows, drivers or items, with its defaults", () => {
    for (const answer of [[{ name: "A" }], { rows: [{ name: "A" }] }, { drivers: [{ name: "A" }] }, { items: [{ name: "A" }] }]) {
      expect(readFleetHours(answer).rows.map((one) => one.name)).toEqual(["A"]);
    }
    const fleet = readFleetHours({ rows: [{ name: "A" }], staleAfterSec: "600", unlinkedAccounts: "2" });
    expect([fleet.staleAfterSec, fleet.unlinkedAccounts, fleet.motiveDriversWithoutAccount]).toEqual([900, 0, 0]);
    expect(readFleetHours(null).rows).toEqual([]);
  });

  it("tightest first: refused rows, then the fewest seconds on the binding limit, none last, then by name", () => {
    const rows = [
      row({ name: "Roomy", driveSec: 9 * 3600 }),
      row({ name: "No figures" }),
      row({ name: "Bea", driveSec: 3600 }),
      row({ name: "Al", driveSec: 3600 }),
      row({ name: "Refused", refusal: "driver_absent", driveSec: 20 * 3600 }),
    ];
    expect(fleetOrder(rows, "regular").map((one) => one.name)).toEqual(["Refused", "Al", "Bea", "Roomy", "No figures"]);
  });

  it.each([
    [{ driveSec: 3600 }, null],
    [{ driveSec: 3600, refusal: "motive_unreachable", refusalMessage: "Motive is down." }, "Motive is down."],
    [{ refusal: "recap_unreadable" }, "No hours for this man right now (recap unreadable). Check Motive."],
    [{ refusal: "something_new" }, "Motive returned no hours at all for this man. Check Motive."],
    [{}, "Motive returned no hours at all for this man. Check Motive."],
  ])("refusal notice of %j", (fields, notice) => expect(refusalNotice(row(fields))).toBe(notice));
});

describe("a verdict withdrawn once its figures are stale", () => {
  const head = (asOf: string | null, staleAfterSec = 900) => ({ asOf, staleAfterSec, source: null, advisory: "", caveats: [] });
  const answer = (fields: Record<string, unknown>) => readAnswerRow({ name: "Dora", verdict: "today", ...fields })!;
  it.each([
    ["read 2 minutes ago", answer({}), head(ago(2)), "today"],
    ["read 16 minutes ago", answer({}), head(ago(16)), "unknown"],
    ["the item's own reading time wins over the answer's", answer({ asOf: ago(20) }), head(ago(1)), "unknown"],
    ["a fresh item in an old answer keeps its verdict", answer({ asOf: ago(1), verdict: "split" }), head(ago(20)), "split"],
    ["no reading time at all", answer({}), head(null), "unknown"],
    ["the server's shorter limit", answer({ verdict: "needs_reset" }), head(ago(6), 300), "unknown"],
  ])("%s", (_, item, asked, shown) => expect(shownVerdict(item, { ...readFleetHours({}), ...asked }, NOW)).toBe(shown));
});
