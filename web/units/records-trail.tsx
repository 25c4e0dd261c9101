// The record's trail: its history, its removals, the checks run on it and what
// the reader took off the receipt.

import { NONE, formatFleetDateTime, formatUsd } from "@/shell/formats";
import { Explanation } from "./records-details";
import {
  NO_EXTRACTION,
  NO_EXTRACTION_AWAITING,
  explainNote,
  extractionLine,
  extractionRows,
  historyLine,
  historyOf,
  removalLine,
  removalsOf,
  validationLine,
  type MaintenanceRecord,
  type ServiceCategory,
} from "./records-model";
import styles from "./records.module.css";

interface TrailLine {
  text: string;
  /** Said in quotes after the line: a history note, a removal's reason. */
  quoted: string | null;
  at: string | null;
}

function TrailSection({ title, lines }: { title: string; lines: readonly TrailLine[] }) {
  if (!lines.length) return null;
  return (
    <section className={`card ${styles.trail}`} aria-label={title}>
      <h2 className="card-title">{title}</h2>
      <ul className={styles.trailList}>
        {lines.map((line, index) => (
          <li key={index}>
            <span>
              {line.text}
              {line.quoted ? (
                <>
                  {" "}
                  <Quoted text={line.quoted} />
                </>
              ) : null}
            </span>
            <span className={styles.small}>{formatFleetDateTime(line.at)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

/** In quotes; a long note keeps what stands behind its first lines folded away. */
function Quoted({ text }: { text: string }) {
  const explained = explainNote(text);
  if (!explained.detail) return <span className={styles.note}>“{text}”</span>;
  return (
    <span className={styles.note}>
      “<Explanation explained={explained} />”
    </span>
  );
}

export function RecordHistory({ record }: { record: MaintenanceRecord }) {
  return <TrailSection title="History" lines={historyOf(record).map((entry) => ({ text: historyLine(entry), quoted: entry.note, at: entry.at }))} />;
}

export function RecordRemovals({ record }: { record: MaintenanceRecord }) {
  return <TrailSection title="Removals" lines={removalsOf(record).map((entry) => ({ text: removalLine(entry), quoted: entry.reason, at: entry.at }))} />;
}

export function RecordValidations({ record }: { record: MaintenanceRecord }) {
  const validations = record.extraction?.validations ?? [];
  if (!validations.length) return null;
  return (
    <section className={`card ${styles.trail}`} aria-label="Validation alerts">
      <h2 className="card-title">Validation alerts</h2>
      <ul className={styles.trailList}>
        {validations.map((validation, index) => {
          const line = validationLine(validation);
          return (
            <li key={index} className={styles[`tone_${line.tone}`]}>
              <strong>{line.title}</strong>
              <span>{validation.message ?? NONE}</span>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export function RecordExtraction({ record, categories }: { record: MaintenanceRecord; categories: readonly ServiceCategory[] }) {
  const extraction = record.extraction;
  return (
    <section className={`card ${styles.trail}`} aria-label="AI extraction">
      <h2 className="card-title">AI extraction</h2>
      {!extraction ? (
        <p className={styles.small}>{record.awaitingPages ? NO_EXTRACTION_AWAITING : NO_EXTRACTION}</p>
      ) : (
        <>
          <p className={styles.small}>{extractionLine(extraction)}</p>
          {extraction.error ? <p className={styles.bad}>{extraction.error}</p> : null}
          {extraction.data ? (
            <>
              <dl className={styles.rows}>
                {extractionRows(extraction.data, categories).map(([label, text]) => (
                  <div key={label} className={styles.row}>
                    <dt>{label}</dt>
                    <dd>{text}</dd>
                  </div>
                ))}
              </dl>
              {extraction.data.lineItems.length ? (
                <div className="table-wrap">
                  <table className="table" aria-label="Line items">
                    <caption className={styles.caption}>Line items</caption>
                    <thead>
                      <tr>
                        <th scope="col">Description</th>
                        <th scope="col" className={styles.number}>
                          Qty
                        </th>
                        <th scope="col" className={styles.number}>
                          Unit price
                        </th>
                        <th scope="col" className={styles.number}>
                          Amount
                        </th>
                      </tr>
                    </thead>
                    <tbody>
                      {extraction.data.lineItems.map((item, index) => (
                        <tr key={index}>
                          <td>{item.description ?? NONE}</td>
                          <td className={styles.number}>{item.quantity ?? NONE}</td>
                          <td className={styles.number}>{formatUsd(item.unitPrice)}</td>
                          <td className={styles.number}>{formatUsd(item.amount)}</td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              ) : null}
            </>
          ) : (
            <p className={styles.small}>No extraction data available.</p>
          )}
        </>
      )}
    </section>
  );
}
