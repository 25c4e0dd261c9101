import { describe, expect, it } from "vitest";
import { AREA_CODE, EXCHANGE, FOREIGN_NUMBER, MORE_THAN_TEN, NOT_YET, ONLY_DIGITS, TEN_DIGITS, formatPhoneInput, phoneHint, readPhone } from "@/hiring/phone-number";

describe("a phone number as it is typed", () => {
  it.each([
    ["three digits as typed", "602", "602"],
    ["up to six with the area code in brackets", "60255", "(602) 55"],
    ["ten grouped with a dash before the last four", "6025550142", "(602) 555-0142"],
    ["digits past ten are dropped", "602555014299", "(602) 555-0142"],
    ["what is not a digit is dropped", " (602)-555.01a42", "(602) 555-0142"],
    ["a leading 1 stands apart", "16025550142", "1 (602) 555-0142"],
    ["a 1 alone keeps no space, so a backspace can take it", "1", "1"],
    ["+1 and a US number", "+1602555", "+1 (602) 555"],
    ["+1 alone keeps no space", "+1", "+1"],
    ["a foreign number keeps its separators", "+52 55 1234-5678", "+52 55 1234-5678"],
    ["a foreign number stops at 15 digits", "+44 1234567890123456", "+44 1234567890123"],
    ["letters and a second + are dropped from a foreign number", "+52 55x+12", "+52 5512"],
  ])("%s", (_, typed, shown) => {
    expect(formatPhoneInput(typed)).toBe(shown);
  });

  it.each(["1", "+1"])("a backspace after %s empties the field", (typed) => {
    let shown = formatPhoneInput(typed);
    while (shown !== "") {
      const next = formatPhoneInput(shown.slice(0, -1));
      expect(next.length).toBeLessThan(shown.length);
      shown = next;
    }
  });
});

describe("reading a phone number", () => {
  it.each([
    ["ten digits", "(602) 555-0142", { kind: "good", e164: "+16025550142" }],
    ["ten digits after a leading 1", "1 602 555 0142", { kind: "good", e164: "+16025550142" }],
    ["+1 and ten digits", "+1 (602) 555-0142", { kind: "good", e164: "+16025550142" }],
    ["a foreign number", "+52 55 1234 5678", { kind: "good", e164: "+525512345678" }],
    ["empty", "  ", { kind: "empty" }],
    ["a letter", "602-555-CALL", { kind: "bad", problem: ONLY_DIGITS }],
    ["a + not first", "602+5550142", { kind: "bad", problem: ONLY_DIGITS }],
    ["a short foreign number is not one yet", "+52 551", { kind: "incomplete", problem: FOREIGN_NUMBER }],
    ["a foreign number starting with 0", "+05512345678", { kind: "bad", problem: FOREIGN_NUMBER }],
    ["a foreign number of 16 digits", "+5212345678901234", { kind: "bad", problem: FOREIGN_NUMBER }],
    ["an area code starting with 1, after the leading 1", "1 (123) 456-7890", { kind: "bad", problem: AREA_CODE }],
    ["an area code starting with 0", "0234567890", { kind: "bad", problem: AREA_CODE }],
    ["eleven digits without a leading 1", "60255501421", { kind: "bad", problem: MORE_THAN_TEN }],
    ["+1 and eleven digits", "+1 60255501421", { kind: "bad", problem: TEN_DIGITS }],
    ["nine digits", "602555014", { kind: "incomplete", problem: TEN_DIGITS }],
    ["an exchange starting with 1", "6021550142", { kind: "bad", problem: EXCHANGE }],
  ])("%s", (_, typed, reading) => {
    expect(readPhone(typed)).toEqual(reading);
  });
});

describe("the line under the phone field", () => {
  it.each([
    ["a good number where the carrier texts", "(602) 555-0142", true, false, { text: "Texts go to (602) 555-0142", problem: false }],
    ["a foreign number as typed", "+52 55 1234 5678", true, false, { text: "Texts go to +52 55 1234 5678", problem: false }],
    ["a good number where it cannot text", "(602) 555-0142", false, false, null],
    ["an incomplete number while typing", "(602) 55", true, false, null],
    ["an incomplete number once left", "(602) 55", true, true, { text: NOT_YET, problem: true }],
    ["another problem at once", "(023) 456-7890", true, false, { text: AREA_CODE, problem: true }],
  ])("%s", (_, typed, canText, left, hint) => {
    expect(phoneHint(typed, { canText, left })).toEqual(hint);
  });
});
