"use client";

// "/users/motive": every driver the fleet's Motive account knows, matched with the accounts
// here — accounts created for them in bulk or one by one, a Motive driver linked to an
// account, and a wrong link undone. The server decides each row's status and reason.

import Link from "next/link";
import { Fragment, useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { refusalText } from "@/shell/error-text";
import { useShell } from "@/shell/shell-context";
import { phoneShown } from "@/hiring/phone-number";
import { usePageRead } from "@/shell/page-read";
import {
  MOTIVE_STATUSES,
  MOTIVE_TEXTS,
  answerEmail,
  createButtonLabel,
  creatable,
  defaultTicks,
  matchingAccount,
  linkedText,
  readDriverAccounts,
  readImport,
  readMotiveAnswer,
  rowActions,
  sortRows,
  statusLook,
  tickedShown,
  unlinkedText,
  type CreationResult,
  type MotiveAnswer,
  type MotiveRow,
  type MotiveStatus,
  type StatusTone,
} from "./motive-model";
import { CreatePane, KnowsPane, LinkPane, UndoPane } from "./motive-panes";
import { CreationCard } from "./creation-card";
import { SuccessNotice } from "./success-notice";
import { UnitChips } from "./unit-chips";
import { readUserAccounts, type UserAccount } from "./user-account";
import { managesUsers } from "./users-model";
import styles from "./users.module.css";

export const TONE_CLASS: Record<StatusTone, string> = {
  amber: "tone-amber",
  red: "tone-red",
  accent: "tone-brand",
  sky: "tone-sky",
  grey: "tone-grey",
  green: "tone-green",
};

type Filter = "all" | MotiveStatus;
type PaneKind = "knows" | "link" | "create" | "undo";

interface Read {
  motive: MotiveAnswer | { error: string };
  accounts: UserAccount[];
}

async function readBoth(): Promise<Read> {
  const [motive, accounts] = await Promise.all([
    apiFetch("/users/motive-drivers").then(readMotiveAnswer, (failure: unknown) => ({ error: refusalText(failure, MOTIVE_TEXTS.readFailed) })),
    readDriverAccounts(apiFetch, (answer) => readUserAccounts(answer)),
  ]);
  return { motive, accounts };
}

export function MotiveDriversPage() {
  const { user } = useShell();
  if (!user) return <p className="muted page">Loading…</p>;
  if (!managesUsers(user.role)) {
    return (
      <div className="page">
        <p className="notice notice-warning">{MOTIVE_TEXTS.managersOnly}</p>
      </div>
    );
  }
  return <MotiveDrivers />;
}

function MotiveDrivers() {
  const read = usePageRead(readBoth, [], MOTIVE_TEXTS.readFailed);
  const [filter, setFilter] = useState<Filter>("all");
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [pane, setPane] = useState<{ key: string; kind: PaneKind } | null>(null);
  const [rowErrors, setRowErrors] = useState<ReadonlyMap<string, string>>(new Map());
  const [success, setSuccess] = useState<string | null>(null);
  const [result, setResult] = useState<CreationResult | null>(null);
  const [bulkError, setBulkError] = useState<string | null>(null);
  const [bulkBusy, setBulkBusy] = useState(false);
  const [linkBusy, setLinkBusy] = useState(false);

  const motive = read.data && "rows" in read.data.motive ? read.data.motive : null;
  const loadError = read.data && "error" in read.data.motive ? read.data.motive.error : null;
  const accounts = read.data?.accounts ?? [];

  // Every load that brings Motive's list sets the ticks afresh.
  useEffect(() => {
    if (read.data && "rows" in read.data.motive) setTicked(defaultTicks(read.data.motive.rows, read.data.accounts));
  }, [read.data]);

  const rows = motive ? sortRows(motive.rows) : [];
  const shown = filter === "all" ? rows : rows.filter((row) => row.status === filter);
  const toCreate = tickedShown(shown, ticked);
  const setRowError = (key: string, text: string | null) =>
    setRowErrors((held) => {
      const next = new Map(held);
      if (text === null) next.delete(key);
      else next.set(key, text);
      return next;
    });
  const toggle = (row: MotiveRow, kind: PaneKind) => {
    if (pane?.key === row.key && pane.kind === kind) {
      setPane(null);
      return;
    }
    setRowError(row.key, null);
    setPane({ key: row.key, kind });
  };
  const reload = () => void read.reload();

  const createTicked = async () => {
    if (bulkBusy || toCreate.length === 0) return;
    setBulkBusy(true);
    setBulkError(null);
    try {
      const answer = await apiFetch("/users/motive-drivers/import", { method: "POST", body: JSON.stringify({ emails: toCreate }) });
      setResult(readImport(answer));
      setSuccess(null);
      reload();
    } catch (failure) {
      setBulkError(refusalText(failure, MOTIVE_TEXTS.bulkFailed));
    } finally {
      setBulkBusy(false);
    }
  };

  /** Links or unlinks an account; one of them at a time on the whole page. */
  const changeLink = async (row: MotiveRow, userId: string, method: "POST" | "DELETE") => {
    if (linkBusy) return;
    setLinkBusy(true);
    setRowError(row.key, null);
    try {
      const path = `/users/${encodeURIComponent(userId)}/motive-link`;
      const answer = await apiFetch(path, method === "POST" ? { method, body: JSON.stringify({ motiveDriverId: row.motiveDriverId }) } : { method });
      const email = answerEmail(answer) ?? accounts.find((account) => account.id === userId)?.email ?? row.existingUserEmail ?? "The account";
      setSuccess(method === "POST" ? linkedText(email, row.name ?? "this driver") : unlinkedText(email));
      setPane(null);
      reload();
    } catch (failure) {
      setRowError(row.key, refusalText(failure, method === "POST" ? MOTIVE_TEXTS.linkFailed : MOTIVE_TEXTS.undoFailed));
    } finally {
      setLinkBusy(false);
    }
  };

  let body;
  if (read.loading) body = <EmptyLine text="Asking Motive…" />;
  else if (shown.length === 0) {
    body = <EmptyLine text={loadError ? "Motive could not be read — see above." : filter === "all" ? "Motive has no drivers on this account." : "Nobody is in that state right now."} />;
  } else {
    body = shown.map((row) => {
      const open = pane?.key === row.key ? pane.kind : null;
      const error = rowErrors.get(row.key);
      return (
        <Fragment key={row.key}>
          <DriverRow
            row={row}
            accounts={accounts}
            ticked={creatable(row) && ticked.has(row.email as string)}
            onTick={(on) =>
              setTicked((held) => {
                const next = new Set(held);
                if (on) next.add(row.email as string);
                else next.delete(row.email as string);
                return next;
              })
            }
            open={open}
            linkBusy={linkBusy}
            onPane={(kind) => toggle(row, kind)}
            onLinkThis={() => row.existingUserId && void changeLink(row, row.existingUserId, "POST")}
          />
          {open || error ? (
            <tr className={styles.paneRow}>
              <td colSpan={7}>
                {open === "knows" ? <KnowsPane row={row} accounts={accounts} /> : null}
                {open === "link" ? <LinkPane row={row} accounts={accounts} busy={linkBusy} onLink={(userId) => void changeLink(row, userId, "POST")} /> : null}
                {open === "undo" ? <UndoPane row={row} busy={linkBusy} onUndo={() => row.existingUserId && void changeLink(row, row.existingUserId, "DELETE")} /> : null}
                {open === "create" ? (
                  <CreatePane
                    row={row}
                    onProblem={(text) => setRowError(row.key, text)}
                    onCreated={(created) => {
                      setResult(created);
                      setPane(null);
                      reload();
                    }}
                  />
                ) : null}
                {error ? (
                  <p className="notice notice-error" role="alert">
                    {error}
                  </p>
                ) : null}
              </td>
            </tr>
          ) : null}
        </Fragment>
      );
    });
  }

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Drivers from Motive</h1>
          <div className={styles.headerActions}>
            <button type="button" className="button" disabled={read.loading} onClick={reload}>
              {read.loading ? "Asking Motive…" : "Ask Motive again"}
            </button>
            <Link href="/users" className="button">
              Back to users
            </Link>
          </div>
        </div>
        <ExpandableHint
          short="Every driver Motive knows, with or without an account here."
          details="Everyone Motive calls a driver, whether or not they have an account here. Motive has an email for some of them and not for others; the ones it has no email for cannot be matched or created automatically, so they are at the top of this list."
        />
      </header>

      {loadError || bulkError ? (
        <div className="notice notice-error" role="alert">
          {loadError ? (
            <>
              <p>
                <strong>{MOTIVE_TEXTS.notRead}</strong>
              </p>
              <p>{loadError}</p>
              <p>{MOTIVE_TEXTS.notReadExplained}</p>
            </>
          ) : null}
          {bulkError ? <p>{bulkError}</p> : null}
        </div>
      ) : null}
      <SuccessNotice text={success} onDismiss={() => setSuccess(null)} />
      {result ? <CreationCard result={result} onDone={() => setResult(null)} /> : null}

      {motive ? (
        <div className={styles.filterChips} role="group" aria-label="Show">
          <FilterChip label="Everyone Motive has" count={motive.total} chosen={filter === "all"} onChoose={() => setFilter("all")} />
          {MOTIVE_STATUSES.filter((status) => (motive.counts[status] ?? 0) > 0).map((status) => (
            <FilterChip key={status} label={statusLook(status).label} count={motive.counts[status] ?? 0} chosen={filter === status} onChoose={() => setFilter(status)} />
          ))}
        </div>
      ) : null}

      {shown.some(creatable) ? (
        <div className={styles.bulkBar}>
          <button type="button" className="button button-primary" disabled={bulkBusy || toCreate.length === 0} onClick={() => void createTicked()}>
            {bulkBusy ? "Creating accounts…" : createButtonLabel(toCreate.length)}
          </button>
          <p>{MOTIVE_TEXTS.bulkNote}</p>
        </div>
      ) : null}

      <div className="table-wrap">
        <table className={styles.motiveTable} aria-label="Drivers from Motive" aria-busy={read.loading || undefined}>
          <thead>
            <tr>
              <th scope="col">
                <span className="sr-only">Create</span>
              </th>
              <th scope="col">Driver</th>
              <th scope="col">What to do</th>
              <th scope="col">How to reach them</th>
              <th scope="col">Trucks</th>
              <th scope="col">Account here</th>
              <th scope="col">
                <span className="sr-only">Actions</span>
              </th>
            </tr>
          </thead>
          <tbody>{body}</tbody>
        </table>
      </div>

      <ExpandableHint
        short="Motive holds no license number or birth date for these drivers."
        details="Motive holds no license number, license state or date of birth for any driver on this account, so none of that is shown or asked for here. Whatever else Motive knows about a driver is under “What Motive knows” on their row, with the time it was read."
      />
    </div>
  );
}

function EmptyLine({ text }: { text: string }) {
  return (
    <tr>
      <td colSpan={7} className="muted">
        {text}
      </td>
    </tr>
  );
}

function FilterChip({ label, count, chosen, onChoose }: { label: string; count: number; chosen: boolean; onChoose: () => void }) {
  return (
    <button type="button" className={styles.filterChip} aria-pressed={chosen} onClick={onChoose}>
      {`${label} ${count}`}
    </button>
  );
}

interface DriverRowProps {
  row: MotiveRow;
  accounts: readonly UserAccount[];
  ticked: boolean;
  onTick: (on: boolean) => void;
  open: PaneKind | null;
  linkBusy: boolean;
  onPane: (kind: PaneKind) => void;
  onLinkThis: () => void;
}

function DriverRow({ row, accounts, ticked, onTick, open, linkBusy, onPane, onLinkThis }: DriverRowProps) {
  const look = statusLook(row.status);
  const account = matchingAccount(row, accounts);
  const name = row.name ?? "this driver";
  return (
    <tr className={row.status === "motive_deactivated" ? styles.faded : undefined}>
      <td>
        {row.status === "importable" ? (
          <input type="checkbox" aria-label={`Create an account for ${name}`} checked={ticked} disabled={!creatable(row)} onChange={(e) => onTick(e.target.checked)} />
        ) : null}
      </td>
      <td>
        <span className={styles.stack}>
          <span className={`${styles.name} ${styles.motiveName}`}>{row.name ?? "—"}</span>
          <span className="muted">{`Motive id ${row.motiveDriverId ?? "—"}${row.motiveCompanyId ? ` · labeled ${row.motiveCompanyId}` : ""}`}</span>
        </span>
      </td>
      <td>
        <span className={styles.stack}>
          <span className={`chip ${TONE_CLASS[look.tone]}`}>{look.label}</span>
          {row.reason ? <span>{row.reason}</span> : null}
        </span>
      </td>
      <td>
        <span className={styles.stack}>
          {row.email ? <span>{row.email}</span> : <span className={styles.amberText}>No email in Motive</span>}
          {row.phone ? (
            <a href={`tel:${row.phone}`}>{phoneShown(row.phone)}</a>
          ) : (
            <span className={styles.amberText}>{`No phone in Motive${account?.phone ? " — one is on the account here" : ""}`}</span>
          )}
        </span>
      </td>
      <td>
        <span className={styles.stack}>
          {row.unitNumbers.length ? (
            <UnitChips units={row.unitNumbers} tone="motive" />
          ) : (
            <span className="muted">{row.status === "missing_in_motive" ? "Motive has no record of them" : "Not on a truck in Motive"}</span>
          )}
          {row.ownedUnitNumbers.length ? (
            <span className={styles.roleLine}>
              Owns <UnitChips units={row.ownedUnitNumbers} tone="owned" />
            </span>
          ) : null}
        </span>
      </td>
      <td>
        {row.existingUserEmail ? (
          <span className={styles.stack}>
            <span>{row.existingUserEmail}</span>
            <span className="muted">{row.linkedByHand ? "Linked by someone in the office" : "Paired on the email by a sync"}</span>
          </span>
        ) : (
          "—"
        )}
      </td>
      <td>
        <div className={styles.actions}>
          {rowActions(row).map((action) => {
            switch (action) {
              case "link":
                return <PaneButton key={action} label="Link an account" onPress={() => onPane("link")} />;
              case "link-this":
                return (
                  <button key={action} type="button" className="button button-small" disabled={linkBusy} onClick={onLinkThis}>
                    Link this account
                  </button>
                );
              case "create":
                return <PaneButton key={action} label="Create the account" onPress={() => onPane("create")} />;
              case "undo":
                return (
                  <button key={action} type="button" className="button button-small button-danger" onClick={() => onPane("undo")}>
                    Undo the link
                  </button>
                );
            }
          })}
          <PaneButton label={open === "knows" ? "Hide" : "What Motive knows"} onPress={() => onPane("knows")} />
        </div>
      </td>
    </tr>
  );
}

function PaneButton({ label, onPress }: { label: string; onPress: () => void }) {
  return (
    <button type="button" className="button button-small" onClick={onPress}>
      {label}
    </button>
  );
}
