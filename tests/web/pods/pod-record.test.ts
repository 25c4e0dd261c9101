import { describe, expect, it } from "vitest";
import {
  gapWords,
  lateness,
  pdfFileName,
  photoCaption,
  photoFileName,
  podTime,
  podTitle,
  readFullPod,
  readPod,
  readPodPage,
  readSuggestion,
  thumbPath,
  type Pod,
} from "@/pods/pod-record";

const HOUR = 3_600_000;
const iso = (ms: number) => new Date(ms).toISOString();
// Noon in Phoenix (UTC−7) on 2026-03-05.
const NOON = Date.parse("2026-03-05T19:00:00Z");

const row = (fields: Record<string, unknown> = {}) => ({
  id: "pod-1",
  takenAt: iso(NOON),
  receivedAt: iso(NOON + 60_000),
  photosExpected: 1,
  status: "active",
  load: { status: "unconfirmed" },
  ...fields,
});

const pod = (fields: Record<string, unknown> = {}): Pod => readPod(row(fields))!;

describe("reading a POD row", () => {
  it.each([
    ["no id", { id: " " }],
    ["a taken time that is no time", { takenAt: "yesterday" }],
    ["no received time", { receivedAt: undefined }],
    ["four photos expected", { photosExpected: 4 }],
    ["no photo expected", { photosExpected: 0 }],
    ["an unknown status", { status: "deleted" }],
    ["no load", { load: undefined }],
    ["a load without its status", { load: { number: "12" } }],
  ])("drops a row with %s", (_name, fields) => {
    expect(readPod(row(fields))).toBeNull();
  });

  it("reads what is missing or wrong as absent, drops bad photos and sorts the rest by page", () => {
    const read = readPod(
      row({
        driverName: 7,
        unitNumber: "  ",
        sentCount: "3",
        lastSentAt: "soon",
        photos: [
          { id: "b", page: 2, bytes: 10, takenAt: iso(NOON), receivedAt: iso(NOON), source: "scanner" },
          { id: "x", page: 4, bytes: 10, takenAt: iso(NOON), receivedAt: iso(NOON) },
          { id: "y", page: 1, bytes: -1, takenAt: iso(NOON), receivedAt: iso(NOON) },
          { id: "a", page: 1, bytes: 0, takenAt: iso(NOON), receivedAt: iso(NOON), source: "drone", mimeType: 4 },
        ],
      }),
    )!;
    expect(read).toMatchObject({ driverName: "", driverUserId: "", unitNumber: null, sentCount: 0, lastSentAt: null, suggestion: null });
    expect(read.photos.map((photo) => [photo.id, photo.source, photo.mimeType])).toEqual([
      ["a", null, ""],
      ["b", "scanner", ""],
    ]);
  });

  const suggestion = (fields: Record<string, unknown> = {}) => ({
    legId: "leg-1",
    orderNumber: "5501",
    confidence: "likely",
    matchedOn: iso(NOON),
    matchedOnClock: "phone",
    ...fields,
  });

  it.each([
    ["no leg", { legId: "" }],
    ["an unknown confidence", { confidence: "sure" }],
    ["no clock", { matchedOnClock: undefined }],
    ["a match time that is no time", { matchedOn: "noon" }],
  ])("drops a suggestion with %s", (_name, fields) => {
    expect(readSuggestion(suggestion(fields))).toBeNull();
  });

  it("keeps the reasons it knows, with their numbers", () => {
    const read = readSuggestion(
      suggestion({
        reasons: [
          { code: "several", count: 3 },
          { code: "several" },
          { code: "far", hours: 30, side: "after" },
          { code: "far", hours: 30 },
          { code: "old-read", hours: 50 },
          { code: "not-started", legStatus: "AT_PICKUP" },
          { code: "multi-stop", stops: "4" },
          { code: "weather" },
        ],
        alternatives: [{ legId: "leg-2" }, { orderNumber: "no leg" }],
      }),
    )!;
    expect(read.reasons.map((reason) => reason.code)).toEqual(["several", "far", "old-read", "not-started"]);
    expect(read.alternatives.map((load) => load.legId)).toEqual(["leg-2"]);
    expect(read).toMatchObject({ quarroReadAt: "", matchedAt: "", stops: 0, drivers: [], legStatus: "" });
  });
});

describe("reading a full POD", () => {
  it("is sendable only when the answer says so of an active POD", () => {
    expect(readFullPod(row({ sendable: true }))!.sendable).toBe(true);
    expect(readFullPod(row({ sendable: "true" }))!.sendable).toBe(false);
    expect(readFullPod(row({ sendable: true, status: "wrong" }))!.sendable).toBe(false);
  });

  it("keeps the place only with both coordinates, the flag only with kind and time, the history lines it knows", () => {
    const read = readFullPod(
      row({
        place: { lat: 33.1, lon: "x" },
        flag: { kind: "wrong", at: "" },
        match: { outcome: "none", matchedOnClock: "sundial" },
        audit: [
          { at: iso(NOON), action: "filed", note: "photo 1 of 2" },
          { at: iso(NOON), action: "deleted" },
          { at: "then", action: "typed" },
        ],
      }),
    )!;
    expect(read).toMatchObject({ place: null, flag: null, match: null, linked: false });
    expect(read.audit).toHaveLength(1);
  });

  it("counts a page answer without items or a whole total as unreadable", () => {
    expect(readPodPage({ total: 3 })).toBeNull();
    expect(readPodPage([row()])).toBeNull();
    expect(readPodPage({ items: [], total: "3" })).toBeNull();
    expect(readPodPage({ items: [row(), { id: "bad" }], total: 2, choices: { drivers: [{ id: "u4" }, { name: "no id" }], trucks: ["101", " ", 7] } })).toEqual({
      items: [pod()],
      total: 2,
      page: 1,
      limit: 50,
      linked: false,
      choices: { drivers: [{ id: "u4", name: "u4" }], trucks: ["101"] },
    });
  });
});

describe("the clock rule", () => {
  it.each([
    ["taken 5 minutes after it arrived keeps the phone's time", 5 * 60_000, "phone"],
    ["taken 15 minutes after it arrived goes by the office", 15 * 60_000, "office"],
    ["arriving 29 days later keeps the phone's time", -29 * 24 * HOUR, "phone"],
    ["arriving 31 days later goes by the office", -31 * 24 * HOUR, "office"],
  ])("%s", (_name, takenAfterReceived, clock) => {
    const received = NOON;
    const time = podTime({ takenAt: iso(received + takenAfterReceived), receivedAt: iso(received) });
    expect(time.clock).toBe(clock);
    expect(time.at).toBe(clock === "phone" ? iso(received + takenAfterReceived) : iso(received));
  });

  it("goes by the office when the phone's time is no time", () => {
    expect(podTime({ takenAt: "", receivedAt: iso(NOON) })).toEqual({ at: iso(NOON), clock: "office" });
  });
});

describe("lateness", () => {
  it.each([
    ["exactly one day", 24 * HOUR, null],
    ["47 hours", 47 * HOUR, { kind: "late", words: "47 hours" }],
    ["49 hours", 49 * HOUR, { kind: "late", words: "2 days" }],
    ["taken more than a day after it arrived", -25 * HOUR, { kind: "ahead" }],
    ["taken exactly a day after it arrived", -24 * HOUR, null],
  ])("%s", (_name, gap, want) => {
    expect(lateness(iso(NOON), iso(NOON + gap))).toEqual(want);
  });

  it("takes whole numbers down", () => {
    expect(gapWords(25.9 * HOUR)).toBe("25 hours");
    expect(gapWords(71.9 * HOUR)).toBe("2 days");
  });
});

describe("titles and file names", () => {
  const confirmed = { status: "confirmed", number: "12/34-A", customer: "Acme" };

  it.each([
    ["a confirmed load", { load: confirmed }, "POD — Load 12/34-A"],
    ["a confirmed load without a number", { load: { status: "confirmed" }, unitNumber: "101" }, "POD — truck 101, Mar 5, 2026"],
    ["no truck", {}, "POD — Mar 5, 2026"],
    ["a phone clock 15 minutes ahead, by the office's day", { takenAt: "2026-03-06T07:10:00Z", receivedAt: "2026-03-06T06:55:00Z" }, "POD — Mar 5, 2026"],
  ])("titles %s", (_name, fields, title) => {
    expect(podTitle(pod(fields))).toBe(title);
  });

  it.each([
    ["the example", { load: confirmed, unitNumber: "T 7" }, { page: 2, mimeType: "image/jpeg" }, "POD-1234-A-truckT7-2026-03-05-p2.jpg"],
    ["no load nor truck, a type without extension", {}, { page: 1, mimeType: "application/octet-stream" }, "POD-2026-03-05-p1"],
    ["a unit of marks only", { unitNumber: "#/" }, { page: 3, mimeType: " IMAGE/HEIC " }, "POD-2026-03-05-p3.heic"],
  ])("names a photo: %s", (_name, fields, photo, name) => {
    expect(photoFileName(pod(fields), photo)).toBe(name);
  });

  it.each([
    ["a confirmed load", { load: confirmed }, "POD 1234-A.pdf"],
    ["an unconfirmed POD by the end of its id", { id: "pod-ab_c12" }, "POD abc12.pdf"],
    ["an id of marks", { id: "__ /" }, "POD.pdf"],
  ])("names the PDF: %s", (_name, fields, name) => {
    expect(pdfFileName(pod(fields))).toBe(name);
  });

  it("captions a scanned photo, and encodes ids in the paths", () => {
    expect(photoCaption({ page: 2, source: "scanner" })).toBe("Page 2 · Scanned");
    expect(photoCaption({ page: 1, source: "gallery" })).toBe("Page 1");
    expect(thumbPath("a/b", "c d")).toBe("/pods/a%2Fb/media/c%20d?size=thumb");
  });
});
