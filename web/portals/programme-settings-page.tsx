"use client";

// /platform/settings: the referral programme's default figures, what every referrer earns
// unless her own page says otherwise. Each field that moves leaves a line in the trail.

import Link from "next/link";
import { useEffect, useState, type FormEvent } from "react";
import { formatFleetDateTime } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { consoleRead, consoleSend } from "./console-client";
import { fieldValue, readDefaults, type DefaultField, type ProgrammeDefaults } from "./console-model";
import { messageOf } from "./portal-client";
import styles from "./console.module.css";

const FIELDS: { key: DefaultField; label: string; whole: boolean; cents?: boolean }[] = [
  { key: "referralRatePercent", label: "Commission, %", whole: false },
  { key: "referralWindowMonths", label: "For how many months", whole: true },
  { key: "referralHoldDays", label: "Hold, in days", whole: true },
  { key: "referralMinPayoutCents", label: "Minimum payout, $", whole: true, cents: true },
];

type Typed = Record<DefaultField, string>;

/** The fields as the form shows them: the minimum payout in whole dollars. */
function typedOf(defaults: ProgrammeDefaults): Typed {
  return Object.fromEntries(
    FIELDS.map(({ key, cents }) => {
      const value = defaults.values[key];
      return [key, value === null ? "" : String(cents ? value / 100 : value)];
    }),
  ) as Typed;
}

export function ProgrammeSettingsPage() {
  const read = usePageRead(() => consoleRead("/platform/settings", readDefaults), [], "Could not be read");
  const [typed, setTyped] = useState<Typed | null>(null);
  const [reason, setReason] = useState("");
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<{ text: string; failed: boolean } | null>(null);

  useEffect(() => {
    if (read.data) setTyped(typedOf(read.data));
  }, [read.data]);

  if (read.data === null || typed === null) {
    if (read.error !== null) {
      return (
        <div className="error-state" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-primary" onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      );
    }
    return <p role="status">Loading settings…</p>;
  }

  const defaults = read.data;
  const values = FIELDS.map(({ key, whole, cents }) => [key, fieldValue(typed[key], whole, defaults.ceilings[key], cents)] as const);
  const invalid = values.some(([, value]) => typeof value === "string");

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy || invalid) return;
    setBusy(true);
    setOutcome(null);
    const body: Record<string, string | number> = Object.fromEntries(values);
    if (reason.trim() !== "") body.reason = reason.trim();
    const answer = await consoleSend("PATCH", "/platform/settings", body);
    setBusy(false);
    if (!answer.ok) {
      setOutcome({ text: messageOf(answer.body) ?? "The change was refused", failed: true });
      return;
    }
    setReason("");
    read.replace(readDefaults(answer.body));
    setOutcome({ text: "Saved. Every change is in the audit trail with your address on it.", failed: false });
  }

  return (
    <div className={`${styles.pageBody} ${styles.settings}`}>
      <div className={styles.titleRow}>
        <Link href="/platform/">← Carriers</Link>
        <span className={styles.spacer} />
        <Link href="/platform/audit/">Every change ever made to these →</Link>
      </div>
      <p className="hint">
        {defaults.isDefault
          ? "Nobody has ever saved this screen. What is below is what the platform falls back on, not anybody’s decision."
          : `Last changed ${formatFleetDateTime(defaults.updatedAt)}${defaults.setByName ? ` by ${defaults.setByName}` : ""}.`}
      </p>
      <form className="card form" onSubmit={submit}>
        <h1 className={styles.pageTitle}>The referral program</h1>
        <p className="hint">
          What a referrer earns unless her own page says otherwise. The rate and the hold reach what is earned from now on and never what has
          been earned already; the months are read live, so changing them moves the end of every window in progress, in both directions. The
          landing page and the terms print whatever is here.
        </p>
        <div className={styles.figureFields}>
          {FIELDS.map(({ key, label, whole, cents }, index) => {
            const ceiling = defaults.ceilings[key];
            const complaint = values[index][1];
            return (
              <div className="field" key={key}>
                <label htmlFor={`default-${key}`}>{label}</label>
                <input
                  id={`default-${key}`}
                  type="number"
                  inputMode={whole ? "numeric" : "decimal"}
                  min={0}
                  max={ceiling === null ? undefined : cents ? ceiling / 100 : ceiling}
                  step={whole ? 1 : "any"}
                  value={typed[key]}
                  disabled={busy}
                  aria-invalid={typeof complaint === "string" || undefined}
                  onChange={(event) => setTyped({ ...typed, [key]: event.target.value })}
                />
                {typeof complaint === "string" && <p className="field-error">{complaint}</p>}
              </div>
            );
          })}
        </div>
        <div className="field">
          <label htmlFor="default-reason">Reason (optional — it goes into the trail beside each change)</label>
          <textarea id="default-reason" maxLength={500} rows={2} value={reason} disabled={busy} onChange={(event) => setReason(event.target.value)} />
        </div>
        {outcome && (
          <p className={outcome.failed ? "notice notice-error" : "notice notice-success"} role={outcome.failed ? "alert" : "status"}>
            {outcome.text}
          </p>
        )}
        <div className="form-actions">
          <button type="submit" className="button button-primary" disabled={busy || invalid}>
            {busy ? "Saving…" : "Save"}
          </button>
        </div>
        <p className="hint">
          One line in the audit trail for every field that actually moved, naming you, what it was and what it is now. Fields you did not change
          leave no line.
        </p>
      </form>
    </div>
  );
}
