import { beforeEach, describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  DRAFT_UNREADABLE,
  durationText,
  firstChoice,
  generateErrorText,
  generatedFileName,
  leaveQuestion,
  milesText,
  monthChoices,
  offeredMonths,
  periodLine,
  prepareBody,
  progressLine,
  readFromLine,
  readGeneratedDraft,
  signedLine,
  timeText,
} from "@/company/generate-model";
import { setFleetTimezone } from "@/shell/fleet-time";

beforeEach(() => setFleetTimezone("America/Phoenix"));

const draft = { id: "g1", typeCode: "ELDVIOL", typeLabel: "HOS review", generatorKey: "eld-review", month: "2026-02" };

describe("the draft", () => {
  it.each([
    ["no id", { id: "" }],
    ["no type", { typeCode: null }],
    ["a month not YYYY-MM", { month: "2026-2" }],
    ["a thirteenth month", { month: "2026-13" }],
    ["an unknown generator", { generatorKey: "payroll" }],
  ])("is refused with %s", (_, fields) => {
    expect(readGeneratedDraft({ ...draft, ...fields })).toBeNull();
    expect(DRAFT_UNREADABLE).toMatch(/^The paper came back/);
  });

  it("fills in the period from the month, and reads an unknown status as a draft", () => {
    const read = readGeneratedDraft({ ...draft, status: "weird", period: { from: "2026-02-31" }, progress: { total: 2, done: 5 } })!;
    expect(read.period).toEqual({ from: "2026-02-01", to: "2026-02-28", label: "February 2026", timeZone: "America/Phoenix" });
    expect(read.status).toBe("draft");
    expect(read.progress).toEqual({ total: 2, done: 2 });
  });

  it("writes its period, source and signature in the period's zone", () => {
    const read = readGeneratedDraft({
      ...draft,
      preparedAt: "2026-03-02T16:05:00Z",
      signedAt: "2026-03-03T01:30:00Z",
      signedByName: "Mona Manager",
      period: { timeZone: "America/Chicago" },
    })!;
    expect(periodLine(read)).toBe("Period covered: February 2026 (Feb 1, 2026 to Feb 28, 2026), America/Chicago.");
    expect(readFromLine(read)).toBe("Read from the Motive ELD on Mar 2, 2026, 10:05 America/Chicago.");
    expect(signedLine(read)).toBe(
      "Signed by Mona Manager on Mar 2, 2026, 19:30 America/Chicago. It is in the company file as HOS review — February 2026, dated the day it was signed.",
    );
    expect(signedLine({ ...read, signedByName: null, signedAt: null })).toBe(
      "Signed. It is in the company file as HOS review — February 2026, dated the day it was signed.",
    );
    expect(periodLine(readGeneratedDraft(draft)!)).toBe("Period covered: February 2026 (Feb 1, 2026 to Feb 28, 2026), Arizona time.");
  });

  it.each([
    [{ total: 0, done: 0 }, "eld-review", "February 2026 — nothing to act on"],
    [{ total: 5, done: 5 }, "eld-review", "February 2026 — all 5 rows done"],
    [{ total: 9, done: 4 }, "csa-scorecard", "February 2026 — 4 of 9 items done"],
  ] as const)("progress %j", (progress, key, line) => {
    expect(progressLine("February 2026", progress, key)).toBe(line);
  });
});

describe("months", () => {
  // Mar 1, 2026, 03:00 UTC is still Feb 28 in Arizona.
  const now = Date.parse("2026-03-01T03:00:00Z");

  it("the review offers the twelve months before the current one, newest first, never the current one", () => {
    const months = offeredMonths("eld-review", now);
    expect(months).toHaveLength(12);
    expect(months[0]).toBe("2026-01");
    expect(months.at(-1)).toBe("2025-02");
    expect(offeredMonths("eld-review", Date.parse("2026-01-15T12:00:00Z"))[0]).toBe("2025-12");
  });

  it("the scorecard offers this month and the twelve before it", () => {
    const months = offeredMonths("csa-scorecard", now);
    expect(months).toHaveLength(13);
    expect([months[0], months.at(-1)]).toEqual(["2026-02", "2025-02"]);
  });

  it("marks months with an open draft and chooses the first without one", () => {
    const choices = monthChoices(["2026-01", "2025-12"], ["2026-01"]);
    expect(choices.map((choice) => choice.label)).toEqual(["January 2026 — a draft is open", "December 2025"]);
    expect(firstChoice(choices)).toBe("2025-12");
    expect(firstChoice(monthChoices(["2026-01"], ["2026-01"]))).toBe("2026-01");
  });

  it("refuses to prepare without a month", () => {
    expect(() => prepareBody("")).toThrow("Choose a month first.");
    expect(prepareBody("2026-01")).toEqual({ month: "2026-01" });
  });
});

describe("formats", () => {
  it.each([
    ["2026-01-05T21:07:00Z", "America/Phoenix", "Jan 5, 14:07"],
    ["2026-01-05T21:07:00Z", "Not/AZone", "2026-01-05 21:07"],
    [null, "America/Phoenix", "—"],
  ])("the time %j in %s", (value, zone, text) => {
    expect(timeText(value, zone)).toBe(text);
  });

  it.each([
    [3599, "1 h 00 min"],
    [3540, "59 min"],
    [29, "0 min"],
    [7500, "2 h 05 min"],
    [null, "—"],
  ])("%j seconds", (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });

  it("writes miles with one decimal and grouping", () => {
    expect(milesText(12345.67)).toBe("12,345.7 mi");
    expect(milesText("12")).toBe("—");
  });

  it.each([
    ["ELDVIOL", "2026-01", "preview", "eldviol-2026-01-draft.pdf"],
    ["ELDVIOL", "2026-01", "paper", "eldviol-2026-01-to-sign.pdf"],
    ["ELDVIOL", null, "so-far", "eldviol-month-so-far.pdf"],
    ["", "2026-01", "signed", "paper-2026-01.pdf"],
  ] as const)("%s %s %s", (code, month, kind, name) => {
    expect(generatedFileName(code, month, kind)).toBe(name);
  });
});

describe("the leave question", () => {
  it.each([
    [{ kind: "saved" }, null, null],
    [{ kind: "saved" }, "Section A, trip 1 (truck 101): That is not a date.", "Not saved: Section A, trip 1 (truck 101): That is not a date. Leave the draft anyway? What is not saved is lost."],
    [{ kind: "failed", error: "x", final: false }, null, "The last save did not go through, so what you typed is not saved. Leave the draft anyway? What is not saved is lost."],
    [{ kind: "waiting" }, null, "What you typed is still being saved. If you leave now and the save fails, nothing will tell you. Leave the draft anyway?"],
    [{ kind: "saving" }, null, "What you typed is still being saved. If you leave now and the save fails, nothing will tell you. Leave the draft anyway?"],
  ] as const)("%j with %j", (state, problem, question) => {
    expect(leaveQuestion(state, problem)).toBe(question);
  });
});

describe("errors by action", () => {
  it.each([
    [new ApiError(404, "Request failed (404)"), "catalogue", "This server does not prepare papers yet."],
    [new ApiError(404, "Request failed (404)"), "open", "There is no such draft any more. Go back and prepare the month again."],
    [new ApiError(404, "No draft for that month."), "open", "No draft for that month."],
    [new ApiError(503, "Request failed (503)"), "save", "The server did not answer in time, so what you typed may not be saved. It is tried again with your next change, or press Try again."],
    [new ApiError(504, "Request failed (504)"), "refresh", "The server did not answer in time. Try again in a minute."],
    [new ApiError(500, "Failed to load resource (500)"), "pdf", "The PDF could not be made (error 500)."],
    [new ApiError(422, "Request failed (422)"), "prepare", "The paper could not be prepared (error 422)."],
    [new TypeError("Failed to fetch"), "save", "Could not reach the server, so what you typed is not saved yet. Check the connection and press Try again."],
    [new TypeError("Failed to fetch"), "discard", "Could not reach the server. Check the connection and try again."],
    [undefined, "discard", "The draft could not be discarded. Try again."],
  ] as const)("%s while %s", (error, action, text) => {
    expect(generateErrorText(error, action)).toBe(text);
  });
});
