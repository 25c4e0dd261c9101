// The text-message phone's readers and sentences.
import { describe, expect, it } from "vitest";
import {
  connectAction,
  connectedLine,
  expiryText,
  newlyConnected,
  phoneLine,
  readTestText,
  readTextPhoneStatus,
  refusedText,
  stateLine,
  type TextPhoneStatus,
} from "@/settings/text-messages-model";

const NOW = Date.parse("2026-03-05T21:00:00Z");
const ZONE = "America/Phoenix";
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

const status = (fields: Record<string, unknown> = {}) => readTextPhoneStatus({ state: "not_connected", ...fields }) as TextPhoneStatus;
const code = { qrData: "corvessa://pair?code=abc", expiresAt: "2026-03-05T21:07:00Z", startedByName: "Olive Office" };

describe("the status as read", () => {
  it.each([
    ["a state none of the four", { state: "paired" }, null],
    ["no state", {}, null],
    ["a list", [], null],
  ])("%s is unreadable", (_, answer, read) => expect(readTextPhoneStatus(answer)).toBe(read));

  it.each([
    ["a whole code", code, code],
    ["a code without its text", { ...code, qrData: "" }, null],
    ["a code whose expiry is no time", { ...code, expiresAt: "soon" }, null],
  ])("keeps %s only when both parts are valid", (_, pairing, kept) => expect(status({ state: "pairing", pairing }).pairing).toEqual(kept));

  it("keeps no code outside the pairing and connected states, and counts a wrong-typed field as absent", () => {
    const read = status({ state: "not_connected", pairing: code, phone: { name: 7, online: "yes", lastSeenAt: "yesterday" }, textNewItems: "true" });
    expect([read.pairing, read.phone, read.textNewItems]).toEqual([null, { name: null, online: null, lastSeenAt: null }, false]);
  });
});

describe("what the section says", () => {
  it.each([
    ["unavailable", status({ state: "unavailable" }), { text: "Texting through a phone is not set up on this server.", amber: false }],
    ["not connected, with Twilio", status({ twilioFallback: true }), { text: "Until a phone is connected, texts to drivers go out through Twilio, as they do now.", amber: false }],
    ["not connected, without it", status(), { text: "Until a phone is connected, no texts go out to drivers.", amber: true }],
    ["pairing", status({ state: "pairing", pairing: code }), { text: "On the fleet’s Android phone, open Corvessa and scan this code.", amber: false }],
    ["the service's own sentence", status({ message: " Corvessa is down for maintenance. " }), { text: "Corvessa is down for maintenance.", amber: false }],
    ["connected", status({ state: "connected" }), null],
    ["connected and refused, whatever the service says", status({ state: "connected", refusedAt: ago(MIN), message: "Refused." }), null],
  ])("%s", (_, read, line) => expect(stateLine(read)).toEqual(line));

  it.each([
    ["not connected", status(), false, "Connect a phone", null],
    ["pairing", status({ state: "pairing" }), false, "Get a new code", null],
    ["connected with a code shown", status({ state: "connected" }), true, "Get a new code", null],
    ["connected and refused", status({ state: "connected", refusedAt: ago(MIN) }), false, "Connect the phone again", null],
    ["connected", status({ state: "connected" }), false, "Connect a different phone", "Connect a different phone? The current phone keeps sending the fleet’s texts until the new one scans the code."],
  ])("the connect button %s", (_, read, codeShown, label, question) => expect(connectAction(read, codeShown)).toEqual({ label, question }));

  it.each([
    [{ name: "Pixel 7", online: true }, "Pixel 7 · online"],
    [{ online: false, lastSeenAt: ago(30 * 1000) }, "The fleet’s phone · offline, last seen just now"],
    [{ online: false, lastSeenAt: ago(59 * MIN) }, "The fleet’s phone · offline, last seen 59 min ago"],
    [{ online: false, lastSeenAt: ago(60 * MIN) }, "The fleet’s phone · offline, last seen 1 hr ago"],
    [{ online: false, lastSeenAt: ago(5 * 60 * MIN) }, "The fleet’s phone · offline, last seen 5 hrs ago"],
    [{ online: false, lastSeenAt: ago(24 * 60 * MIN) }, "The fleet’s phone · offline, last seen 1 day ago"],
    [{ online: false, lastSeenAt: ago(30 * 24 * 60 * MIN) }, "The fleet’s phone · offline, last seen on Feb 3, 2026"],
    [{ online: false }, "The fleet’s phone · offline"],
    [{ name: "Pixel 7" }, "Pixel 7 · Corvessa does not report this phone’s state right now"],
    [null, "The fleet’s phone · Corvessa does not report this phone’s state right now"],
  ])("the phone %j reads %j", (phone, line) => expect(phoneLine(status({ state: "connected", phone }).phone, NOW, ZONE)).toBe(line));

  it.each([
    [{ connectedAt: "2026-03-01T17:00:00Z", connectedByName: "Olive Office" }, "Connected on Mar 1, 2026 by Olive Office"],
    [{ connectedAt: "2026-03-01T17:00:00Z" }, "Connected on Mar 1, 2026"],
    [{ connectedByName: "Olive Office" }, "Connected by Olive Office"],
    [{}, null],
  ])("%j", (fields, line) => expect(connectedLine(status({ state: "connected", ...fields }), ZONE)).toBe(line));

  it("says until when a code works in the fleet's time, its spaces non-breaking", () => {
    expect(expiryText("2026-03-05T21:07:00Z", ZONE)).toBe("This code works until 2:07\u00a0PM.");
    expect(expiryText("2026-03-05T07:30:00Z", ZONE)).toBe("This code works until 12:30\u00a0AM.");
  });

  it("says what a refusal asks for, with and without a code to scan", () => {
    expect(refusedText("2026-03-04T17:00:00Z", true, ZONE)).toBe(
      "Corvessa refused this fleet’s key on Mar 4, 2026, so texts to drivers are not going out through the phone. Scan the code below with the phone to connect it again.",
    );
    expect(refusedText("2026-03-04T17:00:00Z", false, ZONE)).toMatch(/phone\. The phone has to be connected again: press Connect the phone again and scan the new code with it\.$/);
  });
});

describe("reading the pairing's end and a test text", () => {
  const pairing = status({ state: "pairing", pairing: code });
  const connected = (at: string) => status({ state: "connected", connectedAt: at });
  it.each([
    ["the first connection", pairing, connected("2026-03-05T21:01:00Z"), true],
    ["a new phone in place of the old", status({ state: "connected", connectedAt: "2026-03-01T17:00:00Z", pairing: code }), connected("2026-03-05T21:01:00Z"), true],
    ["the old phone still, its code canceled elsewhere", status({ state: "connected", connectedAt: "2026-03-01T17:00:00Z", pairing: code }), connected("2026-03-01T17:00:00Z"), false],
    ["still pairing", pairing, pairing, false],
    ["no code before", status(), connected("2026-03-05T21:01:00Z"), false],
  ])("%s", (_, before, after, said) => expect(newlyConnected(before, after)).toBe(said));

  it.each([
    ["as it comes", { id: "t1", toNumber: "+1 602 555 0100", pending: true, deliveryNote: "Handed to the phone." }, { id: "t1", toNumber: "+1 602 555 0100", pending: true, deliveryNote: "Handed to the phone." }],
    ["under message", { message: { id: 7, pending: "no" } }, { id: "7", toNumber: null, pending: false, deliveryNote: null }],
    ["without an id", { toNumber: "+1 602 555 0100", pending: true }, null],
    ["a sentence", { message: "Sent." }, null],
  ])("a test text %s", (_, answer, read) => expect(readTestText(answer)).toEqual(read));
});
