"use client";

// The phone field every page that asks for a driver's number uses: grouped as typed,
// with the line under it saying where texts go or what is wrong with the number.

import { useState, type ReactNode } from "react";
import { Field } from "@/shell/form-kit";
import { formatPhoneInput, phoneHint } from "./phone-number";
import styles from "./hiring.module.css";

export interface PhoneFieldProps {
  label?: ReactNode;
  value: string;
  onChange: (text: string) => void;
  /** Whether the carrier can text: only then does a good number say where texts go. */
  canText: boolean;
  disabled?: boolean;
  placeholder?: string;
}

export function PhoneField({ label = "Phone", value, onChange, canText, disabled, placeholder = "(602) 555-0142" }: PhoneFieldProps) {
  const [left, setLeft] = useState(false);
  const hint = phoneHint(value, { canText, left });
  return (
    <Field label={label} hint={hint ? <span className={hint.problem ? styles.problemText : undefined}>{hint.text}</span> : undefined}>
      {(control) => (
        <input
          {...control}
          type="tel"
          inputMode="tel"
          autoComplete="off"
          placeholder={placeholder}
          disabled={disabled}
          value={value}
          onChange={(event) => {
            setLeft(false);
            onChange(formatPhoneInput(event.target.value));
          }}
          onBlur={() => setLeft(true)}
        />
      )}
    </Field>
  );
}
