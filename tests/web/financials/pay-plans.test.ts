import { describe, expect, it } from "vitest";
import {
  DEFAULT_PROPOSED,
  TERMS_LIMIT,
  driverFigures,
  mergePlan,
  paidNote,
  planFromStatements,
  plansBody,
  readBox,
  readLocalPlan,
  readPayPlansAnswer,
  termsInEffect,
  termsRefusal,
  withTerms,
  type DriverTerms,
} from "@/financials/pay-plans";
import {
  breakEvenLines,
  checkSentence,
  companyLedger,
  comparePlans,
  insurancePerPeriod,
  leftWithSentence,
  startingPayers,
  summarySentence,
  trucksSentence,
} from "@/financials/pay-comparison";
import { entry, plan, plans, statement } from "./pay-fixtures";

const payer = (fields = {}) => statement({ truckCosts: { insurance: 527.83, license: 50 }, ...fields });

describe("the current plan from Quarro", () => {
  it("takes each kind's paid percent and the most frequent insurance and license", () => {
    const drivers = [
      statement({
        earningsByKind: [entry("lineHaul", 2000, 1500), entry("fuelSurcharge", 400, 400), entry("drops", 0, 0, 50)],
        truckCosts: { insurance: 500, license: 50 },
      }),
      statement({ earningsByKind: [entry("lineHaul", 1000, 800)], truckCosts: { insurance: 600, license: 0 } }),
      statement({ earningsByKind: [entry("detention", 100, 150)], truckCosts: { insurance: 500.004, license: 40 } }),
      statement({ truckCosts: { insurance: 600, license: 40 } }),
    ];
    const current = planFromStatements(drivers);
    // Line haul 3,800 of 5,000 base; detention above 100% is not a percent; drops only flat.
    expect(current.percents).toEqual({ lineHaul: 76, fuelSurcharge: 100, drops: null, detention: null });
    // Insurance: 500 and 600 twice each, the larger wins; license 40 twice.
    expect(current.truckCosts).toEqual({ insurance: 600, license: 40, eld: 0, prepass: 0, fuelTax: 0, maintenance: 0 });
    expect(planFromStatements([]).truckCosts.insurance).toBe(0);
  });

  it.each([
    { drivers: [statement()], kind: "lineHaul", note: "today 75%" },
    { drivers: [statement({ earningsByKind: [entry("drops", 0, 0, 50)] })], kind: "drops", note: "today a flat rate" },
    { drivers: [statement()], kind: "drops", note: "none this period" },
    { drivers: [statement({ earningsByKind: [entry("lineHaul", 0.004, 0)] })], kind: "lineHaul", note: "none this period" },
  ] as const)("$kind reads $note", ({ drivers, kind, note }) => {
    expect(paidNote(drivers, kind)).toBe(note);
  });
});

describe("reading a stored plan", () => {
  it("takes what is in range over the defaults; no maintenance stored is 0", () => {
    const merged = mergePlan(
      { percents: { lineHaul: 75, drops: null, detention: 101, fuelSurcharge: "90" }, truckCosts: { insurance: 400, license: -1, eld: 100_001 } },
      { ...DEFAULT_PROPOSED, truckCosts: { ...DEFAULT_PROPOSED.truckCosts, maintenance: 30 } },
    );
    expect(merged.percents).toEqual({ lineHaul: 75, drops: null, detention: null, fuelSurcharge: 100 });
    expect(merged.truckCosts).toEqual({ insurance: 400, license: 50, eld: 25.85, prepass: 7.75, fuelTax: 48, maintenance: 0 });
    expect(mergePlan({ truckCosts: { maintenance: 12 } }, DEFAULT_PROPOSED).truckCosts.maintenance).toBe(12);
    expect(mergePlan(null, DEFAULT_PROPOSED)).toEqual(DEFAULT_PROPOSED);
  });

  it("reads the answer's trucks and individual terms strictly", () => {
    const fallback = plans();
    const terms = [
      { name: "  Ann Avery ", lineHaul: 82 },
      { name: "Ann Avery", lineHaul: 90 },
      { name: "", lineHaul: 80 },
      { name: "x".repeat(121), lineHaul: 80 },
      { name: "Bo Banks", lineHaul: null, fuelSurcharge: 120, truckCosts: null },
      { name: "Cy Cole", truckCosts: 0 },
      ...Array.from({ length: 120 }, (_, i) => ({ name: `Driver ${i}`, lineHaul: 70 })),
    ];
    const read = readPayPlansAnswer({ plans: { trucks: 4.5, driverTerms: terms }, updatedAt: "2026-03-20T10:00:00Z", updatedByName: 7 }, fallback);
    expect(read.updatedAt).toBe("2026-03-20T10:00:00Z");
    expect(read.updatedByName).toBeNull();
    expect(read.plans?.trucks).toBeNull();
    const kept = read.plans?.driverTerms ?? [];
    expect(kept).toHaveLength(100);
    expect(kept.slice(0, 2)).toEqual([
      { name: "Ann Avery", lineHaul: 82, fuelSurcharge: null, truckCosts: null },
      { name: "Cy Cole", lineHaul: null, fuelSurcharge: null, truckCosts: 0 },
    ]);
    expect(readPayPlansAnswer({ plans: null }, fallback).plans).toBeNull();
    expect(readPayPlansAnswer({ plans: { trucks: 1000 } }, fallback).plans?.trucks).toBe(1000);
  });

  it.each([
    { text: null, plan: null },
    { text: "not json", plan: null },
    { text: "[1]", plan: null },
    { text: JSON.stringify({ percents: { lineHaul: 78 } }), plan: { ...DEFAULT_PROPOSED, percents: { ...DEFAULT_PROPOSED.percents, lineHaul: 78 } } },
  ])("the old local copy $text", ({ text, plan: want }) => {
    expect(readLocalPlan(text)).toEqual(want);
  });

  it("sends the plans in the shape they are saved", () => {
    const body = JSON.parse(plansBody(plans({ trucks: 3, driverTerms: [{ name: "Ann", lineHaul: 82, fuelSurcharge: null, truckCosts: null }] })));
    expect(Object.keys(body)).toEqual(["current", "proposed", "trucks", "driverTerms"]);
    expect(Object.keys(body.proposed)).toEqual(["percents", "truckCosts"]);
    expect(body.driverTerms).toEqual([{ name: "Ann", lineHaul: 82, fuelSurcharge: null, truckCosts: null }]);
  });
});

describe("the boxes", () => {
  it.each([
    { kind: "percent", text: "", read: { ok: true, value: null } },
    { kind: "percent", text: "80.5", read: { ok: true, value: 80.5 } },
    { kind: "percent", text: "101", read: { ok: false, message: "A number from 0 to 100, or empty to pay it as Quarro paid it." } },
    { kind: "percent", text: "-1", read: { ok: false, message: "A number from 0 to 100, or empty to pay it as Quarro paid it." } },
    { kind: "cost", text: "", read: { ok: true, value: 0 } },
    { kind: "cost", text: "100000", read: { ok: true, value: 100000 } },
    { kind: "cost", text: "100000.01", read: { ok: false, message: "A dollar amount from 0 to 100,000." } },
    { kind: "cost", text: "1e3", read: { ok: false, message: "A dollar amount from 0 to 100,000." } },
    { kind: "trucks", text: "", read: { ok: true, value: null } },
    { kind: "trucks", text: "12", read: { ok: true, value: 12 } },
    { kind: "trucks", text: "0", read: { ok: false, message: "A whole number from 1 to 1,000, or empty." } },
    { kind: "trucks", text: "2.5", read: { ok: false, message: "A whole number from 1 to 1,000, or empty." } },
    { kind: "termsPercent", text: "", read: { ok: true, value: null } },
    { kind: "termsPercent", text: "abc", read: { ok: false, message: "A number from 0 to 100, or empty to follow the plan." } },
    { kind: "termsCost", text: "", read: { ok: true, value: null } },
    { kind: "termsCost", text: "200000", read: { ok: false, message: "A dollar amount from 0 to 100,000, or empty to follow the plan." } },
  ] as const)("$kind '$text'", ({ kind, text, read }) => {
    expect(readBox(kind, text)).toEqual(read);
  });
});

describe("one driver under a plan", () => {
  it("pays a percent of the base plus the flat part, and as paid without a percent", () => {
    const ann = statement({
      earningsByKind: [entry("lineHaul", 2000, 1500), entry("detention", 100, 50, 25), entry("lumper", 0, 80)],
    });
    const proposed = plan({ lineHaul: 80, detention: null }, { insurance: 500, license: 50 });
    expect(driverFigures(ann, proposed, true)).toEqual({
      loadsRevenue: 2100,
      lineHaul: 2000,
      earnings: 1600 + 75 + 80,
      truckCosts: 550,
      driverKeeps: 1205,
      companyShare: 345,
      companyGets: 895,
    });
    expect(driverFigures(ann, proposed, false).truckCosts).toBe(0);
  });

  it("takes individual terms in the proposed plan, and knows when they change anything", () => {
    const ann = statement();
    const terms: DriverTerms = { name: "Ann Avery", lineHaul: 85, fuelSurcharge: null, truckCosts: 100 };
    const figures = driverFigures(ann, DEFAULT_PROPOSED, true, terms);
    expect(figures).toMatchObject({ earnings: 1700, truckCosts: 100, driverKeeps: 1600 });
    expect(termsInEffect(ann, plans({ driverTerms: [terms] }), true)).toBe(true);
    // Fuel surcharge terms on a driver with none change nothing.
    const idle = { name: "Ann Avery", lineHaul: null, fuelSurcharge: 50, truckCosts: null };
    expect(termsInEffect(ann, plans({ driverTerms: [idle] }), true)).toBe(false);
  });

  it("refuses terms for a 101st driver and removes terms set all empty", () => {
    const full = plans({ driverTerms: Array.from({ length: 100 }, (_, i) => ({ name: `D${i}`, lineHaul: 70, fuelSurcharge: null, truckCosts: null })) });
    expect(termsRefusal(full, "New Driver")).toBe(TERMS_LIMIT);
    expect(termsRefusal(full, "D5")).toBeNull();
    expect(withTerms(full, { name: "New Driver", lineHaul: 70, fuelSurcharge: null, truckCosts: null })).toBe(full);
    const cleared = withTerms(full, { name: "D5", lineHaul: null, fuelSurcharge: null, truckCosts: null });
    expect(cleared.driverTerms).toHaveLength(99);
    expect(withTerms(cleared, { name: "New Driver", lineHaul: 70, fuelSurcharge: null, truckCosts: null }).driverTerms).toHaveLength(100);
  });
});

describe("the comparison", () => {
  // Today 75% of line haul with insurance and license off; proposed 80% and the default costs.
  const current = plan({ lineHaul: 75 }, { insurance: 527.83, license: 50 });
  const two = [payer(), payer({ name: "Bo Banks" })];

  it("adds the drivers up and counts the trucks from the ticks when Trucks is not set", () => {
    const all = plans({ current });
    const comparison = comparePlans(two, all, startingPayers(two));
    expect(comparison).toMatchObject({ drivers: 2, payers: 2, trucks: 2, perTruck: 659.43, bill: 1318.86, loadsRevenue: 4000, lineHaul: 4000 });
    expect(comparison.current).toMatchObject({ earnings: 3000, truckCosts: 1155.66, driverKeeps: 1844.34, companyShare: 1000, companyGets: 2155.66 });
    expect(comparison.proposed).toMatchObject({ earnings: 3200, truckCosts: 1318.86, driverKeeps: 1881.14, companyGets: 2118.86 });
    expect(comparison.driverChange).toBe(3680);
    expect(comparison.changedKinds).toEqual(["lineHaul"]);
    expect(trucksSentence(comparison)).toBe(
      "What 2 trucks cost the company: 2 × $659.43 = $1,318.86 a period. Trucks is not set, so the 2 drivers who pay truck costs are counted.",
    );
  });

  it.each([
    { trucks: 1, payers: [true, false], sentence: "What 1 truck costs the company: 1 × $659.43 = $659.43 a period." },
    { trucks: null, payers: [true, false], sentence: "What 1 truck costs the company: 1 × $659.43 = $659.43 a period. Trucks is not set, so the 1 driver who pays truck costs is counted." },
    { trucks: null, payers: [false, false], sentence: "What the trucks cost the company is not counted: Trucks is not set, and no driver pays truck costs." },
  ])("trucks $trucks with ticks $payers", ({ trucks, payers, sentence }) => {
    expect(trucksSentence(comparePlans(two, plans({ current, trucks }), payers))).toBe(sentence);
  });

  it.each([
    {
      name: "line haul 75% to 80% with higher truck costs",
      all: plans({ current }),
      sentence:
        "Under the proposed plan the drivers together keep $36.80 more and the company is left with $36.80 less: its share falls by $200.00 (20% instead of 25% of line haul), and the drivers pay $163.20 more in truck costs.",
    },
    {
      name: "the same plan on both sides",
      all: plans({ current, proposed: current }),
      sentence: "The proposed plan changes nothing in total.",
    },
    {
      name: "only truck costs",
      all: plans({ current, proposed: plan({ lineHaul: 75 }, { insurance: 577.83, license: 50 }) }),
      sentence:
        "Under the proposed plan the drivers together keep $100.00 less and the company is left with $100.00 more: the drivers pay $100.00 more in truck costs.",
    },
    {
      name: "share and costs that cancel",
      all: plans({ current, proposed: plan({ lineHaul: 80 }, { insurance: 627.83, license: 50 }) }),
      sentence: "In total the proposed plan changes nothing for the drivers or the company: the company’s share falls by $200.00 (20% instead of 25% of line haul), and the drivers pay $200.00 more in truck costs.",
    },
    {
      name: "as paid on one side, grouped kinds",
      all: plans({
        current: plan({ lineHaul: 75, drops: 75 }, { insurance: 527.83, license: 50 }),
        proposed: plan({ lineHaul: null, drops: null }, { insurance: 527.83, license: 50 }),
      }),
      drivers: [payer({ earningsByKind: [entry("lineHaul", 2000, 1600), entry("drops", 100, 80)] })],
      sentence:
        "Under the proposed plan the drivers together keep $105.00 more and the company is left with $105.00 less: its share falls by $105.00 (line haul and drops as paid instead of 25%).",
    },
    {
      name: "individual terms",
      all: plans({ current, proposed: current, driverTerms: [{ name: "Ann Avery", lineHaul: 80, fuelSurcharge: null, truckCosts: null }] }),
      sentence:
        "Under the proposed plan the drivers together keep $100.00 more and the company is left with $100.00 less: its share falls by $100.00 (1 driver on individual terms).",
    },
  ])("$name", ({ all, sentence, drivers }) => {
    const statements = drivers ?? two;
    expect(summarySentence(comparePlans(statements, all, startingPayers(statements)), all)).toBe(sentence);
  });

  it("does not count a kind as changed where the driver has no base or the plan pays what he was paid", () => {
    const asPaid = plans({ current: plan({ lineHaul: null, drops: 50 }), proposed: plan({ lineHaul: 75, drops: 80 }) });
    // Ann was paid 75% of line haul and has no drops.
    expect(comparePlans([statement()], asPaid, [false]).changedKinds).toEqual([]);
  });

  it("reads the ledger and checks that it adds up", () => {
    const all = plans({ current });
    const comparison = comparePlans(two, all, startingPayers(two));
    expect(companyLedger(comparison).map((row) => [row.operator, row.label, row.current, row.proposed])).toEqual([
      ["", "Company share", 1000, 800],
      ["+", "Truck costs from drivers", 1155.66, 1318.86],
      ["=", "Company gets", 2155.66, 2118.86],
      ["−", "What the 2 trucks really cost", 1318.86, 1318.86],
      ["=", "Company is left with", 836.8, 800],
    ]);
    expect(leftWithSentence(comparison).text).toBe("The proposed plan leaves the company $36.80 less a period than the current plan.");
    expect(checkSentence("proposed", comparison)).toBe(
      "Check, proposed plan: Driver keeps $1,881.14 + Company gets $2,118.86 = $4,000.00, the loads’ revenue.",
    );
    const off = comparePlans([statement({ earningsByKind: [entry("lineHaul", 2000, 1500), entry("lumper", -50, 80)] })], all, [false]);
    expect(checkSentence("current", off)).toBe(
      "Check, current plan: Driver keeps $1,580.00 + Company gets $370.00 = $1,950.00, the loads’ revenue.",
    );
  });

  it.each([
    {
      name: "line haul up and truck costs up by 50.00",
      all: plans({ current: plan({ lineHaul: 75 }, { insurance: 609.43 }), proposed: plan({ lineHaul: 80 }, { insurance: 659.43 }) }),
      payers: [true, false],
      lines: [
        "On a driver who pays truck costs, both plans leave the company the same at $1,000.00 of line haul a period.",
        "The proposed plan leaves the company more only on drivers whose line haul is under $1,000.00 a period.",
        "On the 1 driver this period who does not pay truck costs, the proposed plan leaves the company 5% of his line haul less.",
        "This period, the company would be left with the same as under the current plan at about 76.3/23.7: 76.3% of line haul to the drivers, with the proposed plan’s truck costs.",
      ],
    },
    {
      name: "line haul down and truck costs up",
      all: plans({ current: plan({ lineHaul: 80 }, { insurance: 500 }), proposed: plan({ lineHaul: 75 }, { insurance: 600 }) }),
      payers: [false, false],
      lines: [
        "The proposed plan leaves the company more on every driver who pays truck costs, whatever his line haul.",
        "On the 2 drivers this period who do not pay truck costs, the proposed plan leaves the company 5% of their line haul more.",
        // The share that evens this period out is the current 80%: nothing more to say.
      ],
    },
    {
      name: "truck costs no share of line haul can even out",
      all: plans({ current: plan({ lineHaul: 80 }, { insurance: 500 }), proposed: plan({ lineHaul: 75 }, { insurance: 1000 }) }),
      payers: [true, true],
      lines: [
        "The proposed plan leaves the company more on every driver who pays truck costs, whatever his line haul.",
        "This period, no share of line haul from 0 to 100% would leave the company with the same as under the current plan, with the proposed plan’s truck costs.",
      ],
    },
    {
      name: "as paid on one side",
      all: plans({ current: plan({ lineHaul: null }), proposed: plan({ lineHaul: 80 }) }),
      payers: [true, true],
      lines: [
        "A break-even on each driver needs a line-haul percent in both plans.",
        "This period, the company would be left with the same as under the current plan at about 75/25: 75% of line haul to the drivers, with the proposed plan’s truck costs.",
      ],
    },
    {
      name: "other kinds changed",
      all: plans({ current: plan({ lineHaul: 75, fuelSurcharge: 100 }), proposed: plan({ lineHaul: 80, fuelSurcharge: 90 }) }),
      drivers: [payer({ earningsByKind: [entry("lineHaul", 2000, 1500), entry("fuelSurcharge", 400, 400)] })],
      payers: [true],
      lines: [
        "The plans differ in more than the line-haul percent: they also pay fuel surcharge differently, so a single break-even cannot be stated.",
      ],
    },
    {
      name: "individual terms",
      all: plans({ current, proposed: current, driverTerms: [{ name: "Bo Banks", lineHaul: 80, fuelSurcharge: null, truckCosts: null }] }),
      payers: [true, true],
      lines: ["A break-even is not worked out for mixed terms (1 driver on individual terms)."],
    },
    { name: "the same plan", all: plans({ current, proposed: current }), payers: [true, true], lines: [] },
  ])("break-even: $name", ({ all, payers, lines, drivers }) => {
    const statements = drivers ?? two;
    expect(breakEvenLines(comparePlans(statements, all, payers), all)).toEqual(lines);
  });

  it.each([
    { premium: 12000, trucks: 2, periods: 26, use: 230.77 },
    { premium: 12000, trucks: 0, periods: 26, use: null },
    { premium: null, trucks: 2, periods: 26, use: null },
  ])("insurance of $premium over $trucks trucks and $periods periods", ({ premium, trucks, periods, use }) => {
    expect(insurancePerPeriod(premium, trucks, periods)).toBe(use);
  });
});
