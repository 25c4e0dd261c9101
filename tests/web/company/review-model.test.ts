import { describe, expect, it } from "vitest";
import {
  EMPTY_NOTE,
  cleanText,
  emptySectionText,
  openRowsText,
  readAnnotations,
  readReviewReport,
  reviewFigures,
  reviewProgress,
  reviewSave,
  violationText,
  type Annotations,
  type RowNote,
} from "@/company/review-model";
import type { Period } from "@/company/generate-model";

const period: Period = { from: "2026-01-01", to: "2026-01-31", label: "January 2026", timeZone: "America/Phoenix" };
const TODAY = "2026-02-10";

const report = readReviewReport({
  unassigned: [
    { key: "trip:1", unit: "101", miles: 12.5, seconds: 1800 },
    { key: "trip:2", miles: 3 },
    { key: "bad", unit: "103" },
  ],
  violations: [{ key: "violation:1", driver: "Dora Driver", code: "11H", label: "11-hour limit", rule: "395.3(a)(3)" }],
  logIssues: [
    { key: "log:1", driver: "Dora Driver", kind: "not_certified" },
    { key: "log:2", kind: "form_and_manner", issue: "Missing shipping document" },
  ],
});

const note = (fields: Partial<RowNote>): RowNote => ({ ...EMPTY_NOTE, ...fields });

describe("the report", () => {
  it("reads rows defensively: a key must name the row's kind, names and texts fall back", () => {
    expect(report.trips.map((trip) => [trip.key, trip.unit, trip.from])).toEqual([
      ["trip:1", "101", "Not recorded"],
      ["trip:2", "Unknown truck", "Not recorded"],
      [null, "103", "Not recorded"],
    ]);
    expect(report.logIssues.map((log) => [log.driver, log.issue])).toEqual([
      ["Dora Driver", "Not certified (signed) by the driver"],
      ["Driver not named by Motive", "Missing shipping document"],
    ]);
    expect(readReviewReport({ violations: [{ key: "trip:1" }] }).violations[0]).toMatchObject({ key: null, label: "Violation" });
  });

  it("computes the totals a report leaves out from its rows", () => {
    expect(report.totals).toMatchObject({ tripsUnassigned: 3, milesUnassigned: 15.5, secondsUnassigned: 1800, violations: 1, notCertified: 1, formAndManner: 1, drivers: 2 });
    expect(readReviewReport({ totals: { violations: 7, logs: "x" } }).totals).toMatchObject({ violations: 7, logs: 0 });
  });

  it("writes the four figures", () => {
    const totals = { ...report.totals, miles: 1550, milesUnassigned: 15.5, secondsUnassigned: 5460, logs: 40, drivers: 1 };
    expect(reviewFigures(totals).map((figure) => `${figure.value} ${figure.text}`)).toEqual([
      "3 trips driven with nobody signed in — 15.5 mi, 1 h 31 min (1.0% of 1,550.0 fleet miles)",
      "1 hours-of-service violations on the drivers’ logs",
      "2 logs to certify or correct (1 not certified, 1 with errors)",
      "40 daily logs reviewed, 1 driver",
    ]);
    expect(reviewFigures({ ...totals, miles: 0 })[0].text).not.toContain("fleet miles");
  });

  it.each([
    [{ code: "11H", label: "11-hour limit", rule: "395.3(a)(3)" }, "11-hour limit (395.3(a)(3))"],
    [{ code: "11H", label: "11-hour limit" }, "11-hour limit [11H]"],
    [{ code: "11H" }, "11H"],
  ])("violation %j", (fields, text) => {
    expect(violationText(readReviewReport({ violations: [fields] }).violations[0])).toBe(text);
  });

  it.each([
    ["trip", { totals: { trips: 12, logs: 3 } }, "No trip was driven with nobody signed in this period."],
    ["trip", { totals: { trips: 0, logs: 3 } }, "Motive returned no driving period for January 2026, so unidentified driving could not be reviewed."],
    ["violation", { totals: { logs: 3 } }, "No hours-of-service violation on any log this period."],
    ["violation", { totals: { logs: 0 } }, "Motive returned no daily log for January 2026, so hours-of-service violations could not be reviewed."],
    ["log", { totals: { logs: 3 } }, "Every log this period is certified and free of form-and-manner errors."],
    ["log", {}, "Motive returned no daily log for January 2026, so no log could be checked for certification or form-and-manner errors."],
  ] as const)("an empty %s section of %j", (kind, fields, text) => {
    expect(emptySectionText(kind, readReviewReport(fields), period)).toBe(text);
  });
});

describe("what the office writes", () => {
  it("cleans texts: tabs and line breaks are blanks, control and format characters go, runs of blanks are one", () => {
    expect(cleanText("  Moved\tin\r\nthe  yard\u200b\u0007 ")).toBe("Moved in the yard");
  });

  it("counts every row and the keyed rows done", () => {
    const notes: Annotations = {
      "trip:1": note({ resolution: "assigned", assignedTo: "Dora Driver" }),
      "trip:2": note({ resolution: "annotated", reason: "  " }),
      "violation:1": note({ action: "Coached" }),
      "log:1": note({ doneOn: "2026-02-01" }),
      "log:2": note({ doneOn: "2026-02-30" }),
    };
    expect(reviewProgress(report, notes)).toEqual({ total: 6, done: 3 });
    expect(openRowsText(3)).toBe("3 rows are still open. You can sign now: the paper says how many are open, and that they remain open in Motive and in this record.");
    expect(openRowsText(1)).toMatch(/^1 row is still open\./);
    expect(openRowsText(0)).toBeNull();
  });

  it.each([
    ["a name over 80", { "trip:1": note({ resolution: "assigned", assignedTo: "x".repeat(81) }) }, "Section A, trip 1 (truck 101): The driver's name is 80 characters at most."],
    ["a reason over 300", { "trip:2": note({ resolution: "annotated", reason: "x".repeat(301) }) }, "Section A, trip 2 (truck Unknown truck): The reason is 300 characters at most."],
    ["an action over 500", { "violation:1": note({ action: "x".repeat(501) }) }, "Section B, violation 1 (Dora Driver): The cause and corrective action are 500 characters at most."],
    ["a note over 300", { "log:2": note({ note: "x".repeat(301) }) }, "Section C, log 2 (Driver not named by Motive): The note is 300 characters at most."],
    ["a day that is no date", { "log:1": note({ doneOn: "2026-02-30" }) }, "Section C, log 1 (Dora Driver): That is not a date."],
    ["a day before the period", { "violation:1": note({ doneOn: "2025-12-31" }) }, "Section B, violation 1 (Dora Driver): That day is before January 2026 began, so it cannot be the day this was done."],
    ["a day still to come", { "log:1": note({ doneOn: "2026-02-11" }) }, "Section C, log 1 (Dora Driver): That day has not come yet. Write the day it was done."],
    ["emoji count once", { "trip:1": note({ resolution: "assigned", assignedTo: "🚚".repeat(80) }) }, null],
  ])("%s", (_, notes, problem) => {
    expect(reviewSave(report, notes, {}, period, TODAY).problem).toBe(problem);
  });

  it("saves a bad done date as the last saved one and names the row; a text too long saves nothing", () => {
    const saved = readAnnotations({ "violation:1": { action: "Coached", doneOn: "2026-01-20" } });
    const early = reviewSave(report, { "violation:1": note({ action: " Coached\n again ", doneOn: "2025-12-31" }) }, saved, period, TODAY);
    expect(early.annotations).toEqual({ "violation:1": { action: "Coached again", doneOn: "2026-01-20" } });
    expect(early.problem).toMatch(/^Section B, violation 1/);
    const long = reviewSave(report, { "violation:1": note({ action: "x".repeat(501) }) }, saved, period, TODAY);
    expect(long.annotations).toBeNull();
  });

  it("keeps what each kind of row holds, and leaves out rows without a key or with nothing written", () => {
    const notes: Annotations = {
      "trip:1": note({ resolution: "assigned", assignedTo: "Dora", reason: "stale", note: " n " }),
      "trip:2": note({ resolution: "open" }),
      "log:1": note({ action: "not for logs", doneOn: "2026-02-01" }),
      "log:2": note({}),
      bad: note({ note: "ignored" }),
    };
    expect(reviewSave(report, notes, {}, period, TODAY)).toEqual({
      problem: null,
      annotations: {
        "trip:1": { resolution: "assigned", assignedTo: "Dora", note: "n" },
        "trip:2": { resolution: "open" },
        "log:1": { doneOn: "2026-02-01" },
      },
    });
  });
});
