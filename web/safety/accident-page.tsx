"use client";

// "/accidents/detail?id=": one accident or incident: what was reported, whether it
// is DOT-recordable, the files filed against it, and for the office what it
// establishes afterwards, the history and taking it off the register.

import Link from "next/link";
import { useEffect, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { LineCard } from "@/shell/line-card";
import { usePageRead } from "@/shell/page-read";
import { RecordMissing } from "@/shell/record-missing";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { useQueryParam } from "@/shell/query";
import { roleAtLeast } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import {
  KIND_CHANGED,
  SAY_WHY,
  accidentPath,
  detailHeading,
  detailSubline,
  filedByLine,
  historyText,
  isNewFromDriver,
  readAccident,
  recordability,
  removeTexts,
  reportingLine,
  seenLine,
  stillToAnswer,
  tutorialHref,
  type Accident,
  type Kind,
} from "./accident-model";
import { AccidentMedia } from "./accident-media";
import { useOfficeView } from "./office-view";
import { OfficeAnswers } from "./office-answers";
import styles from "./safety.module.css";

const READ_FAILED = "Could not read it";

export function AccidentPage() {
  const id = useQueryParam("id");
  const { role } = useShell();
  const office = useOfficeView();
  const notice = useNotice();
  const page = usePageRead(
    async () => {
      const read = id ? readAccident(await apiFetch(accidentPath(id))) : null;
      if (!read) throw new Error(READ_FAILED);
      return read;
    },
    [id],
    READ_FAILED,
  );
  // A change's answer shows at once, until the next read.
  const [changed, setChanged] = useState<Accident | null>(null);
  useEffect(() => setChanged(null), [page.data]);
  const record = changed ?? page.data;
  const failure = page.error;
  const setRecord = setChanged;
  const read = () => void page.reload();

  const back = (
    <Link href="/accidents" className="back-link">
      ← Accidents & incidents
    </Link>
  );

  if (!record) return <RecordMissing back={back} loading={!failure} text={failure ?? READ_FAILED} />;

  const tutorial = roleAtLeast(role, "dispatcher") && office ? tutorialHref(record) : null;
  const reporting = reportingLine(record);
  const missing = stillToAnswer(record);
  const seen = seenLine(record);

  return (
    <div className="page">
      <header className="page-header">
        {back}
        <div className="title-row">
          <h1 className="page-title">{detailHeading(record)}</h1>
          {tutorial ? (
            <Link className="button" href={tutorial}>
              Send a tutorial
            </Link>
          ) : null}
          {office && isNewFromDriver(record) ? (
            <Acknowledge
              record={record}
              onSeen={(next) => {
                if (next) setRecord(next);
                else read();
                notice.show("Marked as seen. It has left the alert band.");
              }}
              onFailed={() => notice.show("Could not acknowledge it", "error")}
            />
          ) : null}
        </div>
        <p className="page-subline">{detailSubline(record)}</p>
      </header>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      {failure ? (
        <p className="notice notice-error" role="alert">
          {failure}
        </p>
      ) : null}

      <section className="card" aria-label="Summary">
        {office ? <KindChoice record={record} onChanged={(next) => setRecord(next)} /> : null}
        <p>{recordability(record)}</p>
        {reporting ? <p>{reporting}</p> : null}
        {missing ? <p className={styles.amberText}>{missing}</p> : null}
        {seen ? <p className="hint">{seen}</p> : null}
      </section>

      <section className="card" aria-labelledby="accident-reported">
        <h2 id="accident-reported" className="card-title">
          What was reported
        </h2>
        {record.description ? <p className={styles.description}>{record.description}</p> : null}
        <p className="hint">{filedByLine(record)}</p>
      </section>

      <AccidentMedia record={record} onChanged={read} />

      {office ? <OfficeAnswers key={`${record.id}|${record.kind}`} record={record} onSaved={(next) => (next ? setRecord(next) : read())} /> : null}

      {office ? (
        <LineCard title="History" lines={record.history.map(historyText)} />
      ) : null}

      {office && roleAtLeast(role, "manager") && !record.voided ? <RemoveRecord record={record} onRemoved={read} /> : null}
    </div>
  );
}

function Acknowledge({ record, onSeen, onFailed }: { record: Accident; onSeen: (next: Accident | null) => void; onFailed: () => void }) {
  const [busy, setBusy] = useState(false);
  const press = async () => {
    setBusy(true);
    try {
      onSeen(readAccident(await apiFetch(`${accidentPath(record.id)}/acknowledge`, { method: "POST" })));
    } catch {
      onFailed();
    } finally {
      setBusy(false);
    }
  };
  return (
    <button type="button" className="button button-primary" disabled={busy} onClick={() => void press()}>
      {busy ? "Saving…" : "I have seen this"}
    </button>
  );
}

function KindChoice({ record, onChanged }: { record: Accident; onChanged: (next: Accident) => void }) {
  const [busy, setBusy] = useState(false);
  const [line, setLine] = useState<{ text: string; failed: boolean } | null>(null);
  const change = async (kind: Kind) => {
    if (kind === record.kind || busy) return;
    setBusy(true);
    setLine(null);
    try {
      const next = readAccident(await apiFetch(accidentPath(record.id), { method: "PATCH", body: JSON.stringify({ kind }) }));
      if (next) onChanged(next);
      setLine({ text: KIND_CHANGED[kind], failed: false });
    } catch {
      setLine({ text: "Could not change it", failed: true });
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className={styles.kindChoice}>
      <div className={styles.radios} role="radiogroup" aria-label="Accident or incident?">
        {(["accident", "incident"] as const).map((kind) => (
          <label key={kind} className={styles.radio}>
            <input type="radio" name="accident-kind" checked={record.kind === kind} disabled={busy} onChange={() => void change(kind)} />
            {kind === "accident" ? "Accident" : "Incident"}
          </label>
        ))}
      </div>
      {line ? (
        <p className={line.failed ? "field-error" : styles.success} role={line.failed ? "alert" : "status"}>
          {line.text}
        </p>
      ) : null}
    </div>
  );
}

function RemoveRecord({ record, onRemoved }: { record: Accident; onRemoved: () => void }) {
  const [open, setOpen] = useState(false);
  const [reason, setReason] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const texts = removeTexts(record.kind);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (reason.trim() === "") {
      setProblem(SAY_WHY);
      return;
    }
    setBusy(true);
    setProblem(null);
    try {
      await apiFetch(accidentPath(record.id), { method: "DELETE", body: JSON.stringify({ reason: reason.trim() }) });
      setOpen(false);
      onRemoved();
    } catch (error) {
      setProblem(errorText(error, "Could not remove it"));
    } finally {
      setBusy(false);
    }
  };

  if (!open) {
    return (
      <div>
        <button type="button" className={`button button-quiet ${styles.dangerLink}`} onClick={() => setOpen(true)}>
          {texts.open}
        </button>
      </div>
    );
  }
  return (
    <form className={styles.removeCard} onSubmit={(event) => void submit(event)} aria-label={texts.open}>
      <p>{texts.note}</p>
      <div className="field">
        <label htmlFor="accident-remove-reason">Why</label>
        <input
          id="accident-remove-reason"
          type="text"
          placeholder="Filed twice — duplicate of the 2:05 PM report."
          value={reason}
          disabled={busy}
          onChange={(event) => {
            setReason(event.target.value);
            setProblem(null);
          }}
        />
      </div>
      {problem ? (
        <p className="field-error" role="alert">
          {problem}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-danger" disabled={busy}>
          {busy ? "Removing…" : "Remove it"}
        </button>
        <button type="button" className="button" disabled={busy} onClick={() => setOpen(false)}>
          Cancel
        </button>
      </div>
    </form>
  );
}
