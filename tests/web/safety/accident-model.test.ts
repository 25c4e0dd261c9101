import { describe, expect, it } from "vitest";
import {
  RECORD_CHECKS,
  EMPTY_RECORD,
  answersBody,
  answersForm,
  batches,
  detailHeading,
  filedText,
  historyText,
  isDuplicateRefusal,
  mediaFileName,
  mediaSize,
  officeMarks,
  readAccident,
  readAccidents,
  recordParts,
  recordRefusal,
  recordability,
  registerCells,
  reportingLine,
  stillToAnswer,
  tutorialHref,
  type Accident,
} from "@/safety/accident-model";

const record = (fields: Record<string, unknown> = {}): Accident => readAccident({ id: "a1", occurredAt: "2026-03-05T21:07:00Z", ...fields })!;
const answered = { injuries: 0, fatalities: 0, hazmatReleased: false, vehicleTowed: false, policeReported: false, insuranceReported: false };

describe("reading a record", () => {
  it("reads a missing kind as an accident, wrong answers as unanswered, and drops records without an id", () => {
    const read = record({ injuries: "2", hazmatReleased: "yes", fatalities: -1, media: [{ id: "m1", kind: "hologram" }, { kind: "photo" }] });
    expect(read).toMatchObject({ kind: "accident", injuries: null, hazmatReleased: null, fatalities: null, filedByDriver: false });
    expect(read.media.map((media) => [media.id, media.kind])).toEqual([["m1", "file"]]);
    expect(readAccidents({ items: [{ id: "a1" }, { kind: "incident" }] }).map((one) => one.id)).toEqual(["a1"]);
  });
});

describe("the register's columns", () => {
  it("draws the date and time in the fleet's zone, an accident's unanswered counts as dashes", () => {
    const cells = registerCells(record({ place: { city: "St. George", state: "Utah" }, driverName: "Dora Driver" }));
    expect(cells).toEqual(["2026-03-05", "2:07 PM", "St. George", "Utah", "Dora Driver", "—", "—", "—"]);
  });

  it("leaves an incident's unanswered last three blank", () => {
    expect(registerCells(record({ kind: "incident" })).slice(5)).toEqual(["", "", ""]);
    expect(registerCells(record({ kind: "incident", injuries: 1, fatalities: 0, hazmatReleased: true })).slice(5)).toEqual(["1", "0", "Yes"]);
  });

  it("marks incidents, a driver's report not seen yet and the files filed", () => {
    expect(officeMarks(record({ kind: "incident", filedByDriver: true, media: [{ id: "m1" }, { id: "m2" }] }))).toEqual(["Incident", "New from a driver", "2 file(s)"]);
    expect(officeMarks(record({ filedByDriver: true, acknowledgedAt: "2026-03-06T00:00:00Z" }))).toEqual([]);
  });
});

describe("the record form", () => {
  const NOW = new Date(2026, 2, 5, 12, 0).getTime();
  const form = (fields: Partial<typeof EMPTY_RECORD>) => ({ ...EMPTY_RECORD, occurredAt: "2026-03-05T10:30", city: "Mesa", ...fields });

  it.each([
    ["no time", { occurredAt: " " }, RECORD_CHECKS.noTime],
    ["a day that does not exist", { occurredAt: "2026-02-30T10:00" }, RECORD_CHECKS.unreadable],
    ["a time that cannot be read", { occurredAt: "yesterday" }, RECORD_CHECKS.unreadable],
    ["11 hours ahead", { occurredAt: "2026-03-05T23:00" }, null],
    ["13 hours ahead", { occurredAt: "2026-03-06T01:00" }, RECORD_CHECKS.future],
    ["nowhere", { city: "", state: " ", locationDescription: "" }, RECORD_CHECKS.nowhere],
    ["a place alone", { city: "", locationDescription: "I-80 Exit 42" }, null],
  ])("checks %s", (_name, fields, refusal) => {
    expect(recordRefusal(form(fields), NOW)).toBe(refusal);
  });

  it("sends the trimmed texts it has, the kind only from the office, the position and the duplicate's confirmation", () => {
    const parts = recordParts(form({ unitNumber: " 105 ", state: "  ", description: " Backed into a post. ", kind: "incident" }), {
      office: false,
      driverUserId: "u4",
      position: { lat: 37.1, lon: -113.5, accuracyMetres: null, fixedAt: "2026-03-05T17:31:00Z" },
      evenIfDuplicate: true,
    });
    expect(parts.fields).toEqual([
      ["occurredAt", new Date(2026, 2, 5, 10, 30).toISOString()],
      ["unitNumber", "105"],
      ["driverUserId", "u4"],
      ["city", "Mesa"],
      ["description", "Backed into a post."],
      ["lat", "37.1"],
      ["lon", "-113.5"],
      ["fixedAt", "2026-03-05T17:31:00Z"],
      ["evenIfDuplicate", "true"],
    ]);
    expect(recordParts(form({ kind: "incident" }), { office: true }).fields.slice(0, 2)).toEqual([
      ["occurredAt", new Date(2026, 2, 5, 10, 30).toISOString()],
      ["kind", "incident"],
    ]);
  });

  it.each([
    ["an incident", "incident" as const, [], "Filed as an incident. It is not in the DOT accident register."],
    ["an accident", "accident" as const, [], "Filed. It is on the register now."],
    [
      "with refused files",
      "accident" as const,
      [
        { fileName: "a.exe", reason: "not a photo" },
        { fileName: "b.mov", reason: "too big" },
      ],
      "Filed, but 2 file(s) would not go: a.exe — not a photo; b.mov — too big",
    ],
  ])("says it was filed: %s", (_name, kind, failed, text) => {
    expect(filedText(kind, failed)).toBe(text);
  });

  it("knows a refusal of a second report of the same accident", () => {
    expect(isDuplicateRefusal("This accident is already on file (reported 2:05 PM).")).toBe(true);
    expect(isDuplicateRefusal("Could not file it")).toBe(false);
    expect(isDuplicateRefusal(null)).toBe(false);
  });
});

describe("the detail page", () => {
  it.each([
    ["unit and driver", { unitNumber: "105", driverName: "Dora" }, "Unit 105 — Dora"],
    ["the driver alone", { driverName: "Dora" }, "Dora"],
    ["an incident with neither", { kind: "incident" }, "Incident"],
    ["an accident with neither", {}, "Accident"],
  ])("heads the record with %s", (_name, fields, heading) => {
    expect(detailHeading(record(fields))).toBe(heading);
  });

  it("links the tutorial with its ids encoded, and only with a driver", () => {
    expect(tutorialHref(record({ id: "a 1&x", driverUserId: "u/4" }))).toBe("/training?send=&driver=u%2F4&reason=accident&accident=a%201%26x");
    expect(tutorialHref(record())).toBeNull();
  });

  it.each([
    ["an incident", { kind: "incident", knownRecordable: true }, "An incident, not an accident"],
    ["one the server found recordable", { knownRecordable: true }, "This is a DOT-recordable accident"],
    ["injuries unanswered", { ...answered, injuries: undefined }, "Whether this is DOT-recordable is not settled yet."],
    ["towing unanswered", { ...answered, vehicleTowed: undefined }, "Whether this is DOT-recordable is not settled yet."],
    ["somebody hurt", { ...answered, injuries: 2 }, "Somebody was hurt."],
    ["nothing", answered, "Nothing here makes it DOT-recordable"],
  ])("the recordability of %s", (_name, fields, start) => {
    expect(recordability(record(fields)).startsWith(start)).toBe(true);
  });

  it.each([
    ["nothing answered", {}, "Nobody has said whether the police were told, nor whether the insurer was."],
    ["both with numbers", { policeReported: true, policeReportNumber: "PR-7", insuranceReported: true, insuranceClaimNumber: "C9" }, "Reported to the police (PR-7), claimed on the insurance (C9)."],
    ["neither", { policeReported: false, insuranceReported: false }, "Not reported to the police, not claimed on the insurance."],
    ["the police alone", { policeReported: true }, "Reported to the police, nor whether the insurer was."],
  ])("the reporting line with %s", (_name, fields, line) => {
    expect(reportingLine(record(fields))).toBe(line);
    expect(reportingLine(record({ ...fields, kind: "incident" }))).toBeNull();
  });

  it("lists what is still to answer of an accident", () => {
    expect(stillToAnswer(record({ ...answered, fatalities: undefined, policeReported: undefined }))).toBe("Still to answer: fatalities, whether the police were told.");
    expect(stillToAnswer(record())).toBe(
      "Still to answer: injuries, fatalities, hazardous material, whether it was towed, whether the police were told, whether the insurer was told.",
    );
    expect(stillToAnswer(record(answered))).toBeNull();
    expect(stillToAnswer(record({ kind: "incident" }))).toBeNull();
  });

  it("words a change of kind in the history", () => {
    const at = "2026-03-05T21:07:00Z";
    expect(historyText({ at, byName: "Dale", action: "kind-changed", note: "incident" })).toBe("Mar 5, 2026, 02:07 PM MST · Dale · Changed to an incident");
    expect(historyText({ at, byName: null, action: "acknowledged", note: null })).toBe("Mar 5, 2026, 02:07 PM MST · — · acknowledged");
  });
});

describe("the office's answers", () => {
  it("sends only the boxes that hold an answer, each as its type", () => {
    const form = { ...answersForm(record()), injuries: " 2 ", fatalities: "x", repairCostUsd: "1,250.50", vehicleTowed: "yes" as const, policeReported: "no" as const, citations: " none " };
    expect(answersBody(form)).toEqual({ injuries: 2, repairCostUsd: 1250.5, vehicleTowed: true, policeReported: false, citations: "none" });
  });

  it("sends an empty change when every box is empty", () => {
    expect(answersBody(answersForm(record()))).toEqual({});
  });

  it("starts from the answers on the record", () => {
    expect(answersForm(record({ injuries: 0, hazmatReleased: false, policeDepartment: "UHP" }))).toMatchObject({ injuries: "0", hazmatReleased: "no", policeDepartment: "UHP", vehicleTowed: "" });
  });
});

describe("files", () => {
  const MB = 1024 * 1024;
  const files = (n: number, size: number) => Array.from({ length: n }, () => ({ size }));

  it.each([
    ["fifteen photos of 1 MB", files(15, MB), [12, 3]],
    ["three films of 9 MB", files(3, 9 * MB), [2, 1]],
    ["one file over the batch size", files(1, 30 * MB), [1]],
    ["twelve small files", files(12, 10), [12]],
  ])("goes in batches: %s", (_name, list, sizes) => {
    expect(batches(list).map((batch) => batch.length)).toEqual(sizes);
  });

  it.each([
    [512, "512 B"],
    [2048, "2 KB"],
    [1536 * 1024, "1.5 MB"],
    [null, "—"],
  ])("sizes %j as %s", (bytes, text) => {
    expect(mediaSize(bytes)).toBe(text);
  });

  it.each([
    ["its own name, as a bare name", { originalName: "../../DCIM/IMG_1.HEIC", kind: "photo" as const, mimeType: "image/heic" }, "IMG_1.HEIC"],
    ["the kind and type without a name", { originalName: null, kind: "voice" as const, mimeType: "audio/mpeg" }, "Voice note.mp3"],
    ["the kind for an unknown type", { originalName: "/", kind: "file" as const, mimeType: "application/zip" }, "File"],
    ["a film from a phone", { originalName: null, kind: "video" as const, mimeType: "video/quicktime" }, "Film.mov"],
  ])("saves a file under %s", (_name, media, name) => {
    expect(mediaFileName(media)).toBe(name);
  });
});
