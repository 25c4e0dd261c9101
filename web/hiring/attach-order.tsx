"use client";

// Attaching an order MVRcheck sent that nobody recorded to the candidate or driver it
// is about.

import { useState } from "react";
import { apiFetch, fetchAllPages } from "@/core/api-client";
import { asRecord, idOf, trimmedOf } from "@/shell/answer-records";
import { refusalText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { readSummaries } from "./hiring-model";
import { PURPOSES, PURPOSE_LABELS, readOrder, type MvrOrder, type Purpose } from "./mvr-model";
import styles from "./hiring.module.css";

export const ATTACH_FAILED = "Could not attach the order.";
export const CHOOSE_WHO = "Choose the candidate or driver this record belongs to.";

export interface People {
  candidates: { hiringId: string; name: string }[];
  drivers: { userId: string; name: string }[];
}

/** The open applications and the active drivers (candidates left out) one can attach to. */
export async function readPeople(): Promise<People> {
  const [applications, users] = await Promise.all([apiFetch("/hiring"), fetchAllPages("/users?role=driver&active=true")]);
  const candidates = readSummaries(applications)
    .filter((application) => application.status !== "withdrawn" && application.status !== "rejected")
    .map((application) => ({ hiringId: application.id, name: application.name || "—" }));
  const drivers = (users as unknown[]).flatMap((entry) => {
    const user = asRecord(entry);
    const id = user ? idOf(user.id) : null;
    if (!user || !id || user.candidate === true) return [];
    return [{ userId: id, name: trimmedOf(user.name) ?? id }];
  });
  return { candidates, drivers };
}

type Read = { state: "reading" } | { state: "read"; people: People } | { state: "failed"; message: string };

export function AttachOrder({ order, onAttached }: { order: MvrOrder; onAttached: (order: MvrOrder) => void }) {
  const [read, setRead] = useState<Read | null>(null);
  const [who, setWho] = useState("");
  const [purpose, setPurpose] = useState<Purpose | "">("");
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const psp = order.orderType === "PSP";

  const load = () => {
    setRead({ state: "reading" });
    readPeople().then(
      (people) => setRead({ state: "read", people }),
      (error: unknown) => setRead({ state: "failed", message: refusalText(error, "The server did not answer.") }),
    );
  };

  if (read === null) {
    return (
      <p>
        <button type="button" className="button button-small" onClick={load}>
          Attach to a candidate or driver
        </button>
      </p>
    );
  }

  const attach = async () => {
    if (busy) return;
    if (!who) return setProblem(CHOOSE_WHO);
    const [kind, id] = [who.slice(0, who.indexOf(":")), who.slice(who.indexOf(":") + 1)];
    const body = { ...(kind === "hiring" ? { hiringId: id } : { driverUserId: id }), ...(purpose ? { purpose } : {}) };
    setBusy(true);
    setProblem(null);
    try {
      const updated = readOrder(await apiFetch(`/mvr-orders/${encodeURIComponent(order.id)}/assign`, { method: "POST", body: JSON.stringify(body) }));
      if (updated) onAttached(updated);
    } catch (error) {
      setProblem(refusalText(error, ATTACH_FAILED));
    } finally {
      setBusy(false);
    }
  };

  const failed = read.state === "failed";
  const people = read.state === "read" ? read.people : null;
  return (
    <form
      className={styles.inlineForm}
      aria-label="Attach to a candidate or driver"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void attach();
      }}
    >
      {failed ? (
        <div className="notice notice-error" role="alert">
          <p>{`The candidates and drivers could not be read (${read.message}), so there is nobody to choose from yet.`}</p>
          <p>
            <button type="button" className="button button-small" onClick={load}>
              Try again
            </button>
          </p>
        </div>
      ) : null}
      <Field label="Who this record belongs to">
        {(control) => (
          <select {...control} value={who} disabled={read.state === "reading"} onChange={(event) => setWho(event.target.value)}>
            <option value="">{failed ? "The candidates and drivers could not be read" : read.state === "reading" ? "Loading…" : "Choose who this record belongs to…"}</option>
            {people ? (
              <optgroup label="Candidates">
                {people.candidates.map((candidate) => (
                  <option key={candidate.hiringId} value={`hiring:${candidate.hiringId}`}>
                    {candidate.name}
                  </option>
                ))}
              </optgroup>
            ) : null}
            {people && !psp ? (
              <optgroup label="Drivers">
                {people.drivers.map((driver) => (
                  <option key={driver.userId} value={`driver:${driver.userId}`}>
                    {driver.name}
                  </option>
                ))}
              </optgroup>
            ) : null}
          </select>
        )}
      </Field>
      <Field label="Why it was ordered">
        {(control) => (
          <select {...control} value={purpose} onChange={(event) => setPurpose(event.target.value as Purpose | "")}>
            <option value="">Candidate: pre-employment · Driver: annual</option>
            {PURPOSES.map((one) => (
              <option key={one} value={one}>
                {PURPOSE_LABELS[one]}
              </option>
            ))}
          </select>
        )}
      </Field>
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Attaching…" : "Attach"}
        </button>
      </div>
    </form>
  );
}
