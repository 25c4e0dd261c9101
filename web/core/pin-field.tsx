// The PIN fields of the lock gate and of the desktop settings page.

import type { Ref } from "react";
import styles from "./pin-field.module.css";

export const PIN_MAX = 8;
export const PIN_MIN = 4;
export const PIN_MISMATCH = "The two do not match. Type the same PIN twice.";

/** What a PIN field keeps of what was typed: digits only, at most eight. */
export function pinDigits(typed: string): string {
  return typed.replace(/[^0-9]/g, "").slice(0, PIN_MAX);
}

/** The desktop side refuses with a sentence; an error object carries it as its message. */
export function refusalText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

interface PinFieldProps {
  id: string;
  label: string;
  value: string;
  onChange: (digits: string) => void;
  disabled?: boolean;
  autoFocus?: boolean;
  inputRef?: Ref<HTMLInputElement>;
}

export function PinField({ id, label, value, onChange, disabled, autoFocus, inputRef }: PinFieldProps) {
  return (
    <div className={styles.field}>
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        ref={inputRef}
        type="password"
        inputMode="numeric"
        autoComplete="off"
        value={value}
        disabled={disabled}
        autoFocus={autoFocus}
        onChange={(event) => onChange(pinDigits(event.target.value))}
      />
    </div>
  );
}
