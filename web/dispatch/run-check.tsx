"use client";

// "Does he take this run?": one driver or every driver against a driving time,
// or one driver against a destination measured by road from his truck.

import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { DriverSelect } from "@/shell/driver-select";
import { apiErrorText } from "@/shell/error-text";
import { StatusChip } from "@/shell/status-chip";
import { VERDICTS, TIGHT_TEXT, advisoryOf, formatHosDuration, hosAge, isStale, staleNotice, type HoursMode } from "./hos-formats";
import {
  answerOrder,
  placeLabel,
  placeDetail,
  readCheckAnswer,
  readPlaces,
  readRunAnswer,
  rowLimits,
  showsItsWork,
  type AnswerRow,
  type CheckAnswer,
  type DriverRow,
  type HoursHead,
  type Place,
  type RunAnswer,
} from "./hos-model";
import { DESTINATION_HINT, DOCK_HINT, RUN_CHECK_INTRO, answerRunwayCaption, runwayDaysLine } from "./hours-model";
import {
  CHECK_FAILED,
  DURATION_HINT,
  NOBODY_ANSWERED,
  NOTHING_FOR_DRIVER,
  NO_PLACE_FOUND,
  OPENSTREETMAP_NOTE,
  PLACE_SEARCH_DELAY_MS,
  SEARCH_UNREACHABLE,
  TIGHT_ANSWER,
  TOO_MANY_SEARCHES,
  checkStaleText,
  checkSummary,
  countedPlace,
  itemAge,
  placesPath,
  planRunCheck,
  routeBoxLines,
  runStaleText,
  shownVerdict,
  runSummary,
  wantsPlaceSearch,
} from "./run-check-model";
import styles from "./hours.module.css";

type Result =
  | { kind: "check"; answer: CheckAnswer; asked: string; notice: string | null }
  | { kind: "run"; answer: RunAnswer; asked: string | null; place: Place };

interface Search {
  places: Place[];
  note: string | null;
  looking: boolean;
}

const NO_SEARCH: Search = { places: [], note: null, looking: false };

function AnswerItem({ row, head, mode, now, staleSaid }: { row: AnswerRow; head: HoursHead; mode: HoursMode; now: number; staleSaid: boolean }) {
  const age = itemAge(row, head, now);
  const stale = isStale(age, head.staleAfterSec);
  const verdict = VERDICTS[shownVerdict(row, head, now)];
  const tight = rowLimits(row, mode).tight;
  const caption = answerRunwayCaption(row);
  const days = runwayDaysLine(row.runway);
  return (
    <li className={`card ${styles.answer}`}>
      <header className={styles.driverHead}>
        <h4 className={styles.driverName}>{row.name}</h4>
        <StatusChip status={verdict} />
      </header>
      {row.headline && !stale ? <p className={styles.headline}>{row.headline}</p> : null}
      <ul className={styles.work}>
        {showsItsWork(row, mode).map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
      {tight ? <p className={styles.tight}>{TIGHT_TEXT}</p> : null}
      {stale && !staleSaid ? <p className={styles.stale}>{staleNotice(age)}</p> : null}
      {caption || days ? (
        <p className={styles.small}>
          {caption}
          {caption && days ? " " : ""}
          {days}
        </p>
      ) : null}
      {head.caveats.length === 0 ? row.caveats.map((caveat) => <p key={caveat} className={styles.small}>{caveat}</p>) : null}
      {tight ? <p className={styles.small}>{TIGHT_ANSWER}</p> : null}
    </li>
  );
}

function Caveats({ head }: { head: HoursHead }) {
  return (
    <>
      {head.caveats.map((caveat) => (
        <p key={caveat} className={styles.small}>
          {caveat}
        </p>
      ))}
      <p className={styles.advisory}>{advisoryOf(head.advisory)}</p>
    </>
  );
}

function CheckResult({ result, mode, now }: { result: Extract<Result, { kind: "check" }>; mode: HoursMode; now: number }) {
  const { answer } = result;
  const headAge = hosAge(answer.asOf, now);
  const stale = isStale(headAge, answer.staleAfterSec);
  const ordered = answerOrder(answer.answers, mode, (row) => shownVerdict(row, answer, now));
  return (
    <div className={styles.result} aria-live="polite">
      {result.notice ? <p className="notice notice-warning">{result.notice}</p> : null}
      {answer.answers.length > 0 ? <p className={styles.summary}>{checkSummary(answer.answers.length, result.asked)}</p> : null}
      {stale ? <p className={styles.stale}>{checkStaleText(headAge)}</p> : null}
      {answer.answers.length === 0 ? (
        <p>{NOBODY_ANSWERED}</p>
      ) : (
        <ol className={styles.answers}>
          {ordered.map((row, index) => (
            <AnswerItem key={`${row.motiveDriverId ?? row.name}-${index}`} row={row} head={answer} mode={mode} now={now} staleSaid={stale} />
          ))}
        </ol>
      )}
      <Caveats head={answer} />
    </div>
  );
}

function RunResult({ result, mode, now }: { result: Extract<Result, { kind: "run" }>; mode: HoursMode; now: number }) {
  const { answer } = result;
  const headAge = hosAge(answer.asOf, now);
  const stale = isStale(headAge, answer.staleAfterSec);
  const asked = result.asked ?? (answer.details.route ? formatHosDuration(answer.details.route.roundTripSec) : null);
  return (
    <div className={styles.result} aria-live="polite">
      <div className={styles.routeBox}>
        {routeBoxLines(answer.details, result.place, now).map((line, index) => (
          <p key={index} className={line.amber ? styles.amber : undefined}>
            {line.text}
          </p>
        ))}
      </div>
      {answer.message ? <p>{answer.message}</p> : null}
      {stale ? <p className={styles.stale}>{runStaleText(headAge)}</p> : null}
      {asked ? <p className={styles.summary}>{runSummary(asked)}</p> : null}
      {answer.answer ? (
        <ol className={styles.answers}>
          <AnswerItem row={answer.answer} head={answer} mode={mode} now={now} staleSaid={stale} />
        </ol>
      ) : (
        <p>{NOTHING_FOR_DRIVER}</p>
      )}
      <Caveats head={answer} />
    </div>
  );
}

export function RunCheck({ rows, mode, now }: { rows: readonly DriverRow[]; mode: HoursMode; now: number }) {
  const [destination, setDestination] = useState("");
  const [chosen, setChosen] = useState<Place | null>(null);
  const [search, setSearch] = useState<Search>(NO_SEARCH);
  const lastSearched = useRef<string | null>(null);
  const searchTicket = useRef(0);
  const [driving, setDriving] = useState("");
  const [drivingFromRoute, setDrivingFromRoute] = useState(false);
  const [dock, setDock] = useState("");
  const [driver, setDriver] = useState("");
  const [busy, setBusy] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [result, setResult] = useState<Result | null>(null);
  const ids = { destination: useId(), driving: useId(), driver: useId(), dock: useId(), hint: useId(), list: useId() };
  const drivers = rows.flatMap((row) => (row.motiveDriverId ? [{ id: row.motiveDriverId, name: row.name }] : []));

  useEffect(() => {
    if (!wantsPlaceSearch(destination, lastSearched.current, chosen)) return;
    const timer = setTimeout(() => {
      const mine = ++searchTicket.current;
      lastSearched.current = destination.trim().toLowerCase();
      setSearch({ places: [], note: null, looking: true });
      apiFetch(placesPath(destination)).then(
        (answer) => {
          if (mine !== searchTicket.current) return;
          const found = readPlaces(answer);
          const note = found.places.length === 0 ? NO_PLACE_FOUND : found.provider === "openstreetmap" ? OPENSTREETMAP_NOTE : null;
          setSearch({ places: found.places, note, looking: false });
        },
        (failure: unknown) => {
          if (mine !== searchTicket.current) return;
          setSearch({ places: [], note: failure instanceof ApiError && failure.status === 429 ? TOO_MANY_SEARCHES : SEARCH_UNREACHABLE, looking: false });
        },
      );
    }, PLACE_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [destination, chosen]);

  const choose = (place: Place) => {
    searchTicket.current++;
    setChosen(place);
    setDestination(placeLabel(place));
    setSearch(NO_SEARCH);
    setRefusal(null);
    if (drivingFromRoute) {
      setDriving("");
      setDrivingFromRoute(false);
    }
  };

  const submit = async () => {
    const plan = planRunCheck({ destination, chosen, driving, drivingFromRoute, dock, driver });
    if (plan.kind === "refused") {
      setRefusal(plan.message);
      return;
    }
    setRefusal(null);
    setBusy(true);
    try {
      const answer = await apiFetch(plan.path);
      if (plan.kind === "check") {
        setResult({ kind: "check", answer: readCheckAnswer(answer), asked: plan.asked, notice: plan.notice });
      } else {
        const run = readRunAnswer(answer);
        const place = countedPlace(destination, chosen)!;
        setResult({ kind: "run", answer: run, asked: plan.asked, place });
        const roundTrip = run.details.route?.roundTripSec;
        if (roundTrip !== undefined && (driving.trim() === "" || drivingFromRoute)) {
          setDriving(formatHosDuration(roundTrip));
          setDrivingFromRoute(true);
        }
      }
    } catch (failure) {
      setRefusal(apiErrorText(failure, CHECK_FAILED));
    } finally {
      setBusy(false);
    }
  };

  const onDestinationKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && search.places.length > 0) event.preventDefault();
  };

  return (
    <section id="run-check" className={`card ${styles.runCheck}`} aria-labelledby="run-check-title">
      <h2 id="run-check-title" className="card-title">
        Does he take this run?
      </h2>
      <p className={styles.small}>{RUN_CHECK_INTRO}</p>
      <form
        className={styles.runForm}
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy) void submit();
        }}
      >
        <div className={`field ${styles.destination}`}>
          <label htmlFor={ids.destination}>Destination</label>
          <input
            id={ids.destination}
            type="text"
            autoComplete="off"
            placeholder="Dallas"
            role="combobox"
            aria-expanded={search.places.length > 0}
            aria-controls={ids.list}
            aria-autocomplete="list"
            value={destination}
            onKeyDown={onDestinationKey}
            onChange={(event) => setDestination(event.target.value)}
          />
          {search.looking ? <p className={styles.small}>Looking for that place…</p> : null}
          {search.places.length > 0 ? (
            <ul id={ids.list} className={styles.suggestions} role="listbox" aria-label="Places">
              {search.places.map((place, index) => (
                <li key={`${place.name}-${index}`} role="option" aria-selected={false}>
                  <button type="button" className={styles.suggestion} onClick={() => choose(place)}>
                    <span>{place.name}</span>
                    <span className={styles.small}>{placeDetail(place)}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
          {search.note ? <p className={styles.small}>{search.note}</p> : null}
          <p className="hint">{DESTINATION_HINT}</p>
        </div>
        <div className="field">
          <label htmlFor={ids.driving}>Driving time</label>
          <input
            id={ids.driving}
            type="text"
            autoComplete="off"
            placeholder="13, 6:30 or 6h30"
            aria-describedby={ids.hint}
            value={driving}
            onChange={(event) => {
              setDriving(event.target.value);
              setDrivingFromRoute(false);
            }}
          />
        </div>
        <div className="field">
          <label htmlFor={ids.driver}>Driver</label>
          <DriverSelect control={{ id: ids.driver }} value={driver} onChange={setDriver} drivers={drivers} none="Every driver" extraName={(id) => `Motive driver ${id}`} />
        </div>
        <div className="field">
          <label htmlFor={ids.dock}>Loading / unloading (optional)</label>
          <input id={ids.dock} type="text" autoComplete="off" placeholder="2:00" value={dock} onChange={(event) => setDock(event.target.value)} />
          <p className="hint">{DOCK_HINT}</p>
        </div>
        <div className={styles.checkButton}>
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? "Checking…" : "Check"}
          </button>
        </div>
      </form>
      <p id={ids.hint} className="hint">
        {DURATION_HINT}
      </p>
      {refusal ? (
        <p className="field-error" role="alert">
          {refusal}
        </p>
      ) : null}
      {result?.kind === "check" ? <CheckResult result={result} mode={mode} now={now} /> : null}
      {result?.kind === "run" ? <RunResult result={result} mode={mode} now={now} /> : null}
    </section>
  );
}
