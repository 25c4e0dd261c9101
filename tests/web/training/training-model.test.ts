// Tutorials: the films and their lines, one film's drivers, the send dialog's rules and
// results, the upload's checks and answers, and a driver's own list.
import { describe, expect, it } from "vitest";
import {
  assignmentBadge,
  countsLine,
  derivedReason,
  driverLine,
  fileProblem,
  firstOfNextMonth,
  goesOutLine,
  myLink,
  myStatusText,
  pendingSchedules,
  progressText,
  readAudience,
  readFilmDetail,
  readFilms,
  readMyTutorials,
  reminderLine,
  retireConfirm,
  searchDrivers,
  sendBody,
  sendButtonLabel,
  sendCheck,
  sendResult,
  sentLine,
  sortAssignments,
  uploadPercent,
  uploadResult,
  type Assignment,
  type SendForm,
} from "@/training/training-model";

const FILM = {
  id: "v1",
  title: "Flat tire",
  durationSec: 312,
  size: 157_286_400,
  uploadedAt: "2026-03-01T18:00:00Z",
  counts: { assigned: 4, signed: 1, waiting: 2, declined: 1 },
  schedules: [
    { id: "a", sendOn: "2026-05-01", audience: "all", status: "pending" },
    { id: "b", sendOn: "2026-04-01", audience: "some", driverCount: 1, status: "pending" },
    { id: "c", sendOn: "2026-02-01", audience: "all", status: "sent", failedCount: 1 },
    { id: "d", status: "later" },
  ],
};

describe("films", () => {
  it("keeps only films with an id and a title, and their known schedules", () => {
    const films = readFilms({ items: [FILM, { id: "v2" }, { title: "No id" }, 7] });
    expect(films.map((film) => film.id)).toEqual(["v1"]);
    expect(films[0].schedules.map((one) => one.id)).toEqual(["a", "b", "c"]);
    expect(pendingSchedules(films[0]).map(goesOutLine)).toEqual(["Goes out Apr 1, 2026 to 1 driver", "Goes out May 1, 2026 to all drivers"]);
  });

  it.each([
    { counts: { assigned: 0, signed: 0, waiting: 0, declined: 0, watched: 0 }, want: "Not sent to anybody yet" },
    { counts: { assigned: 4, signed: 1, waiting: 2, declined: 1, watched: 0 }, want: "1 of 4 signed · 2 waiting · 1 declined, needs paper" },
    { counts: { assigned: 3, signed: 1, waiting: 0, declined: 2, watched: 0 }, want: "1 of 3 signed · 2 declined, need paper" },
    { counts: { assigned: 2, signed: 2, waiting: 0, declined: 0, watched: 0 }, want: "2 of 2 signed" },
  ])("counts read $want", ({ counts, want }) => {
    expect(countsLine(counts)).toBe(want);
  });

  it.each([
    { pending: 0, tail: "" },
    { pending: 1, tail: "\n\nThe send scheduled for it is canceled, and restoring the film does not bring it back." },
    { pending: 2, tail: "\n\nThe 2 sends scheduled for it are canceled, and restoring the film does not bring them back." },
  ])("retiring with $pending pending sends", ({ pending, tail }) => {
    const film = readFilms([{ ...FILM, schedules: FILM.schedules.slice(0, pending) }])[0];
    expect(retireConfirm(film)).toBe(`Retire “Flat tire”?\n\nIt comes off the list and cannot be sent. Drivers who already have it can still watch it and sign.${tail}`);
  });
});

const row = (fields: Partial<Assignment>): Assignment => readFilmDetail({ video: FILM, assignments: [fields] })!.assignments[0];

describe("one film's drivers", () => {
  it.each([
    { fields: { status: "signed" }, label: "Signed", tone: "green" },
    { fields: { status: "sent", watchedAt: "2026-03-02T00:00:00Z" }, label: "Watched, not signed", tone: "amber" },
    { fields: { status: "sent", watchedPercent: 140 }, label: "Watched, not signed", tone: "amber" },
    { fields: { status: "sent", watchedPercent: 44.6 }, label: "Waiting, watched 45%", tone: "amber" },
    { fields: { status: "sent", watchedPercent: 0.2 }, label: "Waiting, not watched", tone: "amber" },
    { fields: { status: "declined" }, label: "Declined, needs paper", tone: "red" },
    { fields: { status: "cancelled" }, label: "Withdrawn", tone: "orange" },
  ] as const)("$label", ({ fields, label, tone }) => {
    expect(assignmentBadge(row(fields as Partial<Assignment>))).toEqual({ label, tone });
  });

  it("sorts by state, then the waiting by when they were sent, then by name", () => {
    const rows = readFilmDetail({
      video: FILM,
      assignments: [
        { requestId: "1", driverName: "Zed", status: "signed" },
        { requestId: "2", driverName: "Bea", status: "sent", requestedAt: "2026-03-05" },
        { requestId: "3", driverName: "Al", status: "sent", requestedAt: "2026-03-05" },
        { requestId: "4", driverName: "Cy", status: "sent", requestedAt: "2026-03-01" },
        { requestId: "5", status: "cancelled" },
        { requestId: "6", driverName: "Ann", status: "signed" },
      ],
    })!.assignments;
    expect(sortAssignments(rows).map((one) => one.requestId)).toEqual(["4", "3", "2", "6", "1", "5"]);
    expect(rows[4].driverName).toBe("Unknown driver");
  });

  it.each([
    { fields: { status: "sent", requestedAt: "2026-03-05T18:00:00Z", requestedByName: "Olive" }, sent: "Sent Mar 5, 2026 by Olive", reminder: "Not reminded yet" },
    { fields: { status: "sent", requestedAt: "2026-03-05T18:00:00Z", raisedAutomatically: true, reason: "new_driver", remindersSent: 1 }, sent: "Sent Mar 5, 2026 on schedule · New driver", reminder: "Reminded once" },
    { fields: { status: "signed", requestedAt: null, remindersSent: 3, lastRemindedAt: "2026-03-09T18:00:00Z" }, sent: "Sent —", reminder: "Reminded 3 times, last Mar 9, 2026" },
    { fields: { status: "signed" }, sent: "Sent —", reminder: null },
  ])("$sent", ({ fields, sent, reminder }) => {
    const one = row(fields as Partial<Assignment>);
    expect([sentLine(one), reminderLine(one)]).toEqual([sent, reminder]);
  });
});

const AUDIENCE = readAudience({
  drivers: [
    { id: "u1", name: "Dora Driver", isNew: true, hiredOn: "2026-02-01", unitNumbers: ["101"] },
    { id: "u2", name: "Mona Mánager", accidentsRecent: 1, lastAccidentAt: "2026-01-10T18:00:00Z", unitNumbers: ["102", "T-201"] },
    { id: "u3", name: "Nils New", isNew: true },
  ],
});

describe("the send dialog", () => {
  it("reads the audience with its defaults and lines, and searches names and trucks", () => {
    expect([AUDIENCE.newDriverDays, AUDIENCE.accidentMonths]).toEqual([90, 12]);
    expect(AUDIENCE.drivers.map(driverLine)).toEqual(["New: hired Feb 1, 2026 · Unit 101", "1 accident, last Jan 10, 2026 · Unit 102, T-201", "New driver"]);
    expect(searchDrivers(AUDIENCE.drivers, "MANAGER").map((one) => one.id)).toEqual(["u2"]);
    expect(searchDrivers(AUDIENCE.drivers, "t-20").map((one) => one.id)).toEqual(["u2"]);
  });

  it.each([
    { name: "the link's reason", linked: "accident", filter: "everyone", ticked: ["u1"], want: "accident" },
    { name: "all ticked new under the New filter", linked: null, filter: "new", ticked: ["u1", "u3"], want: "new_driver" },
    { name: "an old driver ticked under the New filter", linked: null, filter: "new", ticked: ["u1", "u2"], want: null },
    { name: "all ticked had an accident", linked: null, filter: "accident", ticked: ["u2"], want: "accident" },
    { name: "nobody ticked", linked: null, filter: "new", ticked: [], want: null },
    { name: "a ticked driver not listed", linked: null, filter: "new", ticked: ["u1", "u9"], want: null },
    { name: "no filter", linked: null, filter: "everyone", ticked: ["u1"], want: null },
  ] as const)("$name", ({ linked, filter, ticked, want }) => {
    expect(derivedReason(linked, filter, ticked, AUDIENCE)).toBe(want);
  });

  const TODAY = "2026-03-10";
  const FORM: SendForm = { audience: "some", ticked: ["u1", "u2"], note: "", when: "now", day: firstOfNextMonth(TODAY), again: false };

  it.each([
    { name: "nobody ticked", form: { ticked: [] }, check: "Check at least one driver.", label: "Send to 0 drivers" },
    { name: "a note of 501", form: { note: "x".repeat(501) }, check: "Keep the note to 500 characters. It is printed on the sheet the driver signs.", label: "Send to 2 drivers" },
    { name: "no day", form: { when: "day", day: "2026-02-30" }, check: "Pick the day it goes out.", label: "Send to 2 drivers" },
    { name: "a day passed", form: { when: "day", day: "2026-03-09" }, check: "That day has passed. Pick today or a later day.", label: "Send to 2 drivers" },
    { name: "today", form: { when: "day", day: TODAY }, check: null, label: "Send to 2 drivers" },
    { name: "next month", form: { when: "day" }, check: null, label: "Schedule for Apr 1, 2026" },
    { name: "everyone now", form: { audience: "all", ticked: [] }, check: null, label: "Send to all drivers" },
    { name: "one driver", form: { ticked: ["u1"] }, check: null, label: "Send to 1 driver" },
  ] as const)("$name", ({ form, check, label }) => {
    const shown = { ...FORM, ...form } as SendForm;
    expect([sendCheck(shown, TODAY), sendButtonLabel(shown, TODAY)]).toEqual([check, label]);
  });

  it("sends a day only when later, the accident only with its driver alone, and the note trimmed", () => {
    expect(sendBody({ ...FORM, when: "day", day: TODAY }, TODAY, null, null)).toEqual({ audience: "some", driverUserIds: ["u1", "u2"] });
    expect(sendBody({ ...FORM, when: "day", note: "  Read it. " }, TODAY, "new_driver", null)).toEqual({
      audience: "some",
      driverUserIds: ["u1", "u2"],
      note: "Read it.",
      reason: "new_driver",
      sendOn: "2026-04-01",
    });
    const accident = { id: "a7", driverId: "u2" };
    expect(sendBody({ ...FORM, ticked: ["u2"], again: true }, TODAY, "accident", accident)).toEqual({
      audience: "some",
      driverUserIds: ["u2"],
      reason: "accident",
      accidentId: "a7",
      again: true,
    });
    expect(sendBody(FORM, TODAY, "accident", accident).accidentId).toBeUndefined();
    expect(sendBody({ ...FORM, audience: "all" }, TODAY, null, null)).toEqual({ audience: "all" });
    expect(firstOfNextMonth("2026-12-31")).toBe("2027-01-01");
  });

  it.each([
    { name: "scheduled", answer: { scheduled: true, schedule: { sendOn: "2026-04-01", driverCount: 2 } }, audience: "some", want: ["Scheduled. It goes out Apr 1, 2026 to 2 drivers."] },
    { name: "scheduled without a day", answer: { scheduled: true }, audience: "all", want: ["Scheduled."] },
    {
      name: "sent, some already had it, one failed, one not told",
      answer: {
        scheduled: false,
        sent: [{ driverName: "Dora", told: true }, { driverName: "Mona", told: false, toldReason: "No phone app." }],
        already: [{ driverName: "Nils", status: "signed" }],
        failed: [{ driverName: "Rita", reason: null }, {}],
      },
      audience: "some",
      want: [
        "Sent to 2 drivers.",
        "1 driver already had it.",
        "Not sent to Rita: It could not be sent.",
        "Not sent to one driver: It could not be sent.",
        "Mona has it waiting but was not told: No phone app. Call them.",
      ],
    },
    { name: "nobody new", answer: { scheduled: false, sent: [], already: [{}, {}] }, audience: "all", want: ["It was not sent to anybody new.", "2 drivers already had it."] },
    { name: "nobody at all", answer: { scheduled: false, sent: [], already: [], failed: [] }, audience: "all", want: ["There was nobody to send it to."] },
  ])("$name", ({ answer, audience, want }) => {
    expect(sendResult(answer, audience as "all" | "some", 2).map((line) => line.text)).toEqual(want);
  });
});

describe("the upload", () => {
  it.each([
    { name: "an MP4", file: { name: "a.mp4", type: "video/mp4", size: 10 }, want: null },
    { name: "one byte over 1 GB", file: { name: "a.mp4", type: "video/mp4", size: 1_073_741_825 }, want: "This file is 1.0 GB and a film can be at most 1 GB. Export it smaller first: 5 minutes at 720p is about 150 MB." },
    { name: "exactly 1 GB", file: { name: "a.mp4", type: "video/mp4", size: 1_073_741_824 }, want: null },
    { name: "a .MOV without a type", file: { name: "TRUCK.MOV", type: "", size: 10 }, want: null },
    { name: "a WebM", file: { name: "a.webm", type: "video/webm", size: 10 }, want: "This is not a film this app takes. Use MP4 or MOV, which play on every driver’s phone." },
    { name: "an empty film", file: { name: "a.mov", type: "video/quicktime", size: 0 }, want: "This file is empty." },
  ])("$name", ({ file, want }) => {
    expect(fileProblem(file)).toBe(want);
  });

  it("counts progress to 99 until the server answers", () => {
    expect([uploadPercent(0, 100), uploadPercent(995, 1000), uploadPercent(1000, 1000)]).toEqual([0, 99, 99]);
    expect(progressText(null, null, false)).toBe("Starting…");
    expect(progressText(52_428_800, 157_286_400, false)).toBe("Uploading 33%: 50 MB of 150 MB");
    expect(progressText(157_286_400, 157_286_400, true)).toBe("Uploaded. The server is saving it. This can take a minute.");
  });

  it.each([
    { outcome: { kind: "ok", body: { id: "v9", title: "Chains" } }, want: "“Chains” is on the list. Press Send on it to choose who gets it, and when." },
    { outcome: { kind: "ok", body: null }, want: "The film went up, but the answer could not be read. Reload the list before uploading it again." },
    { outcome: { kind: "refused", status: 400, body: { message: ["title must be short", "file must be a film"] } }, want: "title must be short; file must be a film" },
    { outcome: { kind: "refused", status: 413, body: null }, want: "The server would not take a file this size. A film can be at most 1 GB. Nothing was saved." },
    { outcome: { kind: "refused", status: 500, body: {} }, want: "The upload failed (500). Nothing was saved. Try again." },
    { outcome: { kind: "dropped" }, want: "The connection dropped before the film finished going up. Nothing was saved. Try again." },
    { outcome: { kind: "failed" }, want: "The upload failed. Try again." },
    { outcome: { kind: "aborted" }, want: null },
  ] as const)("$outcome.kind $outcome.status", ({ outcome, want }) => {
    expect(uploadResult(outcome)?.text ?? null).toBe(want);
  });
});

describe("a driver's tutorials", () => {
  it.each([
    { fields: { status: "signed", signedAt: "2026-03-02T17:00:00Z" }, status: "Signed on Mar 2, 2026, 10:00 AM MST", link: null },
    { fields: { status: "signed" }, status: "Signed", link: null },
    { fields: { status: "declined" }, status: "On paper, with the office", link: null },
    { fields: { status: "sent", watched: true }, status: "Watched, not signed", link: "Sign for it →" },
    { fields: { status: "odd" }, status: "To watch", link: "Watch it and sign →" },
  ])("$status", ({ fields, status, link }) => {
    const [item] = readMyTutorials({ items: [{ requestId: "s 1", title: "Flat tire", ...fields }] });
    expect(myStatusText(item)).toBe(status);
    expect(myLink(item)?.label ?? null).toBe(link);
    if (link) expect(myLink(item)?.href).toBe("/sign?id=s%201");
  });
});
