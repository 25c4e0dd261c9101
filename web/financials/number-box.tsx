"use client";

// A number box of the pay plans and the estimate: a text that does not read keeps
// the last good value in place and is shown in red with its message.

import { useEffect, useRef, useState, type ReactNode } from "react";
import { Field } from "@/shell/form-kit";
import { boxText, readNumberBox, type NumberRule } from "./pay-plans";

export interface NumberBoxProps {
  label: ReactNode;
  hint?: ReactNode;
  value: number | null;
  rule: NumberRule;
  onValue: (value: number | null) => void;
  step: string;
  placeholder?: string;
  /** "$" before the box. */
  dollars?: boolean;
  disabled?: boolean;
  className?: string;
}

export function NumberBox({ label, hint, value, rule, onValue, step, placeholder, dollars = false, disabled, className }: NumberBoxProps) {
  const [text, setText] = useState(() => boxText(value));
  const [message, setMessage] = useState<string | null>(null);

  // A value set from outside (a reset, a new read) replaces what the box holds.
  const held = useRef(text);
  held.current = text;
  useEffect(() => {
    const read = readNumberBox(held.current, rule);
    if ((read.ok && read.value === value) || (!read.ok && read.message === null)) return;
    setText(boxText(value));
    setMessage(null);
    // Only a new value decides: the rule of a box does not change.
  }, [value]);

  const onText = (typed: string, badInput: boolean) => {
    setText(typed);
    // A number half typed ("80.") reads as nothing yet: it is judged when the box is left.
    if (badInput) return setMessage(null);
    const read = readNumberBox(typed, rule);
    if (read.ok) {
      setMessage(null);
      if (read.value !== value) onValue(read.value);
    } else setMessage(read.message);
  };

  return (
    <Field label={label} hint={hint} error={message} className={className}>
      {(control) => {
        const input = (
          <input
            {...control}
            type="number"
            inputMode="decimal"
            step={step}
            min={rule.whole ? 1 : 0}
            max={rule.max}
            placeholder={placeholder}
            disabled={disabled}
            value={text}
            onChange={(event) => onText(event.target.value, event.target.validity?.badInput === true)}
            onBlur={(event) => {
              if (event.target.validity?.badInput === true) setMessage(rule.message);
            }}
          />
        );
        return dollars ? (
          <span className="money-field">
            <span className="money-field-sign" aria-hidden="true">
              $
            </span>
            {input}
          </span>
        ) : (
          input
        );
      }}
    </Field>
  );
}
