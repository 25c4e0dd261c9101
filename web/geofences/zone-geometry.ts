// What a zone map draws, on a sphere of the Earth's mean radius: the warning ring, the
// wedge of the directions that count, the arrow of the heading, and the bearing a click
// on the map names from the pin.

import type { Point } from "./coordinates";

const EARTH_KM = 6371;
const rad = (deg: number) => (deg * Math.PI) / 180;
const deg = (radians: number) => (radians * 180) / Math.PI;

/** An angle in degrees as 0 ≤ a < 360. */
export function normaliseDegrees(angle: number): number {
  const a = angle % 360;
  return a < 0 ? a + 360 : a === 0 ? 0 : a;
}

/** The ring's radius as drawn: 0.5 to 80 km, 20 when it is not a positive number. */
export function drawnRadiusKm(km: number): number {
  if (!(Number.isFinite(km) && km > 0)) return 20;
  return Math.min(80, Math.max(0.5, km));
}

/** The tolerance as drawn: 10° to 90°, 60° when it is not a number. */
export function drawnToleranceDeg(tolerance: number): number {
  if (!Number.isFinite(tolerance)) return 60;
  return Math.min(90, Math.max(10, tolerance));
}

/** The point `km` away from `from` along the initial bearing `bearingDeg` (great circle). */
export function destination(from: Point, bearingDeg: number, km: number): Point {
  const distance = km / EARTH_KM;
  const bearing = rad(bearingDeg);
  const lat1 = rad(from.lat);
  const lon1 = rad(from.lon);
  const lat2 = Math.asin(Math.sin(lat1) * Math.cos(distance) + Math.cos(lat1) * Math.sin(distance) * Math.cos(bearing));
  const lon2 = lon1 + Math.atan2(Math.sin(bearing) * Math.sin(distance) * Math.cos(lat1), Math.cos(distance) - Math.sin(lat1) * Math.sin(lat2));
  return { lat: deg(lat2), lon: ((deg(lon2) + 540) % 360) - 180 };
}

/** The great-circle distance between two points in km. */
export function distanceKm(a: Point, b: Point): number {
  const dLat = rad(b.lat - a.lat);
  const dLon = rad(b.lon - a.lon);
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(rad(a.lat)) * Math.cos(rad(b.lat)) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_KM * Math.asin(Math.min(1, Math.sqrt(h)));
}

/** The initial bearing from `from` to `to`, in whole degrees, 0 to 359. */
export function bearingDeg(from: Point, to: Point): number {
  const lat1 = rad(from.lat);
  const lat2 = rad(to.lat);
  const dLon = rad(to.lon - from.lon);
  const y = Math.sin(dLon) * Math.cos(lat2);
  const x = Math.cos(lat1) * Math.sin(lat2) - Math.sin(lat1) * Math.cos(lat2) * Math.cos(dLon);
  return Math.round(normaliseDegrees(deg(Math.atan2(y, x)))) % 360;
}

/** A click this close to the pin names no direction. */
export const TOO_CLOSE_KM = 0.05;

/** The wedge from the point to the ring's edge across heading ± tolerance, an edge point every 2°. */
export function wedge(point: Point, radiusKm: number, headingDeg: number, toleranceDeg: number): Point[] {
  const km = drawnRadiusKm(radiusKm);
  const tolerance = drawnToleranceDeg(toleranceDeg);
  const edge: Point[] = [];
  for (let offset = -tolerance; offset < tolerance; offset += 2) edge.push(destination(point, headingDeg + offset, km));
  edge.push(destination(point, headingDeg + tolerance, km));
  return [point, ...edge, point];
}

/** The heading's arrow: the shaft from the point to 0.92 of the radius, and its two barbs at ±150°. */
export function arrow(point: Point, radiusKm: number, headingDeg: number): { shaft: [Point, Point]; head: [Point, Point, Point] } {
  const km = drawnRadiusKm(radiusKm);
  const tip = destination(point, headingDeg, 0.92 * km);
  const barb = 0.1656 * km;
  return { shaft: [point, tip], head: [destination(tip, headingDeg + 150, barb), tip, destination(tip, headingDeg - 150, barb)] };
}
