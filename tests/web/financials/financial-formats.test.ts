import { describe, expect, it } from "vitest";
import {
  dayLabel,
  formatCompactMoney,
  formatMoney,
  formatSignedMoney,
  monthLong,
  monthShort,
  roundCents,
} from "@/financials/financial-formats";

const M = "\u2212";

describe("the money formats", () => {
  it.each([
    { value: 1234.5, money: "$1,234.50", signed: "$1,234.50" },
    { value: -20, money: `${M}$20.00`, signed: `${M}$20.00` },
    { value: 0, money: "$0.00", signed: "$0.00" },
    { value: Number.NaN, money: "$0.00", signed: "$0.00" },
    { value: Number.POSITIVE_INFINITY, money: "$0.00", signed: "$0.00" },
    { value: "12", money: "$0.00", signed: "$0.00" },
    { value: null, money: "$0.00", signed: "$0.00" },
    { value: 1_000_000.006, money: "$1,000,000.01", signed: "$1,000,000.01" },
  ])("$value gives $money and, signed, $signed", ({ value, money, signed }) => {
    expect(formatMoney(value)).toBe(money);
    expect(formatSignedMoney(value)).toBe(signed);
  });

  it.each([
    [999, "$999"],
    [1_000, "$1k"],
    [1_250, "$1.3k"],
    [12_000, "$12k"],
    [950, "$950"],
    [949.5, "$950"],
    [1_500_000, "$1.5M"],
    [2_000_000, "$2M"],
    [-2_500_000, `${M}$2.5M`],
    [-400, `${M}$400`],
    [0, "$0"],
    [Number.NaN, "$0"],
  ])("compact %s gives %s", (value, text) => {
    expect(formatCompactMoney(value)).toBe(text);
  });
});

describe("the month and day formats", () => {
  it.each([
    ["2025-03", "Mar", "Mar 2025"],
    ["2025-12", "Dec", "Dec 2025"],
    ["2025-13", "2025-13", "2025-13"],
    ["2025-00", "2025-00", "2025-00"],
    ["March", "March", "March"],
    ["2025-03-05", "2025-03-05", "2025-03-05"],
    ["", "", ""],
  ])("%s gives %s and %s", (value, short, long) => {
    expect(monthShort(value)).toBe(short);
    expect(monthLong(value)).toBe(long);
  });

  it.each([
    ["2025-03-05", "Mar 5, 2025"],
    ["", ""],
    ["2025-02-30", "2025-02-30"],
  ])("day %s gives %s", (value, text) => {
    expect(dayLabel(value)).toBe(text);
  });
});

describe("rounding to cents", () => {
  it.each([
    [1.005, 1.01],
    [-1.005, -1.01],
    [2.675, 2.68],
    [0.1 + 0.2, 0.3],
    [-0.001, 0],
    [12, 12],
    [Number.NaN, 0],
    [Number.NEGATIVE_INFINITY, 0],
  ])("%s gives %s", (value, want) => {
    const got = roundCents(value);
    expect(got).toBe(want);
    expect(Object.is(got, -0)).toBe(false);
  });
});
