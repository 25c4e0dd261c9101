"use client";

// The document-type picker: a text box over a list of catalogue entries that
// narrows as one types, worked with the mouse or the arrow keys.

import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { matchTypes, nothingMatchesText, sameCode, type CatalogueEntry } from "./document-model";
import styles from "./documents.module.css";

export const TYPE_PLACEHOLDER = "Search a document type…";

export interface TypePickerProps {
  /** The catalogue entries offered, in the order shown. */
  entries: readonly CatalogueEntry[];
  /** The chosen type's code; "" for none. */
  value: string;
  onChange: (code: string) => void;
  /** An entry for no type ("All types"), first while nothing is typed. */
  emptyLabel?: string;
  placeholder?: string;
  disabled?: boolean;
  /** From the form kit's field, so that its label names the box. */
  id?: string;
  "aria-describedby"?: string;
  "aria-invalid"?: true;
  /** The box's name where no label names it. */
  "aria-label"?: string;
}

interface Choice {
  code: string;
  label: string;
  restricted: boolean;
}

export function TypePicker(props: TypePickerProps) {
  const { entries, value, onChange, emptyLabel, placeholder = TYPE_PLACEHOLDER, disabled = false } = props;
  const own = useId();
  const id = props.id ?? own;
  const listId = `${id}-types`;
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [highlight, setHighlight] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLUListElement>(null);

  const chosen = entries.find((entry) => sameCode(entry.code, value)) ?? null;
  const choicesFor = (text: string): Choice[] => {
    const matches = matchTypes(entries, text).map(({ code, label, restricted }) => ({ code, label, restricted }));
    return emptyLabel !== undefined && text.trim() === "" ? [{ code: "", label: emptyLabel, restricted: false }, ...matches] : matches;
  };
  const choices = choicesFor(typed);
  const at = Math.min(highlight, Math.max(0, choices.length - 1));

  // A press anywhere outside closes the list.
  useEffect(() => {
    if (!open) return;
    const pressed = (event: PointerEvent | MouseEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) close();
    };
    document.addEventListener("mousedown", pressed);
    return () => document.removeEventListener("mousedown", pressed);
  }, [open]);

  // The highlighted entry stays in view.
  useEffect(() => {
    if (!open) return;
    const option = list.current?.querySelector<HTMLElement>(`[data-index="${at}"]`);
    option?.scrollIntoView?.({ block: "nearest" });
  }, [open, at]);

  function openList() {
    if (disabled || open) return;
    setTyped("");
    const index = choicesFor("").findIndex((choice) => (choice.code === "" ? value.trim() === "" : sameCode(choice.code, value)));
    setHighlight(index < 0 ? 0 : index);
    setOpen(true);
  }

  function close() {
    setOpen(false);
    setTyped("");
  }

  function pick(choice: Choice) {
    close();
    const same = choice.code === "" ? value.trim() === "" : sameCode(choice.code, value);
    if (!same) onChange(choice.code);
  }

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!open) {
      if (event.key === "ArrowDown" || event.key === "Enter") {
        event.preventDefault();
        openList();
      }
      return;
    }
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        setHighlight(Math.min(at + 1, choices.length - 1));
        break;
      case "ArrowUp":
        event.preventDefault();
        setHighlight(Math.max(at - 1, 0));
        break;
      case "Enter":
        event.preventDefault();
        if (choices[at]) pick(choices[at]);
        break;
      case "Escape":
        // Only the list closes, not a dialog the picker sits in.
        event.preventDefault();
        event.stopPropagation();
        close();
        break;
      case "Tab":
        close();
        break;
    }
  };

  const optionId = (index: number) => `${id}-type-${index}`;

  return (
    <div ref={box} className={styles.picker}>
      <input
        id={id}
        type="text"
        role="combobox"
        autoComplete="off"
        aria-autocomplete="list"
        aria-expanded={open}
        aria-controls={listId}
        aria-activedescendant={open && choices[at] ? optionId(at) : undefined}
        aria-describedby={props["aria-describedby"]}
        aria-invalid={props["aria-invalid"]}
        aria-label={props["aria-label"]}
        className={styles.pickerBox}
        disabled={disabled}
        placeholder={open && chosen ? chosen.label : placeholder}
        value={open ? typed : (chosen?.label ?? "")}
        onFocus={openList}
        onClick={openList}
        onChange={(event) => {
          if (!open) setOpen(true);
          setTyped(event.target.value);
          setHighlight(0);
        }}
        onKeyDown={onKeyDown}
        onBlur={() => open && close()}
      />
      {open ? (
        <ul ref={list} id={listId} role="listbox" className={styles.pickerList}>
          {choices.length === 0 ? (
            <li className={styles.pickerNothing} role="presentation">
              {nothingMatchesText(typed.trim())}
            </li>
          ) : (
            choices.map((choice, index) => (
              <li
                key={choice.code || "(none)"}
                id={optionId(index)}
                data-index={index}
                role="option"
                aria-selected={index === at}
                className={index === at ? `${styles.pickerOption} ${styles.pickerHighlight}` : styles.pickerOption}
                // Keeps the focus in the box, so that the press is not a press outside.
                onMouseDown={(event) => event.preventDefault()}
                onMouseEnter={() => setHighlight(index)}
                onClick={() => pick(choice)}
              >
                <span>{choice.label}</span>
                {choice.restricted ? <span className={`chip tone-amber ${styles.pickerTag}`}>Restricted</span> : null}
              </li>
            ))
          )}
        </ul>
      ) : null}
    </div>
  );
}
