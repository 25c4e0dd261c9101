// A point as people paste it: a map link, degrees, minutes and seconds with hemisphere
// letters, or two decimal numbers; written back as "lat, lon".

import { coordinatesText } from "@/units/trailer-model";

export interface Point {
  lat: number;
  lon: number;
}

type Axis = "lat" | "lon";

interface Value {
  value: number;
  axis: Axis | null;
}

const NUMBER = String.raw`\d+(?:\.\d+)?`;
const SIGNED = String.raw`[-+]?\d+(?:\.\d+)?`;

/** The value a hemisphere letter gives `magnitude`: its axis, and negative south and west. */
function withHemisphere(magnitude: number, letter: string | undefined): Value {
  if (!letter) return { value: magnitude, axis: null };
  const upper = letter.toUpperCase();
  const axis: Axis = upper === "N" || upper === "S" ? "lat" : "lon";
  return { value: upper === "S" || upper === "W" ? -Math.abs(magnitude) : Math.abs(magnitude), axis };
}

/** Two values as a point: the letters decide the axes (a longitude first is swapped back). */
function pointOf(first: Value, second: Value): Point | null {
  if (first.axis !== null && first.axis === second.axis) return null;
  const swapped = first.axis === "lon" || second.axis === "lat";
  const [lat, lon] = swapped ? [second.value, first.value] : [first.value, second.value];
  return inRange(lat, lon);
}

function inRange(lat: number, lon: number): Point | null {
  if (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) return null;
  return { lat, lon };
}

const PAIR = new RegExp(String.raw`^\s*(${SIGNED})\s*,\s*(${SIGNED})\s*$`);
const PARAMETER = /[?&](?:q|query|ll|center|destination|daddr)=([^&#]*)/gi;
const PLACE_PART = new RegExp(String.raw`!3d(${SIGNED})!4d(${SIGNED})`);
const AT_PART = new RegExp(String.raw`@(${SIGNED}),(${SIGNED})`);

function fromLink(text: string): Point | null {
  for (const [, raw] of text.matchAll(PARAMETER)) {
    let value: string;
    try {
      value = decodeURIComponent(raw.replace(/\+/g, " "));
    } catch {
      continue;
    }
    const pair = PAIR.exec(value);
    const point = pair ? inRange(Number(pair[1]), Number(pair[2])) : null;
    if (point) return point;
  }
  for (const part of [PLACE_PART, AT_PART]) {
    const match = part.exec(text);
    const point = match ? inRange(Number(match[1]), Number(match[2])) : null;
    if (point) return point;
  }
  return null;
}

// Degrees with their sign, optional minutes (prime, apostrophe or closing single quote),
// optional seconds (double prime, straight or closing double quote, or two apostrophes),
// and the hemisphere letter.
const DMS_VALUE = String.raw`(${NUMBER})\s*°\s*(?:(${NUMBER})\s*(?:′|'(?!')|’)\s*)?(?:(${NUMBER})\s*(?:″|"|”|''|′′)\s*)?([NSEWnsew])`;
const DMS = new RegExp(String.raw`^${DMS_VALUE}[\s,]+${DMS_VALUE}$`);

function fromDegreesMinutesSeconds(text: string): Point | null {
  const match = DMS.exec(text);
  if (!match) return null;
  const value = (at: number): Value | null => {
    const [degrees, minutes, seconds, letter] = match.slice(at, at + 4);
    const m = minutes === undefined ? 0 : Number(minutes);
    const s = seconds === undefined ? 0 : Number(seconds);
    if (m >= 60 || s >= 60) return null;
    return withHemisphere(Number(degrees) + m / 60 + s / 3600, letter);
  };
  const first = value(1);
  const second = value(5);
  return first && second ? pointOf(first, second) : null;
}

// A decimal number with an optional degree sign, and a hemisphere letter before or after it.
const DECIMAL_VALUE = String.raw`(?:([NSEWnsew])\s*(${SIGNED})\s*°?|(${SIGNED})\s*°?\s*([NSEWnsew])?)`;
const DECIMALS = new RegExp(String.raw`^${DECIMAL_VALUE}(?:\s*,\s*|\s+)${DECIMAL_VALUE}$`);

function fromDecimals(text: string): Point | null {
  const match = DECIMALS.exec(text);
  if (!match) return null;
  const value = (at: number): Value => {
    const [before, number, bare, after] = match.slice(at, at + 4);
    return before ? withHemisphere(Number(number), before) : withHemisphere(Number(bare), after);
  };
  return pointOf(value(1), value(5));
}

/** The point a pasted or typed text names, or null. */
export function readCoordinates(input: unknown): Point | null {
  if (typeof input !== "string") return null;
  const text = input.trim();
  if (text === "") return null;
  return fromLink(text) ?? fromDegreesMinutesSeconds(text) ?? fromDecimals(text);
}

/** "41.3521, -112.0289": at most six decimals. */
export function formatCoordinates(point: Point): string {
  return coordinatesText(point.lat, point.lon);
}

function degreesMinutesSeconds(value: number, positive: string, negative: string): string {
  const whole = Math.abs(value);
  let degrees = Math.floor(whole);
  let minutes = Math.floor((whole - degrees) * 60);
  let seconds = Math.round(((whole - degrees) * 60 - minutes) * 600) / 10;
  if (seconds >= 60) {
    seconds = 0;
    minutes += 1;
  }
  if (minutes >= 60) {
    minutes = 0;
    degrees += 1;
  }
  return `${degrees}°${minutes}′${String(seconds)}″${value < 0 ? negative : positive}`;
}

/** The point in degrees, minutes and seconds (to a tenth) with hemisphere letters: 41°21′7.6″N 112°1′44″W. */
export function formatDegreesMinutesSeconds(point: Point): string {
  return `${degreesMinutesSeconds(point.lat, "N", "S")} ${degreesMinutesSeconds(point.lon, "E", "W")}`;
}
