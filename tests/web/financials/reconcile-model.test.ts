import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  accountOption,
  checkResolution,
  compareTotals,
  discrepancyHint,
  discrepancyOrder,
  discrepancyTitle,
  isMissingRoute,
  itemPath,
  matchedHint,
  monthBefore,
  monthChoices,
  quickbooksAccounts,
  quickbooksBlocker,
  quickbooksCard,
  quickbooksConnectAddress,
  quickbooksReturn,
  readQuickBooksStatus,
  readReconcileReport,
  reportReadLine,
  resolutionBody,
  resolutionState,
  rowLabel,
  sectionSummary,
  statusLine,
  stripQuickbooksReturn,
} from "@/financials/reconcile-model";

const M = "\u2212";
const NOW = Date.parse("2025-04-10T12:00:00Z");
const DAY = 86_400_000;

const status = (fields: Record<string, unknown> = {}) =>
  readQuickBooksStatus({ configured: true, connected: true, environment: "production", bankAccount: { id: 35, name: " Checking " }, ...fields })!;

describe("the QuickBooks connection", () => {
  it("reads a status defensively", () => {
    expect(readQuickBooksStatus("nope")).toBeNull();
    expect(readQuickBooksStatus({ configured: "yes", environment: "staging", companyName: "  ", bankAccount: { id: 35 } })).toMatchObject({
      configured: false,
      environment: null,
      companyName: null,
      bankAccount: { id: "35", name: "The chosen bank account" },
    });
  });

  it.each([
    { fields: { configured: false }, blocker: { sentence: "QuickBooks is not set up on this server.", link: null } },
    { fields: { connected: false, lastError: "Intuit refused the token." }, blocker: { sentence: "Intuit refused the token.", link: "Open Settings" } },
    { fields: { connected: false }, blocker: { sentence: "QuickBooks is not connected yet.", link: "Connect it in Settings" } },
    {
      fields: { refreshTokenExpiresAt: new Date(NOW - 1000).toISOString() },
      blocker: { sentence: "The connection to QuickBooks has run out.", link: "Connect it again in Settings" },
    },
    { fields: { bankAccount: null }, blocker: { sentence: "No bank account is chosen to reconcile yet.", link: "Choose it in Settings" } },
    { fields: { refreshTokenExpiresAt: new Date(NOW + DAY).toISOString() }, blocker: null },
  ])("blocks $fields with $blocker", ({ fields, blocker }) => {
    expect(quickbooksBlocker(status(fields), NOW)).toEqual(blocker);
  });

  it.each([
    { days: 13, line: true },
    { days: 15, line: false },
  ])("a connection running out in $days days adds the line: $line", ({ days, line }) => {
    const card = quickbooksCard(status({ refreshTokenExpiresAt: new Date(NOW + days * DAY).toISOString() }), NOW, "UTC");
    expect(card.lines.some((text) => text.startsWith("The connection runs out on"))).toBe(line);
  });

  it("draws the card of a connected sandbox", () => {
    const card = quickbooksCard(
      status({ environment: "sandbox", companyName: "Sandbox Co", connectedByName: "Olive Office", connectedAt: "2025-04-01T15:00:00Z", lastReadAt: "2025-04-09T21:07:00Z" }),
      NOW,
      "America/Phoenix",
    );
    expect(card).toEqual({
      kind: "connected",
      headline: "Connected to QuickBooks Online — Sandbox · Sandbox Co",
      sandboxNote: "Sandbox: Intuit’s test company, not the company’s real books.",
      lines: ["Connected by Olive Office on Apr 1, 2025.", "Bank account: Checking.", expect.stringMatching(/^Last read from QuickBooks: Apr 9, 2025, 02:07.PM MST\.$/)],
      problem: null,
      reconnect: null,
    });
    const expired = quickbooksCard(status({ refreshTokenExpiresAt: "2025-04-01T00:00:00Z", lastError: "x" }), NOW);
    expect([expired.problem, expired.reconnect]).toEqual(["The connection to QuickBooks has run out. Connect again to go on reconciling.", "needed"]);
    expect(quickbooksCard(status({ connected: false, environment: "sandbox", lastError: "Nope" }), NOW)).toMatchObject({ kind: "not-connected", problem: "Nope", lines: [expect.any(String), "This server connects to Intuit’s sandbox: a test company, not the real books."] });
  });

  it.each([
    ["quickbooks=connected", "ok", "QuickBooks is connected."],
    ["quickbooks=error&reason=Access_Denied", "problem", "QuickBooks was not connected: access was not allowed on Intuit’s page. Nothing was changed."],
    ["quickbooks=error&reason=state_mismatch", "problem", "QuickBooks was not connected: the answer from Intuit came too late, or belonged to another attempt. Press Connect QuickBooks again."],
    ["quickbooks=error&reason=not_configured", "problem", "QuickBooks is not set up on this server."],
    ["quickbooks=error", "problem", "QuickBooks was not connected: Intuit did not finish the connection. Nothing was changed. Try again in a minute."],
  ])("reads the return %s", (query, tone, sentence) => {
    expect(quickbooksReturn(query)).toEqual({ tone, sentence });
  });

  it("strips the return and keeps the rest of the query", () => {
    expect(quickbooksReturn("tab=reconcile")).toBeNull();
    expect(stripQuickbooksReturn("?tab=x&quickbooks=error&reason=denied")).toBe("?tab=x");
    expect(stripQuickbooksReturn("quickbooks=connected")).toBe("");
  });

  it.each([
    ["https://appcenter.intuit.com/connect/oauth2?client_id=a&state=b", "https://appcenter.intuit.com/connect/oauth2?client_id=a&state=b"],
    ["https://appcenter.intuit.com/connect/oauth2/more", "https://appcenter.intuit.com/connect/oauth2/more"],
    ["http://appcenter.intuit.com/connect/oauth2", null],
    ["https://evil.example.com/connect/oauth2", null],
    ["https://appcenter.intuit.com:8443/connect/oauth2", null],
    ["https://appcenter.intuit.com:443/connect/oauth2", null],
    ["https://user:pw@appcenter.intuit.com/connect/oauth2", null],
    ["https://appcenter.intuit.com/connect/oauth2x", null],
    ["not a url", null],
    [42, null],
  ])("a connect address %j opens %s", (url, opened) => {
    expect(quickbooksConnectAddress({ url })).toBe(opened);
  });

  it("lists the accounts active first, then by name", () => {
    const accounts = quickbooksAccounts({ items: [{ id: 2, name: "Savings", active: false }, { id: 3, currentBalance: -5 }, { id: 1, name: "Checking", currentBalance: 1250 }, { name: "no id" }] });
    expect(accounts.map(accountOption)).toEqual(["Account 3 · \u2212$5.00", "Checking · $1,250.00", "Savings (inactive)"]);
  });

  it.each([
    [new ApiError(404, "Cannot GET /api/v1/quickbooks/status"), true],
    [new ApiError(404, "Cannot PATCH /x"), true],
    [new ApiError(404, "No such month."), false],
    [new ApiError(500, "Cannot GET /x"), false],
    [new Error("Cannot GET /x"), false],
  ])("%s is the missing route: %s", (error, missing) => {
    expect(isMissingRoute(error)).toBe(missing);
  });
});

const REPORT = {
  month: "2025-03",
  bankAccount: { id: "35", name: "Checking" },
  books: "books-1",
  read: { at: "2025-04-09T21:07:00Z" },
  bank: { count: 3, inCents: 100010, out: 400.05 },
  quickbooks: { count: 3, in: 1000.1, outCents: -40000 },
  matched: [
    { bank: { id: "b2", date: "2025-03-03", amount: -40 }, quickbooks: { key: "q2", date: "2025-03-10", amount: -40, type: "Check", num: 1001, name: "Pilot" } },
    { bank: { id: "b1", date: "2025-03-02", amount: 1000.1 }, quickbooks: { key: "q1", date: "2025-03-02", amount: 1000.1 }, daysApart: -0.4 },
    { bank: { id: "b1" }, quickbooks: { key: "q1" } },
  ],
  bankOnly: [
    { id: "b9", date: "2025-03-20", amount: -12.5, description: "Fee", reference: "77", resolution: "timing", resolutionNote: "Clears in April" },
    { key: "bank:b8", date: "2025-03-20", amount: -300, resolution: { reason: "other", note: "Owner", resolvedByName: "Olive Office", resolvedAt: "2025-04-09T21:07:00Z" } },
    { id: "b9", amount: 1 },
    { description: "no key" },
  ],
  quickbooksOnly: [{ key: "q9", date: "2025-03-31", amount: 50, type: "Deposit", memo: "Cash", split: "Sales", cleared: "R" }],
};

describe("the month's report", () => {
  const report = readReconcileReport(REPORT, "2025-02")!;

  it("reads the sides in dollars, from cents where given", () => {
    expect(report.bank).toEqual({ count: 3, in: 1000.1, out: 400.05 });
    expect(report.quickbooks).toEqual({ count: 3, in: 1000.1, out: 400 });
    expect(report).toMatchObject({ month: "2025-03", books: "books-1", readAt: "2025-04-09T21:07:00Z", bankLines: 3 });
    expect(readReconcileReport({ month: "March" }, "2025-02")!.month).toBe("2025-02");
    expect(readReconcileReport([], "2025-02")).toBeNull();
  });

  it("keeps the first of entries with the same key and counts the days apart", () => {
    expect(report.matched.map((pair) => [pair.key, pair.days])).toEqual([
      ["bank:b2|q2", 7],
      ["bank:b1|q1", 0],
    ]);
    expect(report.bankOnly.map((item) => [item.key, item.resolution?.resolution, item.resolution?.note])).toEqual([
      ["bank:b9", "timing", "Clears in April"],
      ["bank:b8", "other", "Owner"],
    ]);
    expect(report.bankOnly[1].entry).toMatchObject({ id: "b8" });
    expect(report.quickbooksOnly[0].entry).toMatchObject({ cleared: "reconciled" });
  });

  it("gives a difference of −$0.05 when QuickBooks is $0.05 higher", () => {
    expect(compareTotals(report.bank, report.quickbooks)).toEqual({
      bankNet: 600.05,
      booksNet: 600.1,
      difference: -0.05,
      balanced: false,
      sentence: "QuickBooks is $0.05 higher than the bank.",
    });
    expect(compareTotals(report.bank, report.bank).sentence).toBe("The bank and QuickBooks agree to the cent.");
    expect(compareTotals({ count: 1, in: 10, out: 0 }, { count: 0, in: 0, out: 0 }).sentence).toBe("The bank is $10.00 higher than QuickBooks.");
  });

  it.each([
    { resolved: [], line: "1 of 3 discrepancies open." },
    { resolved: [["q9", { resolution: "timing", note: null, resolvedAt: null, resolvedByName: null }]], line: "All 3 discrepancies are resolved." },
    { resolved: [["bank:b9", null]], line: "2 of 3 discrepancies open." },
  ])("says $line", ({ resolved, line }) => {
    expect(statusLine(report, new Map(resolved as never))).toBe(line);
  });

  it.each([
    { report: { bankOnly: [], quickbooksOnly: [] }, line: "No discrepancies: every line matched." },
    { report: { bankOnly: [{ id: "x", resolution: "timing" }] }, line: "The one discrepancy is resolved." },
  ])("says $line", ({ report: fields, line }) => {
    expect(statusLine(readReconcileReport(fields, "2025-03")!, new Map())).toBe(line);
  });

  it("orders by date, then the larger amount, then the key", () => {
    expect([...report.bankOnly].sort(discrepancyOrder).map((item) => item.key)).toEqual(["bank:b8", "bank:b9"]);
  });

  it.each([
    { amounts: [-12.5, -300], open: 1, text: "2 lines · 1 open · $312.50 out" },
    { amounts: [50, -1], open: 0, text: "2 lines · all resolved · $50.00 in · $1.00 out" },
    { amounts: [], open: 0, text: "0 lines" },
    { amounts: [1000.1, -40], open: null, text: "2 lines · $1,000.10 in · $40.00 out" },
  ])("sums up $amounts as $text", ({ amounts, open, text }) => {
    expect(sectionSummary(amounts, open)).toBe(text);
  });

  it("writes the rows", () => {
    expect(matchedHint(report.matched[0])).toBe("QuickBooks: Check #1001 · Pilot · Mar 10, 2025 · 7 days apart");
    expect(matchedHint(report.matched[1])).toBe("QuickBooks: Mar 2, 2025 · Same day");
    expect([discrepancyTitle(report.bankOnly[0]), discrepancyHint(report.bankOnly[0])]).toEqual(["Fee", "Check #77"]);
    expect([discrepancyTitle(report.bankOnly[1]), discrepancyHint(report.bankOnly[1])]).toEqual(["No description", ""]);
    expect([discrepancyTitle(report.quickbooksOnly[0]), discrepancyHint(report.quickbooksOnly[0])]).toEqual(["Cash", "Deposit · Split: Sales · Reconciled in QuickBooks"]);
    expect(rowLabel(null, "Fee", -12.5)).toBe(`No date · Fee · ${M}$12.50`);
    expect(rowLabel("2025-03-31", "Cash", 50)).toBe("Mar 31, 2025 · Cash · +$50.00");
    expect(resolutionState(report.bankOnly[1].resolution, "America/Phoenix").replace(/\u202f/g, " ")).toBe(
      "Resolved: Other (see the note) · Olive Office · Apr 9, 2025, 02:07 PM MST",
    );
    expect(resolutionState(null)).toBe("Open");
    expect(reportReadLine(report, "America/Phoenix")).toBe("Checking · read from QuickBooks Apr 9, 2:07 PM");
    expect(reportReadLine(readReconcileReport({}, "2025-03")!, "America/Phoenix")).toBe("Read from QuickBooks");
  });
});

describe("resolving", () => {
  it.each([
    { side: "bank", reason: "", note: "", refusal: "Choose the reason first." },
    { side: "quickbooks", reason: "added_to_quickbooks", note: "", refusal: "Choose the reason first." },
    { side: "bank", reason: "added_to_quickbooks", note: "", refusal: null },
    { side: "bank", reason: "timing", note: "x".repeat(501), refusal: "The note is 501 characters long; it can be 500 at most." },
    { side: "bank", reason: "timing", note: ` ${"x".repeat(500)} `, refusal: null },
    { side: "quickbooks", reason: "other", note: "  ", refusal: "Say in the note what it was." },
  ] as const)("$side with $reason: $refusal", ({ side, reason, note, refusal }) => {
    expect(checkResolution(side, reason, note)).toBe(refusal);
  });

  it("sends the reason, the note when there is one, and the books", () => {
    expect(resolutionBody("timing", "  ", null)).toEqual({ resolution: "timing" });
    expect(resolutionBody("other", " Owner ", "books-1")).toEqual({ resolution: "other", note: "Owner", books: "books-1" });
    expect(itemPath("2025-03", "bank:b/9")).toBe("/quickbooks/reconciliation/2025-03/items/bank%3Ab%2F9");
    expect(itemPath("2025-03", "q9", "books 1", true)).toBe("/quickbooks/reconciliation/2025-03/items/q9?books=books%201");
  });
});

describe("the months", () => {
  it("starts on the month before today and offers 36 months back, plus an older chosen one", () => {
    expect(monthBefore("2025-01-15")).toBe("2024-12");
    const months = monthChoices("2025-04-10", "2019-06");
    expect(months.slice(0, 2)).toEqual(["2025-04", "2025-03"]);
    expect(months).toHaveLength(37);
    expect(months[35]).toBe("2022-05");
    expect(months[36]).toBe("2019-06");
    expect(monthChoices("2025-04-10", "2025-02")).toHaveLength(36);
  });
});
