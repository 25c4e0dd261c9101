"use client";

// The units dialog of a row: the trucks a person drives (with who else drives each and
// where each of his came from) or the trucks he owns.

import { useId, useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { useAction } from "@/shell/form-kit";
import type { Unit } from "@/units/unit-model";
import { sendOr } from "./requests";
import type { UserAccount } from "./user-account";
import { USERS_TEXTS, assignmentSource, changeLine, otherDrivers, sameUnits, unitsHeading, type SourceTone, type UnitsKind } from "./users-model";
import styles from "./users.module.css";

const SOURCE_CLASS: Record<SourceTone, string> = { sky: styles.sourceSky, grey: styles.sourceGrey, amber: styles.sourceAmber };

export interface UnitsPanelProps {
  kind: UnitsKind;
  row: UserAccount;
  accounts: readonly UserAccount[];
  units: readonly Unit[];
  onSaved: () => void;
  onCancel: () => void;
}

export function UnitsPanel({ kind, row, accounts, units, onSaved, onCancel }: UnitsPanelProps) {
  const headingId = useId();
  const [opened] = useState(() => (kind === "drives" ? row.assignedUnitNumbers : row.ownedUnitNumbers));
  const [ticked, setTicked] = useState<readonly string[]>(opened);
  const numbers = units.flatMap((unit) => unit.unitNumber ?? []);
  const held = new Set(ticked);
  const unchanged = sameUnits(opened, ticked);
  const others = kind === "drives" ? otherDrivers(accounts, row) : new Map<string, string[]>();
  const name = row.name ?? row.email ?? "this person";
  const change = changeLine(kind, row);
  const save = useAction(async () => {
    const path = `/users/${encodeURIComponent(row.id)}/${kind === "drives" ? "assigned-units" : "owned-units"}`;
    // A unit of his that the fleet's list does not show cannot be unticked, so it stays.
    const unitNumbers = [...numbers.filter((unit) => held.has(unit)), ...ticked.filter((unit) => !numbers.includes(unit))];
    await sendOr(USERS_TEXTS.unitsFailed, path, { method: "PATCH", body: JSON.stringify({ unitNumbers }) });
  }, USERS_TEXTS.unitsFailed);

  return (
    <section className={`card ${styles.panel}`} aria-labelledby={headingId}>
      <h2 id={headingId} className="card-title">
        {unitsHeading(kind, name)}
      </h2>
      {kind === "drives" ? (
        <ExpandableHint
          short="The trucks this driver can see; Motive normally sets them."
          details={
            <>
              What this driver can see and file receipts against, on the desktop and on their phone. <strong>Motive normally decides this by itself</strong> — a
              truck moves here within fifteen minutes of Motive naming somebody else on it. Change it by hand when Motive has not caught up, is down, or is
              showing yesterday: the change holds for as long as Motive goes on saying what it is saying now, and Motive takes over again the moment it names
              somebody different. This does not change what they own.
            </>
          }
        />
      ) : (
        <ExpandableHint
          short="The trucks the paperwork says belong to this person."
          details="What the paperwork says is theirs. Owning a truck shows this person every driver's work on it and lets them pull its audit documents, whatever their role — so check it only where it is true. It is not how you say who is driving it."
        />
      )}
      {change ? <p className="muted">{change}</p> : null}
      {save.error ? (
        <p className="notice notice-error" role="alert">
          {save.error}
        </p>
      ) : null}
      {numbers.length === 0 ? (
        <p className="muted">{USERS_TEXTS.noUnits}</p>
      ) : (
        <div className={styles.unitGrid}>
          {numbers.map((unitNumber) => {
            const also = others.get(unitNumber);
            const source = kind === "drives" && opened.includes(unitNumber) ? assignmentSource(unitNumber, row, accounts) : null;
            return (
              <label key={unitNumber} className={held.has(unitNumber) ? `${styles.unitBox} ${styles.unitTicked}` : styles.unitBox}>
                <span className={styles.unitBoxHead}>
                  <input
                    type="checkbox"
                    checked={held.has(unitNumber)}
                    disabled={save.busy}
                    onChange={(e) => setTicked(e.target.checked ? [...ticked, unitNumber] : ticked.filter((one) => one !== unitNumber))}
                  />
                  <span className={styles.unitNumber}>{unitNumber}</span>
                </span>
                {also ? <span className={styles.also}>{`also ${also.join(", ")}`}</span> : null}
                {source ? <span className={SOURCE_CLASS[source.tone]}>{source.text}</span> : null}
              </label>
            );
          })}
        </div>
      )}
      <div className="form-actions">
        <button type="button" className="button button-primary" disabled={save.busy || unchanged} onClick={() => void save.run().then((done) => done && onSaved())}>
          {save.busy ? "Saving…" : "Save"}
        </button>
        <button type="button" className="button" disabled={save.busy} onClick={onCancel}>
          Cancel
        </button>
        {unchanged ? <span className="muted">Nothing changed yet.</span> : null}
      </div>
    </section>
  );
}
