"use client";

// The office dashboards' widgets that read or draw something of their own: the
// financials, the unfinished receipts, the quick links, the owner's card and the fleet's
// cost tables.

import Link from "next/link";
import type { ReactNode } from "react";
import { formatMoney, formatSignedMoney } from "@/financials/financial-formats";
import { NOT_READ_YET, readFinancialSummary, tabHref } from "@/financials/financials-model";
import { periodLabel, readDriverPay } from "@/financials/pay-model";
import { readReceivables } from "@/financials/receivables-model";
import { useFinancialFigures } from "@/financials/use-financial-figures";
import { usePageRead } from "@/shell/page-read";
import { apiFetch } from "@/core/api-client";
import { isManager } from "@/shell/roles";
import { CostBars } from "@/units/costs-parts";
import { COSTS_PATH, OWNER_CARD_EMPTY, OWNER_CARD_TITLE, categoryBars, monthBars, type OwnerCosts } from "@/units/costs-model";
import { categoryLabel, INCOMPLETE_ROUTE, type ServiceCategory } from "@/units/records-model";
import { readUnfinished } from "@/units/receipts-model";
import {
  COULD_NOT_LOAD,
  NO_PAY_PERIODS,
  anyLinked,
  concentrations,
  customerChip,
  driversLine,
  fleetUnitBars,
  owedAlarming,
  payCard,
  receivablesCard,
  summaryCard,
  unfinishedFigures,
} from "./office-model";
import styles from "./dashboard.module.css";

function MoneyCard({ href, border, title, children }: { href: string; border: string; title: string; children: ReactNode }) {
  return (
    <Link href={href} className={`card ${styles.moneyCard} ${border}`}>
      <span className={styles.moneyTitle}>{title}</span>
      {children}
    </Link>
  );
}

export function FinancialsWidget() {
  const summary = useFinancialFigures("/financials/summary", readFinancialSummary);
  const owed = useFinancialFigures("/financials/receivables", readReceivables);
  const pay = useFinancialFigures("/financials/driver-pay", readDriverPay);
  if (!anyLinked(summary.figures, owed.figures, pay.figures)) return null;
  const year = summaryCard(summary.figures, summary.error !== null && summary.figures === null);
  const receivables = receivablesCard(owed.figures, owed.error !== null && owed.figures === null);
  const driverPay = payCard(pay.figures, pay.error !== null && pay.figures === null);
  const notShown = (state: "failed" | "missing") => <span className="muted">{state === "failed" ? COULD_NOT_LOAD : NOT_READ_YET}</span>;

  return (
    <section className={styles.section} aria-labelledby="financials-title">
      <div className={styles.sectionHead}>
        <h2 id="financials-title" className={styles.heading}>
          Financials
        </h2>
        <Link href="/financials">Open →</Link>
      </div>
      <div className={styles.moneyCards}>
        <MoneyCard href={tabHref("summary")} border={styles.borderTeal} title="This year">
          {year.state === "shown" ? (
            <>
              <span className={styles.moneyFigure}>
                <span className={year.figures.totals.net < 0 ? styles.redText : styles.greenText}>{formatSignedMoney(year.figures.totals.net)}</span> net
              </span>
              <span className={styles.moneyLine}>
                <span>Revenue</span> <span>{formatMoney(year.figures.totals.revenue)}</span>
              </span>
              <span className={styles.moneyLine}>
                <span>Expenses</span> <span>{formatMoney(year.figures.totals.expenses)}</span>
              </span>
            </>
          ) : (
            notShown(year.state)
          )}
        </MoneyCard>
        <MoneyCard
          href={tabHref("receivables")}
          border={receivables.state === "shown" && owedAlarming(receivables.figures) ? styles.borderRed : styles.borderAmber}
          title="Owed to you"
        >
          {receivables.state === "shown" && receivables.figures.receivables ? (
            <>
              <span className={styles.moneyFigure}>{formatMoney(receivables.figures.receivables.open)}</span>
              <span className={receivables.figures.receivables.over60 > 0 ? styles.redText : undefined}>
                {`Over 60 days late: ${formatMoney(receivables.figures.receivables.over60)}`}
              </span>
              {concentrations(receivables.figures).map((customer) => (
                <span key={customer.name} className="chip tone-red">
                  {customerChip(customer)}
                </span>
              ))}
            </>
          ) : (
            notShown(receivables.state === "failed" ? "failed" : "missing")
          )}
        </MoneyCard>
        <MoneyCard href={tabHref("driver-pay")} border={styles.borderGreen} title="Driver pay">
          {driverPay.state === "shown" && driverPay.figures.periods?.[0] ? (
            <>
              <span className={styles.moneyFigure}>{`${formatMoney(driverPay.figures.periods[0].totals.pay)} total pay`}</span>
              <span>{periodLabel(driverPay.figures.periods[0])}</span>
              <span className="muted">{driversLine(driverPay.figures.periods[0].totals.drivers, formatMoney(driverPay.figures.periods[0].totals.earnings))}</span>
            </>
          ) : driverPay.state === "none" ? (
            <span className="muted">{NO_PAY_PERIODS}</span>
          ) : (
            notShown(driverPay.state === "failed" ? "failed" : "missing")
          )}
        </MoneyCard>
      </div>
    </section>
  );
}

export function UnfinishedReceipts() {
  const read = usePageRead(async () => readUnfinished(await apiFetch(INCOMPLETE_ROUTE)), [], "", { keep: true });
  const figures = unfinishedFigures(read.error && !read.data ? null : read.data, Date.now());
  if (read.data === null && read.loading) return null;
  return (
    <Link href={INCOMPLETE_ROUTE} className={`card ${styles.linkCard}`}>
      <span className={styles.linkCardHead}>
        <span className={styles.linkCardTitle}>Unfinished receipts</span>
        <span className={styles.linkCardAction}>Open →</span>
      </span>
      <span className={styles.halves}>
        <span className={styles.half}>
          <span className={styles.figure}>{figures.onPhones}</span>
          <span>never arrived — still on a phone</span>
          <span className="hint">{figures.phonesLine}</span>
        </span>
        <span className={styles.half}>
          <span className={styles.figure}>{figures.waiting}</span>
          <span>arrived — waiting on the driver</span>
          <span className="hint">{figures.waitingLine}</span>
        </span>
      </span>
    </Link>
  );
}

const LINKS: readonly { title: string; text: string; href: string; managers?: true }[] = [
  { title: "Upload receipts", text: "Send a whole stack of scanned invoices at once", href: "/records/upload" },
  { title: "Records", text: "Browse and search all maintenance records", href: "/records" },
  { title: "Units", text: "PM intervals, inspection and registration dates", href: "/units" },
  { title: "Users", text: "Roles, truck assignments and the Motive import", href: "/users", managers: true },
  { title: "Settings", text: "Service categories, alert rules and the deletion PIN", href: "/settings", managers: true },
];

export function QuickLinks({ role }: { role: string | null }) {
  return (
    <section className={styles.section} aria-labelledby="quick-links-title">
      <h2 id="quick-links-title" className={styles.heading}>
        Quick links
      </h2>
      <div className={styles.quickLinks}>
        {LINKS.filter((link) => !link.managers || isManager(role)).map((link) => (
          <Link key={link.href} href={link.href} className={`card ${styles.linkCard}`}>
            <span className={styles.linkCardTitle}>{link.title}</span>
            <span className="muted">{link.text}</span>
            <span className={styles.linkCardAction}>Open →</span>
          </Link>
        ))}
      </div>
    </section>
  );
}

export function OwnerCostsCard() {
  return (
    <Link href={COSTS_PATH} className={`card ${styles.linkCard}`}>
      <span className={styles.linkCardHead}>
        <span className={styles.linkCardTitle}>{OWNER_CARD_TITLE}</span>
        <span className={styles.linkCardAction}>Open →</span>
      </span>
      <span className="muted">{OWNER_CARD_EMPTY}</span>
    </Link>
  );
}

export function CostTables({ costs, categories }: { costs: OwnerCosts; categories: readonly ServiceCategory[] }) {
  return (
    <section id="fleet-costs" className={styles.costTables} aria-label="Cost tables">
      <div className={styles.costPair}>
        <CostBars title="Cost by unit" rows={fleetUnitBars(costs)} />
        <CostBars title="Cost by category" rows={categoryBars(costs, (slug) => categoryLabel(categories, slug))} />
      </div>
      <CostBars title="Cost by month" rows={monthBars(costs)} />
    </section>
  );
}
