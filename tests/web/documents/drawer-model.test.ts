import { describe, expect, it } from "vitest";
import { readCatalogue, readDocument, type DocumentRecord } from "@/documents/document-model";
import {
  archiveRefusal,
  archiveSummary,
  auditReviewPath,
  copyChooserText,
  editBody,
  editForm,
  employerKey,
  employerSuggestions,
  firmPinDigits,
  mayPutBack,
  mayRemove,
  outcomeLabel,
  readArchiveResults,
  readAuditReview,
  savedFileName,
  standingLines,
  standingText,
} from "@/documents/drawer-model";

const doc = (fields: Record<string, unknown> = {}): DocumentRecord => readDocument({ id: "d1", typeCode: "CDL", typeLabel: "CDL licence", scope: "driver", ...fields })!;

describe("the standing", () => {
  it.each([
    [{ voided: true, voidKind: "archived" }, "Archived as an older copy"],
    [{ voided: true, current: true }, "Taken out of the file"],
    [{ current: true, chosenAsCurrentAt: "2026-01-02T10:00:00Z" }, "The copy that counts — chosen by hand"],
    [{ current: true }, "The copy that counts"],
    [{ superseded: true }, "Kept in the file behind the copy that counts"],
  ])("%j", (fields, text) => {
    expect(standingText(doc(fields))).toBe(text);
  });

  it.each([
    [
      "an archived copy, its newest archive line",
      {
        voided: true,
        voidKind: "archived",
        audit: [
          { at: "2026-01-01T10:00:00Z", byName: "Ann", action: "archived as an older copy", note: "first" },
          { at: "2026-02-01T10:00:00Z", byName: "Bo", action: "archived as an older copy", note: " the newer scan " },
          { at: "2026-03-01T10:00:00Z", byName: "Cy", action: "put back" },
        ],
      },
      ["the newer scan · archived by Bo on Feb 1, 2026"],
    ],
    ["an archived duplicate without a line", { voided: true, voidKind: "archived", archiveReason: "duplicate" }, ["A duplicate of another copy"]],
    [
      "an archived copy whose line has no note nor name",
      { voided: true, voidKind: "archived", audit: [{ at: "2026-01-05T00:00:00Z", action: "archived as an older copy" }] },
      ["An older copy · archived by somebody in the office on Jan 5, 2026"],
    ],
    ["kept behind a copy with an expiry", { supersededBy: { title: "Newer CDL", expiryDate: "2030-01-01", issueDate: "2026-01-01" } }, ["That copy: Newer CDL, expires Jan 1, 2030"]],
    ["kept behind a copy named by its file", { supersededBy: { originalName: "cdl.pdf", uploadedAt: "2026-04-01T08:00:00Z" } }, ["That copy: cdl.pdf, filed Apr 1, 2026"]],
    ["kept behind another copy, nothing known", { supersededBy: {} }, ["That copy: another copy"]],
    ["the current copy says nothing of another", { current: true, supersededBy: { title: "x" } }, []],
    ["chosen by hand", { current: true, chosenAsCurrentAt: "2026-01-02T10:00:00Z" }, ["Chosen by somebody in the office on Jan 2, 2026"]],
  ])("lines of %s", (_, fields, lines) => {
    expect(standingLines(doc(fields))).toEqual(lines);
  });
});

describe("the copy chooser", () => {
  it.each([
    [
      { chosenAsCurrentByName: "Mona", expiryDate: "2030-01-01", employerName: "Acme" },
      "Mona chose another CDL licence from Acme as the copy that counts, dated Jan 1, 2030; this copy is kept behind it. If this is the one that should count, use it instead.",
    ],
    [
      { chosenAsCurrentAt: "2026-01-01T00:00:00Z" },
      "Somebody in the office chose another CDL licence as the copy that counts; this copy is kept behind it. If this is the one that should count, use it instead.",
    ],
    [{ uploadedAt: "2026-03-01T00:00:00Z" }, "There is a newer CDL licence on file, filed Mar 1, 2026 with no date on it; this copy is kept behind it. Is the date right?"],
    [{ issueDate: "2026-02-01", uploadedAt: "2026-03-01T00:00:00Z" }, "There is a newer CDL licence on file dated Feb 1, 2026; this copy is kept behind it. Is the date right?"],
    [{}, "There is a newer CDL licence on file; this copy is kept behind it. Is the date right?"],
  ])("behind %j", (other, text) => {
    expect(copyChooserText(doc({ superseded: true, supersededBy: other }))).toBe(text);
  });

  it("names the kind by its code without a label", () => {
    expect(copyChooserText(doc({ typeLabel: " ", superseded: true }))).toBe("There is a newer CDL on file; this copy is kept behind it. Is the date right?");
  });
});

describe("previous employers", () => {
  it.each([
    ["ACME Trucking, L.L.C.", "ACME TRUCKING"],
    ["Acme Trucking LLC", "ACME TRUCKING"],
    ["Acmé  Trucking Co. Inc", "ACME TRUCKING"],
    ["O’Neil's Haulage Ltd", "ONEILS HAULAGE"],
    ["CO", "CO"],
    ["Inc Co", "INC"],
    ["  ", ""],
  ])("%j has the key %j", (name, key) => {
    expect(employerKey(name)).toBe(key);
  });

  it("suggests the first form of each employer, alphabetically", () => {
    expect(employerSuggestions(["Swift", "Acme Trucking LLC", null, "ACME Trucking, L.L.C.", " swift ", "", "Bolt Co"])).toEqual(["Acme Trucking LLC", "Bolt Co", "Swift"]);
  });

  it.each([
    ["response", "The employer’s answer"],
    ["good_faith", "Good-faith record — no answer"],
    [null, "Outcome not recorded"],
  ])("outcome %s", (outcome, label) => {
    expect(outcomeLabel(outcome)).toBe(label);
  });
});

describe("editing", () => {
  const catalogue = readCatalogue([
    { code: "CDL", label: "CDL licence", scope: "driver" },
    { code: "ANNUAL", label: "Annual inspection", scope: "unit" },
    { code: "PEV", label: "Previous employer", scope: "driver", oneCopyPer: "employer" },
  ]);
  const form = { ...editForm(doc({ driverUserId: "u4", unitNumber: "101", notes: "  ", employerName: "Acme", verificationOutcome: "response" })), title: "CDL licence" };

  it.each([
    ["a driver's paper", "CDL", { scope: "driver", driverUserId: "u4", unitNumber: null, title: "CDL licence", notes: null, employerName: null, verificationOutcome: null }],
    ["a unit's paper", "ANNUAL", { scope: "unit", driverUserId: null, unitNumber: "101" }],
    ["a previous employer's paper", "PEV", { employerName: "Acme", verificationOutcome: "response" }],
    ["a type the catalogue does not know keeps the document's scope", "GONE", { scope: "driver", driverUserId: "u4", employerName: null }],
  ])("%s", (_, typeCode, want) => {
    expect(editBody({ ...form, typeCode }, catalogue, doc(), null)).toMatchObject({ typeCode, issueDate: null, expiryDate: null, ...want });
  });

  it("sends a title still equal to the type-name prefill empty", () => {
    expect(editBody(form, catalogue, doc(), { value: "CDL licence", source: "type" }).title).toBeNull();
    expect(editBody({ ...form, title: " Mine " }, catalogue, doc(), { value: "CDL licence", source: "type" }).title).toBe("Mine");
  });

  it.each([
    [{ file: { originalName: " scan.pdf " } }, "unit-12", "scan.pdf"],
    [{ typeCode: "CDL", id: "d7" }, "unit-12", "unit-12-cdl-d7"],
    [{ typeCode: "CDL", id: "d7" }, null, "cdl-d7"],
  ])("the saved copy of %j from a page named %s", (fields, prefix, name) => {
    expect(savedFileName(doc(fields), prefix)).toBe(name);
  });

  it.each([
    ["nine char", "1234", false, false],
    ["ten chars!", "123", true, false],
    ["  ten chars!  ", "1234", true, true],
    ["ten chars!", "123456789", true, false],
  ])("reason %j and PIN %j", (reason, pin, putBack, remove) => {
    expect([mayPutBack(reason), mayRemove(reason, pin)]).toEqual([putBack, remove]);
  });

  it("keeps only the first eight digits of the firm's PIN", () => {
    expect(firmPinDigits("12a3-45 6789")).toBe("12345678");
  });
});

describe("archiving", () => {
  const results = (rows: unknown) => readArchiveResults({ results: rows });

  it.each([
    [[{ id: "d1", archived: true }], null],
    [[{ id: "d1", archived: false, message: "It is the copy that counts." }], "It is the copy that counts."],
    [[{ id: "d2", archived: true }], "That copy was not archived."],
    ["junk", "That copy was not archived."],
  ])("one copy: %j", (rows, refusal) => {
    expect(archiveRefusal(results(rows), "d1")).toBe(refusal);
  });

  it.each([
    [[], "Nothing was archived."],
    [[{ id: "a", archived: false, message: " Current. " }, { id: "b", archived: false, message: "Current." }, { id: "c", archived: false, message: "Gone." }], "Nothing was archived: Current. Gone."],
    [[{ id: "a", archived: true }], "1 older copy archived. It is kept under “Documents taken out of this file”."],
    [[{ id: "a", archived: true }, { id: "b", archived: true }], "2 older copies archived. They are kept under “Documents taken out of this file”."],
    [[{ id: "a", archived: true }, { id: "b", archived: true }, { id: "c", message: "Current." }], "2 older copies archived; one was not: Current."],
    [[{ id: "a", archived: true }, { id: "b", message: "X." }, { id: "c", message: "Y." }], "1 older copy archived; 2 were not: X. Y."],
  ])("several: %j", (rows, text) => {
    expect(archiveSummary(results(rows))).toBe(text);
  });
});

describe("the audit review", () => {
  it("reads the first review of the list, and an empty one for anything else", () => {
    expect(readAuditReview([{ verdict: "not_ok", verdictByName: "Abe", comments: [{ byName: "Abe", at: "2026-01-01T00:00:00Z", note: "Missing page 2" }, { note: " " }] }, {}])).toEqual({
      verdict: "not_ok",
      verdictByName: "Abe",
      comments: [{ byName: "Abe", at: "2026-01-01T00:00:00Z", note: "Missing page 2" }],
    });
    expect(readAuditReview([])).toEqual({ verdict: null, verdictByName: null, comments: [] });
    expect(readAuditReview({ verdict: "maybe" }).verdict).toBeNull();
  });

  it("encodes the subject in both paths", () => {
    expect(auditReviewPath("document", "d/1 2")).toEqual({ read: "/audit-reviews?kind=document&subjectId=d%2F1%202", write: "/audit-reviews/document/d%2F1%202" });
  });
});
