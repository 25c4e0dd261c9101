import { afterEach, describe, expect, it } from "vitest";
import { setFleetTimezone } from "@/shell/fleet-time";
import { readRecord } from "@/units/records-model";
import {
  ageOf,
  bulkLine,
  callsHref,
  chooseInvoices,
  contactLine,
  driverPhone,
  duplicateText,
  nextReadMs,
  overflowText,
  phoneQueueMessage,
  phoneStatus,
  platformText,
  readBulkResult,
  readUnfinished,
  receiptForm,
  receiptVehicles,
  skippedText,
  sortedQueues,
  unconfirmedMessage,
  unfinishedUploadMessage,
  unfinishedUploadText,
  type PhoneQueue,
} from "@/units/receipts-model";
import { readUnits } from "@/units/unit-model";

const MB = 1024 * 1024;
const NOW = Date.parse("2026-03-05T18:00:00Z");
const HOUR = 3_600_000;
const ago = (ms: number) => new Date(NOW - ms).toISOString();

afterEach(() => setFleetTimezone("America/Phoenix"));

describe("the vehicles of a receipt", () => {
  it("takes the active ones by number, as numbers when both are", () => {
    const units = readUnits([
      { id: "a", unitNumber: "12" },
      { id: "b", unitNumber: "101" },
      { id: "c", unitNumber: "9", active: false },
      { id: "d", unitNumber: "T-201" },
      { unitNumber: "no id" },
      { id: "e", unitNumber: "2" },
    ]);
    expect(receiptVehicles(units).map((unit) => unit.unitNumber)).toEqual(["2", "12", "101", "T-201"]);
  });

  it("sends the photo with the day as a time, the notes trimmed and the odometer only when asked for", () => {
    const form = receiptForm({ photo: new File(["x"], "r.jpg", { type: "image/jpeg" }), day: "2026-03-05", unitId: "v1", more: true, submissionId: "s1", notes: "  ", odometer: null });
    expect([...form.keys()]).toEqual(["receipt", "date", "unitId", "morePages", "submissionId"]);
    expect(form.get("date")).toBe("2026-03-05T00:00:00.000Z");
    const asked = receiptForm({ photo: new File(["x"], "r.jpg"), day: "2026-03-05", unitId: "v1", more: false, submissionId: "s2", notes: " Flat tire ", odometer: " 123456 " });
    expect([asked.get("driverNotes"), asked.get("odometerReading"), asked.get("morePages")]).toEqual(["Flat tire", "123456", null]);
  });

  it("reads every 1.5 seconds, then every 4 after 40", () => {
    expect([nextReadMs(0), nextReadMs(39_999), nextReadMs(40_000)]).toEqual([1500, 1500, 4000]);
  });
});

describe("invoices of a bulk upload", () => {
  const file = (name: string, size: number, type = "application/pdf") => ({ name, size, type });

  it.each<[string, ReturnType<typeof file>, "taken" | string]>([
    ["a 17 MB PDF is over 16 MB", file("big.pdf", 17 * MB), "big.pdf (over 16 MB)"],
    ["a 16 MB PDF is taken", file("sixteen.pdf", 16 * MB), "taken"],
    ["a 17 MB photo is taken", file("photo.jpg", 17 * MB, "image/jpeg"), "taken"],
    ["a 26 MB photo is over 25 MB", file("huge.heic", 26 * MB, ""), "huge.heic (over 25 MB)"],
    ["a PDF known by its name", file("scan.PDF", 17 * MB, ""), "scan.PDF (over 16 MB)"],
    ["a spreadsheet is no scan", file("costs.xlsx", 10, "application/vnd.ms-excel"), "costs.xlsx (not a scan or a PDF)"],
  ])("%s", (_, one, want) => {
    const chosen = chooseInvoices([], [one]);
    if (want === "taken") expect(chosen.files).toEqual([one]);
    else expect(chosen.skipped).toEqual([want]);
  });

  it("lists the 51st invoice, and what passes 60 MB, as past the batch's limit; the same file twice is one", () => {
    const fifty = Array.from({ length: 50 }, (_, i) => file(`inv-${i + 1}.pdf`, 1000));
    const chosen = chooseInvoices([], [...fifty, file("inv-1.pdf", 1000), file("inv-51.pdf", 1000)]);
    expect([chosen.files.length, chosen.overflow]).toEqual([50, ["inv-51.pdf"]]);
    const heavy = chooseInvoices([file("a.pdf", 15 * MB), file("b.pdf", 15 * MB), file("c.pdf", 15 * MB)], [file("d.pdf", 15 * MB), file("e.pdf", 1)]);
    expect([heavy.files.map((f) => f.name), heavy.overflow]).toEqual([["a.pdf", "b.pdf", "c.pdf", "d.pdf"], ["e.pdf"]]);
    expect(overflowText(["inv-51.pdf", "inv-52.pdf"])).toBe("inv-51.pdf, inv-52.pdf — this batch is full (50 files or 60 MB); send them in the next one");
    expect(skippedText(["big.pdf (over 16 MB)", "x.doc (not a scan or a PDF)"])).toBe("Skipped: big.pdf (over 16 MB), x.doc (not a scan or a PDF)");
    expect([skippedText([]), overflowText([])]).toEqual([null, null]);
  });

  it("reads the answer defensively and says what went in", () => {
    const result = readBulkResult(
      {
        created: 3,
        duplicates: [{ fileName: "a.pdf", vendor: "Love’s", unitNumber: 101, filedOn: "2026-03-05", recordId: "r2" }, "junk"],
        failed: [{ name: "b.pdf", message: "Not a receipt" }, { fileName: "c.pdf" }],
      },
      6,
    );
    expect(bulkLine(result)).toBe("Uploaded 3 of 6 · 1 already on file · 2 could not be read");
    expect(result.failed).toEqual([
      { fileName: "b.pdf", reason: "Not a receipt" },
      { fileName: "c.pdf", reason: null },
    ]);
    expect(duplicateText(result.duplicates[0])).toBe("a.pdf — this exact file is already on record (Love’s, unit 101, filed 5 Mar 2026).");
    expect(bulkLine(readBulkResult("nonsense", 2))).toBe("Uploaded 0 of 2");
  });

  it("dates a filing by the fleet's day", () => {
    setFleetTimezone("America/Phoenix");
    const late = readBulkResult({ duplicates: [{ fileName: "a.pdf", filedOn: "2026-03-06T05:00:00Z" }] }, 1).duplicates[0];
    expect(duplicateText(late)).toBe("a.pdf — this exact file is already on record (—, unit —, filed 5 Mar 2026).");
  });
});

describe("ages", () => {
  it.each<[number, string, string]>([
    [HOUR - 1, "under an hour", "fresh"],
    [HOUR, "1 hour", "fresh"],
    [23 * HOUR, "23 hours", "fresh"],
    [24 * HOUR, "1 day", "aging"],
    [72 * HOUR - 1, "2 days", "aging"],
    [72 * HOUR, "3 days", "overdue"],
  ])("%d ms reads %s (%s)", (ms, text, tone) => {
    expect(ageOf(ago(ms), NOW)).toEqual({ text, tone });
  });

  it("has none without a time", () => {
    expect([ageOf(null, NOW), ageOf("soon", NOW)]).toEqual([null, null]);
  });
});

describe("phones holding receipts", () => {
  const queue = (fields: Partial<PhoneQueue>): PhoneQueue => ({
    userId: "u4",
    driverName: "Dora Driver",
    phone: "+16025550104",
    pending: 2,
    capacity: 20,
    full: false,
    stale: false,
    oldestQueuedAt: ago(2 * HOUR),
    reportedAt: ago(60_000),
    platform: "android",
    ...fields,
  });

  it.each<[string, Partial<PhoneQueue>, string, string, string]>([
    ["stale before anything", { stale: true, full: true, pending: 1 }, "Phone has gone quiet", "darkred", "The last word from this phone was that it was holding 1 receipt, and that was more than a day ago."],
    ["full", { full: true, pending: 20 }, "Phone is full", "red", "This phone is holding 20 of 20 — all it can —"],
    ["the oldest not fresh", { oldestQueuedAt: ago(30 * HOUR) }, "Not getting out", "red", "This phone has been holding 2 receipts for 1 day."],
    ["waiting", {}, "Waiting for signal", "amber", "This phone says it is holding 2 receipts and will send them when it has signal. Nothing to do yet. The oldest was photographed 2 hours ago."],
  ])("%s", (_, fields, title, tone, start) => {
    const status = phoneStatus(queue(fields), NOW);
    expect([status.title, status.tone]).toEqual([title, tone]);
    expect(status.text.startsWith(start)).toBe(true);
  });

  it("lists unheard phones first, then stuck ones, then those waiting, longest waiting first", () => {
    const rows = sortedQueues(
      [
        queue({ userId: "waiting-new", oldestQueuedAt: ago(HOUR) }),
        queue({ userId: "stuck", oldestQueuedAt: ago(30 * HOUR) }),
        queue({ userId: "waiting-old", oldestQueuedAt: ago(5 * HOUR) }),
        queue({ userId: "quiet", stale: true, oldestQueuedAt: ago(HOUR) }),
        queue({ userId: "full", full: true, oldestQueuedAt: ago(40 * HOUR) }),
      ],
      NOW,
    );
    expect(rows.map((q) => q.userId)).toEqual(["quiet", "full", "stuck", "waiting-old", "waiting-new"]);
  });

  it("names the platform, or says the phone did not", () => {
    expect([platformText("android"), platformText("ios"), platformText(null)]).toEqual(["Android", "ios", "The phone did not say"]);
  });

  it("reads the answer: queues, unfinished uploads and unconfirmed readings, lists bare or under items", () => {
    const read = readUnfinished({
      driverQueues: { items: [{ userId: "u4", pending: "3", full: "yes" }] },
      unconfirmedRecords: { items: [{ id: "r2" }, { id: null }], total: 5 },
      awaitingPages: [{ id: "r4" }],
    });
    expect(read.queues[0]).toMatchObject({ userId: "u4", pending: 0, full: false });
    expect([read.unconfirmed.map((r) => r.id), read.unconfirmedTotal, read.awaitingPages.map((r) => r.id)]).toEqual([["r2"], 5, ["r4"]]);
    expect(readUnfinished(null)).toEqual({ queues: [], awaitingPages: [], unconfirmed: [], unconfirmedTotal: 0 });
  });
});

describe("reaching the driver", () => {
  const record = readRecord({ id: "r4", driverId: "u4", driverName: "Dora Driver", vendor: "Love’s & Sons", unitNumber: "101", queuedAt: "2026-03-03T20:00:00Z" })!;

  it("prepares the message of each kind", () => {
    expect(unfinishedUploadMessage(record, 1)).toBe(
      "This is the office. Your receipt from Love’s & Sons for truck 101, photographed Mar 3, 2026, only reached us as 1 page and you said there were more coming. Nothing has been read off it until the rest arrive. Please open the Vantrelle app and send the remaining pages — or tell me there are none and I will finish it from here.",
    );
    expect(unconfirmedMessage(readRecord({ id: "r2", createdAt: "2026-03-04T20:00:00Z" })!)).toBe(
      "This is the office. Your receipt, photographed Mar 4, 2026, has been read and is waiting for you to confirm it. Please open the Vantrelle app and check it over.",
    );
    const one = { userId: "u4", driverName: null, phone: null, pending: 1, capacity: null, full: false, stale: false, oldestQueuedAt: null, reportedAt: null, platform: null };
    expect(phoneQueueMessage(one)).toBe(
      "This is the office. Your phone is still holding 1 receipt that has not reached us. Please open the Vantrelle app somewhere with a signal and leave it open for a moment so they can be sent.",
    );
  });

  it("encodes the number and the message of the calls link", () => {
    const line = contactLine("+1 (602) 555-0104", "Love’s & Sons: 50% off? #1", "dispatcher");
    expect(line).toEqual({
      kind: "number",
      phone: "+1 (602) 555-0104",
      tel: "tel:+16025550104",
      calls: "/calls?to=%2B1%20(602)%20555-0104&message=Love%E2%80%99s%20%26%20Sons%3A%2050%25%20off%3F%20%231",
    });
    expect(new URLSearchParams(callsHref("+16025550104", "a&b=c").split("?")[1]).get("message")).toBe("a&b=c");
  });

  it.each<[string, string]>([
    ["manager", "No number on this driver’s account — add one under Users."],
    ["admin", "No number on this driver’s account — add one under Users."],
    ["dispatcher", "Number not shown to your role. Ask a manager, or dial it from Calls & SMS."],
  ])("without a number, a %s reads why", (role, text) => {
    expect(contactLine(null, "m", role)).toEqual({ kind: "none", text });
  });

  it("finds the number on the record, the phone's queue, then the users list", () => {
    const book = new Map([["u4", "+1 book"]]);
    const queues = [{ userId: "u4", phone: "+1 queue" } as PhoneQueue];
    expect(driverPhone(readRecord({ id: "a", driverId: "u4", driverPhone: "+1 own" })!, queues, book)).toBe("+1 own");
    expect(driverPhone(record, queues, book)).toBe("+1 queue");
    expect(driverPhone(record, [], book)).toBe("+1 book");
    expect(driverPhone(readRecord({ id: "b" })!, queues, book)).toBeNull();
  });

  it("tells an unfinished upload's story, with its age when known", () => {
    expect(unfinishedUploadText(record, 2, Date.parse("2026-03-05T20:00:00Z"))).toBe(
      "Dora Driver said more pages were coming, so only 2 pages of this invoice are here and nothing has read them. It has been like this for 2 days. Nothing will, either — it waits for a person, not a timer. Get the rest of the pages from him, or say the document is complete and it goes to be read as it stands.",
    );
    expect(unfinishedUploadText(readRecord({ id: "x" })!, 1, NOW)).toBe(
      "The sender said more pages were coming, so only 1 page of this invoice is here and nothing has read it. Nothing will, either — it waits for a person, not a timer. Get the rest of the pages from him, or say the document is complete and it goes to be read as it stands.",
    );
  });
});
