"use client";

// The Summary tab: revenue, expenses and net this year to date, by month and by line.

import type { CSSProperties } from "react";
import { fleetTimezone } from "@/shell/fleet-time";
import { FigureStates } from "./figure-states";
import { formatCompactMoney, formatMoney, formatSignedMoney, monthLong } from "./financial-formats";
import { barPercents, niceCeiling, niceTicks, readFinancialSummary, readLine, type NamedTotal, type SummaryFigures } from "./financials-model";
import { MonthChart } from "./month-chart";
import { LOSS_CLASS, StatCard, StatCards } from "./stat-card";
import { useFinancialFigures } from "./use-financial-figures";
import styles from "./financials.module.css";

export const SUMMARY_PATH = "/financials/summary";

const REVENUE = "#2c7f96";
const EXPENSES = "#d97706";
const LOSS = "#dc2626";
const GAIN = "#059669";

export function SummaryTab() {
  const { figures, loading, error, reload } = useFinancialFigures(SUMMARY_PATH, readFinancialSummary);
  return (
    <FigureStates
      intro="Revenue, expenses and net — this year to date."
      line={figures ? readLine(figures.updatedAt, fleetTimezone()) : null}
      loading={loading}
      error={error}
      onRefresh={reload}
      read={figures ? { linked: figures.linked, filled: figures.summary !== null } : null}
      what="The first income statement"
    >
      {figures?.summary ? <SummaryFiguresView summary={figures.summary} /> : null}
    </FigureStates>
  );
}

function SummaryFiguresView({ summary }: { summary: SummaryFigures }) {
  const { totals, months } = summary;
  const loss = totals.net < 0;
  return (
    <>
      <StatCards>
        <StatCard label="Total revenue" value={formatMoney(totals.revenue)} accent={REVENUE} hint="Year to date" />
        <StatCard label="Total expenses" value={formatMoney(totals.expenses)} accent={EXPENSES} hint="Year to date" />
        <StatCard
          label="Net"
          value={formatSignedMoney(totals.net)}
          accent={loss ? LOSS : GAIN}
          hint="Year to date"
          valueClass={loss ? LOSS_CLASS : undefined}
        />
      </StatCards>
      {months.length > 0 ? (
        <section className={styles.section} aria-labelledby="summary-by-month">
          <h2 id="summary-by-month" className={styles.sectionTitle}>
            By month
          </h2>
          <SummaryChart summary={summary} />
          <MonthsTable summary={summary} />
        </section>
      ) : null}
      <div className={styles.sideBySide}>
        <LineList title="Where the revenue came from" lines={summary.revenueLines} colour={REVENUE} />
        <LineList title="Where it went" lines={summary.expenseLines} colour={EXPENSES} />
      </div>
    </>
  );
}

function SummaryChart({ summary }: { summary: SummaryFigures }) {
  const { months } = summary;
  const ceiling = niceCeiling(months.flatMap((month) => [month.revenue, month.expenses]));
  return (
    <MonthChart
      label="Revenue and expenses by month"
      months={months.map((month) => month.period)}
      bars={[
        { key: "revenue", label: "Revenue", colour: REVENUE, values: months.map((month) => month.revenue) },
        { key: "expenses", label: "Expenses", colour: EXPENSES, values: months.map((month) => month.expenses) },
      ]}
      scale={{ min: 0, max: ceiling, ticks: niceTicks(ceiling) }}
      tickLabel={formatCompactMoney}
      slotName={(index) => {
        const month = months[index];
        return `${monthLong(month.period)}: revenue ${formatMoney(month.revenue)}, expenses ${formatMoney(month.expenses)}, net ${formatSignedMoney(month.net)}`;
      }}
      tip={(index) => {
        const month = months[index];
        return {
          title: monthLong(month.period),
          lines: [`Revenue ${formatMoney(month.revenue)}`, `Expenses ${formatMoney(month.expenses)}`, `Net ${formatSignedMoney(month.net)}`],
        };
      }}
      drawn={(value) => value > 0}
    />
  );
}

function MonthsTable({ summary }: { summary: SummaryFigures }) {
  const net = (value: number) => <span className={value < 0 ? LOSS_CLASS : undefined}>{formatSignedMoney(value)}</span>;
  return (
    <div className="table-wrap">
      <table className="table" aria-label="The months, to the cent">
        <thead>
          <tr>
            <th scope="col">Month</th>
            <th scope="col" className={styles.number}>
              Revenue
            </th>
            <th scope="col" className={styles.number}>
              Expenses
            </th>
            <th scope="col" className={styles.number}>
              Net
            </th>
          </tr>
        </thead>
        <tbody>
          {summary.months.map((month, index) => (
            <tr key={`${month.period}-${index}`}>
              <th scope="row" className={styles.rowHead}>
                {monthLong(month.period)}
              </th>
              <td className={styles.number}>{formatMoney(month.revenue)}</td>
              <td className={styles.number}>{formatMoney(month.expenses)}</td>
              <td className={styles.number}>{net(month.net)}</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr className={styles.totalRow}>
            <th scope="row" className={styles.rowHead}>
              Year to date
            </th>
            <td className={styles.number}>{formatMoney(summary.totals.revenue)}</td>
            <td className={styles.number}>{formatMoney(summary.totals.expenses)}</td>
            <td className={styles.number}>{net(summary.totals.net)}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}

function LineList({ title, lines, colour }: { title: string; lines: readonly NamedTotal[]; colour: string }) {
  const widths = barPercents(lines.map((line) => line.total));
  return (
    <section className={`card ${styles.lineList}`} aria-label={title}>
      <h2 className="card-title">{title}</h2>
      {lines.length === 0 ? (
        <p className="muted">Nothing on the income statement.</p>
      ) : (
        <ul className={styles.barList}>
          {lines.map((line, index) => (
            <li key={`${line.name}-${index}`}>
              <div className={styles.barListText}>
                <span>{line.name || "Unnamed"}</span>
                <span className={styles.number}>{formatSignedMoney(line.total)}</span>
              </div>
              {widths[index] !== null ? (
                <span className={styles.barTrack} aria-hidden="true">
                  <span className={styles.barFill} style={{ "--bar-width": `${widths[index]}%`, "--bar-colour": colour } as CSSProperties} />
                </span>
              ) : null}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
