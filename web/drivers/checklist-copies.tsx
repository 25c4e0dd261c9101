"use client";

// The copies of one requirement: which one counts, choosing another, letting the dates
// decide, archiving older ones and putting one back.

import { useState } from "react";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { StatusChip } from "@/shell/status-chip";
import {
  EMPLOYER_COPIES_NOTE,
  archiveQuestion,
  chosenLine,
  copiesHeading,
  copiesOutsideEmployers,
  copyDates,
  employerBadge,
  type CopiesPlace,
  type EmployerEntry,
  type FileCopy,
  type ReadinessItem,
} from "./readiness-file";
import styles from "./checklist.module.css";

export type CopyAct = "choose" | "dates" | "archive" | "undo";

/** What the checklist lets a copies list do; each runs one request and says whether it worked. */
export interface CopyActions {
  mayChoose: boolean;
  mayArchive: boolean;
  busy: { id: string; act: CopyAct } | null;
  open: (id: string) => void;
  run: (act: CopyAct, copy: Pick<FileCopy, "id">) => Promise<boolean>;
  archiveMany: (copies: readonly FileCopy[]) => Promise<string>;
}

const BUSY_LABEL: Partial<Record<CopyAct, string>> = { choose: "Choosing…", archive: "Archiving…", undo: "Putting it back…" };

/** Copies archived here stay at their place in the list until the page is left. */
export interface ArchivedHere {
  copy: FileCopy;
  /** Which list of the requirement it was in, and where. */
  list: string;
  index: number;
}

function withArchived(copies: readonly FileCopy[], archived: readonly ArchivedHere[]): { copy: FileCopy; archived: boolean }[] {
  const rows = copies.map((copy) => ({ copy, archived: false }));
  for (const kept of [...archived].sort((a, b) => a.index - b.index)) {
    if (rows.some((row) => row.copy.id === kept.copy.id)) continue;
    rows.splice(Math.min(kept.index, rows.length), 0, { copy: kept.copy, archived: true });
  }
  return rows;
}

interface CopiesListProps {
  copies: readonly FileCopy[];
  place: CopiesPlace;
  list: string;
  actions: CopyActions;
  archived: readonly ArchivedHere[];
  onArchived: (kept: ArchivedHere) => void;
  onPutBack: (id: string) => void;
}

function CopiesList({ copies, place, list, actions, archived, onArchived, onPutBack }: CopiesListProps) {
  const [asking, setAsking] = useState(false);
  const [manyResult, setManyResult] = useState<string | null>(null);
  const rows = withArchived(
    copies,
    archived.filter((kept) => kept.list === list),
  );
  const older = copies.filter((copy) => !copy.current);
  const idle = actions.busy === null;
  return (
    <div className={styles.copies}>
      <p className={styles.copiesHeading}>{copiesHeading(rows.length, place)}</p>
      <ul className={styles.copyList}>
        {rows.map(({ copy, archived: gone }, index) => {
          const busy = actions.busy?.id === copy.id ? actions.busy.act : null;
          const label = (act: CopyAct, text: string) => (busy === act ? (BUSY_LABEL[act] ?? text) : text);
          if (gone) {
            return (
              <li key={copy.id} className={`${styles.copy} ${styles.copyArchived}`}>
                <span className={styles.copyTitle}>{copy.title ?? "A copy with no name"}</span>
                <span className="muted">Archived</span>
                <button
                  type="button"
                  className="button button-small"
                  disabled={!idle}
                  onClick={async () => {
                    if (await actions.run("undo", copy)) onPutBack(copy.id);
                  }}
                >
                  {label("undo", "Undo")}
                </button>
              </li>
            );
          }
          const chosen = chosenLine(copy);
          return (
            <li key={copy.id} className={styles.copy}>
              <span className={styles.copyText}>
                <span className={styles.copyTitle}>{copy.title ?? "A copy with no name"}</span>{" "}
                <StatusChip status={copy.current ? { label: "Counts", tone: "green" } : { label: "Kept behind", tone: "grey" }} />
                {copy.reviewStatus === "needs_review" ? <StatusChip status={{ label: "Needs review", tone: "amber" }} /> : null}
                <span className={styles.copyLine}>{copyDates(copy)}</span>
                {chosen ? <span className={styles.copyLine}>{chosen}</span> : null}
              </span>
              <span className={styles.copyButtons}>
                <button type="button" className="button button-small" onClick={() => actions.open(copy.id)}>
                  Open
                </button>
                {actions.mayChoose && !copy.current ? (
                  <button type="button" className="button button-small" disabled={!idle} onClick={() => void actions.run("choose", copy)}>
                    {label("choose", "Use this copy")}
                  </button>
                ) : null}
                {actions.mayChoose && copy.chosenAsCurrentAt ? (
                  <button type="button" className="button button-small" disabled={!idle} onClick={() => void actions.run("dates", copy)}>
                    Let the dates decide
                  </button>
                ) : null}
                {actions.mayArchive && !copy.current ? (
                  <button
                    type="button"
                    className="button button-small"
                    disabled={!idle}
                    onClick={async () => {
                      if (await actions.run("archive", copy)) onArchived({ copy, list, index });
                    }}
                  >
                    {label("archive", "Archive")}
                  </button>
                ) : null}
              </span>
            </li>
          );
        })}
      </ul>
      {actions.mayArchive && older.length >= 2 ? (
        <button type="button" className="button button-small" disabled={!idle} onClick={() => setAsking(true)}>
          {`Archive the ${older.length} older copies`}
        </button>
      ) : null}
      {manyResult ? (
        <p className="muted" role="status">
          {manyResult}
        </p>
      ) : null}
      {asking ? (
        <ConfirmDialog
          title={`Archive the ${older.length} older copies`}
          text={archiveQuestion(older.length)}
          confirmLabel="Archive"
          busyLabel="Archiving…"
          onConfirm={async () => setManyResult(await actions.archiveMany(older))}
          onClose={() => setAsking(false)}
        />
      ) : null}
    </div>
  );
}

function EmployerEntryView({ entry, list, actions, archived, onArchived, onPutBack }: { entry: EmployerEntry } & Omit<CopiesListProps, "copies" | "place">) {
  const badge = employerBadge(entry);
  const doc = entry.document;
  const title = doc?.title ?? null;
  return (
    <li className={styles.employer}>
      <span className={styles.copyTitle}>{entry.employerName ?? title ?? "A copy with no name"}</span> <StatusChip status={badge} />
      {doc ? <span className={styles.copyLine}>{[title, copyDates(doc)].filter(Boolean).join("  ·  ")}</span> : null}
      {entry.copies.length > 0 ? (
        <CopiesList copies={entry.copies} place="employer" list={list} actions={actions} archived={archived} onArchived={onArchived} onPutBack={onPutBack} />
      ) : null}
    </li>
  );
}

export interface ItemCopiesProps {
  item: ReadinessItem;
  actions: CopyActions;
  archived: readonly ArchivedHere[];
  onArchived: (kept: ArchivedHere) => void;
  onPutBack: (id: string) => void;
}

/** The employers' copies and those outside them, or the copies of the file. */
export function ItemCopies({ item, actions, archived, onArchived, onPutBack }: ItemCopiesProps) {
  const shared = { actions, archived, onArchived, onPutBack };
  if ((item.employers?.length ?? 0) > 0) {
    const outside = copiesOutsideEmployers(item);
    return (
      <div className={styles.copies}>
        <p className={styles.under}>{EMPLOYER_COPIES_NOTE}</p>
        <ul className={styles.copyList}>
          {item.employers!.map((entry, index) => (
            <EmployerEntryView key={`${entry.employerName ?? ""}-${index}`} entry={entry} list={`employer-${index}`} {...shared} />
          ))}
        </ul>
        {outside.length > 0 ? <CopiesList copies={outside} place="no-employer" list="outside" {...shared} /> : null}
      </div>
    );
  }
  return <CopiesList copies={item.copies} place="file" list="file" {...shared} />;
}

