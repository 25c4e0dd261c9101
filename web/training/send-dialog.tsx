"use client";

// "Send a tutorial": to every active driver or to chosen ones, now or on a later
// day, with a note the driver reads and signs under.

import { useEffect, useId, useMemo, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { fleetToday } from "@/shell/calendar";
import { Dialog } from "@/shell/dialog";
import { errorText } from "@/shell/error-text";
import { DateField, Field } from "@/shell/form-kit";
import { filmLine } from "@/signing/film-rules";
import {
  NOTE_MOST,
  dayLine,
  derivedReason,
  driverLine,
  filterDrivers,
  filterLabel,
  firstOfNextMonth,
  readAudience,
  reasonLabel,
  searchDrivers,
  sendBody,
  sendButtonLabel,
  sendCheck,
  sendResult,
  type Audience,
  type AudienceFilter,
  type Film,
  type Reason,
  type SendForm,
  type SendResultLine,
} from "./training-model";
import styles from "./training.module.css";

/** What a deep link asks the dialog for. */
export interface SendLink {
  driverId: string | null;
  reason: Reason | null;
  accidentId: string | null;
  /** The film the link named is not one that can be sent. */
  filmUnsendable: boolean;
}

export interface SendDialogProps {
  /** The film to send; null: the dialog asks which. */
  film: Film | null;
  /** The films that can be sent (not retired). */
  sendable: readonly Film[];
  link?: SendLink | null;
  onClose: () => void;
  /** Something was sent or scheduled: the caller reads its films again. */
  onSent: () => void;
}

const FILTERS: readonly AudienceFilter[] = ["everyone", "new", "accident"];

export function SendDialog({ film: given, sendable, link = null, onClose, onSent }: SendDialogProps) {
  const titleId = useId();
  const today = fleetToday();
  const [film, setFilm] = useState<Film | null>(given);
  const [form, setForm] = useState<SendForm>({
    audience: link?.driverId ? "some" : "all",
    ticked: link?.driverId ? [link.driverId] : [],
    note: "",
    when: "now",
    day: firstOfNextMonth(today),
    again: false,
  });
  const [audience, setAudience] = useState<Audience | null>(null);
  const [audienceState, setAudienceState] = useState<"idle" | "loading" | "failed">("idle");
  const [attempt, setAttempt] = useState(0);
  const [filter, setFilter] = useState<AudienceFilter>("everyone");
  const [search, setSearch] = useState("");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [result, setResult] = useState<SendResultLine[] | null>(null);
  const [driverGone, setDriverGone] = useState(false);
  const change = (patch: Partial<SendForm>) => setForm((before) => ({ ...before, ...patch }));

  // The drivers are read at once: "All drivers" counts them, and a link may name one.
  useEffect(() => {
    let gone = false;
    setAudienceState("loading");
    apiFetch("/training/audience").then(
      (answer) => {
        if (gone) return;
        const read = readAudience(answer);
        setAudience(read);
        setAudienceState("idle");
        if (link?.driverId && !read.drivers.some((driver) => driver.id === link.driverId)) {
          setDriverGone(true);
          setForm((before) => ({ ...before, ticked: before.ticked.filter((id) => id !== link.driverId) }));
        }
      },
      () => !gone && setAudienceState("failed"),
    );
    return () => {
      gone = true;
    };
  }, [attempt, link?.driverId]);

  const reason = derivedReason(link?.reason ?? null, filter, form.ticked, audience);
  const shownDrivers = useMemo(() => (audience ? searchDrivers(filterDrivers(audience.drivers, filter), search) : []), [audience, filter, search]);
  const check = sendCheck(form, today);

  const chooseFilter = (next: AudienceFilter) => {
    setFilter(next);
    if (next === "everyone" || !audience) return;
    const adds = filterDrivers(audience.drivers, next).map((driver) => driver.id);
    setForm((before) => ({ ...before, ticked: [...new Set([...before.ticked, ...adds])] }));
  };

  const toggle = (id: string, on: boolean) =>
    setForm((before) => ({ ...before, ticked: on ? [...new Set([...before.ticked, id])] : before.ticked.filter((one) => one !== id) }));

  const send = async () => {
    if (!film || sending || check !== null) return;
    const accident = link?.accidentId && link.driverId ? { id: link.accidentId, driverId: link.driverId } : null;
    setSending(true);
    setFailure(null);
    try {
      const answer = await apiFetch(`/training/videos/${encodeURIComponent(film.id)}/send`, {
        method: "POST",
        body: JSON.stringify(sendBody(form, today, reason, accident)),
      });
      setResult(sendResult(answer, form.audience, form.ticked.length));
      onSent();
    } catch (error) {
      setFailure(errorText(error, "That was not sent. Try again."));
    } finally {
      setSending(false);
    }
  };

  let body;
  if (result) {
    body = (
      <div className={styles.result} role="status">
        {result.map((line, at) => (
          <p key={at} className={line.tone === "amber" ? styles.amberLine : undefined}>
            {line.text}
          </p>
        ))}
      </div>
    );
  } else if (!film) {
    body = (
      <fieldset className={styles.group}>
        <legend className="field-label">Which tutorial?</legend>
        {link?.filmUnsendable ? <p className={styles.amberLine}>That tutorial cannot be sent anymore. Choose another.</p> : null}
        {sendable.length === 0 ? (
          <p className="muted">There is no tutorial to send yet.</p>
        ) : (
          <ul className={styles.choices}>
            {sendable.map((one) => (
              <li key={one.id}>
                <button type="button" className={`button ${styles.filmChoice}`} onClick={() => setFilm(one)}>
                  <strong>{one.title}</strong>
                  <span className="muted">{filmLine(one.durationSec, one.size)}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </fieldset>
    );
  } else {
    body = (
      <>
        <fieldset className={styles.group}>
          <legend className="field-label">Who gets it</legend>
          <div className={styles.segmented} role="group" aria-label="Who gets it">
            {(
              [
                ["all", "All drivers"],
                ["some", "Choose drivers"],
              ] as const
            ).map(([value, label]) => (
              <button
                key={value}
                type="button"
                className={form.audience === value ? "button button-small button-primary" : "button button-small"}
                aria-pressed={form.audience === value}
                onClick={() => change({ audience: value })}
              >
                {label}
              </button>
            ))}
          </div>
          {driverGone ? <p className={styles.amberLine}>The driver on that accident has no active account, so this cannot go to them. Choose who should get it.</p> : null}
          {form.audience === "all" ? (
            <p className="hint">
              {audience ? `Every active driver (${audience.drivers.length}). ` : "Every active driver. "}
              Anyone waiting on it or already signed is skipped, so pressing this again later only reaches the drivers hired since.
            </p>
          ) : audienceState === "loading" && !audience ? (
            <p className="muted">Loading the drivers…</p>
          ) : audienceState === "failed" && !audience ? (
            <div className={styles.inline}>
              <p className={styles.failure}>Could not load the drivers.</p>
              <button type="button" className="button button-small" onClick={() => setAttempt((n) => n + 1)}>
                Try again
              </button>
            </div>
          ) : audience ? (
            <div className={styles.audience}>
              <div className={styles.segmented} role="group" aria-label="Filter the drivers">
                {FILTERS.map((one) => (
                  <button
                    key={one}
                    type="button"
                    className={filter === one ? "button button-small button-primary" : "button button-small"}
                    aria-pressed={filter === one}
                    onClick={() => chooseFilter(one)}
                  >
                    {filterLabel(one, audience)}
                  </button>
                ))}
              </div>
              <Field label="Search">
                {(control) => <input {...control} type="search" placeholder="A name or a truck" value={search} onChange={(event) => setSearch(event.target.value)} />}
              </Field>
              {shownDrivers.length === 0 ? (
                <p className="muted">No driver here.</p>
              ) : (
                <ul className={styles.drivers}>
                  {shownDrivers.map((driver) => (
                    <li key={driver.id}>
                      <label className={styles.driver}>
                        <input type="checkbox" checked={form.ticked.includes(driver.id)} onChange={(event) => toggle(driver.id, event.target.checked)} />
                        <span>
                          <strong>{driver.name}</strong>
                          {driverLine(driver) ? <span className="muted"> · {driverLine(driver)}</span> : null}
                        </span>
                      </label>
                    </li>
                  ))}
                </ul>
              )}
              <div className={styles.inline}>
                <span className="muted">
                  {form.ticked.length} {form.ticked.length === 1 ? "driver" : "drivers"} checked
                </span>
                <button type="button" className="button button-small button-quiet" disabled={form.ticked.length === 0} onClick={() => change({ ticked: [] })}>
                  Clear the checkmarks
                </button>
              </div>
            </div>
          ) : null}
        </fieldset>

        {reason ? <p className="hint">Recorded as: {reasonLabel(reason)}</p> : null}

        <Field label="Why you are getting this (optional)" hint={`The driver reads this, and it is printed on the sheet they sign. ${form.note.length} of 500.`}>
          {(control) => <textarea {...control} rows={3} maxLength={NOTE_MOST} value={form.note} onChange={(event) => change({ note: event.target.value })} />}
        </Field>

        <fieldset className={styles.group}>
          <legend className="field-label">When</legend>
          <div className={styles.segmented} role="group" aria-label="When">
            {(
              [
                ["now", "Now"],
                ["day", "On a day"],
              ] as const
            ).map(([value, label]) => (
              <button
                key={value}
                type="button"
                className={form.when === value ? "button button-small button-primary" : "button button-small"}
                aria-pressed={form.when === value}
                onClick={() => change({ when: value })}
              >
                {label}
              </button>
            ))}
          </div>
          {form.when === "day" ? (
            <>
              <DateField label="The day" value={form.day} onChange={(day) => change({ day })} />
              {dayLine(form, today) ? <p className="hint">{dayLine(form, today)}</p> : null}
            </>
          ) : null}
        </fieldset>

        <label className={styles.check}>
          <input type="checkbox" checked={form.again} onChange={(event) => change({ again: event.target.checked })} />
          <span className={styles.checkText}>
            <span>Send again to drivers who already signed</span>
            <span className="hint">For retraining: each of them is asked to watch it and sign again.</span>
          </span>
        </label>

        {failure ? (
          <p className={styles.failure} role="alert">
            {failure}
          </p>
        ) : null}
        {check ? <p className="hint">{check}</p> : null}
      </>
    );
  }

  return (
    <Dialog labelledBy={titleId} onClose={onClose} busy={sending} lockScroll className={`dialog ${styles.sendDialog}`}>
      <header className={styles.dialogHead}>
        <h2 id={titleId} className="dialog-title">
          Send a tutorial
        </h2>
        {film ? <p className="dialog-text">{film.title}</p> : null}
      </header>
      {body}
      <div className="dialog-actions">
        {result ? (
          <button type="button" className="button button-primary" onClick={onClose}>
            Close
          </button>
        ) : (
          <>
            <button type="button" className="button" disabled={sending} onClick={onClose}>
              Cancel
            </button>
            {film ? (
              <button type="button" className="button button-primary" disabled={sending || check !== null} onClick={() => void send()}>
                {sending ? "Sending…" : sendButtonLabel(form, today)}
              </button>
            ) : null}
          </>
        )}
      </div>
    </Dialog>
  );
}
