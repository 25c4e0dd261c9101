"use client";

// The zone form: where the zone is (typed, pasted, found by name or clicked on the map),
// how far out it warns, which way the trucks must be going, and what the text says.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton, useAction } from "@/shell/form-kit";
import { mapSearchHref } from "@/units/trailer-model";
import { formatCoordinates, readCoordinates, type Point } from "./coordinates";
import { ZoneMap } from "./zone-map";
import {
  DIRECTIONS,
  LOCATION_HINT_UNREAD,
  LOCATION_PLACEHOLDER,
  MESSAGE_MOST,
  NEW_ZONE,
  RADIUS_KM,
  SEARCH_TEXTS,
  SMALL_RADIUS_TEXT,
  TOLERANCE_DEG,
  ZONE_NOT_SAVED,
  coverageText,
  formHeading,
  formOf,
  formTolerance,
  headingChoice,
  isSmallRadius,
  placesPath,
  radiusHint,
  readPlaces,
  zoneBody,
  type AlertZone,
  type DirectionChoice,
  type Place,
  type ZoneForm as Form,
} from "./zones-model";
import styles from "./geofences.module.css";

const OPENSTREETMAP_COPYRIGHT = "https://www.openstreetmap.org/copyright";

const placeLabel = (place: Place) =>
  place.name ? [place.name, place.address].filter(Boolean).join(" — ") : formatCoordinates(place.point);

interface SearchState {
  running: boolean;
  /** The last text a search answered, which is not searched again straight after. */
  answered: string | null;
  places: Place[] | null;
  provider: string | null;
  message: string | null;
}

const NO_SEARCH: SearchState = { running: false, answered: null, places: null, provider: null, message: null };

function PlaceSearch({ onPick }: { onPick: (place: Place) => void }) {
  const [text, setText] = useState("");
  const [search, setSearch] = useState<SearchState>(NO_SEARCH);
  const running = useRef(false);

  const run = async () => {
    const wanted = text.trim();
    if (wanted.length < 3) {
      setSearch((held) => ({ ...held, message: SEARCH_TEXTS.tooShort }));
      return;
    }
    if (running.current || wanted === search.answered) return;
    running.current = true;
    setSearch((held) => ({ ...held, running: true, message: null }));
    try {
      const { places, provider } = readPlaces(await apiFetch(placesPath(wanted)));
      setSearch({ running: false, answered: wanted, places, provider, message: places.length === 0 ? SEARCH_TEXTS.nothing : null });
    } catch (failure) {
      const message = failure instanceof ApiError && failure.status === 429 ? SEARCH_TEXTS.tooMany : refusalText(failure, SEARCH_TEXTS.unreachable);
      setSearch((held) => ({ ...held, running: false, places: null, message }));
    } finally {
      running.current = false;
    }
  };

  return (
    <div className={styles.search}>
      <Field label="Find the place" hint="Type the name of the weigh station and press Enter, then pick it from the list — or click it on the map.">
        {(control) => (
          <div className={styles.searchRow}>
            <input
              {...control}
              type="search"
              placeholder="Perry Port of Entry"
              value={text}
              onChange={(event) => setText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key !== "Enter") return;
                event.preventDefault();
                void run();
              }}
            />
            <button type="button" className="button button-small" disabled={search.running} onClick={() => void run()}>
              {search.running ? "Searching…" : "Search"}
            </button>
          </div>
        )}
      </Field>
      {search.message ? (
        <p className={styles.searchMessage} role="status">
          {search.message}
        </p>
      ) : null}
      {search.places && search.places.length > 0 ? (
        <ul className={styles.places}>
          {search.places.map((place, index) => (
            <li key={`${place.point.lat},${place.point.lon},${index}`}>
              <button type="button" className={styles.place} onClick={() => onPick(place)}>
                {placeLabel(place)}
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      {search.places && search.provider === "openstreetmap" ? (
        <p className="hint">
          Names from ©{" "}
          <a href={OPENSTREETMAP_COPYRIGHT} target="_blank" rel="noopener noreferrer">
            OpenStreetMap
          </a>{" "}
          contributors. A short list there means the map is thin on names, not that the place is missing — click it instead.
        </p>
      ) : null}
    </div>
  );
}

export interface ZoneFormProps {
  /** The zone edited, or null for a new one. */
  zone: AlertZone | null;
  /** The name search is the managers'. */
  canSearch: boolean;
  onSaved: () => void;
  onCancel: () => void;
}

export function ZoneForm({ zone, canSearch, onSaved, onCancel }: ZoneFormProps) {
  const [form, setForm] = useState<Form>(() => (zone ? formOf(zone) : NEW_ZONE));
  const [complaint, setComplaint] = useState<string | null>(null);
  // Grows when the point changes by typing or a search, so the map fits the ring at once.
  const [follow, setFollow] = useState(0);
  const point = readCoordinates(form.location);
  // The form opens above the list: bring it into view, as Edit may be pressed far below it.
  const box = useRef<HTMLFormElement>(null);
  useEffect(() => box.current?.scrollIntoView?.({ block: "start" }), []);
  const change = (fields: Partial<Form>) => setForm((held) => ({ ...held, ...fields }));

  const save = useAction(async () => {
    const made = zoneBody(form, zone !== null);
    if ("complaint" in made) {
      setComplaint(made.complaint);
      return;
    }
    setComplaint(null);
    const path = zone ? `/geofences/${encodeURIComponent(zone.id)}` : "/geofences";
    try {
      await apiFetch(path, { method: zone ? "PATCH" : "POST", body: JSON.stringify(made.body) });
    } catch (failure) {
      throw new Error(refusalText(failure, ZONE_NOT_SAVED));
    }
    onSaved();
  }, ZONE_NOT_SAVED);

  const typeLocation = (location: string) => {
    const before = readCoordinates(form.location);
    const after = readCoordinates(location);
    change({ location });
    if (after && (!before || before.lat !== after.lat || before.lon !== after.lon)) setFollow((n) => n + 1);
  };
  const pick = (place: Place) => {
    change({ location: formatCoordinates(place.point), ...(form.name.trim() === "" && place.name ? { name: place.name } : {}) });
    setFollow((n) => n + 1);
  };
  const moved = (spot: Point) => change({ location: formatCoordinates(spot) });

  const heading = formHeading(form);
  const tolerance = formTolerance(form);
  const radius = Number(form.radius);
  const withDirection = form.direction !== "any";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save.run();
  };

  return (
    <form ref={box} className={`card ${styles.form}`} onSubmit={submit} aria-labelledby="zone-form-title">
      <h2 id="zone-form-title" className="card-title">
        {zone ? "Edit zone" : "New zone"}
      </h2>
      <Field label="Name *" hint="The driver sees this in the text, so name the road as well as the place.">
        {(control) => <input {...control} required placeholder="I-15 NB — Perry Port of Entry" value={form.name} onChange={(event) => change({ name: event.target.value })} />}
      </Field>
      <Field
        label="Location *"
        hint={
          point ? (
            <>
              {formatCoordinates(point)} ·{" "}
              <a href={mapSearchHref(point.lat, point.lon)} target="_blank" rel="noopener noreferrer">
                Check it on Google Maps
              </a>
            </>
          ) : (
            LOCATION_HINT_UNREAD
          )
        }
      >
        {(control) => <input {...control} required placeholder={LOCATION_PLACEHOLDER} value={form.location} onChange={(event) => typeLocation(event.target.value)} />}
      </Field>
      {canSearch ? (
        <PlaceSearch onPick={pick} />
      ) : (
        <div className={styles.search}>
          <p className="field-label">Find the place</p>
          <p className="hint">Click the spot on the map, or paste the coordinates above. The name search is the manager's — it is paid for by the lookup.</p>
        </div>
      )}
      <ZoneMap
        point={point}
        radiusKm={radius}
        headingDeg={heading}
        toleranceDeg={tolerance}
        follow={follow}
        onPoint={moved}
        onHeading={(deg) => change(headingChoice(deg))}
      />
      <Field
        label="Warn this far out (km) *"
        hint={
          <>
            {["How far from the point the text goes out — not the size of the site.", radiusHint(form.radius.trim() === "" ? null : radius)].filter(Boolean).join(" ")}
            {isSmallRadius(radius) ? <span className={styles.smallRadius}>{SMALL_RADIUS_TEXT}</span> : null}
          </>
        }
      >
        {(control) => (
          <input
            {...control}
            type="number"
            required
            min={RADIUS_KM.least}
            max={RADIUS_KM.most}
            step="any"
            value={form.radius}
            onChange={(event) => change({ radius: event.target.value })}
          />
        )}
      </Field>
      <Field
        label="Which way the truck is going"
        hint={
          withDirection
            ? "Trucks traveling any other way get nothing from this zone — which is the point on a scale that only works one side of the highway."
            : "Every truck within the distance above is warned, whichever way it is pointing."
        }
      >
        {(control) => (
          <select {...control} value={form.direction} onChange={(event) => change({ direction: event.target.value as DirectionChoice })}>
            <option value="any">Any direction — warn everybody who comes near</option>
            {DIRECTIONS.map((direction) => (
              <option key={direction.deg} value={String(direction.deg)}>
                {`${direction.label} (${direction.short}, ${direction.deg}°)`}
              </option>
            ))}
            <option value="exact">Exact angle in degrees…</option>
          </select>
        )}
      </Field>
      {form.direction === "exact" ? (
        <Field
          label="Angle in degrees *"
          hint="Clockwise from north: 0 north, 90 east, 180 south, 270 west. For a highway on the diagonal, press “Set which way” on the map and click the road ahead — that fills this in exactly."
        >
          {(control) => <input {...control} type="number" min={0} max={360} step="any" placeholder="352" value={form.angle} onChange={(event) => change({ angle: event.target.value })} />}
        </Field>
      ) : null}
      {withDirection ? (
        <Field
          label="How far off that still counts (±°)"
          hint={`Covers ${heading === null ? "—" : coverageText(heading, tolerance)}. 60° leaves room for the ramp and the curve onto the scale, which swing a truck well off the line of the road.`}
        >
          {(control) => (
            <input
              {...control}
              type="number"
              min={TOLERANCE_DEG.least}
              max={TOLERANCE_DEG.most}
              step="any"
              value={form.tolerance}
              onChange={(event) => change({ tolerance: event.target.value })}
            />
          )}
        </Field>
      ) : null}
      <Field label="Message" hint="Read on a phone on a dash by somebody driving — keep it to one line. Blank sends the standard text, which names this zone.">
        {(control) => (
          <textarea
            {...control}
            rows={2}
            maxLength={MESSAGE_MOST}
            placeholder="Leave blank for the standard walk-around wording."
            value={form.message}
            onChange={(event) => change({ message: event.target.value })}
          />
        )}
      </Field>
      <label className={styles.checkbox}>
        <input type="checkbox" checked={form.active} onChange={(event) => change({ active: event.target.checked })} /> Warning drivers
      </label>
      {complaint || save.error ? (
        <p className="field-error" role="alert">
          {complaint ?? save.error}
        </p>
      ) : null}
      <div className="form-actions">
        <SubmitButton busy={save.busy} busyLabel="Saving…">
          Save
        </SubmitButton>
        <button type="button" className="button" onClick={onCancel} disabled={save.busy}>
          Cancel
        </button>
      </div>
    </form>
  );
}
