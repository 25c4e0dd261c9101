"use client";

// "Pay comparison": the current plan and a proposed one side by side on the chosen
// period's statements, the trucks, the drivers' table with their individual terms,
// what the company is left with, and the break-even.

import { useId, useState } from "react";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { NumberBox } from "./number-box";
import {
  CURRENT_PLAN_TEXT,
  COMPARISON_INTRO,
  COMPARISON_NOTES,
  INSURANCE_TEXT,
  OPERATOR_WORDS,
  PROPOSED_PLAN_TEXT,
  RESET_QUESTION,
  RESET_SAVED,
  RESET_SCREEN,
  SELECT_A_DRIVER,
  TERMS_EDITOR_TEXT,
  TERMS_NO_CHANGE,
  TRUCKS_HELP,
  breakEvenLines,
  changeCell,
  checkSentence,
  companyLedger,
  comparePlans,
  insurancePerPeriod,
  leftWithSentence,
  payersLine,
  startingPayers,
  summarySentence,
  trucksSentence,
  type Comparison,
  type ComparisonRow,
} from "./pay-comparison";
import type { PayPeriod } from "./pay-model";
import {
  BOX_RULES,
  COST_KINDS,
  COST_LABELS,
  MOST_COST,
  PERCENT_KINDS,
  PERCENT_LABELS,
  paidNote,
  planCosts,
  planFromStatements,
  samePlan,
  termsOf,
  termsRefusal,
  withTerms,
  type DriverTerms,
  type PayPlan,
  type PayPlans,
} from "./pay-plans";
import { centsMoney, percentNumber, toCents } from "./pay-words";
import type { PayPlansReader } from "./use-pay-plans";
import shared from "./financials.module.css";
import styles from "./driver-pay.module.css";

const money = (amount: number) => centsMoney(toCents(amount));

export function PayComparison({ period, reader }: { period: PayPeriod; reader: PayPlansReader }) {
  const titleId = useId();
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h2 id={titleId} className={shared.sectionTitle}>
        Pay comparison
      </h2>
      <p className={shared.sectionText}>{COMPARISON_INTRO}</p>
      <PlanStatus reader={reader} />
      {reader.plans && reader.state !== "loading" ? <ComparisonBody key={period.id} period={period} plans={reader.plans} reader={reader} /> : null}
    </section>
  );
}

function PlanStatus({ reader }: { reader: PayPlansReader }) {
  const failed = reader.state === "failed" || reader.state === "unread" || reader.state === "readRefused" || reader.state === "saveRefused";
  return (
    <div className={styles.planStatus}>
      <p role="status" aria-live="polite" className={failed ? shared.warn : "muted"}>
        {reader.status}
      </p>
      {reader.retryKind ? (
        <button type="button" className="button button-small" onClick={reader.retry}>
          Try again
        </button>
      ) : null}
    </div>
  );
}

function ComparisonBody({ period, plans, reader }: { period: PayPeriod; plans: PayPlans; reader: PayPlansReader }) {
  const statements = period.drivers;
  // Who pays truck costs: from the statements, changed on this screen only.
  const [payers, setPayers] = useState(() => startingPayers(statements));
  const [editing, setEditing] = useState<string | null>(null);
  const comparison = comparePlans(statements, plans, payers);
  const setPlan = (which: "current" | "proposed", plan: PayPlan) => reader.change({ ...plans, [which]: plan });
  const editingRow = comparison.rows.find((row) => row.name === editing) ?? null;

  return (
    <>
      <div className={styles.planCards}>
        <PlanCard which="current" plans={plans} period={period} reader={reader} onPlan={(plan) => setPlan("current", plan)} />
        <PlanCard which="proposed" plans={plans} period={period} reader={reader} onPlan={(plan) => setPlan("proposed", plan)} comparison={comparison} />
      </div>
      <div className={styles.trucks}>
        <NumberBox
          label="Trucks"
          hint={TRUCKS_HELP}
          value={plans.trucks}
          rule={BOX_RULES.trucks}
          step="1"
          placeholder="not set"
          onValue={(trucks) => reader.change({ ...plans, trucks })}
          className={styles.trucksBox}
        />
        <p>{trucksSentence(comparison)}</p>
        {reader.note ? <p className="muted">{reader.note}</p> : null}
      </div>
      <p className={styles.summary}>{summarySentence(comparison, plans)}</p>
      <p className="muted">{SELECT_A_DRIVER}</p>
      <DriversTable
        comparison={comparison}
        editing={editing}
        onEdit={(name) => setEditing(editing === name ? null : name)}
        onPays={(i, pays) => setPayers(payers.map((value, at) => (at === i ? pays : value)))}
      />
      {editingRow ? <TermsEditor row={editingRow} plans={plans} reader={reader} /> : null}
      <CompanyLedger comparison={comparison} />
      <BreakEven comparison={comparison} plans={plans} />
      <ul className={styles.notes}>
        {COMPARISON_NOTES.map((note) => (
          <li key={note}>{note}</li>
        ))}
      </ul>
    </>
  );
}

function PlanCard({
  which,
  plans,
  period,
  reader,
  onPlan,
  comparison,
}: {
  which: "current" | "proposed";
  plans: PayPlans;
  period: PayPeriod;
  reader: PayPlansReader;
  onPlan: (plan: PayPlan) => void;
  comparison?: Comparison;
}) {
  const plan = plans[which];
  const titleId = useId();
  const [confirming, setConfirming] = useState(false);
  const current = which === "current";
  const fromQuarro = () => planFromStatements(period.drivers);
  const reset = () => {
    if (samePlan(plan, fromQuarro())) return;
    setConfirming(true);
  };
  return (
    <section className={`card ${styles.planCard}`} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        {current ? "Current plan" : "Proposed plan"}
      </h3>
      <p className="muted">{current ? CURRENT_PLAN_TEXT : PROPOSED_PLAN_TEXT}</p>
      {current ? (
        <div>
          <button type="button" className="button button-small" onClick={reset}>
            Reset to Quarro
          </button>
        </div>
      ) : null}
      <fieldset className={styles.fieldset}>
        <legend>Driver’s share of the load</legend>
        <div className={styles.boxes}>
          {PERCENT_KINDS.map((kind) => (
            <NumberBox
              key={kind}
              label={PERCENT_LABELS[kind]}
              hint={paidNote(period.drivers, kind)}
              value={plan.percents[kind]}
              rule={BOX_RULES.percent}
              step="0.1"
              placeholder="as paid"
              onValue={(value) => onPlan({ ...plan, percents: { ...plan.percents, [kind]: value } })}
            />
          ))}
        </div>
      </fieldset>
      <fieldset className={styles.fieldset}>
        <legend>{current ? "Truck costs taken off the driver, a period" : "Truck costs, a truck a period"}</legend>
        <p className="hint">
          {current
            ? "Taken off each driver who pays truck costs."
            : "What one truck really costs. Taken off each driver who pays truck costs; under the table it is also counted once for every truck the company runs."}
        </p>
        <div className={styles.boxes}>
          {COST_KINDS.map((kind) => (
            <NumberBox
              key={kind}
              label={COST_LABELS[kind]}
              value={plan.truckCosts[kind]}
              rule={BOX_RULES.cost}
              step="0.01"
              dollars
              onValue={(value) => onPlan({ ...plan, truckCosts: { ...plan.truckCosts, [kind]: value ?? 0 } })}
            />
          ))}
        </div>
        <p className={styles.planTotal}>Total {money(planCosts(plan))} a truck, a period</p>
      </fieldset>
      {!current && comparison ? <InsurancePanel trucks={comparison.trucks} onUse={(insurance) => onPlan({ ...plan, truckCosts: { ...plan.truckCosts, insurance } })} /> : null}
      {confirming ? (
        <ConfirmDialog
          title="Reset to Quarro"
          text={`${RESET_QUESTION}${reader.saves ? RESET_SAVED : RESET_SCREEN}`}
          confirmLabel="Reset to Quarro"
          busyLabel="Resetting…"
          onConfirm={() => onPlan(fromQuarro())}
          onClose={() => setConfirming(false)}
        />
      ) : null}
    </section>
  );
}

function InsurancePanel({ trucks, onUse }: { trucks: number; onUse: (insurance: number) => void }) {
  const [open, setOpen] = useState(false);
  const [premium, setPremium] = useState("");
  const [count, setCount] = useState("");
  const [periods, setPeriods] = useState("26");
  const panelId = useId();
  const ids = { premium: useId(), trucks: useId(), periods: useId() };
  const number = (text: string) => (text.trim() === "" ? null : Number(text));
  const amount = insurancePerPeriod(number(premium), number(count), number(periods));
  // A plan's cost is at most 100,000 a period.
  const usable = amount !== null && amount <= MOST_COST;

  const toggle = () => {
    if (!open) setCount(trucks > 0 ? String(trucks) : "");
    setOpen(!open);
  };
  return (
    <div className={styles.insurance}>
      <button type="button" className="button button-small" aria-expanded={open} aria-controls={panelId} onClick={toggle}>
        Work out insurance
      </button>
      <div id={panelId} hidden={!open} className={styles.insurancePanel}>
        {open ? (
          <>
            <p className="muted">{INSURANCE_TEXT}</p>
            <div className={styles.boxes}>
              <div className="field">
                <label htmlFor={ids.premium}>Annual premium</label>
                <span className="money-field">
                  <span className="money-field-sign" aria-hidden="true">
                    $
                  </span>
                  <input id={ids.premium} type="number" min={0} step="0.01" value={premium} onChange={(e) => setPremium(e.target.value)} />
                </span>
              </div>
              <div className="field">
                <label htmlFor={ids.trucks}>Trucks</label>
                <input id={ids.trucks} type="number" min={1} step="1" value={count} onChange={(e) => setCount(e.target.value)} />
              </div>
              <div className="field">
                <label htmlFor={ids.periods}>Pay periods a year</label>
                <input id={ids.periods} type="number" min={1} step="1" value={periods} onChange={(e) => setPeriods(e.target.value)} />
              </div>
            </div>
            <button
              type="button"
              className="button button-primary button-small"
              disabled={!usable}
              onClick={() => {
                if (!usable) return;
                onUse(amount);
                setOpen(false);
              }}
            >
              {usable ? `Use ${money(amount)}` : "Use"}
            </button>
          </>
        ) : null}
      </div>
    </div>
  );
}

const FIGURE_COLUMNS = [
  ["driverKeeps", "Driver keeps"],
  ["companyShare", "Company share"],
  ["truckCosts", "+ Truck costs from driver"],
  ["companyGets", "= Company gets"],
] as const;

function figureCell(key: (typeof FIGURE_COLUMNS)[number][0], value: number): string {
  return key === "truckCosts" && toCents(value) === 0 ? "—" : money(value);
}

function DriversTable({
  comparison,
  editing,
  onEdit,
  onPays,
}: {
  comparison: Comparison;
  editing: string | null;
  onEdit: (name: string) => void;
  onPays: (index: number, pays: boolean) => void;
}) {
  return (
    <div className={`table-wrap ${styles.wideTable}`}>
      <table className={`table ${styles.rows}`} aria-label="The current and the proposed plan, driver by driver">
        <thead>
          <tr>
            <th scope="col" rowSpan={2} className={styles.stickyColumn}>
              Driver
            </th>
            <th scope="col" rowSpan={2}>
              Pays truck costs
            </th>
            <th scope="col" rowSpan={2} className={shared.number}>
              Loads’ revenue
            </th>
            <th scope="colgroup" colSpan={4} className={styles.groupHead}>
              Current plan
            </th>
            <th scope="colgroup" colSpan={4} className={styles.groupHead}>
              Proposed plan
            </th>
            <th scope="col" rowSpan={2} className={shared.number}>
              Driver ±
            </th>
            <th scope="col" rowSpan={2} className={shared.number}>
              Company ±
            </th>
          </tr>
          <tr>
            {[0, 1].flatMap((side) =>
              FIGURE_COLUMNS.map(([key, label]) => (
                <th key={`${side}-${key}`} scope="col" className={shared.number}>
                  {label}
                </th>
              )),
            )}
          </tr>
        </thead>
        <tbody>
          {comparison.rows.map((row, i) => (
            <DriverRow key={`${row.name}-${i}`} row={row} editing={editing === row.name} onEdit={onEdit} onPays={(pays) => onPays(i, pays)} />
          ))}
        </tbody>
        <tfoot>
          <tr className={shared.totalRow}>
            <th scope="row" className={`${shared.rowHead} ${styles.stickyColumn}`}>
              Total
            </th>
            <td>{payersLine(comparison)}</td>
            <td className={shared.number}>{money(comparison.loadsRevenue)}</td>
            {(["current", "proposed"] as const).flatMap((side) =>
              FIGURE_COLUMNS.map(([key]) => (
                <td key={`${side}-${key}`} className={shared.number}>
                  {figureCell(key, comparison[side][key])}
                </td>
              )),
            )}
            <td className={shared.number}>{changeCell(comparison.driverChange)}</td>
            <td className={shared.number}>{changeCell(comparison.companyChange)}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}

function DriverRow({ row, editing, onEdit, onPays }: { row: ComparisonRow; editing: boolean; onEdit: (name: string) => void; onPays: (pays: boolean) => void }) {
  const name = row.name.trim() || "Unnamed";
  const tag = row.termsInEffect ? "Individual terms" : row.termsSaved ? "Terms saved, no change" : null;
  return (
    <tr>
      <th scope="row" className={`${shared.rowHead} ${styles.stickyColumn}`}>
        {row.termsNameValid ? (
          <button type="button" className={styles.nameButton} aria-label={`Terms for ${row.name.trim()}`} aria-expanded={editing} onClick={() => onEdit(row.name)}>
            {name}
          </button>
        ) : (
          name
        )}
        {tag ? <span className={`chip ${row.termsInEffect ? "tone-blue" : "tone-grey"} ${styles.statusTag}`}>{tag}</span> : null}
      </th>
      <td>
        <input type="checkbox" checked={row.pays} aria-label={`${name} pays truck costs`} onChange={(event) => onPays(event.target.checked)} />
      </td>
      <td className={shared.number}>{money(row.loadsRevenue)}</td>
      {(["current", "proposed"] as const).flatMap((side) =>
        FIGURE_COLUMNS.map(([key]) => (
          <td key={`${side}-${key}`} className={shared.number}>
            {figureCell(key, row[side][key])}
          </td>
        )),
      )}
      <td className={shared.number}>{changeCell(row.driverChange)}</td>
      <td className={shared.number}>{changeCell(row.companyChange)}</td>
    </tr>
  );
}

function TermsEditor({ row, plans, reader }: { row: ComparisonRow; plans: PayPlans; reader: PayPlansReader }) {
  const name = row.name.trim();
  const terms = termsOf(plans, name);
  const limit = termsRefusal(plans, name);
  const titleId = useId();
  const plan = plans.proposed;
  const set = (next: Partial<DriverTerms>) => {
    const base: DriverTerms = terms ?? { name, lineHaul: null, fuelSurcharge: null, truckCosts: null };
    reader.change(withTerms(plans, { ...base, ...next }));
  };
  const percentNote = (value: number | null) => (value === null ? "Plan: as paid" : `Plan: ${percentNumber(value)}%`);
  const costs = planCosts(plan);
  return (
    <section className={`card ${styles.termsEditor}`} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        {name}
      </h3>
      <p className="muted">{TERMS_EDITOR_TEXT}</p>
      {terms && !row.termsInEffect ? <p>{TERMS_NO_CHANGE}</p> : null}
      {limit ? <p className={shared.warn}>{limit}</p> : null}
      <div className={styles.boxes}>
        <NumberBox
          label="Line haul"
          hint={percentNote(plan.percents.lineHaul)}
          value={terms?.lineHaul ?? null}
          rule={BOX_RULES.termsPercent}
          step="0.1"
          placeholder={plan.percents.lineHaul === null ? "as paid" : percentNumber(plan.percents.lineHaul)}
          disabled={limit !== null}
          onValue={(lineHaul) => set({ lineHaul })}
        />
        <NumberBox
          label="Fuel surcharge"
          hint={percentNote(plan.percents.fuelSurcharge)}
          value={terms?.fuelSurcharge ?? null}
          rule={BOX_RULES.termsPercent}
          step="0.1"
          placeholder={plan.percents.fuelSurcharge === null ? "as paid" : percentNumber(plan.percents.fuelSurcharge)}
          disabled={limit !== null}
          onValue={(fuelSurcharge) => set({ fuelSurcharge })}
        />
        <NumberBox
          label="Truck costs"
          hint={row.pays ? `Plan: ${money(costs)}` : `Plan: ${money(costs)}. Not charged while Pays truck costs is off.`}
          value={terms?.truckCosts ?? null}
          rule={BOX_RULES.termsCost}
          step="0.01"
          dollars
          placeholder={costs.toFixed(2)}
          disabled={limit !== null}
          onValue={(truckCosts) => set({ truckCosts })}
        />
      </div>
      {terms ? (
        <div>
          <button
            type="button"
            className="button button-small"
            aria-label={`Clear terms for ${name}`}
            onClick={() => reader.change(withTerms(plans, { name, lineHaul: null, fuelSurcharge: null, truckCosts: null }))}
          >
            Clear terms
          </button>
        </div>
      ) : null}
      {reader.note ? <p className="muted">{reader.note}</p> : null}
    </section>
  );
}

function CompanyLedger({ comparison }: { comparison: Comparison }) {
  const titleId = useId();
  const left = leftWithSentence(comparison);
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        What the company is left with, all drivers together
      </h3>
      <div className="table-wrap">
        <table className={`table ${styles.rows}`} aria-labelledby={titleId}>
          <thead>
            <tr>
              <th scope="col">
                <span className="sr-only">Figure</span>
              </th>
              <th scope="col" className={shared.number}>
                Current plan
              </th>
              <th scope="col" className={shared.number}>
                Proposed plan
              </th>
            </tr>
          </thead>
          <tbody>
            {companyLedger(comparison).map((row) => (
              <tr key={row.label} className={row.operator === "=" ? styles.ledgerSum : undefined}>
                <th scope="row" className={shared.rowHead}>
                  <span className={styles.operator} aria-hidden="true">
                    {row.operator}
                  </span>
                  {row.operator ? <span className="sr-only">{OPERATOR_WORDS[row.operator]}</span> : null}
                  {row.label}
                  {row.detail ? <span className={styles.under}>{row.detail}</span> : null}
                </th>
                <td className={shared.number}>{money(row.current)}</td>
                <td className={shared.number}>{money(row.proposed)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p>
        {left.text}{" "}
        {left.difference !== 0 ? <strong className={left.difference < 0 ? shared.loss : shared.gain}>{centsMoney(left.difference)}</strong> : null}
      </p>
      <p className="muted">{checkSentence("current", comparison)}</p>
      <p className="muted">{checkSentence("proposed", comparison)}</p>
    </section>
  );
}

function BreakEven({ comparison, plans }: { comparison: Comparison; plans: PayPlans }) {
  const lines = breakEvenLines(comparison, plans);
  const titleId = useId();
  if (lines.length === 0) return null;
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        Break-even
      </h3>
      {lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
    </section>
  );
}
