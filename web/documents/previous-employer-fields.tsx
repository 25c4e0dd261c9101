"use client";

// The previous employer of a paper counted once per employer, and what the paper
// is: the employer's answer or a good-faith record. The names this driver's other
// papers of the type use are offered while typing.

import { useEffect, useId, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { Field } from "@/shell/form-kit";
import { readDocumentPage } from "./document-model";
import { EMPLOYER_MOST, OUTCOME_OPTIONS, employerSuggestions } from "./drawer-model";

/** The employers named by the driver's other papers of this type; nothing is fetched unless `enabled`. */
export function useEmployerSuggestions(driverId: string, typeCode: string, enabled: boolean): string[] {
  const [names, setNames] = useState<string[]>([]);
  useEffect(() => {
    setNames([]);
    if (!enabled || !driverId || !typeCode) return;
    let gone = false;
    const query = new URLSearchParams({ driverUserId: driverId, type: typeCode, limit: "100" });
    apiFetch(`/documents?${query}`).then(
      (answer) => !gone && setNames(employerSuggestions(readDocumentPage(answer).rows.map((row) => row.employerName))),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [driverId, typeCode, enabled]);
  return names;
}

export interface PreviousEmployerFieldsProps {
  employerName: string;
  verificationOutcome: string;
  onChange: (box: "employerName" | "verificationOutcome", value: string) => void;
  suggestions: readonly string[];
  disabled?: boolean;
}

export function PreviousEmployerFields({ employerName, verificationOutcome, onChange, suggestions, disabled = false }: PreviousEmployerFieldsProps) {
  const listId = useId();
  return (
    <>
      <Field
        label="Previous employer"
        hint="One verification counts for each employer. Use the same name as this driver's other papers from that employer — it is offered as you type. Left empty, this copy stands on its own."
      >
        {(control) => (
          <input
            {...control}
            type="text"
            autoComplete="off"
            maxLength={EMPLOYER_MOST}
            placeholder="e.g. Swift Transportation"
            list={suggestions.length > 0 ? listId : undefined}
            disabled={disabled}
            value={employerName}
            onChange={(event) => onChange("employerName", event.target.value)}
          />
        )}
      </Field>
      {suggestions.length > 0 ? (
        <datalist id={listId}>
          {suggestions.map((name) => (
            <option key={name} value={name} />
          ))}
        </datalist>
      ) : null}
      <Field label="What it is">
        {(control) => (
          <select {...control} disabled={disabled} value={verificationOutcome} onChange={(event) => onChange("verificationOutcome", event.target.value)}>
            {OUTCOME_OPTIONS.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        )}
      </Field>
    </>
  );
}
