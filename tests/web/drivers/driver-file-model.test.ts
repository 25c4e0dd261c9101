import { beforeAll, describe, expect, it } from "vitest";
import { readEmployerCheckAnswer } from "@/hiring/employer-checks";
import { setFleetTimezone } from "@/shell/fleet-time";
import {
  NO_ADDRESS_TO_MAIL,
  NO_PHONE_TO_TEXT,
  accountOf,
  applicationBody,
  applicationSent,
  askQuestion,
  askedNotice,
  channelLabels,
  currentRequest,
  detailsList,
  employerState,
  lastUnitOf,
  mayAskApplication,
  mayChangeEmployment,
  progressSentence,
  readApplicationRequests,
  readViewerLog,
  releaseLine,
  viewerLine,
} from "@/drivers/driver-file-model";
import { readReadinessFile } from "@/drivers/readiness-file";

beforeAll(() => setFleetTimezone("America/Phoenix"));

const DORA = { id: "u4", name: " Dora Driver ", role: "driver", active: true, phone: "+16025550104", email: "dora@x.test", assignedUnitNumbers: ["101", 7], hiredOn: "2024-06-03", createdAt: "2024-06-01T03:00:00Z" };

describe("his account and the details beside his papers", () => {
  it("finds him in the users list, bare or paged, and nobody else", () => {
    expect(accountOf({ items: [{ id: "u2" }, DORA] }, "u4")).toMatchObject({ name: "Dora Driver", assignedUnitNumbers: ["101", "7"], ownedUnitNumbers: [], hiredOn: "2024-06-03" });
    expect(accountOf([DORA], "u4")?.active).toBe(true);
    expect(accountOf({ items: [DORA] }, "u9")).toBeNull();
    expect(accountOf({ items: [{ ...DORA, hiredOn: "June 3" }] }, "u4")?.hiredOn).toBeNull();
  });

  it.each([
    { why: "name trimmed and in any case", units: [{ unitNumber: "102", lastDriverName: "Mona" }, { unitNumber: "101", lastDriverName: "dora driver " }], name: "Dora Driver", want: "101" },
    { why: "nobody of that name", units: [{ unitNumber: "102", lastDriverName: "Mona" }], name: "Dora Driver", want: null },
    { why: "no name to look for", units: [{ unitNumber: "102", lastDriverName: "" }], name: " ", want: null },
  ])("his last unit: $why", ({ units, name, want }) => {
    expect(lastUnitOf({ items: units }, name)).toBe(want);
  });

  it("lists what has a value, in order, with an expired paper in red", () => {
    const account = accountOf([{ ...DORA, role: "manager" }], "u4")!;
    const file = readReadinessFile({
      entity: { scope: "driver", key: "u4", label: "Dora Driver" },
      items: [
        { typeCode: "CDL", label: "CDL", state: "expired", dueDate: "2026-01-02", daysLeft: -3 },
        { typeCode: "MEC", label: "Medical", state: "missing" },
      ],
    })!;
    expect(detailsList(account, file.items, "101")).toEqual([
      { label: "Status", value: "Active", bad: false },
      { label: "Account", value: "Office staff who also drives", bad: false },
      { label: "Driver license", value: "Expired Jan 2, 2026 — 3 days ago", bad: true },
      { label: "Medical card", value: "Nothing on file", bad: false },
      { label: "Phone", value: "(602) 555-0104", href: "tel:+16025550104", bad: false },
      { label: "Email", value: "dora@x.test", href: "mailto:dora@x.test", bad: false },
      { label: "Assigned unit(s)", value: "101, 7", bad: false },
      { label: "Hired on", value: "2024-06-03", bad: false },
      { label: "Last seen on unit", value: "101", bad: false },
      // Created in the evening of May 31 in Phoenix.
      { label: "On the roster since", value: "2024-05-31", bad: false },
    ]);
  });

  it.each([
    { who: "a dispatcher, an active driver", role: "dispatcher", person: { active: true, candidate: false }, ask: true, employment: false },
    { who: "a manager, a past driver", role: "manager", person: { active: false, candidate: false }, ask: false, employment: true },
    { who: "an admin, a candidate", role: "admin", person: { active: true, candidate: true }, ask: false, employment: false },
    { who: "an auditor", role: "auditor", person: { active: true, candidate: false }, ask: false, employment: false },
    { who: "a manager, an account not read", role: "manager", person: null, ask: false, employment: false },
  ])("what $who may do", ({ role, person, ask, employment }) => {
    expect([mayAskApplication({ role }, person), mayChangeEmployment({ role }, person)]).toEqual([ask, employment]);
  });
});

describe("the employment application asked of him", () => {
  it("takes the newest request still out with him", () => {
    const requests = readApplicationRequests({
      items: [
        { id: "a1", status: "in_progress", createdAt: "2026-01-01T00:00:00Z" },
        { id: "a2", status: "invited", createdAt: "2026-03-01T00:00:00Z" },
        { id: "a3", status: "filed_to_driver", createdAt: "2026-05-01T00:00:00Z" },
        { status: "invited" },
      ],
    });
    expect(currentRequest(requests)?.id).toBe("a2");
    expect(currentRequest(requests.filter((one) => one.status === "filed_to_driver"))).toBeNull();
  });

  it.each([
    { why: "his phone and address", contact: { phone: "+16025550104", email: "d@x.test" }, want: { sms: "SMS to (602) 555-0104", smsDisabled: false, email: "E-mail to d@x.test", emailDisabled: false } },
    { why: "neither on his account", contact: { phone: null, email: null }, want: { sms: "SMS (no phone number on his account)", smsDisabled: true, email: "E-mail (no e-mail address on his account)", emailDisabled: true } },
    { why: "his account not read", contact: null, want: { sms: "SMS", smsDisabled: false, email: "E-mail", emailDisabled: false } },
  ])("the boxes: $why", ({ contact, want }) => {
    expect(channelLabels(contact)).toEqual(want);
  });

  it.each([
    { why: "both ticked, nothing to text to: the text's problem first", boxes: { sms: true, email: true }, contact: { phone: null, email: null }, want: { problem: NO_PHONE_TO_TEXT } },
    { why: "e-mail without an address", boxes: { sms: false, email: true }, contact: { phone: "+16025550104", email: null }, want: { problem: NO_ADDRESS_TO_MAIL } },
    { why: "a link to copy", boxes: { sms: false, email: false }, contact: null, want: { body: { driverUserId: "u4", send: [], share: true } } },
    { why: "both", boxes: { sms: true, email: true }, contact: { phone: "+1", email: "d@x.test" }, want: { body: { driverUserId: "u4", send: ["sms", "email"], share: true } } },
  ])("the request: $why", ({ boxes, contact, want }) => {
    expect(applicationBody("u4", boxes, contact)).toEqual(want);
  });

  const contact = { phone: "+16025550104", email: "d@x.test" };
  it.each([
    { why: "a new one, texted", answer: { id: "h9", reused: false, delivery: { sms: { sent: true } } }, text: "The employment application for Dora is ready. Link texted to (602) 555-0104.", problem: false },
    { why: "a new one the mail refused", answer: { id: "h9", delivery: { email: { sent: false, problem: "Refused." } } }, text: "The employment application for Dora is ready. The e-mail did not go: Refused.", problem: true },
    { why: "one already open, the service's notice", answer: { id: "h9", reused: true, notice: "A new link is ready." }, text: "A new link is ready. Copy the link below and send it to him yourself.", problem: false },
    { why: "one already open, no notice", answer: { reused: true, lastSendProblem: "The phone is offline." }, text: "Dora already had an employment application open; it has a new link. The link did not go: The phone is offline.", problem: true },
  ])("what is said once it is sent: $why", ({ answer, text, problem }) => {
    expect(applicationSent(answer, "Dora", contact)).toMatchObject({ text, problem });
  });
});

const checks = (fields: Record<string, unknown> = {}, context: Record<string, unknown> = {}) =>
  readEmployerCheckAnswer({
    id: "h1",
    submittedAt: "2026-02-10T18:00:00Z",
    createdAt: "2026-02-01T18:00:00Z",
    employersToVerify: ["e1", "e2"],
    applicant: { employers: [{ id: "e1", name: "Desert Haulers" }, { id: "e2", name: "Copper State" }] },
    ...fields,
    context: { holder: "roster", driver: { id: "u4", active: true }, release: { title: "Release", signedAt: "2026-02-09T18:00:00Z", usable: true }, ...context },
  })!;

describe("his previous employers", () => {
  it.each([
    { want: "hired", answer: checks({}, { holder: "hired", driver: { id: "u4", active: false } }) },
    { want: "left", answer: checks({}, { driver: { id: "u4", active: false } }) },
    { want: "asked", answer: checks({ employerRequestsApprovedAt: "2026-02-11T18:00:00Z" }, { release: null }) },
    { want: "none_owed", answer: checks({ employersToVerify: [] }) },
    { want: "not_asked", answer: checks() },
    { want: "no_release", answer: checks({}, { release: { usable: false } }) },
    { want: "application_out", answer: checks({ id: null }, { openRosterApplication: { id: "h2" } }) },
    { want: "no_application", answer: checks({ id: null }, { holder: "hired" }) },
  ])("stands as $want", ({ answer, want }) => {
    expect(employerState(answer)).toBe(want);
  });

  const sent = (employerId: string, more: Record<string, unknown> = {}) => ({ employerId, firstSentAt: "2026-02-11T18:00:00Z", ...more });
  it.each([
    { why: "a roster application asked", answer: checks({ employerRequestsApprovedAt: "2026-02-11T18:00:00Z", employerChecks: [sent("e1", { respondedAt: "2026-02-12T18:00:00Z" }), sent("e2")] }), want: "Asked Feb 11, 2026: 1 of 2 answered, 1 waiting." },
    { why: "one closed unanswered", answer: checks({ employerRequestsApprovedAt: "2026-02-11T18:00:00Z", employerChecks: [sent("e1", { closedAt: "2026-03-01T18:00:00Z" }), sent("e2", { respondedAt: "2026-02-12T18:00:00Z", closedAt: "2026-02-12T18:00:00Z" })] }), want: "Asked Feb 11, 2026: 1 of 2 answered, 1 closed." },
    { why: "a roster application not asked yet", answer: checks(), want: null },
    { why: "a hiring application that listed nobody", answer: checks({ employersToVerify: [] }, { holder: "hired" }), want: "His hiring application of Feb 10, 2026 lists no previous employer that needed asking." },
    { why: "a hiring application with an attempt on record", answer: checks({ employerChecks: [{ employerId: "e1", attempts: [{ method: "phone" }] }] }, { holder: "hired" }), want: "Asked through his hiring application of Feb 10, 2026: 0 of 2 answered, 2 waiting." },
    { why: "a hiring application never asked", answer: checks({}, { holder: "hired" }), want: "Not asked yet through his hiring application of Feb 10, 2026." },
  ])("the progress: $why", ({ answer, want }) => {
    expect(progressSentence(answer)).toBe(want);
  });

  it.each([
    { why: "one of two closed instead", closes: 1, verify: ["e1", "e2"], want: "E-mail the safety performance history request to the previous employer on his employment application of Feb 10, 2026 (1 more is closed instead, because its answer is already in his driver file or it is this company), with the release he signed on Feb 9, 2026 attached? The app then reminds them after 7 and 14 days and, after 30 days without an answer and 3 attempts, closes it with a good-faith record. Every answer goes straight into his driver file." },
    { why: "both e-mailed", closes: 0, verify: ["e1", "e2"], want: "E-mail the safety performance history request to the 2 previous employers on his employment application of Feb 10, 2026, with the release he signed on Feb 9, 2026 attached? The app then reminds them after 7 and 14 days and, after 30 days without an answer and 3 attempts, closes each one with a good-faith record. Every answer goes straight into his driver file." },
    { why: "more closes than employers", closes: 5, verify: ["e1", "e2"], want: "Nobody is e-mailed: all 2 employers on his employment application of Feb 10, 2026 are closed as not required, because their answers are already in his driver file or they are this company. Close them now?" },
    { why: "the one employer closed", closes: 1, verify: ["e1"], want: "Nobody is e-mailed: the employer on his employment application of Feb 10, 2026 is closed as not required, because its answer is already in his driver file or it is this company. Close it now?" },
    { why: "a negative count is none", closes: -2, verify: ["e1"], want: expect.stringMatching(/^E-mail the safety performance history request to the previous employer on his employment application of Feb 10, 2026, with/) },
  ])("the question before asking: $why", ({ closes, verify, want }) => {
    expect(askQuestion(checks({ employersToVerify: verify }, { firstAskCloses: closes }))).toEqual(want);
  });

  it.each([
    { release: { title: "Release to contact previous employers", signedAt: "2026-02-09T18:00:00Z", usable: true, problem: null }, want: "Release to contact previous employers: “Release to contact previous employers”, signed Feb 9, 2026." },
    { release: { title: null, signedAt: "2026-02-09T18:00:00Z", usable: true, problem: null }, want: "Release to contact previous employers: signed Feb 9, 2026." },
    { release: null, want: "No signed release to contact previous employers is in his file." },
  ])("the release line: $want", ({ release, want }) => {
    expect(releaseLine(release)).toBe(want);
  });

  it.each([
    { answer: { notice: "Requests e-mailed to 1.", employerRequests: [{ outcome: "sent" }] }, want: { text: "Requests e-mailed to 1.", problem: false } },
    { answer: { notice: "One could not be e-mailed.", employerRequests: [{ outcome: "sent" }, { outcome: "not_sent" }] }, want: { text: "One could not be e-mailed.", problem: true } },
    { answer: {}, want: { text: "Asked.", problem: false } },
  ])("what asking says: $want.text", ({ answer, want }) => {
    expect(askedNotice(answer)).toEqual(want);
  });
});

describe("who has viewed his screens", () => {
  it("names each view with its time and, when known, its address", () => {
    const [first, second] = readViewerLog([
      { id: "v1", by: { name: "Olive Office" }, at: "2026-03-05T21:07:00Z", ip: "203.0.113.9" },
      { id: "v2", by: {}, at: "2026-03-04T21:07:00Z" },
    ]);
    expect(viewerLine(first)).toBe("Olive Office · Mar 5, 2026, 02:07 PM MST · 203.0.113.9");
    expect(viewerLine(second)).toBe("Somebody · Mar 4, 2026, 02:07 PM MST");
  });
});
