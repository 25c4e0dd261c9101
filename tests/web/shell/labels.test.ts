import { describe, expect, it } from "vitest";
import { contactKindLabel, isE164 } from "@/shell/labels";
import { receiptProcessing, zoneWarningResult } from "@/shell/statuses";

describe("isE164", () => {
  it.each([
    { text: "+447911123456", want: true, why: "11 digits starting with 4" },
    { text: " +16025550100 ", want: true, why: "blanks around it" },
    { text: "+1234567", want: true, why: "the shortest: 7 digits" },
    { text: "+123456789012345", want: true, why: "the longest: 15 digits" },
    { text: "+123456", want: false, why: "6 digits" },
    { text: "+1234567890123456", want: false, why: "16 digits" },
    { text: "+0447911123456", want: false, why: "0 after the plus" },
    { text: "447911123456", want: false, why: "no plus" },
    { text: "+44 7911 123456", want: false, why: "blanks inside" },
    { text: "+44-7911-123456", want: false, why: "dashes" },
    { text: "", want: false, why: "empty" },
    { text: null, want: false, why: "none" },
  ])("$text: $want ($why)", ({ text, want }) => {
    expect(isE164(text)).toBe(want);
  });
});

describe("contactKindLabel", () => {
  it.each([
    { kind: "vendor", want: "Vendor" },
    { kind: "broker", want: "broker" },
    { kind: null, want: "—" },
    { kind: "toString", want: "toString" },
  ])("$kind reads $want", ({ kind, want }) => {
    expect(contactKindLabel(kind)).toBe(want);
  });
});

describe("statuses", () => {
  it.each([
    { result: "sent", origin: undefined, want: { label: "Texted", tone: "green" } },
    { result: "sent", origin: "device", want: { label: "Shown on their phone", tone: "green" } },
    { result: "failed", origin: "device", want: { label: "Their phone could not show it", tone: "red" } },
    { result: "quiet_period", origin: "device", want: { label: "Warned here recently", tone: "grey" } },
    { result: "lost_in_space", origin: undefined, want: { label: "lost_in_space", tone: "grey" } },
  ])("a zone warning $result from $origin", ({ result, origin, want }) => {
    expect(zoneWarningResult(result, origin)).toEqual(want);
  });

  it.each([
    { receipt: { status: "extracting", extraction: { blocked: true, error: "  OCR down " } }, want: { label: "Held up", tone: "orange", reason: "OCR down" } },
    {
      receipt: { status: "pending_extraction", extraction: { blocked: true } },
      want: { label: "Held up", tone: "orange", reason: "Nothing is reading this. It needs somebody to look at it." },
    },
    { receipt: { status: "approved", extraction: { blocked: true } }, want: { label: "Approved", tone: "green" } },
    { receipt: { status: "extracting", extraction: "blocked" }, want: { label: "Processing", tone: "grey" } },
  ])("receipt processing of $receipt.status", ({ receipt, want }) => {
    expect(receiptProcessing(receipt)).toEqual(want);
  });
});
