"use client";

// The zone form's map: the pin, its warning ring and, with a direction, the wedge of the
// headings that count and the heading's arrow. A click moves the pin, or in "Set which way"
// names the heading from the pin towards the spot clicked.

import type { LatLngExpression, LayerGroup, LeafletMouseEvent, Map as LeafletMap } from "leaflet";
import { useEffect, useRef, useState } from "react";
import { MapView } from "@/shell/map-view";
import type { Point } from "./coordinates";
import { TOO_CLOSE_KM, arrow, bearingDeg, destination, distanceKm, drawnRadiusKm, drawnToleranceDeg, wedge } from "./zone-geometry";
import styles from "./geofences.module.css";

type Leaflet = typeof import("leaflet");

const START: [number, number] = [39.32, -111.09];
const START_ZOOM = 6;
const PIN = "#1c5365";
const HEADING = "#b45309";
const FIT_AFTER_RADIUS_MS = 400;

export const MAP_HINTS = {
  direction: "Click the road ahead of the pin, the way the trucks you want to warn are driving.",
  point: "Click the map to move the pin, or drag it. The ring is how far out the driver gets the text.",
  none: "Click the map where the scale house is, or find it by name above.",
  tooClose: "That was too close to the pin to tell a direction from. Click further along the road.",
} as const;

const PIN_HTML = `<svg xmlns="http://www.w3.org/2000/svg" width="28" height="40" viewBox="0 0 28 40" aria-hidden="true"><path d="M14 1C7 1 1.5 6.5 1.5 13.3 1.5 22.6 14 39 14 39s12.5-16.4 12.5-25.7C26.5 6.5 21 1 14 1z" fill="${PIN}" stroke="#fff" stroke-width="2"/><circle cx="14" cy="13.5" r="4.6" fill="#fff"/></svg>`;

const latLng = (point: Point): LatLngExpression => [point.lat, point.lon];

export interface ZoneMapProps {
  point: Point | null;
  radiusKm: number;
  headingDeg: number | null;
  toleranceDeg: number;
  /** Grows whenever the point changed by typing or a search: the view then fits the ring at once. */
  follow: number;
  /** The pin moved on the map, by a click or a drag. */
  onPoint: (point: Point) => void;
  onHeading: (headingDeg: number) => void;
}

export function ZoneMap({ point, radiusKm, headingDeg, toleranceDeg, follow, onPoint, onHeading }: ZoneMapProps) {
  const [map, setMap] = useState<{ map: LeafletMap; leaflet: Leaflet } | null>(null);
  const [mode, setMode] = useState<"point" | "direction">("point");
  const [tooClose, setTooClose] = useState(false);
  const layers = useRef<LayerGroup | null>(null);
  // What a click reads: the mode and the pin as they are now.
  const latest = useRef({ mode, point, onPoint, onHeading });
  latest.current = { mode, point, onPoint, onHeading };

  const onReady = (made: LeafletMap, leaflet: Leaflet) => {
    layers.current = leaflet.layerGroup().addTo(made);
    made.on("click", (event: LeafletMouseEvent) => {
      const now = latest.current;
      const spot = event.latlng.wrap();
      const clicked = { lat: spot.lat, lon: spot.lng };
      if (now.mode === "point") {
        now.onPoint(clicked);
        return;
      }
      if (!now.point) return;
      if (distanceKm(now.point, clicked) < TOO_CLOSE_KM) {
        setTooClose(true);
        return;
      }
      setTooClose(false);
      setMode("point");
      now.onHeading(bearingDeg(now.point, clicked));
    });
    setMap({ map: made, leaflet });
    return () => {
      layers.current = null;
      setMap(null);
    };
  };

  // Leaving the point or moving it ends the choice of a direction.
  const pointKey = point ? `${point.lat},${point.lon}` : null;
  useEffect(() => {
    setMode("point");
    setTooClose(false);
  }, [pointKey]);

  // The view fits the ring: at once when the point was typed or searched, a moment after the radius changed.
  const fit = () => {
    const current = latest.current.point;
    if (!map || !current) return;
    const km = drawnRadiusKm(radiusKm);
    const edges = [0, 90, 180, 270].map((bearing) => latLng(destination(current, bearing, km)));
    map.map.fitBounds(map.leaflet.latLngBounds(edges), { padding: [24, 24], maxZoom: 15, animate: false });
  };
  const fitter = useRef(fit);
  fitter.current = fit;
  useEffect(() => fitter.current(), [map, follow]);
  const firstRadius = useRef(true);
  useEffect(() => {
    if (firstRadius.current) {
      firstRadius.current = false;
      return;
    }
    const timer = setTimeout(() => fitter.current(), FIT_AFTER_RADIUS_MS);
    return () => clearTimeout(timer);
  }, [radiusKm]);

  useEffect(() => {
    const group = layers.current;
    if (!map || !group) return;
    const { leaflet } = map;
    group.clearLayers();
    if (!point) return;
    const km = drawnRadiusKm(radiusKm);
    leaflet.circle(latLng(point), { radius: km * 1000, color: PIN, weight: 2, fillOpacity: 0.12, interactive: false }).addTo(group);
    if (headingDeg !== null) {
      const tolerance = drawnToleranceDeg(toleranceDeg);
      leaflet.polygon(wedge(point, km, headingDeg, tolerance).map(latLng), { color: HEADING, weight: 1, fillOpacity: 0.18, interactive: false }).addTo(group);
      const { shaft, head } = arrow(point, km, headingDeg);
      leaflet.polyline(shaft.map(latLng), { color: HEADING, weight: 3, interactive: false }).addTo(group);
      leaflet.polyline(head.map(latLng), { color: HEADING, weight: 3, interactive: false }).addTo(group);
    }
    const icon = leaflet.divIcon({ className: styles.pin, html: PIN_HTML, iconSize: [28, 40], iconAnchor: [14, 39] });
    const pin = leaflet.marker(latLng(point), { icon, draggable: true, title: "Drag to move the zone", alt: "Zone pin" }).addTo(group);
    pin.on("dragend", () => {
      const moved = pin.getLatLng().wrap();
      latest.current.onPoint({ lat: moved.lat, lon: moved.lng });
    });
  }, [map, point?.lat, point?.lon, radiusKm, headingDeg, toleranceDeg]);

  const hint = tooClose ? MAP_HINTS.tooClose : mode === "direction" ? MAP_HINTS.direction : point ? MAP_HINTS.point : MAP_HINTS.none;
  return (
    <div className={styles.mapBox}>
      <div className={styles.modes} role="group" aria-label="What a click on the map does">
        <button type="button" className="button button-small" aria-pressed={mode === "point"} onClick={() => setMode("point")}>
          Move the place
        </button>
        <button
          type="button"
          className="button button-small"
          aria-pressed={mode === "direction"}
          disabled={!point}
          onClick={() => {
            setTooClose(false);
            setMode("direction");
          }}
        >
          Set which way
        </button>
      </div>
      <p className={tooClose ? styles.mapWarning : "hint"} role={tooClose ? "alert" : undefined}>
        {hint}
      </p>
      <MapView center={START} zoom={START_ZOOM} wheelZoom={false} label="Zone map" onReady={onReady} className={styles.map} />
    </div>
  );
}
