import { describe, expect, it } from "vitest";
import {
  EMPTY_FORM,
  RECORD_CHECKS,
  appendUnseen,
  cardLine,
  clockLine,
  dateWarnings,
  daysText,
  daysTone,
  deadlineLine,
  detailLines,
  driverPhotosLine,
  fillFromProposal,
  fillSentence,
  historyAction,
  lookalikeText,
  outstandingSentence,
  pagesReadLine,
  photoFileName,
  photosSoFar,
  proposalSummary,
  readInspection,
  readProposal,
  readReport,
  readReportsPage,
  recordBody,
  recordingLine,
  reportsEmptyText,
  repairLine,
  returnConfirmText,
  returnedLine,
  sameAsText,
  standing,
  statusLine,
  summaryLines,
  violationsSummary,
  type RecordForm,
} from "@/roadside/roadside-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const HOUR = 3_600_000;
const at = (offsetHours: number) => new Date(NOW + offsetHours * HOUR).toISOString();
const report = (fields: Record<string, unknown> = {}) =>
  readReport({ id: "rr1", takenAt: at(-30), receivedAt: at(-29), driverName: "Dora Driver", status: "waiting", photosExpected: 2, photos: [{ id: "p2", page: 2 }, { id: "p1", page: 1 }], ...fields })!;
const inspection = (fields: Record<string, unknown> = {}) => readInspection({ id: "ri1", reportNumber: "NM1", violations: [], ...fields })!;
const line = (fields: Record<string, unknown> = {}) => ({ id: "v1", code: "393.9A", description: "Lamp", ...fields });

describe("reading the answers", () => {
  it("drops a report missing what it must have, and sorts its photos by page", () => {
    for (const missing of ["id", "takenAt", "receivedAt", "driverName", "status"]) {
      expect(readReport({ ...report(), [missing]: undefined }), missing).toBeNull();
    }
    expect(readReport({ ...report(), status: "lost" })).toBeNull();
    expect(report().photos.map((photo) => photo.page)).toEqual([1, 2]);
  });

  it("reads a page of reports bare or under items, with its counts", () => {
    const page = readReportsPage({ items: [report(), { id: 2 }], total: 51, counts: { waiting: 51, all: 60 } });
    expect([page.reports.length, page.total, page.waiting, page.all]).toEqual([1, 51, 51, 60]);
    expect(readReportsPage([report()]).reports).toHaveLength(1);
    expect(readReportsPage({ counts: "x" })).toEqual({ reports: [], total: null, waiting: null, all: null });
  });

  it("shows a next page's reports after those held, each once", () => {
    const a = report({ id: "a" });
    const b = report({ id: "b" });
    expect(appendUnseen([a], [a, b]).map((one) => one.id)).toEqual(["a", "b"]);
  });

  it("takes a proposal's confidence as low unless it says otherwise, and drops empty violation lines", () => {
    const proposal = readProposal({ confidence: "certain", violations: [{ code: " ", description: "" }, { code: "392.2", description: "Speeding", against: "driver" }] })!;
    expect(proposal.confidence).toBe("low");
    expect(proposal.violations).toEqual([{ code: "392.2", description: "Speeding", against: "driver", outOfService: false }]);
  });

  it("reads an inspection with wrong fields as absent", () => {
    const read = inspection({ level: 9, outstanding: "everything", violations: [line(), { code: "no id" }], packet: { ready: "yes", pieces: [{ key: "report", label: "Report", ok: true }, { key: "x" }] } });
    expect([read.level, read.levelLabel, read.outstanding, read.violations.length, read.packet?.ready, read.packet?.pieces.length]).toEqual([null, "—", null, 1, false, 1]);
    expect(readInspection({ reportNumber: "x" })).toBeNull();
  });
});

describe("the 15 days", () => {
  it.each([
    [null, "No inspection date, so no deadline can be counted.", "none"],
    [-1, "1 day past the 15-day deadline.", "past"],
    [-3, "3 days past the 15-day deadline.", "past"],
    [0, "Due today.", "today"],
    [1, "1 day left of the 15.", "close"],
    [3, "3 days left of the 15.", "close"],
    [4, "4 days left of the 15.", "week"],
    [7, "7 days left of the 15.", "week"],
    [8, "8 days left of the 15.", "later"],
  ])("%s days left reads %j", (days, text, tone) => {
    expect(daysText(days)).toBe(text);
    expect(daysTone(days)).toBe(tone);
  });

  it.each([
    ["in a few hours", at(3), "2 violations still to correct — 1 day left of the 15."],
    ["a few hours ago", at(-3), "2 violations still to correct — 0 days left of the 15."],
    ["a day and a bit ago", at(-30), "2 violations still to correct — 1 day past the 15-day deadline."],
    ["never", null, "2 violations still to correct."],
  ])("an inspection due %s", (_, due, sentence) => {
    const owed = inspection({ outstanding: "corrections", certificationDueAt: due, violations: [line(), line({ id: "v2" }), line({ id: "v3", correctedAt: at(-1) })] });
    expect(outstandingSentence(owed, NOW)).toBe(sentence);
  });

  it.each([
    [{ outstanding: "certification", certificationDueAt: at(100) }, "The certification is not signed — 5 days left of the 15.", "amber"],
    [{ outstanding: "return", certificationDueAt: at(-100) }, "The signed report has not been sent back — 4 days past the 15-day deadline.", "red"],
    [{ outstanding: null, violations: [] }, "Nothing owed", "grey"],
    [{ outstanding: null, violations: [line({ correctedAt: at(-50) })] }, "Corrected, certified and returned", "green"],
  ])("where %j stands", (fields, text, tone) => {
    expect(standing(inspection({ violations: [line()], ...fields }), NOW)).toEqual({ text, tone });
  });

  it("says on the detail who certified it and whether it went back", () => {
    const certified = inspection({ violations: [line({ correctedAt: at(-9) })], certificationDueAt: at(48), outstanding: "return", certifiedAt: "2026-03-04T17:00:00Z", certifiedByName: null });
    expect(summaryLines(certified, NOW, "UTC")).toEqual([
      "2 days left of the 15.",
      "The signed report has not been sent back — 2 days left of the 15.",
      "Certified by the office on Mar 4, 2026, 05:00 PM UTC — not yet sent back.",
    ]);
    // Nothing owed: no deadline is counted, however long ago it fell.
    expect(summaryLines(inspection({ certificationDueAt: at(-480) }), NOW, "UTC")).toEqual(["A clean inspection — nothing is owed on it."]);
    const returned = inspection({ violations: [line({ correctedAt: at(-900) })], certificationDueAt: at(-480), certifiedAt: "2026-02-10T17:00:00Z", certifiedByName: "Olive", returnedAt: "2026-02-11T17:00:00Z" });
    expect(summaryLines(returned, NOW, "UTC")).toEqual(["Corrected, certified and returned.", "Certified by Olive on Feb 10, 2026, 05:00 PM UTC, sent back Feb 11, 2026, 05:00 PM UTC."]);
  });

  it.each([
    ["the heading lines", () => detailLines(inspection({ inspectedAt: "2026-03-04T17:00:00Z", level: 2, state: "Utah", location: "Perry", unitNumber: "101", trailerNumber: "T9", driverName: "Dora", inspectorName: "Holt" }), "UTC"), [
      "Mar 4, 2026, 05:00 PM UTC · Level II — walk-around, driver and vehicle · Utah · Perry",
      "Unit 101 · trailer T9 · Dora · officer Holt",
    ]],
    ["the heading lines of little", () => detailLines(inspection(), "UTC"), ["—", "—"]],
    ["the send", () => returnedLine(inspection({ returnedAt: "2026-03-05T17:00:00Z", returnedByName: "Olive", returnedHow: "portal", returnedTo: "Utah DPS" }), "UTC"), "Sent back by Olive on Mar 5, 2026, 05:00 PM UTC on the agency’s website to Utah DPS."],
    ["the bare send", () => returnedLine(inspection({ returnedAt: "2026-03-05T17:00:00Z" }), "UTC"), "Sent back on Mar 5, 2026, 05:00 PM UTC."],
    ["asking before the send", () => returnConfirmText(inspection(), "in_person", " "), "Record that the return packet for inspection NM1 was sent in person?\n\nThis is your record of the send — the agency will not confirm receipt. Send the packet first, then press OK."],
    ["asking where it went", () => returnConfirmText(inspection(), "fax", " 801-555-0100 "), "Record that the return packet for inspection NM1 was sent by fax to 801-555-0100?\n\nThis is your record of the send — the agency will not confirm receipt. Send the packet first, then press OK."],
  ])("%s", (_, build, text) => {
    expect(build()).toEqual(text);
  });

  it.each([
    [{ correctedBy: "Bob", repairedByDriver: true, correctedAt: at(-1) }, "Bob — the driver himself"],
    [{ repairedByDriver: true, correctionNote: "Bulb" }, "The driver himself — Bulb (in hand, not yet done)"],
    [{ correctedBy: "Shop", correctionNote: "New tire", correctedAt: at(-1) }, "Shop — New tire"],
    [{}, null],
  ])("the repair line of %j", (fields, text) => {
    expect(repairLine(inspection({ violations: [line(fields)] }).violations[0])).toBe(text);
  });
});

describe("a report sent by a driver", () => {
  it.each([
    ["taken 26 hours after it arrived", -3, -29, "The phone's clock is wrong."],
    ["arriving 401 days after it was taken", -401 * 24 - 1, -1, "The phone's clock is wrong."],
    ["arriving 30 hours after", -31, -1, "Reached the office 30 hours after it was taken."],
    ["arriving 50 hours after", -51, -1, "Reached the office 2 days after it was taken."],
    ["arriving within the day", -5, -1, null],
  ])("%s", (_, taken, received, text) => {
    expect(clockLine(at(taken), at(received))).toBe(text);
  });

  it.each([
    ["reading", "3 days left of the 15. Counted from the inspection date on the report."],
    ["photo", "3 days left of the 15. Counted from the day the photo was taken, until the report's own date is read."],
    ["received", "3 days left of the 15. Counted from the day it reached the office, because the phone's clock looked wrong, until the report's own date is read."],
  ])("counted from %s", (from, text) => {
    expect(deadlineLine(report({ daysLeft: 3, countFrom: { from } }))).toBe(text);
  });

  it("warns about a date the AI read that is not the one counted from", () => {
    const after = report({ takenAt: "2026-03-01T12:00:00Z", countFrom: { from: "photo", readDateSetAside: "2026-03-04" } });
    expect(dateWarnings(after)).toEqual(["The AI read the date as Mar 4, 2026, after the photo was taken, so it cannot be the inspection date. The 15 days are counted from the day the photo was taken. Check the date on the report."]);
    const early = report({ takenAt: "2026-03-01T12:00:00Z", countFrom: { from: "received", readDateSetAside: "2024-01-04" } });
    expect(dateWarnings(early)[0]).toBe("The AI read the date as Jan 4, 2024, more than 400 days before the photo was taken, so it is taken for a misreading. The 15 days are counted from the day it reached the office. Check the date on the report.");
    const far = report({ countFrom: { from: "reading", readDateFar: true }, reading: { state: "read", proposal: { inspectionDate: "2026-01-10" } } });
    expect(dateWarnings(far)).toEqual(["The AI read the date as Jan 10, 2026, more than 30 days before the photo was taken. The 15 days are counted from it. Check the date on the report."]);
  });

  it("sums up what the AI read", () => {
    const proposal = readProposal({ reportNumber: "AZ1", level: 2, inspectionDate: "2026-03-04", timeStarted: "14:35", timeZone: "MST", state: "Arizona" })!;
    expect(proposalSummary(proposal)).toBe("Report AZ1 · Level II · Mar 4, 2026, 2:35 PM MST · Arizona");
    expect(proposalSummary(readProposal({ level: 8 })!)).toBe("No report number read · Level VIII");
    expect(violationsSummary([])).toBe("No violations");
    expect(violationsSummary([{ outOfService: true }, { outOfService: false }])).toBe("2 violations, 1 out of service");
    expect(violationsSummary([{ outOfService: false }])).toBe("1 violation");
  });

  it.each([
    [1, 1, "Read from 1 of 2 photos. The rest is read when it arrives."],
    [1, 2, "Read from 1 of 2 photos. The rest came after it was read: press Read it again to read them all."],
    [2, 2, null],
  ])("read from %s photos with %s arrived", (read, arrived, text) => {
    const photos = [{ id: "p1", page: 1 }, { id: "p2", page: 2 }].slice(0, arrived);
    expect(pagesReadLine(report({ photos, reading: { state: "read", pagesRead: read } }))).toBe(text);
  });

  it.each([
    [{ status: "waiting", recording: { byName: "Olive" } }, "Olive is recording this report right now."],
    [{ status: "waiting" }, null],
    [{ status: "recorded", recorded: { inspectionId: "ri1", reportNumber: "NM1", at: "2026-03-05T17:00:00Z", byName: "Olive" } }, "Recorded as inspection NM1 by Olive on Mar 5, 2026, 05:00 PM UTC."],
    [{ status: "recorded", recorded: { how: "attached", reportNumber: "NM1", at: "2026-03-05T17:00:00Z", byName: "Olive" } }, "Added to inspection NM1 by Olive on Mar 5, 2026, 05:00 PM UTC."],
    [{ status: "dismissed", dismissal: { at: "2026-03-05T17:00:00Z", byName: "Mona", reason: "A weigh ticket" } }, "Dismissed by Mona on Mar 5, 2026, 05:00 PM UTC: “A weigh ticket”."],
  ])("the status line of %j", (fields, text) => {
    expect(statusLine(report(fields), "UTC")).toBe(text);
  });

  it.each([
    [{ action: "filed", note: "photo 1 of 3" }, "Sent from the phone (photo 1 of 3)"],
    [{ action: "photo-added", note: "photo 2 of 3, inspection NM1" }, "Photo 2 arrived from the phone and was added to inspection NM1"],
    [{ action: "photo-added", note: null }, "A photo arrived from the phone"],
    [{ action: "not-read", note: "no-ai" }, "No AI reading ran: no AI is connected"],
    [{ action: "recorded", note: "NM1" }, "Recorded as inspection NM1"],
    [{ action: "recorded", note: null }, "Recorded as an inspection"],
    [{ action: "dismissed", note: "A weigh ticket" }, "Dismissed: A weigh ticket"],
    [{ action: "reopened", note: null }, "The inspection it was recorded on was voided, so the report is waiting again"],
  ])("history %j", (fields, text) => {
    expect(historyAction({ at: null, byName: null, ...(fields as { action: "filed"; note: string | null }) })).toBe(text);
  });

  const sent = { receivedAt: "2026-03-05T17:00:00Z", takenAt: "2026-03-05T16:00:00Z" };
  it.each([
    ["the card line", () => cardLine(report({ ...sent, unitNumber: "101" }), "UTC"), "Dora Driver · truck 101 · photographed Mar 5, 2026, 04:00 PM UTC · reached the office Mar 5, 2026, 05:00 PM UTC"],
    ["the card line without a truck", () => cardLine(report(sent), "UTC"), "Dora Driver · no truck named · photographed Mar 5, 2026, 04:00 PM UTC · reached the office Mar 5, 2026, 05:00 PM UTC"],
    ["the photos so far on the card", () => photosSoFar(report({ photos: [{ id: "p1", page: 1 }] }), "phone"), "1 of 2 photos so far. The rest is still on the driver's phone and arrives when it has signal."],
    ["the photos so far in the form", () => photosSoFar(report({ photos: [{ id: "p1", page: 1 }] }), "inspection"), "1 of 2 photos so far. The rest is added to the inspection when it arrives."],
    ["every photo there", () => photosSoFar(report(), "phone"), null],
    ["a look-alike by number", () => lookalikeText(report({ lookalike: { inspectionId: "ri1", reportNumber: "NM1", why: "number" } })), "Inspection NM1 is already on file with the number the AI read on this report."],
    ["a look-alike by truck and day", () => lookalikeText(report({ lookalike: { inspectionId: "ri1", reportNumber: "NM1", inspectedAt: "2026-03-04", unitNumber: "101", why: "truck-and-day" } })), "Inspection NM1, for truck 101 on Mar 4, 2026, may be this one."],
    ["a look-alike by day", () => lookalikeText(report({ lookalike: { inspectionId: "ri1", reportNumber: "NM1", inspectedAt: "2026-03-04", why: "truck-and-day" } })), "Inspection NM1, on Mar 4, 2026, may be this one."],
    ["a report with the same number", () => sameAsText(report({ sameAs: { id: "rr2", driverName: "Ed", reportNumber: "NM1", receivedAt: "2026-03-05T17:00:00Z" } }), "UTC"), "Ed sent a report with the same number, NM1, Mar 5, 2026, 05:00 PM UTC. Record one of them, then add the other to that inspection."],
    ["recording a report", () => recordingLine(report(sent), "UTC"), "Recording the report Dora Driver sent Mar 5, 2026, 05:00 PM UTC. Its photos are filed with the inspection as its report."],
    ["one photo filed with it", () => driverPhotosLine(report({ photos: [{ id: "p1", page: 1 }] })), "The photo Dora Driver sent is filed with this inspection as its report. Add a scan or a PDF too if you have one."],
    ["two photos filed with it", () => driverPhotosLine(report()), "The 2 photos Dora Driver sent are filed with this inspection as its report. Add a scan or a PDF too if you have one."],
  ])("%s", (_, build, text) => {
    expect(build()).toBe(text);
  });

  it("names a photo's file by the report and page, with only safe characters", () => {
    expect(photoFileName("rr/1 x", { id: "p", page: 2, mimeType: "image/png", source: null })).toBe("DOT-inspection-report-rr1x-page2.png");
    expect(photoFileName("rr-1", { id: "p", page: 1, mimeType: null, source: null })).toBe("DOT-inspection-report-rr-1-page1.jpg");
  });

  it.each([
    ["waiting", true, "Nothing waiting. Every report a driver sent is recorded or dismissed."],
    ["dismissed", true, "Nothing to show here."],
    ["waiting", false, expect.stringMatching(/^Nothing sent by drivers yet\./)],
  ] as const)("the empty %s list", (show, ever, text) => {
    expect(reportsEmptyText(show, ever)).toEqual(text);
  });
});

describe("the record form", () => {
  const form = (fields: Partial<RecordForm> = {}): RecordForm => ({ ...EMPTY_FORM, reportNumber: "UT1", inspectedAt: "2026-03-05T09:30", ...fields });

  it.each([
    [{ reportNumber: " " }, RECORD_CHECKS.noNumber],
    [{ inspectedAt: "" }, RECORD_CHECKS.noTime],
    [{ inspectedAt: "2026-02-30T09:30" }, RECORD_CHECKS.unreadable],
    [{ inspectedAt: "2026-03-07T09:30" }, RECORD_CHECKS.future],
    [{ level: 9 }, RECORD_CHECKS.level],
    [{ violations: [{ code: "393.75A3", description: " ", against: "vehicle", outOfService: false }] }, "Each violation needs both the section number and what it says — “393.75A3” has only one of the two."],
    [{ violations: [{ code: "", description: "Lamp out", against: "vehicle", outOfService: false }] }, "Each violation needs both the section number and what it says — “Lamp out” has only one of the two."],
  ] as const)("refuses %j", (fields, refusal) => {
    expect(recordBody(form(fields as Partial<RecordForm>), NOW)).toEqual({ refusal });
  });

  it("sends the trimmed fields it has, the lines with content, and where the report came from", () => {
    const built = recordBody(
      form({ state: " Utah ", violations: [{ code: " 392.2 ", description: "Speeding", against: "driver", outOfService: false }, { code: "", description: "", against: "vehicle", outOfService: false }] }),
      NOW,
      { driverReportId: "rr1", reportDocumentId: "d1" },
    );
    expect(built).toEqual({
      body: {
        reportNumber: "UT1",
        inspectedAt: new Date(2026, 2, 5, 9, 30).toISOString(),
        level: 2,
        state: "Utah",
        violations: [{ code: "392.2", description: "Speeding", against: "driver", outOfService: false }],
        driverReportId: "rr1",
      },
    });
    expect(recordBody(form(), NOW, { reportDocumentId: "d1" })).toMatchObject({ body: { reportDocumentId: "d1" } });
    expect(recordBody(form(), NOW, { reportDocumentId: "d1", filesChosen: true })).not.toMatchObject({ body: { reportDocumentId: "d1" } });
  });

  it.each([
    [2, 1, 1],
    [3, 1, 3],
    [2, 2, 2],
  ])("with Level %s chosen and Level %s read, the form keeps Level %s", (chosen, read, kept) => {
    const filled = fillFromProposal(form({ level: chosen }), readProposal({ level: read })!);
    expect(filled.form.level).toBe(kept);
    // The fill sentence names only the boxes it filled.
    expect(filled.filled).toEqual([]);
  });

  it("fills only the empty boxes, adds the violations not listed, and says what it did", () => {
    const proposal = readProposal({
      reportNumber: "AZ9",
      inspectionDate: "2026-03-04",
      timeStarted: "9:05",
      timeZone: "MST",
      state: "Arizona",
      unitNumber: "101",
      driverName: "Dora Driver",
      driverUserId: "u4",
      violations: [{ code: "393.9a", description: "Lamp" }, { code: "392.2", description: "Speeding" }],
      matched: { unit: { number: "101", vin: true }, trailer: { number: "X9", printed: true } },
      confidence: "medium",
    })!;
    const start = { ...EMPTY_FORM, state: "Nevada", driverName: "dora driver", violations: [{ code: "393.9A", description: "Lamp", against: "vehicle" as const, outOfService: false }] };
    const { form: filled, filled: names } = fillFromProposal(start, proposal);
    expect(filled).toMatchObject({ reportNumber: "AZ9", inspectedAt: "2026-03-04T09:05", state: "Nevada", unitNumber: "101", trailerNumber: "X9", driverUserId: "u4" });
    expect(filled.violations.map((one) => one.code)).toEqual(["393.9A", "392.2"]);
    expect(names).toEqual(["inspection number", "when", "truck", "trailer", "1 violation"]);
    expect(fillSentence(proposal, names, "photos")).toBe(
      "Read, with some doubt from the photos — filled inspection number, when, truck, trailer, 1 violation. truck 101 matched by VIN; trailer X9 is as printed — not a unit on this system. The report’s time is MST; the box shows it as typed. Check every box against the photos before recording.",
    );
    expect(fillSentence(readProposal({ confidence: "high" })!, [], "scan")).toBe("Read clearly from the scan — nothing was empty to fill. Check every box against the paper before recording.");
  });
});
