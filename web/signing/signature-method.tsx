"use client";

// "Type my name" or "Draw my signature", with the typed field or the pad.

import { Field } from "@/shell/form-kit";
import { SignaturePad } from "./signature-pad";
import type { Drawing } from "./signature-rules";
import styles from "./signing.module.css";

export type SignatureMethodName = "typed" | "drawn";

export interface SignatureMethodProps {
  /** The group's name ("Your signature"); none where the box's heading says it. */
  legend?: string;
  method: SignatureMethodName;
  typedName: string;
  disabled?: boolean;
  /** The pad opens empty: a drawing made before is dropped. */
  onMethod: (method: SignatureMethodName) => void;
  onTypedName: (name: string) => void;
  onDrawn: (drawing: Drawing | null) => void;
}

export function SignatureMethod({ legend, method, typedName, disabled = false, onMethod, onTypedName, onDrawn }: SignatureMethodProps) {
  const choice = (value: SignatureMethodName, label: string) => (
    <button
      type="button"
      className={method === value ? "button button-small button-primary" : "button button-small"}
      aria-pressed={method === value}
      disabled={disabled}
      onClick={() => {
        if (method !== value) onMethod(value);
      }}
    >
      {label}
    </button>
  );
  return (
    <div className={styles.method}>
      {legend ? <span className="field-label">{legend}</span> : null}
      <div className={styles.methodChoices} role="group" aria-label={legend ?? "How you sign"}>
        {choice("typed", "Type my name")}
        {choice("drawn", "Draw my signature")}
      </div>
      {method === "typed" ? (
        <Field label="Your name, as you sign it">
          {(control) => (
            <input
              {...control}
              type="text"
              autoComplete="name"
              className={styles.typedName}
              disabled={disabled}
              value={typedName}
              onChange={(event) => onTypedName(event.target.value)}
            />
          )}
        </Field>
      ) : (
        <SignaturePad label="Draw your signature" onChange={onDrawn} disabled={disabled} />
      )}
    </div>
  );
}
