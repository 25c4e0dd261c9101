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
import shared from "./company.module.css";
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
  const done = (kind: RowKind, key: string | null) => key !== null && rowDone(kind, noteOf(key));
  const time = (value: string | null) => timeText(value, zone);
  const { totals } = report;

  return (
    <div className={styles.editor}>
      <section className={`card ${styles.steps}`} aria-labelledby="review-todo">
        <h2 id="review-todo" className={shared.sectionTitle}>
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
        <p key={warning} className={shared.warning}>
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
            <RowCard
              key={key ?? `trip-${at}`}
              title={`${at + 1}. Truck ${trip.unit}`}
              done={done("trip", key)}
              written={key !== null}
              facts={
                <>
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
                </>
              }
              notes={
                <>
                  {trip.continuesPastPeriod ? <p className="hint">It began this month and ended after it: it is reviewed here, once.</p> : null}
                  {trip.notes ? <p className="hint">Motive note: {trip.notes}</p> : null}
                </>
              }
            >
              {key ? (
                <>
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
                </>
              ) : null}
            </RowCard>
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
            <RowCard
              key={key ?? `violation-${at}`}
              title={`${at + 1}. ${violation.driver}`}
              done={done("violation", key)}
              written={key !== null}
              facts={
                <>
                <Fact term="Log date">{dayText(violation.logDate)}</Fact>
                <Fact term="Violation">{violationText(violation)}</Fact>
                <Fact term="From – to">{violation.start || violation.end ? `${time(violation.start)} – ${time(violation.end)}` : "Not given by Motive"}</Fact>
                <Fact term="Lasted">{durationText(violation.seconds)}</Fact>
                </>
              }
            >
              {key ? (
                <>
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
                </>
              ) : null}
            </RowCard>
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
            <RowCard
              key={key ?? `log-${at}`}
              title={`${at + 1}. ${log.driver}`}
              done={done("log", key)}
              written={key !== null}
              facts={
                <>
                  <Fact term="Log date">{dayText(log.logDate)}</Fact>
                  <Fact term="What is wrong">{log.issue}</Fact>
                </>
              }
            >
              {key ? (
                <>
                  <DateField label="Done on" value={note.doneOn} disabled={readOnly} onChange={(doneOn) => write(key, { doneOn })} />
                  <Field label="Note" className={styles.wide}>
                    {(control) => <input {...control} type="text" value={note.note} disabled={readOnly} onChange={(event) => write(key, { note: event.target.value })} />}
                  </Field>
                </>
              ) : null}
            </RowCard>
          );
        })}
      </ReviewSection>
    </div>
  );
}

function ReviewSection({ id, title, note, empty, children }: { id: string; title: string; note: string; empty: string | null; children: ReactNode }) {
  return (
    <section className={styles.reviewSection} aria-labelledby={id}>
      <h2 id={id} className={shared.sectionTitle}>
        {title}
      </h2>
      <p className="hint">{note}</p>
      {empty ? <p className="muted">{empty}</p> : <ol className={styles.rows}>{children}</ol>}
    </section>
  );
}

/** One row of a section: its head with the Done/Open badge, its facts, and what is written on it (when it has a key). */
function RowCard({ title, done, written, facts, notes, children }: { title: string; done: boolean; written: boolean; facts: ReactNode; notes?: ReactNode; children: ReactNode }) {
  return (
    <li className={`card ${styles.reviewRow}`}>
      <div className={styles.rowHead}>
        <strong>{title}</strong>
        <StatusChip status={done ? DONE : OPEN} />
      </div>
      <dl className={styles.facts}>{facts}</dl>
      {notes}
      {written ? <div className={styles.rowFields}>{children}</div> : <p className={shared.warning}>{NO_KEY_TEXT}</p>}
    </li>
  );
}

function Fact({ term, children }: { term: string; children: ReactNode }) {
  return (
    <div>
      <dt>{term}</dt>
      <dd>{children}</dd>
    </div>
  );
}
