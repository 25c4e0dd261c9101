// Leaflet and its style sheet: loaded only when a map opens, so no page that shows none
// carries them.
import * as L from "leaflet";
import "leaflet/dist/leaflet.css";
import { MOST_TILE_ZOOM, TILE_CREDIT, mapTileAddress } from "./map-tiles";

export interface MapStart {
  lat: number;
  lon: number;
  zoom: number;
  wheelZoom: boolean;
}

export const leaflet = L;

/** A map in `element` over the configured tiles, with their credit. */
export function createMap(element: HTMLElement, start: MapStart): L.Map {
  const map = L.map(element, {
    center: [start.lat, start.lon],
    zoom: start.zoom,
    maxZoom: MOST_TILE_ZOOM,
    scrollWheelZoom: start.wheelZoom,
    attributionControl: false,
  });
  // No prefix: the credit the tiles require, and no outside link beside it.
  L.control.attribution({ prefix: false }).addTo(map);
  L.tileLayer(mapTileAddress(), { maxZoom: MOST_TILE_ZOOM, attribution: TILE_CREDIT }).addTo(map);
  return map;
}
