"use client";

// The text fields of the portal, console and sign-up forms: the kit's field around one input.

import type { HTMLAttributes, ReactNode } from "react";
import { Field } from "@/shell/form-kit";

export interface TextFieldProps {
  label: ReactNode;
  hint?: ReactNode;
  value: string;
  onChange: (value: string) => void;
  type?: "text" | "email" | "password" | "tel";
  autoComplete?: string;
  maxLength?: number;
  minLength?: number;
  required?: boolean;
  disabled?: boolean;
  inputMode?: HTMLAttributes<HTMLInputElement>["inputMode"];
  autoCapitalize?: string;
  placeholder?: string;
  className?: string;
  onBlur?: () => void;
}

export function TextField({ label, hint, value, onChange, type = "text", onBlur, className, ...input }: TextFieldProps) {
  return (
    <Field label={label} hint={hint} className={className}>
      {(control) => (
        <input
          {...control}
          {...input}
          type={type}
          value={value}
          spellCheck={type === "text" ? undefined : false}
          onChange={(event) => onChange(event.target.value)}
          onBlur={onBlur}
        />
      )}
    </Field>
  );
}

/** Digits only, at most six: what a six-digit code field keeps of what is typed. */
export function sixDigits(typed: string): string {
  return typed.replace(/\D/g, "").slice(0, 6);
}
