"use client";

// The panel where an office user shows, hides and reorders his dashboard's widgets.

import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { BACK_TO_DEFAULT, defaultLayout, moved, movedLine, notSaved, shownLine, type LayoutEntry, type Widget } from "./layout-model";
import styles from "./dashboard.module.css";

export interface CustomizePanelProps {
  catalogue: readonly Widget[];
  layout: readonly LayoutEntry[];
  onSave: (next: readonly LayoutEntry[]) => Promise<void>;
  onClose: () => void;
}

export function CustomizePanel({ catalogue, layout, onSave, onClose }: CustomizePanelProps) {
  const [working, setWorking] = useState<LayoutEntry[]>(() => layout.filter((entry) => catalogue.some((widget) => widget.id === entry.id)));
  const [said, setSaid] = useState("");
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [dragged, setDragged] = useState<number | null>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const arrows = useRef(new Map<string, HTMLButtonElement>());

  useEffect(() => heading.current?.focus(), []);

  const widgetOf = (id: string) => catalogue.find((widget) => widget.id === id)!;

  const move = (from: number, to: number, arrow?: "up" | "down") => {
    if (saving || to < 0 || to >= working.length || from === to) return;
    const next = moved(working, from, to);
    setWorking(next);
    const id = working[from].id;
    setSaid(movedLine(widgetOf(id).label, to + 1, next.length));
    // At an end its arrow is disabled: the focus goes to the other one.
    if (arrow === "up" && to === 0) requestAnimationFrame(() => arrows.current.get(`${id}:down`)?.focus());
    if (arrow === "down" && to === next.length - 1) requestAnimationFrame(() => arrows.current.get(`${id}:up`)?.focus());
  };

  const toggle = (at: number) => {
    const next = working.map((entry, index) => (index === at ? { ...entry, visible: !entry.visible } : entry));
    setWorking(next);
    setSaid(shownLine(widgetOf(next[at].id).label, next[at].visible));
  };

  const save = async () => {
    setSaving(true);
    setFailure(null);
    try {
      await onSave(working);
      onClose();
    } catch (error) {
      setFailure(notSaved(error instanceof Error ? error.message : null));
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape" && !saving) {
      event.preventDefault();
      onClose();
    }
  };

  return (
    <section className={`card ${styles.customize}`} aria-labelledby="customize-title" onKeyDown={onKeyDown}>
      <h2 id="customize-title" ref={heading} tabIndex={-1} className="card-title">
        Customize your dashboard
      </h2>
      <p className="muted">Choose what you see and in what order. Only your own dashboard changes.</p>
      <ol className={styles.customizeList}>
        {working.map((entry, at) => {
          const widget = widgetOf(entry.id);
          const box = `customize-show-${entry.id}`;
          return (
            <li
              key={entry.id}
              className={`${styles.customizeRow} ${dragged === at ? styles.dragging : ""}`}
              draggable={!saving}
              onDragStart={(event) => {
                setDragged(at);
                event.dataTransfer.effectAllowed = "move";
                event.dataTransfer.setData("text/plain", entry.id);
              }}
              onDragOver={(event) => {
                if (dragged !== null) event.preventDefault();
              }}
              onDrop={(event) => {
                event.preventDefault();
                if (dragged !== null) move(dragged, at);
                setDragged(null);
              }}
              onDragEnd={() => setDragged(null)}
            >
              <span className={styles.handle} aria-hidden="true">
                ⠿
              </span>
              <span className={styles.customizeText}>
                <span className={entry.visible ? styles.customizeLabel : `${styles.customizeLabel} ${styles.hiddenLabel}`}>{widget.label}</span>
                <span className="hint">{widget.hint}</span>
              </span>
              <span className={styles.customizeShow}>
                <input id={box} type="checkbox" checked={entry.visible} disabled={saving} aria-label={`Show ${widget.label}`} onChange={() => toggle(at)} />
                <label htmlFor={box} aria-hidden="true">
                  Show
                </label>
              </span>
              <button
                type="button"
                className="button button-small"
                ref={(node) => void (node ? arrows.current.set(`${entry.id}:up`, node) : arrows.current.delete(`${entry.id}:up`))}
                aria-label={`Move ${widget.label} up`}
                disabled={saving || at === 0}
                onClick={() => move(at, at - 1, "up")}
              >
                Move up
              </button>
              <button
                type="button"
                className="button button-small"
                ref={(node) => void (node ? arrows.current.set(`${entry.id}:down`, node) : arrows.current.delete(`${entry.id}:down`))}
                aria-label={`Move ${widget.label} down`}
                disabled={saving || at === working.length - 1}
                onClick={() => move(at, at + 1, "down")}
              >
                Move down
              </button>
            </li>
          );
        })}
      </ol>
      <p className="sr-only" aria-live="polite">
        {said}
      </p>
      {failure ? (
        <p className="notice notice-error" role="alert">
          {failure}
        </p>
      ) : null}
      <div className="form-actions">
        <button
          type="button"
          className="button"
          disabled={saving}
          onClick={() => {
            setWorking(defaultLayout(catalogue));
            setSaid(BACK_TO_DEFAULT);
          }}
        >
          Back to the default
        </button>
        <button type="button" className="button button-primary" disabled={saving} onClick={() => void save()}>
          {saving ? "Saving…" : "Save"}
        </button>
        <button type="button" className="button" disabled={saving} onClick={onClose}>
          Cancel
        </button>
      </div>
    </section>
  );
}
