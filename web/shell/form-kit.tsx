"use client";

// The form kit: a field with its label, hint and complaint; a date field that
// takes only real days as YYYY-MM-DD; a money field in en-US; the submit button
// that is off while its request runs; and the running of that request.

import { useCallback, useEffect, useId, useRef, useState, type ReactNode, type Ref } from "react";
import { errorText } from "./error-text";
import { isImpossibleDate, moneyInputText, parseMoney, readCalendarDate } from "./form-values";

/** What a field hands its control so that label, hint and complaint belong to it. */
export interface ControlProps {
  id: string;
  "aria-describedby"?: string;
  "aria-invalid"?: true;
}

export interface FieldProps {
  label: ReactNode;
  hint?: ReactNode;
  /** The complaint under the control; nothing when null or empty. */
  error?: string | null;
  className?: string;
  children: (control: ControlProps) => ReactNode;
}

export function Field({ label, hint, error, className, children }: FieldProps) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : null;
  const errorId = error ? `${id}-error` : null;
  const describedBy = [hintId, errorId].filter(Boolean).join(" ");
  return (
    <div className={className ? `field ${className}` : "field"}>
      <label htmlFor={id}>{label}</label>
      {children({ id, "aria-describedby": describedBy || undefined, "aria-invalid": error ? true : undefined })}
      {hintId ? (
        <p id={hintId} className="hint">
          {hint}
        </p>
      ) : null}
      {errorId ? (
        <p id={errorId} className="field-error">
          {error}
        </p>
      ) : null}
    </div>
  );
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

interface TypedFieldProps {
  label: ReactNode;
  hint?: ReactNode;
  /** The form's own complaint; it stands before the field's. */
  error?: string | null;
  /** The text as typed. */
  value: string;
  onChange: (text: string) => void;
  disabled?: boolean;
  required?: boolean;
  name?: string;
  placeholder?: string;
  inputRef?: Ref<HTMLInputElement>;
}

interface Typed {
  /** The refusal shown once the field is left, for the text as it stands; null when it reads. */
  refusal: (text: string) => string | null;
  /** What the text becomes when the field is left (a readable amount written the en-US way). */
  tidy?: (text: string) => string;
  inputMode: "numeric" | "decimal";
  maxLength?: number;
  /** Drawn before the control ("$"). */
  before?: string;
}

/** A text field whose refusal shows once the user has left it, until they type again. */
function TypedField({ placeholder, typed, ...props }: TypedFieldProps & { typed: Typed }) {
  const [left, setLeft] = useState(false);
  const value = text(props.value);
  const own = left ? typed.refusal(value) : null;
  const field = (control: ControlProps) => (
    <input
      {...control}
      ref={props.inputRef}
      type="text"
      inputMode={typed.inputMode}
      autoComplete="off"
      maxLength={typed.maxLength}
      name={props.name}
      placeholder={placeholder}
      required={props.required}
      disabled={props.disabled}
      value={value}
      onChange={(event) => {
        setLeft(false);
        props.onChange(event.target.value);
      }}
      onBlur={() => {
        setLeft(true);
        const tidied = typed.tidy?.(value);
        if (tidied !== undefined && tidied !== value) props.onChange(tidied);
      }}
    />
  );
  return (
    <Field label={props.label} hint={props.hint} error={props.error || own}>
      {(control) =>
        typed.before ? (
          <span className="money-field">
            <span className="money-field-sign" aria-hidden="true">
              {typed.before}
            </span>
            {field(control)}
          </span>
        ) : (
          field(control)
        )
      }
    </Field>
  );
}

export const NOT_A_REAL_DATE = "Enter a real date, as YYYY-MM-DD.";

/** A day typed as YYYY-MM-DD; once left, a text that names no real day is refused. */
export function DateField({ invalidText = NOT_A_REAL_DATE, placeholder = "YYYY-MM-DD", ...props }: TypedFieldProps & { invalidText?: string }) {
  const typed: Typed = { refusal: (value) => (isImpossibleDate(value) ? invalidText : null), inputMode: "numeric", maxLength: 10 };
  return <TypedField {...props} placeholder={placeholder} typed={typed} />;
}

/** A date field of a list's filters: the filter changes only once the text is a real day, or empty. */
export function DayFilterField({ label, value, onChange }: { label: ReactNode; value: string; onChange: (day: string) => void }) {
  const [text, setText] = useState(value);
  useEffect(() => setText(value), [value]);
  return (
    <DateField
      label={label}
      value={text}
      onChange={(typed) => {
        setText(typed);
        const day = typed.trim() === "" ? "" : readCalendarDate(typed);
        if (day !== null && day !== value) onChange(day);
      }}
    />
  );
}

export const NOT_AN_AMOUNT = "Enter dollars and cents, like 1,234.56.";

/**
 * An amount of US dollars ("$" before it); once left, a readable amount is written
 * the en-US way ("1,234.50", "−20.00") and anything else is refused.
 */
export function MoneyField({
  invalidText = NOT_AN_AMOUNT,
  negative = false,
  placeholder = "0.00",
  ...props
}: TypedFieldProps & { invalidText?: string; negative?: boolean }) {
  const amount = (value: string) => parseMoney(value, { negative });
  const typed: Typed = {
    refusal: (value) => (value.trim() !== "" && amount(value) === null ? invalidText : null),
    tidy: (value) => {
      const read = amount(value);
      return read === null ? value : moneyInputText(read);
    },
    inputMode: "decimal",
    before: "$",
  };
  return <TypedField {...props} placeholder={placeholder} typed={typed} />;
}

export interface SubmitButtonProps {
  busy: boolean;
  /** The label while the request runs ("Saving…"). */
  busyLabel: string;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}

export function SubmitButton({ busy, busyLabel, disabled = false, className = "button button-primary", children }: SubmitButtonProps) {
  return (
    <button type="submit" className={className} disabled={busy || disabled}>
      {busy ? busyLabel : children}
    </button>
  );
}

export interface Action<A extends unknown[]> {
  busy: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  /** Runs the request unless one already runs; true when it succeeded. */
  run: (...args: A) => Promise<boolean>;
}

/** A form's request: one at a time, its failure as the error's sentence or `fallback`. */
export function useAction<A extends unknown[]>(request: (...args: A) => Promise<unknown> | unknown, fallback: string): Action<A> {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const mounted = useRef(true);
  const latest = useRef(request);
  latest.current = request;
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const run = useCallback(
    async (...args: A) => {
      if (running.current) return false;
      running.current = true;
      setBusy(true);
      setError(null);
      try {
        await latest.current(...args);
        return true;
      } catch (failure) {
        if (mounted.current) setError(errorText(failure, fallback));
        return false;
      } finally {
        running.current = false;
        if (mounted.current) setBusy(false);
      }
    },
    [fallback],
  );
  return { busy, error, setError, run };
}
