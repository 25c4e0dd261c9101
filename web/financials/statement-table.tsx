// The statement as a table: the rows under their sections, one column a month
// or a year, and the change against the year before where a column carries it.
// Wider than the screen, it scrolls sideways with the labels held in place.

import { Fragment, type ReactNode } from "react";
import { LOSS_CLASS } from "./stat-card";
import { cellText, changeCell, isLossCell, statementGroups, type LineKey, type StatementLine, type StatementLines, type StatementRow } from "./statement-model";
import styles from "./financials.module.css";

export interface StatementColumn {
  key: string;
  heading: string;
  /** The note under the heading; amber when it warns. */
  note?: { text: string; warn: boolean } | null;
  lines: StatementLines;
  /** With a change column beside it. */
  change?: { heading: string; values: Record<LineKey, number | null> } | null;
}

/** A slash in a label allows a line break after it. */
function breakable(label: string): ReactNode {
  const parts = label.split("/");
  return parts.map((part, index) => (
    <Fragment key={index}>
      {part}
      {index < parts.length - 1 ? (
        <>
          /<wbr />
        </>
      ) : null}
    </Fragment>
  ));
}

const TONES = { neutral: styles.changeNeutral, better: styles.changeBetter, worse: styles.changeWorse };

function Cell({ row, value }: { row: StatementLine; value: number | null }) {
  return <td className={`${styles.number}${isLossCell(row, value) ? ` ${LOSS_CLASS}` : ""}`}>{cellText(row, value)}</td>;
}

function ChangeCell({ row, value }: { row: StatementLine; value: number | null | undefined }) {
  const change = changeCell(row, value);
  return (
    <td className={`${styles.number} ${TONES[change.tone]}`}>
      <span aria-hidden="true">{change.text}</span>
      <span className="sr-only">{change.spoken}</span>
    </td>
  );
}

export function StatementTable({ label, rows, columns }: { label: string; rows: readonly StatementRow[]; columns: readonly StatementColumn[] }) {
  const groups = statementGroups(rows);
  const width = 1 + columns.reduce((count, column) => count + (column.change ? 2 : 1), 0);
  return (
    <div className={`table-wrap ${styles.statementWrap}`}>
      <table className={`table ${styles.statement}`} aria-label={label}>
        <thead>
          <tr>
            <th scope="col" className={styles.stickyLabel}>
              <span className="sr-only">Line</span>
            </th>
            {columns.map((column) => (
              <Fragment key={column.key}>
                <th scope="col" className={styles.number}>
                  {column.heading}
                  {column.note ? <span className={column.note.warn ? styles.columnNoteWarn : styles.columnNote}>{column.note.text}</span> : null}
                </th>
                {column.change ? (
                  <th scope="col" className={styles.number}>
                    {column.change.heading}
                  </th>
                ) : null}
              </Fragment>
            ))}
          </tr>
        </thead>
        <tbody>
          {groups.map((group, at) => (
            <Fragment key={group.heading ?? `group-${at}`}>
              {group.heading ? (
                <tr className={styles.sectionRow}>
                  <th scope="colgroup" colSpan={width}>
                    <span className={styles.sectionLabel}>{group.heading}</span>
                  </th>
                </tr>
              ) : null}
              {group.lines.map((row) => (
                <tr key={row.key} className={row.total ? styles.totalLine : undefined}>
                  <th scope="row" className={`${styles.rowHead} ${styles.stickyLabel}`}>
                    {breakable(row.label)}
                    {row.source ? <span className={styles.sourceTag}>{row.source}</span> : null}
                  </th>
                  {columns.map((column) => (
                    <Fragment key={column.key}>
                      <Cell row={row} value={column.lines[row.key]} />
                      {column.change ? <ChangeCell row={row} value={column.change.values[row.key]} /> : null}
                    </Fragment>
                  ))}
                </tr>
              ))}
            </Fragment>
          ))}
        </tbody>
      </table>
    </div>
  );
}
