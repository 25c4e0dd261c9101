"use client";

// The accounts just created from Motive, each with the password the server made for it,
// shown this once in parts that are read out one by one.

import { passwordParts, resultHeading, type CreationResult } from "./motive-model";
import { UnitChips } from "./unit-chips";
import styles from "./users.module.css";

export function CreationCard({ result, onDone }: { result: CreationResult; onDone: () => void }) {
  const n = result.created.length;
  return (
    <section className={`card ${styles.resultCard}`} aria-label="Accounts created">
      <h2 className="card-title">{resultHeading(n)}</h2>
      {n > 0 ? (
        <>
          <p>
            This is the only time they are shown. Nothing is emailed and nobody can look them up again — if you lose one, reset that driver&apos;s password from
            the Users page.
          </p>
          <div className="table-wrap">
            <table className="table" aria-label="Accounts created">
              <thead>
                <tr>
                  <th scope="col">Driver</th>
                  <th scope="col">Email (their username)</th>
                  <th scope="col">Password — read it in four parts</th>
                  <th scope="col">Trucks</th>
                </tr>
              </thead>
              <tbody>
                {result.created.map((account, at) => (
                  <tr key={account.id ?? `${account.email}-${at}`}>
                    <td>{account.name ?? "—"}</td>
                    <td>{account.email ?? "—"}</td>
                    <td>
                      <Password text={account.password} />
                    </td>
                    <td>{account.assignedUnitNumbers.length ? <UnitChips units={account.assignedUnitNumbers} tone="motive" /> : "—"}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </>
      ) : null}
      {result.skipped.length > 0 ? (
        <>
          <h3 className="card-title">Skipped</h3>
          <ul>
            {result.skipped.map((entry, at) => (
              <li key={`${entry.email}-${at}`}>{`${entry.email ?? "—"} — ${entry.reason ?? "—"}`}</li>
            ))}
          </ul>
        </>
      ) : null}
      <div>
        <button type="button" className="button" onClick={onDone}>
          Done
        </button>
      </div>
    </section>
  );
}

function Password({ text }: { text: string | null }) {
  if (!text) return <>—</>;
  const parts = passwordParts(text);
  return (
    <span className={styles.passwordParts} aria-label={text}>
      {parts.map((part, at) => (
        <span key={at} className={styles.passwordParts}>
          {at > 0 ? <span className={styles.passwordDash}>-</span> : null}
          <span className={styles.passwordPart}>{part}</span>
        </span>
      ))}
    </span>
  );
}
