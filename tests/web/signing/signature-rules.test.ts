// The ink and name rules both signing forms share, and the pad's strokes.
import { describe, expect, it } from "vitest";
import { clampPoint, inkLength, strokeLength } from "@/signing/signature-pad-model";
import { accountSurname, hasEnoughInk, isPngDrawing, isUsableDrawing, nameWords, pngBase64, typedNameProblem } from "@/signing/signature-rules";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

describe("the name rule", () => {
  it.each([
    { typed: "Driver D.", account: "Dora Driver", shortest: 0, want: null },
    { typed: "driver d.", account: "Dora Driver", shortest: 0, want: null },
    { typed: "Dora", account: "Dora Driver", shortest: 0, want: "not-account" },
    { typed: "José Nuñez", account: "Jose Nunez", shortest: 0, want: null },
    { typed: "Jose Nunez", account: "José Núñez", shortest: 0, want: null },
    { typed: "O'Brien", account: "Pat O’Brien", shortest: 0, want: null },
    { typed: "Driverson", account: "Dora Driver", shortest: 0, want: "not-account" },
    { typed: "  ", account: "Dora Driver", shortest: 0, want: "no-name" },
    { typed: "1234 .", account: "Dora Driver", shortest: 0, want: "no-name" },
    { typed: "X", account: null, shortest: 0, want: null },
    { typed: "X", account: null, shortest: 2, want: "no-name" },
    { typed: "Anyone", account: "", shortest: 2, want: null },
    { typed: "Anyone", account: "42", shortest: 2, want: null },
  ])("$typed for $account (shortest $shortest): $want", ({ typed, account, shortest, want }) => {
    expect(typedNameProblem(typed, account, shortest)).toBe(want);
  });

  it("splits names into bare lower-case words", () => {
    expect(nameWords("  Zoë  DE-LA Cruz\tJr. ")).toEqual(["zoe", "de", "la", "cruz", "jr"]);
    expect(accountSurname("Mona Manager")).toBe("manager");
    expect(accountSurname("  ")).toBeNull();
  });
});

describe("the ink rule", () => {
  it.each([
    { name: "39 px", drawing: { image: PNG, ink: 39 }, enough: false, png: true },
    { name: "40 px", drawing: { image: PNG, ink: 40 }, enough: true, png: true },
    { name: "not a number", drawing: { image: PNG, ink: Number.NaN }, enough: false, png: true },
    { name: "an empty canvas address", drawing: { image: "data:,", ink: 120 }, enough: true, png: false },
    { name: "a JPEG", drawing: { image: "data:image/jpeg;base64,/9j/4AAQ", ink: 120 }, enough: true, png: false },
    { name: "a PNG address with nothing after the comma", drawing: { image: "data:image/png;base64,", ink: 120 }, enough: true, png: false },
    { name: "nothing drawn", drawing: null, enough: false, png: false },
  ])("$name", ({ drawing, enough, png }) => {
    expect(hasEnoughInk(drawing)).toBe(enough);
    expect(isPngDrawing(drawing)).toBe(png);
    expect(isUsableDrawing(drawing)).toBe(enough && png);
  });

  it("sends only the base64 text after the comma", () => {
    expect(pngBase64(PNG)).toBe("iVBORw0KGgo=");
    expect(pngBase64("data:image/png;base64,abc def")).toBeNull();
  });
});

describe("the pad's strokes", () => {
  it.each([
    { point: { x: -5, y: 20 }, want: { x: 0, y: 20 } },
    { point: { x: 350, y: 200 }, want: { x: 300, y: 160 } },
    { point: { x: Number.NaN, y: 80 }, want: { x: 0, y: 80 } },
    { point: { x: 12.5, y: 7 }, want: { x: 12.5, y: 7 } },
  ])("clamps $point into a 300 × 160 canvas", ({ point, want }) => {
    expect(clampPoint(point, 300, 160)).toEqual(want);
  });

  it("sums the segments of every stroke; a dot lays no length", () => {
    expect(strokeLength([{ x: 0, y: 0 }])).toBe(0);
    expect(strokeLength([{ x: 0, y: 0 }, { x: 3, y: 4 }, { x: 3, y: 10 }])).toBe(11);
    expect(inkLength([[{ x: 0, y: 0 }, { x: 30, y: 40 }], [{ x: 5, y: 5 }], []])).toBe(50);
  });
});
