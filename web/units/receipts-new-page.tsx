"use client";

// "/records/new": a receipt photographed (up to three sheets), sent for a truck,
// waited on while it is read, and its work confirmed.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { fleetToday } from "@/shell/calendar";
import { errorText } from "@/shell/error-text";
import { DateField, Field } from "@/shell/form-kit";
import { readCalendarDate } from "@/shell/form-values";
import { NONE, formatUsd } from "@/shell/formats";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { isProcessing } from "@/shell/statuses";
import { useCategories } from "./records-data";
import {
  categoryLabel,
  heldPageLine,
  pageTotal,
  presetCategories,
  readRecord,
  recordHref,
  recordPath,
  recordRights,
  toggled,
  type MaintenanceRecord,
} from "./records-model";
import { CameraInput, HeldPreview, PageSender, RetryBox, useHeldPhoto } from "./records-page-sender";
import { useRetryingSend } from "./records-sending";
import {
  ASK_ODOMETER,
  DUPLICATE_START,
  NOTES_LIMIT,
  READ_FIRST_MS,
  READ_PATIENCE_MS,
  nextReadMs,
  odometerHint,
  receiptForm,
  receiptVehicles,
  unfinishedDoneText,
  vehiclesPath,
  type Vehicle,
} from "./receipts-model";
import styles from "./records.module.css";
import { readUnits } from "./unit-model";

type Step =
  | { kind: "photo" }
  | { kind: "pages"; record: MaintenanceRecord }
  | { kind: "reading"; id: string; pages: number }
  | { kind: "confirm"; record: MaintenanceRecord; stillReading: boolean; pages: number }
  | { kind: "done"; id: string | null; leftToOffice: boolean; unfinishedPages: number | null };

type Vehicles = { state: "loading" } | { state: "failed"; message: string } | { state: "read"; list: Vehicle[] };

const VEHICLES_FAILED = "Failed to load your vehicles";
const SAVE_FAILED = "Could not save. Try again.";

export function NewReceiptPage() {
  const { role, user, driverScreen } = useShell();
  const [vehicles, setVehicles] = useState<Vehicles>({ state: "loading" });
  const [step, setStep] = useState<Step>({ kind: "photo" });
  const known = user !== null;

  useEffect(() => {
    if (!known) return;
    let gone = false;
    apiFetch(vehiclesPath(driverScreen)).then(
      (answer) => !gone && setVehicles({ state: "read", list: receiptVehicles(readUnits(answer)) }),
      (failure: unknown) => !gone && setVehicles({ state: "failed", message: errorText(failure, VEHICLES_FAILED) }),
    );
    return () => {
      gone = true;
    };
  }, [known, driverScreen]);

  if (vehicles.state === "loading") {
    return (
      <div className="page page-narrow">
        <p className="muted" role="status">
          Loading…
        </p>
      </div>
    );
  }
  if (vehicles.state === "failed" || vehicles.list.length === 0) {
    return (
      <div className="page page-narrow">
        <h1 className="page-title">No truck assigned yet</h1>
        <p>{vehicles.state === "failed" ? vehicles.message : "Call the office and ask them to assign your truck, then try again."}</p>
        <Link className="button" href="/">
          Back to home
        </Link>
      </div>
    );
  }

  return (
    <div className={`page page-narrow ${styles.newReceipt}`}>
      <header className="page-header">
        <h1 className="page-title">New receipt</h1>
        <p className="page-subline">Take a photo, we read it for you.</p>
        <Link href="/records" className={styles.small}>
          See your receipts
        </Link>
      </header>
      {step.kind === "photo" ? (
        <PhotoStep
          vehicles={vehicles.list}
          office={isOffice(role) && !driverScreen}
          name={user?.name ?? NONE}
          onSent={(record, more) => {
            if (!record) setStep({ kind: "done", id: null, leftToOffice: false, unfinishedPages: null });
            else if (more) setStep({ kind: "pages", record });
            else setStep({ kind: "reading", id: record.id, pages: 1 });
          }}
        />
      ) : null}
      {step.kind === "pages" ? <PagesStep record={step.record} userId={user?.id ?? null} role={role} onStep={setStep} /> : null}
      {step.kind === "reading" || step.kind === "confirm" ? <ReadingAndConfirm step={step} onStep={setStep} /> : null}
      {step.kind === "done" ? <DoneStep step={step} onAgain={() => setStep({ kind: "photo" })} /> : null}
    </div>
  );
}

function PhotoStep({
  vehicles,
  office,
  name,
  onSent,
}: {
  vehicles: Vehicle[];
  office: boolean;
  name: string;
  onSent: (record: MaintenanceRecord | null, more: boolean) => void;
}) {
  const { held, hold } = useHeldPhoto();
  const camera = useRef<HTMLInputElement>(null);
  const library = useRef<HTMLInputElement>(null);
  const [more, setMore] = useState(false);
  const [unitId, setUnitId] = useState(vehicles[0].id);
  const [notes, setNotes] = useState("");
  const [day, setDay] = useState(() => fleetToday());
  const [askOdometer, setAskOdometer] = useState(false);
  const [odometer, setOdometer] = useState("");
  const [message, setMessage] = useState<string | null>(null);
  const send = useRetryingSend();
  const unit = vehicles.find((vehicle) => vehicle.id === unitId) ?? vehicles[0];
  const waiting = send.state.retryText !== null;
  const busy = send.state.sending || waiting;

  const photographed = (file: File) => {
    send.stop();
    setMessage(null);
    hold(file);
  };

  const submit = () => {
    if (!held || busy) return;
    const chosenDay = readCalendarDate(day) ?? fleetToday();
    const payload = { photo: held.file, day: chosenDay, unitId: unit.id, more, submissionId: held.submissionId, notes, odometer: askOdometer ? odometer : null };
    setMessage(null);
    send.start(async () => {
      let answer: unknown;
      try {
        answer = await apiFetch("/records", { method: "POST", body: receiptForm(payload) });
      } catch (failure) {
        // The truck did not report its odometer: the reading is asked for and the photo stays.
        if (failure instanceof ApiError && failure.status === 422) {
          setAskOdometer(true);
          setMessage(ASK_ODOMETER);
          return;
        }
        if (failure instanceof ApiError && failure.message.startsWith(DUPLICATE_START)) {
          setMessage(failure.message);
          hold(null);
          return;
        }
        throw failure;
      }
      hold(null);
      onSent(readRecord(answer), more);
    });
  };

  return (
    <>
      <section className={`card ${styles.step}`} aria-label="The photo">
        <CameraInput inputRef={camera} onPhoto={photographed} />
        <CameraInput inputRef={library} onPhoto={photographed} camera={false} />
        {held ? (
          <>
            {waiting ? <p className={styles.label}>The receipt waiting to be sent</p> : null}
            <HeldPreview photo={held} alt="Photo of the receipt" title="Check the photo" caption="Pinch or use the buttons to zoom in on the total" />
            <p className={styles.small}>Tap the photo to check you can read the total. It is only in this page until you send it.</p>
            <button type="button" className="button button-small" disabled={busy} onClick={() => camera.current?.click()}>
              Take it again
            </button>
          </>
        ) : (
          <div className={styles.buttons}>
            <button type="button" className="button button-primary" onClick={() => camera.current?.click()}>
              Take a photo
            </button>
            <button type="button" className="button" onClick={() => library.current?.click()}>
              Choose a photo I already took
            </button>
          </div>
        )}
        <label className={styles.switch}>
          <input type="checkbox" role="switch" checked={more} disabled={busy} onChange={(event) => setMore(event.target.checked)} />
          <span>This receipt has another page</span>
        </label>
        {more ? <p className={styles.small}>Check it before you send and nothing is read off the receipt until every sheet is in. You photograph the rest next.</p> : null}
      </section>

      <section className={`card ${styles.step}`} aria-label="Which truck?">
        <h2 className="card-title">Which truck?</h2>
        {vehicles.length === 1 ? (
          <p>Truck {vehicles[0].unitNumber}</p>
        ) : (
          <div className={styles.buttons}>
            {vehicles.map((vehicle) => (
              <button
                key={vehicle.id}
                type="button"
                className={vehicle.id === unit.id ? "button button-primary" : "button"}
                aria-pressed={vehicle.id === unit.id}
                disabled={busy}
                onClick={() => setUnitId(vehicle.id)}
              >
                Truck {vehicle.unitNumber}
              </button>
            ))}
          </div>
        )}
      </section>

      <section className={`card ${styles.step}`} aria-label="Anything to add?">
        <Field label="Anything to add?" hint="Optional. The work performed is read off the receipt — you confirm it in a moment.">
          {(control) => (
            <textarea {...control} rows={3} maxLength={NOTES_LIMIT} placeholder="Anything the office should know" value={notes} onChange={(event) => setNotes(event.target.value)} />
          )}
        </Field>
        <DateField label="Date on the receipt" value={day} onChange={setDay} />
        {askOdometer ? (
          <Field label="Odometer (miles)" hint={odometerHint(unit.unitNumber)}>
            {(control) => <input {...control} type="number" inputMode="numeric" min={0} value={odometer} onChange={(event) => setOdometer(event.target.value)} />}
          </Field>
        ) : null}
      </section>

      {message ? (
        <p className="notice notice-warning" role="alert">
          {message}
        </p>
      ) : null}
      <RetryBox send={send} />
      {send.state.finalText ? (
        <p className="notice notice-error" role="alert">
          {send.state.finalText}
        </p>
      ) : null}
      <div className={styles.sendRow}>
        <button type="button" className="button button-primary" disabled={!held || busy} onClick={submit}>
          {send.state.sending ? "Sending…" : more ? "Send the first page" : "Send receipt"}
        </button>
        {!held ? <p className={styles.small}>Take a photo of the receipt first.</p> : null}
      </div>
      {office ? (
        <p className={styles.small}>
          Logging a receipt as {name}. This page takes a photograph. For scanned invoices, or the PDFs the shops email, use <Link href="/records/upload">Upload invoices</Link>.
        </p>
      ) : null}
    </>
  );
}

function PagesStep({ record, userId, role, onStep }: { record: MaintenanceRecord; userId: string | null; role: string | null; onStep: (step: Step) => void }) {
  const [current, setCurrent] = useState(record);
  const [leaving, setLeaving] = useState(false);
  const rights = recordRights(current, { role, userId });
  const reread = useCallback(
    (after: MaintenanceRecord | null) => {
      if (after) return setCurrent(after);
      apiFetch(recordPath(current.id)).then(
        (answer) => {
          const read = readRecord(answer);
          if (read) setCurrent(read);
        },
        () => undefined,
      );
    },
    [current.id],
  );
  return (
    <PageSender record={current} rights={rights} mode="receipt" onChanged={reread} onWhole={(_, pages) => onStep({ kind: "reading", id: current.id, pages })}>
      {leaving ? (
        <div className={styles.leaving}>
          <p className={styles.small}>The pages you have sent stay at the office. Nothing is read off a receipt until it is complete, so this one waits for you.</p>
          <div className={styles.buttons}>
            <button type="button" className="button" onClick={() => onStep({ kind: "done", id: current.id, leftToOffice: false, unfinishedPages: pageTotal(current) })}>
              I cannot finish this now
            </button>
            <button type="button" className="button button-quiet" onClick={() => setLeaving(false)}>
              Back to the receipt
            </button>
          </div>
        </div>
      ) : (
        <button type="button" className="button button-quiet" onClick={() => setLeaving(true)}>
          I cannot finish this now
        </button>
      )}
    </PageSender>
  );
}

function ReadingAndConfirm({ step, onStep }: { step: Extract<Step, { kind: "reading" | "confirm" }>; onStep: (step: Step) => void }) {
  const id = step.kind === "reading" ? step.id : step.record.id;
  const categories = useCategories();
  const [chosen, setChosen] = useState<string[] | null>(null);
  const [notes, setNotes] = useState<string | null>(null);
  const [queued, setQueued] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const stepRef = useRef(step);
  stepRef.current = step;
  const reading = step.kind === "reading" || step.stillReading;

  const save = useCallback(
    async (record: MaintenanceRecord, work: string[], text: string) => {
      setSaving(true);
      setError(null);
      try {
        await apiFetch(recordPath(record.id), { method: "PATCH", body: JSON.stringify({ serviceCategories: work, driverNotes: text.trim() }) });
        onStep({ kind: "done", id: record.id, leftToOffice: false, unfinishedPages: null });
      } catch (failure) {
        setError(errorText(failure, SAVE_FAILED));
        setQueued(false);
      } finally {
        setSaving(false);
      }
    },
    [onStep],
  );

  // The record is read again until it is no longer being processed.
  const pending = useRef<{ work: string[]; text: string } | null>(null);
  useEffect(() => {
    if (!reading) return;
    let gone = false;
    let timer: ReturnType<typeof setTimeout>;
    const started = Date.now();
    const look = async () => {
      let record: MaintenanceRecord | null = null;
      try {
        record = readRecord(await apiFetch(recordPath(id)));
      } catch {
        record = null;
      }
      if (gone) return;
      const held = stepRef.current;
      const pages = held.pages;
      if (record && !isProcessing(record.reviewStatus)) {
        onStep({ kind: "confirm", record, stillReading: false, pages });
        const waiting = pending.current;
        pending.current = null;
        if (waiting) void save(record, waiting.work, waiting.text);
        return;
      }
      const since = Date.now() - started;
      if (record && held.kind === "reading" && since >= READ_PATIENCE_MS) onStep({ kind: "confirm", record, stillReading: true, pages });
      timer = setTimeout(() => void look(), nextReadMs(since));
    };
    timer = setTimeout(() => void look(), READ_FIRST_MS);
    return () => {
      gone = true;
      clearTimeout(timer);
    };
  }, [id, reading, onStep, save]);

  const line = heldPageLine(step.pages, false);
  if (step.kind === "reading") {
    return (
      <section className={`card ${styles.step}`} aria-label="Reading your receipt" role="status">
        <h2 className="card-title">Reading your receipt…</h2>
        <p>It is already saved — this only works out what the work was. A few seconds.</p>
        {line ? <p className={styles.small}>{line}</p> : null}
      </section>
    );
  }

  const record = step.record;
  const work = chosen ?? presetCategories(record);
  const text = notes ?? record.driverNotes ?? "";
  const active = categories.list.filter((category) => category.active);
  const also = work.filter((slug) => !active.some((category) => category.slug === slug));
  const failed = record.reviewStatus === "extraction_failed";
  const intro = step.stillReading
    ? "Still reading it — your receipt is already saved. Pick the work below if you know it and we send it the moment the reading finishes, or leave it to the office."
    : failed
      ? "We could not read this photo. It is saved and the office will sort it out. Tell us what work was done if you know."
      : "Read it. Check the work below and send it off.";

  const done = () => {
    if (saving || queued) return;
    if (step.stillReading) {
      pending.current = { work, text };
      setQueued(true);
      return;
    }
    void save(record, work, text);
  };

  return (
    <section className={`card ${styles.step}`} aria-label="Check the receipt">
      <p>{intro}</p>
      {line ? <p className={styles.small}>{line}</p> : null}
      <dl className={styles.facts}>
        <div>
          <dt>Vendor</dt>
          <dd>{record.vendor ?? record.extraction?.data?.vendorName ?? NONE}</dd>
        </div>
        <div>
          <dt>Total</dt>
          <dd>{formatUsd(record.cost ?? record.extraction?.data?.totalCost)}</dd>
        </div>
      </dl>
      <fieldset className={styles.chipsField}>
        <legend>What work was done?</legend>
        <div className="chip-list">
          {active.map((category) => (
            <button
              key={category.slug}
              type="button"
              className={`chip ${work.includes(category.slug) ? "tone-brand" : "tone-grey"} ${styles.toggle}`}
              aria-pressed={work.includes(category.slug)}
              onClick={() => setChosen(toggled(work, category.slug))}
            >
              {category.label}
            </button>
          ))}
        </div>
        <p className={styles.small}>Tap to add or remove. The office checks it either way.</p>
        {also.length ? <p className={styles.small}>Also on this receipt: {also.map((slug) => categoryLabel(categories.list, slug)).join(", ")}</p> : null}
      </fieldset>
      <Field label="Notes for the office" hint="Optional">
        {(control) => <textarea {...control} rows={3} maxLength={NOTES_LIMIT} value={text} onChange={(event) => setNotes(event.target.value)} />}
      </Field>
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className={styles.buttons}>
        <button type="button" className="button button-primary" disabled={saving || queued} onClick={done}>
          {saving ? "Saving…" : queued ? "Sending as soon as it is read…" : "Done — send it in"}
        </button>
        {step.stillReading ? (
          <button type="button" className="button" onClick={() => onStep({ kind: "done", id: record.id, leftToOffice: true, unfinishedPages: null })}>
            Leave it to the office
          </button>
        ) : null}
      </div>
      {step.stillReading ? <p className={styles.small}>The receipt is filed either way. What you picked above only goes in if you wait for the reading to finish.</p> : null}
    </section>
  );
}

function DoneStep({ step, onAgain }: { step: Extract<Step, { kind: "done" }>; onAgain: () => void }) {
  const unfinished = step.unfinishedPages !== null;
  return (
    <section className={`card ${styles.step}`} aria-label="Sent" role="status">
      <h2 className="card-title">{unfinished ? "Not finished — the office is holding it" : "Receipt sent. Thank you!"}</h2>
      <p>
        {unfinished
          ? unfinishedDoneText(step.unfinishedPages!)
          : step.leftToOffice
            ? "It was still being read when you left it. The office picks it up from there — nothing else to do."
            : "The office will check it and approve it. Nothing else to do."}
      </p>
      <div className={styles.buttons}>
        <button type="button" className="button button-primary" onClick={onAgain}>
          Send another receipt
        </button>
        {step.id ? (
          <Link className="button" href={recordHref(step.id)}>
            See this one
          </Link>
        ) : null}
        <Link className="button" href="/records">
          My receipts
        </Link>
      </div>
    </section>
  );
}
