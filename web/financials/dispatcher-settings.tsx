"use client";

// "The dispatcher": the share and the agent settlement the Profit tab takes off,
// the pay days, and the form that changes them.

import { useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { fleetToday } from "@/shell/calendar";
import { apiErrorText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { DateField, Field, SubmitButton } from "@/shell/form-kit";
import { PageNotice } from "@/shell/page-notice";
import { changeLine, checkSettings, countFromMonths, formFrom, payDayHint, settingsSummary, sourceLine, type SettingsField, type SettingsForm } from "./dispatcher-model";
import { monthLong } from "./financial-formats";
import { readSettings, type DispatcherSettings, type StatementYear } from "./statement-model";
import styles from "./financials.module.css";

export const SETTINGS_NOT_SAVED = "The settings could not be saved. Please try again.";
export const SETTINGS_SAVED = "Saved. The figures are being reckoned again with the new settings.";

export interface DispatcherSettingsProps {
  settings: DispatcherSettings;
  years: readonly StatementYear[];
  /** After a save: the figures are read again. */
  onSaved: (settings: DispatcherSettings) => void;
}

export function DispatcherSettingsSection({ settings, years, onSaved }: DispatcherSettingsProps) {
  const [editing, setEditing] = useState(false);
  const [announce, setAnnounce] = useState("");
  const change = useRef<HTMLButtonElement>(null);
  return (
    <section className={`card ${styles.section}`} aria-labelledby="profit-dispatcher">
      <h2 id="profit-dispatcher" className={styles.sectionTitle}>
        The dispatcher
      </h2>
      <p>{settingsSummary(settings, fleetToday())}</p>
      <p className="muted">{sourceLine(settings)}</p>
      <p className="muted">{changeLine(settings, fleetTimezone())}</p>
      <p className={announce ? "notice notice-success" : "sr-only"} role="status">
        {announce}
      </p>
      {editing ? (
        <SettingsFormView
          settings={settings}
          years={years}
          onCancel={() => {
            setEditing(false);
            requestAnimationFrame(() => change.current?.focus());
          }}
          onSaved={(saved) => {
            setEditing(false);
            setAnnounce(SETTINGS_SAVED);
            onSaved(saved);
          }}
        />
      ) : (
        <div>
          <button
            ref={change}
            type="button"
            className="button"
            onClick={() => {
              setAnnounce("");
              setEditing(true);
            }}
          >
            Change
          </button>
        </div>
      )}
    </section>
  );
}

function SettingsFormView({
  settings,
  years,
  onCancel,
  onSaved,
}: {
  settings: DispatcherSettings;
  years: readonly StatementYear[];
  onCancel: () => void;
  onSaved: (settings: DispatcherSettings) => void;
}) {
  const [form, setForm] = useState<SettingsForm>(() => formFrom(settings));
  const [refusal, setRefusal] = useState<{ field: SettingsField; message: string } | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const fields = useRef<Partial<Record<SettingsField, HTMLInputElement | HTMLSelectElement | null>>>({});
  const set = (field: SettingsField) => (value: string) => {
    setForm((held) => ({ ...held, [field]: value }));
    if (refusal?.field === field) setRefusal(null);
  };
  const months = countFromMonths(years, form.countFrom || settings.countFrom);
  const complaint = (field: SettingsField) => (refusal?.field === field ? refusal.message : null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const checked = checkSettings(form);
    if (!checked.ok) {
      setRefusal({ field: checked.field, message: checked.message });
      fields.current[checked.field]?.focus();
      return;
    }
    setRefusal(null);
    setFailure(null);
    setBusy(true);
    try {
      const answer = await apiFetch("/financials/cash-flow/settings", { method: "PUT", body: JSON.stringify(checked.body) });
      onSaved(readSettings(answer));
    } catch (error) {
      setFailure(apiErrorText(error, SETTINGS_NOT_SAVED));
      setBusy(false);
    }
  };

  return (
    <form className={`form ${styles.settingsForm}`} onSubmit={(event) => void submit(event)} noValidate>
      <Field label="Dispatcher’s share" hint="Percent of each month’s revenue." error={complaint("dispatcherPercent")}>
        {(control) => (
          <span className={styles.affixed}>
            <input
              {...control}
              ref={(node) => {
                fields.current.dispatcherPercent = node;
              }}
              type="text"
              inputMode="decimal"
              value={form.dispatcherPercent}
              onChange={(event) => set("dispatcherPercent")(event.target.value)}
            />
            <span aria-hidden="true">%</span>
          </span>
        )}
      </Field>
      <Field label="Agent settlement" hint="Dollars, each pay day." error={complaint("agentFee")}>
        {(control) => (
          <span className={styles.affixed}>
            <span aria-hidden="true">$</span>
            <input
              {...control}
              ref={(node) => {
                fields.current.agentFee = node;
              }}
              type="text"
              inputMode="decimal"
              value={form.agentFee}
              onChange={(event) => set("agentFee")(event.target.value)}
            />
          </span>
        )}
      </Field>
      <DateField
        label="A pay day"
        hint={payDayHint(settings)}
        value={form.payDateAnchor}
        onChange={set("payDateAnchor")}
        error={complaint("payDateAnchor")}
        invalidText="The pay day is not a real day."
        inputRef={(node) => {
          fields.current.payDateAnchor = node;
        }}
      />
      <Field label="Count the dispatcher from" hint="The first month his share and the agent settlements are taken off." error={complaint("countFrom")}>
        {(control) => (
          <select
            {...control}
            ref={(node) => {
              fields.current.countFrom = node;
            }}
            value={form.countFrom}
            onChange={(event) => set("countFrom")(event.target.value)}
          >
            <option value="">Every month</option>
            {months.map((month) => (
              <option key={month} value={month}>
                {monthLong(month)}
              </option>
            ))}
          </select>
        )}
      </Field>
      <PageNotice notice={failure ? { text: failure, tone: "error" } : null} />
      <div className="form-actions">
        <SubmitButton busy={busy} busyLabel="Saving…">
          Save
        </SubmitButton>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
