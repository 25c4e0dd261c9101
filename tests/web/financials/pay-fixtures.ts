// Small builders of pay statements for the driver pay tests.
import type { DriverStatement, EarningKind, PayLoad, PayPeriod } from "@/financials/pay-model";
import { DEFAULT_PROPOSED, type PayPlan, type PayPlans } from "@/financials/pay-plans";

export const entry = (kind: EarningKind, base: number, amount: number, fixed = 0) => ({ kind, base, amount, fixed });

export function load(fields: Partial<PayLoad> = {}): PayLoad {
  return {
    legId: null,
    orderNumber: null,
    from: "Phoenix, AZ",
    to: "Dallas, TX",
    startsOn: "2026-03-02",
    stops: 2,
    loadedMiles: 1000,
    lineHaul: 2000,
    fuelSurcharge: 400,
    charges: 2400,
    lineHaulPaid: 1500,
    fuelSurchargePaid: 400,
    otherPaid: 0,
    earnings: 1900,
    ...fields,
  };
}

export function statement(fields: Partial<DriverStatement> = {}): DriverStatement {
  return {
    statementId: "s1",
    name: "Ann Avery",
    status: null,
    orders: 1,
    loadedMiles: 1000,
    emptyMiles: 100,
    earnings: 1500,
    reimbursements: 0,
    deductions: 0,
    fuel: 0,
    pay: 1500,
    earningsByKind: [entry("lineHaul", 2000, 1500)],
    truckCosts: { insurance: 0, license: 0 },
    loads: [],
    ...fields,
  };
}

export function period(drivers: DriverStatement[], fields: Partial<PayPeriod> = {}): PayPeriod {
  return {
    id: "p1",
    startsOn: "2026-03-01",
    endsOn: "2026-03-14",
    payDate: "2026-03-20",
    drivers,
    totals: { drivers: drivers.length, orders: 0, loadedMiles: 0, emptyMiles: 0, earnings: 0, reimbursements: 0, deductions: 0, fuel: 0, pay: 0 },
    ...fields,
  };
}

export function plan(percents: Partial<PayPlan["percents"]> = {}, truckCosts: Partial<PayPlan["truckCosts"]> = {}): PayPlan {
  return {
    percents: { lineHaul: null, drops: null, detention: null, fuelSurcharge: null, ...percents },
    truckCosts: { insurance: 0, license: 0, eld: 0, prepass: 0, fuelTax: 0, maintenance: 0, ...truckCosts },
  };
}

export function plans(fields: Partial<PayPlans> = {}): PayPlans {
  return { current: plan(), proposed: DEFAULT_PROPOSED, trucks: null, driverTerms: [], ...fields };
}
