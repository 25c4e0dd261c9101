import { describe, expect, it, vi } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  CORRECT_FIRST,
  LEFT_IN_FUTURE,
  LEFT_NEVER_RECORDED,
  NOT_A_DAY,
  NOT_A_HIRE_DAY,
  NO_REASON,
  REASON_TOO_LONG,
  RETURN_FAILED,
  SAME_DATES,
  STARTED_IN_FUTURE,
  bringBack,
  bringBackQuestion,
  checkDay,
  checkReason,
  correctDates,
  dateChanges,
  fleetDayOf,
  leaveCompany,
  leavingDayQuestion,
  readDutySpan,
  setHiredOn,
  type DutySpan,
  type EmploymentPerson,
  type EmploymentServer,
} from "@/drivers/employment-dates";

const TODAY = "2026-07-31";
const NO_SPAN: DutySpan = { firstDvirDay: null, lastDvirDay: null, lastFuelDay: null };
const rita = (fields: Partial<EmploymentPerson> = {}): EmploymentPerson => ({ id: "u6", name: " Rita Retired ", hiredOn: "2024-03-04", leftOn: null, ...fields });

describe("the days typed into a question", () => {
  it.each([
    { typed: " 2026-07-23 ", want: { day: "2026-07-23" } },
    { typed: "2026-07-31", want: { day: "2026-07-31" } },
    { typed: "2026-08-01", want: { problem: LEFT_IN_FUTURE } },
    { typed: "2026-02-30", want: { problem: NOT_A_DAY } },
    { typed: "7/23/2026", want: { problem: NOT_A_DAY } },
    { typed: "", want: { problem: NOT_A_DAY } },
  ])("$typed", ({ typed, want }) => {
    expect(checkDay(typed, TODAY)).toEqual(want);
  });

  it("takes a day ahead when the question allows the future", () => {
    expect(checkDay("2027-01-04", TODAY, { future: null })).toEqual({ day: "2027-01-04" });
  });

  it("turns the duty span's times into days of the fleet's zone", () => {
    // 03:00 UTC is still the evening before in Phoenix.
    expect(fleetDayOf("2026-03-05T03:00:00Z", "America/Phoenix")).toBe("2026-03-04");
    expect(fleetDayOf("2026-03-05", "America/Phoenix")).toBe("2026-03-05");
    expect(readDutySpan({ firstDvirAt: "2024-03-10T15:00:00Z", lastDvirAt: 7, lastFuelAt: "soon" }, "America/Phoenix")).toEqual({
      firstDvirDay: "2024-03-10",
      lastDvirDay: null,
      lastFuelDay: null,
    });
  });
});

describe("the question before a past driver is brought back", () => {
  it.each([
    { left: "2026-06-30", want: "Bring Rita Retired back as a re-hire?\n\nHe left 31 days ago — more than 30 days" },
    { left: "2026-07-01", want: "Bring Rita Retired back?\n\nHe left 30 days ago — within 30 days, so he simply returns." },
    { left: "2026-07-30", want: "He left yesterday — within 30 days" },
    { left: "2026-07-31", want: "He left today — within 30 days" },
    { left: null, want: "Bring Rita Retired back?\n\nThe day he left was not recorded, so the 30-day rule cannot be applied on its own — you will be asked for it." },
  ])("left $left", ({ left, want }) => {
    const question = bringBackQuestion(rita({ leftOn: left }), NO_SPAN, TODAY);
    expect(question.text).toContain(want);
    expect(question.warned).toBe(false);
  });

  it.each([
    { why: "seen driving 40 days ago, left 10 days ago", last: "2026-06-21", left: "2026-07-21", warned: true },
    { why: "seen driving 30 days ago", last: "2026-07-01", left: "2026-07-21", warned: false },
    { why: "seen only before his hire day", last: "2024-01-02", left: "2026-07-21", warned: false },
    { why: "left more than 30 days ago already", last: "2026-01-02", left: "2026-05-01", warned: false },
  ])("warns when $why: $warned", ({ last, left, warned }) => {
    const question = bringBackQuestion(rita({ leftOn: left }), { ...NO_SPAN, lastDvirDay: last }, TODAY);
    expect(question.warned).toBe(warned);
    if (warned) {
      expect(question.text).toBe(
        "Motive last saw Rita Retired drive on Jun 21, 2026 — 40 days ago. If he left then, this is a re-hire: correct the leaving day first with “Correct the dates”. Press Cancel to do that.\n\nBring Rita Retired back?\n\nHe left 10 days ago — within 30 days, so he simply returns. Nothing in his file is asked for again.",
      );
    }
  });

  it("names Motive in the leaving-day question only once the duty span was read", () => {
    const tail =
      "\n\nThe 30-day re-hire rule (49 CFR 382.301(b)) and the three years his file is kept (391.51(d)) both count from this day, so give the day he really left — not the day this button is pressed.";
    expect(leavingDayQuestion("Rita", null)).toBe(`When did Rita leave? Write the day as YYYY-MM-DD.${tail}`);
    expect(leavingDayQuestion("Rita", NO_SPAN)).toBe(`When did Rita leave? Write the day as YYYY-MM-DD. Motive has no inspection report from Rita.${tail}`);
    expect(leavingDayQuestion("Rita", { ...NO_SPAN, lastDvirDay: "2026-07-02", lastFuelDay: "2026-07-03" })).toBe(
      `When did Rita leave? Write the day as YYYY-MM-DD. Motive last saw Rita drive on Jul 2, 2026. The last fuel bought under his name was on Jul 3, 2026.${tail}`,
    );
  });
});

describe("correcting the dates", () => {
  it.each([
    { why: "nothing differs", person: { leftOn: "2026-07-01" }, left: "2026-07-01", hired: "2024-03-04", want: { problem: SAME_DATES } },
    { why: "no leaving day at all", person: {}, left: "", hired: "2024-03-05", want: { problem: LEFT_NEVER_RECORDED } },
    {
      why: "a start after the leaving day",
      person: { leftOn: "2026-07-01" },
      left: "",
      hired: "2026-07-02",
      want: { problem: "He cannot have left on Jul 1, 2026 if he started on Jul 2, 2026. Check the two dates. Nothing was changed." },
    },
    { why: "only the hire day", person: { leftOn: "2026-07-01" }, left: "2026-07-01", hired: "2024-03-05", want: { changes: { hiredOn: "2024-03-05" } } },
    { why: "a leaving day given where none was", person: {}, left: "2026-07-01", hired: "", want: { changes: { leftOn: "2026-07-01" } } },
  ])("$why", ({ person, left, hired, want }) => {
    expect(dateChanges(rita(person), left, hired)).toEqual(want);
  });

  it.each([
    { typed: "   ", want: { problem: NO_REASON } },
    { typed: "x".repeat(301), want: { problem: REASON_TOO_LONG } },
    { typed: ` ${"x".repeat(300)} `, want: { reason: "x".repeat(300) } },
  ])("a reason of $typed.length characters", ({ typed, want }) => {
    expect(checkReason(typed)).toEqual(want);
  });
});

/** A user who answers the questions in turn: true/false for a confirmation, a text or null for a prompt. */
function answers(...replies: (boolean | string | null)[]) {
  const asked: { kind: "confirm" | "prompt"; text: string; initial?: string }[] = [];
  const next = () => {
    if (replies.length === 0) throw new Error("asked one question too many");
    return replies.shift()!;
  };
  return {
    asked,
    ask: {
      confirm: (text: string) => {
        asked.push({ kind: "confirm", text });
        return next() as boolean;
      },
      prompt: (text: string, initial: string) => {
        asked.push({ kind: "prompt", text, initial });
        return next() as string | null;
      },
    },
  };
}

function server(overrides: Partial<Record<keyof EmploymentServer, () => Promise<unknown>>> = {}) {
  const fake = {
    dutySpan: vi.fn(overrides.dutySpan ?? (async () => ({ lastDvirAt: "2026-07-20T18:00:00Z" }))),
    giveBack: vi.fn(overrides.giveBack ?? (async () => ({ rehired: false }))),
    leave: vi.fn(overrides.leave ?? (async () => null)),
    correctDates: vi.fn(overrides.correctDates ?? (async () => null)),
    hiredOn: vi.fn(overrides.hiredOn ?? (async () => null)),
  };
  return fake;
}

describe("the employment flows", () => {
  it("brings a driver back whose leaving day was not recorded, asking for it with Motive's last day as the default", async () => {
    const user = answers(true, "2026-07-20");
    const service = server({ giveBack: async () => ({ rehired: true }) });
    const outcome = await bringBack(rita(), { ask: user.ask, server: service, today: TODAY });
    expect(user.asked[1]).toMatchObject({ kind: "prompt", initial: "2026-07-20" });
    expect(service.giveBack).toHaveBeenCalledWith("u6", { leftOn: "2026-07-20" });
    expect(outcome).toEqual({
      kind: "done",
      rehired: true,
      text: "Rita Retired is back as a re-hire. His file now asks for the once-per-employment papers again — open it to see which.",
    });
  });

  it.each([
    { why: "No to a warned question", person: { leftOn: "2026-07-21" }, span: { lastDvirAt: "2026-06-01" }, replies: [false], want: { kind: "note", text: CORRECT_FIRST } },
    { why: "No to a plain question", person: { leftOn: "2026-07-21" }, span: {}, replies: [false], want: { kind: "stopped" } },
    { why: "Cancel on the leaving day", person: {}, span: {}, replies: [true, null], want: { kind: "stopped" } },
    { why: "a leaving day of tomorrow", person: {}, span: {}, replies: [true, "2026-08-01"], want: { kind: "problem", text: LEFT_IN_FUTURE } },
  ])("sends nothing after $why", async ({ person, span, replies, want }) => {
    const service = server({ dutySpan: async () => span });
    expect(await bringBack(rita(person), { ask: answers(...replies).ask, server: service, today: TODAY })).toEqual(want);
    expect(service.giveBack).not.toHaveBeenCalled();
  });

  it("brings him back without a duty span, and says what the server refused", async () => {
    const user = answers(true, "2026-07-01");
    const refused = server({ dutySpan: async () => Promise.reject(new Error("down")), giveBack: async () => Promise.reject(new ApiError(409, "He is on the roster already.")) });
    expect(await bringBack(rita(), { ask: user.ask, server: refused, today: TODAY })).toEqual({ kind: "problem", text: "He is on the roster already." });
    expect(user.asked[1].text).not.toContain("Motive");
    expect(user.asked[1].initial).toBe("");

    const silent = server({ giveBack: async () => Promise.reject(new TypeError("Failed to fetch")) });
    expect(await bringBack(rita({ leftOn: "2026-07-30" }), { ask: answers(true).ask, server: silent, today: TODAY })).toEqual({ kind: "problem", text: RETURN_FAILED });
    expect(silent.giveBack).toHaveBeenCalledWith("u6", {});
  });

  it("moves a driver to Past drivers as of the day typed, after asking", async () => {
    const user = answers("2026-07-29", true);
    const service = server({ dutySpan: async () => ({}) });
    const outcome = await leaveCompany(rita(), { ask: user.ask, server: service, today: TODAY });
    expect(user.asked[0].initial).toBe(TODAY);
    expect(user.asked[1].text).toMatch(/^Move Rita Retired to Past drivers as of Jul 29, 2026\?/);
    expect(service.leave).toHaveBeenCalledWith("u6", { on: "2026-07-29" });
    expect(outcome).toEqual({ kind: "done", text: "Rita Retired is in Past drivers as of Jul 29, 2026. His file is kept; nothing was removed." });
  });

  it("refuses an unchanged correction before the reason is asked", async () => {
    const user = answers("", "");
    const service = server();
    const outcome = await correctDates(rita({ leftOn: "2026-07-01" }), { ask: user.ask, server: service, today: TODAY });
    expect(outcome).toEqual({ kind: "problem", text: SAME_DATES });
    expect(user.asked).toHaveLength(2);
    expect(service.correctDates).not.toHaveBeenCalled();
  });

  it("sends only the days that changed, with the reason", async () => {
    const user = answers("2026-07-20", "2024-03-04", " Motive last saw him on Jul 20 ");
    const service = server();
    const outcome = await correctDates(rita({ leftOn: "2026-07-28" }), { ask: user.ask, server: service, today: TODAY });
    expect(user.asked[0].initial).toBe("2026-07-28");
    expect(user.asked[1].text).toContain(" It is recorded as Mar 4, 2024.");
    expect(service.correctDates).toHaveBeenCalledWith("u6", { leftOn: "2026-07-20", reason: "Motive last saw him on Jul 20" });
    expect(outcome).toEqual({
      kind: "done",
      text: "Rita Retired's dates are corrected: left on Jul 20, 2026. The 30-day re-hire rule and the three years his file is kept now count from the day he left. The change is kept on his file with your name and the reason.",
    });
  });

  it.each([
    { why: "a start in the future", replies: ["", "2026-08-02"], want: STARTED_IN_FUTURE },
    { why: "a leaving day that is no day", replies: ["2026-13-01"], want: NOT_A_DAY },
  ])("refuses $why", async ({ replies, want }) => {
    const outcome = await correctDates(rita({ leftOn: "2026-07-28" }), { ask: answers(...replies).ask, server: server(), today: TODAY });
    expect(outcome).toEqual({ kind: "problem", text: want });
  });

  it("takes a hire day ahead of today, and refuses a text that is no day", async () => {
    const service = server();
    expect(await setHiredOn(rita(), { ask: answers("2026-08-03").ask, server: service, today: TODAY })).toEqual({
      kind: "done",
      text: "Rita Retired started on 2026-08-03. The yearly papers in the file now count from that day.",
    });
    expect(service.hiredOn).toHaveBeenCalledWith("u6", { on: "2026-08-03" });
    expect(await setHiredOn(rita(), { ask: answers("next week").ask, server: service, today: TODAY })).toEqual({ kind: "problem", text: NOT_A_HIRE_DAY });
  });
});
