"use client";

// "/financials": the carrier's money in six tabs, the tab in view bound to ?tab=.
// Each tab owns its figures and reads them when it is shown.

import { Suspense, type ReactNode } from "react";
import { Tabs, useQueryTab } from "@/shell/query";
import { useShell } from "@/shell/shell-context";
import { chooseTab, tabHref, tabsFor, type FinancialTabKey } from "./financials-model";
import { SummaryTab } from "./summary-tab";
import { ReceivablesTab } from "./receivables-tab";
import { ProfitTab } from "./profit-tab";
import { BankTab } from "./bank-tab";
import { ReconcileTab } from "./reconcile-tab";
import { DriverPayTab } from "./driver-pay-tab";

const PANELS: Record<FinancialTabKey, () => ReactNode> = {
  summary: () => <SummaryTab />,
  receivables: () => <ReceivablesTab />,
  profit: () => <ProfitTab />,
  bank: () => <BankTab />,
  reconcile: () => <ReconcileTab />,
  "driver-pay": () => <DriverPayTab />,
};

function FinancialsTabs({ role }: { role: string }) {
  const tabs = tabsFor(role);
  const keys = tabs.map((tab) => tab.key);
  const [current, choose] = useQueryTab<FinancialTabKey>(keys, "summary", {
    read: (value) => chooseTab(value, role),
    href: tabHref,
  });
  return (
    <Tabs label="Financials" idPrefix="financials" tabs={tabs} current={current} onChoose={choose}>
      {/* Keyed by the tab, so that a tab shown again reads its figures again. */}
      <div key={current}>{PANELS[current]()}</div>
    </Tabs>
  );
}

export function FinancialsPage() {
  const { role } = useShell();
  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Financials</h1>
      </header>
      {role === null ? (
        <p className="muted" role="status">
          Loading…
        </p>
      ) : (
        <Suspense
          fallback={
            <p className="muted" role="status">
              Loading…
            </p>
          }
        >
          <FinancialsTabs role={role} />
        </Suspense>
      )}
    </div>
  );
}

