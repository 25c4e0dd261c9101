"use client";

// The Driver pay tab: each driver's pay statement by pay period, the pay check, and
// under the pay table the earnings estimate, the pay comparison and the plan outlook
// of the chosen period.

import { useState } from "react";
import { fleetTimezone } from "@/shell/fleet-time";
import { Field } from "@/shell/form-kit";
import { FigureError, NoFiguresYet, NotConnected, RefreshRow } from "./figure-states";
import { formatSignedMoney } from "./financial-formats";
import { readLine } from "./financials-model";
import { EarningsEstimate } from "./earnings-estimate-section";
import { PayCheckSection } from "./pay-check";
import { PayComparison } from "./pay-comparison-section";
import { PlanOutlook } from "./plan-outlook-section";
import { ordersHint, periodOption, periodRevenue, readDriverPay, statusTag, type PayPeriod } from "./pay-model";
import { wholeNumber } from "./pay-words";
import { LOSS_CLASS, StatCard, StatCards } from "./stat-card";
import { usePayCheck } from "./use-pay-check";
import { useFinancialFigures } from "./use-financial-figures";
import { usePayPlans } from "./use-pay-plans";
import shared from "./financials.module.css";
import styles from "./driver-pay.module.css";

export const DRIVER_PAY_PATH = "/financials/driver-pay";
export const DRIVER_PAY_INTRO = "Each driver’s pay, by pay period.";
export const NO_PERIODS = "No pay periods in Quarro yet.";
export const NO_STATEMENTS = "No pay statements in this period.";

const GREEN = "#059669";
const TEAL = "#2c7f96";
const AMBER = "#d97706";
const SLATE = "#64748b";

export function DriverPayTab() {
  const pay = useFinancialFigures(DRIVER_PAY_PATH, readDriverPay);
  const payCheck = usePayCheck();
  const figures = pay.figures;
  const refresh = () => {
    pay.reload();
    payCheck.reload();
  };

  let body;
  if (!figures) {
    body = pay.loading ? (
      <p className="muted" role="status">
        Loading…
      </p>
    ) : null;
  } else if (!figures.linked) body = <NotConnected />;
  else if (figures.periods === null) body = <NoFiguresYet what="The driver pay" />;
  else if (figures.periods.length === 0) body = <p className="muted">{NO_PERIODS}</p>;
  else body = <PeriodView periods={figures.periods} />;

  return (
    <div className={shared.tab}>
      <RefreshRow
        intro={DRIVER_PAY_INTRO}
        line={figures ? readLine(figures.updatedAt, fleetTimezone()) : null}
        busy={pay.loading || payCheck.loading}
        onRefresh={refresh}
      />
      <FigureError error={pay.error} shown={figures !== null} />
      {figures?.linked ? <PayCheckSection reader={payCheck} /> : null}
      {body}
    </div>
  );
}

function PeriodView({ periods }: { periods: readonly PayPeriod[] }) {
  const [chosen, setChosen] = useState(periods[0].id);
  const period = periods.find((p) => p.id === chosen) ?? periods[0];
  const plans = usePayPlans(period.drivers);
  return (
    <>
      <Field label="Pay period" className={styles.periodField}>
        {(control) => (
          <select {...control} value={period.id} onChange={(event) => setChosen(event.target.value)}>
            {periods.map((p) => (
              <option key={p.id} value={p.id}>
                {periodOption(p)}
              </option>
            ))}
          </select>
        )}
      </Field>
      <PeriodCards period={period} />
      {period.drivers.length === 0 ? <p className="muted">{NO_STATEMENTS}</p> : <PayTable period={period} />}
      <EarningsEstimate period={period} plans={plans.state === "loading" ? null : plans.plans} />
      {period.drivers.length > 0 ? <PayComparison period={period} reader={plans} /> : null}
      {plans.plans && plans.state !== "loading" ? <PlanOutlook periods={periods} plans={plans.plans} /> : null}
    </>
  );
}

function PeriodCards({ period }: { period: PayPeriod }) {
  const { totals } = period;
  return (
    <StatCards>
      <StatCard
        label="Total pay"
        value={formatSignedMoney(totals.pay)}
        accent={GREEN}
        valueClass={totals.pay < 0 ? LOSS_CLASS : undefined}
      />
      <StatCard label="Loads’ revenue" value={formatSignedMoney(periodRevenue(period))} accent={TEAL} hint="before the driver’s %" />
      <StatCard label="Driver earnings" value={formatSignedMoney(totals.earnings)} accent={SLATE} hint="after the driver’s %" />
      <StatCard label="Deductions" value={formatSignedMoney(totals.deductions)} accent={AMBER} hint={`fuel ${formatSignedMoney(totals.fuel)} of it`} />
      <StatCard label="Drivers" value={wholeNumber(totals.drivers)} accent={SLATE} hint={ordersHint(totals.orders)} />
    </StatCards>
  );
}

function PayTable({ period }: { period: PayPeriod }) {
  const { totals } = period;
  const money = (value: number, loss = false) => <span className={loss && value < 0 ? shared.loss : undefined}>{formatSignedMoney(value)}</span>;
  return (
    <div className="table-wrap">
      <table className={`table ${styles.rows}`} aria-label="Pay by driver">
        <thead>
          <tr>
            <th scope="col">Driver</th>
            <th scope="col" className={shared.number}>
              Orders
            </th>
            <th scope="col" className={shared.number}>
              Loaded mi
            </th>
            <th scope="col" className={shared.number}>
              Empty mi
            </th>
            <th scope="col" className={shared.number}>
              Driver earnings
            </th>
            <th scope="col" className={shared.number}>
              Reimbursements
            </th>
            <th scope="col" className={shared.number}>
              Deductions
            </th>
            <th scope="col" className={shared.number}>
              Total pay
            </th>
          </tr>
        </thead>
        <tbody>
          {period.drivers.map((driver, i) => {
            const tag = statusTag(driver.status);
            return (
              <tr key={`${driver.statementId}-${i}`}>
                <th scope="row" className={shared.rowHead}>
                  {driver.name.trim() || "Unnamed"}
                  {tag ? <span className={`chip tone-grey ${styles.statusTag}`}>{tag}</span> : null}
                </th>
                <td className={shared.number}>{wholeNumber(driver.orders)}</td>
                <td className={shared.number}>{wholeNumber(driver.loadedMiles)}</td>
                <td className={shared.number}>{wholeNumber(driver.emptyMiles)}</td>
                <td className={shared.number}>{money(driver.earnings)}</td>
                <td className={shared.number}>{money(driver.reimbursements)}</td>
                <td className={shared.number}>
                  {money(driver.deductions)}
                  {driver.fuel > 0 ? <span className={styles.under}>fuel {formatSignedMoney(driver.fuel)}</span> : null}
                </td>
                <td className={shared.number}>{money(driver.pay, true)}</td>
              </tr>
            );
          })}
        </tbody>
        <tfoot>
          <tr className={shared.totalRow}>
            <th scope="row" className={shared.rowHead}>
              Total
            </th>
            <td className={shared.number}>{wholeNumber(totals.orders)}</td>
            <td className={shared.number}>{wholeNumber(totals.loadedMiles)}</td>
            <td className={shared.number}>{wholeNumber(totals.emptyMiles)}</td>
            <td className={shared.number}>{money(totals.earnings)}</td>
            <td className={shared.number}>{money(totals.reimbursements)}</td>
            <td className={shared.number}>{money(totals.deductions)}</td>
            <td className={shared.number}>{money(totals.pay, true)}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
