"use client";

// "Draft the form with AI": the server drafts the wording of a form type that has
// none yet; a manager reads and corrects it, then saves it as the company's form.

import { useCallback, useEffect, useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { Field } from "@/shell/form-kit";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import {
  DRAFTING,
  DRAFT_WITH_AI,
  NO_FORM_IN_ANSWER,
  PLACEHOLDERS_HINT,
  TEXT_MOST,
  TITLE_MOST,
  draftCheck,
  draftFailureText,
  draftWarning,
  readFormDraft,
  saveBody,
  signerHelp,
  type FormDraft,
  type FormSigner,
} from "./form-draft-model";
import styles from "./signing.module.css";

export interface FormDraftButtonProps {
  typeCode: string;
  typeLabel: string;
  className?: string;
  /** The draft was saved as the company's form: the caller reads its forms again. */
  onSaved?: () => void;
}

/** Shown only to a manager or above. */
export function FormDraftButton({ typeCode, typeLabel, className, onSaved }: FormDraftButtonProps) {
  const { role } = useShell();
  const [open, setOpen] = useState(false);
  if (!isManager(role)) return null;
  return (
    <>
      <button type="button" className={className ?? "button"} onClick={() => setOpen(true)}>
        {DRAFT_WITH_AI}
      </button>
      {open ? (
        <FormDraftDialog
          typeCode={typeCode}
          typeLabel={typeLabel}
          onClose={() => setOpen(false)}
          onSaved={() => {
            setOpen(false);
            onSaved?.();
          }}
        />
      ) : null}
    </>
  );
}

type Phase = { stage: "drafting" } | { stage: "failed"; message: string } | { stage: "ready"; draft: FormDraft };

export interface FormDraftDialogProps {
  typeCode: string;
  typeLabel: string;
  onClose: () => void;
  onSaved: () => void;
}

export function FormDraftDialog({ typeCode, typeLabel, onClose, onSaved }: FormDraftDialogProps) {
  const headingId = useId();
  const [phase, setPhase] = useState<Phase>({ stage: "drafting" });
  const [label, setLabel] = useState("");
  const [body, setBody] = useState("");
  const [signer, setSigner] = useState<FormSigner>("driver");
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const requests = useRef(0);
  const gone = useRef(false);

  const draft = useCallback(async () => {
    const serial = ++requests.current;
    const current = () => serial === requests.current && !gone.current;
    setPhase({ stage: "drafting" });
    setFailure(null);
    try {
      const answer = await apiFetch("/documents/template-drafts", { method: "POST", body: JSON.stringify({ typeCode }) });
      if (!current()) return;
      const drafted = readFormDraft(answer);
      if (!drafted) {
        setPhase({ stage: "failed", message: NO_FORM_IN_ANSWER });
        return;
      }
      setLabel(drafted.label);
      setBody(drafted.body);
      setSigner(drafted.signer);
      setPhase({ stage: "ready", draft: drafted });
    } catch (error) {
      if (current()) setPhase({ stage: "failed", message: draftFailureText(error, "draft") });
    }
  }, [typeCode]);

  useEffect(() => {
    gone.current = false;
    void draft();
    return () => {
      gone.current = true;
    };
  }, [draft]);

  const close = () => {
    if (saving) return;
    gone.current = true;
    onClose();
  };

  const check = draftCheck(label, body);
  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving || check !== null || phase.stage !== "ready") return;
    const serial = ++requests.current;
    setSaving(true);
    setFailure(null);
    try {
      await apiFetch("/documents/template-drafts/save", { method: "POST", body: JSON.stringify(saveBody(typeCode, label, body, signer)) });
      if (serial !== requests.current || gone.current) return;
      gone.current = true;
      onSaved();
    } catch (error) {
      if (serial === requests.current && !gone.current) setFailure(draftFailureText(error, "save"));
    } finally {
      if (serial === requests.current && !gone.current) setSaving(false);
    }
  };

  const shownLabel = phase.stage === "ready" ? (phase.draft.typeLabel ?? typeLabel) : typeLabel;
  return (
    <Dialog labelledBy={headingId} onClose={close} busy={saving} lockScroll backdropCloses="never" className={`dialog ${styles.draftDialog}`}>
      <form className={styles.signingForm} onSubmit={(event) => void save(event)} noValidate>
        <header className={styles.signingHead}>
          <h2 id={headingId} className="dialog-title">
            {DRAFT_WITH_AI}
          </h2>
          <p className="dialog-text">{typeLabel}</p>
        </header>

        {phase.stage === "drafting" ? <p className="muted">{DRAFTING}</p> : null}
        {phase.stage === "failed" ? (
          <p className={styles.failure} role="alert">
            {phase.message}
          </p>
        ) : null}
        {phase.stage === "ready" ? (
          <>
            <p className={styles.warning}>{draftWarning(shownLabel)}</p>
            <Field label="Title">
              {(control) => (
                <input {...control} type="text" maxLength={TITLE_MOST} disabled={saving} value={label} onChange={(event) => setLabel(event.target.value)} />
              )}
            </Field>
            <Field label="Text" hint={PLACEHOLDERS_HINT}>
              {(control) => (
                <textarea {...control} rows={14} maxLength={TEXT_MOST} disabled={saving} value={body} onChange={(event) => setBody(event.target.value)} />
              )}
            </Field>
            <fieldset className={styles.choice}>
              <legend className="field-label">Who signs it</legend>
              {(
                [
                  ["driver", "The driver"],
                  ["carrier", "Someone at the company"],
                ] as const
              ).map(([value, text]) => (
                <label key={value} className={styles.agree}>
                  <input type="radio" name="signer" value={value} disabled={saving} checked={signer === value} onChange={() => setSigner(value)} />
                  <span>{text}</span>
                </label>
              ))}
              <p className="hint">{signerHelp(signer)}</p>
            </fieldset>
            {phase.draft.model ? <p className="hint">Drafted by {phase.draft.model}.</p> : null}
            {failure ? (
              <p className={styles.failure} role="alert">
                {failure}
              </p>
            ) : null}
            {check ? <p className="hint">{check}</p> : null}
          </>
        ) : null}

        <div className="dialog-actions">
          <button type="button" className="button" disabled={saving} onClick={close}>
            Cancel
          </button>
          {phase.stage === "failed" ? (
            <button type="button" className="button button-primary" onClick={() => void draft()}>
              Try again
            </button>
          ) : null}
          {phase.stage === "ready" ? (
            <button type="submit" className="button button-primary" disabled={saving || check !== null}>
              {saving ? "Saving…" : "Save as our form"}
            </button>
          ) : null}
        </div>
      </form>
    </Dialog>
  );
}
