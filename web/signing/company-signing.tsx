"use client";

// The company signing button and its dialog: a manager or an administrator signs
// a form on the company's behalf with their own password, against the digest of
// the PDF on the screen.

import { useCallback, useEffect, useId, useRef, useState, type FormEvent } from "react";
import { apiBlob, apiFetch } from "@/core/api-client";
import { handOverDownload } from "@/core/save-api-file";
import { Dialog } from "@/shell/dialog";
import { Field } from "@/shell/form-kit";
import { objectAddress, releaseObjectAddress } from "@/shell/object-address";
import { PdfView } from "@/shell/pdf-view";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import {
  OPENING_FORM,
  PASSWORD_HELP,
  SIGNED_IN_FILE,
  SIGN_NOW,
  TITLE_MOST,
  TITLE_PLACEHOLDER,
  agreeLabel,
  arrivedWhole,
  buttonTitle,
  classifyFailure,
  expiresText,
  failureText,
  fileToCheck,
  formFileName,
  formLine,
  introText,
  notWholeText,
  openRequest,
  readCompanySigning,
  sha256Hex,
  signCheck,
  signRequest,
  type CompanySigning,
  type FailureKind,
  type FormState,
  type SignatureInput,
  type SigningOutcome,
  type SigningStage,
  type SigningSubject,
} from "./company-signing-model";
import { SignatureMethod } from "./signature-method";
import styles from "./signing.module.css";

export interface CompanySigningButtonProps {
  subject: SigningSubject;
  /** "Sign now" unless the caller names it otherwise. */
  label?: string;
  /** The form's title, for the button's tooltip. */
  formTitle?: string | null;
  /** The name "Open the whole form" downloads the PDF under. */
  fileName?: string | null;
  disabled?: boolean;
  className?: string;
  /** After the dialog closed; the caller reads its file again unless the outcome is `closed`. */
  onDone?: (outcome: SigningOutcome) => void;
}

/** Shown only to a manager or above; once signed, its place says so. */
export function CompanySigningButton({ subject, label = SIGN_NOW, formTitle, fileName, disabled, className, onDone }: CompanySigningButtonProps) {
  const { role } = useShell();
  const [open, setOpen] = useState(false);
  const [signed, setSigned] = useState(false);
  if (!isManager(role)) return null;
  if (signed) return <p className={styles.signedHere}>{SIGNED_IN_FILE}</p>;
  const closed = (outcome: SigningOutcome) => {
    setOpen(false);
    if (outcome === "signed") setSigned(true);
    onDone?.(outcome);
  };
  return (
    <>
      <button
        type="button"
        className={className ?? "button button-primary"}
        title={buttonTitle(formTitle)}
        disabled={disabled}
        onClick={() => setOpen(true)}
      >
        {label}
      </button>
      {open ? <CompanySigningDialog subject={subject} fileName={fileName} onClose={closed} /> : null}
    </>
  );
}

type Phase =
  | { stage: "opening" }
  | { stage: "failed" }
  | { stage: "shown"; signing: CompanySigning; address: string; digest: string | null; whole: boolean };

interface Failure {
  kind: FailureKind;
  message: string;
}

const EMPTY_INPUT: SignatureInput = { method: "typed", typedName: "", drawn: null, signerTitle: "", password: "", agree: false };

export interface CompanySigningDialogProps {
  subject: SigningSubject;
  fileName?: string | null;
  onClose: (outcome: SigningOutcome) => void;
}

export function CompanySigningDialog({ subject, fileName, onClose }: CompanySigningDialogProps) {
  const { user, config } = useShell();
  const headingId = useId();
  const [phase, setPhase] = useState<Phase>({ stage: "opening" });
  const [failure, setFailure] = useState<Failure | null>(null);
  const [input, setInput] = useState<SignatureInput>(EMPTY_INPUT);
  const [busy, setBusy] = useState(false);
  const requests = useRef(0);
  const gone = useRef(false);
  const outcome = useRef<SigningOutcome>("closed");
  const where = fileToCheck(subject);
  const latestSubject = useRef(subject);
  latestSubject.current = subject;

  const open = useCallback(async () => {
    const serial = ++requests.current;
    const current = () => serial === requests.current && !gone.current;
    setPhase({ stage: "opening" });
    setFailure(null);
    let stage: SigningStage = "open";
    try {
      const { path, body } = openRequest(latestSubject.current);
      const answer = await apiFetch(path, { method: "POST", body: JSON.stringify(body) });
      if (!current()) return;
      const signing = readCompanySigning(answer);
      if (!signing) {
        setPhase({ stage: "failed" });
        setFailure({ kind: "other", message: notWholeText(latestSubject.current) });
        return;
      }
      stage = "show";
      const blob = await apiBlob(signing.pdfPath);
      const bytes = await blob.arrayBuffer();
      const digest = await sha256Hex(bytes).catch(() => null);
      if (!current()) return;
      const address = objectAddress(new Blob([bytes], { type: "application/pdf" }));
      setPhase({ stage: "shown", signing, address, digest, whole: arrivedWhole(signing.documentHash, digest) });
      setInput((before) => ({
        ...before,
        signerTitle: signing.signerTitle ?? "",
        typedName: signing.signerName ?? "",
        password: "",
      }));
    } catch (error) {
      if (!current()) return;
      const kind = classifyFailure(error);
      if (kind === "signed") outcome.current = "signed";
      setPhase({ stage: "failed" });
      setFailure({ kind, message: failureText(error, stage, where) });
    }
  }, [where]);

  useEffect(() => {
    gone.current = false;
    void open();
    return () => {
      gone.current = true;
    };
  }, [open]);

  const address = phase.stage === "shown" ? phase.address : null;
  useEffect(() => () => (address ? releaseObjectAddress(address) : undefined), [address]);

  const close = () => {
    if (busy) return;
    gone.current = true;
    onClose(outcome.current);
  };

  const signing = phase.stage === "shown" ? phase.signing : null;
  const form: FormState = phase.stage !== "shown" ? "opening" : phase.whole ? "whole" : "not-whole";
  const accountName = signing?.signerName ?? user?.name ?? null;
  const check = signCheck(form, input, accountName);
  const change = (patch: Partial<SignatureInput>) => setInput((before) => ({ ...before, ...patch }));

  const sign = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy || check !== null || phase.stage !== "shown") return;
    setFailure(null);
    let request: ReturnType<typeof signRequest>;
    try {
      request = signRequest(phase.signing, phase.digest, input);
    } catch (refused) {
      setFailure({ kind: "other", message: failureText(refused, "sign", where) });
      return;
    }
    const serial = ++requests.current;
    setBusy(true);
    try {
      await apiFetch(request.path, { method: "POST", body: JSON.stringify(request.body) });
      if (serial !== requests.current || gone.current) return;
      outcome.current = "signed";
      gone.current = true;
      onClose("signed");
    } catch (error) {
      if (serial !== requests.current || gone.current) return;
      const kind = classifyFailure(error);
      if (kind === "password") change({ password: "" });
      if (kind === "unsure") outcome.current = "unsure";
      if (kind === "signed") outcome.current = "signed";
      setFailure({ kind, message: failureText(error, "sign", where) });
    } finally {
      if (serial === requests.current && !gone.current) setBusy(false);
    }
  };

  const openWhole = () => {
    if (!signing || !address) return;
    const shown = window.open(address, "_blank");
    if (!shown) handOverDownload(address, formFileName(signing, fileName));
  };

  const reopen = failure?.kind === "reopen" || form === "not-whole";
  // While it opens the failure says it all; once shown, the check says what still holds it back.
  const held = phase.stage === "failed" || (failure !== null && phase.stage === "opening") ? null : check;
  const disabled = busy || phase.stage !== "shown";

  let actions;
  if (failure?.kind === "signed") {
    actions = (
      <button type="button" className="button button-primary" onClick={close}>
        Close
      </button>
    );
  } else if (reopen) {
    actions = (
      <>
        <button type="button" className="button" disabled={busy} onClick={close}>
          Cancel
        </button>
        <button type="button" className="button button-primary" disabled={busy || phase.stage === "opening"} onClick={() => void open()}>
          {phase.stage === "opening" ? "Opening…" : "Open it again"}
        </button>
      </>
    );
  } else {
    actions = (
      <>
        <button type="button" className="button" disabled={busy} onClick={close}>
          Cancel
        </button>
        <button type="submit" className="button button-primary" disabled={busy || check !== null || phase.stage !== "shown"}>
          {busy ? "Signing…" : SIGN_NOW}
        </button>
      </>
    );
  }

  return (
    <Dialog labelledBy={headingId} onClose={close} busy={busy} lockScroll backdropCloses="never" className={`dialog ${styles.signingDialog}`}>
      <form className={styles.signingForm} onSubmit={(event) => void sign(event)} noValidate>
        <header className={styles.signingHead}>
          <h2 id={headingId} className="dialog-title">
            {SIGN_NOW}
          </h2>
          {signing ? <p className="dialog-text">{formLine(signing)}</p> : null}
        </header>

        {phase.stage === "opening" ? <p className="muted">{OPENING_FORM}</p> : null}
        {signing && address ? (
          <>
            <div className={styles.signingPdf}>
              <PdfView src={address} title={signing.formTitle ?? "Form"} layout="fill" />
            </div>
            <div className={styles.signingPdfFoot}>
              <button type="button" className="button button-small" onClick={openWhole}>
                Open the whole form
              </button>
              {expiresText(signing, config.fleetTimezone ?? undefined) ? (
                <span className="hint">{expiresText(signing, config.fleetTimezone ?? undefined)}</span>
              ) : null}
            </div>
            <p className={styles.signingIntro}>{introText(signing)}</p>
          </>
        ) : null}

        <Field label="Your title">
          {(control) => (
            <input
              {...control}
              type="text"
              maxLength={TITLE_MOST}
              placeholder={TITLE_PLACEHOLDER}
              autoComplete="organization-title"
              disabled={disabled}
              value={input.signerTitle}
              onChange={(event) => change({ signerTitle: event.target.value })}
            />
          )}
        </Field>

        <SignatureMethod
          legend="Your signature"
          method={input.method}
          typedName={input.typedName}
          disabled={disabled}
          onMethod={(method) => change({ method, drawn: null })}
          onTypedName={(typedName) => change({ typedName })}
          onDrawn={(drawn) => change({ drawn })}
        />

        <Field label="Your password" hint={PASSWORD_HELP}>
          {(control) => (
            <input
              {...control}
              type="password"
              autoComplete="current-password"
              disabled={disabled}
              value={input.password}
              onChange={(event) => change({ password: event.target.value })}
            />
          )}
        </Field>

        <label className={styles.agree}>
          <input type="checkbox" disabled={disabled} checked={input.agree} onChange={(event) => change({ agree: event.target.checked })} />
          <span>{agreeLabel(signing)}</span>
        </label>

        {failure ? (
          <p className={styles.failure} role="alert">
            {failure.message}
          </p>
        ) : null}
        {held ? <p className="hint">{held}</p> : null}
        <div className="dialog-actions">{actions}</div>
      </form>
    </Dialog>
  );
}
