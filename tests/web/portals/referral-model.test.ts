// @vitest-environment jsdom
import { beforeEach, describe, expect, test } from "vitest";
import {
  REMEMBERED_CODE_KEY,
  REMEMBER_MS,
  normaliseReferralCode,
  referralCodeFromAddress,
  rememberReferralCode,
  rememberedReferralCode,
} from "@/portals/referral-codes";
import {
  centsText,
  commissionStatusText,
  looksLikeAccountNumber,
  minimumText,
  monthsText,
  readInAppAnswer,
  readPanel,
  shareLink,
} from "@/portals/referral-model";
import { PLATFORM_SESSION_KEY, keepSignIn, readSignIn } from "@/portals/sign-in-record";

describe("referral codes", () => {
  test.each([
    ["ab7", "AB7"],
    ["  rae2026 ", "RAE2026"],
    ["ab", null],
    ["a-b", null],
    ["A".repeat(20), "A".repeat(20)],
    ["A".repeat(21), null],
    ["ÄB7", null],
    [7, null],
  ])("%j is %j", (typed, code) => {
    expect(normaliseReferralCode(typed)).toBe(code);
  });

  test("the address carries a code as ref", () => {
    expect(referralCodeFromAddress("?x=1&ref=ab7")).toBe("AB7");
    expect(referralCodeFromAddress("?ref=a-b")).toBeNull();
  });

  describe("remembered", () => {
    const now = Date.parse("2026-03-05T12:00:00Z");
    beforeEach(() => localStorage.clear());

    test("for 30 days, and removed once read after that", () => {
      rememberReferralCode("ab7", now);
      expect(JSON.parse(localStorage.getItem(REMEMBERED_CODE_KEY)!)).toEqual({ code: "AB7", until: now + REMEMBER_MS });
      expect(rememberedReferralCode(now + REMEMBER_MS - 1)).toBe("AB7");
      expect(rememberedReferralCode(now + REMEMBER_MS)).toBeNull();
      expect(localStorage.getItem(REMEMBERED_CODE_KEY)).toBeNull();
    });

    test.each(["not json", JSON.stringify({ code: "a-b", until: now + 1000 }), JSON.stringify({ code: "AB7" })])("an entry that does not read is dropped: %s", (raw) => {
      localStorage.setItem(REMEMBERED_CODE_KEY, raw);
      expect(rememberedReferralCode(now)).toBeNull();
      expect(localStorage.getItem(REMEMBERED_CODE_KEY)).toBeNull();
    });
  });
});

describe("the payout handle's guard", () => {
  test.each([
    ["4111 1111 1111 1111", true],
    ["4111-1111-1111-1111", true],
    ["rae@referrer.test", false],
    ["@rae-pays", false],
    ["@pay1234567", false],
    ["@pay12345678", true],
    ["123456789012@bank.test", false],
    ["1234567890123@bank.test", true],
    ["GB82WEST1234XYZ56789", true],
    ["gb82 west 1234 xyz5 6789", true],
    ["paypal.me/rae", false],
  ])("%s refused: %s", (handle, refused) => {
    expect(looksLikeAccountNumber(handle)).toBe(refused);
  });
});

describe("formats", () => {
  test.each([
    [123456, "$1,234.56"],
    [-1200, "\u2212$12.00"],
    [0, "$0.00"],
    [null, "—"],
  ])("%j cents read %s", (cents, text) => {
    expect(centsText(cents)).toBe(text);
  });

  test("the minimum payout in whole dollars, and spans in words", () => {
    expect([minimumText(5000), minimumText(5050), minimumText(100_000)]).toEqual(["$50", "$50.50", "$1,000"]);
    expect([monthsText(1), monthsText(12), monthsText(null)]).toEqual(["1 month", "12 months", "—"]);
  });

  test.each([
    [{ adjustment: true, status: "paid" }, "Refund or chargeback, taken off a payout"],
    [{ adjustment: true, status: "payable" }, "Refund or chargeback: comes off the next payout"],
    [{ adjustment: false, status: "pending", payableFrom: "2026-04-04" }, "In hold until Apr 4, 2026"],
    [{ adjustment: false, status: "pending", payableFrom: "" }, "In hold"],
    [{ adjustment: false, status: "payable" }, "Payable"],
    [{ adjustment: false, status: "paid" }, "Paid"],
    [{ adjustment: false, status: "other" }, "Refunded or charged back: no commission"],
  ] as const)("a commission %j reads %s", (line, text) => {
    expect(commissionStatusText({ payableFrom: "", ...line })).toBe(text);
  });
});

describe("the panel", () => {
  test("reads defensively: an unknown standing is other, an unknown method PayPal", () => {
    const panel = readPanel({
      referrer: { status: "suspended", code: "RAE2026" },
      commissions: [{ id: "c1", status: "weird", kind: "adjustment", commissionCents: "12" }],
      payout: { method: "cheque", handle: "@rae" },
      firms: "none",
    });
    expect(panel.suspended).toBe(true);
    expect(panel.commissions[0]).toMatchObject({ status: "other", adjustment: true, commissionCents: null });
    expect(panel.payout).toEqual({ method: "paypal", handle: "@rae" });
    expect(panel.firms).toEqual([]);
  });

  test.each([
    [{ link: "https://vantrelle.com/r/RAE2026", code: "RAE2026" }, "app://localhost", "https://vantrelle.com/r/RAE2026"],
    [{ link: null, code: "RAE2026" }, "https://fleet.example.com", "https://fleet.example.com/signup?ref=RAE2026"],
    // In the desktop program the page's own origin is no address anybody else can open.
    [{ link: null, code: "RAE2026" }, "app://localhost", "https://vantrelle.com/signup?ref=RAE2026"],
  ])("the link to share of %j on %s", (panel, origin, link) => {
    expect(shareLink(panel, origin)).toBe(link);
  });

  test("an in-app answer with active false is the invitation", () => {
    expect(readInAppAnswer({ active: false, program: { ratePercent: 20 } })).toEqual({
      active: false,
      program: { ratePercent: 20, windowMonths: null, holdDays: null, minPayoutCents: null },
    });
    expect(readInAppAnswer({ referrer: { code: "X1Y" } })).toMatchObject({ active: true, panel: { code: "X1Y" } });
  });
});

describe("a sign-in of its own", () => {
  beforeEach(() => localStorage.clear());

  test("lasts as long as the server said, and no longer", () => {
    keepSignIn(PLATFORM_SESSION_KEY, { token: "t1", email: "op@platform.test" }, 60, 1000);
    expect(readSignIn(PLATFORM_SESSION_KEY, 60_999)).toEqual({ token: "t1", email: "op@platform.test", expiresAt: 61_000 });
    expect(readSignIn(PLATFORM_SESSION_KEY, 61_000)).toBeNull();
  });

  test.each(['{"email":"x","expiresAt":99999999999999}', '{"token":"","expiresAt":99999999999999}', '{"token":"t","expiresAt":"soon"}', "{"])("a record without a token or an end is none: %s", (raw) => {
    localStorage.setItem(PLATFORM_SESSION_KEY, raw);
    expect(readSignIn(PLATFORM_SESSION_KEY)).toBeNull();
  });
});
