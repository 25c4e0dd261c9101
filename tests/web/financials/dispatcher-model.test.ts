import { describe, expect, it } from "vitest";
import { changeLine, checkSettings, countFromMonths, feeText, formFrom, nextPayDays, payDayHint, readTypedNumber, settingsSummary, sourceLine } from "@/financials/dispatcher-model";
import { readLines, readSettings } from "@/financials/statement-model";

describe("the dispatcher summary", () => {
  it.each([
    {
      settings: { dispatcherPercent: 12.5, agentFee: 250, payDateAnchor: "2025-03-01", anchorSource: "settings", countFrom: "2025-01" },
      today: "2025-03-21",
      line: "12.5% of revenue · $250 every 2 weeks · pay days Mar 15, Mar 29 · from Jan 2025",
    },
    { settings: { dispatcherPercent: 1234.567, agentFee: 1250.5 }, today: "2025-03-21", line: "1,234.57% of revenue · $1,250.50 every 2 weeks · no pay day yet" },
  ])("reads $line", ({ settings, today, line }) => {
    expect(settingsSummary(readSettings(settings), today)).toBe(line);
  });

  it.each([
    { anchor: "2025-03-01", today: "2025-03-21", days: ["2025-03-15", "2025-03-29"] },
    { anchor: "2025-03-21", today: "2025-03-21", days: ["2025-03-21", "2025-04-04"] },
    { anchor: "2025-04-10", today: "2025-03-21", days: ["2025-03-13", "2025-03-27"] },
    { anchor: null, today: "2025-03-21", days: null },
  ])("an anchor $anchor seen on $today gives $days", ({ anchor, today, days }) => {
    expect(nextPayDays(anchor, today)).toEqual(days);
  });

  it.each([
    { settings: { payDateAnchor: "2025-03-07", anchorSource: "quarro" }, line: "Pay days follow Quarro’s pay periods.", hint: " (its newest pay day is Mar 7, 2025)." },
    { settings: { payDateAnchor: "2025-03-07", anchorSource: "settings" }, line: "Pay days counted from Mar 7, 2025, every 14 days.", hint: "." },
    { settings: {}, line: "No pay day yet: set one, or they follow Quarro once its pay periods are read.", hint: "." },
  ])("the source line of $settings", ({ settings, line, hint }) => {
    expect(sourceLine(readSettings(settings))).toBe(line);
    expect(payDayHint(readSettings(settings)).endsWith(`Leave it empty to follow Quarro’s pay periods${hint}`)).toBe(true);
  });

  it.each([
    { settings: {}, line: "Not changed here yet." },
    { settings: { updatedAt: "2025-03-05T21:07:00Z", updatedBy: "Olive Office" }, line: "Last changed by Olive Office, Mar 5, 2025, 02:07 PM MST." },
    { settings: { updatedAt: "2025-03-05T21:07:00Z" }, line: "Last changed Mar 5, 2025, 02:07 PM MST." },
  ])("the change line of $settings", ({ settings, line }) => {
    expect(changeLine(readSettings(settings), "America/Phoenix").replace(/\u202f/g, " ")).toBe(line);
  });

  it("offers every month of the answer and the current one, in order", () => {
    const month = (value: string) => ({ month: value, hasBankLines: true, lines: readLines({}) });
    const years = [{ year: 2025, change: null, totals: readLines({}), months: [month("2025-02"), month("2025-01"), month("junk")] }];
    expect(countFromMonths(years, "2024-11")).toEqual(["2024-11", "2025-01", "2025-02"]);
  });

  it("starts the form with the pay day only when it was set here", () => {
    expect(formFrom(readSettings({ dispatcherPercent: 12.5, agentFee: 250, payDateAnchor: "2025-03-07", anchorSource: "quarro" }))).toEqual({
      dispatcherPercent: "12.5",
      agentFee: "250",
      payDateAnchor: "",
      countFrom: "",
    });
    expect(formFrom(readSettings({ payDateAnchor: "2025-03-07", anchorSource: "settings" })).payDateAnchor).toBe("2025-03-07");
    expect(feeText(1250)).toBe("$1,250");
  });
});

describe("the dispatcher form", () => {
  it.each([
    ["12", 12, 0],
    [" $1,250 ", 1250, 0],
    ["12.5%", 12.5, 1],
    [".25", 0.25, 2],
    ["1 000.5", 1000.5, 1],
    ["12.", null, null],
    ["-5", null, null],
    ["", null, null],
    ["1e3", null, null],
  ])("reads %j as %s", (text, value, decimals) => {
    expect(readTypedNumber(text)).toEqual(value === null ? null : { value, decimals });
  });

  const form = { dispatcherPercent: "10", agentFee: "250", payDateAnchor: "", countFrom: "" };
  it.each([
    { change: { dispatcherPercent: "" }, field: "dispatcherPercent", message: "The dispatcher’s share is a percent from 0 to 100." },
    { change: { dispatcherPercent: "100.01" }, field: "dispatcherPercent", message: "The dispatcher’s share is a percent from 0 to 100." },
    { change: { dispatcherPercent: "12.345" }, field: "dispatcherPercent", message: "The dispatcher’s share takes at most two decimals." },
    { change: { agentFee: "100,000.01" }, field: "agentFee", message: "The agent settlement is an amount from $0 to $100,000." },
    { change: { agentFee: "1.005" }, field: "agentFee", message: "The agent settlement is to the cent: at most two decimals." },
    { change: { payDateAnchor: "2025-02-30" }, field: "payDateAnchor", message: "The pay day is not a real day." },
    { change: { countFrom: "2025-13" }, field: "countFrom", message: "Choose the month to count the dispatcher from." },
    { change: { dispatcherPercent: "x", agentFee: "x" }, field: "dispatcherPercent", message: "The dispatcher’s share is a percent from 0 to 100." },
  ])("refuses $change: $message", ({ change, field, message }) => {
    expect(checkSettings({ ...form, ...change })).toEqual({ ok: false, field, message });
  });

  it("sends what it read", () => {
    expect(checkSettings({ dispatcherPercent: "100", agentFee: "$1,250", payDateAnchor: " 2025-03-07 ", countFrom: "2025-01" })).toEqual({
      ok: true,
      body: { dispatcherPercent: 100, agentFee: 1250, payDateAnchor: "2025-03-07", countFrom: "2025-01" },
    });
    expect(checkSettings(form)).toEqual({ ok: true, body: { dispatcherPercent: 10, agentFee: 250, payDateAnchor: null, countFrom: null } });
  });
});
