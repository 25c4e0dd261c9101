import { describe, expect, it } from "vitest";
import { periodLabel, periodOption, periodRevenue, readDriverPay, statusTag } from "@/financials/pay-model";
import { entry, period, statement } from "./pay-fixtures";

describe("reading the driver pay answer", () => {
  it("keeps the periods that have an id, in answer order, and reads each field defensively", () => {
    const answer = readDriverPay({
      linked: true,
      updatedAt: "2026-03-20T15:00:00Z",
      periods: [
        { id: "" },
        {
          id: 7,
          startsOn: "2026-03-01",
          endsOn: "2026-02-30",
          payDate: 20260320,
          totals: { pay: "12", earnings: 1500, fuel: Number.NaN },
          drivers: [
            {
              name: "Ann",
              status: "Approved",
              earnings: 1500,
              fuel: Number.POSITIVE_INFINITY,
              earningsByKind: [entry("lineHaul", 2000, 1500), { kind: "bonus", base: 1, amount: 1 }, "no"],
              truckCosts: { insurance: 30 },
              loads: [
                { legId: "  l1 ", orderNumber: "", loadedMiles: -3, charges: "9", from: " Phoenix " },
                { loadedMiles: 420.5 },
                42,
              ],
            },
            "not a record",
          ],
        },
        { id: "p2" },
      ],
    });
    expect(answer.linked).toBe(true);
    expect(answer.periods?.map((p) => p.id)).toEqual(["7", "p2"]);
    const [first, second] = answer.periods ?? [];
    expect(first).toMatchObject({ startsOn: "2026-03-01", endsOn: null, payDate: null });
    expect(first.totals).toMatchObject({ pay: 0, earnings: 1500, fuel: 0, drivers: 0 });
    expect(first.drivers).toHaveLength(1);
    const [ann] = first.drivers;
    expect(ann).toMatchObject({ name: "Ann", status: "Approved", fuel: 0, truckCosts: { insurance: 30, license: 0 } });
    expect(ann.earningsByKind).toEqual([entry("lineHaul", 2000, 1500)]);
    expect(ann.loads).toHaveLength(2);
    expect(ann.loads[0]).toMatchObject({ legId: "l1", orderNumber: null, loadedMiles: null, charges: 0, from: "Phoenix" });
    expect(ann.loads[1].loadedMiles).toBe(420.5);
    expect(second.drivers).toEqual([]);
  });

  it.each([
    { answer: null, linked: false, periods: null },
    { answer: { linked: "true" }, linked: false, periods: null },
    { answer: { linked: true, periods: { items: [{ id: "a" }] } }, linked: true, periods: ["a"] },
    { answer: { linked: true, periods: [] }, linked: true, periods: [] },
    { answer: { linked: true, periods: "p1" }, linked: true, periods: null },
  ])("$answer reads linked $linked with periods $periods", ({ answer, linked, periods }) => {
    const read = readDriverPay(answer);
    expect(read.linked).toBe(linked);
    expect(read.periods?.map((p) => p.id) ?? null).toEqual(periods);
  });
});

describe("the period label", () => {
  it.each([
    { startsOn: "2026-03-01", endsOn: "2026-03-14", label: "Mar 1 – Mar 14, 2026" },
    { startsOn: "2025-12-22", endsOn: "2026-01-04", label: "Dec 22, 2025 – Jan 4, 2026" },
    { startsOn: "2026-03-01", endsOn: null, label: "Mar 1, 2026" },
    { startsOn: null, endsOn: "2026-03-14", label: "Mar 14, 2026" },
    { startsOn: null, endsOn: null, label: "Period p9" },
  ])("$startsOn to $endsOn reads $label", ({ startsOn, endsOn, label }) => {
    expect(periodLabel({ id: "p9", startsOn, endsOn })).toBe(label);
  });

  it.each([
    { payDate: "2026-03-20", option: "Mar 1 – Mar 14, 2026 · paid Mar 20, 2026" },
    { payDate: null, option: "Mar 1 – Mar 14, 2026" },
  ])("the option with pay date $payDate", ({ payDate, option }) => {
    expect(periodOption(period([], { payDate }))).toBe(option);
  });
});

describe("the period's figures", () => {
  it("adds up each driver's base to the cent, then the drivers", () => {
    const drivers = [
      statement({ earningsByKind: [entry("lineHaul", 1000.002, 0), entry("fuelSurcharge", 0.002, 0)] }),
      statement({ earningsByKind: [entry("lineHaul", 0.004, 0)] }),
    ];
    // 1000.004 and 0.004 each round down; their sum would not.
    expect(periodRevenue(period(drivers))).toBe(1000);
  });

  it.each([
    { status: "Draft", tag: null },
    { status: "DRAFT", tag: null },
    { status: "  ", tag: null },
    { status: null, tag: null },
    { status: "Approved", tag: "Approved" },
  ])("status $status shows tag $tag", ({ status, tag }) => {
    expect(statusTag(status)).toBe(tag);
  });
});
