"use client";

// The Bank tab's dashboard: the owner's statement from the bank's lines alone,
// year by year and month by month.

import type { CSSProperties, ReactNode } from "react";
import { CATEGORY_GROUPS } from "./bank-model";
import { ExportButton } from "./export-button";
import { NotConnected, StateBox } from "./figure-states";
import { formatMoney, formatSignedMoney, monthShort } from "./financial-formats";
import { YearSelect, useYearChoice } from "./profit-tab";
import { formatShare } from "./receivables-model";
import { StatementChart, plotted } from "./statement-charts";
import { StatementTable } from "./statement-table";
import {
  BANK_ROWS,
  SERIES,
  needCategoryNotice,
  nothingCounted,
  statementScale,
  whereTheMoneyWent,
  yearCoverageNote,
  type CashFlowAnswer,
  type LineKey,
  type SeriesKey,
  type StatementYear,
} from "./statement-model";
import styles from "./financials.module.css";

// The bank category of each line the dashboard lists.
const CATEGORY_OF_LINE: Partial<Record<LineKey, string>> = { revenue: "grossFreightRevenue" };
const LABELS = new Map(CATEGORY_GROUPS.flatMap((group) => group.categories.map((category) => [category.key, category.label])));
const categoryLabelOfLine = (key: LineKey) => LABELS.get(CATEGORY_OF_LINE[key] ?? key) ?? key;

const OPEX: readonly SeriesKey[] = ["insurance", "yardRent", "softwareAdmin"];

export function BankDashboard({ figures, onShowUncategorised }: { figures: CashFlowAnswer; onShowUncategorised: () => void }) {
  if (!figures.linked) return <NotConnected />;
  if (figures.bank.lines === 0 && figures.years.length === 0) {
    return (
      <StateBox title="No bank statement yet">
        Upload a statement with Upload statement — the bank’s CSV download, or the Bank Statement Log of the cash-flow sheet — and the dashboard fills in from it, year by
        year.
      </StateBox>
    );
  }
  const need = figures.bank.needCategory;
  return (
    <div className={styles.tab}>
      <div className={styles.sectionHead}>
        <p className={styles.intro}>The owner’s dashboard from the bank’s lines alone — the money that reached the account and the money that left it.</p>
        <ExportButton view="bank" />
      </div>
      {need.count > 0 ? (
        <div className="notice notice-warning">
          <p>{needCategoryNotice(need, formatMoney)}</p>
          <div>
            <button type="button" className="button button-small" onClick={onShowUncategorised}>
              Show the lines
            </button>
          </div>
        </div>
      ) : null}
      {nothingCounted(figures.years) ? (
        <StateBox title="Nothing is counted yet">
          Every bank line on file still needs a category, or is filed as Not counted. Once the lines have their categories, the dashboard fills in.
        </StateBox>
      ) : (
        <Counted figures={figures} />
      )}
    </div>
  );
}

function Counted({ figures }: { figures: CashFlowAnswer }) {
  const [year, choose] = useYearChoice(figures.years);
  return (
    <>
      <section className={styles.section} aria-labelledby="bank-by-year">
        <h2 id="bank-by-year" className={styles.sectionTitle}>
          By year
        </h2>
        <p className={styles.sectionText}>Each year beside the one before it, as on the Executive Dashboard: an amount’s change in percent, a margin’s in points.</p>
        <StatementTable
          label="The bank, by year"
          rows={BANK_ROWS}
          columns={figures.years.map((one) => {
            const note = yearCoverageNote(one.year, figures.bank.from, figures.bank.to);
            return {
              key: String(one.year),
              heading: String(one.year),
              note: note ? { text: note, warn: false } : null,
              lines: one.totals,
              change: one.change ? { heading: `vs ${one.year - 1}`, values: one.change } : null,
            };
          })}
        />
      </section>

      <section className={styles.section} aria-labelledby="bank-month-by-month">
        <div className={styles.sectionHead}>
          <h2 id="bank-month-by-month" className={styles.sectionTitle}>
            {year.year}, month by month
          </h2>
          <YearSelect years={figures.years} year={year.year} onChoose={choose} id="bank-year" />
        </div>
        <div className={styles.chartCards}>
          <ChartCard title="Revenue and costs" text="Costs are COGS and OpEx; the line is net operating income.">
            <StatementChart label={`Revenue and costs, ${year.year}`} months={year.months} bars={["revenue", "costs"]} line="netOperatingIncome" />
          </ChartCard>
          <ChartCard title="Operating cash flow" text="The line is free cash flow: the operating cash flow less CapEx.">
            <StatementChart label={`Operating cash flow, ${year.year}`} months={year.months} bars={["operatingCashFlow"]} line="freeCashFlow" />
          </ChartCard>
          <ChartCard title="Where the money went" text={`Money out in ${year.year}, by category, the most first.`}>
            <WhereItWent year={year} />
          </ChartCard>
          <ChartCard title="Operating expenses" text="Each of the three, month by month, on one scale.">
            <OperatingExpenses year={year} />
          </ChartCard>
        </div>
      </section>

      <section className={styles.section} aria-labelledby="bank-to-the-cent">
        <h2 id="bank-to-the-cent" className={styles.sectionTitle}>
          {year.year}, to the cent
        </h2>
        <p className={styles.sectionText}>The same rows by month. Wider than the screen: it scrolls sideways.</p>
        <StatementTable
          label={`The bank by month, ${year.year}`}
          rows={BANK_ROWS}
          columns={[
            ...year.months.map((month, index) => ({ key: `${month.month}-${index}`, heading: monthShort(month.month), lines: month.lines })),
            { key: "year", heading: "Year", lines: year.totals },
          ]}
        />
      </section>
    </>
  );
}

function ChartCard({ title, text, children }: { title: string; text: string; children: ReactNode }) {
  return (
    <section className={`card ${styles.chartCard}`} aria-label={title}>
      <h3 className="card-title">{title}</h3>
      <p className={styles.sectionText}>{text}</p>
      {children}
    </section>
  );
}

function WhereItWent({ year }: { year: StatementYear }) {
  const lines = whereTheMoneyWent(year.totals, categoryLabelOfLine);
  if (lines.length === 0) return <p className="muted">No money went out this year.</p>;
  return (
    <ul className={styles.barList}>
      {lines.map((line) => (
        <li key={line.key}>
          <div className={styles.barListText}>
            <span>{line.label}</span>
            <span className={styles.number}>
              {formatSignedMoney(line.amount)}
              {line.share !== null ? <span className={styles.barShare}>{formatShare(line.share)}</span> : null}
            </span>
          </div>
          <span className={styles.barTrack} aria-hidden="true">
            <span className={styles.barFill} style={{ "--bar-width": `${line.width}%`, "--bar-colour": "#d97706" } as CSSProperties} />
          </span>
        </li>
      ))}
    </ul>
  );
}

function OperatingExpenses({ year }: { year: StatementYear }) {
  const scale = statementScale(plotted(year.months, OPEX));
  return (
    <div className={styles.smallCharts}>
      {OPEX.map((key) => {
        const total = year.totals[key as LineKey] ?? 0;
        return (
          <div key={key}>
            <p className={styles.smallChartTitle}>
              {SERIES[key].label} <span className={styles.number}>{formatSignedMoney(total)}</span>
            </p>
            <StatementChart label={`${SERIES[key].label}, ${year.year}`} months={year.months} bars={[key]} scale={scale} height={140} />
          </div>
        );
      })}
    </div>
  );
}
