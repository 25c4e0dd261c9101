"use client";

// The CSA scorecard on the page: how to read the SMS, the BASIC percentiles typed
// from it beside last month's, the observations and corrective actions, and what
// the app's own records hold for the same months.

import type { Json } from "@/documents/document-model";
import { DateField, Field } from "@/shell/form-kit";
import { StatusChip } from "@/shell/status-chip";
import { dayText, milesText } from "./generate-model";
import { characters } from "./review-model";
import {
  ACTIONS_MOST,
  BASICS,
  CARRIER_TYPES,
  FMCSA_PORTAL,
  HOW_TO_READ,
  NOT_A_PERCENTILE,
  PORTAL_LINE,
  READING_STATES,
  TOO_MANY_ACTIONS,
  basicLabel,
  changeText,
  crashLine,
  crashRowText,
  driversPlaceholder,
  eldReviewLine,
  inspectionLine,
  inspectionRowText,
  readFacts,
  readPercentile,
  rowStatus,
  threshold,
  type BasicKey,
  type CarrierType,
  type CorrectiveAction,
  type Previous,
  type Reading,
  type ReadingState,
  type ScorecardForm,
} from "./scorecard-model";
import shared from "./company.module.css";
import styles from "./generate.module.css";

export interface ScorecardEditorProps {
  report: Json | null;
  previous: Previous | null;
  form: ScorecardForm;
  onChange: (form: ScorecardForm) => void;
  readOnly: boolean;
}

const NEW_ACTION: CorrectiveAction = { basic: "general", action: "", owner: "", due: "" };

export function ScorecardEditor({ report, previous, form, onChange, readOnly }: ScorecardEditorProps) {
  const set = (change: Partial<ScorecardForm>) => onChange({ ...form, ...change });
  const setBasic = (key: BasicKey, change: Partial<ScorecardForm["basics"][BasicKey]>) => set({ basics: { ...form.basics, [key]: { ...form.basics[key], ...change } } });
  const setPrior = (key: BasicKey, change: Partial<Reading>) => set({ prior: { ...form.prior, [key]: { ...form.prior[key], ...change } } });
  const setAction = (at: number, change: Partial<CorrectiveAction>) => set({ actions: form.actions.map((action, i) => (i === at ? { ...action, ...change } : action)) });
  const facts = readFacts(report);
  const observations = characters(form.observations.trim());

  return (
    <div className={styles.editor}>
      <section className={`card ${styles.steps}`} aria-labelledby="scorecard-how">
        <h2 id="scorecard-how" className={shared.sectionTitle}>
          How to read the scores
        </h2>
        <ul>
          <li>{PORTAL_LINE}</li>
          {HOW_TO_READ.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
        <p>
          <a href={FMCSA_PORTAL} target="_blank" rel="noreferrer">
            Open the FMCSA Portal
          </a>
        </p>
      </section>

      <div className={styles.rowFields}>
        <Field label="Carrier type" hint="It decides the intervention thresholds.">
          {(control) => (
            <select {...control} value={form.carrierType} disabled={readOnly} onChange={(event) => set({ carrierType: event.target.value as CarrierType })}>
              {CARRIER_TYPES.map((type) => (
                <option key={type.value} value={type.value}>
                  {type.label}
                </option>
              ))}
            </select>
          )}
        </Field>
        <DateField label="SMS results as of" hint="The date the SMS page shows for the results you are reading." value={form.smsAsOf} disabled={readOnly} onChange={(smsAsOf) => set({ smsAsOf })} />
      </div>

      <section className={styles.reviewSection} aria-labelledby="scorecard-basics">
        <h2 id="scorecard-basics" className={shared.sectionTitle}>
          The BASICs
        </h2>
        <p className="hint">
          {previous
            ? `The prior month is the signed scorecard for ${previous.label ?? previous.month ?? "last month"}.`
            : "There is no earlier scorecard here, so type last month’s figures if you have them."}
        </p>
        <div className={styles.tableWrap}>
          <table className={styles.table}>
            <thead>
              <tr>
                <th scope="col">BASIC category</th>
                <th scope="col">Prior month</th>
                <th scope="col">Current month</th>
                <th scope="col">MoM change</th>
                <th scope="col">Intervention threshold</th>
                <th scope="col">Status</th>
                <th scope="col">Primary violation drivers</th>
              </tr>
            </thead>
            <tbody>
              {BASICS.map((basic) => {
                const current = form.basics[basic.key];
                const prior = previous ? previous.prior[basic.key] : form.prior[basic.key];
                const status = rowStatus(current, basic.key, form.carrierType);
                return (
                  <tr key={basic.key}>
                    <th scope="row">{basic.label}</th>
                    <td>
                      {previous ? (
                        <span>{readingText(prior)}</span>
                      ) : (
                        <ReadingInput label={`${basic.label}, prior month`} reading={prior} readOnly={readOnly} onChange={(change) => setPrior(basic.key, change)} />
                      )}
                    </td>
                    <td>
                      <ReadingInput label={`${basic.label}, current month`} reading={current} readOnly={readOnly} onChange={(change) => setBasic(basic.key, change)} />
                    </td>
                    <td>{changeText(current, prior)}</td>
                    <td>{threshold(basic.key, form.carrierType)}%</td>
                    <td>
                      <StatusChip status={status.badge} title={status.title ?? undefined} />
                    </td>
                    <td>
                      <input
                        type="text"
                        aria-label={`${basic.label}, primary violation drivers`}
                        className={styles.cellInput}
                        placeholder={driversPlaceholder(report, basic.key)}
                        value={current.drivers}
                        disabled={readOnly}
                        onChange={(event) => setBasic(basic.key, { drivers: event.target.value })}
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        <p className="hint">
          Property-carrier percentiles are not public (FAST Act §5223); the Crash Indicator and HM are never public. The paper says who typed these figures and the date of the SMS results.
        </p>
      </section>

      <Field label="Observations" hint={`${observations} / 1500`}>
        {(control) => (
          <textarea {...control} rows={4} placeholder="What moved this month, and why." value={form.observations} disabled={readOnly} onChange={(event) => set({ observations: event.target.value })} />
        )}
      </Field>

      <section className={styles.reviewSection} aria-labelledby="scorecard-actions">
        <h2 id="scorecard-actions" className={shared.sectionTitle}>
          Corrective actions
        </h2>
        {form.actions.length === 0 ? <p className="muted">None yet. A BASIC at Alert or Watch needs at least one.</p> : null}
        <ol className={styles.rows}>
          {form.actions.map((action, at) => (
            <li key={at} className={`card ${styles.reviewRow}`}>
              <div className={styles.actionFields}>
                <Field label="BASIC">
                  {(control) => (
                    <select {...control} value={action.basic} disabled={readOnly} onChange={(event) => setAction(at, { basic: event.target.value as BasicKey | "general" })}>
                      {BASICS.map((basic) => (
                        <option key={basic.key} value={basic.key}>
                          {basic.label}
                        </option>
                      ))}
                      <option value="general">{basicLabel("general")}</option>
                    </select>
                  )}
                </Field>
                <Field label="Action">
                  {(control) => <input {...control} type="text" value={action.action} disabled={readOnly} onChange={(event) => setAction(at, { action: event.target.value })} />}
                </Field>
                <Field label="Owner">
                  {(control) => <input {...control} type="text" value={action.owner} disabled={readOnly} onChange={(event) => setAction(at, { owner: event.target.value })} />}
                </Field>
                <DateField label="Due" value={action.due} disabled={readOnly} onChange={(due) => setAction(at, { due })} />
                <button type="button" className="button button-small" disabled={readOnly} onClick={() => set({ actions: form.actions.filter((_, i) => i !== at) })}>
                  Remove
                </button>
              </div>
              {action.action.trim() === "" ? <p className="hint">Say what will be done; until then this row is not saved.</p> : null}
            </li>
          ))}
        </ol>
        {form.actions.length >= ACTIONS_MOST ? (
          <p className="hint">{TOO_MANY_ACTIONS}</p>
        ) : (
          <p>
            <button type="button" className="button button-small" disabled={readOnly} onClick={() => set({ actions: [...form.actions, NEW_ACTION] })}>
              Add an action
            </button>
          </p>
        )}
      </section>

      <section className={`card ${styles.steps}`} aria-labelledby="scorecard-records">
        <h2 id="scorecard-records" className={shared.sectionTitle}>
          From the app’s own records (not FMCSA’s)
        </h2>
        <p className="hint">
          {facts.window?.label ? `The 24 months the SMS counts: ${facts.window.label}. ` : ""}A violation&apos;s BASIC is read from its CFR part — an approximation, and the paper says so.
        </p>
        <dl className={styles.records}>
          <div>
            <dt>Roadside inspections</dt>
            <dd>Last 24 months: {inspectionLine(facts.inspections.window)}</dd>
            <dd>This month: {inspectionLine(facts.inspections.month)}</dd>
          </div>
          <div>
            <dt>Accident register</dt>
            <dd>Last 24 months: {crashLine(facts.crashes.window)}</dd>
            <dd>This month: {crashLine(facts.crashes.month)}</dd>
          </div>
          <div>
            <dt>Last month&apos;s HOS review</dt>
            <dd>{eldReviewLine(facts.eldReview, milesText)}</dd>
          </div>
        </dl>
        {facts.violationsByBasic.length > 0 ? (
          <div className={styles.tableWrap}>
            <table className={styles.table}>
              <thead>
                <tr>
                  <th scope="col">Violations by BASIC</th>
                  <th scope="col">24 months</th>
                  <th scope="col">Out of service</th>
                  <th scope="col">This month</th>
                  <th scope="col">Most frequent</th>
                </tr>
              </thead>
              <tbody>
                {facts.violationsByBasic.map((group) => (
                  <tr key={group.key}>
                    <th scope="row">{group.label}</th>
                    <td>{group.window}</td>
                    <td>{group.oos}</td>
                    <td>{group.month}</td>
                    <td>{group.top}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        ) : null}
        {facts.inspections.monthList.length > 0 ? (
          <>
            <h3 className={styles.subTitle}>This month&apos;s inspections</h3>
            <ul className={styles.plainList}>
              {facts.inspections.monthList.map((row, at) => (
                <li key={at}>{inspectionRowText(row, dayText)}</li>
              ))}
            </ul>
          </>
        ) : null}
        {facts.crashes.list.length > 0 ? (
          <>
            <h3 className={styles.subTitle}>Crashes in the register, 24 months</h3>
            <ul className={styles.plainList}>
              {facts.crashes.list.map((row, at) => (
                <li key={at}>{crashRowText(row, dayText)}</li>
              ))}
            </ul>
          </>
        ) : null}
        {facts.warnings.map((warning) => (
          <p key={warning} className={shared.warning}>
            {warning}
          </p>
        ))}
      </section>
    </div>
  );
}

const stateLabel = (state: ReadingState) => READING_STATES.find((one) => one.value === state)!.label;

function readingText(reading: Reading): string {
  if (reading.state !== "value") return stateLabel(reading.state);
  const value = readPercentile(reading.percentile);
  return typeof value === "number" ? String(value) : "—";
}

function ReadingInput({ label, reading, readOnly, onChange }: { label: string; reading: Reading; readOnly: boolean; onChange: (change: Partial<Reading>) => void }) {
  const invalid = reading.state === "value" && readPercentile(reading.percentile) === undefined;
  return (
    <div className={styles.reading}>
      <select aria-label={label} value={reading.state} disabled={readOnly} onChange={(event) => onChange({ state: event.target.value as ReadingState })}>
        {READING_STATES.map((state) => (
          <option key={state.value} value={state.value}>
            {state.label}
          </option>
        ))}
      </select>
      {reading.state === "value" ? (
        <input
          type="text"
          inputMode="decimal"
          aria-label={`${label}, percentile`}
          aria-invalid={invalid || undefined}
          className={styles.percentile}
          placeholder="0–100"
          value={reading.percentile}
          disabled={readOnly}
          onChange={(event) => onChange({ percentile: event.target.value })}
        />
      ) : null}
      {invalid ? <p className="field-error">{NOT_A_PERCENTILE}</p> : null}
    </div>
  );
}
