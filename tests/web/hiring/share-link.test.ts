import { describe, expect, it } from "vitest";
import { buttonNames, isHandheld, mailAddress, messageText, shareMessage, shareNumber, smsAddress, whatsAppAddress } from "@/hiring/share-link";

const NOW = Date.parse("2026-03-10T19:00:00Z");

describe("the wording of a shared link", () => {
  it.each([
    [
      "an invitation with a carrier and a position, expiring in a week",
      { kind: "invitation", carrierName: "Stand-in Freight LLC", position: "OTR flatbed", expiresAt: "2026-03-17T19:00:00Z" },
      {
        subject: "Stand-in Freight LLC: your application link",
        lead: "Stand-in Freight LLC invites you to fill in your application to drive for OTR flatbed. You can do all of it on your phone.",
        tail: "The link works for 7 days, until Mar 17, 2026, and is only for you.",
      },
    ],
    [
      "an invitation without a carrier, expiring within the day",
      { kind: "invitation", carrierName: null, expiresAt: "2026-03-10T21:00:00Z" },
      {
        subject: "Your application link",
        lead: "You are invited to fill in your application to drive. You can do all of it on your phone.",
        tail: "The link works for 1 day, until Mar 10, 2026, and is only for you.",
      },
    ],
    [
      "an employment application with an expired link",
      { kind: "employment", carrierName: "Stand-in Freight LLC", expiresAt: "2026-03-01T00:00:00Z" },
      {
        subject: "Stand-in Freight LLC: your employment application",
        lead: "Stand-in Freight LLC asks you to fill in and sign your employment application for your driver file. You can do all of it on your phone.",
        tail: "The link is only for you.",
      },
    ],
    [
      "the careers page without a carrier",
      { kind: "careers", carrierName: " " },
      { subject: "Drivers wanted", lead: "We are hiring drivers. Leave your name and phone number, and we will send you the application to fill in on your phone.", tail: null },
    ],
  ] as const)("%s", (_, wording, message) => {
    expect(shareMessage(wording, NOW)).toEqual(message);
  });

  it("puts the lead, the address and the tail on lines of their own", () => {
    expect(messageText({ subject: "S", lead: "Lead.", tail: "Tail." }, "https://x.test/a")).toBe("Lead.\nhttps://x.test/a\nTail.");
    expect(messageText({ subject: "S", lead: "Lead.", tail: null }, "https://x.test/a")).toBe("Lead.\nhttps://x.test/a");
  });
});

describe("the number WhatsApp and a phone's texts take", () => {
  it.each([
    ["+1 and ten digits", "+16025550142", "16025550142"],
    ["ten digits", "(602) 555-0142", "16025550142"],
    ["eleven starting with 1", "1 602 555 0142", "16025550142"],
    ["a foreign number", "+52 55 1234 5678", "525512345678"],
    ["eleven not starting with 1", "26025550142", null],
    ["a short foreign number", "+5255123", null],
    ["none", "", null],
  ])("%s", (_, phone, number) => {
    expect(shareNumber(phone)).toBe(number);
  });

  it("builds the addresses with the number and the message", () => {
    expect(whatsAppAddress("+16025550142", "Hi there\nhttps://x.test")).toBe("https://wa.me/16025550142?text=Hi%20there%0Ahttps%3A%2F%2Fx.test");
    expect(smsAddress(null, "Hi")).toBe("sms:?body=Hi");
    expect(smsAddress("+16025550142", "Hi")).toBe("sms:+16025550142?body=Hi");
  });

  it("ends the lines of an e-mail in CR LF", () => {
    expect(mailAddress("sam@example.test", "Your link", "Lead.\nhttps://x.test")).toBe("mailto:sam@example.test?subject=Your%20link&body=Lead.%0D%0Ahttps%3A%2F%2Fx.test");
  });
});

describe("the buttons' spoken names", () => {
  it("name the contact where there is one, and what Messenger does here", () => {
    expect(buttonNames("+16025550142", "sam@example.test", false)).toMatchObject({
      whatsApp: "WhatsApp: send the link to (602) 555-0142",
      sms: "SMS from my phone: send the link to (602) 555-0142",
      email: "E-mail the link to sam@example.test",
      messenger: "Messenger: copy the link to paste into it",
    });
    expect(buttonNames(null, null, true)).toMatchObject({ whatsApp: "WhatsApp: send the link", email: "E-mail the link", messenger: "Messenger: send the link" });
  });

  it.each([
    ["an Android phone", "Mozilla/5.0 (Linux; Android 14) Mobile", 5, true],
    ["an iPad that says it is a Mac", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", 5, true],
    ["a Mac", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", 0, false],
    ["this desktop program", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", 0, false],
  ])("%s", (_, agent, touch, handheld) => {
    expect(isHandheld(agent, touch)).toBe(handheld);
  });
});
