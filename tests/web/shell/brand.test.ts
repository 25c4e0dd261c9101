import { describe, expect, it } from "vitest";
import { CURRENT_HOST, FIRM } from "@/shell/brand";

// The legal pages and the referral terms name the firm: each part must be there and usable.
describe("the firm that runs the service", () => {
  it.each([
    { part: "legal name", value: FIRM?.legalName, shape: /^\S.*\S$/ },
    { part: "postal address, first line", value: FIRM?.postalAddress?.[0], shape: /^\S.*\S$/ },
    { part: "postal address, town line", value: FIRM?.postalAddress?.[1], shape: /, [A-Z]{2} \d{5}$/ },
    { part: "contact e-mail", value: FIRM?.contactEmail, shape: new RegExp(`^[a-z0-9.+-]+@${CURRENT_HOST.replace(/\./g, "\\.")}$`) },
  ])("has its $part", ({ value, shape }) => {
    expect(value).toMatch(shape);
  });
});
