"use client";

// The trailer question on the driver's dashboard: is that trailer still on, did he drop
// it, which one did he hook up, with where he was when he said so.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { AgeChip } from "@/units/age-chip";
import { readUnitLocation } from "@/units/unit-detail-model";
import {
  hookUpLabel,
  loadRecentTrailers,
  normalTrailerNumber,
  rememberTrailer,
  sourceInOwnWords,
  trailerNumberComplaint,
  trailerSuggestions,
  truckStateLine,
} from "@/units/trailer-model";
import {
  FIRST_QUESTION,
  LOCATION_OFF,
  LOOKUP_MS,
  TRAILER_PLACEHOLDER,
  atMost,
  dropLine,
  eventFailure,
  headingOf,
  idleChoices,
  lookUpPosition,
  readEventResult,
  readTrailerState,
  suggestionLines,
  trailerEvent,
  type EventPosition,
  type IdleChoice,
  type TrailerState,
} from "./trailer-card-model";
import styles from "./dashboard.module.css";

type Mode = "idle" | "hook" | "confirm";
type Result = { text: string; tone: "amber" | "green" | "red"; offerAnother?: boolean };

export interface TrailerCardProps {
  /** The device's position service; null where there is none. */
  geolocation?: Pick<Geolocation, "getCurrentPosition"> | null;
}

function deviceGeolocation(): Pick<Geolocation, "getCurrentPosition"> | null {
  return typeof navigator !== "undefined" && navigator.geolocation ? navigator.geolocation : null;
}

export function TrailerCard({ geolocation = deviceGeolocation() }: TrailerCardProps) {
  const [state, setState] = useState<TrailerState | null>(null);
  const [mode, setMode] = useState<Mode>("idle");
  const [typed, setTyped] = useState("");
  const [complaint, setComplaint] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const [result, setResult] = useState<Result | null>(null);
  const [locationOff, setLocationOff] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  const [recent, setRecent] = useState<string[]>([]);
  const lookup = useRef<Promise<EventPosition | null> | null>(null);
  const busy = useRef(false);
  const field = useRef<HTMLInputElement>(null);
  const gone = useRef(false);

  useEffect(() => {
    gone.current = false;
    setRecent(loadRecentTrailers());
    apiFetch("/trailers/mine").then(
      (answer) => !gone.current && setState(readTrailerState(answer)),
      () => undefined,
    );
    const clock = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => {
      gone.current = true;
      window.clearInterval(clock);
    };
  }, []);

  useEffect(() => {
    if (mode === "hook") field.current?.focus();
  }, [mode]);

  if (!state) return null;
  const unitId = state.unitId;

  const startLookup = () => {
    lookup.current = lookUpPosition({
      geolocation,
      truckLocation: async () => readUnitLocation(await apiFetch(`/units/${encodeURIComponent(unitId)}/location`)),
      onRefused: () => !gone.current && setLocationOff(true),
      now: Date.now,
    });
  };

  const open = (next: Mode) => {
    setMode(next);
    setResult(null);
    setComplaint(null);
    if (next === "hook") setTyped("");
    startLookup();
  };

  const send = async (action: "hook" | "drop", number: string | null, withPosition: boolean) => {
    if (busy.current) return;
    busy.current = true;
    setSending(true);
    setResult(null);
    try {
      const position = withPosition && lookup.current ? await atMost(lookup.current, LOOKUP_MS) : null;
      const body = trailerEvent(unitId, action, number, position, Date.now());
      const answer = readEventResult(await apiFetch("/trailers/events", { method: "POST", body: JSON.stringify(body) }));
      if (gone.current) return;
      if (answer.current) setState(answer.current);
      if (action === "hook" && body.trailerNumber) {
        rememberTrailer(body.trailerNumber);
        setRecent(loadRecentTrailers());
      }
      setMode("idle");
      setLocationOff(false);
      if (answer.superseded) setResult({ text: answer.note!, tone: "amber", offerAnother: true });
      else if (answer.note) setResult({ text: answer.note, tone: "green" });
    } catch (error) {
      if (gone.current) return;
      startLookup();
      setResult({ text: eventFailure(error), tone: "red" });
    } finally {
      busy.current = false;
      if (!gone.current) setSending(false);
    }
  };

  const choose = (choice: IdleChoice) => {
    if (choice.act === "hook-suggested") void send("hook", state.suggestion, false);
    else if (choice.act === "drop-now") void send("drop", state.suggestion ?? state.trailer?.number ?? null, false);
    else open(choice.act === "confirm-drop" ? "confirm" : "hook");
  };

  const hook = (text: string) => {
    const problem = trailerNumberComplaint(text);
    setComplaint(problem);
    if (!problem) void send("hook", normalTrailerNumber(text), true);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    hook(typed);
  };

  const heading = headingOf(state);
  const line = truckStateLine(state.trailer, state.note, now);
  const saidBy = state.trailer ? (sourceInOwnWords(state.trailer.source) ?? line.saidBy) : null;

  return (
    <section className={`card ${styles.trailer}`} aria-label="Trailer">
      {heading.kind === "suggestion" ? (
        <>
          <p className={styles.trailerHead}>{suggestionLines(heading.number)[0]}</p>
          <p>{suggestionLines(heading.number)[1]}</p>
        </>
      ) : heading.kind === "state" ? (
        <p className={`${styles.trailerHead} ${line.doubtful ? styles.amberText : ""}`}>
          {line.text}
          {state.trailer ? (
            <>
              {" "}
              <AgeChip at={state.trailer.since} now={now} />
              {saidBy ? ` · ${saidBy}` : null}
            </>
          ) : null}
        </p>
      ) : (
        <p className={styles.trailerHead}>{FIRST_QUESTION}</p>
      )}
      {!state.trailer && !result && line.note ? <p className="muted">{line.note}</p> : null}

      {mode === "idle" ? (
        <div className={styles.trailerActions}>
          {idleChoices(state).map((choice) => (
            <button key={choice.label} type="button" className="button" disabled={sending} onClick={() => choose(choice)}>
              {choice.label}
            </button>
          ))}
        </div>
      ) : null}

      {mode === "hook" ? (
        <form className={styles.trailerForm} onSubmit={submit}>
          <div className="field">
            <label htmlFor="trailer-number">Trailer number</label>
            <input
              id="trailer-number"
              ref={field}
              value={typed}
              placeholder={TRAILER_PLACEHOLDER}
              autoCapitalize="characters"
              autoComplete="off"
              onChange={(event) => setTyped(event.target.value.toUpperCase())}
            />
            {complaint ? <p className="field-error">{complaint}</p> : null}
          </div>
          {trailerSuggestions(recent, state.shortcuts).length ? (
            <div className="chip-list">
              {trailerSuggestions(recent, state.shortcuts).map((number) => (
                <button
                  key={number}
                  type="button"
                  className="chip"
                  disabled={sending}
                  onClick={() => {
                    setTyped(number);
                    hook(number);
                  }}
                >
                  {number}
                </button>
              ))}
            </div>
          ) : null}
          <div className={styles.trailerActions}>
            <button type="submit" className="button button-primary" disabled={sending}>
              {sending ? "Sending…" : hookUpLabel(typed)}
            </button>
            <button type="button" className="button" disabled={sending} onClick={() => setMode("idle")}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}

      {mode === "confirm" ? (
        <div>
          <p>{dropLine(state.trailer?.number ?? null)}</p>
          <div className={styles.trailerActions}>
            <button type="button" className="button button-primary" disabled={sending} onClick={() => void send("drop", state.trailer?.number ?? null, true)}>
              {sending ? "Sending…" : "Yes, I dropped it"}
            </button>
            <button type="button" className="button" disabled={sending} onClick={() => setMode("idle")}>
              Cancel
            </button>
          </div>
        </div>
      ) : null}

      {locationOff && mode !== "idle" ? <p className="hint">{LOCATION_OFF}</p> : null}
      {result ? (
        <div className={`notice ${result.tone === "red" ? "notice-error" : result.tone === "amber" ? "notice-warning" : "notice-success"}`} role={result.tone === "red" ? "alert" : "status"}>
          <p>{result.text}</p>
          {result.offerAnother ? (
            <button type="button" className="button button-small" onClick={() => open("hook")}>
              Hook a different trailer
            </button>
          ) : null}
        </div>
      ) : null}
    </section>
  );
}
