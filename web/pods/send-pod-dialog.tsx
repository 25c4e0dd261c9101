"use client";

// "Send this POD": the server's draft checked and edited, then sent through the
// outbox. It tells its opener, as it closes, whether it changed anything.

import Link from "next/link";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { AddressLine } from "@/outbox/address-line";
import { readEmailContacts, sentMessageHref, sizeText, type EmailContact } from "@/outbox/outbox-model";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { Dialog } from "@/shell/dialog";
import { errorText, serviceSentence } from "@/shell/error-text";
import { readFullPod, podPath, thumbPath, type FullPod } from "./pod-record";
import {
  MESSAGE_MOST,
  MODES,
  NOT_CONFIRMED_NOTE,
  PREPARE_FAILED,
  REPLIES_NOTE,
  SEND_FAILED,
  SINGLE_PDF_NOTE,
  SUBJECT_MOST,
  addCc,
  addTo,
  chosenPhotos,
  firstFailedCheck,
  missingPhotosNote,
  podLine,
  podSizeLine,
  readDraft,
  sendBody,
  sentText,
  sourceText,
  startForm,
  togglePicked,
  type PodDraft,
  type PodForm,
  type SendMode,
} from "./send-pod-model";
import styles from "./send-pod-dialog.module.css";

type Prepared = { phase: "preparing" } | { phase: "failed"; text: string; retry: boolean } | { phase: "ready"; draft: PodDraft; pod: FullPod; contacts: EmailContact[] };

function prepareFailure(error: unknown): { text: string; retry: boolean } {
  const sentence = serviceSentence(error);
  if (error instanceof ApiError && (error.status === 400 || error.status === 404) && sentence) return { text: sentence, retry: false };
  return { text: PREPARE_FAILED, retry: true };
}

export interface SendPodDialogProps {
  podId: string;
  /** `changed`: a message went, or the server refused the POD. */
  onClose: (changed: boolean) => void;
}

export function SendPodDialog({ podId, onClose }: SendPodDialogProps) {
  const titleId = useId();
  const closeButton = useRef<HTMLButtonElement>(null);
  const [prepared, setPrepared] = useState<Prepared>({ phase: "preparing" });
  const [form, setForm] = useState<PodForm | null>(null);
  const [sending, setSending] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [sent, setSent] = useState<{ text: string; href: string } | null>(null);
  const changed = useRef(false);
  const gone = useRef(false);
  const attempt = useRef(0);

  const prepare = useCallback(() => {
    const mine = ++attempt.current;
    setPrepared({ phase: "preparing" });
    const draft = apiFetch(`/outbox/pods/${encodeURIComponent(podId)}/draft`).then((answer) => {
      const read = readDraft(answer);
      if (!read) throw new Error(PREPARE_FAILED);
      return read;
    });
    const pod = apiFetch(podPath(podId)).then((answer) => {
      const read = readFullPod(answer);
      if (!read) throw new Error(PREPARE_FAILED);
      return read;
    });
    const contacts = apiFetch("/contacts").then(readEmailContacts, () => [] as EmailContact[]);
    Promise.all([draft, pod, contacts]).then(
      ([readDraftAnswer, readPod, readContacts]) => {
        if (gone.current || mine !== attempt.current) return;
        setPrepared({ phase: "ready", draft: readDraftAnswer, pod: readPod, contacts: readContacts });
        setForm(startForm(readDraftAnswer));
      },
      (error: unknown) => {
        if (gone.current || mine !== attempt.current) return;
        setPrepared({ phase: "failed", ...prepareFailure(error) });
      },
    );
  }, [podId]);

  useEffect(() => {
    gone.current = false;
    prepare();
    return () => {
      gone.current = true;
    };
  }, [prepare]);

  const close = () => {
    if (sending) return;
    onClose(changed.current);
  };

  const ready = prepared.phase === "ready" && !sent ? prepared : null;
  const draft = ready?.draft ?? null;
  const change = (next: (form: PodForm) => PodForm) => {
    setForm((held) => (held ? next(held) : held));
    setProblem(null);
  };

  const check = form ? firstFailedCheck(form) : null;
  const reason = draft && !draft.sendable ? draft.notSendableBecause : null;
  const canSend = Boolean(ready && draft?.sendable && form && check === null && !sending);
  let blocking: { text: string; tone: "red" | "amber" } | null = null;
  if (ready && !sending) {
    if (draft && !draft.sendable) blocking = reason ? { text: reason, tone: "red" } : null;
    else if (check) blocking = { text: check, tone: "amber" };
    if (blocking && blocking.text === problem) blocking = null;
  }

  const send = async () => {
    if (!ready || !form || !draft) return;
    if (!draft.sendable || sending) return;
    const refusal = firstFailedCheck(form);
    if (refusal) {
      setProblem(refusal);
      return;
    }
    setSending(true);
    setProblem(null);
    try {
      const answer = await apiFetch<Record<string, unknown>>("/outbox", { method: "POST", body: JSON.stringify(sendBody(draft, form)) });
      if (gone.current) return;
      changed.current = true;
      const id = typeof answer?.id === "string" && answer.id !== "" ? answer.id : null;
      setSent({ text: sentText(form), href: sentMessageHref(id) });
    } catch (error) {
      if (gone.current) return;
      const sentence = serviceSentence(error);
      if (error instanceof ApiError && error.status === 409 && sentence) {
        changed.current = true;
        setPrepared({ ...ready, draft: { ...draft, sendable: false, notSendableBecause: sentence } });
      } else {
        setProblem(errorText(error, SEND_FAILED));
      }
    } finally {
      if (!gone.current) setSending(false);
    }
  };

  const pod = prepared.phase === "ready" ? prepared.pod : null;

  return (
    <Dialog
      labelledBy={titleId}
      onClose={close}
      busy={sending}
      initialFocus={closeButton}
      backdropCloses="never"
      lockScroll
      className={styles.dialog}
      backdropClassName={`dialog-backdrop ${styles.backdrop}`}
    >
      <header className={styles.header}>
        <div>
          <h2 id={titleId} className="dialog-title">
            Send this POD
          </h2>
          {pod ? <p className={styles.podLine}>{podLine(pod)}</p> : null}
        </div>
        <button ref={closeButton} type="button" className={styles.close} aria-label="Close" title="Close (Esc)" disabled={sending} onClick={close}>
          ✕
        </button>
      </header>

      <div className={styles.body}>
        {prepared.phase === "preparing" ? (
          <p className="muted" role="status">
            Preparing the message…
          </p>
        ) : null}
        {prepared.phase === "failed" ? (
          <div className="notice notice-error" role="alert">
            <p>{prepared.text}</p>
            {prepared.retry ? (
              <button type="button" className="button button-small" onClick={prepare}>
                Try again
              </button>
            ) : null}
          </div>
        ) : null}
        {sent ? (
          <div className="notice notice-success" role="status">
            <p>{sent.text}</p>
            <Link href={sent.href}>Open in Send documents</Link>
          </div>
        ) : null}
        {ready && form && draft ? (
          <ReadyForm draft={draft} pod={ready.pod} contacts={ready.contacts} form={form} change={change} disabled={sending} problem={problem} />
        ) : null}
      </div>

      <footer className={styles.footer}>
        {sent ? (
          <div className="dialog-actions">
            <button type="button" className="button button-primary" onClick={close}>
              Done
            </button>
          </div>
        ) : (
          <>
            {blocking ? <p className={blocking.tone === "red" ? styles.blockingRed : styles.blockingAmber}>{blocking.text}</p> : null}
            <div className="dialog-actions">
              <button type="button" className="button" disabled={sending} onClick={close}>
                Cancel
              </button>
              <button type="button" className="button button-primary" disabled={!canSend} onClick={() => void send()}>
                {sending ? "Sending…" : "Send"}
              </button>
            </div>
          </>
        )}
      </footer>
    </Dialog>
  );
}

interface ReadyFormProps {
  draft: PodDraft;
  pod: FullPod;
  contacts: EmailContact[];
  form: PodForm;
  change: (next: (form: PodForm) => PodForm) => void;
  disabled: boolean;
  problem: string | null;
}

function ReadyForm({ draft, pod, contacts, form, change, disabled, problem }: ReadyFormProps) {
  const id = useId();
  const chosen = chosenPhotos(draft, form);
  const size = podSizeLine(form.mode, chosen);
  const missing = missingPhotosNote(draft);
  const mode = MODES.find((one) => one.value === form.mode) ?? MODES[0];
  const scanned = (sourceId: string) => pod.photos.some((photo) => photo.id === sourceId && photo.source === "scanner");

  return (
    <>
      {!draft.sendable && draft.notSendableBecause ? <p className="notice notice-error">{draft.notSendableBecause}</p> : null}
      {!draft.loadConfirmed ? <p className="notice notice-warning">{NOT_CONFIRMED_NOTE}</p> : null}
      {missing ? <p className="notice notice-warning">{missing}</p> : null}
      {draft.sources.length ? (
        <ul className={styles.sources}>
          {draft.sources.map((source, index) => (
            <li key={index}>{sourceText(source)}</li>
          ))}
        </ul>
      ) : null}

      <AddressLine
        label="To"
        hint="Usually the customer's billing."
        addresses={form.to}
        contacts={contacts}
        contactsHeading="Choose a contact"
        placeholder="billing@customer.com"
        disabled={disabled}
        onAdd={(text) => change((held) => addTo(held, text))}
        onRemove={(address) => change((held) => ({ ...held, to: held.to.filter((one) => one !== address) }))}
      />
      <AddressLine
        label="CC"
        hint="Optional — for example the broker who gave you the load."
        addresses={form.cc}
        contacts={contacts}
        contactsHeading="Choose a contact"
        placeholder="dispatch@broker.com"
        disabled={disabled}
        onAdd={(text) => change((held) => addCc(held, text))}
        onRemove={(address) => change((held) => ({ ...held, cc: held.cc.filter((one) => one !== address) }))}
      />

      <div className="field">
        <label htmlFor={`${id}-subject`}>Subject</label>
        <input
          id={`${id}-subject`}
          type="text"
          maxLength={SUBJECT_MOST}
          value={form.subject}
          disabled={disabled}
          onChange={(event) => {
            const subject = event.target.value;
            change((held) => ({ ...held, subject }));
          }}
        />
      </div>
      <div className="field">
        <label htmlFor={`${id}-message`}>Message</label>
        <textarea
          id={`${id}-message`}
          rows={5}
          maxLength={MESSAGE_MOST}
          value={form.body}
          disabled={disabled}
          onChange={(event) => {
            const body = event.target.value;
            change((held) => ({ ...held, body }));
          }}
        />
      </div>

      <section className={styles.photos} aria-labelledby={`${id}-photos`}>
        <h3 id={`${id}-photos`} className="card-title">
          Photos
        </h3>
        {form.mode === "pdf" && draft.files.length > 1 ? <p className="hint">{SINGLE_PDF_NOTE}</p> : null}
        <ul className={styles.photoRows}>
          {draft.files.map((file) => {
            const ticked = form.mode === "pdf" || form.picked.includes(file.sourceId);
            return (
              <li key={file.sourceId} className={styles.photoRow}>
                <input
                  type="checkbox"
                  aria-label={`Page ${file.page}`}
                  checked={ticked}
                  disabled={disabled || form.mode === "pdf"}
                  onChange={() => change((held) => togglePicked(held, file.sourceId))}
                />
                <ApiThumbnail path={thumbPath(draft.podId, file.sourceId)} caption={`Page ${file.page}`} />
                <span>{`Page ${file.page} · ${sizeText(file.bytes)}`}</span>
                {scanned(file.sourceId) ? <span className="chip tone-grey">Scanned</span> : null}
              </li>
            );
          })}
        </ul>
      </section>

      <fieldset className={styles.modes} disabled={disabled}>
        <legend className="field-label">Attach as</legend>
        <div className={styles.modeChoices}>
          {MODES.map((one) => (
            <label key={one.value} className={styles.modeChoice}>
              <input
                type="radio"
                name={`${id}-mode`}
                value={one.value}
                checked={form.mode === one.value}
                onChange={() => change((held) => ({ ...held, mode: one.value as SendMode }))}
              />
              {one.label}
            </label>
          ))}
        </div>
        <p className="hint">{mode.explanation}</p>
        {size ? <p className={size.warn ? styles.sizeWarn : "hint"}>{size.text}</p> : null}
      </fieldset>

      <p className="hint">{REPLIES_NOTE}</p>
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
    </>
  );
}
