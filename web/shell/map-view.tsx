"use client";
// A map view on Leaflet. The map code (Leaflet and its style sheet) is loaded when the first
// map opens, never before; until then, and while it loads, the box says so. A start that is
// not a place on the map, or map code that cannot load, shows the fallback instead.

import type { Map as LeafletMap } from "leaflet";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { NONE } from "./formats";
import { MOST_TILE_ZOOM } from "./map-tiles";
import type { MapStart } from "./leaflet-map";
import styles from "./map-view.module.css";

type MapCode = typeof import("./leaflet-map");
type Leaflet = MapCode["leaflet"];

let mapCode: Promise<MapCode> | null = null;

/** The map code, loaded once; a failed load is tried again by the next map. */
export function loadMapCode(): Promise<MapCode> {
  mapCode ??= import("./leaflet-map").catch((error: unknown) => {
    mapCode = null;
    throw error;
  });
  return mapCode;
}

const within = (value: unknown, most: number): value is number =>
  typeof value === "number" && Number.isFinite(value) && Math.abs(value) <= most;

/** The map's start when `center` is [latitude, longitude] and `zoom` a zoom level, else null. */
export function mapStart(center: unknown, zoom: unknown, wheelZoom = true): MapStart | null {
  if (!Array.isArray(center) || center.length !== 2) return null;
  const [lat, lon] = center;
  if (!within(lat, 90) || !within(lon, 180)) return null;
  if (!(typeof zoom === "number" && Number.isInteger(zoom) && zoom >= 0 && zoom <= MOST_TILE_ZOOM)) return null;
  return { lat, lon, zoom, wheelZoom };
}

export interface MapViewProps {
  /** Where the map starts: [latitude, longitude]. Later moves go through the map itself. */
  center: unknown;
  /** The zoom it starts at, 0 to 19. */
  zoom: unknown;
  /** Whether the mouse wheel zooms it (Leaflet's default: yes). */
  wheelZoom?: boolean;
  /** What the map is called for assistive technology. */
  label: string;
  /** Called once the map is drawn, with the map and Leaflet; may return its own cleanup. */
  onReady?: (map: LeafletMap, leaflet: Leaflet) => void | (() => void);
  /** Shown while the map code loads. */
  loading?: ReactNode;
  /** Shown when there is no map to show; "—" by default. */
  fallback?: ReactNode;
  className?: string;
}

export function MapView({
  center,
  zoom,
  wheelZoom = true,
  label,
  onReady,
  loading = "Loading the map…",
  fallback = NONE,
  className,
}: MapViewProps) {
  const box = useRef<HTMLDivElement>(null);
  const ready = useRef(onReady);
  ready.current = onReady;
  const start = mapStart(center, zoom, wheelZoom);
  const [shown, setShown] = useState<"loading" | "drawn" | "failed">("loading");
  // The map is made once from its start; a page moves it through the map onReady gives.
  const startKey = start ? `${start.lat},${start.lon},${start.zoom},${start.wheelZoom}` : null;

  useEffect(() => {
    if (!start) return;
    let gone = false;
    let map: LeafletMap | null = null;
    let cleanup: void | (() => void);
    setShown("loading");
    loadMapCode().then(
      (code) => {
        if (gone || !box.current) return;
        try {
          map = code.createMap(box.current, start);
          cleanup = ready.current?.(map, code.leaflet);
          setShown("drawn");
        } catch {
          map?.remove();
          map = null;
          setShown("failed");
        }
      },
      () => {
        if (!gone) setShown("failed");
      },
    );
    return () => {
      gone = true;
      try {
        if (typeof cleanup === "function") cleanup();
      } catch {
        // The page's own cleanup failing must not keep the map alive.
      }
      map?.remove();
    };
    // `start` changes only with its key.
  }, [startKey]);

  const frame = className ? `${styles.frame} ${className}` : styles.frame;
  if (!start || shown === "failed") {
    return (
      <div className={frame}>
        <div className={styles.note}>{fallback}</div>
      </div>
    );
  }
  return (
    <div className={frame}>
      <div ref={box} className={styles.map} role="region" aria-label={label} />
      {shown === "loading" && (
        <div className={styles.note} role="status">
          {loading}
        </div>
      )}
    </div>
  );
}
