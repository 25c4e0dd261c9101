import { describe, expect, it } from "vitest";
import { readApplication, type Application } from "@/hiring/application-model";
import { answerSections, answerWarnings, NEVER_WORKED_THERE, RETURN_TO_DUTY_WARNING } from "@/hiring/employer-answer";
import { policyLines } from "@/hiring/signed-forms-model";
import { approvalBox, approvedNotice, deadlineSentence, mvrRows, thirtyDayTone } from "@/hiring/thirty-day-model";
import type { CompanyPolicy } from "@/hiring/hiring-settings";

function application(fields: Record<string, unknown> = {}): Application {
  return readApplication({ id: "h5", name: "Dmitri Volkov", status: "hired", ...fields }) as Application;
}
const thirty = (fields: Record<string, unknown>) => ({ complete: false, deadline: "2026-03-18", daysLeft: 8, overdue: false, items: [], ...fields });

describe("the deadline of the 30-day checks", () => {
  it.each([
    ["no hire yet", null, "The 30 days start the day he is hired. These can be started now.", "grey"],
    ["all on file", thirty({ complete: true }), "Due Mar 18, 2026 — every check is on file.", "green"],
    ["overdue", thirty({ daysLeft: -3 }), "Were due Mar 18, 2026 — 3 days overdue. Finish them or document the good-faith effort.", "red"],
    ["today", thirty({ daysLeft: 0 }), "Due today, Mar 18, 2026.", "amber"],
    ["a day left", thirty({ daysLeft: 1 }), "Due Mar 18, 2026 — 1 day left.", "amber"],
    ["weeks left", thirty({ daysLeft: 20 }), "Due Mar 18, 2026 — 20 days left.", "grey"],
  ])("%s", (_, value, sentence, tone) => {
    const read = application({ thirtyDay: value }).thirtyDay;
    expect([deadlineSentence(read), thirtyDayTone(read)]).toEqual([sentence, tone]);
  });
});

describe("the driving record of each state", () => {
  it("rows the states named and those only a 30-day item names, with what is recorded", () => {
    const read = application({
      mvrStates: ["AZ"],
      steps: { mvr: [{ state: "AZ", requestedAt: "2026-03-01T17:00:00Z" }] },
      thirtyDay: thirty({ items: [{ key: "mvr:TX", label: "MVR — Texas", state: "missing", need: "Order it." }, { key: "mvr:nv", state_code: "nv", state: "ok" }] }),
      files: [{ id: "f1", kind: "mvr", state: "tx" }, { id: "f2", kind: "mvr", state: "AZ" }],
    });
    expect(mvrRows(read).map((row) => [row.state, row.label, row.symbol, row.need, row.files.map((file) => file.id)])).toEqual([
      ["AZ", "MVR — AZ", "waiting", null, ["f2"]],
      ["TX", "MVR — Texas", "missing", "Order it.", ["f1"]],
      ["NV", "MVR — NV", "ok", null, []],
    ]);
  });
});

describe("the employer list of a careers-page application", () => {
  const careers = (fields: Record<string, unknown>) => application({ source: "careers_page", employersToVerify: ["e1"], ...fields });
  const released = { signatures: [{ id: "s1", kind: "employer_release", signedAt: "2026-03-01T17:00:00Z" }] };
  it.each([
    ["an office application", application({ employersToVerify: ["e1"] }), "none"],
    ["no employers", careers({ employersToVerify: [] }), "none"],
    ["a closed one", careers({ status: "rejected" }), "none"],
    ["not yet sent", careers({ status: "in_progress" }), "note"],
    ["sent without the release", careers({ status: "submitted" }), "note"],
    ["sent with the release", careers({ status: "submitted", ...released }), "approve"],
    ["approved", careers({ employerRequestsApprovedAt: "2026-03-02T17:00:00Z", employerRequestsApprovedByName: "Olive Office" }), "note"],
  ])("for %s", (_, held, kind) => expect(approvalBox(held).kind).toBe(kind));

  it("is amber when a request did not go", () => {
    expect(approvedNotice({ notice: "Approved.", employerRequests: [{ outcome: "sent" }, { outcome: "not_sent" }] })).toEqual({ text: "Approved.", problem: true });
    expect(approvedNotice({})).toEqual({ text: "Employer list approved.", problem: false });
  });
});

describe("a previous employer's answer", () => {
  it.each([
    ["a violation with the return to duty unfinished", { positiveDrugTest: true, returnToDutyCompleted: true, followUpCompleted: false }, [RETURN_TO_DUTY_WARNING]],
    ["a violation fully settled", { refusedTest: true, returnToDutyCompleted: true, followUpCompleted: true }, []],
    ["a settled violation they are unsure of", { refusedTest: true, returnToDutyCompleted: true, followUpCompleted: true, returnToDutyUnknown: true }, [RETURN_TO_DUTY_WARNING]],
    ["employment denied", { employmentConfirmed: false }, [NEVER_WORKED_THERE]],
  ])("warns of %s", (_, response, want) => expect(answerWarnings(response)).toEqual(want));

  it("shows only the fields answered, codes by their labels", () => {
    const sections = answerSections({ employmentConfirmed: true, driverClass: "owner_operator", trailerDriven: ["reefer", "car_carrier"], noAccidents: true, accidents: [] });
    expect(sections.map((one) => one.title)).toEqual(["Personal information", "Employment information", "Employment reference", "Accidents in 3 years"]);
    const pairs = Object.fromEntries(sections.flatMap((one) => one.pairs.map((pair) => [pair.label, pair.value])));
    expect(pairs).toMatchObject({
      "Employment confirmed": "Yes",
      "Dates of employment": "Not answered",
      "Drove a CMV": "Not answered",
      "Driver class": "Owner-operator (independent contractor)",
      "Trailer driven": "Refrigerated (reefer), car carrier",
    });
    expect(sections.at(-1)?.empty).toBe("None");
  });
});

describe("the company policies he signs", () => {
  const policy = (id: string, version: string, retiredAt: string | null = null) =>
    ({ id, title: `Policy ${id}`, typeCode: "HOS_POLICY", typeLabel: null, file: { version, originalName: null, uploadedAt: null, uploadedByName: null, size: null, replacedAt: null }, pastFiles: [], retiredAt, retiredByName: null }) as CompanyPolicy;
  it("reads each one on the list as owed, signed for an earlier PDF, or signed; then the others he signed", () => {
    const read = application({
      status: "in_progress",
      signatures: [
        { id: "s1", kind: "company_policy:cp2", signedAt: "2026-03-01T17:00:00Z", typedName: "D V", policy: { version: "v1", title: "Policy cp2", typeCode: "HOS_POLICY" } },
        { id: "s2", kind: "company_policy:cp3", signedAt: "2026-03-02T17:00:00Z", typedName: "D V", policy: { version: "v7", title: "Policy cp3" } },
        { id: "s3", kind: "company_policy:cp9", signedAt: "2026-03-02T17:00:00Z", typedName: "D V", policy: { version: "v1", title: "Old rules" } },
      ],
    });
    const lines = policyLines(read, [policy("cp1", "v1"), policy("cp2", "v2"), policy("cp3", "v7"), policy("cp4", "v1", "2026-01-01")]);
    expect(lines.map((line) => [line.kind, line.badge, line.text])).toEqual([
      ["company_policy:cp1", "Needed", "Not signed yet — he signs it through his link · filed as HOS_POLICY."],
      ["company_policy:cp2", "Waiting", "Signed Mar 1, 2026, 10:00 AM MST for an earlier PDF. The policy was replaced since, so he signs it again before he sends the application."],
      ["company_policy:cp3", null, "Signed Mar 2, 2026, 10:00 AM MST as “D V” · filed as HOS_POLICY"],
      ["company_policy:cp9", null, "Signed Mar 2, 2026, 10:00 AM MST as “D V”"],
    ]);
    expect(lines[3].fileName).toBe("POLICY_ACK.pdf");
  });
});
