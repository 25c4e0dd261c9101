import { describe, expect, it } from "vitest";
import {
  closedLine,
  contactLine,
  firstOpenItem,
  heading,
  hiredLine,
  itemSummary,
  nextStepLine,
  readApplication,
  replaceable,
  signatureLine,
  statusSentence,
  summaryTone,
  uploadNotice,
  type Application,
} from "@/hiring/application-model";
import type { CheckItem } from "@/hiring/hiring-model";

const item = (key: string, state: CheckItem["state"], need: string | null = null): Record<string, unknown> => ({ key, label: key.replace(/_/g, " "), state, need });

function application(fields: Record<string, unknown> = {}): Application {
  const read = readApplication({ id: "h3", name: "Jamal Brooks", status: "submitted", canDrive: { ready: false, items: [] }, ...fields });
  if (!read) throw new Error("no application");
  return read;
}

describe("reading an application", () => {
  it("takes only what has the right shape", () => {
    const read = application({
      phone: 6025550133,
      signatures: [{ id: "s1", kind: "application", signedAt: "2026-03-07T17:00:00Z", typedName: "Jamal Brooks" }, { kind: "rights_notice" }],
      files: [{ id: "f1", kind: "cdl_front", size: "big" }, { kind: "other" }],
      steps: { mvr: { nv: { requestedAt: "2026-03-01T17:00:00Z" } }, medical: "none" },
      formsOutstanding: ["rights_notice", 3],
      mvrStates: ["az"],
    });
    expect(read.phone).toBeNull();
    expect(read.signatures.map((one) => one.id)).toEqual(["s1"]);
    expect(read.files.map((one) => [one.id, one.size])).toEqual([["f1", null]]);
    expect(read.steps.mvr).toEqual([{ state: "NV", requestedAt: "2026-03-01T17:00:00Z", receivedAt: null, recordedByName: null }]);
    expect(read.steps.medical.expiresOn).toBeNull();
    expect(read.formsOutstanding).toEqual(["rights_notice"]);
    expect(read.mvrStates).toEqual(["AZ"]);
    expect(readApplication({ name: "no id" })).toBeNull();
  });
});

describe("where he stands", () => {
  it.each([
    ["invited", { status: "invited" }, "Waiting for him to open the link."],
    ["filling in with forms to sign", { status: "in_progress", formsOutstanding: ["application", "rights_notice"] }, "He is filling in the application — 2 forms still to sign."],
    ["filling in", { status: "in_progress" }, "He is filling in the application."],
    ["ready", { canDrive: { ready: true, items: [item("medical", "ok")] } }, "Everything before driving is done. A manager can hire him."],
    [
      "blocked before a gap",
      { canDrive: { ready: false, items: [item("medical", "missing", "Record it."), item("clearinghouse", "blocked", "Prohibited.")] } },
      "Stop: clearinghouse — Prohibited.",
    ],
    ["a gap", { canDrive: { ready: false, items: [item("medical", "waiting"), item("road_test", "missing")] } }, "Next: road test"],
    ["waiting only", { canDrive: { ready: false, items: [item("medical", "waiting"), item("drug_test", "waiting")] } }, "Waiting on: medical, drug test"],
    ["nothing known", {}, "Checks are running."],
    ["hired, all on file", { status: "hired", thirtyDay: { complete: true, items: [] } }, "Hired, and every 30-day check is on file."],
    ["hired, an MVR owed", { status: "hired", thirtyDay: { complete: false, items: [item("mvr:TX", "missing", "Order it.")] } }, "Next: mvr:TX — Order it."],
    ["closed", { status: "withdrawn" }, "Closed. Nothing more is done on this application."],
  ])("%s", (_, fields, want) => expect(statusSentence(application(fields))).toBe(want));

  it.each([
    ["withdrawn", { status: "withdrawn" }, "grey"],
    ["filed in his file", { status: "filed_to_driver", source: "roster" }, "green"],
    ["blocked", { canDrive: { ready: false, items: [item("clearinghouse", "blocked")] } }, "red"],
    ["ready", { canDrive: { ready: true, items: [] } }, "green"],
    ["waiting", {}, "amber"],
    ["hired and overdue", { status: "hired", thirtyDay: { complete: false, daysLeft: -2, items: [] } }, "red"],
    ["hired and done", { status: "hired", thirtyDay: { complete: true, items: [] } }, "green"],
  ])("edges the card for %s", (_, fields, want) => expect(summaryTone(application(fields))).toBe(want));

  it("names the close and the hire", () => {
    expect(closedLine(application({ status: "rejected", closedAt: "2026-03-05T21:07:00Z", closedByName: "Mona Manager", closedReason: "Two accidents." }))).toBe(
      "Rejected Mar 5, 2026, 02:07 PM MST by Mona Manager: Two accidents.",
    );
    expect(closedLine(application({ status: "withdrawn" }))).toBe("Withdrawn.");
    expect(closedLine(application({ status: "hired" }))).toBeNull();
    expect(hiredLine(application({ status: "hired", hiredOn: "2026-02-16", hiredByName: "Mona Manager", filedDocumentIds: ["d1"] }))).toBe(
      "Hired from Feb 16, 2026 by Mona Manager. 1 document filed into his qualification file.",
    );
  });

  it("heads an employment application of a driver already hired as his", () => {
    expect(heading(application({ source: "roster", name: "" }))).toBe("Employment application for this driver (already hired)");
    expect(contactLine(application({ position: "Regional reefer", phone: "+16025550133", email: "j@b.test" }))).toBe("Regional reefer · (602) 555-0133 · j@b.test");
    expect(contactLine(application({}))).toBe("No contact on file");
  });

  it("gives the next-step line nothing to say over items all done", () => expect(nextStepLine([])).toBeNull());
});

describe("the lines under Can he drive?", () => {
  const recorded = application({
    signatures: [{ id: "s1", kind: "application", signedAt: "2026-03-07T17:00:00Z", typedName: "Jamal Brooks" }],
    formsOutstanding: ["rights_notice"],
    applicationProblems: ["A", "B"],
    applicant: { preEmploymentReturnToDuty: false },
    steps: {
      clearinghouse: { consentRequestedAt: "2026-03-01T17:00:00Z", queriedAt: "2026-03-08", result: "clear" },
      drugTest: { orderedAt: "2026-03-02", clinic: "Concentra", result: "negative", resultAt: "2026-03-04", exception: { documentedAt: "2026-03-05T17:00:00Z", documentedByName: "Olive Office" } },
      medical: { registryVerifiedAt: "2026-03-06T17:00:00Z" },
      roadTest: { mode: "cdl_equivalent", jobNeedsTankOrMultiTrailer: true },
      returnToDuty: { documentedAt: "2026-03-06T17:00:00Z", note: "SAP report" },
    },
  });
  it.each([
    ["application", "Signed Mar 7, 2026, 10:00 AM MST as “Jamal Brooks”. · 2 things missing from the application"],
    ["rights_notice", "Not signed yet — he signs it through his link."],
    ["drug_alcohol_policy", "Nothing recorded yet."],
    ["clearinghouse", "consent requested Mar 1, 2026, 10:00 AM MST · queried Mar 8, 2026 · Clear — no violations"],
    ["drug_test", "ordered Mar 2, 2026 at Concentra · Verified negative Mar 4, 2026 · 382.301(b) exception documented by Olive Office Mar 5, 2026"],
    ["medical", "registry checked Mar 6, 2026"],
    ["road_test", "CDL accepted in place of a road test (391.33) · the job needs tank or double/triple trailers"],
    ["prior_test_return_to_duty", "he says he has not completed the return-to-duty process · documentation recorded Mar 6, 2026 · “SAP report”"],
  ])("%s", (key, want) => expect(itemSummary(recorded, key)).toBe(want));

  it("says a form never asked of him is not signed", () => expect(signatureLine(recorded, "psp_authorization")).toBe("Not signed."));

  it("opens the first missing item that has a form", () => {
    const items = [item("application", "missing"), item("rights_notice", "missing"), item("medical", "ok"), item("road_test", "missing")] as unknown as CheckItem[];
    expect(firstOpenItem(items)).toBe("road_test");
  });
});

describe("a file that goes up", () => {
  const before = application({
    files: [
      { id: "f1", kind: "cdl_front", addedAt: "2026-03-01T17:00:00Z" },
      { id: "f2", kind: "medical_card", replacedAt: "2026-03-02T17:00:00Z" },
      { id: "f3", kind: "other" },
    ],
  });
  it.each([
    ["a second CDL front", "cdl_front", "CDL — front replaced. The earlier one stays on the application and is not filed."],
    ["a medical card whose only one is replaced already", "medical_card", "Medical card added."],
    ["a second other", "other", "Other added."],
    ["an MVR", "mvr", "MVR added."],
  ])("%s", (_, kind, want) => expect(uploadNotice(before, kind)).toBe(want));

  it("offers Replace only beside a current photograph of his on an open application", () => {
    expect(before.files.map((file) => replaceable(before, file))).toEqual([true, false, false]);
    const closed = application({ ...before, status: "rejected", files: [{ id: "f1", kind: "cdl_front" }] });
    expect(replaceable(closed, closed.files[0])).toBe(false);
  });
});
