"use client";

// "Find load": the figures of a DAT One search for a truck, to copy across; the
// search itself is run there by the dispatcher.

import { useId, useState } from "react";
import { NEW_TAB } from "@/shell/brand";
import { CopyButton } from "@/shell/copy-button";
import type { Board, BoardRow } from "./board-model";
import {
  DESTINATION_RADIUS_MI,
  EQUIPMENT,
  LOAD_BOARD_ADDRESS,
  ORIGIN_RADIUS_MI,
  copyAllText,
  pickupDate,
  readPlace,
  searchOrigin,
  type Equipment,
} from "./board-edit-model";
import { formatBoardTime } from "./board-formats";
import styles from "./dispatch.module.css";

export interface LoadSearchProps {
  row: BoardRow;
  board: Board;
  now: number;
  home: string;
  onClose: () => void;
}

export function LoadSearch({ row, board, now, home, onClose }: LoadSearchProps) {
  const zone = board.timeZone;
  const origin = searchOrigin(row);
  const [changed, setChanged] = useState<string | null>(null);
  const [changing, setChanging] = useState(false);
  const [city, setCity] = useState("");
  const [state, setState] = useState("");
  const [complaint, setComplaint] = useState<string | null>(null);
  const [equipment, setEquipment] = useState<Equipment>("Van");
  const cityId = useId();
  const stateId = useId();
  if (!origin) return null;

  const from = changed ?? origin.place;
  const pickup = pickupDate(row, zone);

  const use = () => {
    const place = readPlace(city, state);
    if (place.kind === "refused") {
      setComplaint(place.message);
      return;
    }
    setChanged(place.kind === "place" ? `${place.city}, ${place.state}` : null);
    setChanging(false);
    setComplaint(null);
  };

  return (
    <section className={styles.loadSearch} aria-label={`Find a load for truck ${row.truckNumber}`}>
      <div className={styles.loadSearchHead}>
        <h3 className={styles.loadSearchTitle}>Find a load for truck {row.truckNumber}</h3>
        {row.availableAt ? <span>Free: {formatBoardTime(row.availableAt, zone, now)}</span> : null}
        <span className="muted">Prepared for DAT One — run the search there yourself. We don't search DAT automatically.</span>
      </div>
      <dl className={styles.searchFigures}>
        <div>
          <dt>Origin</dt>
          <dd>
            <span className={styles.figure}>{from}</span>{" "}
            <span className="muted">
              within {ORIGIN_RADIUS_MI} mi{origin.typed && !changed ? " · typed" : ""}
            </span>
            <span className={styles.figureActions}>
              <CopyButton text={from} name="Copy origin" />
              <button type="button" className="button button-small" aria-label="Change the origin of this search" onClick={() => setChanging(true)}>
                Change
              </button>
            </span>
            {changed ? (
              <span className={styles.searchNote}>
                for this search only — the board keeps {origin.place}{" "}
                <button type="button" className="button button-quiet button-small" aria-label={`Search from ${origin.place} again`} onClick={() => setChanged(null)}>
                  Reset
                </button>
              </span>
            ) : null}
            {changing ? (
              <span className={styles.originForm}>
                <label htmlFor={cityId}>City</label>
                <input id={cityId} type="text" value={city} maxLength={60} onChange={(event) => setCity(event.target.value)} />
                <label htmlFor={stateId}>State</label>
                <input id={stateId} type="text" className={styles.stateInput} value={state} maxLength={2} onChange={(event) => setState(event.target.value.toUpperCase())} />
                <button type="button" className="button button-small" onClick={use}>
                  Use
                </button>
                <button
                  type="button"
                  className="button button-quiet button-small"
                  onClick={() => {
                    setChanging(false);
                    setComplaint(null);
                  }}
                >
                  Cancel
                </button>
                {complaint ? (
                  <span className={styles.cellError} role="alert">
                    {complaint}
                  </span>
                ) : null}
              </span>
            ) : null}
          </dd>
        </div>
        <div>
          <dt>Destination</dt>
          <dd>
            <span className={styles.figure}>{home}</span>{" "}
            <span className="muted">within {DESTINATION_RADIUS_MI} mi · clear the destination in DAT to search anywhere</span>
            <span className={styles.figureActions}>
              <CopyButton text={home} name="Copy destination" />
            </span>
          </dd>
        </div>
        {pickup ? (
          <div>
            <dt>Pickup date</dt>
            <dd>
              <span className={styles.figure}>{pickup}</span>
              <span className={styles.figureActions}>
                <CopyButton text={pickup} name="Copy pickup date" />
              </span>
            </dd>
          </div>
        ) : null}
        <div>
          <dt>Equipment</dt>
          <dd className={styles.toggles} role="group" aria-label="Equipment">
            {EQUIPMENT.map((kind) => (
              <button key={kind} type="button" className={`button button-small ${styles.toggle}`} aria-pressed={equipment === kind} onClick={() => setEquipment(kind)}>
                {kind}
              </button>
            ))}
          </dd>
        </div>
      </dl>
      <div className={styles.searchActions}>
        <CopyButton text={copyAllText(from, home, pickup, equipment)} label="Copy all" />
        <a className="button button-primary button-small" href={LOAD_BOARD_ADDRESS} {...NEW_TAB}>
          Open DAT One
        </a>
        <button type="button" className="button button-quiet button-small" onClick={onClose}>
          Close
        </button>
      </div>
    </section>
  );
}
