import { describe, expect, it } from "vitest";
import { formatCoordinates, formatDegreesMinutesSeconds, readCoordinates } from "@/geofences/coordinates";
import { arrow, bearingDeg, destination, distanceKm, wedge } from "@/geofences/zone-geometry";
import {
  LOCATION_HINT_UNREAD,
  NEW_ZONE,
  coverageText,
  directionText,
  formOf,
  headingChoice,
  isSmallRadius,
  radiusHint,
  readWarnings,
  readZones,
  recentByZone,
  warningNote,
  warningStatus,
  zoneBody,
  type ZoneWarning,
} from "@/geofences/zones-model";

const PERRY = { lat: 41.3521, lon: -112.0289 };

describe("reading coordinates", () => {
  it.each([
    ["41.3521, -112.0289", PERRY],
    ["  41.3521 -112.0289 ", PERRY],
    ["https://www.google.com/maps/place/Perry/@41.3521,-112.0289,15z", PERRY],
    // The place's own point before the middle of the view.
    ["https://www.google.com/maps/place/Perry/@41.1,-112.9,15z/data=!3d41.3521!4d-112.0289", PERRY],
    ["https://maps.google.com/?q=41.3521%2C-112.0289", PERRY],
    ["https://www.google.com/maps/dir/?api=1&destination=41.3521,-112.0289", PERRY],
    ["https://www.google.com/maps/place/x/data=!3d41.3521!4d-112.0289", PERRY],
    ["N41.3521 W112.0289", PERRY],
    ["41.3521° N, 112.0289° W", PERRY],
    ["N 41.3521 W 112.0289", PERRY],
    ["-112.0289 W, 41.3521 N", PERRY],
    ["112.0289W 41.3521N", PERRY],
    ["41°21′7.6″N 112°1′44″W", { lat: 41.352111, lon: -112.028889 }],
    [`41°21'7.6"N, 112°1'44"W`, { lat: 41.352111, lon: -112.028889 }],
    ["41°21’7.6”N 112°1’44''W", { lat: 41.352111, lon: -112.028889 }],
    ["41°N 112°W", { lat: 41, lon: -112 }],
  ])("%s", (text, want) => {
    const point = readCoordinates(text);
    expect(point).not.toBeNull();
    expect(point!.lat).toBeCloseTo(want.lat, 6);
    expect(point!.lon).toBeCloseTo(want.lon, 6);
  });

  it.each([["41 N, 42 N"], ["112 W 41 E"], ["91, 0"], ["0, 181"], ["Perry Port of Entry"], [""], ["41.35"], ["41°61′N 112°W"], ["https://maps.google.com/?q=Perry"]])("refuses %j", (text) => {
    expect(readCoordinates(text)).toBeNull();
  });

  it("writes a point with at most six decimals, and the sample hint in degrees that read back as the same place", () => {
    expect(formatCoordinates({ lat: 41.35211111, lon: -112.0289 })).toBe("41.352111, -112.0289");
    expect(formatDegreesMinutesSeconds(PERRY)).toBe("41°21′7.6″N 112°1′44″W");
    expect(LOCATION_HINT_UNREAD).toBe(
      "Find it on the map below, or paste the coordinates from Google Maps. A pasted link or 41°21′7.6″N 112°1′44″W work too.",
    );
    expect(formatCoordinates(readCoordinates(formatDegreesMinutesSeconds(PERRY))!)).toBe("41.352111, -112.028889");
  });
});

describe("a zone's texts", () => {
  it.each([
    [{ headingDeg: null, headingToleranceDeg: 60 }, "Any direction", null],
    [{ headingDeg: 0, headingToleranceDeg: 60 }, "Northbound · 0° ±60°", "300° to 60°"],
    [{ headingDeg: 352, headingToleranceDeg: 45 }, "Northbound · 352° ±45°", "307° to 37°"],
    [{ headingDeg: 292.4, headingToleranceDeg: 30 }, "Westbound · 292° ±30°", "262° to 322°"],
    [{ headingDeg: 292.6, headingToleranceDeg: 30 }, "Northwest-bound · 293° ±30°", "263° to 323°"],
    [{ headingDeg: -90, headingToleranceDeg: 60 }, "Westbound · 270° ±60°", "210° to 330°"],
  ])("%j reads %s", (zone, direction, coverage) => {
    expect(directionText(zone)).toBe(direction);
    if (zone.headingDeg !== null) expect(coverageText(zone.headingDeg, zone.headingToleranceDeg)).toBe(coverage);
  });

  it.each([
    [20, "12.4 mi of warning — up to 11 minutes at highway speed.", false],
    [15, "9.3 mi of warning — up to 8 minutes at highway speed.", true],
    [17.5, "10.9 mi of warning — up to 10 minutes at highway speed.", false],
    [0.5, "0.3 mi of warning — up to 1 minute at highway speed.", true],
    [0, null, false],
    [Number.NaN, null, false],
  ])("a radius of %s km", (km, hint, small) => {
    expect(radiusHint(km)).toBe(hint);
    expect(isSmallRadius(km)).toBe(small);
  });
});

describe("the warnings", () => {
  const warning = (fields: Record<string, unknown>): ZoneWarning => readWarnings([{ id: "zw1", ...fields }])[0];

  it.each([
    [{ status: "wrong_direction", headingDeg: 180, geofenceHeadingDeg: 0, geofenceHeadingToleranceDeg: 60 }, "Truck was heading 180° (S); the zone covers 0° ±60°."],
    [{ status: "wrong_direction", headingDeg: 181, geofenceHeadingDeg: 0 }, "Truck was heading 181° (S); the zone covers 0° ±60°."],
    [{ status: "wrong_direction", headingDeg: 100 }, "Truck was heading 100° (E); the zone was aimed elsewhere."],
    [{ status: "wrong_direction", geofenceHeadingDeg: 270, geofenceHeadingToleranceDeg: 45 }, "Not warned — the zone covers 270° ±45°."],
    [{ status: "already_passed", headingDeg: 92 }, "Truck was heading 92° (E), away from the zone — it had already gone past."],
    [{ status: "already_passed" }, "Not warned — the zone was already behind the truck."],
    [{ status: "sent", headingDeg: 4 }, null],
  ])("%j", (fields, want) => {
    expect(warningNote(warning(fields))).toBe(want);
  });

  it("reads a phone's own result as the phone's, counts each zone's warnings, and drops rows without an id", () => {
    expect(warningStatus(warning({ status: "sent", origin: "device" })).label).toBe("Shown on their phone");
    expect(warningStatus(warning({ status: "sent", origin: "motive" })).label).toBe("Texted");
    const rows = readWarnings({ items: [{ id: "a", geofenceId: "gz1", sent: true }, { id: "b", geofenceId: "gz1", sent: false }, { id: "c", geofenceId: "gz2" }, { geofenceId: "gz1" }] });
    expect(Object.fromEntries(recentByZone(rows))).toEqual({ gz1: { count: 2, warned: 1 }, gz2: { count: 1, warned: 0 } });
  });
});

describe("the zone form", () => {
  const zone = readZones([{ id: "gz1", name: "Perry", lat: 41.3521, lon: -112.0289, radiusKm: 20, headingDeg: 90, headingToleranceDeg: 45, message: null, active: true }])[0];

  it("shows a heading that is one of the eight as its direction, any other as the exact angle", () => {
    expect(headingChoice(90)).toEqual({ direction: "90", angle: "" });
    expect(headingChoice(352)).toEqual({ direction: "exact", angle: "352" });
    expect(formOf(zone)).toEqual({ name: "Perry", location: "41.3521, -112.0289", radius: "20", direction: "90", angle: "", tolerance: "45", message: "", active: true });
  });

  it.each([
    {
      why: "a new zone for any direction sends no heading and no message",
      form: { ...NEW_ZONE, name: " Perry ", location: "41.3521, -112.0289" },
      change: false,
      want: { body: { name: "Perry", lat: 41.3521, lon: -112.0289, radiusKm: 20, active: true } },
    },
    {
      why: "a change to any direction clears the heading and the message",
      form: { ...NEW_ZONE, name: "Perry", location: "41.3521, -112.0289", message: "  " },
      change: true,
      want: { body: { name: "Perry", lat: 41.3521, lon: -112.0289, radiusKm: 20, active: true, headingDeg: null, message: null } },
    },
    {
      why: "an exact angle is sent normalised, a tolerance that is no number as 60",
      form: { ...NEW_ZONE, name: "Perry", location: "N41.3521 W112.0289", direction: "exact" as const, angle: "-8", tolerance: "wide", message: " Scale open. " },
      change: false,
      want: { body: { name: "Perry", lat: 41.3521, lon: -112.0289, radiusKm: 20, active: true, headingDeg: 352, headingToleranceDeg: 60, message: "Scale open." } },
    },
    {
      why: "a named direction with its tolerance as typed",
      form: { ...NEW_ZONE, name: "Perry", location: "41.3521, -112.0289", direction: "270" as const, tolerance: "30", radius: "15" },
      change: true,
      want: { body: { name: "Perry", lat: 41.3521, lon: -112.0289, radiusKm: 15, active: true, headingDeg: 270, headingToleranceDeg: 30, message: null } },
    },
    {
      why: "a location that is no point",
      form: { ...NEW_ZONE, name: "Perry", location: "Perry" },
      change: false,
      want: { complaint: "The location did not read as a pair of coordinates. Paste them from Google Maps, e.g. 41.3521, -112.0289." },
    },
    {
      why: "an exact direction without its angle",
      form: { ...NEW_ZONE, name: "Perry", location: "41.3521, -112.0289", direction: "exact" as const, angle: " " },
      change: false,
      want: { complaint: "Type the angle in degrees, or pick a direction from the list." },
    },
  ])("$why", ({ form, change, want }) => {
    expect(zoneBody(form, change)).toEqual(want);
  });
});

describe("the map's geometry", () => {
  it("takes the bearing from the pin in whole degrees, and the wedge and arrow from the heading", () => {
    expect(bearingDeg(PERRY, destination(PERRY, 352, 5))).toBe(352);
    expect(bearingDeg(PERRY, destination(PERRY, 90, 5))).toBe(90);
    expect(bearingDeg(PERRY, destination(PERRY, 359.7, 5))).toBe(0);
    expect(distanceKm(PERRY, destination(PERRY, 45, 0.04))).toBeCloseTo(0.04, 6);

    const shape = wedge(PERRY, 20, 0, 60);
    // The point, the edge from 300° to 60° every 2° (61 points), and the point again.
    expect(shape).toHaveLength(63);
    expect(bearingDeg(PERRY, shape[1])).toBe(300);
    expect(bearingDeg(PERRY, shape[61])).toBe(60);
    expect(distanceKm(PERRY, shape[30])).toBeCloseTo(20, 6);
    // A radius that is no number draws as 20 km, a tolerance past 90 as 90.
    expect(wedge(PERRY, Number.NaN, 0, 120)).toHaveLength(93);

    const { shaft, head } = arrow(PERRY, 10, 90);
    expect(distanceKm(PERRY, shaft[1])).toBeCloseTo(9.2, 6);
    expect(distanceKm(head[0], head[1])).toBeCloseTo(1.656, 6);
    expect(bearingDeg(head[1], head[0])).toBe(240);
  });
});
