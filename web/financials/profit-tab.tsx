"use client";

// The Profit tab: Quarro's revenue less the drivers, the fuel and the dispatcher,
// then the bank's fleet costs, OpEx and CapEx, month by month.

import Link from "next/link";
import { useEffect, useState } from "react";
import { fleetTimezone } from "@/shell/fleet-time";
import { DispatcherSettingsSection } from "./dispatcher-settings";
import { percentText } from "./dispatcher-model";
import { ExportButton } from "./export-button";
import { FigureStates } from "./figure-states";
import { dayLabel, formatSignedMoney, monthShort } from "./financial-formats";
import { readLine, tabHref } from "./financials-model";
import { LOSS_CLASS, StatCard, StatCards } from "./stat-card";
import { StatementChart, Waterfall } from "./statement-charts";
import { StatementTable } from "./statement-table";
import {
  PROFIT_ROWS,
  afterDispatcher,
  noBankNote,
  profitReadLine,
  rangeLabel,
  ratioText,
  readCashFlow,
  waterfall,
  type CashFlowAnswer,
  type DispatcherSettings,
  type StatementYear,
} from "./statement-model";
import { useFinancialFigures } from "./use-financial-figures";
import styles from "./financials.module.css";

export const PROFIT_PATH = "/financials/cash-flow?view=profit";

export function ProfitTab() {
  const { figures, loading, error, reload } = useFinancialFigures(PROFIT_PATH, readCashFlow);
  return (
    <FigureStates
      intro="Is the work paying? Quarro’s revenue less the drivers, the fuel and the dispatcher, then the bank’s fleet costs, OpEx and CapEx."
      line={figures ? profitReadLine(readLine(figures.quarroUpdatedAt, fleetTimezone()), figures.bank, dayLabel) : null}
      loading={loading}
      error={error}
      onRefresh={reload}
      read={figures ? { linked: figures.linked, filled: figures.years.length > 0 } : null}
      what="The income statement"
    >
      {figures && figures.years.length > 0 ? <Profit figures={figures} onSaved={reload} /> : null}
    </FigureStates>
  );
}

/** The chosen year, else the last; a "Year" select when there are several. */
export function useYearChoice(years: readonly StatementYear[]): [StatementYear, (year: number) => void] {
  const [chosen, setChosen] = useState<number | null>(null);
  const year = years.find((one) => one.year === chosen) ?? years[years.length - 1];
  return [year, setChosen];
}

export function YearSelect({ years, year, onChoose, id }: { years: readonly StatementYear[]; year: number; onChoose: (year: number) => void; id: string }) {
  if (years.length < 2) return null;
  return (
    <div className={`field ${styles.inlineField}`}>
      <label htmlFor={id}>Year</label>
      <select id={id} value={year} onChange={(event) => onChoose(Number(event.target.value))}>
        {[...years].reverse().map((one) => (
          <option key={one.year} value={one.year}>
            {one.year}
          </option>
        ))}
      </select>
    </div>
  );
}

function amountCard(label: string, value: number | null, hint: string) {
  const loss = value !== null && value < 0;
  return (
    <StatCard
      label={label}
      value={value === null ? "—" : formatSignedMoney(value)}
      accent={loss ? "#dc2626" : "#2c7f96"}
      hint={hint}
      valueClass={loss ? LOSS_CLASS : undefined}
    />
  );
}

function Profit({ figures, onSaved }: { figures: CashFlowAnswer; onSaved: () => void }) {
  const [year, choose] = useYearChoice(figures.years);
  const [saved, setSaved] = useState<DispatcherSettings | null>(null);
  // Figures read after a save carry the new settings themselves.
  useEffect(() => setSaved(null), [figures]);
  const settings = saved ?? figures.settings;
  const totals = year.totals;
  const range = rangeLabel(year);
  const after = afterDispatcher(totals);
  const note = noBankNote(year);

  return (
    <>
      <YearSelect years={figures.years} year={year.year} onChoose={choose} id="profit-year" />
      {note ? (
        <div className="notice notice-warning">
          <p>{note}</p>
          <p>
            <Link href={tabHref("bank")}>Upload the statement on the Bank tab</Link>
          </p>
        </div>
      ) : null}
      <StatCards>
        {amountCard("Revenue", totals.revenue, `${range} · Quarro`)}
        {amountCard("After drivers and fuel", totals.quarroNet, `${ratioText(totals.quarroNetMargin)} of revenue · Quarro’s net`)}
        {amountCard("After the dispatcher", after.amount, `${ratioText(after.margin)} of revenue`)}
        {amountCard("Net operating income", totals.netOperatingIncome, `${ratioText(totals.operatingMargin)} operating margin`)}
        {amountCard("Free cash flow", totals.freeCashFlow, `${ratioText(totals.fcfMargin)} FCF margin`)}
      </StatCards>

      <section className={styles.section} aria-labelledby="profit-steps">
        <h2 id="profit-steps" className={styles.sectionTitle}>
          From revenue to free cash flow <span className={styles.sectionRange}>{range}</span>
        </h2>
        <Waterfall steps={waterfall(totals, percentText(settings.dispatcherPercent))} />
        <p className={styles.sectionText}>
          Revenue, driver settlements and fuel are Quarro’s. The dispatcher’s share and the agent settlements follow the settings below. Fleet fuel, repairs, OpEx and
          CapEx are the bank’s.
        </p>
      </section>

      <section className={styles.section} aria-labelledby="profit-by-month">
        <h2 id="profit-by-month" className={styles.sectionTitle}>
          By month
        </h2>
        <p className={styles.sectionText}>Revenue against costs (COGS and OpEx), and the line is net operating income.</p>
        <StatementChart
          label={`Revenue and costs by month, with net operating income, ${year.year}`}
          months={year.months}
          bars={["revenue", "costs"]}
          line="netOperatingIncome"
        />
      </section>

      <section className={styles.section} aria-labelledby="profit-to-the-cent">
        <div className={styles.sectionHead}>
          <div>
            <h2 id="profit-to-the-cent" className={styles.sectionTitle}>
              The months, to the cent
            </h2>
            <p className={styles.sectionText}>The same rows as the Excel. Wider than the screen: it scrolls sideways.</p>
          </div>
          <ExportButton view="profit" />
        </div>
        <StatementTable
          label={`Profit by month, ${year.year}`}
          rows={PROFIT_ROWS}
          columns={[
            ...year.months.map((month, index) => ({
              key: `${month.month}-${index}`,
              heading: monthShort(month.month),
              note: month.hasBankLines ? null : { text: "no bank yet", warn: true },
              lines: month.lines,
            })),
            { key: "year", heading: "Year", lines: totals },
          ]}
        />
      </section>

      <DispatcherSettingsSection
        settings={settings}
        years={figures.years}
        onSaved={(next) => {
          setSaved(next);
          onSaved();
        }}
      />
    </>
  );
}
