import { describe, expect, it } from "vitest";
import {
  article,
  averageNote,
  compareOffer,
  dollarShares,
  estimateEarnings,
  estimateSheet,
  loadsHeading,
  milesNote,
  noLoadsText,
  offerRows,
  sharesSentence,
  sheetText,
  startingOffer,
  startingTerms,
  termsSource,
} from "@/financials/earnings-estimate";
import { load, period, plans, statement } from "./pay-fixtures";

const ann = statement({
  name: "Ann Avery",
  earnings: 3000,
  fuel: 300,
  loadedMiles: 1000,
  emptyMiles: 200,
  truckCosts: { insurance: 527.83, license: 50 },
  loads: [
    load({ legId: "L1", orderNumber: "10", startsOn: "2026-03-04" }),
    load({
      legId: "L2",
      orderNumber: "9",
      startsOn: "2026-03-02",
      from: "Tucson, AZ",
      to: null,
      loadedMiles: null,
      lineHaul: 1000,
      fuelSurcharge: 200,
      charges: 1300,
      lineHaulPaid: 750,
      fuelSurchargePaid: 200,
      otherPaid: 50,
      earnings: 1000,
    }),
  ],
});
const bo = statement({ name: "Bo Banks", loads: [load({ legId: "L3", startsOn: null })] });
const cy = statement({ name: "Cy Cole", orders: 1, loads: [] });
const PERIOD = period([ann, bo, cy]);
const TERMS = { lineHaul: 80, fuelSurcharge: 100, truckCosts: 600 };

describe("the estimate", () => {
  it("averages the drivers who pay truck costs and works out the rates", () => {
    const estimate = estimateEarnings(PERIOD, null, TERMS);
    expect(estimate).toMatchObject({
      isAverage: true,
      drivers: 1,
      leftOut: 1,
      revenue: 370000,
      earnings: 315000,
      offLoads: 10000,
      truckCosts: 60000,
      fuel: 30000,
      takeHome: 225000,
      perWeek: 112500,
      milesMissing: 1,
      routesMissing: 0,
    });
    expect(estimate.perLoadedMile).toBeCloseTo((225000 * (200000 / 305000)) / 1000, 6);
    expect(estimate.perTotalMile).toBe(187.5);
    // Sorted by start date: L2 on Mar 2, then L1.
    expect(estimate.loads.map((l) => [l.key, l.money, l.driverPay, l.driverPerMile])).toEqual([
      ["L2", 130000, 105000, null],
      ["L1", 240000, 200000, 200],
    ]);
    expect(estimate.list).toEqual({ money: 370000, driverPay: 305000, loadedMiles: 1000, moneyPerMile: 240, driverPerMile: 200 });
    expect(averageNote(estimate)).toBe("Average of the 1 driver who pays truck costs.");
    expect(loadsHeading(estimate)).toBe("2 loads, 1 driver, driver pay at the terms above");
    expect(milesNote(estimate)).toBe("1 of 2 loads has no miles yet, so it is left out of the per-mile figures.");
  });

  it("pays a kind as the statement did when its percent is empty", () => {
    const estimate = estimateEarnings(PERIOD, 0, { lineHaul: null, fuelSurcharge: null, truckCosts: 0 });
    expect(estimate.loads.map((l) => l.driverPay)).toEqual([100000, 190000]);
  });

  it("averages all drivers with loads when none pays truck costs", () => {
    const two = period([statement({ name: "A", loads: [load()] }), statement({ name: "B", loads: [load(), load({ startsOn: null })] })]);
    const estimate = estimateEarnings(two, null, TERMS);
    expect(estimate).toMatchObject({ drivers: 2, leftOut: 0, revenue: 360000, truckCosts: 60000 });
    expect(loadsHeading(estimate)).toBe("3 loads, 2 drivers, driver pay at the terms above");
    // A load without a start date goes last.
    expect(estimate.loads[2].startsOn).toBeNull();
  });

  it.each([
    {
      name: "loads without miles",
      statement: statement({ loadedMiles: 0, emptyMiles: 0, loads: [load({ loadedMiles: null }), load({ loadedMiles: null })] }),
      fields: {},
      check: { perLoadedMile: null, perTotalMile: null, milesMissing: 2 },
      note: "The route and miles for these loads arrive with the next Quarro read.",
    },
    {
      name: "a period without dates",
      statement: statement({ loads: [load(), load({ loadedMiles: null }), load({ loadedMiles: 0 })] }),
      fields: { startsOn: null, endsOn: null },
      check: { perWeek: null, milesMissing: 2 },
      note: "2 of 3 loads have no miles yet, so they are left out of the per-mile figures.",
    },
    {
      name: "a period that ends before it starts",
      statement: statement({ loads: [load()] }),
      fields: { startsOn: "2026-03-14", endsOn: "2026-03-01" },
      check: { perWeek: null },
      note: null,
    },
  ])("$name", ({ statement: one, fields, check, note }) => {
    const estimate = estimateEarnings(period([one], fields), 0, TERMS);
    expect(estimate).toMatchObject(check);
    expect(milesNote(estimate)).toBe(note);
  });

  it.each([
    { drivers: [cy], basis: null, text: "The loads for this period arrive with the next Quarro read." },
    { drivers: [statement({ orders: 0, loads: [] })], basis: 0, text: "No loads on the pay statements for this period." },
  ])("without loads: $text", ({ drivers, basis, text }) => {
    const estimate = estimateEarnings(period(drivers), basis, TERMS);
    expect(estimate.loads).toEqual([]);
    expect(noLoadsText(period(drivers), basis)).toBe(text);
  });
});

describe("each load dollar", () => {
  it("rounds the shares down and gives the missing points to the largest remainders", () => {
    const estimate = estimateEarnings(PERIOD, null, TERMS);
    const shares = dollarShares(estimate);
    expect(shares).toEqual({ takeHome: 61, fuel: 8, truckCosts: 16, company: 15, driver: 85 });
    expect(sharesSentence(estimate, shares)).toBe(
      "Of each $1.00 the loads bring in, 85¢ goes to the driver and 15¢ stays with the company. Truck costs and fuel come out of the driver’s 85¢, leaving 61¢.",
    );
  });

  it.each([
    { figures: { revenue: 300, earnings: 200, takeHome: 100, fuel: 0, truckCosts: 100 }, shares: { takeHome: 34, fuel: 0, truckCosts: 33, company: 33, driver: 67 } },
    { figures: { revenue: 100, earnings: 100, takeHome: 100, fuel: 0, truckCosts: 0 }, shares: { takeHome: 100, fuel: 0, truckCosts: 0, company: 0, driver: 100 } },
    { figures: { revenue: 0, earnings: 0, takeHome: 0, fuel: 0, truckCosts: 0 }, shares: null },
    { figures: { revenue: 100, earnings: 120, takeHome: 120, fuel: 0, truckCosts: 0 }, shares: null },
    { figures: { revenue: 100, earnings: 80, takeHome: -20, fuel: 50, truckCosts: 50 }, shares: null },
  ])("$figures", ({ figures, shares }) => {
    expect(dollarShares(figures)).toEqual(shares);
  });

  it.each([
    { takeHome: -20, text: "Truck costs and fuel come to more than the driver earnings here, so the take-home is below zero." },
    { takeHome: 20, text: "Driver earnings are more than the loads’ revenue here, because of amounts paid outside the percent." },
  ])("without shares, take-home $takeHome", ({ takeHome, text }) => {
    const estimate = { ...estimateEarnings(PERIOD, null, TERMS), takeHome };
    expect(sharesSentence(estimate, null)).toBe(text);
  });

  it("says nothing of truck costs and fuel when they take no share", () => {
    const shares = { takeHome: 80, fuel: 0, truckCosts: 0, company: 20, driver: 80 };
    expect(sharesSentence(estimateEarnings(PERIOD, null, TERMS), shares)).toBe(
      "Of each $1.00 the loads bring in, 80¢ goes to the driver and 20¢ stays with the company.",
    );
  });
});

describe("terms and the other offer", () => {
  const saved = plans({ driverTerms: [{ name: "Ann Avery", lineHaul: 85, fuelSurcharge: null, truckCosts: 400 }] });

  it.each([
    { basis: null, terms: { lineHaul: 80, fuelSurcharge: 100, truckCosts: 659.43 }, own: false },
    { basis: 0, terms: { lineHaul: 85, fuelSurcharge: 100, truckCosts: 400 }, own: true },
    { basis: 1, terms: { lineHaul: 80, fuelSurcharge: 100, truckCosts: 659.43 }, own: false },
  ])("basis $basis starts from its own terms: $own", ({ basis, terms, own }) => {
    expect(startingTerms(saved, PERIOD, basis)).toEqual({ terms, own });
  });

  it.each([
    { own: false, changed: false, text: "Starting from the proposed plan. Drops, detention and other pay stay as they were paid." },
    { own: true, changed: true, text: "Changed from this driver’s own terms. Drops, detention and other pay stay as they were paid." },
  ])("$text", ({ own, changed, text }) => {
    expect(termsSource(own, changed)).toBe(text);
  });

  it("starts the offer at 80/20 with the proposed plan's costs", () => {
    expect(startingOffer(saved)).toEqual({
      lineHaul: 80,
      fuelSurcharge: 100,
      costs: { insurance: 527.83, license: 50, eld: 25.85, prepass: 7.75, fuelTax: 48, other: 0 },
    });
  });

  it.each([
    { offer: { lineHaul: 80, fuelSurcharge: 100 }, verdict: "Our offer leaves the average driver $59.43 more a period.", breakEven: 60000 },
    { offer: { lineHaul: 90, fuelSurcharge: 100 }, verdict: "On these loads, the other offer leaves the average driver $240.57 more a period.", breakEven: 90000 },
  ])("the verdict against $offer", ({ offer, verdict, breakEven }) => {
    const comparison = compareOffer(PERIOD, null, TERMS, { ...startingOffer(saved), ...offer });
    expect(comparison.verdict).toBe(verdict);
    expect(comparison.breakEven).toBe(breakEven);
  });

  it.each([
    { terms: { ...TERMS, truckCosts: 0 }, line: "Our offer pays more as soon as the other company passes on any cost." },
    { terms: { ...TERMS, lineHaul: 100, truckCosts: 100 }, line: "Our offer pays more whatever the other company passes on." },
    {
      terms: TERMS,
      line: "Our offer pays more once the other company passes on more than $600.00 a period. The costs entered come to $659.43.",
    },
    {
      terms: { ...TERMS, truckCosts: 659.43 },
      line: "Our offer pays more once the other company passes on more than $659.43 a period. The costs entered come to $659.43.",
      verdict: "Both leave the driver the same.",
    },
  ])("break-even: $line", ({ terms, line, verdict }) => {
    const comparison = compareOffer(PERIOD, 0, terms, startingOffer(saved));
    expect(comparison.breakEvenLine).toBe(line);
    if (verdict) expect(comparison.verdict).toBe(verdict);
  });

  it("lays our terms beside the offer", () => {
    const offer = startingOffer(saved);
    const terms = { lineHaul: null, fuelSurcharge: 95.5, truckCosts: 600 };
    const rows = offerRows(compareOffer(PERIOD, null, terms, offer), terms, offer);
    expect(rows.map((row) => [row.label, row.ours, row.theirs])).toEqual([
      ["Percent as quoted", "as paid", "80/20"],
      ["Fuel surcharge", "95.5%", "100%"],
      ["Driver earnings", "$2,973.00", "$3,150.00"],
      ["Costs the driver pays", "−$600.00", "−$659.43"],
      ["Fuel (the same on both)", "−$300.00", "−$300.00"],
      ["What the driver keeps", "$2,073.00", "$2,190.57"],
      ["Per loaded mile", "$1.36", "$1.44"],
      ["Per total mile", "$1.73", "$1.83"],
    ]);
  });

  it.each([
    ["80/20", "an"],
    ["8/92", "an"],
    ["85/15", "an"],
    ["11/89", "an"],
    ["18.5/81.5", "an"],
    ["75/25", "a"],
    ["1/99", "a"],
    ["100/0", "a"],
  ] as const)("%s takes %s", (text, want) => {
    expect(article(text)).toBe(want);
  });
});

describe("the sheet and the text message", () => {
  const offer = startingOffer(plans());

  it("writes the sheet of one driver with the comparison as plain lines", () => {
    const estimate = estimateEarnings(PERIOD, 0, TERMS);
    const comparison = { offer, result: compareOffer(PERIOD, 0, TERMS, offer) };
    expect(sheetText(estimateSheet(PERIOD, estimate, TERMS, comparison))).toBe(
      [
        "Earnings estimate",
        "Based on one driver's loads, Mar 1 - Mar 14, 2026",
        "Line haul 80%, fuel surcharge 100%, other pay as paid",
        "",
        "Estimated take-home: $2,250.00",
        "before taxes and other deductions",
        "Per week: $1,125.00",
        "Per loaded mile: $1.48",
        "Per total mile: $1.88",
        "",
        "Loads' revenue (before the driver's %): $3,700.00",
        "Driver earnings (after the %): $3,150.00",
        "Includes pay not tied to a load: $100.00",
        "Truck costs: -$600.00",
        "Fuel (as on the statement): -$300.00",
        "",
        "Compared with an 80/20 offer on the same loads:",
        "Our terms (80/20): driver keeps $2,250.00 after $600.00 in truck costs and $300.00 in fuel",
        "An 80/20 offer, if it passes on $659.43 in costs: driver keeps $2,190.57 after those and $300.00 in fuel",
        "Our offer leaves the driver $59.43 more a period.",
        "Our offer pays more once the other company passes on more than $600.00 a period. The costs entered come to $659.43.",
        "The other offer's costs are the amounts entered here. Ask that company for its actual list.",
        "",
        "Loads:",
        "Mar 2: Tucson, AZ to Not read. miles not read, load $1,300.00, driver $1,050.00",
        "Mar 4: Phoenix, AZ to Dallas, TX. 1,000 mi, load $2,400.00, driver $2,000.00 ($2.00/mi)",
        "",
        "Estimate based on past loads. Actual earnings vary and are not guaranteed.",
      ].join("\n"),
    );
  });

  it("leaves out the break-even when our offer does not leave more, and the loads of an average", () => {
    const terms = { ...TERMS, lineHaul: 75 };
    const estimate = estimateEarnings(PERIOD, null, terms);
    const sheet = estimateSheet(PERIOD, estimate, terms, { offer, result: compareOffer(PERIOD, null, terms, offer) });
    const text = sheetText(sheet);
    expect(sheet.comparison?.breakEven).toBeNull();
    expect(text).not.toContain("Our offer pays more");
    expect(text).not.toContain("Loads:");
    expect(text).toContain("Based on the average driver, Mar 1 - Mar 14, 2026\n");
    expect(text).toContain("\nOur terms (75/25): driver keeps");
  });

  it("lists the first 12 loads and counts the others; no period dates, no label", () => {
    const many = statement({ earnings: 14 * 1900, loads: Array.from({ length: 14 }, (_, i) => load({ legId: `L${i}`, startsOn: `2026-03-${String(i + 1).padStart(2, "0")}` })) });
    const bare = period([many], { startsOn: null, endsOn: null });
    const terms = { lineHaul: null, fuelSurcharge: null, truckCosts: 0 };
    const sheet = estimateSheet(bare, estimateEarnings(bare, 0, terms), terms, null);
    expect(sheet.basis).toBe("Based on one driver’s loads");
    expect(sheet.terms).toBe("Line haul as paid, fuel surcharge as paid, other pay as paid");
    expect(sheet.loads).toHaveLength(12);
    expect(sheetText(sheet)).toContain("\nand 2 more loads\n\nEstimate based on past loads.");
    expect(sheet.ledger.map((line) => line.label)).not.toContain("Includes pay not tied to a load");
  });
});
