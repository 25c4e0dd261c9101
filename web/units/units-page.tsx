"use client";

// "/units": the carrier's trucks and trailers, the driver's own in the driver view;
// the office adds and edits them, and builds one maintenance-file PDF of a selection.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { saveApiFile } from "@/core/save-api-file";
import { DataTable, type Column } from "@/shell/data-table";
import { useDocumentViewer } from "@/shell/document-viewer";
import { useAction } from "@/shell/form-kit";
import { NONE } from "@/shell/formats";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { Tabs, useQueryParam } from "@/shell/query";
import { useShell } from "@/shell/shell-context";
import { UnitLink } from "@/shell/unit-link";
import { useList } from "@/shell/use-list";
import { useVisibleAgain } from "@/shell/visible-again";
import { HoldingBadge } from "./holding-badge";
import { UnitFormCard } from "./unit-form";
import { newUnitForm, unitForm, type UnitForm } from "./unit-form-model";
import { nextPmText, odometerText, readUnits, unitTypeLabel, vehicleText, type Unit, type UnitType } from "./unit-model";
import {
  ACTIVE_MAINTENANCE_FILES,
  MAINTENANCE_FILES_FAILED,
  MAINTENANCE_FILES_TOOLTIP,
  SHOW_FILTERS,
  UNITS_NOT_LOADED,
  UNITS_TABS,
  activeIds,
  addButton,
  afterAdding,
  emptyText,
  maintenanceFilesItem,
  oursLine,
  ownedUnitNumbers,
  ownerOptions,
  readShowFilter,
  selectionLine,
  showLabel,
  shownUnits,
  tabLabel,
  unitsAccess,
  unitsSubline,
  type OwnerFilter,
  type ShowFilter,
  type UnitsTab,
} from "./units-list-model";
import styles from "./units.module.css";

interface OpenForm {
  unitId: string | null;
  initial: UnitForm;
  /** Tells one opening from the next, so the form starts afresh. */
  serial: number;
}

const PM_TONE_CLASS = { rose: styles.rose, amber: styles.amber, slate: styles.slate };

export function UnitsPage() {
  const { role, user, driverScreen } = useShell();
  const access = unitsAccess(role, driverScreen, ownedUnitNumbers(user?.record));
  const kind = useQueryParam("kind");
  const editParam = useQueryParam("edit");
  const [show, setShow] = useState<ShowFilter>(() => readShowFilter(kind));
  const [owner, setOwner] = useState<OwnerFilter>("any");
  const [tab, setTab] = useState<UnitsTab>("active");
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [form, setForm] = useState<OpenForm | null>(null);
  const serial = useRef(0);
  const viewer = useDocumentViewer();
  const notice = useNotice();

  // The menu's "Units" and "Trailers" lead here with and without ?kind=.
  useEffect(() => setShow(readShowFilter(kind)), [kind]);

  const list = useList<Unit>(async () => ({ rows: readUnits(await apiFetch(`/units${access.listQuery}`)), done: true }), [access.listQuery], {
    fallback: UNITS_NOT_LOADED,
  });
  useVisibleAgain(list.reload);
  const units = list.rows;

  const openForm = useCallback((unitId: string | null, initial: UnitForm) => {
    setForm({ unitId, initial, serial: ++serial.current });
  }, []);

  // ?edit={id} opens that unit's form once the list is there (editors only).
  const editOpened = useRef<string | null>(null);
  useEffect(() => {
    if (!access.editor || !editParam || !units || editOpened.current === editParam) return;
    const unit = units.find((row) => row.id === editParam);
    if (!unit) return;
    editOpened.current = editParam;
    openForm(unit.id, unitForm(unit));
  }, [access.editor, editParam, units, openForm]);

  const auditorFiles = useAction(() => saveApiFile(ACTIVE_MAINTENANCE_FILES.apiPath, ACTIVE_MAINTENANCE_FILES.fileName), MAINTENANCE_FILES_FAILED);
  useEffect(() => {
    if (auditorFiles.error) notice.show(auditorFiles.error, "error");
  }, [auditorFiles.error, notice.show]);

  const shown = shownUnits(units ?? [], { show, owner, tab: access.editor ? tab : null });
  const holdings = shown.holdings;
  const add = addButton(show);

  const saved = (type: UnitType) => {
    if (form?.unitId === null) {
      const next = afterAdding(show, type);
      setShow(next.show);
      setTab(next.tab);
    }
    setForm(null);
    list.reload();
  };

  const selectable = shown.rows.filter((unit) => unit.id !== null).map((unit) => unit.id!);
  const allShownSelected = selectable.length > 0 && selectable.every((id) => selected.has(id));
  const toggle = (id: string, on: boolean) =>
    setSelected((held) => {
      const next = new Set(held);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  const toggleShown = (on: boolean) =>
    setSelected((held) => {
      const next = new Set(held);
      for (const id of selectable) {
        if (on) next.add(id);
        else next.delete(id);
      }
      return next;
    });
  const everyActive = activeIds(units ?? []);

  const columns: Column<Unit>[] = [];
  if (access.maySelect) {
    columns.push({
      key: "select",
      className: styles.selectCell,
      header: (
        <input
          type="checkbox"
          aria-label="Select every vehicle shown"
          title="Select every vehicle shown"
          checked={allShownSelected}
          disabled={selectable.length === 0}
          onChange={(event) => toggleShown(event.target.checked)}
        />
      ),
      cell: (unit) =>
        unit.id === null ? null : (
          <input
            type="checkbox"
            aria-label={`Include unit ${unit.unitNumber ?? NONE} in the maintenance-file PDF`}
            checked={selected.has(unit.id)}
            onChange={(event) => toggle(unit.id!, event.target.checked)}
          />
        ),
    });
  }
  columns.push(
    {
      key: "unit",
      header: "Unit #",
      className: styles.nowrap,
      cell: (unit) => (
        <span className={styles.stack}>
          <UnitLink unitNumber={unit.unitNumber ?? ""} unitId={unit.id ?? undefined}>
            {unit.unitNumber ?? NONE}
          </UnitLink>
          <span className={styles.under}>{unitTypeLabel(unit.type)}</span>
        </span>
      ),
    },
    { key: "vehicle", header: "Vehicle", cell: (unit) => vehicleText(unit) },
    {
      key: "vin",
      header: "VIN / Plate",
      cell: (unit) => (
        <span className={styles.stack}>
          {unit.vin ? <span className={styles.code}>{unit.vin}</span> : <span>{NONE}</span>}
          <span className={styles.under}>{unit.plate ?? NONE}</span>
        </span>
      ),
    },
  );
  if (!access.auditor) columns.push({ key: "tires", header: "Tires", cell: (unit) => unit.tireSize });
  columns.push({
    key: "owner",
    header: "Owner",
    cell: (unit) => (
      <span className={`${styles.stack} ${styles.owner}`}>
        <span>{unit.ownerName ?? NONE}</span>
        <HoldingBadge unit={unit} />
      </span>
    ),
  });
  if (!access.auditor) {
    columns.push({
      key: "odometer",
      header: "Odometer",
      className: styles.nowrap,
      cell: (unit) => {
        const reading = odometerText(unit);
        return <TwoLines first={reading.text} second={reading.note} />;
      },
    });
  }
  columns.push(
    {
      key: "pm",
      header: "Next PM",
      className: styles.nowrap,
      cell: (unit) => {
        const pm = nextPmText(unit);
        return <TwoLines first={pm.text} second={pm.left?.text} secondClass={pm.left ? PM_TONE_CLASS[pm.left.tone] : undefined} />;
      },
    },
    { key: "status", header: "Status", cell: (unit) => (unit.active ? "Active" : <span className={styles.slate}>Inactive</span>) },
  );
  if (access.editor) {
    columns.push({
      key: "edit",
      header: <span className="sr-only">Edit</span>,
      cell: (unit) =>
        unit.id === null ? null : (
          <button
            type="button"
            className="button button-small"
            title="Edit this unit"
            aria-label={`Edit unit ${unit.unitNumber ?? NONE}`}
            onClick={() => openForm(unit.id, unitForm(unit))}
          >
            Edit
          </button>
        ),
    });
  }

  const table = (
    <div className={styles.compact}>
    <DataTable
      label="Units"
      columns={columns}
      rows={units === null ? null : shown.rows}
      rowKey={(unit, index) => unit.id ?? `${unit.unitNumber}-${index}`}
      loading={list.loading}
      error={units === null ? list.error : null}
      onRetry={list.reload}
      empty={emptyText(role, (units?.length ?? 0) > 0, access.editor ? tab : null)}
    />
    </div>
  );

  const body = (
    <>
      {units !== null && list.error ? (
        <p className="notice notice-error" role="alert">
          {list.error}
        </p>
      ) : null}
      {access.maySelect ? (
        <div className={styles.selection}>
          <p className={styles.selectionLine}>{selectionLine(selected.size)}</p>
          <button type="button" className="button button-small" disabled={everyActive.length === 0} onClick={() => setSelected(new Set(everyActive))}>
            {`Select all active (${everyActive.length})`}
          </button>
          {selected.size > 0 ? (
            <button type="button" className="button button-small" onClick={() => setSelected(new Set())}>
              Clear
            </button>
          ) : null}
          <button
            type="button"
            className="button button-small button-primary"
            title={MAINTENANCE_FILES_TOOLTIP}
            disabled={selected.size === 0}
            onClick={() => viewer.openPdf(maintenanceFilesItem([...selected]))}
          >
            {`Maintenance files (${selected.size})`}
          </button>
        </div>
      ) : null}
      {form && access.editor ? (
        <UnitFormCard key={form.serial} unitId={form.unitId} initial={form.initial} onSaved={saved} onCancel={() => setForm(null)} />
      ) : null}
      {table}
    </>
  );

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Units</h1>
          {access.auditor ? (
            <button type="button" className="button" disabled={auditorFiles.busy} onClick={() => void auditorFiles.run()}>
              {auditorFiles.busy ? "Building…" : "Maintenance files (PDF)"}
            </button>
          ) : null}
          {access.mayAdd ? (
            <button type="button" className="button button-primary" onClick={() => openForm(null, newUnitForm(add.type))}>
              {add.label}
            </button>
          ) : null}
        </div>
        <p className="page-subline">{unitsSubline(access)}</p>
      </header>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />

      <div className={styles.filters}>
        <Choice
          label="Show"
          options={SHOW_FILTERS.map((value) => ({ value, text: showLabel(value, shown.shows[value]) }))}
          value={show}
          onChoose={setShow}
        />
        <Choice
          label="Owner"
          options={ownerOptions(holdings).map((option) => ({ value: option.value, text: option.text, title: option.explanation }))}
          value={owner}
          onChoose={setOwner}
        />
      </div>
      <p className={styles.oursLine}>{oursLine(holdings)}</p>

      {access.editor ? (
        <Tabs
          label="Units by status"
          idPrefix="units"
          tabs={UNITS_TABS.map((key) => ({ key, label: tabLabel(key, shown.tabs[key]) }))}
          current={tab}
          onChoose={setTab}
        >
          {body}
        </Tabs>
      ) : (
        body
      )}
    </div>
  );
}

/** A cell's value with a smaller line under it. */
function TwoLines({ first, second, secondClass }: { first: ReactNode; second?: ReactNode; secondClass?: string }) {
  return (
    <span className={styles.stack}>
      <span>{first}</span>
      {second ? <span className={secondClass ? `${styles.under} ${secondClass}` : styles.under}>{second}</span> : null}
    </span>
  );
}

interface ChoiceProps<K extends string> {
  label: string;
  options: readonly { value: K; text: string; title?: string }[];
  value: K;
  onChoose: (value: K) => void;
}

/** A row of buttons of which one is pressed. */
function Choice<K extends string>({ label, options, value, onChoose }: ChoiceProps<K>) {
  return (
    <div className={styles.choice} role="group" aria-label={label}>
      <span className={styles.choiceLabel}>{label}</span>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          className={styles.choiceButton}
          aria-pressed={option.value === value}
          title={option.title}
          onClick={() => onChoose(option.value)}
        >
          {option.text}
        </button>
      ))}
    </div>
  );
}
