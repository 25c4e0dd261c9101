import { describe, expect, it } from "vitest";
import {
  changeText,
  crashRowText,
  eldReviewLine,
  inspectionRowText,
  readFacts,
  readPercentile,
  readScorecardForm,
  remainingText,
  rowStatus,
  scorecardInputs,
  scorecardProblem,
  scorecardProgress,
  type BasicKey,
  type CarrierType,
  type ScorecardForm,
} from "@/company/scorecard-model";
import { dayText, milesText } from "@/company/generate-model";

const blank = readScorecardForm(null);
const withBasic = (key: BasicKey, fields: Partial<ScorecardForm["basics"][BasicKey]>, form: ScorecardForm = blank): ScorecardForm => ({
  ...form,
  basics: { ...form.basics, [key]: { ...form.basics[key], ...fields } },
});

describe("percentiles", () => {
  it.each([
    ["", null],
    [" 42 ", 42],
    ["59.95", 60],
    ["100", 100],
    ["100.5", undefined],
    ["7a", undefined],
    ["-3", undefined],
    ["1000", undefined],
    [".5", undefined],
  ])("%j reads as %j", (text, value) => {
    expect(readPercentile(text)).toBe(value);
  });

  it.each([
    ["hazmat", "unsafe_driving", "59.9", "Watch", "amber"],
    ["hazmat", "unsafe_driving", "44.9", "Satisfactory", "green"],
    ["hazmat", "unsafe_driving", "60", "Alert", "red"],
    ["general", "unsafe_driving", "50", "Watch", "amber"],
    ["passenger", "vehicle_maintenance", "65", "Alert", "red"],
    ["general", "hazmat_compliance", "79.9", "Watch", "amber"],
  ] as const)("%s carrier, %s at %s is %s", (carrierType, key, percentile, standing, tone) => {
    const status = rowStatus({ state: "value", percentile }, key, carrierType as CarrierType);
    expect([status.standing, status.badge.tone]).toEqual([standing, tone]);
  });

  it.each([
    [{ state: "insufficient", percentile: "" }, "No data", "No data", null],
    [{ state: "not_public", percentile: "" }, "Not public", "Not public", null],
    [{ state: "na", percentile: "3" }, "N/A", "N/A", null],
    [{ state: "value", percentile: "" }, "No data", "—", "Not typed yet"],
    [{ state: "value", percentile: "7a" }, "No data", "—", "Not a percentile yet"],
  ] as const)("%j", (reading, standing, badge, title) => {
    const status = rowStatus(reading, "crash_indicator", "general");
    expect([status.standing, status.badge.label, status.title]).toEqual([standing, badge, title]);
  });

  it.each([
    [{ state: "value", percentile: "62.5" }, { state: "value", percentile: "60" }, "+2.5"],
    [{ state: "value", percentile: "58" }, { state: "value", percentile: "60.3" }, "−2.3"],
    [{ state: "value", percentile: "60" }, { state: "value", percentile: "60.0" }, "0"],
    [{ state: "value", percentile: "60" }, { state: "na", percentile: "" }, "—"],
    [{ state: "value", percentile: "60" }, null, "—"],
  ] as const)("change from %j to %j", (current, prior, text) => {
    expect(changeText(current, prior)).toBe(text);
  });
});

describe("progress", () => {
  it("counts a reading per BASIC, an action per BASIC at Alert or Watch, and the SMS date", () => {
    expect(scorecardProgress(blank)).toEqual({ total: 8, done: 0 });
    let form = withBasic("unsafe_driving", { percentile: "70" });
    form = withBasic("crash_indicator", { state: "not_public" }, form);
    expect(scorecardProgress(form)).toEqual({ total: 9, done: 2 });
    form = { ...form, smsAsOf: "2026-01-30", actions: [{ basic: "unsafe_driving", action: "Speed coaching", owner: "", due: "" }] };
    expect(scorecardProgress(form)).toEqual({ total: 9, done: 4 });
    expect(remainingText({ total: 9, done: 8 })).toBe(
      "1 of 9 items is still to do: every BASIC needs a reading, the SMS results their date, and each BASIC at Alert or Watch a corrective action.",
    );
    expect(remainingText({ total: 9, done: 9 })).toBeNull();
  });
});

describe("what may be saved", () => {
  const saved = withBasic("unsafe_driving", { percentile: "61" }, { ...blank, smsAsOf: "2026-01-30" });
  const action = (fields = {}) => ({ basic: "general" as const, action: "Do it", owner: "", due: "", ...fields });

  it.each([
    ["a date that is none", { ...blank, smsAsOf: "2026-02-30" }, "The date of the SMS results is not a date."],
    ["a percentile of 100.5", withBasic("hos_compliance", { percentile: "100.5" }), "HOS Compliance: A percentile is a number from 0 to 100."],
    ["drivers over 300", withBasic("driver_fitness", { drivers: "x".repeat(301) }), "Driver Fitness: the violation drivers are 301 characters; 300 at most."],
    ["a prior of 7a", { ...blank, prior: { ...blank.prior, crash_indicator: { state: "value", percentile: "7a" } } }, "Crash Indicator, prior month: A percentile is a number from 0 to 100."],
    ["observations over 1500", { ...blank, observations: "x".repeat(1501) }, "The observations are 1501 characters; 1500 at most."],
    ["21 actions", { ...blank, actions: Array.from({ length: 21 }, () => action()) }, "20 corrective actions at most."],
    ["an action over 300", { ...blank, actions: [action(), action({ action: "x".repeat(301) })] }, "Corrective action 2: 300 characters at most."],
    ["an owner over 80", { ...blank, actions: [action({ owner: "x".repeat(81) })] }, "Corrective action 1: the owner is 80 characters at most."],
    ["a due date that is none", { ...blank, actions: [action({ due: "soon" })] }, "Corrective action 1: the due date is not a date."],
  ])("%s", (_, form, problem) => {
    expect(scorecardProblem(form, true)).toBe(problem);
  });

  it("does not judge a prior month that comes from the signed scorecard", () => {
    expect(scorecardProblem({ ...blank, prior: { ...blank.prior, crash_indicator: { state: "value", percentile: "7a" } } }, false)).toBeNull();
  });

  it("keeps the last saved value of a percentile or SMS date that does not read", () => {
    const typed = withBasic("unsafe_driving", { percentile: "100.5" }, { ...blank, smsAsOf: "junk" });
    const inputs = scorecardInputs(typed, saved, true)!;
    expect(inputs.basics.unsafe_driving).toEqual({ state: "value", percentile: 61, drivers: "" });
    expect(inputs.smsAsOf).toBe("2026-01-30");
  });

  it("trims texts, drops blank actions, and sends the prior month only when it holds something", () => {
    const typed: ScorecardForm = {
      ...withBasic("unsafe_driving", { percentile: " 59.95 ", drivers: "  Speeding  " }),
      observations: "  Up a little. ",
      actions: [action({ action: "  Coach  ", owner: " Mona " }), action({ action: "  " })],
    };
    const inputs = scorecardInputs(typed, blank, true)!;
    expect(inputs.basics.unsafe_driving).toEqual({ state: "value", percentile: 60, drivers: "Speeding" });
    expect(inputs.observations).toBe("Up a little.");
    expect(inputs.actions).toEqual([{ basic: "general", action: "Coach", owner: "Mona", due: "" }]);
    expect(inputs.prior).toBeNull();
    const withPrior = { ...typed, prior: { ...typed.prior, driver_fitness: { state: "na" as const, percentile: "" } } };
    expect(scorecardInputs(withPrior, blank, true)!.prior?.driver_fitness).toEqual({ state: "na", percentile: null });
    expect(scorecardInputs(withPrior, blank, false)!.prior).toBeNull();
  });

  it("saves nothing while a length or an action is wrong", () => {
    expect(scorecardInputs({ ...blank, observations: "x".repeat(1501) }, saved, true)).toBeNull();
    expect(scorecardInputs(withBasic("driver_fitness", { drivers: "x".repeat(301) }), saved, true)).toBeNull();
  });
});

describe("the app's own records", () => {
  it("reads the violations by BASIC that have any count, with the most frequent", () => {
    const facts = readFacts({
      violationsByBasic: {
        unsafe_driving: { window: 3, oos: 1, month: 0, top: [{ code: "392.2S", text: "Speeding", count: 2 }, { code: "392.16", text: "No seat belt", count: 1 }] },
        hos_compliance: { window: 0, oos: 0, month: 0 },
        unmapped: { window: 1, top: [] },
      },
    });
    expect(facts.violationsByBasic.map((row) => [row.label, row.top])).toEqual([
      ["Unsafe Driving", "392.2S Speeding (2); 392.16 No seat belt (1)"],
      ["Not mapped to a BASIC", "—"],
    ]);
  });

  it("writes an inspection, a crash and last month's review", () => {
    expect(
      inspectionRowText({ day: "2026-01-09", reportNumber: "AZ1", state: "AZ", level: 2, unit: "101", driver: "Dora", violations: [{ code: "393.9", oos: true }, { code: "392.2" }] }, dayText),
    ).toBe("Jan 9, 2026 · AZ1 · AZ · level 2 · truck 101 · Dora · 393.9 (out of service), 392.2");
    expect(inspectionRowText({ day: "2026-01-09", state: "AZ", level: 1, unit: "102", driver: "Mona" }, dayText)).toBe(
      "Jan 9, 2026 · No report number · AZ · level 1 · truck 102 · Mona · no violations",
    );
    expect(crashRowText({ day: "2025-06-02", place: "Tucson, AZ", unit: "101", driver: "Dora", knownReportable: true }, dayText)).toBe(
      "Jun 2, 2025 · Tucson, AZ · truck 101 · Dora · reportable (a fatality or a tow-away)",
    );
    expect(eldReviewLine({ label: "December 2025", tripsUnassigned: 1, milesUnassigned: 4.2, violations: 2, signed: false }, milesText)).toBe(
      "HOS review for December 2025: 1 trip with nobody signed in (4.2 mi), 2 violations on the logs — not signed yet.",
    );
    expect(eldReviewLine(null, milesText)).toBe("None was prepared for last month.");
  });
});
