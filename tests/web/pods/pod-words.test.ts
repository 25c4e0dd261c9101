import { describe, expect, it } from "vitest";
import { readFullPod, readQuarroLoad, type AuditEntry, type FullPod, type PodMatch, type Reason } from "@/pods/pod-record";
import {
  auditLine,
  auditWords,
  clockNote,
  confirmationLine,
  deliveryLine,
  loadCell,
  loadForm,
  loadLine,
  mayChange,
  mayDownloadPdf,
  mayRestore,
  missingPhotosNote,
  photosCell,
  placeLine,
  quarroDrivers,
  reasonText,
  searchWords,
  sentCell,
  statusLine,
  takenLine,
  takenNote,
  typedLoadBody,
} from "@/pods/pod-words";

const TAKEN = "2026-03-05T21:07:00Z"; // 02:07 PM MST
const HOUR = 3_600_000;
const later = (hours: number) => new Date(Date.parse(TAKEN) + hours * HOUR).toISOString();

const full = (fields: Record<string, unknown> = {}): FullPod =>
  readFullPod({ id: "p1", takenAt: TAKEN, receivedAt: later(0.5), photosExpected: 2, status: "active", load: { status: "unconfirmed" }, ...fields })!;

describe("who may do what", () => {
  it.each([
    ["driver", "active", false, false],
    ["dispatcher", "active", true, false],
    ["dispatcher", "wrong", false, false],
    ["manager", "withdrawn", false, true],
    ["admin", "active", true, false],
  ])("a %s with a POD %s", (role, status, change, restore) => {
    expect(mayChange(role, { status: status as FullPod["status"] })).toBe(change);
    expect(mayRestore(role, { status: status as FullPod["status"] })).toBe(restore);
  });

  it.each([
    ["driver", "active", 1, false],
    ["dispatcher", "active", 1, true],
    ["dispatcher", "active", 0, false],
    ["admin", "wrong", 1, false],
  ])("the PDF for a %s, a POD %s with %i photos", (role, status, photos, may) => {
    const list = Array.from({ length: photos }, () => ({}) as FullPod["photos"][number]);
    expect(mayDownloadPdf(role, { status: status as FullPod["status"], photos: list })).toBe(may);
  });
});

describe("the list's cells", () => {
  it.each([
    ["late by 30 hours", later(30), "Reached the office 30 hours after it was taken"],
    ["ahead of the office", later(-25), "The phone's clock is wrong"],
    ["on time", later(2), null],
  ])("taken: %s", (_name, receivedAt, note) => {
    expect(takenNote({ takenAt: TAKEN, receivedAt })).toBe(note);
  });

  it("counts the photos that came of those expected", () => {
    const photo = { id: "a", page: 1, bytes: 1, takenAt: TAKEN, receivedAt: TAKEN };
    expect(photosCell(full({ photos: [photo] }))).toBe("1 of 2");
    expect(photosCell(full({ photos: [photo, { ...photo, id: "b", page: 2 }] }))).toBe("2");
    expect(missingPhotosNote(full({ photos: [photo] }))).toBe("1 of 2 photos so far. The rest is still on the driver's phone and arrives when it has signal.");
  });

  const suggestion = { legId: "l1", orderNumber: "5501", confidence: "possible", matchedOn: TAKEN, matchedOnClock: "phone" };
  it.each([
    ["confirmed", { load: { status: "confirmed", number: "77", customer: "Acme" } }, { kind: "confirmed", number: "77", customer: "Acme" }, "confirmed"],
    ["suggested", { suggestion }, { kind: "suggested", order: "5501" }, "suggested"],
    ["a suggestion without an order number", { suggestion: { ...suggestion, orderNumber: null } }, { kind: "none" }, "suggested"],
    ["confirmed without a number", { load: { status: "confirmed" } }, { kind: "none" }, "none"],
  ])("the load: %s", (_name, fields, cell, form) => {
    expect(loadCell(full(fields))).toEqual(cell);
    expect(loadForm(full(fields))).toBe(form);
  });

  it("shows the month and day of the last send in the fleet's zone", () => {
    expect(sentCell("2026-03-06T03:00:00Z")).toBe("Mar 5");
    expect(sentCell(null)).toBe("—");
  });
});

describe("the page's head", () => {
  it("says who took it, with which truck and when", () => {
    expect(takenLine(full({ driverName: "Dora Driver", unitNumber: "101" }))).toBe(
      "Taken by Dora Driver with truck 101 on Mar 5, 2026, 02:07 PM MST. Reached the office Mar 5, 2026, 02:37 PM MST.",
    );
    expect(takenLine(full({ driverName: "Dora Driver" }))).toBe("Taken by Dora Driver on Mar 5, 2026, 02:07 PM MST. Reached the office Mar 5, 2026, 02:37 PM MST.");
  });

  it.each([
    [
      "late",
      later(49),
      "Taken Mar 5, 2026, 02:07 PM MST by the phone's clock, and it reached the office Mar 7, 2026, 03:07 PM MST: 2 days later. The phone held it without signal, or its clock is wrong.",
    ],
    ["ahead", later(-26), "The phone's clock says this was taken Mar 5, 2026, 02:07 PM MST, after it reached the office at Mar 4, 2026, 12:07 PM MST. The phone's clock is wrong."],
    ["on time", later(1), null],
  ])("the clock note when %s", (_name, receivedAt, note) => {
    expect(clockNote({ takenAt: TAKEN, receivedAt })).toBe(note);
  });

  it.each([
    ["everything", { lat: 33.448376, lon: -112.074036, accuracyMetres: 12.6, fixedAt: TAKEN }, "The phone was at 33.44838, -112.07404, within 13 m, at Mar 5, 2026, 02:07 PM MST."],
    ["the coordinates alone", { lat: 33, lon: -112 }, "The phone was at 33.00000, -112.00000."],
    ["a time without accuracy", { lat: 1, lon: 2, fixedAt: TAKEN }, "The phone was at 1.00000, 2.00000, at Mar 5, 2026, 02:07 PM MST."],
  ])("the place with %s", (_name, place, line) => {
    expect(placeLine(full({ place }).place)).toBe(line);
  });
});

describe("the load section", () => {
  const place = (city?: string, state?: string, at?: string) => ({ city, state, at });

  it.each([
    ["everything", { orderNumber: "5501", customer: "Acme", pickup: place("Mesa", "AZ"), dropoff: place("Reno", "NV", TAKEN) }, "Load 5501 · Acme · Mesa, AZ → Reno, NV · delivery appointment Mar 5, 2026, 02:07 PM MST"],
    ["no number nor customer, the drop-off alone", { dropoff: place(undefined, "NV") }, "Load with no number · customer not named · NV"],
    ["a pick-up without a drop-off", { orderNumber: "9", pickup: place("Mesa") }, "Load 9 · customer not named"],
  ])("a load line with %s", (_name, fields, line) => {
    expect(loadLine(readQuarroLoad({ legId: "l", ...fields })!)).toBe(line);
  });

  it.each([
    ["a place and time", { dropoff: place("Reno", "NV", TAKEN) }, "Delivery in Reno, NV, appointment Mar 5, 2026, 02:07 PM MST"],
    ["a place", { dropoff: place("Reno") }, "Delivery in Reno"],
    ["a time", { dropoff: place(undefined, undefined, TAKEN) }, "Delivery appointment Mar 5, 2026, 02:07 PM MST"],
    ["neither", {}, null],
  ])("a delivery line with %s", (_name, fields, line) => {
    expect(deliveryLine(full({ load: { status: "confirmed", number: "1", ...fields } }).load)).toBe(line);
  });

  it.each([
    ["from Quarro, by whom and when", { source: "quarro", confirmedByName: "Dale", confirmedAt: TAKEN }, "Confirmed from Quarro by Dale on Mar 5, 2026, 02:07 PM MST."],
    ["typed, by whom", { source: "typed", confirmedByName: "Dale" }, "Typed by Dale."],
    ["typed, when", { confirmedAt: TAKEN }, "Typed on Mar 5, 2026, 02:07 PM MST."],
    ["nothing known", { source: "quarro" }, null],
  ])("the confirmation %s", (_name, fields, line) => {
    expect(confirmationLine(full({ load: { status: "confirmed", number: "1", ...fields } }).load)).toBe(line);
  });

  it("names Quarro's drivers", () => {
    expect(quarroDrivers([])).toBeNull();
    expect(quarroDrivers(["Dora"])).toBe("Quarro's driver: Dora");
    expect(quarroDrivers(["Dora", "Mona"])).toBe("Quarro's drivers: Dora; Mona");
  });

  it.each<[Reason, string]>([
    [{ code: "several", count: 3 }, "3 loads on this truck deliver within three days of the photo."],
    [{ code: "far", hours: 30, side: "before" }, "The delivery appointment was 30 hours before the photo was taken."],
    [{ code: "far", hours: 6, side: "after" }, "The delivery appointment is 6 hours after the photo was taken."],
    [{ code: "old-read", hours: 50 }, "Quarro was last read 2 days before the photo, so a load added since is not in it."],
    [{ code: "old-read", hours: 30 }, "Quarro was last read 30 hours before the photo, so a load added since is not in it."],
    [{ code: "not-started", legStatus: "AT_PICKUP" }, "Quarro does not show this load as picked up yet (it says at pickup)."],
    [{ code: "multi-stop", stops: 4 }, "This load has 4 stops; the photo may be from one before the last."],
  ])("the reason %j", (reason, text) => {
    expect(reasonText(reason)).toBe(text);
  });

  const match = (outcome: PodMatch["outcome"]): PodMatch => ({ outcome, at: null, matchedOn: TAKEN, matchedOnClock: "phone", quarroReadAt: null });
  it.each([
    ["none", "101", "Quarro has no load on truck 101 with a delivery near Mar 5, 2026, 02:07 PM MST."],
    ["not-in-quarro", null, "Quarro has no this truck."],
    ["not-in-quarro", "T7", "Quarro has no truck T7."],
    ["no-truck", null, "The driver did not say which truck, so Quarro could not be searched."],
    ["no-read", "1", "Quarro has not been read for this carrier yet, so there was nothing to search."],
    ["error", "1", "Quarro could not be searched just now."],
    ["suggested", "1", null],
    ["not-linked", "1", null],
  ] as const)("the last search: %s", (outcome, unit, words) => {
    expect(searchWords(match(outcome), unit)).toBe(words);
  });

  it("sends a typed number trimmed, with the customer only when typed, and nothing for a blank number", () => {
    expect(typedLoadBody(" 77 ", "  ")).toEqual({ number: "77" });
    expect(typedLoadBody("77", " Acme ")).toEqual({ number: "77", customer: "Acme" });
    expect(typedLoadBody("  ", "Acme")).toBeNull();
  });
});

describe("the status section", () => {
  const at = "2026-03-05T21:07:00Z";
  it.each([
    ["active", {}, null],
    ["withdrawn, by whom", { status: "withdrawn", flag: { kind: "withdrawn", at, byName: "Dora" } }, "Withdrawn by Dora on Mar 5, 2026, 02:07 PM MST. It stays on file and cannot be sent."],
    [
      "wrong, why",
      { status: "wrong", flag: { kind: "wrong", at, byName: "Dale", reason: "the fuel receipt" } },
      "Marked as the wrong photo by Dale on Mar 5, 2026, 02:07 PM MST: “the fuel receipt”. It stays on file and cannot be sent.",
    ],
    ["wrong, nothing known", { status: "wrong", flag: { kind: "wrong", at } }, "Marked as the wrong photo on Mar 5, 2026, 02:07 PM MST. It stays on file and cannot be sent."],
    ["wrong without a flag", { status: "wrong", notSendableBecause: "Marked as the wrong photo." }, "Marked as the wrong photo."],
  ])("%s", (_name, fields, line) => {
    expect(statusLine(full(fields))).toBe(line);
  });
});

describe("the history", () => {
  it.each<[AuditEntry["action"], string | null, string]>([
    ["filed", "photo 1 of 2", "Sent from the phone (photo 1 of 2)"],
    ["filed", "Without signal for a day", "Sent from the phone (without signal for a day)"],
    ["filed", null, "Sent from the phone"],
    ["photo-added", "Photo 2 of 2", "Photo 2 arrived from the phone"],
    ["photo-added", "late", "A photo arrived from the phone"],
    ["suggested", "load 5501", "Quarro suggested load 5501"],
    ["suggested", null, "Quarro suggested a load"],
    ["not-suggested", "none", "Quarro was searched: no matching load"],
    ["not-suggested", "not-in-quarro", "Quarro was searched: the truck is not in Quarro"],
    ["not-suggested", "no-truck", "Quarro was searched: no truck was named"],
    ["not-suggested", "no-read", "Quarro was searched: Quarro has not been read"],
    ["not-suggested", "error", "Quarro was searched: Quarro could not be searched"],
    ["not-suggested", "the truck was parked", "Quarro was searched: the truck was parked"],
    ["not-suggested", null, "Quarro was searched"],
    ["confirmed", "5501", "Load confirmed: 5501"],
    ["typed", null, "Load typed"],
    ["cleared", "5501", "Load cleared"],
    ["withdrawn", "oops", "Withdrawn by the driver"],
    ["marked-wrong", "a receipt", "Marked as the wrong photo: a receipt"],
    ["restored", "it was right", "Restored (it was right)"],
    ["restored", null, "Restored"],
  ])("%s with %j", (action, note, words) => {
    expect(auditWords({ action, note })).toBe(words);
  });

  it("leaves out the parts it does not know", () => {
    expect(auditLine({ at: TAKEN, byName: null, action: "cleared", note: null })).toBe("Mar 5, 2026, 02:07 PM MST — Load cleared");
    expect(auditLine({ at: TAKEN, byName: "Dale", action: "typed", note: "77" })).toBe("Mar 5, 2026, 02:07 PM MST — Dale — Load typed: 77");
  });
});

