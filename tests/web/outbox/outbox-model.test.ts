import { describe, expect, test } from "vitest";
import {
  LINK_LIMIT_BYTES,
  addressLine,
  contactChoiceLabel,
  fileNamesLine,
  isValidAddress,
  mailEventStatus,
  modeNote,
  normaliseAddress,
  outboxHref,
  readEmailContacts,
  readSentMessage,
  readSentMessages,
  sentMessageHref,
  sentMessagesPath,
  sentStatus,
  sizeNote,
  sizeText,
  withAddress,
} from "@/outbox/outbox-model";

describe("addresses", () => {
  test.each([
    ["a display name with the address in capitals in brackets", "Claims Dept <CLAIMS@Insurer.COM>", "claims@insurer.com"],
    ["blanks around", "  Ann@Example.com ", "ann@example.com"],
    ["blanks inside the brackets", "Ann < ann@example.com >", "ann@example.com"],
    ["empty brackets", "Ann <>", ""],
    ["not a text", 42, ""],
  ])("%s", (_name, typed, want) => {
    expect(normaliseAddress(typed)).toBe(want);
  });

  test.each([
    ["plain", "ann@example.com", true],
    ["subdomains", "ann.lee@mail.example.co.uk", true],
    ["no at sign", "ann.example.com", false],
    ["two at signs", "ann@b@example.com", false],
    ["no full stop after the at sign", "ann@localhost", false],
    ["a full stop straight after the at sign", "ann@.example.com", false],
    ["nothing after the full stop", "ann@example.", false],
    ["a blank inside", "ann lee@example.com", false],
    ["nothing before the at sign", "@example.com", false],
  ])("%s", (_name, address, valid) => {
    expect(isValidAddress(address)).toBe(valid);
  });

  test("an address is listed once and an empty one never", () => {
    expect(withAddress(["a@x.com"], "a@x.com")).toEqual(["a@x.com"]);
    expect(withAddress(["a@x.com"], "")).toEqual(["a@x.com"]);
    expect(withAddress(["a@x.com"], "b@x.com")).toEqual(["a@x.com", "b@x.com"]);
  });
});

describe("sizes", () => {
  test.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [10_188, "9.9 KB"],
    [10_220, "10 KB"],
    [12 * 1024, "12 KB"],
    [1024 * 1024, "1.0 MB"],
    [16 * 1024 * 1024, "16 MB"],
  ])("%d bytes read %s", (bytes, want) => {
    expect(sizeText(bytes)).toBe(want);
  });

  test.each([null, "12", -1, Number.NaN])("%s has no size", (bytes) => {
    expect(sizeText(bytes)).toBe("—");
  });

  test.each([
    ["nothing chosen", 0, "attachment", null],
    ["within the limit", 3 * 1024 * 1024, "attachment", { text: "3.0 MB in all.", warn: false }],
    ["the limit itself", LINK_LIMIT_BYTES, "attachment", { text: "15 MB in all.", warn: false }],
    [
      "16 MB as attachments overrides the choice",
      16 * 1024 * 1024,
      "attachment",
      {
        text: "These come to 16 MB, which is too much to put inside an email — most mail systems refuse it. They will be sent as links instead, which the recipient clicks to open them.",
        warn: true,
      },
    ],
    ["16 MB as links changes nothing", 16 * 1024 * 1024, "link", { warn: false }],
  ])("%s", (_name, bytes, mode, want) => {
    const note = sizeNote(bytes, mode);
    if (want === null) expect(note).toBeNull();
    else expect(note).toMatchObject(want);
  });
});

describe("the sent message", () => {
  const message = (fields: Record<string, unknown>) => readSentMessage({ id: "m1", ...fields })!;

  test("wrongly typed fields count as absent", () => {
    const read = readSentMessage({
      id: 7,
      subject: 12,
      to: ["a@x.com", 3, " ", "b@y.com"],
      cc: "c@z.com",
      fellBackToLinks: "yes",
      pdf: "no",
      files: [{ fileName: "a.pdf", opened: "2", shared: 1 }, "junk"],
      events: null,
    });
    expect(read).toMatchObject({ id: "7", subject: "", to: ["a@x.com", "b@y.com"], cc: [], fellBackToLinks: false, pdf: null, events: [] });
    expect(read?.files).toEqual([{ id: null, fileName: "a.pdf", bytes: null, shared: false, opened: 0, lastOpenedAt: null }]);
  });

  test("lists come bare or under items, entries without an id are dropped", () => {
    expect(readSentMessages({ items: [{ id: "a" }, { subject: "no id" }, { id: "b" }] }).map((m) => m.id)).toEqual(["a", "b"]);
    expect(readSentMessages([{ id: "a" }])).toHaveLength(1);
    expect(readSentMessages({ rows: [] })).toEqual([]);
  });

  test.each([
    ["queued", null, "Sending…", "amber"],
    ["sent", null, "Sent", "green"],
    ["delivered", null, "Delivered", "green"],
    ["bounced", null, "Came back — the address did not accept it", "red"],
    ["complained", null, "Marked as spam by the recipient", "amber"],
    ["failed", "Mailbox full", "Not sent — Mailbox full", "red"],
    ["failed", null, "Not sent", "red"],
    ["deferred", null, "deferred", "green"],
    [null, null, "—", "grey"],
  ])("status %s (%s)", (status, failureDetail, label, tone) => {
    expect(sentStatus(message({ status, failureDetail }))).toEqual({ label, tone });
  });

  test.each([
    ["Delivery", "Their mail server accepted it", "green"],
    ["Bounce", "Refused by their mail server", "red"],
    ["Complaint", "Marked as spam by the recipient", "amber"],
    ["Reject", "Refused before it left", "red"],
    ["Send", "Handed to Amazon for sending", "green"],
    ["Open", "Open", "green"],
  ])("report %s", (type, label, tone) => {
    expect(mailEventStatus(type)).toEqual({ label, tone });
  });

  test.each([
    ["failed after falling back to links", { fellBackToLinks: true, status: "failed", mode: "attachment" }, " · tried again as links, and those could not be sent either"],
    ["fell back to links", { fellBackToLinks: true, status: "sent", mode: "attachment" }, " · sent as links (the attachments could not be sent from this server)"],
    ["one PDF", { mode: "pdf", status: "sent" }, " · as one PDF"],
    ["links", { mode: "link", status: "sent" }, " · sent as links"],
    ["attachments", { mode: "attachment", status: "sent" }, ""],
  ])("mode note: %s", (_name, fields, want) => {
    expect(modeNote(message(fields))).toBe(want);
  });

  test("the address line and the file names", () => {
    expect(addressLine(message({ to: ["a@x.com", "b@y.com"] }))).toBe("To a@x.com, b@y.com");
    expect(addressLine(message({ to: ["a@x.com"], cc: ["c@z.com"] }))).toBe("To a@x.com · CC c@z.com");
    const files = message({
      files: [
        { fileName: "a.pdf", shared: true, opened: 2 },
        { fileName: "b.pdf", shared: true, opened: 0 },
        { fileName: "c.pdf", shared: false, opened: 3 },
      ],
    }).files;
    expect(fileNamesLine(files)).toBe("a.pdf (opened 2×), b.pdf, c.pdf");
  });
});

describe("contacts with an address", () => {
  test("only those with an address, offered by name and company", () => {
    const contacts = readEmailContacts({
      items: [
        { id: "c1", name: "Claims", company: "Harbor Mutual", email: " claims@harbor.test " },
        { id: "c2", name: "Ann", email: "ann@x.test" },
        { id: "c3", company: "Acme", email: "ap@acme.test" },
        { id: "c4", name: " ", company: "", email: "bare@x.test" },
        { id: "c5", name: "No address", email: "  " },
        { id: "c6", name: "Wrong type", email: 5 },
      ],
    });
    expect(contacts.map(contactChoiceLabel)).toEqual([
      "Claims — Harbor Mutual (claims@harbor.test)",
      "Ann (ann@x.test)",
      "Acme (ap@acme.test)",
      "bare@x.test",
    ]);
  });
});

describe("addresses of the pages", () => {
  test.each([
    ["the compose page", outboxHref(), "/outbox"],
    ["for an address", outboxHref({ to: "Ann <ann+claims@x.com>" }), "/outbox?to=Ann%20%3Cann%2Bclaims%40x.com%3E"],
    ["for an accident", outboxHref({ accidentId: "a/1" }), "/outbox?accidentId=a%2F1"],
    ["a sent message", sentMessageHref("m&1"), "/outbox/detail?id=m%261"],
    ["no message", sentMessageHref(null), "/outbox"],
    ["sent to an address", sentMessagesPath({ to: "a+b@x.com" }), "/outbox?to=a%2Bb%40x.com"],
    ["about a POD", sentMessagesPath({ podId: "p 1" }), "/outbox?podId=p%201"],
  ])("%s", (_name, href, want) => {
    expect(href).toBe(want);
  });
});
