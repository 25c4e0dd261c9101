import { describe, expect, test } from "vitest";
import {
  cardHead,
  detailLine,
  listedTemplates,
  needsIt,
  outstanding,
  policyFileName,
  previewPath,
  readDrivers,
  readRequests,
  readTemplates,
  resultText,
  sendResult,
  standingBadge,
  standingOf,
  templateStandings,
  type SendResult,
  type Template,
} from "@/documents/templates-model";

const NOW = Date.parse("2026-03-20T12:00:00Z");
const daysAgo = (days: number) => new Date(NOW - days * 86_400_000 - 60_000).toISOString();

const [consent, policy] = readTemplates({
  items: [
    { code: "MVR_CONSENT", label: "MVR consent", version: 3, producesTypeCode: "MVRC", order: 1 },
    {
      code: "COMPANY_POLICY:p1",
      label: "Drug policy",
      version: "9f8e7d6c5b4a39281706",
      producesTypeCode: "ACK",
      order: 2,
      companyPolicy: { id: "p1", title: "Drug and alcohol policy", originalName: "drug-policy.pdf" },
    },
  ],
});
const dora = { id: "u4", name: "Dora Driver" };
const mona = { id: "u2", name: "Mona Manager" };

/** A request of `dora` for the consent, at its current version unless said. */
const request = (fields: Record<string, unknown>) => ({ templateCode: "MVR_CONSENT", templateVersion: 3, driverUserId: "u4", ...fields });

describe("reading the answers", () => {
  test("only active templates that ask for a signature, by order then label", () => {
    const templates = readTemplates([
      { code: "B", label: "Beta", order: 2 },
      { code: "A2", label: "Alpha two", order: 1 },
      { code: "A1", label: "Alpha one", order: 1 },
      { code: "OFF", label: "Retired", active: false },
      { code: "INFO", label: "Handbook", requiresSignature: false },
      { label: "No code" },
    ]);
    expect(listedTemplates(templates).map((template) => template.code)).toEqual(["A1", "A2", "B"]);
  });

  test("drivers are the active users who drive, by name", () => {
    const drivers = readDrivers({
      items: [
        { id: "u4", name: "Dora Driver", role: "driver", active: true },
        { id: "u2", name: "Mona Manager", role: "manager", alsoDrives: true, active: true },
        { id: "u1", name: "Olive Office", role: "admin", active: true },
        { id: "u6", name: "Rita Retired", role: "driver", active: false },
      ],
    });
    expect(drivers).toEqual([dora, mona]);
  });

  test("a company policy is known by its policy or its code", () => {
    expect(policy.companyPolicy?.id).toBe("p1");
    expect(readTemplates([{ code: "company_policy:x" }]).map((template) => cardHead(template, []).line)).toEqual([
      "Company policy · PDF … · filed as —",
    ]);
  });
});

describe("a driver's standing", () => {
  const standing = (requests: Record<string, unknown>[], template: Template = consent) =>
    standingOf(template, dora, readRequests(requests), NOW);

  test.each<[string, Record<string, unknown>[], string, string]>([
    ["nothing sent", [], "not_sent", "Never sent"],
    ["signed the current version", [request({ status: "signed", requestedAt: daysAgo(30) })], "signed", "Signed"],
    ["sent today", [request({ status: "sent", requestedAt: daysAgo(0) })], "waiting", "Waiting 0 days"],
    ["sent a day ago", [request({ status: "sent", requestedAt: daysAgo(1) })], "waiting", "Waiting 1 day"],
    ["sent without a date", [request({ status: "sent" })], "waiting", "Waiting"],
    ["sent 7 days ago", [request({ status: "sent", requestedAt: daysAgo(7) })], "chase", "No answer 7 days"],
    ["sent 13 days ago", [request({ status: "sent", requestedAt: daysAgo(13) })], "chase", "No answer 13 days"],
    ["sent 14 days ago", [request({ status: "sent", requestedAt: daysAgo(14) })], "overdue", "Overdue 14 days"],
    ["signed version 2 of 3", [request({ status: "signed", templateVersion: 2, requestedAt: daysAgo(400) })], "outdated", "Signed an older version"],
    ["a cancelled request alone", [request({ status: "cancelled", requestedAt: daysAgo(3) })], "not_sent", "Never sent"],
    [
      "declined stays declined after a newer older-version signature",
      [request({ status: "declined", requestedAt: daysAgo(20) }), request({ status: "signed", templateVersion: 2, requestedAt: daysAgo(2) })],
      "declined",
      "Declined",
    ],
    [
      "the newest sent request gives the days",
      [request({ status: "sent", requestedAt: daysAgo(20) }), request({ status: "sent", requestedAt: daysAgo(2) })],
      "waiting",
      "Waiting 2 days",
    ],
    [
      "another driver's and another template's requests do not count",
      [request({ status: "signed", driverUserId: "u2" }), request({ status: "signed", templateCode: "OTHER" })],
      "not_sent",
      "Never sent",
    ],
  ])("%s", (_, requests, state, badge) => {
    const found = standing(requests);
    expect(found.state).toBe(state);
    expect(standingBadge(found).label).toBe(badge);
  });

  test("the badges' colours are the document states'", () => {
    const tones = ["signed", "overdue", "declined", "not_sent"].map((state) => standingBadge({ state: state as never, days: 3 }).tone);
    expect(tones).toEqual(["green", "orange", "red", "grey"]);
  });

  test("only who needs it: never sent and an older version", () => {
    const outdated = standing([request({ status: "signed", templateVersion: 2 })]);
    expect(needsIt(outdated)).toBe(true);
    expect(needsIt(standing([]))).toBe(true);
    expect(needsIt(standing([request({ status: "sent", requestedAt: daysAgo(20) })]))).toBe(false);
  });
});

describe("lines of the page", () => {
  const requests = readRequests([
    request({ status: "sent", requestedAt: daysAgo(15) }),
    request({ status: "signed", driverUserId: "u2", requestedAt: daysAgo(40), signedAt: "2026-02-10T17:30:00Z", signature: { byName: "Mona Manager" }, documentId: "d9" }),
    { templateCode: "COMPANY_POLICY:p1", templateVersion: "0a1b2c3d4e5f60718293", driverUserId: "u4", status: "signed", requestedAt: daysAgo(90), signedAt: "2025-12-20T15:00:00Z" },
  ]);

  test("the outstanding list: highest weight, then the longest wait, then the name", () => {
    const all = [consent, policy].flatMap((template) => templateStandings(template, [dora, mona], requests, NOW));
    expect(outstanding(all).map((one) => [one.driver.name, one.template.label, one.state])).toEqual([
      ["Dora Driver", "MVR consent", "overdue"],
      ["Mona Manager", "Drug policy", "not_sent"],
      ["Dora Driver", "Drug policy", "outdated"],
    ]);
  });

  test("a card's head: its version line, the count signed and the worst state without days", () => {
    const standings = templateStandings(consent, [dora, mona], requests, NOW);
    expect(cardHead(consent, standings)).toEqual({ line: "Version 3 · filed as MVRC", signed: "1 of 2 signed", badge: { label: "Overdue", tone: "orange" } });
    const policyHead = cardHead(policy, templateStandings(policy, [], requests, NOW));
    expect(policyHead).toEqual({ line: "Company policy · PDF 9f8e7d6c5b4a… · filed as ACK", signed: "0 of 0 signed", badge: { label: "Everybody signed", tone: "green" } });
  });

  test.each<[string, Template, typeof dora, string, string | null]>([
    ["signed, filed", consent, mona, "Signed on Feb 10, 2026, 10:30 AM MST by Mona Manager", "/documents?type=MVRC&driverUserId=u2"],
    ["sent", consent, dora, `Sent ${"Mar 5, 2026"}`, null],
    ["an earlier PDF of a policy", policy, dora, "Signed an earlier PDF (0a1b2c3d4e5f…) on Dec 20, 2025, 08:00 AM MST", null],
    ["never sent", policy, mona, "Never sent", null],
  ])("the detail line: %s", (_, template, driver, text, fileHref) => {
    expect(detailLine(standingOf(template, driver, requests, NOW))).toEqual({ text, fileHref });
  });

  test("an older version of a plain template names it, or says it was earlier", () => {
    const older = (version: unknown) => detailLine(standingOf(consent, dora, readRequests([request({ status: "signed", templateVersion: version })]), NOW)).text;
    expect(older(2)).toBe("Signed version 2");
    expect(older(null)).toBe("Signed an earlier version");
  });

  test("the preview names the first driver chosen; the policy's file name ends in .pdf once", () => {
    expect(previewPath(policy, "u 4")).toBe("/documents/templates/COMPANY_POLICY%3Ap1/preview?driverUserId=u%204");
    expect(previewPath(consent, null)).toBe("/documents/templates/MVR_CONSENT/preview");
    expect(policyFileName(policy)).toBe("drug-policy.pdf");
    expect(policyFileName({ ...policy, companyPolicy: { id: "p1", title: null, originalName: null } })).toBe("ACK.pdf");
  });
});

describe("the result of sending", () => {
  const sent = (name: string, notice?: unknown) => sendResult(name, { answer: notice === undefined ? {} : { notice } });
  const failed = (name: string | null, message: string | null) => sendResult(name, { failure: message });

  test.each<[string, SendResult[], string]>([
    ["nobody", [], "Nobody was selected."],
    ["one", [sent("Dora Driver", { delivered: true })], "Sent to 1 driver."],
    ["all of two", [sent("Dora Driver"), sent("Mona Manager")], "Sent to 2 drivers."],
    [
      "one failed, one not told",
      [sent("Dora Driver", { delivered: false, reason: "No phone on file" }), failed("Mona Manager", "Forbidden resource"), failed(null, null)],
      "Sent to 1 of 3. Failed: Mona Manager — Forbidden resource; this driver — The send failed. Waiting, but not notified: Dora Driver — No phone on file.",
    ],
    ["not told, no reason", [sent("Dora Driver", { delivered: false })], "Sent to 1 driver. Waiting, but not notified: Dora Driver."],
  ])("%s", (_, results, text) => {
    expect(resultText(results)).toBe(text);
  });
});
