"use client";

// The hours-of-service review on the page: what to do, the four figures, and the
// three sections of rows with what the office writes on each.

import type { ReactNode } from "react";
import { DateField, Field } from "@/shell/form-kit";
import { StatusChip } from "@/shell/status-chip";
import { dayText, durationText, milesText, timeText, zoneName, type Period } from "./generate-model";
import {
  EMPTY_NOTE,
  NO_KEY_TEXT,
  WHAT_TO_DO,
  emptySectionText,
  reviewFigures,
  rowDone,
  violationText,
  type Annotations,
  type ReviewReport,
  type RowKind,
  type RowNote,
} from "./review-model";
import styles from "./generate.module.css";

export interface ReviewEditorProps {
  report: ReviewReport;
  period: Period;
  notes: Annotations;
  onChange: (notes: Annotations) => void;
  readOnly: boolean;
}

const DONE = { label: "Done", tone: "green" } as const;
const OPEN = { label: "Open", tone: "amber" } as const;

export function ReviewEditor({ report, period, notes, onChange, readOnly }: ReviewEditorProps) {
  const zone = period.timeZone;
  const noteOf = (key: string | null) => (key ? (notes[key] ?? EMPTY_NOTE) : EMPTY_NOTE);
  const write = (key: string, change: Partial<RowNote>) => onChange({ ...notes, [key]: { ...noteOf(key), ...change } });
  const badge = (kind: RowKind, key: string | null) => <StatusChip status={key && rowDone(kind, noteOf(key)) ? DONE : OPEN} />;
  const time = (value: string | null) => timeText(value, zone);
  const { totals } = report;

  return (
    <div className={styles.editor}>
      <section className={`card ${styles.steps}`} aria-labelledby="review-todo">
        <h2 id="review-todo" className={styles.sectionTitle}>
          What you have to do
        </h2>
        <ol>
          {WHAT_TO_DO.map((step) => (
            <li key={step.lead}>
              <strong>{step.lead}</strong> {step.text}
            </li>
          ))}
        </ol>
      </section>

      <ul className={styles.figures}>
        {reviewFigures(totals).map((figure) => (
          <li key={figure.text} className="card">
            <span className={styles.figure}>{figure.value}</span> {figure.text}
          </li>
        ))}
      </ul>

      {report.warnings.map((warning) => (
        <p key={warning} className={styles.warning}>
          {warning}
        </p>
      ))}
      <p className="hint">Every time on this review is {zoneName(zone)}.</p>

      <ReviewSection
        id="review-a"
        title={`A. Trips driven with nobody signed in — ${report.trips.length} ${report.trips.length === 1 ? "trip" : "trips"}, ${milesText(totals.milesUnassigned)}`}
        note="Assign each trip to the driver who drove it, or annotate it in Motive with the reason nobody did."
        empty={report.trips.length === 0 ? emptySectionText("trip", report, period) : null}
      >
        {report.trips.map((trip, at) => {
          const note = noteOf(trip.key);
          const key = trip.key;
          return (
            <li key={key ?? `trip-${at}`} className={`card ${styles.reviewRow}`}>
              <div className={styles.rowHead}>
                <strong>
                  {at + 1}. Truck {trip.unit}
                </strong>
                {badge("trip", key)}
              </div>
              <dl className={styles.facts}>
                <Fact term="Started">{time(trip.start)}</Fact>
                <Fact term="Ended">
                  {time(trip.end)}
                  {trip.open ? " (open in Motive)" : ""}
                </Fact>
                <Fact term="Time">{durationText(trip.seconds)}</Fact>
                <Fact term="Miles">{milesText(trip.miles)}</Fact>
                <Fact term="From → to">
                  {trip.from} → {trip.to}
                </Fact>
              </dl>
              {trip.continuesPastPeriod ? <p className="hint">It began this month and ended after it: it is reviewed here, once.</p> : null}
              {trip.notes ? <p className="hint">Motive note: {trip.notes}</p> : null}
              {key ? (
                <div className={styles.rowFields}>
                  <Field label="What was done">
                    {(control) => (
                      <select {...control} value={note.resolution} disabled={readOnly} onChange={(event) => write(key, { resolution: event.target.value as RowNote["resolution"] })}>
                        <option value="">Choose…</option>
                        <option value="assigned">Assigned to driver</option>
                        <option value="annotated">Annotated in Motive</option>
                        <option value="open">Still open</option>
                      </select>
                    )}
                  </Field>
                  {note.resolution === "assigned" ? (
                    <Field label="The driver it was assigned to">
                      {(control) => <input {...control} type="text" value={note.assignedTo} disabled={readOnly} onChange={(event) => write(key, { assignedTo: event.target.value })} />}
                    </Field>
                  ) : null}
                  {note.resolution === "annotated" ? (
                    <Field label="The reason, as annotated in Motive" className={styles.wide}>
                      {(control) => (
                        <input
                          {...control}
                          type="text"
                         
                          placeholder="Moved in the yard, road test after repair, towed, ELD malfunction…"
                          value={note.reason}
                          disabled={readOnly}
                          onChange={(event) => write(key, { reason: event.target.value })}
                        />
                      )}
                    </Field>
                  ) : null}
                </div>
              ) : (
                <p className={styles.warning}>{NO_KEY_TEXT}</p>
              )}
            </li>
          );
        })}
      </ReviewSection>

      <ReviewSection
        id="review-b"
        title={`B. Hours-of-service violations — ${report.violations.length}`}
        note="Go over each violation with the driver; write the cause and the corrective action."
        empty={report.violations.length === 0 ? emptySectionText("violation", report, period) : null}
      >
        {report.violations.map((violation, at) => {
          const note = noteOf(violation.key);
          const key = violation.key;
          return (
            <li key={key ?? `violation-${at}`} className={`card ${styles.reviewRow}`}>
              <div className={styles.rowHead}>
                <strong>
                  {at + 1}. {violation.driver}
                </strong>
                {badge("violation", key)}
              </div>
              <dl className={styles.facts}>
                <Fact term="Log date">{dayText(violation.logDate)}</Fact>
                <Fact term="Violation">{violationText(violation)}</Fact>
                <Fact term="From – to">{violation.start || violation.end ? `${time(violation.start)} – ${time(violation.end)}` : "Not given by Motive"}</Fact>
                <Fact term="Lasted">{durationText(violation.seconds)}</Fact>
              </dl>
              {key ? (
                <div className={styles.rowFields}>
                  <Field label="Cause and corrective action" className={styles.wide}>
                    {(control) => (
                      <textarea
                        {...control}
                        rows={2}
                       
                        placeholder="Why it happened, and what was done: coaching, a written warning, a change in dispatch…"
                        value={note.action}
                        disabled={readOnly}
                        onChange={(event) => write(key, { action: event.target.value })}
                      />
                    )}
                  </Field>
                  <DateField label="Gone over with the driver on" value={note.doneOn} disabled={readOnly} onChange={(doneOn) => write(key, { doneOn })} />
                </div>
              ) : (
                <p className={styles.warning}>{NO_KEY_TEXT}</p>
              )}
            </li>
          );
        })}
      </ReviewSection>

      <ReviewSection
        id="review-c"
        title={`C. Logs to certify or correct — ${report.logIssues.length}`}
        note="The driver certifies or corrects the day in the Motive app; write the date it was done."
        empty={report.logIssues.length === 0 ? emptySectionText("log", report, period) : null}
      >
        {report.logIssues.map((log, at) => {
          const note = noteOf(log.key);
          const key = log.key;
          return (
            <li key={key ?? `log-${at}`} className={`card ${styles.reviewRow}`}>
              <div className={styles.rowHead}>
                <strong>
                  {at + 1}. {log.driver}
                </strong>
                {badge("log", key)}
              </div>
              <dl className={styles.facts}>
                <Fact term="Log date">{dayText(log.logDate)}</Fact>
                <Fact term="What is wrong">{log.issue}</Fact>
              </dl>
              {key ? (
                <div className={styles.rowFields}>
                  <DateField label="Done on" value={note.doneOn} disabled={readOnly} onChange={(doneOn) => write(key, { doneOn })} />
                  <Field label="Note" className={styles.wide}>
                    {(control) => <input {...control} type="text" value={note.note} disabled={readOnly} onChange={(event) => write(key, { note: event.target.value })} />}
                  </Field>
                </div>
              ) : (
                <p className={styles.warning}>{NO_KEY_TEXT}</p>
              )}
            </li>
          );
        })}
      </ReviewSection>
    </div>
  );
}

function ReviewSection({ id, title, note, empty, children }: { id: string; title: string; note: string; empty: string | null; children: ReactNode }) {
  return (
    <section className={styles.reviewSection} aria-labelledby={id}>
      <h2 id={id} className={styles.sectionTitle}>
        {title}
      </h2>
      <p className="hint">{note}</p>
      {empty ? <p className="muted">{empty}</p> : <ol className={styles.rows}>{children}</ol>}
    </section>
  );
}

export function Fact({ term, children }: { term: string; children: ReactNode }) {
  return (
    <div>
      <dt>{term}</dt>
      <dd>{children}</dd>
    </div>
  );
}
