"use client";

// "/users": every account of the fleet with its role and trucks, and what managers do to
// them — add and edit, switch off, set a password, an auditor's document PIN, the
// restricted file, office staff who also drive, and an administrator's read-only view.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { AuthenticateAsButton } from "@/shell/authenticate-as-button";
import { DataTable, type Column } from "@/shell/data-table";
import { driverFileHref } from "@/shell/driver-file";
import { ExpandableHint } from "@/shell/expandable-hint";
import { useAction } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { useShell } from "@/shell/shell-context";
import { readUnits, type Unit } from "@/units/unit-model";
import { DocumentPinPanel, PasswordResetPanel } from "./password-panels";
import { phoneWarningStatus } from "./phone-warning";
import { UnitChip, UnitChips } from "./unit-chips";
import { UnitsPanel } from "./units-panel";
import { sendOr } from "./requests";
import { SuccessNotice } from "./success-notice";
import { readUserAccounts, roleWord, type UserAccount } from "./user-account";
import { UserFormCard } from "./user-form";
import {
  USERS_TEXTS,
  alsoDrivesControl,
  assignedCell,
  listLayout,
  managesUsers,
  restrictedControl,
  rowActions,
  seesUsers,
  type ListLayout,
  type UnitsKind,
  type Viewer,
} from "./users-model";
import styles from "./users.module.css";

const MOST_ACCOUNTS = 100;
const noUnits = (): Unit[] => [];

interface Opened<T> {
  value: T;
  /** Tells one opening from the next, so a panel opened again starts afresh. */
  serial: number;
}

let serials = 0;
const opened = <T,>(value: T): Opened<T> => ({ value, serial: ++serials });

export function UsersPage() {
  const { user } = useShell();
  if (!user) return <p className="muted page">Loading…</p>;
  if (!seesUsers(user.role)) {
    return (
      <div className="page">
        <p className="notice notice-warning">{USERS_TEXTS.managersOnly}</p>
      </div>
    );
  }
  return <UsersList viewer={{ id: user.id, role: user.role }} />;
}

function UsersList({ viewer }: { viewer: Viewer }) {
  const manager = managesUsers(viewer.role);
  const accounts = usePageRead(
    () => sendOr(USERS_TEXTS.loadFailed, `/users?limit=${MOST_ACCOUNTS}`).then((answer) => readUserAccounts(answer, MOST_ACCOUNTS)),
    [],
    USERS_TEXTS.loadFailed,
  );
  const units = usePageRead(() => apiFetch("/units").then(readUnits, noUnits), [], "");
  const [success, setSuccess] = useState<string | null>(null);
  const [pinRow, setPinRow] = useState<Opened<UserAccount> | null>(null);
  const [resetRow, setResetRow] = useState<Opened<UserAccount> | null>(null);
  const [unitsOf, setUnitsOf] = useState<Opened<{ kind: UnitsKind; row: UserAccount }> | null>(null);
  const [form, setForm] = useState<Opened<UserAccount | null> | null>(null);
  const layout = useListLayout();
  const rows = accounts.data;
  const unitList = units.data ?? [];
  const reload = () => void accounts.reload();

  const handlers: RowHandlers = {
    edit: (row) => setForm(opened(row)),
    units: (kind, row) => setUnitsOf(opened({ kind, row })),
    reset: (row) => {
      setSuccess(null);
      setResetRow(opened(row));
    },
    pin: (row) => setPinRow(opened(row)),
    reload,
  };

  let list: ReactNode;
  if (!rows) list = accounts.error ? null : <p className="muted">Loading…</p>;
  else if (rows.length === 0) list = <p className="empty-state">{USERS_TEXTS.empty}</p>;
  else if (layout.kind === "cards") list = <UserCards rows={rows} viewer={viewer} handlers={handlers} />;
  else list = <UserTable rows={rows} viewer={viewer} handlers={handlers} loading={accounts.loading} />;

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Users</h1>
          {manager ? (
            <div className={styles.headerActions}>
              <Link href="/users/motive" className="button">
                Drivers from Motive
              </Link>
              <Link href="/users/password-resets" className="button">
                Password reset requests
              </Link>
              <button type="button" className="button button-primary" onClick={() => setForm(opened(null))}>
                Add user
              </button>
            </div>
          ) : null}
        </div>
        <p className="page-subline">Drivers, dispatchers, managers and administrators</p>
      </header>

      {accounts.error ? (
        <div className="notice notice-error" role="alert">
          <p>{accounts.error}</p>
          <button type="button" className="button button-small" disabled={accounts.loading} onClick={reload}>
            Try again
          </button>
        </div>
      ) : null}
      <SuccessNotice text={success} onDismiss={() => setSuccess(null)} />

      {pinRow ? (
        <DocumentPinPanel
          key={pinRow.serial}
          row={pinRow.value}
          onCancel={() => setPinRow(null)}
          onDone={(message) => {
            setPinRow(null);
            setSuccess(message);
          }}
        />
      ) : null}
      {resetRow ? (
        <PasswordResetPanel
          key={resetRow.serial}
          row={resetRow.value}
          onCancel={() => setResetRow(null)}
          onDone={(message) => {
            setResetRow(null);
            setSuccess(message);
          }}
        />
      ) : null}
      {unitsOf ? (
        <UnitsPanel
          key={unitsOf.serial}
          kind={unitsOf.value.kind}
          row={unitsOf.value.row}
          accounts={rows ?? []}
          units={unitList}
          onCancel={() => setUnitsOf(null)}
          onSaved={() => {
            setUnitsOf(null);
            reload();
          }}
        />
      ) : null}
      {form ? (
        <UserFormCard
          key={form.serial}
          row={form.value ?? undefined}
          viewerRole={viewer.role}
          units={unitList}
          onCancel={() => setForm(null)}
          onSaved={() => {
            setForm(null);
            reload();
          }}
        />
      ) : null}

      <div ref={layout.ref} className={styles.list} data-layout={layout.kind}>
        {list}
      </div>

      <p className={styles.footnote}>
        <UnitChip unitNumber="105" tone="motive" /> marks a unit attached by Motive rather than typed in here.
      </p>
      <p className={styles.footnote}>
        <strong>Also drives</strong> adds a driver&apos;s view of this person&apos;s own trucks. It changes nothing they are allowed to do.
      </p>
    </div>
  );
}

/** The list's width in root-font units decides between the table and the cards. */
function useListLayout(): { ref: (element: HTMLDivElement | null) => void; kind: ListLayout } {
  const [kind, setKind] = useState<ListLayout>("table");
  const observer = useRef<ResizeObserver | null>(null);
  useEffect(() => () => observer.current?.disconnect(), []);
  const ref = useCallback((element: HTMLDivElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    if (!element || typeof ResizeObserver === "undefined") return;
    const measure = () => {
      const font = Number.parseFloat(getComputedStyle(document.documentElement).fontSize);
      setKind(listLayout(element.getBoundingClientRect().width, Number.isFinite(font) ? font : 16));
    };
    observer.current = new ResizeObserver(measure);
    observer.current.observe(element);
    measure();
  }, []);
  return { ref, kind };
}

interface RowHandlers {
  edit: (row: UserAccount) => void;
  units: (kind: UnitsKind, row: UserAccount) => void;
  reset: (row: UserAccount) => void;
  pin: (row: UserAccount) => void;
  reload: () => void;
}

interface RowProps {
  row: UserAccount;
  viewer: Viewer;
  handlers: RowHandlers;
}

function UserTable({ rows, viewer, handlers, loading }: { rows: readonly UserAccount[]; viewer: Viewer; handlers: RowHandlers; loading: boolean }) {
  const columns: Column<UserAccount>[] = [
    {
      key: "name",
      header: "Name",
      cell: (row) => (
        <span className={styles.stack}>
          <span className={styles.name}>{row.name ?? "—"}</span>
          <span className="muted">{row.email ?? "—"}</span>
          <PhoneBadge row={row} />
        </span>
      ),
    },
    {
      key: "role",
      header: "Role",
      cell: (row) => (
        <span className={styles.stack}>
          <span className={styles.roleLine}>
            {roleWord(row.role)} <ActivePill row={row} />
          </span>
          <AlsoDrives row={row} viewer={viewer} reload={handlers.reload} />
          <Restricted row={row} viewer={viewer} reload={handlers.reload} />
        </span>
      ),
    },
    { key: "assigned", header: "Assigned units", cell: (row) => <AssignedUnits row={row} /> },
    { key: "owns", header: "Owns", cell: (row) => <OwnedUnits row={row} /> },
    { key: "actions", header: "", className: styles.actionsCell, cell: (row) => <RowActions row={row} viewer={viewer} handlers={handlers} /> },
  ];
  return <DataTable label="Users" columns={columns} rows={rows} rowKey={(row) => row.id} loading={loading} empty={USERS_TEXTS.empty} />;
}

function UserCards({ rows, viewer, handlers }: { rows: readonly UserAccount[]; viewer: Viewer; handlers: RowHandlers }) {
  return (
    <ul className={styles.cards} aria-label="Users">
      {rows.map((row) => (
        <li key={row.id} className={`card ${styles.userCard}`}>
          <div className={styles.cardHead}>
            <span className={styles.stack}>
              <span className={styles.name}>{row.name ?? "—"}</span>
              <span className="muted">{row.email ?? "—"}</span>
            </span>
            <span className={styles.roleLine}>
              {roleWord(row.role)} <ActivePill row={row} />
            </span>
          </div>
          <PhoneBadge row={row} />
          <AlsoDrives row={row} viewer={viewer} reload={handlers.reload} />
          <Restricted row={row} viewer={viewer} reload={handlers.reload} />
          <dl className={styles.cardLines}>
            <dt>Assigned units</dt>
            <dd>
              <AssignedUnits row={row} />
            </dd>
            <dt>Owns</dt>
            <dd>
              <OwnedUnits row={row} />
            </dd>
          </dl>
          <RowActions row={row} viewer={viewer} handlers={handlers} />
        </li>
      ))}
    </ul>
  );
}

function ActivePill({ row }: { row: UserAccount }) {
  return row.active ? <span className="chip tone-green">Active</span> : <span className="chip tone-grey">Inactive</span>;
}

const PILL_TONE = { green: "tone-green", red: "tone-red", amber: "tone-amber" } as const;

function PhoneBadge({ row }: { row: UserAccount }) {
  if (row.role !== "driver") return null;
  const status = phoneWarningStatus(row.geofenceAlertSource, row.geofenceDeviceStatus);
  if (!status || status.tone === "green") return null;
  return (
    <span className={`chip ${PILL_TONE[status.tone]} ${styles.phoneBadge}`} title={status.detail}>
      {status.label}
    </span>
  );
}

function AssignedUnits({ row }: { row: UserAccount }) {
  const cell = assignedCell(row);
  return "text" in cell ? <>{cell.text}</> : <UnitChips units={cell.chips} />;
}

function OwnedUnits({ row }: { row: UserAccount }) {
  return row.ownedUnitNumbers.length === 0 ? <>—</> : <UnitChips units={row.ownedUnitNumbers} tone="owned" />;
}

interface ToggleProps {
  row: UserAccount;
  viewer: Viewer;
  reload: () => void;
}

/** A check box whose change is saved on the account at once and read back. */
function useToggle(row: UserAccount, field: "alsoDrives" | "maySeeRestrictedDocuments", reload: () => void) {
  return useAction(async (value: boolean) => {
    await sendOr(USERS_TEXTS.toggleFailed, `/users/${encodeURIComponent(row.id)}`, { method: "PATCH", body: JSON.stringify({ [field]: value }) });
    reload();
  }, USERS_TEXTS.toggleFailed);
}

function AlsoDrives({ row, viewer, reload }: ToggleProps) {
  const control = alsoDrivesControl(viewer, row);
  const save = useToggle(row, "alsoDrives", reload);
  if (control.kind === "driver") return <span title={USERS_TEXTS.driverHasScreen}>—</span>;
  if (control.kind === "text") return <span>{control.text}</span>;
  return (
    <span className={styles.stack}>
      <label className={styles.check} title={USERS_TEXTS.alsoDrivesTooltip}>
        <input type="checkbox" checked={row.alsoDrives} disabled={save.busy} onChange={(e) => void save.run(e.target.checked)} />
        Also drives
      </label>
      {control.noTrucks ? <span className={styles.amberText}>{USERS_TEXTS.noTrucksYet}</span> : null}
      {save.error ? (
        <span className={styles.redText} role="alert">
          {save.error}
        </span>
      ) : null}
    </span>
  );
}

function Restricted({ row, viewer, reload }: ToggleProps) {
  const control = restrictedControl(viewer, row);
  const save = useToggle(row, "maySeeRestrictedDocuments", reload);
  if (control.kind === "none") return null;
  if (control.kind === "text") return <span title={USERS_TEXTS.restrictedDetails}>Restricted file</span>;
  return (
    <span className={styles.stack}>
      <label className={styles.check}>
        <input type="checkbox" checked={row.maySeeRestrictedDocuments} disabled={save.busy} onChange={(e) => void save.run(e.target.checked)} />
        Restricted file
      </label>
      <ExpandableHint short={USERS_TEXTS.restrictedShort} details={USERS_TEXTS.restrictedDetails} />
      {save.error ? (
        <span className={styles.redText} role="alert">
          {save.error}
        </span>
      ) : null}
    </span>
  );
}

function RowActions({ row, viewer, handlers }: RowProps) {
  const [viewError, setViewError] = useState<string | null>(null);
  const actions = rowActions(viewer, row);
  if (actions.length === 0) return null;
  const name = row.name ?? row.email ?? "this person";
  const buttons = actions.map((action) => {
    switch (action) {
      case "documents":
        return (
          <Link key={action} href={driverFileHref(row.id)} className="button button-small">
            Documents
          </Link>
        );
      case "edit":
        return <ActionButton key={action} label="Edit" name={`Edit ${name}`} onPress={() => handlers.edit(row)} />;
      case "trucks":
        return <ActionButton key={action} label="Trucks" name={`Trucks ${name} drives`} onPress={() => handlers.units("drives", row)} />;
      case "owns":
        return <ActionButton key={action} label="Owns" name={`Trucks ${name} owns`} onPress={() => handlers.units("owns", row)} />;
      case "authenticate":
        return <AuthenticateAsButton key={action} me={viewer} target={row} onError={setViewError} />;
      case "reset":
        return <ActionButton key={action} label="Reset password" name={`Reset the password for ${name}`} onPress={() => handlers.reset(row)} />;
      case "pin":
        return <ActionButton key={action} label="Document PIN" name={`Set the document PIN for ${name}`} onPress={() => handlers.pin(row)} />;
    }
  });
  return (
    <div className={styles.actionsBox}>
      <div className={styles.actions}>{buttons}</div>
      {viewError ? (
        <p className={styles.redText} role="alert">
          {viewError}
        </p>
      ) : null}
    </div>
  );
}

function ActionButton({ label, name, onPress }: { label: string; name: string; onPress: () => void }) {
  return (
    <button type="button" className="button button-small" aria-label={name} onClick={onPress}>
      {label}
    </button>
  );
}
