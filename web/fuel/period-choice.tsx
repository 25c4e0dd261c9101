"use client";

// The period every fuel page reads by: the pay period running now, an earlier one, or a
// range of days; the read of a period's answer, newest first; and the select that
// chooses it.

import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { serviceSentence } from "@/shell/error-text";
import { useVisibleAgain } from "@/shell/visible-again";
import {
  CUSTOM,
  FUEL_NOT_LOADED,
  noPayPeriodNote,
  periodOptions,
  periodQuery,
  rangeFromValue,
  type FuelPeriod,
  type PeriodOption,
  type PeriodQuery,
} from "./purchases-model";
import styles from "./purchases.module.css";

export interface PeriodState {
  value: string;
  custom: { from: string; to: string };
  query: PeriodQuery;
  defaultPeriod: FuelPeriod | null;
  periods: PeriodOption[];
  choose: (value: string, shown: FuelPeriod | null) => void;
  setCustom: (custom: { from: string; to: string }) => void;
  /** Takes what an answer tells of the periods. */
  learn: (answer: { period: FuelPeriod | null; periods: PeriodOption[] }, fromDefault: boolean) => void;
  /** Back to the period running now, forgetting what was learnt (another truck or driver). */
  reset: () => void;
}

export function usePeriodChoice(): PeriodState {
  const [value, setValue] = useState("");
  const [custom, setCustom] = useState({ from: "", to: "" });
  const [defaultPeriod, setDefaultPeriod] = useState<FuelPeriod | null>(null);
  const [periods, setPeriods] = useState<PeriodOption[]>([]);
  const query = periodQuery(value, custom);

  const choose = useCallback((next: string, shown: FuelPeriod | null) => {
    setValue(next);
    // "Custom range…" with nothing typed starts from the period shown.
    if (next === CUSTOM && shown) setCustom((held) => (held.from || held.to ? held : { from: shown.from, to: shown.to }));
  }, []);
  const learn = useCallback((answer: { period: FuelPeriod | null; periods: PeriodOption[] }, fromDefault: boolean) => {
    if (fromDefault && answer.period) setDefaultPeriod(answer.period);
    if (answer.periods.length > 0) setPeriods(answer.periods);
  }, []);
  const reset = useCallback(() => {
    setValue("");
    setCustom({ from: "", to: "" });
    setDefaultPeriod(null);
    setPeriods([]);
  }, []);
  return { value, custom, query, defaultPeriod, periods, choose, setCustom, learn, reset };
}

/** The period an answer covers, else the range chosen. */
export function shownPeriod(state: Pick<PeriodState, "query" | "defaultPeriod">, answered: FuelPeriod | null): FuelPeriod | null {
  if (answered) return answered;
  if (state.query.kind === "range") return { from: state.query.from, to: state.query.to, payPeriod: false };
  return state.query.kind === "default" ? state.defaultPeriod : null;
}

export interface ReadFailure {
  text: string;
  /** A refusal of the range itself (400 with a sentence) is not tried again. */
  retry: boolean;
  status: number | null;
}

export function readFailure(failure: unknown, fallback = FUEL_NOT_LOADED): ReadFailure {
  const status = failure instanceof ApiError ? failure.status : null;
  const sentence = serviceSentence(failure);
  if (status === 400 && sentence) return { text: sentence, retry: false, status };
  return { text: sentence ?? fallback, retry: true, status };
}

export interface FuelRead<T> {
  data: T | null;
  failure: ReadFailure | null;
  loading: boolean;
  reload: () => void;
}

/**
 * Reads `path` (nothing while it is null) whenever it changes, on "Try again" and when the
 * page is shown again; only the newest answer is taken. What was shown stays until then.
 */
export function useFuelRead<T>(path: string | null, normalise: (answer: unknown) => T, onAnswer?: (data: T, path: string) => void): FuelRead<T> {
  const [data, setData] = useState<T | null>(null);
  const [failure, setFailure] = useState<ReadFailure | null>(null);
  const [loading, setLoading] = useState(path !== null);
  const ticket = useRef(0);
  const latest = useRef({ normalise, onAnswer });
  latest.current = { normalise, onAnswer };

  const read = useCallback(() => {
    const mine = ++ticket.current;
    if (path === null) {
      setLoading(false);
      return;
    }
    setLoading(true);
    apiFetch(path).then(
      (answer) => {
        if (mine !== ticket.current) return;
        const value = latest.current.normalise(answer);
        setData(value);
        setFailure(null);
        setLoading(false);
        latest.current.onAnswer?.(value, path);
      },
      (error: unknown) => {
        if (mine !== ticket.current) return;
        setFailure(readFailure(error));
        setLoading(false);
      },
    );
  }, [path]);

  useEffect(() => {
    read();
    return () => {
      ticket.current++;
    };
  }, [read]);
  useVisibleAgain(read);
  return { data, failure, loading, reload: read };
}

export interface PeriodChoiceProps {
  state: PeriodState;
  /** The period shown now, which "Custom range…" starts from. */
  shown: FuelPeriod | null;
  label?: string;
  ids: { period: string; from: string; to: string };
  disabled?: boolean;
}

/** The select of periods, with the two days of a custom range and what is wrong with them. */
export function PeriodChoice({ state, shown, label = "Period", ids, disabled = false }: PeriodChoiceProps) {
  const options = periodOptions(state.periods, state.defaultPeriod, state.value);
  const custom = state.value === CUSTOM;
  const problem = state.query.kind === "incomplete" ? state.query.problem : null;
  const note = state.value === "" ? noPayPeriodNote(state.defaultPeriod) : null;
  const chosen = rangeFromValue(state.value);
  return (
    <div className={styles.period}>
      <div className={styles.periodFields}>
        <div className="field">
          <label htmlFor={ids.period}>{label}</label>
          <select id={ids.period} value={state.value} disabled={disabled} onChange={(event) => state.choose(event.target.value, shown)}>
            {options.map((option) => (
              <option key={option.value || "now"} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </div>
        {custom ? (
          <>
            <div className="field">
              <label htmlFor={ids.from}>From</label>
              <input
                id={ids.from}
                type="date"
                value={state.custom.from}
                max={state.custom.to || undefined}
                onChange={(event) => state.setCustom({ ...state.custom, from: event.target.value })}
              />
            </div>
            <div className="field">
              <label htmlFor={ids.to}>To</label>
              <input
                id={ids.to}
                type="date"
                value={state.custom.to}
                min={state.custom.from || undefined}
                onChange={(event) => state.setCustom({ ...state.custom, to: event.target.value })}
              />
            </div>
          </>
        ) : null}
      </div>
      {problem ? (
        <p className={styles.problem} role="alert">
          {problem}
        </p>
      ) : null}
      {note && !chosen ? <p className={styles.note}>{note}</p> : null}
    </div>
  );
}
