"use client";

import { useEffect, useRef, useState, type FormEvent } from "react";
import { ApiError, apiFetch, getUser } from "@/core/api-client";
import { useReadOnlyView } from "@/shell/read-only-view";
import { ErrorBox, Field } from "./parts";
import { asRecord, nonBlank, type Json } from "./public-api";
import styles from "./account.module.css";

const MISMATCH = "The two new passwords do not match.";
const CHANGED =
  "Your password has been changed. Use the new one the next time you sign in, on this computer and on your phone.";
const CHANGE_FAILED = "Failed to change the password";

const ROLE_LABELS: Record<string, string> = {
  admin: "Administrator",
  manager: "Manager",
  dispatcher: "Dispatcher",
};

function roleLabel(role: unknown): string {
  if (!nonBlank(role)) return "—";
  return ROLE_LABELS[role] ?? "Driver";
}

function text(value: unknown): string {
  return nonBlank(value) ? value : "—";
}

function unitNumbers(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((unit): unit is string | number => (typeof unit === "string" && unit.trim() !== "") || typeof unit === "number")
    .map(String);
}

// The client's own fallback stands for "the service said nothing".
function changeFailure(error: unknown): string {
  if (error instanceof ApiError && error.message !== "" && error.message !== `Request failed (${error.status})`) {
    return error.message;
  }
  return CHANGE_FAILED;
}

export function AccountPage() {
  const [user, setUserRecord] = useState<Json | null>(null);
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [repeated, setRepeated] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [changed, setChanged] = useState(false);
  const readOnly = useReadOnlyView() !== null;
  const latestRead = useRef(0);

  useEffect(() => {
    setUserRecord(getUser());
    const refresh = () => {
      const read = ++latestRead.current;
      apiFetch("/auth/me").then(
        (answer) => {
          const record = asRecord(answer);
          if (record && read === latestRead.current) setUserRecord(record);
        },
        () => undefined, // the stored record stays
      );
    };
    const onVisible = () => {
      if (document.visibilityState === "visible") refresh();
    };
    refresh();
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      latestRead.current++;
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy || readOnly) return;
    setChanged(false);
    if (next !== repeated) {
      setError(MISMATCH);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await apiFetch("/auth/change-password", {
        method: "POST",
        body: JSON.stringify({ currentPassword: current, newPassword: next }),
      });
      setCurrent("");
      setNext("");
      setRepeated("");
      setChanged(true);
    } catch (failure) {
      setError(changeFailure(failure));
    } finally {
      setBusy(false);
    }
  }

  const phone = user?.phone;
  const units = unitNumbers(user?.assignedUnitNumbers);

  return (
    <div className="page page-narrow">
      <header className="page-header">
        <h1 className="page-title">Your account</h1>
        <p className="page-subline">Your details and your password</p>
      </header>

      <section className="card">
        <dl className={styles.details}>
          <div>
            <dt>Name</dt>
            <dd>{text(user?.name)}</dd>
          </div>
          <div>
            <dt>Email</dt>
            <dd>{text(user?.email)}</dd>
          </div>
          <div>
            <dt>Role</dt>
            <dd>{roleLabel(user?.role)}</dd>
          </div>
          {nonBlank(phone) && (
            <div>
              <dt>Phone</dt>
              <dd>{phone}</dd>
            </div>
          )}
          {units.length > 0 && (
            <div>
              <dt>Your units</dt>
              <dd>
                <ul className="chip-list">
                  {units.map((unit) => (
                    <li key={unit} className="chip tone-brand">
                      {unit}
                    </li>
                  ))}
                </ul>
              </dd>
            </div>
          )}
        </dl>
        <p className="hint">
          Your name, role and the vehicles assigned to you are changed by the office. Ask a manager if something here is
          wrong.
        </p>
      </section>

      <section className="card" aria-labelledby="account-password">
        <h2 id="account-password" className="card-title">
          Change your password
        </h2>
        <p className="hint">
          If the office gave you a password over the phone, change it here — they can still see the one they gave you.
        </p>
        <form onSubmit={submit} className="form">
          {error && <ErrorBox>{error}</ErrorBox>}
          {changed && (
            <p className="notice notice-success" role="status">
              {CHANGED}
            </p>
          )}
          <Field
            id="account-current"
            label="Current password *"
            name="currentPassword"
            type="password"
            autoComplete="current-password"
            value={current}
            onChange={setCurrent}
            disabled={busy}
          />
          <Field
            id="account-new"
            label="New password *"
            name="newPassword"
            type="password"
            autoComplete="new-password"
            value={next}
            onChange={setNext}
            disabled={busy}
            minLength={8}
            describedBy="account-hint"
          />
          <Field
            id="account-repeat"
            label="Repeat new password *"
            name="repeatPassword"
            type="password"
            autoComplete="new-password"
            value={repeated}
            onChange={setRepeated}
            disabled={busy}
            minLength={8}
            describedBy="account-hint"
          />
          <p id="account-hint" className="hint">
            At least 8 characters.
          </p>
          <button type="submit" className="button button-primary" disabled={busy || readOnly}>
            {busy ? "Changing…" : "Change password"}
          </button>
        </form>
      </section>
    </div>
  );
}
