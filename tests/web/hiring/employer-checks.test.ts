import { describe, expect, it } from "vitest";
import {
  addressBody,
  attemptsSummary,
  checkLine,
  closeBody,
  deadlineWarning,
  employerLine,
  employerRows,
  nextAutomaticLine,
  periodLine,
  readEmployer,
  readEmployerCheck,
  readEmployerCheckAnswer,
  rowState,
  sentNotice,
  type EmployerCheck,
} from "@/hiring/employer-checks";

const employer = (fields: Record<string, unknown> = {}) =>
  readEmployer({ id: "e1", name: "Red Rock Freight", city: "Sedona", state: "AZ", email: "office@redrock.test", position: "Driver", from: "2020-01", to: "2022-03", droveCmv: true, dotTested: true, ...fields })!;
const check = (fields: Record<string, unknown> = {}) => readEmployerCheck({ employerId: "e1", ...fields }) as EmployerCheck;
const attempt = (method: string, at: string, delivery: string | null = null) => ({ method, at, delivery });

describe("an employer's row", () => {
  it.each([
    ["answered", check({ respondedAt: "2026-03-01T16:00:00Z" }), true, "answered"],
    ["closed", check({ closedAt: "2026-03-01T16:00:00Z" }), true, "closed"],
    ["waiting on his release", check({ firstSentAt: "2026-03-01T16:00:00Z" }), false, "needs_release"],
    ["sent once", check({ firstSentAt: "2026-03-01T16:00:00Z" }), true, "remind"],
    ["never sent, with an address", null, true, "send"],
    ["an address corrected on the check", check({ sentTo: "safety@redrock.test" }), true, "send"],
  ] as const)("is %s", (_, held, release, want) => expect(rowState(employer(), held, release)).toBe(want));

  it("has no e-mail to send without an address", () => expect(rowState(employer({ email: null }), null, true)).toBe("no_email"));

  it("lists the employers the 30-day items name first, then the rest to verify, each once", () => {
    const rows = employerRows({
      employers: [employer(), employer({ id: "e2", name: "Knight" })],
      employerChecks: [],
      employersToVerify: ["e1", "e2", "e3"],
      items: [{ key: "employer:e2", label: "Previous employer: Knight", state: "missing", need: null, employerId: "e2" }],
      files: [{ employerId: "e2" }, { employerId: null }],
      releaseSigned: true,
    });
    expect(rows.map((row) => [row.employerId, row.employer?.name ?? null, row.files.length])).toEqual([
      ["e2", "Knight", 1],
      ["e1", "Red Rock Freight", 0],
      ["e3", null, 0],
    ]);
  });

  it.each([
    ["a job under FMCSA testing", {}, false, "Sedona, AZ · Jan 2020 – Mar 2022 · Driver · drove a CMV · DOT-tested job — drug & alcohol history from the Clearinghouse"],
    ["another mode's testing", { testedUnder: "FTA" }, false, "Sedona, AZ · Jan 2020 – Mar 2022 · Driver · drove a CMV · tested under FTA (transit)"],
    ["history asked directly", { testedUnder: "FTA", to: null }, true, "Sedona, AZ · Jan 2020 – present · Driver · drove a CMV · tested under FTA (transit) — drug & alcohol history asked directly"],
    ["a job with no CMV", { droveCmv: false, dotTested: false, city: null, state: null }, false, "Jan 2020 – Mar 2022 · Driver · no CMV"],
  ])("reads who they are for %s", (_, fields, asked, want) => expect(employerLine(employer(fields), asked)).toBe(want));

  it("says when the employer is no longer on the application", () => expect(employerLine(null, false)).toBe("Not on the application anymore."));
});

describe("what was asked of them", () => {
  it.each([
    ["nothing", null, "Not asked yet."],
    ["an answer", check({ respondedAt: "2026-03-02T17:00:00Z", response: { respondentName: "Lena Ortiz" } }), "Answered Mar 2, 2026, 10:00 AM MST by Lena Ortiz."],
    ["a close", check({ closedAt: "2026-03-02T17:00:00Z", closedReason: "not_required", closedNote: "Office job only.", closedByName: "Mona Manager" }), "Closed — Not required: Office job only. (Mona Manager, Mar 2, 2026)."],
    [
      "a request with a bounce and a call",
      check({
        sentTo: "office@redrock.test",
        firstSentAt: "2026-03-01T17:00:00Z",
        attempts: [attempt("email", "2026-03-01T17:00:00Z", "bounced"), attempt("phone", "2026-03-04T17:00:00Z")],
      }),
      "Request e-mailed to office@redrock.test Mar 1, 2026 · their 30 days run to Mar 31, 2026 · 1 attempt that count (1 e-mail bounced), last phone call Mar 4, 2026.",
    ],
  ])("reads %s", (_, held, want) => expect(checkLine(held)).toBe(want));

  it("counts the attempts on record and the bounced ones apart", () => {
    const bounced = check({ attempts: [attempt("email", "2026-03-01T17:00:00Z", "bounced"), attempt("email", "2026-03-05T17:00:00Z", "bounced")] });
    expect(attemptsSummary(bounced)).toBe("2 attempts on record, 2 bounced e-mails not counted");
    expect(attemptsSummary(check({ attempts: [attempt("fax", "2026-03-01T17:00:00Z")] }))).toBe("1 attempt on record");
  });

  it.each([
    [{ kind: "reminder", on: "2026-03-20" }, "Next, automatically on Mar 20, 2026: a reminder is e-mailed."],
    [{ kind: "good_faith", on: "2026-04-01" }, "Next, automatically on Apr 1, 2026: the good-faith record is compiled and the check closed, unless they answer first."],
    [{ kind: "same_address", on: null }, "Not sent automatically: an employer listed earlier has the same address, and one address gets one e-mail. Send it from here if it is a separate request."],
    [{ kind: "nothing_known", on: null }, null],
  ])("says what happens next by itself: %o", (next, want) => expect(nextAutomaticLine(next)).toBe(want));

  it.each([
    // Sent 5 days before the hire: their 30 days end before his deadline.
    ["a request that ends in time", "2026-02-24T17:00:00Z", "2026-04-01", null],
    [
      "a request that ends after his deadline",
      "2026-03-10T17:00:00Z",
      "2026-04-01",
      "His 30-day deadline is Apr 1, 2026 (391.23(c)(1)), but the automatic good-faith record is not due until Apr 9, 2026 — call or fax now so this check is closed in time.",
    ],
    ["no request", null, "2026-04-01", null],
  ])("warns of %s", (_, sent, deadline, want) => expect(deadlineWarning(check({ firstSentAt: sent }), deadline)).toBe(want));

  it("reports an e-mail that did not go as a problem", () => {
    const row = employerRows({ employers: [employer()], employerChecks: [], employersToVerify: ["e1"], items: [], files: [], releaseSigned: true })[0];
    expect(sentNotice(row, { delivery: { email: { sent: false, problem: null } } })).toEqual({ text: "The e-mail to Red Rock Freight did not go: no reason was given", problem: true });
    expect(sentNotice(row, { delivery: { email: { sent: true } } })).toEqual({ text: "Request e-mailed to Red Rock Freight.", problem: false });
  });
});

describe("closing a check without an answer", () => {
  const counting = (n: number) => check({ attempts: Array.from({ length: n }, (_, at) => attempt("phone", `2026-03-0${at + 1}T17:00:00Z`)) });
  const bouncedOnly = check({ attempts: [attempt("email", "2026-03-01T17:00:00Z", "bounced"), attempt("email", "2026-03-02T17:00:00Z", "bounced")] });
  it.each([
    ["an empty note", "good_faith", "  ", true, counting(3), "Write why it is being closed — the note is the record."],
    ["not required by a dispatcher", "not_required", "He drove a forklift.", false, counting(0), "Only a manager can close a check as not required."],
    ["not required with a short note", "not_required", "No CMV.", true, counting(0), "Say why this employer does not need to be asked — at least 10 characters."],
    [
      "good faith with only bounced e-mails",
      "good_faith",
      "Tried everything.",
      true,
      bouncedOnly,
      "A good-faith close needs at least one attempt on record, and a bounced e-mail does not count — correct the address and send again, or log a call first.",
    ],
    ["good faith with nothing tried", "good_faith", "Tried everything.", true, null, "A good-faith close needs at least one attempt on record — send the request or log a call first."],
    [
      "good faith by a dispatcher with 2 attempts",
      "good_faith",
      "Called twice, closed.",
      false,
      counting(2),
      "A good-faith close needs 3 attempts on record (2 so far). Send a reminder or log another call or fax, or ask a manager to close it with fewer.",
    ],
    ["good faith by a manager with 2 attempts and a short note", "good_faith", "Closed.", true, counting(2), "With 2 attempts instead of 3, say why no more can be made — at least 10 characters."],
  ] as const)("refuses %s", (_, reason, note, manager, held, problem) => expect(closeBody(reason, note, { manager, check: held, name: "Red Rock Freight" })).toEqual({ problem }));

  it("lets a manager close in good faith with 2 attempts and a reason", () => {
    expect(closeBody("good_faith", "Company closed.", { manager: true, check: counting(2), name: "Red Rock Freight" })).toEqual({
      body: { reason: "good_faith", note: "Company closed." },
      notice: "Red Rock Freight: closed.",
    });
  });
});

describe("correcting an address", () => {
  it.each([
    ["", "Type the corrected e-mail address."],
    ["office at redrock.test", "“office at redrock.test” is not an e-mail address. Check it for a typo."],
    [" Office@RedRock.test ", "That is the address already on file. Type the corrected one, or send to it again from the row."],
  ])("refuses %j", (typed, problem) => expect(addressBody(typed, "office@redrock.test")).toEqual({ problem }));

  it("sends the address trimmed and in lower case", () =>
    expect(addressBody(" Safety@RedRock.test", "office@redrock.test")).toEqual({ body: { email: "safety@redrock.test" }, notice: "E-mail address corrected to safety@redrock.test." }));
});

describe("the employer-check answer of a driver's file", () => {
  it("reads the context defensively and the employers from the applicant", () => {
    const answer = readEmployerCheckAnswer({
      id: 7,
      context: { holder: "roster", driver: { id: "u4", active: true }, release: { title: "Release", signedAt: "2025-01-02", usable: "yes" }, firstAskCloses: 2.7, window: { endsOn: "2023-02-01", source: "hire_date" } },
      employersToVerify: ["e1", 5],
      employerChecks: [{ employerId: "e1", attempts: [{ method: "email", at: "2026-03-01T17:00:00Z" }, { at: "x" }] }, { attempts: [] }],
      applicant: { employers: [{ id: "e1", name: "Copper State" }, { name: "no id" }] },
    });
    expect(answer?.id).toBe("7");
    expect(answer?.context.release?.usable).toBe(false);
    expect(answer?.context.firstAskCloses).toBe(2);
    expect(answer?.context.openRosterApplication).toBeNull();
    expect(answer?.employersToVerify).toEqual(["e1", "5"]);
    expect(answer?.employerChecks.map((one) => one.attempts.length)).toEqual([1]);
    expect(answer?.employers.map((one) => one.name)).toEqual(["Copper State"]);
    expect(readEmployerCheckAnswer([])).toBeNull();
  });

  it.each([
    [{ endsOn: "2023-02-01", source: "hire_date" }, "Employers of the 3 years before Feb 1, 2023 (his hire date)."],
    [{ endsOn: "2026-03-01", source: "application_date" }, "Employers of the 3 years before Mar 1, 2026 (his application date — his hire date is not on his account)."],
    [{ endsOn: null, source: "hire_date" }, null],
  ])("words the window %o", (window, want) => expect(periodLine(window)).toBe(want));
});
