"use client";

// The editors that open inside a row's cells: the delivery (with where the truck
// is) and the time off. Each remembers the row's stamp when it opened, takes the
// newer stamp after a conflict, and closes on a save that went through.

import { useEffect, useId, useRef, useState, type FormEvent, type KeyboardEvent, type ReactNode } from "react";
import type { Board, BoardRow } from "./board-model";
import {
  MOST_CITY_CHARS,
  MOST_NOTE_CHARS,
  deliveryConflictLines,
  deliveryDraft,
  deliverySave,
  endedPlaceNote,
  livePta,
  onDemandAppliesTo,
  onDemandLabel,
  quarroDeliveryNote,
  shownSince,
  timeOffClear,
  timeOffConflictLine,
  timeOffDraft,
  timeOffSave,
  typedTime,
  type EditorSave,
} from "./board-edit-model";
import { formatBoardTime } from "./board-formats";
import type { SaveRow } from "./use-board";
import styles from "./dispatch.module.css";

/** A save of one row: one at a time, with the stamp the editor holds. */
function useRowSave(row: BoardRow, saveRow: SaveRow) {
  const stamp = useRef(row.updatedAt);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [conflict, setConflict] = useState<BoardRow | null>(null);
  const running = useRef(false);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  const save = async (body: Record<string, unknown>): Promise<boolean> => {
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    setError(null);
    const outcome = await saveRow(row.unitId, { ...body, ifUpdatedAt: stamp.current });
    running.current = false;
    if (outcome.row) stamp.current = outcome.row.updatedAt;
    if (!mounted.current) return outcome.ok;
    setBusy(false);
    if (!outcome.ok) {
      setError(outcome.message);
      if (outcome.conflict) setConflict(outcome.row);
    }
    return outcome.ok;
  };

  /** Runs what the editor's rules decided: a refusal is shown, "close" closes, a body is saved. */
  const carry = async (decision: EditorSave, onClose: () => void) => {
    if (decision.kind === "refused") {
      setError(decision.message);
      return;
    }
    if (decision.kind === "close" || (await save(decision.body))) onClose();
  };

  return { busy, error, conflict, save, carry };
}

interface FrameProps {
  label: string;
  busy: boolean;
  error: string | null;
  conflictLines: readonly string[] | null;
  clear: { label: string; onClear: () => void } | null;
  onSubmit: () => void;
  onCancel: () => void;
  children: ReactNode;
}

function EditorFrame({ label, busy, error, conflictLines, clear, onSubmit, onCancel, children }: FrameProps) {
  const form = useRef<HTMLFormElement>(null);
  useEffect(() => {
    form.current?.querySelector<HTMLElement>("input, select, textarea")?.focus();
  }, []);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    if (!busy) onCancel();
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy) onSubmit();
  };
  return (
    <form ref={form} className={styles.editor} aria-label={label} onSubmit={submit} onKeyDown={onKeyDown} noValidate>
      {children}
      {error ? (
        <p className={styles.editorError} role="alert">
          {error}
        </p>
      ) : null}
      {conflictLines?.map((line) => (
        <p key={line} className={styles.editorNow}>
          {line}
        </p>
      ))}
      <div className={styles.editorButtons}>
        <button type="submit" className="button button-primary button-small" disabled={busy}>
          {busy ? "Saving…" : "Save"}
        </button>
        {clear ? (
          <button type="button" className="button button-small" disabled={busy} onClick={clear.onClear}>
            {clear.label}
          </button>
        ) : null}
        <button type="button" className="button button-quiet button-small" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}

function TimeField({ label, value, onChange, note, disabled, under }: { label: string; value: string; onChange: (text: string) => void; note: string | null; disabled: boolean; under?: ReactNode }) {
  const id = useId();
  return (
    <div className={styles.editorField}>
      <label htmlFor={id}>{label}</label>
      <input id={id} type="datetime-local" step={60} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value)} />
      {under}
      {note ? <p className={styles.dstNote}>{note}</p> : null}
    </div>
  );
}

function TextField({ label, value, onChange, maxLength, disabled, upper = false }: { label: string; value: string; onChange: (text: string) => void; maxLength?: number; disabled: boolean; upper?: boolean }) {
  const id = useId();
  return (
    <div className={styles.editorField}>
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        type="text"
        autoComplete="off"
        value={value}
        maxLength={maxLength}
        disabled={disabled}
        className={upper ? styles.stateInput : undefined}
        onChange={(event) => onChange(upper ? event.target.value.toUpperCase() : event.target.value)}
      />
    </div>
  );
}

export interface EditorProps {
  row: BoardRow;
  board: Board;
  now: number;
  saveRow: SaveRow;
  onClose: () => void;
}

export function DeliveryEditor({ row, board, now, saveRow, onClose }: EditorProps) {
  const zone = board.timeZone;
  const placeSection = board.quarro.linked;
  const [opened] = useState(() => deliveryDraft(row, zone, Date.now()));
  const [draft, setDraft] = useState(opened);
  const save = useRowSave(row, saveRow);
  const since = shownSince(draft, opened, zone, Date.now());
  const note = quarroDeliveryNote(row, zone, now);
  const ended = endedPlaceNote(row);
  const set = (change: Partial<typeof draft>) => setDraft((current) => ({ ...current, ...change }));

  const conflict = save.conflict ? deliveryConflictLines(save.conflict, zone, now, placeSection) : null;
  const submit = () => void save.carry(deliverySave(draft, opened, row, { zone, now: Date.now(), placeSection }), onClose);
  const clearDelivery = () => void save.carry({ kind: "send", body: { deliveryAt: null } }, onClose);

  return (
    <EditorFrame
      label={`Delivery of truck ${row.truckNumber}`}
      busy={save.busy}
      error={save.error}
      conflictLines={conflict}
      clear={row.typedDeliveryAt ? { label: placeSection ? "Clear delivery" : "Clear", onClear: clearDelivery } : null}
      onSubmit={submit}
      onCancel={onClose}
    >
      {note ? <p className={styles.editorNote}>{note}</p> : null}
      <TimeField
        label="Delivery (fleet time)"
        value={draft.delivery}
        onChange={(delivery) => set({ delivery })}
        disabled={save.busy}
        note={typedTime(draft.delivery, zone)?.note ?? null}
        under={<p className={styles.editorLive}>{livePta(draft.delivery, zone, board.ptaOffsetMinutes, now)}</p>}
      />
      {placeSection ? (
        <fieldset className={styles.editorSection}>
          <legend>Where the truck is</legend>
          <p className={styles.editorNote}>Typed here, it is used instead of Quarro's place, and by Find load, until Quarro has a newer load or delivery for this truck.</p>
          {ended ? <p className={styles.editorNote}>{ended}</p> : null}
          <div className={styles.placeFields}>
            <TextField label="City" value={draft.city} maxLength={MOST_CITY_CHARS} disabled={save.busy} onChange={(city) => set({ city })} />
            <TextField label="State" value={draft.state} maxLength={2} upper disabled={save.busy} onChange={(state) => set({ state })} />
          </div>
          {row.typedLocation ? (
            <button type="button" className="button button-small" disabled={save.busy} onClick={() => void save.carry({ kind: "send", body: { location: null } }, onClose)}>
              Clear place
            </button>
          ) : null}
          <TimeField
            label="Since (fleet time)"
            value={since}
            onChange={(text) => set({ since: text, sincePicked: true })}
            disabled={save.busy}
            note={typedTime(since, zone)?.note ?? null}
          />
        </fieldset>
      ) : null}
    </EditorFrame>
  );
}

export function TimeOffEditor({ row, board, now, saveRow, onClose }: EditorProps) {
  const zone = board.timeZone;
  const [opened] = useState(() => timeOffDraft(row, zone));
  const [draft, setDraft] = useState(opened);
  const save = useRowSave(row, saveRow);
  const noteId = useId();
  const demandId = useId();
  const typed = typedTime(draft.until, zone);
  const set = (change: Partial<typeof draft>) => setDraft((current) => ({ ...current, ...change }));
  const conflict = save.conflict ? [timeOffConflictLine(save.conflict, zone, now)] : null;
  const hasTimeOff = row.timeOffUntil !== null || row.timeOffNote !== null;

  return (
    <EditorFrame
      label={`Time off of truck ${row.truckNumber}`}
      busy={save.busy}
      error={save.error}
      conflictLines={conflict}
      clear={hasTimeOff ? { label: "Clear", onClear: () => void save.carry({ kind: "send", body: timeOffClear(draft, opened) }, onClose) } : null}
      onSubmit={() => void save.carry(timeOffSave(draft, opened, zone), onClose)}
      onCancel={onClose}
    >
      <TimeField
        label="Off until (fleet time)"
        value={draft.until}
        onChange={(until) => set({ until })}
        disabled={save.busy}
        note={typed?.note ?? null}
        under={typed ? <p className={styles.editorLive}>Off until {formatBoardTime(typed.iso, zone, now)}</p> : null}
      />
      <div className={styles.editorField}>
        <label htmlFor={noteId}>Note</label>
        <input id={noteId} type="text" autoComplete="off" value={draft.note} disabled={save.busy} onChange={(event) => set({ note: event.target.value })} />
        <p className={styles.counter} aria-live="polite">
          {draft.note.trim().length}/{MOST_NOTE_CHARS}
        </p>
      </div>
      <div className={styles.checkField}>
        <input id={demandId} type="checkbox" checked={draft.onDemand} disabled={save.busy} onChange={(event) => set({ onDemand: event.target.checked })} />
        <label htmlFor={demandId}>
          <strong>On demand</strong>
          {onDemandLabel(row)}
        </label>
      </div>
      <p className={styles.editorNote}>{onDemandAppliesTo(row)}</p>
    </EditorFrame>
  );
}
