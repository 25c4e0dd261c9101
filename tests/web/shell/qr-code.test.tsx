// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { QrCode, qrMatrix } from "@/shell/qr-code";
import { mount, unmount } from "../harness";

// Reads a symbol of version 1 to 6 as a scanner does: the format (level and mask) around
// the top-left finder, then the data modules in their zigzag, unmasked.
const LEVELS: Record<number, string> = { 1: "L", 0: "M", 3: "Q", 2: "H" };
const MASKS: Array<(i: number, j: number) => boolean> = [
  (i, j) => (i + j) % 2 === 0,
  (i) => i % 2 === 0,
  (_, j) => j % 3 === 0,
  (i, j) => (i + j) % 3 === 0,
  (i, j) => (Math.floor(i / 2) + Math.floor(j / 3)) % 2 === 0,
  (i, j) => ((i * j) % 2) + ((i * j) % 3) === 0,
  (i, j) => (((i * j) % 2) + ((i * j) % 3)) % 2 === 0,
  (i, j) => (((i * j) % 3) + ((i + j) % 2)) % 2 === 0,
];

function read(m: boolean[][]) {
  const n = m.length;
  const version = (n - 17) / 4;
  if (version > 6) throw new Error("the reader knows versions 1 to 6");
  let format = 0;
  const take = (row: number, col: number) => (format = (format << 1) | (m[row][col] ? 1 : 0));
  for (let col = 0; col <= 5; col++) take(8, col);
  take(8, 7);
  take(8, 8);
  take(7, 8);
  for (let row = 5; row >= 0; row--) take(row, 8);
  const info = (format ^ 0x5412) >> 10;
  const mask = MASKS[info & 7];

  const align = n - 7;
  const reserved = (row: number, col: number) =>
    (row < 9 && (col < 9 || col >= n - 8)) ||
    (row >= n - 8 && col < 9) ||
    row === 6 ||
    col === 6 ||
    (version >= 2 && Math.abs(row - align) <= 2 && Math.abs(col - align) <= 2);
  const bits: number[] = [];
  let upward = true;
  for (let right = n - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    for (let k = 0; k < n; k++) {
      const row = upward ? n - 1 - k : k;
      for (const col of [right, right - 1]) if (!reserved(row, col)) bits.push(m[row][col] !== mask(row, col) ? 1 : 0);
    }
    upward = !upward;
  }
  const number = (from: number, count: number) => bits.slice(from, from + count).reduce((value, bit) => value * 2 + bit, 0);
  const count = number(4, 8);
  const bytes = Array.from({ length: count }, (_, i) => number(12 + 8 * i, 8));
  return { version, level: LEVELS[info >> 3], mode: number(0, 4), bytes };
}

const BYTE_MODE = 0b0100;
const utf8 = (text: string) => [...new TextEncoder().encode(text)];

describe("the QR code's content", () => {
  it.each([
    { text: "Zoë 🚚", version: 1 },
    { text: "pair:7F3A9C·Åsa", version: 2 },
    { text: "corvessa://pair?k=Zoë-🚚-0123456789", version: 3 },
  ])("$text: the UTF-8 bytes in byte mode, level M, version $version", ({ text, version }) => {
    const matrix = qrMatrix(text);
    expect(matrix).not.toBeNull();
    const symbol = read(matrix!);
    expect(symbol).toEqual({ version, level: "M", mode: BYTE_MODE, bytes: utf8(text) });
  });

  it.each([
    { why: "no text", text: undefined },
    { why: "a number", text: 42 },
    { why: "an empty text", text: "" },
    { why: "more than any version holds", text: "x".repeat(2400) },
  ])("$why gives no code", ({ text }) => {
    expect(qrMatrix(text)).toBeNull();
  });
});

describe("QrCode", () => {
  afterEach(unmount);

  it("draws the modules on a white square with a quiet zone of 4, a module about 240 / side pixels", async () => {
    const host = await mount(<QrCode text="Zoë 🚚" label="Code to scan with the Corvessa app" />);
    const svg = host.querySelector("svg")!;
    expect(svg.getAttribute("role")).toBe("img");
    expect(svg.getAttribute("aria-label")).toBe("Code to scan with the Corvessa app");
    // Version 1: 21 modules and 8 of quiet zone; round(240 / 29) = 8 pixels a module.
    expect(svg.getAttribute("viewBox")).toBe("0 0 29 29");
    expect(svg.getAttribute("width")).toBe(String(8 * 29));
    expect(svg.getAttribute("shape-rendering")).toBe("crispEdges");

    const [background, ...runs] = [...svg.querySelectorAll("rect")];
    expect(background.getAttribute("fill")).toBe("#ffffff");
    const drawn = new Set<string>();
    for (const run of runs) {
      expect(run.getAttribute("height")).toBe("1");
      const [x, y, width] = ["x", "y", "width"].map((name) => Number(run.getAttribute(name)));
      for (let i = 0; i < width; i++) drawn.add(`${y - 4},${x - 4 + i}`);
    }
    const dark = qrMatrix("Zoë 🚚")!.flatMap((row, y) => row.flatMap((on, x) => (on ? [`${y},${x}`] : [])));
    expect([...drawn].sort()).toEqual(dark.sort());
  });

  it.each([
    { why: "no text", text: null, fallback: undefined, shown: "—" },
    { why: "a text too long", text: "x".repeat(2400), fallback: "The code to scan cannot be shown.", shown: "The code to scan cannot be shown." },
  ])("shows the fallback for $why, and no image", async ({ text, fallback, shown }) => {
    const host = await mount(<QrCode text={text} label="Code" fallback={fallback} />);
    expect(host.querySelector("svg")).toBeNull();
    expect(host.textContent).toBe(shown);
  });
});
