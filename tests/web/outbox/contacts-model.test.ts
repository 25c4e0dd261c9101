import { describe, expect, test } from "vitest";
import {
  CONTACT_WITHOUT_PHONE,
  EMPTY_CONTACT,
  MANUAL,
  MANUAL_NOT_E164,
  NOTHING_CHOSEN,
  NOT_E164,
  callMessage,
  callsHref,
  callsStart,
  contactBody,
  contactChoiceText,
  contactFormRefusal,
  contactLine,
  contactsPath,
  deleteQuestion,
  directionLabel,
  formOf,
  hasDetails,
  kindTone,
  lineStatus,
  otherNumber,
  readCalls,
  readContacts,
  readTexts,
  recipientOf,
  spokenLines,
} from "@/outbox/contacts-model";

const contacts = readContacts([
  { id: "ct1", name: "Dora Driver", phone: "+16025550104", kind: "driver", unitNumber: "101", active: true },
  { id: 2, name: "Acme AP", phone: null, kind: "customer", company: "Acme Foods", email: "ap@acme.example", active: false },
  { id: "ct3", name: "Odd", kind: "lawyer", active: "no" },
  { name: "no id" },
]);

describe("contacts", () => {
  test("read defensively: an entry without an id is dropped, only false is inactive", () => {
    expect(contacts.map((contact) => [contact.id, contact.active])).toEqual([
      ["ct1", true],
      ["2", false],
      ["ct3", true],
    ]);
  });

  test.each([
    ["nothing", { search: "", kind: "", active: "" }, "/contacts"],
    ["every filter", { search: " dora ", kind: "driver", active: "true" }, "/contacts?kind=driver&search=dora&active=true"],
    ["a search with signs", { search: "+1602 & co", kind: "", active: "false" }, "/contacts?search=%2B1602%20%26%20co&active=false"],
  ])("the list's query: %s", (_name, filters, want) => {
    expect(contactsPath(filters)).toBe(want);
  });

  test.each([
    ["driver", "accent"],
    ["customer", "blue"],
    ["vendor", "violet"],
    ["other", "grey"],
    ["lawyer", "grey"],
    [null, "grey"],
  ])("kind %s is drawn %s", (kind, tone) => {
    expect(kindTone(kind)).toBe(tone);
  });

  test("the contact page's line and the call list's choice", () => {
    expect(contactLine(contacts[0])).toBe("Driver · unit 101");
    expect(contactLine(contacts[1])).toBe("Acme Foods · Customer");
    expect(contactChoiceText(contacts[0])).toBe("Dora Driver (Driver) — +16025550104");
    expect(contactChoiceText(contacts[2])).toBe("Odd (lawyer) — —");
  });

  test("the browser's question before a delete", () => {
    expect(deleteQuestion(contacts[0])).toBe('Delete contact "Dora Driver" (+16025550104)? This cannot be undone.');
  });
});

describe("the contact form", () => {
  test.each([
    ["blanks between the digits", "602 555 0100", NOT_E164],
    ["no plus", "16025550100", NOT_E164],
    ["blanks around", " +16025550100 ", null],
  ])("a phone with %s", (_name, phone, want) => {
    expect(contactFormRefusal({ ...EMPTY_CONTACT, phone })).toBe(want);
  });

  test("a new contact leaves out blank fields and active; a change sends active", () => {
    const form = { ...EMPTY_CONTACT, name: " Yard ", phone: " +16025550111 ", kind: "vendor", company: "  ", notes: " gate 4 " };
    expect(contactBody(form, false)).toEqual({ name: "Yard", phone: "+16025550111", kind: "vendor", notes: "gate 4" });
    expect(contactBody({ ...formOf(contacts[1]), phone: "+14805550190" }, true)).toEqual({
      name: "Acme AP",
      phone: "+14805550190",
      kind: "customer",
      company: "Acme Foods",
      email: "ap@acme.example",
      active: false,
    });
  });
});

describe("calls and text messages", () => {
  const [outbound, inbound, bare] = readCalls({
    items: [
      {
        id: "c1",
        direction: "outbound",
        contactName: "Dora",
        fromNumber: "+1602",
        toNumber: "+1603",
        status: "completed",
        recordingUrl: "/api/v1/calls/c1/recording",
        transcript: [
          { role: "assistant", text: "Hello" },
          { role: "caller", text: "Hi" },
          { role: "assistant", text: "[hung up]" },
          { role: "caller", text: 5 },
        ],
      },
      { id: "c2", direction: "inbound", fromNumber: "+1480", toNumber: "+1602", notes: "Called back", transcript: [{ role: "assistant", text: "[silence]" }] },
      { id: "c3", direction: "sideways", notes: null },
    ],
  });

  test("direction and the other end's number", () => {
    expect([directionLabel(outbound.inbound), directionLabel(inbound.inbound), directionLabel(bare.inbound)]).toEqual(["↗ Outbound", "↙ Inbound", "↗ Outbound"]);
    expect([otherNumber(outbound), otherNumber(inbound)]).toEqual(["+1603", "+1480"]);
  });

  test("what the call said and what opens under it", () => {
    expect([callMessage(outbound), callMessage(inbound), callMessage(bare)]).toEqual(["🤖 AI conversation", "🤖 AI conversation", "—"]);
    expect([hasDetails(outbound), hasDetails(inbound), hasDetails(bare)]).toEqual([true, true, false]);
    expect(spokenLines(outbound)).toEqual([
      { assistant: true, text: "Hello" },
      { assistant: false, text: "Hi" },
    ]);
    // Only notes of the system: "No transcript for this call."
    expect(spokenLines(inbound)).toEqual([]);
  });

  test.each([
    ["completed", "green"],
    ["No-Answer", "red"],
    ["undelivered", "red"],
    ["ringing", "amber"],
    ["accepted", "amber"],
    ["paused", "grey"],
  ])("status %s is %s and shown as it came", (status, tone) => {
    expect(lineStatus(status)).toEqual({ label: status, tone });
  });

  test("no status reads —", () => {
    expect(lineStatus(null)).toEqual({ label: "—", tone: "grey" });
  });

  test("a text carried by the fleet's own phone", () => {
    const texts = readTexts({ items: [{ id: "s1", provider: "corvessa", body: "Hi" }, { id: "s2", provider: "twilio", body: 3 }] });
    expect(texts.map((sms) => [sms.viaPhone, sms.body])).toEqual([
      [true, "Hi"],
      [false, ""],
    ]);
  });
});

describe("placing a call or a text", () => {
  test.each([
    ["nothing chosen", "", "", { refusal: NOTHING_CHOSEN }],
    ["a manual number that is not E.164", MANUAL, "602-555-0100", { refusal: MANUAL_NOT_E164 }],
    ["a manual number", MANUAL, " +16025550100 ", { number: "+16025550100", target: { to: "+16025550100" } }],
    ["a contact without a phone", "2", "", { refusal: CONTACT_WITHOUT_PHONE }],
    ["a contact", "ct1", "+1999", { number: "+16025550104", target: { contactId: "ct1" } }],
  ])("%s", (_name, choice, manual, want) => {
    expect(recipientOf(choice, manual, contacts)).toEqual(want);
  });

  test.each([
    ["an E.164 number and a message", "+16025550100", "Hi", { number: "+16025550100", message: "Hi" }],
    ["a number that is not E.164 is ignored", "6025550100", "Hi", { number: null, message: "Hi" }],
    ["nothing", null, null, { number: null, message: "" }],
  ])("the address hands over %s", (_name, to, message, want) => {
    expect(callsStart(to, message)).toEqual(want);
  });

  test("the link to the calls page is URL-encoded", () => {
    expect(callsHref("+16025550100", "Hi & bye")).toBe("/calls?to=%2B16025550100&message=Hi%20%26%20bye");
  });
});
