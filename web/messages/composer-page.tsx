"use client";

// "/messages/new": writing a message to drivers. The server says whom it reaches and
// what its texts cost before Send works; one compose id per visit, so a second press
// never sends it twice.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field, errorText } from "@/shell/kit";
import {
  DEFAULT_DAYS,
  LIFETIMES,
  MOST_CHARACTERS,
  PREVIEW_AGAIN_MS,
  PREVIEW_FAILED,
  PREVIEW_WAIT_MS,
  START_AUDIENCE,
  audienceBody,
  audienceOf,
  bodyComplaint,
  composeKey,
  driversLabel,
  newComposeId,
  noPhoneText,
  pileUp,
  pileUpText,
  previewFailedList,
  reachText,
  readPreview,
  readSendAnswer,
  readTrailers,
  readTrucks,
  sendButton,
  sendFailedText,
  sendRequest,
  spendText,
  trailerComplaint,
  trailerNote,
  trimmedLength,
  whoExactly,
  currentPreview,
  type AudienceForm,
  type AudienceMode,
  type HeldPreview,
  type Preview,
  type PreviewRecipient,
  type Trailer,
  type Truck,
} from "./composer-model";
import { MESSAGES_ROUTE, messageHref } from "./messages-model";
import styles from "./messages.module.css";

const MODES: { mode: AudienceMode; label: string }[] = [
  { mode: "people", label: "People" },
  { mode: "truck", label: "A truck" },
  { mode: "trailer", label: "A trailer" },
];

function previewRequest(body: Record<string, unknown>): Promise<Preview> {
  return apiFetch("/messages/preview", { method: "POST", body: JSON.stringify(body) }).then(readPreview);
}

/** What the composer chooses from: the drivers (from a preview to everyone), trucks and trailers. */
function useChoices() {
  const [drivers, setDrivers] = useState<PreviewRecipient[] | null>(null);
  const [driversError, setDriversError] = useState<string | null>(null);
  const [trucks, setTrucks] = useState<Truck[]>([]);
  const [trailers, setTrailers] = useState<Trailer[]>([]);
  useEffect(() => {
    let gone = false;
    previewRequest({ audience: { kind: "people", people: "all", userIds: [] }, body: ".", urgent: false }).then(
      (preview) => !gone && setDrivers(preview.recipients),
      (failure: unknown) => !gone && setDriversError(previewFailedList(errorText(failure, "") || null)),
    );
    apiFetch("/units").then(
      (answer) => !gone && setTrucks(readTrucks(answer)),
      () => undefined,
    );
    apiFetch("/trailers/active").then(
      (answer) => !gone && setTrailers(readTrailers(answer)),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, []);
  return { drivers, driversError, trucks, trailers };
}

export function ComposerPage() {
  const router = useRouter();
  const composeId = useRef<string | null>(null);
  composeId.current ??= newComposeId(globalThis.crypto);
  const choices = useChoices();
  const [form, setForm] = useState<AudienceForm>(START_AUDIENCE);
  const [body, setBody] = useState("");
  const [urgent, setUrgent] = useState(false);
  const [days, setDays] = useState(DEFAULT_DAYS);
  const [held, setHeld] = useState<HeldPreview | null>(null);
  const [previewError, setPreviewError] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [round, setRound] = useState(0);
  const [sending, setSending] = useState(false);
  const [sendError, setSendError] = useState<string | null>(null);
  const ticket = useRef(0);

  const audience = audienceOf(form);
  const complaint = bodyComplaint(body);
  const key = composeKey(audience, body, urgent);

  // Every 45 s the preview is asked for again and "now" moves on.
  useEffect(() => {
    const timer = setInterval(() => {
      setNow(Date.now());
      setRound((n) => n + 1);
    }, PREVIEW_AGAIN_MS);
    return () => clearInterval(timer);
  }, []);

  // A preview for each new key, 400 ms after the last change.
  useEffect(() => {
    if (!audience || complaint) return;
    const mine = ++ticket.current;
    const timer = setTimeout(() => {
      previewRequest({ audience: audienceBody(audience), body: body.trim(), urgent }).then(
        (preview) => {
          if (mine !== ticket.current) return;
          const at = Date.now();
          setHeld({ key, at, preview });
          setNow(at);
          setPreviewError(null);
        },
        (failure: unknown) => {
          if (mine !== ticket.current) return;
          setHeld(null);
          setPreviewError(errorText(failure, PREVIEW_FAILED));
        },
      );
    }, PREVIEW_WAIT_MS);
    return () => {
      clearTimeout(timer);
      ticket.current++;
    };
    // The key holds the audience, the body and the urgency.
  }, [key, complaint === null, audience !== null, round]);

  const preview = currentPreview(held, key, now);
  const shownPreview = held && held.key === key ? held.preview : null;
  const button = sendButton({ sending, body, audience, urgent, preview });
  const setAudience = (change: Partial<AudienceForm>) => setForm((before) => ({ ...before, ...change }));

  const send = async () => {
    if (!button.enabled || !audience || !preview || sending) return;
    setSending(true);
    setSendError(null);
    try {
      const request = sendRequest({ composeId: composeId.current!, audience, body, urgent, days, now: Date.now(), preview });
      const answer = readSendAnswer(await apiFetch("/messages", { method: "POST", body: JSON.stringify(request) }));
      router.push(answer.id ? messageHref(answer.id, answer) : MESSAGES_ROUTE);
    } catch (failure) {
      setSendError(sendFailedText(errorText(failure, "") || null));
      setSending(false);
      setRound((n) => n + 1);
    }
  };

  const length = trimmedLength(body);
  const trailerWrong = form.trailer.trim() !== "" ? trailerComplaint(form.trailer) : null;
  const pile = shownPreview ? pileUp(shownPreview) : null;
  const note = shownPreview ? trailerNote(audience, shownPreview) : null;
  const noPhone = shownPreview ? noPhoneText(shownPreview) : null;

  return (
    <div className="page page-narrow">
      <Link href={MESSAGES_ROUTE} className="back-link">
        ← Messages
      </Link>
      <header className="page-header">
        <h1 className="page-title">Write a message</h1>
        <ExpandableHint
          short="Shows in the driver’s alerts; urgent ones also text his phone."
          details="It appears among the driver’s alerts. Marking it urgent also sends a text message, which costs money — so this screen says how many before the button will work."
        />
      </header>

      {choices.driversError ? <p className={styles.warning}>{choices.driversError}</p> : null}

      <section className="card" aria-labelledby="compose-to">
        <h2 id="compose-to" className="card-title">
          To
        </h2>
        <div className={styles.modeButtons} role="group" aria-labelledby="compose-to">
          {MODES.map(({ mode, label }) => (
            <button key={mode} type="button" className={`button ${form.mode === mode ? "button-secondary" : ""}`} aria-pressed={form.mode === mode} onClick={() => setAudience({ mode })}>
              {label}
            </button>
          ))}
        </div>

        {form.mode === "people" ? (
          <div className={styles.audiencePeople}>
            <label className={styles.check}>
              <input type="checkbox" checked={form.everyone} onChange={(event) => setAudience({ everyone: event.target.checked })} /> Everyone
              {choices.drivers ? <span className="hint">{driversLabel(choices.drivers.length)}</span> : null}
            </label>
            {!form.everyone ? (
              choices.drivers ? (
                <ul className={styles.driverList}>
                  {choices.drivers.map((driver) =>
                    driver.userId ? (
                      <li key={driver.userId}>
                        <label className={styles.check}>
                          <input
                            type="checkbox"
                            checked={form.chosen.includes(driver.userId)}
                            onChange={(event) =>
                              setAudience({
                                chosen: event.target.checked ? [...form.chosen, driver.userId!] : form.chosen.filter((one) => one !== driver.userId),
                              })
                            }
                          />{" "}
                          {driver.name}
                          {!driver.hasPhone ? <span className="hint">no phone</span> : null}
                          {driver.unacknowledged > 0 ? <span className="hint">{driver.unacknowledged} unanswered</span> : null}
                        </label>
                      </li>
                    ) : null,
                  )}
                </ul>
              ) : (
                <p className="hint">No list of drivers to choose from. Send to everyone, or ask a manager.</p>
              )
            ) : null}
          </div>
        ) : null}

        {form.mode === "truck" ? (
          <>
            <Field label="Truck">
              {(control) => (
                <select
                  {...control}
                  value={form.unitId}
                  onChange={(event) => setAudience({ unitId: event.target.value, unitNumber: choices.trucks.find((truck) => truck.id === event.target.value)?.unitNumber ?? "" })}
                >
                  <option value="">Choose a truck…</option>
                  {choices.trucks.map((truck) => (
                    <option key={truck.id} value={truck.id}>
                      {truck.label}
                    </option>
                  ))}
                </select>
              )}
            </Field>
            <p className="hint">Whoever is driving this truck sees it. Somebody put on it tomorrow sees it too, for as long as the message lives.</p>
          </>
        ) : null}

        {form.mode === "trailer" ? (
          <>
            <Field label="Trailer number" error={trailerWrong}>
              {(control) => <input {...control} type="text" placeholder="e.g. GD1908" value={form.trailer} onChange={(event) => setAudience({ trailer: event.target.value })} />}
            </Field>
            {choices.trailers.length ? (
              <ul className="chip-list" aria-label="Trailers on the road">
                {choices.trailers.map((trailer) => (
                  <li key={trailer.number}>
                    <button type="button" className={`chip tone-grey ${styles.chipButton}`} onClick={() => setAudience({ trailer: trailer.number })}>
                      {trailer.number}
                      {trailer.onUnitNumber ? <span className="hint">on {trailer.onUnitNumber}</span> : null}
                    </button>
                  </li>
                ))}
              </ul>
            ) : null}
            <p className="hint">Most trailer numbers here belong to customers and are on no list — type one if it is not a chip above.</p>
          </>
        ) : null}
      </section>

      <section className="card" aria-labelledby="compose-message">
        <h2 id="compose-message" className="card-title">
          Message
        </h2>
        <Field label={<span className="sr-only">Message</span>} error={body !== "" ? complaint : null} hint={<span className={length > MOST_CHARACTERS ? styles.over : undefined}>{`${length} / ${MOST_CHARACTERS}`}</span>}>
          {(control) => (
            <textarea {...control} rows={5} placeholder="Bring 148 into the shop tonight after your last drop." value={body} onChange={(event) => setBody(event.target.value)} />
          )}
        </Field>
        <label className={styles.check}>
          <input type="checkbox" checked={urgent} onChange={(event) => setUrgent(event.target.checked)} /> Urgent — also send it as a text message
        </label>
        <ExpandableHint
          short="A text reaches him today, and the fleet pays for it."
          details="There is no push notification in this system. Without this, a driver sees the message the next time he opens the app — which may be tomorrow. With it, his telephone rings today, and the fleet is billed for it."
        />
        <div className={styles.lifetimes} role="radiogroup" aria-labelledby="compose-until">
          <span id="compose-until" className="field-label">
            Shown until
          </span>
          {LIFETIMES.map((lifetime) => (
            <label key={lifetime.days} className={styles.check}>
              <input type="radio" name="compose-until" checked={days === lifetime.days} onChange={() => setDays(lifetime.days)} /> {lifetime.label}
            </label>
          ))}
        </div>
        <ExpandableHint
          short="An old message left up gets the alerts under it ignored."
          details="A message nobody has taken any notice of in three days is a telephone call, not an announcement — and an old one left on screen is what makes the inspection alert under it ignorable."
        />
      </section>

      <section className="card" aria-labelledby="compose-does" aria-live="polite">
        <h2 id="compose-does" className="card-title">
          What this will do
        </h2>
        {previewError ? <p className={styles.warning}>{previewError}</p> : null}
        {!audience ? (
          <p className="muted">Choose who this is for.</p>
        ) : complaint ? (
          <p className="muted">Type the message and this will say who it reaches.</p>
        ) : !shownPreview ? (
          previewError ? null : <p className="muted">Working out who this reaches…</p>
        ) : (
          <>
            <p className={styles.reach}>{reachText(shownPreview)}</p>
            <p>{spendText(shownPreview, urgent)}</p>
            {note ? <p>{note}</p> : null}
            {noPhone ? <p className={styles.warning}>{noPhone}</p> : null}
            {pile ? <p className={styles.warning}>{pileUpText(pile)}</p> : null}
            <details>
              <summary>Who exactly ({shownPreview.recipients.length})</summary>
              <ul className={styles.exactly}>
                {whoExactly(shownPreview, urgent).map((line, at) => (
                  <li key={at}>{line}</li>
                ))}
              </ul>
            </details>
            {urgent ? (
              <div>
                <p className="field-label">The text will say</p>
                <p className={styles.smsText}>{shownPreview.smsText ?? "—"}</p>
              </div>
            ) : null}
          </>
        )}
      </section>

      {sendError ? (
        <p className="notice notice-error" role="alert">
          {sendError}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="button" className="button button-primary" disabled={!button.enabled} onClick={() => void send()}>
          {button.label}
        </button>
        <Link href={MESSAGES_ROUTE} className="button">
          Cancel
        </Link>
        {button.why ? <span className={styles.why}>{button.why}</span> : null}
      </div>
    </div>
  );
}
