import { describe, expect, test } from "vitest";
import {
  acknowledgedLine,
  ageText,
  audienceLabel,
  chaseText,
  finishedText,
  isLive,
  messageHref,
  orderedRecipients,
  readMessage,
  readMessages,
  recipientState,
  sendBanner,
  urgentCounts,
  type DriverMessage,
} from "@/messages/messages-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const ago = (ms: number) => new Date(NOW - ms).toISOString();

const message = (fields: Record<string, unknown>): DriverMessage => readMessage({ id: "m1", body: "Hi", createdAt: ago(0), ...fields })!;

describe("reading", () => {
  test("a delivery comes as a status text or an object; the error falls back to deliveryError", () => {
    const read = message({
      recipients: [
        { userId: "u1", name: "Ann", delivery: { status: "failed", error: "unreachable" } },
        { userId: "u2", name: "Bo", delivery: "failed", deliveryError: "blocked" },
        { userId: "u3", name: "Cy", delivery: 5 },
      ],
    });
    expect(read.recipients.map((one) => [one.status, one.error])).toEqual([
      ["failed", "unreachable"],
      ["failed", "blocked"],
      [null, null],
    ]);
  });

  test("wrong types count as absent and lists come bare or under items", () => {
    const read = message({ urgent: "yes", acknowledgedCount: "2", audience: { kind: "crowd" }, recipients: "none" });
    expect([read.urgent, read.acknowledgedCount, read.audience, read.recipients]).toEqual([false, null, null, []]);
    expect(readMessages({ items: [{ id: "a" }, { body: "no id" }] }).map((one) => one.id)).toEqual(["a"]);
  });
});

describe("shared rules", () => {
  test.each([
    ["none", null, "Everyone it was addressed to"],
    ["everyone", { kind: "people", people: "all" }, "Everyone"],
    ["chosen people", { kind: "people", people: "some", userIds: ["u1", "u2"] }, "2 chosen"],
    ["a trailer", { kind: "unit", trailerNumber: "GD1908" }, "Whoever is pulling trailer GD1908"],
    ["a truck", { kind: "unit", unitId: "v1", unitNumber: "101" }, "Whoever is driving truck 101"],
    ["a vehicle without a number", { kind: "unit", unitId: "v1" }, "Whoever is holding the vehicle"],
  ])("audience: %s", (_name, audience, want) => {
    expect(audienceLabel(message({ audience }).audience)).toBe(want);
  });

  test.each([
    ["no expiry", {}, true, null],
    ["an unparsable expiry", { expiresAt: "soon" }, true, null],
    ["a later expiry", { expiresAt: new Date(NOW + HOUR).toISOString() }, true, null],
    ["expired", { expiresAt: ago(MINUTE) }, false, "Expired — it is off every screen. The record of it stays here."],
    ["retracted by a name", { retractedAt: ago(HOUR), retractedByName: "Olive" }, false, "Retracted by Olive — it is off every screen. The record of it stays here."],
    ["retracted by nobody known", { retractedAt: ago(HOUR) }, false, "Retracted — it is off every screen. The record of it stays here."],
  ])("live: %s", (_name, fields, live, finished) => {
    const read = message(fields);
    expect(isLive(read, NOW)).toBe(live);
    expect(finishedText(read, NOW)).toBe(finished);
  });

  const read = (count: number, total: number) => Array.from({ length: total }, (_, n) => ({ userId: `u${n}`, name: `P${n}`, acknowledgedAt: n < count ? ago(MINUTE) : null }));
  test.each([
    ["people, counted by the server", { audience: { kind: "people", people: "all" }, acknowledgedCount: 1, recipientCount: 3 }, "1 of 3 acknowledged", false],
    ["people, counted from the recipients", { audience: { kind: "people", people: "some", userIds: [] }, recipients: read(2, 2) }, "2 of 2 acknowledged", true],
    ["a truck, nobody", { audience: { kind: "unit", unitNumber: "101" }, recipients: read(0, 1) }, "Nobody has acknowledged this yet.", false],
    ["a truck, one", { audience: { kind: "unit", unitNumber: "101" }, recipients: read(1, 1) }, "1 person has acknowledged.", true],
    ["a trailer, three", { audience: { kind: "unit", trailerNumber: "T1" }, recipients: read(3, 4) }, "3 people have acknowledged.", false],
  ])("acknowledged: %s", (_name, fields, text, everyone) => {
    expect(acknowledgedLine(message(fields))).toEqual({ text, everyone });
  });

  test.each([
    [null, "under an hour"],
    [59 * MINUTE, "under an hour"],
    [HOUR, "1 hour"],
    [23 * HOUR + 59 * MINUTE, "23 hours"],
    [24 * HOUR, "1 day"],
    [49 * HOUR, "2 days"],
  ])("age of %s ms reads %s", (ms, want) => {
    expect(ageText(ms)).toBe(want);
  });
});

describe("a recipient's state", () => {
  const state = (recipient: Record<string, unknown>, fields: Record<string, unknown> = {}) => {
    const read = message({ recipients: [{ userId: "u1", name: "Dora", ...recipient }], ...fields });
    return recipientState(read.recipients[0], read, NOW);
  };

  test.each([
    ["acknowledged", { acknowledgedAt: ago(3 * HOUR), delivery: "failed" }, {}, "read", "Read", "Dora pressed the button 3 hours ago."],
    [
      "no phone",
      { delivery: "no_phone" },
      {},
      "unreachable",
      "App only — no number",
      "There is no telephone number on Dora's account, so no text was ever sent. This has only ever appeared in the app. If it matters today, call him some other way — and put a number on his account under Users.",
    ],
    ["a refused text", { delivery: { status: "failed", error: "blocked" } }, {}, "unreachable", "Text failed", "The text to Dora was refused — blocked. Assume he has not seen this."],
    ["a refused text without an error", { delivery: "failed" }, {}, "unreachable", "Text failed", "The text to Dora was refused. Assume he has not seen this."],
    ["claimed 3 minutes ago", { delivery: "claimed" }, { createdAt: ago(3 * MINUTE) }, "unreachable", "Send never came back", "The text to Dora was started and never confirmed. Treat it as not sent."],
    ["claimed 1 minute ago", { delivery: "claimed" }, { createdAt: ago(MINUTE) }, "waiting", "Not yet", "Dora has this in the app under an hour ago. He may well be driving."],
    ["urgent, texted 3 hours ago", { delivery: "sent" }, { urgent: true, createdAt: ago(3 * HOUR) }, "quiet", "No answer for 3 hours", "Dora was texted 3 hours ago and has not answered. Call him."],
    ["urgent, texted 1 hour ago", { delivery: "sent" }, { urgent: true, createdAt: ago(HOUR) }, "waiting", "Not yet", "Dora was texted 1 hour ago. He may well be driving."],
    ["not urgent, 3 hours in the app", {}, { createdAt: ago(3 * HOUR) }, "waiting", "Not yet", "Dora has this in the app 3 hours ago. He may well be driving."],
    ["not urgent, 13 hours in the app", {}, { createdAt: ago(13 * HOUR) }, "quiet", "No answer for 13 hours", "Dora has had this in the app 13 hours ago and has not answered. Call him."],
    ["no creation time counts as new", { delivery: "claimed" }, { createdAt: null }, "waiting", "Not yet", "Dora has this in the app under an hour ago. He may well be driving."],
  ])("%s", (_name, recipient, fields, tone, label, detail) => {
    expect(state(recipient, fields)).toEqual({ tone, label, detail });
  });

  test("the order: unreachable, quiet, waiting, then the latest readers first", () => {
    const read = message({
      createdAt: ago(13 * HOUR),
      recipients: [
        { userId: "early", name: "Early", acknowledgedAt: ago(10 * HOUR) },
        { userId: "waits", name: "Waits", delivery: "claimed" },
        { userId: "late", name: "Late", acknowledgedAt: ago(HOUR) },
        { userId: "gone", name: "Gone", delivery: "no_phone" },
      ],
    });
    // A claim older than two minutes never came back: unreachable, beside the missing number.
    expect(orderedRecipients(read, NOW).map(({ recipient }) => recipient.userId)).toEqual(["waits", "gone", "late", "early"]);
    const quiet = message({ createdAt: ago(13 * HOUR), recipients: [{ userId: "a", name: "A" }, { userId: "b", name: "B", delivery: "failed" }] });
    expect(orderedRecipients(quiet, NOW).map(({ state }) => state.tone)).toEqual(["unreachable", "quiet"]);
  });

  test("an urgent message counts each status it has", () => {
    const recipients = [{ delivery: "sent" }, { delivery: "sent" }, { delivery: "failed" }, { delivery: "claimed" }, {}];
    expect(urgentCounts(message({ urgent: true, recipients })).map((chip) => chip.text)).toEqual(["2 · Texted", "1 · Text failed", "1 · Sending…"]);
    expect(urgentCounts(message({ urgent: false, recipients }))).toEqual([]);
  });

  test("the text offered to the calls page", () => {
    expect(chaseText("Call in.")).toBe("This is the office. Call in. Please open the Vantrelle app and confirm you have read it.");
  });
});

describe("the result of a send", () => {
  test.each([
    ["nothing in the address", { sent: null, planned: null, again: null }, null],
    ["again, nothing owed", { sent: "0", planned: "2", again: "1" }, { text: "That had already been sent a moment ago — pressing Send again did not send it twice.", tone: "grey" }],
    [
      "again, one owed",
      { sent: "1", planned: "2", again: "1" },
      { text: "That had already been sent a moment ago — pressing Send again did not send it twice. The 1 text message it still owed went out just now.", tone: "grey" },
    ],
    ["no texts planned", { sent: "0", planned: "0", again: null }, { text: "Sent. No text messages — it is in the app.", tone: "green" }],
    [
      "fewer sent than planned",
      { sent: "1", planned: "3", again: null },
      { text: "Sent — but only 1 of 3 text messages went out. Why is said under the message; everybody else has this in the app only.", tone: "amber" },
    ],
    ["all sent", { sent: "1", planned: "1", again: null }, { text: "Sent. 1 text message went out.", tone: "green" }],
    ["numbers that are not whole read as 0", { sent: "-2", planned: "1.5", again: null }, { text: "Sent. No text messages — it is in the app.", tone: "green" }],
  ])("%s", (_name, params, want) => {
    expect(sendBanner(params)).toEqual(want);
  });

  test("the detail address carries the result", () => {
    expect(messageHref("m 1")).toBe("/messages/detail?id=m%201");
    expect(messageHref("m1", { sent: 0, planned: 0, again: false })).toBe("/messages/detail?id=m1&sent=0&planned=0");
    expect(messageHref("m1", { sent: 2, planned: 3, again: true })).toBe("/messages/detail?id=m1&sent=2&planned=3&again=1");
  });
});
