"use client";

// "/drivers": the roster of the people who drive, one qualification file each, in three
// folders (Active, Recruiting, Past); a manager adds a driver account here and brings a
// past driver back under the 30-day re-hire rule.

import Link from "next/link";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { apiFetch, fetchAllPages } from "@/core/api-client";
import { fleetToday } from "@/shell/calendar";
import { driverFileHref } from "@/shell/driver-file";
import { apiErrorText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead, readAnswer } from "@/shell/page-read";
import { Tabs, useQueryParam } from "@/shell/query";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { AddDriverCard } from "./add-driver-form";
import { bringBack, type Outcome } from "./employment-dates";
import { employmentServer, webviewAsker } from "./employment-requests";
import {
  FOLDERS,
  FOLDER_LABELS,
  NOBODY_LEFT,
  NOBODY_RECRUITED,
  NO_DRIVERS,
  NO_DRIVERS_MANAGER,
  ROSTER_READ_FAILED,
  activeLine,
  auditMarkShown,
  byName,
  inFolder,
  pastLine,
  readApplicationIndex,
  readAuditDigest,
  readFolder,
  readReadinessSummaries,
  readRosterUsers,
  readinessBadge,
  recruitLink,
  recruitingLine,
  rosterFailure,
  seesFolders,
  stintLine,
  type AuditMark,
  type BadgeTone,
  type Folder,
  type ReadinessSummary,
  type RosterUser,
} from "./roster-model";
import styles from "./drivers.module.css";

const HINT_SHORT = "One qualification file for each driver.";
const HINT_DETAILS = "One qualification file per driver — 49 CFR 391.51. Open a name to see what is on file and what is not.";
const ELD_OK = "Drivers arrive from Motive on their own. Add one here when he starts before the ELD knows about him.";
const ELD_NOT_OK = "Nothing arrives on its own here — every driver is added by the office, and everything on this page works that way.";
const AUDITOR_SHORT = "Medical and drug-and-alcohol records are kept separately.";
const AUDITOR_DETAILS =
  "Medical certificates and drug-and-alcohol records (49 CFR 382.401) and previous employers’ answers about a driver (49 CFR 391.53) are held separately. Each file says whether they are current; the records themselves open only for designated staff.";
const NO_ANSWER = "The server did not answer.";

const BADGE_CLASS: Record<BadgeTone, string> = {
  expired: "chip tone-red",
  missing: "chip tone-red",
  urgent: "chip tone-orange",
  warn: "chip tone-amber",
  awaiting_copy: `chip ${styles.awaitingChip}`,
  ok: "chip tone-green",
};
const MARK_CLASS = { red: styles.markRed, green: styles.markGreen, grey: styles.markGrey };

const noMarks = () => new Map<string, AuditMark>();
const noApplications = () => new Map<string, string>();

export function DriversPage() {
  const { role, config } = useShell();
  const manager = isManager(role);
  const office = seesFolders(role);
  const [folder, setFolder] = useState<Folder>("active");
  const [adding, setAdding] = useState(false);
  const [added, setAdded] = useState<string | null>(null);
  const [returned, setReturned] = useState<Outcome | null>(null);
  const [returning, setReturning] = useState<ReadonlySet<string>>(new Set());

  // ?folder= chooses the folder shown first, once.
  const folderParam = useQueryParam("folder");
  const folderTaken = useRef(false);
  useEffect(() => {
    if (folderTaken.current || folderParam === null) return;
    folderTaken.current = true;
    setFolder(readFolder(folderParam));
  }, [folderParam]);

  const readiness = usePageRead(() => readAnswer("/documents/readiness", readReadinessSummaries, ROSTER_READ_FAILED), [], ROSTER_READ_FAILED);
  // The marks and the application index are extras: without them the page still works.
  const audit = usePageRead(() => apiFetch("/audit-reviews?kind=driver").then(readAuditDigest, noMarks), [], "");
  const applications = usePageRead(() => apiFetch("/hiring/by-driver").then(readApplicationIndex, noApplications), [office], "", { enabled: office });
  const roster = usePageRead(
    () =>
      fetchAllPages("/users?active=false").then(readRosterUsers, (failure: unknown) => {
        throw new Error(apiErrorText(failure, NO_ANSWER));
      }),
    [office],
    NO_ANSWER,
    { enabled: office },
  );

  const summaries = readiness.data;
  const users = roster.data;
  const counts: Record<Folder, number | null> = {
    active: summaries?.length ?? null,
    recruiting: users ? inFolder(users, "recruiting").length : null,
    past: users ? inFolder(users, "past").length : null,
  };

  const bringBackDriver = async (user: RosterUser) => {
    if (returning.has(user.id)) return;
    setReturning((held) => new Set(held).add(user.id));
    setReturned(null);
    try {
      const outcome = await bringBack(user, { ask: webviewAsker, server: employmentServer, today: fleetToday() });
      if (outcome.kind !== "stopped") setReturned(outcome);
      if (outcome.kind === "done") {
        void readiness.reload();
        void roster.reload();
        setFolder("active");
      }
    } finally {
      setReturning((held) => {
        const next = new Set(held);
        next.delete(user.id);
        return next;
      });
    }
  };

  const noDrivers = summaries !== null && summaries.length === 0 ? <p className="empty-state">{manager ? NO_DRIVERS_MANAGER : NO_DRIVERS}</p> : null;

  let list;
  if (readiness.error && !summaries) list = null;
  else if (folder === "active" || !office) {
    list = summaries === null ? <p className="muted">Loading…</p> : noDrivers ?? <ActiveList summaries={summaries} marks={audit.data ?? noMarks()} />;
  } else {
    list = (
      <>
        {noDrivers}
        <FolderList
          folder={folder}
          users={users}
          error={roster.error}
          onRetry={() => void roster.reload()}
          applications={applications.data ?? noApplications()}
          mayBringBack={manager}
          returning={returning}
          onBringBack={(user) => void bringBackDriver(user)}
        />
      </>
    );
  }

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Drivers</h1>
        <ExpandableHint short={HINT_SHORT} details={HINT_DETAILS} />
      </header>
      {manager && config.eldStatus !== null ? <p className="muted">{config.eldStatus === "ok" ? ELD_OK : ELD_NOT_OK}</p> : null}
      {office ? (
        <Tabs
          label="Driver folders"
          idPrefix="drivers"
          tabs={FOLDERS.map((key) => ({ key, label: counts[key] === null ? FOLDER_LABELS[key] : `${FOLDER_LABELS[key]} (${counts[key]})` }))}
          current={folder}
          onChoose={setFolder}
        >
          <FolderBody
            manager={manager}
            adding={adding}
            onAdd={() => {
              setAdded(null);
              setAdding(true);
            }}
            error={readiness.error}
            added={added}
            form={
              adding ? (
                <AddDriverCard
                  role={role}
                  onCancel={() => setAdding(false)}
                  onAdded={(text) => {
                    setAdding(false);
                    setAdded(text);
                    void readiness.reload();
                  }}
                />
              ) : null
            }
            list={list}
            returned={returned}
          />
        </Tabs>
      ) : (
        <FolderBody manager={manager} adding={adding} error={readiness.error} list={list} returned={returned} />
      )}
      {role === "auditor" ? <ExpandableHint short={AUDITOR_SHORT} details={AUDITOR_DETAILS} /> : null}
    </div>
  );
}

interface FolderBodyProps {
  manager: boolean;
  adding: boolean;
  onAdd?: () => void;
  error: string | null;
  added?: string | null;
  form?: ReactNode;
  list: ReactNode;
  returned: Outcome | null;
}

const OUTCOME_CLASS = { done: "notice notice-success", note: "notice notice-warning", problem: "notice notice-error" };

function FolderBody({ manager, adding, onAdd, error, added, form, list, returned }: FolderBodyProps) {
  return (
    <div className={styles.body}>
      {manager && !adding && onAdd ? (
        <div>
          <button type="button" className="button button-primary" onClick={onAdd}>
            Add a driver
          </button>
        </div>
      ) : null}
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      {added ? (
        <p className="notice notice-success" role="status">
          {added}
        </p>
      ) : null}
      {form}
      {list}
      {returned && returned.kind !== "stopped" ? (
        <p className={OUTCOME_CLASS[returned.kind]} role={returned.kind === "problem" ? "alert" : "status"}>
          {returned.text}
        </p>
      ) : null}
    </div>
  );
}

function ActiveList({ summaries, marks }: { summaries: readonly ReadinessSummary[]; marks: ReadonlyMap<string, AuditMark> }) {
  const sorted = byName(summaries);
  return (
    <>
      <p className={styles.countLine}>{activeLine(sorted)}</p>
      <ul className={styles.rows} aria-label="Active drivers">
        {sorted.map((summary) => {
          const badge = readinessBadge(summary);
          const mark = auditMarkShown(marks.get(summary.key));
          return (
            <li key={summary.key}>
              <Link href={driverFileHref(summary.key)} className={styles.rowLink}>
                <span className={styles.name}>{summary.label ?? "Driver"}</span>
                {mark ? (
                  <span className={`${styles.mark} ${MARK_CLASS[mark.tone]}`} title={mark.title}>
                    {mark.text}
                  </span>
                ) : null}
                <span className={BADGE_CLASS[badge.tone]}>{badge.text}</span>
              </Link>
            </li>
          );
        })}
      </ul>
    </>
  );
}

interface FolderListProps {
  folder: Exclude<Folder, "active">;
  users: readonly RosterUser[] | null;
  error: string | null;
  onRetry: () => void;
  applications: ReadonlyMap<string, string>;
  mayBringBack: boolean;
  returning: ReadonlySet<string>;
  onBringBack: (user: RosterUser) => void;
}

function FolderList({ folder, users, error, onRetry, applications, mayBringBack, returning, onBringBack }: FolderListProps) {
  if (error && !users) {
    return (
      <div className="notice notice-warning" role="alert">
        <p>{rosterFailure(error)}</p>
        <button type="button" className="button button-small" onClick={onRetry}>
          Try again
        </button>
      </div>
    );
  }
  if (!users) return <p className="muted">Loading…</p>;
  const shown = inFolder(users, folder);
  if (folder === "recruiting") {
    if (shown.length === 0) return <p className="empty-state">{NOBODY_RECRUITED}</p>;
    return (
      <>
        <p className={styles.countLine}>{recruitingLine(shown.length)}</p>
        <ul className={styles.rows} aria-label="Recruiting">
          {shown.map((user) => {
            const link = recruitLink(user.id, applications);
            return (
              <li key={user.id} className={styles.row}>
                <span className={styles.name}>{user.name ?? "Driver"}</span>
                <Link href={link.href}>{link.label}</Link>
              </li>
            );
          })}
        </ul>
      </>
    );
  }
  if (shown.length === 0) return <p className="empty-state">{NOBODY_LEFT}</p>;
  return (
    <>
      <p className={styles.countLine}>{pastLine(shown.length)}</p>
      <ul className={styles.rows} aria-label="Past drivers">
        {shown.map((user) => (
          <li key={user.id} className={styles.row}>
            <span className={styles.stack}>
              <Link href={driverFileHref(user.id)} className={styles.name}>
                {user.name ?? "Driver"}
              </Link>
              <span className="muted">{stintLine(user)}</span>
            </span>
            {mayBringBack ? (
              <button type="button" className="button button-small" disabled={returning.has(user.id)} onClick={() => onBringBack(user)}>
                {returning.has(user.id) ? "Bringing back…" : "Bring back"}
              </button>
            ) : null}
          </li>
        ))}
      </ul>
    </>
  );
}
