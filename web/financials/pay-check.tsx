"use client";

// "Pay check": the loads whose charges changed after pay, and the statements that
// changed after pay day, each to be marked checked.

import { useId, useState, type FormEvent, type ReactNode } from "react";
import { errorText } from "@/shell/error-text";
import { fleetToday } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import {
  LATE_COPY,
  LOADS_TO_CHECK,
  NOTE_MAX,
  PAY_CHECK_NOT_YET,
  PAY_CHECK_TEXT,
  PAY_CHECK_TITLE,
  STATEMENTS_CHANGED,
  changedLineText,
  chargeLine,
  checkStatus,
  itemTitle,
  loadSums,
  loadVerdict,
  loadsLine,
  markLine,
  markNote,
  notComparableLine,
  payDayChangeText,
  setLinesText,
  splitItems,
  statementAdvice,
  statementSums,
  totalsChangedText,
  type CheckItem,
  type LoadItem,
  type StatementItem,
} from "./pay-check-model";
import type { PayCheckReader } from "./use-pay-check";
import shared from "./financials.module.css";
import styles from "./driver-pay.module.css";

export function PayCheckSection({ reader }: { reader: PayCheckReader }) {
  const titleId = useId();
  if (!reader.shown) return null;
  const { check } = reader;
  const today = fleetToday();
  return (
    <section className={`card ${styles.payCheck}`} aria-labelledby={titleId}>
      <h2 id={titleId} className={shared.sectionTitle}>
        {PAY_CHECK_TITLE}
      </h2>
      {reader.error ? <p className="muted">{reader.error}</p> : null}
      {!reader.error ? <p className={shared.sectionText}>{PAY_CHECK_TEXT}</p> : null}
      {!reader.error && !check ? <p className="muted">{PAY_CHECK_NOT_YET}</p> : null}
      {check ? (
        <>
          <p role="status" aria-live="polite" className={styles.checkStatus}>
            {checkStatus(check)}
          </p>
          {notComparableLine(check.notComparable) ? <p className="muted">{notComparableLine(check.notComparable)}</p> : null}
          {check.differing > 0 ? (
            <CheckList title={LOADS_TO_CHECK} line={loadsLine(check.loads)} items={check.loads} reader={reader} today={today} />
          ) : null}
          {check.statements.length > 0 ? (
            <CheckList title={STATEMENTS_CHANGED} items={check.statements} reader={reader} today={today} />
          ) : null}
        </>
      ) : null}
    </section>
  );
}

function CheckList({
  title,
  line,
  items,
  reader,
  today,
}: {
  title: string;
  line?: string;
  items: readonly CheckItem[];
  reader: PayCheckReader;
  today: string;
}) {
  const [open, setOpen] = useState(false);
  const [showChecked, setShowChecked] = useState(false);
  const listId = useId();
  const { shown, checked } = splitItems(items, reader.touched);
  return (
    <div className={styles.checkList}>
      <button type="button" className={styles.disclosure} aria-expanded={open} aria-controls={listId} onClick={() => setOpen(!open)}>
        <span aria-hidden="true">{open ? "▾" : "▸"}</span> {title}
        {line ? <span className={styles.disclosureLine}> · {line}</span> : null}
      </button>
      <div id={listId} hidden={!open}>
        {open ? (
          <>
            <ul className={styles.items}>
              {[...shown, ...(showChecked ? checked : [])].map((item) => (
                <li key={item.key} className={styles.item}>
                  <CheckItemView item={item} reader={reader} today={today} />
                </li>
              ))}
            </ul>
            {checked.length > 0 ? (
              <button type="button" className="button button-quiet button-small" onClick={() => setShowChecked(!showChecked)}>
                {showChecked ? "Hide checked" : `Show checked (${checked.length})`}
              </button>
            ) : null}
          </>
        ) : null}
      </div>
    </div>
  );
}

function CheckItemView({ item, reader, today }: { item: CheckItem; reader: PayCheckReader; today: string }) {
  const title = itemTitle(item, today);
  return (
    <article className={styles.itemBody} aria-label={title}>
      <h3 className={styles.itemTitle}>{title}</h3>
      {item.kind === "load" ? <LoadLines item={item} /> : <StatementLines item={item} />}
      <MarkControls item={item} title={title} reader={reader} />
    </article>
  );
}

function LoadLines({ item }: { item: LoadItem }) {
  const setLines = setLinesText(item);
  const payDay = payDayChangeText(item);
  return (
    <>
      <p className={styles.itemSums}>{loadSums(item)}</p>
      {item.types.length > 0 ? (
        <ul className={styles.itemLines}>
          {item.types.map((type, i) => {
            const { text, note } = chargeLine(type);
            return (
              <li key={i}>
                {text}
                {note ? <span className={styles.under}>{note}</span> : null}
              </li>
            );
          })}
        </ul>
      ) : null}
      {setLines ? <p>{setLines}</p> : null}
      <p className={styles.verdict}>{loadVerdict(item)}</p>
      {payDay ? <p className="muted">{payDay}</p> : null}
    </>
  );
}

function StatementLines({ item }: { item: StatementItem }) {
  return (
    <>
      <p className={styles.itemSums}>{statementSums(item)}</p>
      {item.late ? <p className="muted">{LATE_COPY}</p> : null}
      {item.lines.length > 0 ? (
        <ul className={styles.itemLines}>
          {item.lines.map((line, i) => (
            <li key={line.id ?? i}>{changedLineText(line)}</li>
          ))}
        </ul>
      ) : (
        <p>{totalsChangedText(item)}</p>
      )}
      <p className={styles.verdict}>{statementAdvice(item)}</p>
    </>
  );
}

function MarkControls({ item, title, reader }: { item: CheckItem; title: string; reader: PayCheckReader }) {
  const [editing, setEditing] = useState(false);
  const [note, setNote] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const noteId = useId();

  const run = async (request: () => Promise<void>, after: () => void) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      await request();
      after();
    } catch (failure) {
      setError(errorText(failure, ""));
    } finally {
      setBusy(false);
    }
  };

  let controls: ReactNode;
  if (item.mark) {
    const quotedNote = markNote(item.mark);
    controls = (
      <div className={styles.markRow}>
        <p className={styles.markLine}>{markLine(item.mark, fleetTimezone())}</p>
        {quotedNote ? <p className={styles.markNote}>{quotedNote}</p> : null}
        <button type="button" className="button button-small" disabled={busy} onClick={() => void run(() => reader.reopen(item), () => {})}>
          {busy ? "Reopening…" : "Reopen"}
        </button>
      </div>
    );
  } else if (editing) {
    const submit = (event: FormEvent) => {
      event.preventDefault();
      void run(
        () => reader.mark(item, note),
        () => {
          setEditing(false);
          setNote("");
        },
      );
    };
    controls = (
      <form className={styles.markForm} onSubmit={submit}>
        <label htmlFor={noteId}>Note (optional)</label>
        <textarea id={noteId} rows={2} maxLength={NOTE_MAX} value={note} disabled={busy} onChange={(event) => setNote(event.target.value)} />
        <div className={styles.markActions}>
          <button type="submit" className="button button-primary button-small" disabled={busy}>
            {busy ? "Saving…" : "Save"}
          </button>
          <button type="button" className="button button-small" disabled={busy} onClick={() => setEditing(false)}>
            Cancel
          </button>
        </div>
      </form>
    );
  } else {
    controls = (
      <button type="button" className="button button-small" aria-label={`Mark checked ${title}`} onClick={() => setEditing(true)}>
        Mark checked
      </button>
    );
  }
  return (
    <div className={styles.mark}>
      {controls}
      {error ? (
        <p className="field-error" role="alert">
          {error}
        </p>
      ) : null}
    </div>
  );
}
