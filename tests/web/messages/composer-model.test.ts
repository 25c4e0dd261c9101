import { describe, expect, test } from "vitest";
import {
  NOBODY_TO_SEND,
  NO_BODY,
  NO_TRAILER,
  PREVIEW_FRESH_MS,
  SHORT_TRAILER,
  START_AUDIENCE,
  audienceBody,
  audienceOf,
  bodyComplaint,
  composeKey,
  currentPreview,
  expiresAt,
  keptDays,
  newComposeId,
  noPhoneText,
  normaliseTrailer,
  pileUp,
  pileUpText,
  reachText,
  readPreview,
  readSendAnswer,
  readTrailers,
  readTrucks,
  sendButton,
  sendFailedText,
  sendRequest,
  spendText,
  trailerComplaint,
  trailerNote,
  whoExactly,
  type Preview,
} from "@/messages/composer-model";
import type { Audience } from "@/messages/messages-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const person = (name: string, fields: Record<string, unknown> = {}) => ({ userId: name.toLowerCase(), name, hasPhone: true, ...fields });
const preview = (fields: Record<string, unknown> = {}): Preview => readPreview({ recipients: [person("Ann")], smsCount: 1, segmentsPerText: 1, ...fields });
const everyone: Audience = { kind: "people", people: "all", userIds: [] };
const trailer: Audience = { kind: "unit", unitId: null, unitNumber: null, trailerNumber: "GD1908" };

describe("the audience", () => {
  test.each([
    ["everyone", START_AUDIENCE, everyone],
    ["nobody chosen", { ...START_AUDIENCE, everyone: false }, null],
    ["chosen people", { ...START_AUDIENCE, everyone: false, chosen: ["u2", "u1"] }, { kind: "people", people: "some", userIds: ["u2", "u1"] }],
    ["no truck chosen", { ...START_AUDIENCE, mode: "truck" as const }, null],
    ["a truck", { ...START_AUDIENCE, mode: "truck" as const, unitId: "v1", unitNumber: "101" }, { kind: "unit", unitId: "v1", unitNumber: "101", trailerNumber: null }],
    ["a trailer typed gd-1908", { ...START_AUDIENCE, mode: "trailer" as const, trailer: "gd-1908" }, trailer],
    ["a trailer typed g1", { ...START_AUDIENCE, mode: "trailer" as const, trailer: "g1" }, null],
  ])("%s", (_name, form, want) => {
    expect(audienceOf(form)).toEqual(want);
  });

  test.each([
    ["gd-1908", "GD1908", null],
    [" g 1 ", "G1", SHORT_TRAILER],
    ["--", "", NO_TRAILER],
  ])("the trailer %j", (typed, normalised, complaint) => {
    expect(normaliseTrailer(typed)).toBe(normalised);
    expect(trailerComplaint(typed)).toBe(complaint);
  });

  test("what the server is sent", () => {
    expect(audienceBody(trailer)).toEqual({ kind: "unit", trailerNumber: "GD1908" });
    expect(audienceBody({ kind: "unit", unitId: "v1", unitNumber: "101", trailerNumber: null })).toEqual({ kind: "unit", unitId: "v1", unitNumber: "101" });
  });

  test("the compose key: sorted ids, the unit or trailer, the trimmed body and the urgency", () => {
    expect(composeKey({ kind: "people", people: "some", userIds: ["u2", "u1"] }, " Hi ", true)).toBe('["people:some:u1,u2","Hi",true]');
    expect(composeKey(trailer, "Hi", false)).toBe('["unit::GD1908","Hi",false]');
    expect(composeKey({ kind: "unit", unitId: "v1", unitNumber: "101", trailerNumber: null }, "Hi", false)).toBe('["unit:v1:","Hi",false]');
    expect(composeKey(everyone, "Hi", false)).not.toBe(composeKey(everyone, "Ho", false));
  });

  test("the lists: trucks without trailers, trailers on a truck first, at most 12", () => {
    const trucks = readTrucks({ items: [{ id: "v1", unitNumber: "101", make: "Volvo" }, { id: "v2", unitNumber: "102" }, { id: "v4", unitNumber: "T-1", type: "trailer" }] });
    expect(trucks.map((truck) => truck.label)).toEqual(["101 — Volvo", "102"]);
    const many = Array.from({ length: 14 }, (_, n) => ({ number: `X${n + 10}` }));
    const trailers = readTrailers({ trailers: [...many, { number: "B1", onUnitNumber: "101" }, { number: "A2", onUnitNumber: "102" }] });
    expect(trailers).toHaveLength(12);
    expect(trailers.slice(0, 3).map((one) => one.number)).toEqual(["A2", "B1", "X10"]);
  });
});

describe("the compose id", () => {
  test.each([
    ["a random UUID when the browser offers one", { randomUUID: () => "uuid-1" }, /^uuid-1$/],
    ["else 16 random bytes in hex", { getRandomValues: (bytes: Uint8Array) => bytes.fill(171) }, /^(ab){16}$/],
    ["else c, the time in base 36 and ten characters", undefined, /^c[0-9a-z]+[0-9a-z]{10}$/],
  ])("%s", (_name, random, shape) => {
    expect(newComposeId(random, NOW, () => 0.5)).toMatch(shape);
  });
});

describe("the body", () => {
  test.each([
    ["empty after trimming", "  \n ", NO_BODY],
    ["500 characters", "x".repeat(500), null],
    ["501 characters", ` ${"x".repeat(501)} `, "That is 501 characters. The limit is 500 — shorten it, or call him."],
  ])("%s", (_name, body, want) => {
    expect(bodyComplaint(body)).toBe(want);
  });

  test("a lifetime is kept within 1 to 14 days", () => {
    expect([keptDays(0), keptDays(3), keptDays(30)]).toEqual([1, 3, 14]);
    expect(expiresAt(NOW, 7)).toBe("2026-03-12T18:00:00.000Z");
  });
});

describe("what the page says", () => {
  test.each([
    ["nobody", preview({ recipients: [] }), "This reaches nobody right now."],
    ["one", preview(), "This reaches 1 person."],
    ["three", preview({ recipients: [person("A"), person("B"), person("C")] }), "This reaches 3 people."],
  ])("reach: %s", (_name, given, want) => {
    expect(reachText(given)).toBe(want);
  });

  test.each([
    ["not urgent", preview({ smsCount: 3 }), false, "No text messages. This appears in the app the next time each of them opens it."],
    ["urgent with nobody to text", preview({ smsCount: 0 }), true, "No text messages — there is nobody with a phone number to send one to."],
    ["urgent, one segment", preview({ smsCount: 1 }), true, "This sends 1 text message — one text each."],
    [
      "urgent, three texts of two segments",
      preview({ smsCount: 3, segmentsPerText: 2 }),
      true,
      "This sends 3 text messages, each of them billed as 2 — 6 in all. A curly quote or an emoji is usually what does that.",
    ],
  ])("spend: %s", (_name, given, urgent, want) => {
    expect(spendText(given, urgent)).toBe(want);
  });

  test.each([
    ["not a trailer", everyone, preview(), null],
    ["the server's note", trailer, preview({ trailerNote: "On a yard." }), "On a yard."],
    ["nobody pulling it", trailer, preview({ recipients: [] }), "Nobody is pulling GD1908 right now — no text will go out. Whoever hooks it will see this in the app."],
    ["somebody pulling it", trailer, preview(), "This texts whoever is pulling GD1908 right now. Whoever hooks it later sees it in the app, not by text."],
  ])("trailer note: %s", (_name, audience, given, want) => {
    expect(trailerNote(audience, given)).toBe(want);
  });

  test.each([
    ["nobody", preview(), null],
    ["the preview's one", preview({ noPhone: ["Bo"] }), "Bo has no phone number — he will only see this in the app."],
    ["the recipients without a phone", preview({ recipients: [person("A", { hasPhone: false }), person("B", { hasPhone: false }), person("C", { hasPhone: false })] }), "A, B and C have no phone number — they will only see this in the app."],
  ])("no phone: %s", (_name, given, want) => {
    expect(noPhoneText(given)).toBe(want);
  });

  test("pile-ups from the preview and the recipients, most first", () => {
    const given = preview({
      crowded: [{ userId: "ann", name: "Ann", unacknowledged: 3 }],
      recipients: [person("Ann", { unacknowledged: 3 }), person("Bo", { unacknowledged: 6 }), person("Cy", { unacknowledged: 2 })],
    });
    const pile = pileUp(given)!;
    expect(pileUpText(pile)).toBe(
      "Bo already has 6 unacknowledged messages from the office; Ann already has 3 unacknowledged messages from the office. Retract one of those before sending another.",
    );
    expect(pileUpText(pileUp(preview({ recipients: [person("Ann", { unacknowledged: 4 })] }))!)).toBe(
      "Ann already has 4 unacknowledged messages from the office. Another one may not be read at all.",
    );
    expect(pileUp(preview({ recipients: [person("Ann", { unacknowledged: 2 })] }))).toBeNull();
  });

  test("who exactly", () => {
    const given = preview({ recipients: [person("Ann", { willText: true }), person("Bo", { hasPhone: false, reason: "on leave" }), person("Cy", { willText: true })] });
    expect(whoExactly(given, true)).toEqual(["Ann — texted", "Bo — in the app (no phone number) · on leave", "Cy — texted"]);
    expect(whoExactly(given, false)[0]).toBe("Ann — in the app");
  });
});

describe("the Send button", () => {
  const state = (change: Record<string, unknown> = {}) => ({ sending: false, body: "Hi", audience: everyone, urgent: true, preview: preview(), ...change });

  test.each([
    ["while sending", state({ sending: true }), { label: "Sending…", enabled: false, why: null }],
    ["with a body of 501 characters", state({ body: "x".repeat(501) }), { label: "Send", enabled: false, why: "That is 501 characters. The limit is 500 — shorten it, or call him." }],
    ["without a preview for the key", state({ preview: null }), { label: "Checking who this reaches…", enabled: false, why: null }],
    ["reaching nobody", state({ preview: preview({ recipients: [] }) }), { label: "Send", enabled: false, why: NOBODY_TO_SEND }],
    [
      "reaching nobody on a trailer",
      state({ audience: trailer, preview: preview({ recipients: [] }) }),
      { label: "Send", enabled: false, why: "Nobody is pulling GD1908 right now — no text will go out. Whoever hooks it will see this in the app." },
    ],
    [
      "a recipient with 6 unacknowledged",
      state({ preview: preview({ recipients: [person("Bo", { unacknowledged: 6 })] }) }),
      { label: "Send", enabled: false, why: "Bo already has 6 unacknowledged messages from the office. Retract one of those first — the server refuses a seventh." },
    ],
    ["not urgent", state({ urgent: false }), { label: "Send — in the app only, no texts", enabled: true, why: null }],
    ["urgent with nobody to text", state({ preview: preview({ smsCount: 0 }) }), { label: "Send — in the app only, nobody can be texted", enabled: true, why: null }],
    ["urgent, one text", state(), { label: "Send — 1 text message", enabled: true, why: null }],
    [
      "urgent to 3 phones of 2 segments each",
      state({ preview: preview({ recipients: [person("A"), person("B"), person("C")], smsCount: 3, segmentsPerText: 2 }) }),
      { label: "Send — 3 text messages, billed as 6", enabled: true, why: null },
    ],
  ])("%s", (_name, given, want) => {
    expect(sendButton(given)).toEqual(want);
  });

  test("a preview counts only for its own key and for two minutes", () => {
    const held = { key: "k", at: NOW, preview: preview() };
    expect(currentPreview(held, "k", NOW + PREVIEW_FRESH_MS)).not.toBeNull();
    expect(currentPreview(held, "k", NOW + PREVIEW_FRESH_MS + 1)).toBeNull();
    // One letter changed: the key differs, so Send waits for the next preview.
    expect(currentPreview(held, "k2", NOW)).toBeNull();
  });
});

describe("sending", () => {
  test("the request promises what the preview said", () => {
    const given = preview({ recipients: [person("Ann"), person("Bo", { hasPhone: false })], smsCount: 1 });
    expect(sendRequest({ composeId: "c1", audience: everyone, body: " Hi ", urgent: true, days: 30, now: NOW, preview: given })).toEqual({
      composeId: "c1",
      audience: { kind: "people", people: "all", userIds: [] },
      body: "Hi",
      urgent: true,
      expiresAt: "2026-03-19T18:00:00.000Z",
      expiresInDays: 14,
      expect: { smsCount: 1, userIds: ["ann", "bo"] },
    });
    expect(sendRequest({ composeId: "c1", audience: everyone, body: "Hi", urgent: false, days: 3, now: NOW, preview: given }).expect.smsCount).toBe(0);
  });

  test("the answer and a failure", () => {
    expect(readSendAnswer({ message: { id: "m9" }, smsSent: 2, smsPlanned: 3, duplicate: true })).toEqual({ id: "m9", sent: 2, planned: 3, again: true });
    expect(readSendAnswer({ smsSent: "2" })).toEqual({ id: null, sent: 0, planned: 0, again: false });
    expect(sendFailedText("Refused.")).toBe("Refused. Pressing Send again is safe — it will not send anything twice.");
    expect(sendFailedText(null)).toBe("The message was not sent. Pressing Send again is safe — it will not send anything twice.");
  });
});
