import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import { readDocument } from "@/documents/document-model";
import {
  addRefusal,
  addRequests,
  readAddResult as addResult,
  agoText,
  draftingLine,
  draftsToMeasure,
  filedDetailText,
  filedFolders,
  generatedDraftLine,
  lastFiledLine,
  nextVersion,
  paperActions,
  paperErrorText,
  paperFileName,
  readAddedPapers,
  readCompanyPapers,
  readPaperCatalogue,
  retiredLine,
  signingLine,
  slug,
  typeBlocks,
  watchDrafts,
  type CompanyPaper,
} from "@/company/company-model";
import { RequestRefused, idSegment } from "@/company/request-errors";
import { setFleetTimezone } from "@/shell/fleet-time";

beforeEach(() => setFleetTimezone("America/Phoenix"));

const MB = 1024 * 1024;
const file = (name: string, size: number) => ({ name, size });

describe("adding papers", () => {
  it.each([
    ["nothing chosen", [], "Choose a file first."],
    ["twenty-one files", Array.from({ length: 21 }, (_, i) => file(`f${i}.pdf`, 10)), "Twenty files at a time. Send the rest in a second batch."],
    ["a file above 25 MB", [file("a.pdf", 10), file("big.pdf", 26_214_401), file("huge.pdf", 40 * MB)], "“big.pdf” is 25 MB — the limit is 25 MB a file."],
    ["exactly 25 MB", [file("edge.pdf", 26_214_400)], null],
    ["twenty small files", Array.from({ length: 20 }, (_, i) => file(`f${i}.pdf`, 10)), null],
  ])("%s", (_, files, refusal) => {
    expect(addRefusal(files)).toBe(refusal);
  });

  it.each([
    ["three files of 9 MB go as 18 MB, then 9 MB", [9, 9, 9].map((mb, i) => file(`${i}`, mb * MB)), [2, 1]],
    ["a lone file above 20 MB goes alone", [file("a", 1 * MB), file("b", 24 * MB), file("c", 1 * MB)], [1, 1, 1]],
    ["exactly 20 MB fits one request", [file("a", 10 * MB), file("b", 10 * MB)], [2]],
    ["twenty files close a request", Array.from({ length: 20 }, (_, i) => file(`${i}`, 1)), [20]],
  ])("%s", (_, files, sizes) => {
    expect(addRequests(files).map((request) => request.length)).toEqual(sizes);
    expect(addRequests(files).flat()).toEqual(files);
  });

  it.each([
    [{ items: [{ id: "a" }, { id: "b" }], failedFiles: [{ fileName: "x.pdf", reason: "not a PDF" }] }, { filed: 2, failures: ["x.pdf: not a PDF"] }],
    [{ items: 3 }, { filed: 3, failures: [] }],
    [{ items: "many", failedFiles: "none" }, { filed: 0, failures: [] }],
    [null, { filed: 0, failures: [] }],
  ])("the answer %j reads as %j", (answer, result) => {
    expect(addResult(answer)).toEqual(result);
  });

  it("reads added papers defensively", () => {
    const papers = readAddedPapers([{ id: 7, title: " Authority ", bytes: "12", note: 3 }, { title: "no id" }, "junk"]);
    expect(papers).toEqual([{ id: "7", title: "Authority", note: "", mimeType: null, bytes: null, addedByName: null, addedAt: null }]);
  });
});

const current = { templateCode: "HOSPOL-2", version: 2, label: "Hours policy", body: "Text", savedAt: "2026-01-05T17:00:00Z" };
const paper = (fields: Record<string, unknown> = {}): CompanyPaper =>
  readCompanyPapers({ items: [{ series: "s1", typeCode: "HOSPOL", typeLabel: "Hours-of-service policy", current, ...fields }] }).papers[0];

describe("company papers", () => {
  it.each([
    ["without series", { series: null }],
    ["without type", { typeCode: " " }],
    ["without current", { current: null }],
    ["with a current missing its label", { current: { ...current, label: "" } }],
    ["with a current missing its version", { current: { ...current, version: null } }],
  ])("an item %s is dropped", (_, fields) => {
    expect(readCompanyPapers({ items: [{ series: "s1", typeCode: "HOSPOL", current, ...fields }] }).papers).toEqual([]);
  });

  it("keeps a last signature only with a valid time", () => {
    expect(paper({ lastSigned: { signedAt: "yesterday", signerName: "Mona" } }).lastSigned).toBeNull();
    expect(paper({ lastSigned: { signedAt: "2026-01-06T18:00:00Z", version: 1 } }).lastSigned?.version).toBe("1");
  });

  const signed = { signedAt: "2026-01-06T18:00:00Z", version: 1, signerName: "Mona Manager", signerTitle: "Safety Manager", documentId: "d9" };
  it.each([
    ["signed with name and title", { currentSigned: true, lastSigned: signed }, "Signed for the company by Mona Manager, Safety Manager, on Jan 6, 2026."],
    ["signed with a name", { currentSigned: true, lastSigned: { ...signed, signerTitle: null } }, "Signed for the company by Mona Manager on Jan 6, 2026."],
    ["signed without a name", { currentSigned: true, lastSigned: { signedAt: signed.signedAt } }, "Signed for the company on Jan 6, 2026."],
    ["signed, nothing known", { currentSigned: true }, "Signed for the company."],
    ["an older version signed", { lastSigned: signed }, "This version is not signed yet; version 1 was signed by Mona Manager on Jan 6, 2026."],
    ["an older version signed by nobody named", { lastSigned: { signedAt: signed.signedAt, version: 1 } }, "This version is not signed yet; version 1 was signed on Jan 6, 2026."],
    ["never signed", {}, "Not signed for the company yet."],
  ])("signing line: %s", (_, fields, line) => {
    expect(signingLine(paper(fields))).toBe(line);
  });

  it.each([
    [{ draftedWithAi: true, drafted: { instructions: true, example: { name: "Old policy.pdf" } } }, "Drafted with AI from your instructions and “Old policy.pdf”."],
    [{ draftedWithAi: true, drafted: { instructions: true } }, "Drafted with AI from your instructions."],
    [{ draftedWithAi: true, drafted: { example: { name: "Sample" } } }, "Drafted with AI from “Sample”."],
    [{ draftedWithAi: true }, "Drafted with AI."],
    [{ draftedWithAi: false, drafted: { instructions: true } }, "Began as an AI draft; this version was edited here."],
    [{}, "Written here."],
  ])("drafting line of %j", (fields, line) => {
    expect(draftingLine(paper({ current: { ...current, ...fields } }).current)).toBe(line);
  });

  it.each([
    [{ retiredAt: "2026-02-01T12:00:00Z", retiredByName: "Olive" }, "Retired Feb 1, 2026 by Olive."],
    [{ retiredAt: "2026-02-01T12:00:00Z" }, "Retired Feb 1, 2026."],
    [{ retiredByName: "Olive" }, "Retired by Olive."],
    [{}, "Retired."],
  ])("retired line of %j", (fields, line) => {
    expect(retiredLine(paper(fields))).toBe(line);
  });

  it("a paper of a retired type cannot be signed or edited", () => {
    expect(paperActions(paper({ typeActive: false }), null)).toMatchObject({ sign: false, edit: false });
    expect(paperActions(paper({ currentSigned: true }), null)).toMatchObject({ sign: true, signLabel: "Sign again", edit: true });
  });

  it.each([
    [{ typeCode: "HOSPOL", label: "Hours policy", version: "2" }, false, "hospol-hours-policy-v2.pdf"],
    [{ typeCode: "DRUG_POLICY", label: "Drug policy", version: "1" }, true, "drug-policy-v1-signed.pdf"],
    [{ typeCode: null, label: null, version: null }, false, "company-paper-v1.pdf"],
  ])("file name of %j", (fields, signedCopy, name) => {
    expect(paperFileName(fields, signedCopy)).toBe(name);
  });

  it("a slug is cut to 60 characters with no dash at the end", () => {
    expect(slug(`${"a".repeat(59)} b`)).toBe("a".repeat(59));
    expect(slug("  Ünïcode & more!  ")).toBe("n-code-more");
  });

  it.each([
    ["2", 3],
    [2, 3],
    ["0", null],
    ["2.5", null],
    ["v2", null],
    [null, null],
  ])("the version after %j is %j", (version, next) => {
    expect(nextVersion(version as string | number | null)).toBe(next);
  });

  it("groups papers into blocks by type, writable types and retired papers too, by label ignoring accents", () => {
    const catalogue = readPaperCatalogue([
      { typeCode: "CELL", typeLabel: "Mobile phone policy", scope: "company", verdict: "ai-draft" },
      { typeCode: "ELDVIOL", typeLabel: "HOS review", scope: "company", verdict: "data" },
      { typeCode: "ACC", typeLabel: "Éclair procedure", scope: "company", verdict: "outside", companyPapers: [{ series: "s9" }] },
    ]);
    const { papers } = readCompanyPapers([
      { series: "s1", typeCode: "CELL", current },
      { series: "s2", typeCode: "CELL", current, retired: true },
      { series: "s9", typeCode: "OLD", current },
      { series: "s5", typeCode: "ZZZ", typeLabel: "Yard rules", current },
    ]);
    const blocks = typeBlocks(catalogue, papers);
    expect(blocks.map((block) => [block.label, block.writable, block.active.map((p) => p.series), block.retired.map((p) => p.series)])).toEqual([
      ["Éclair procedure", false, ["s9"], []],
      ["Mobile phone policy", true, ["s1"], ["s2"]],
      ["Yard rules", false, ["s5"], []],
    ]);
  });
});

describe("the catalogue", () => {
  it("reads entries defensively: scope defaults to company, unknown verdicts and generators are none", () => {
    const [entry] = readPaperCatalogue({
      items: [{ typeCode: "X", scope: "fleet", verdict: "maybe", generatorKey: "other", openDrafts: [{ id: "g1", progress: { total: 3, done: 9 } }, { month: "2026-01" }] }],
    });
    expect(entry).toMatchObject({ scope: "company", verdict: null, generatorKey: null, typeLabel: "X" });
    expect(entry.openDrafts).toEqual([{ id: "g1", month: null, label: null, updatedAt: null, progress: { total: 3, done: 3 } }]);
  });

  it.each([
    [null, "Never filed here yet."],
    [{ title: "HOS review — December 2025", issueDate: "2026-01-03" }, "Last filed: HOS review — December 2025, dated Jan 3, 2026."],
    [{ documentId: "d1" }, "Last filed: Hours-of-service review, with no date on it."],
  ])("last filed %j", (lastFiled, line) => {
    expect(lastFiledLine({ lastFiled, typeLabel: "Hours-of-service review" } as never)).toBe(line);
  });

  const open = (fields: Record<string, unknown>) => ({ label: "January 2026", month: "2026-01", updatedAt: null, progress: null, ...fields });
  it.each([
    [open({ progress: { total: 0, done: 0 } }), "eld-review", "January 2026 — nothing to act on"],
    [open({ progress: { total: 4, done: 4 } }), "eld-review", "January 2026 — all 4 rows done"],
    [open({ progress: { total: 9, done: 2 } }), "csa-scorecard", "January 2026 — 2 of 9 items done"],
    [open({ updatedAt: "2026-02-03T10:00:00Z" }), "eld-review", "January 2026 — saved Feb 3, 2026"],
    [open({ label: null }), "eld-review", "January 2026 — a draft is open"],
  ] as const)("draft line %#", (draft, key, line) => {
    expect(generatedDraftLine(draft, key)).toBe(line);
  });

  it("measures the progress of at most six open drafts of prepared papers", () => {
    const drafts = Array.from({ length: 8 }, (_, i) => ({ id: `g${i}` }));
    const catalogue = readPaperCatalogue([
      { typeCode: "A", verdict: "data", openDrafts: [{ id: "done", progress: { total: 1, done: 1 } }, ...drafts] },
      { typeCode: "B", verdict: "form", openDrafts: [{ id: "other" }] },
    ]);
    expect(draftsToMeasure(catalogue)).toEqual(["g0", "g1", "g2", "g3", "g4", "g5"]);
  });
});

describe("drafts in the background", () => {
  const now = Date.parse("2026-02-10T12:00:00Z");
  const ago = (ms: number) => new Date(now - ms).toISOString();
  it.each([
    ["drafting for ten minutes", [{ status: "drafting", startedAt: ago(600_000) }], true],
    ["drafting for eleven minutes", [{ status: "drafting", startedAt: ago(660_000) }], false],
    ["ready", [{ status: "ready", startedAt: ago(1000) }], false],
    ["drafting with no start time", [{ status: "drafting", startedAt: null }], false],
  ])("%s: read again %s", (_, drafts, watched) => {
    expect(watchDrafts(drafts, now)).toBe(watched);
  });

  it.each([
    [null, "a while ago"],
    [ago(30_000), "just now"],
    [ago(60_000), "1 minute ago"],
    [ago(59 * 60_000), "59 minutes ago"],
    [ago(3_600_000), "1 hour ago"],
    [ago(5 * 3_600_000), "5 hours ago"],
    [ago(86_400_000), "1 day ago"],
    [ago(3 * 86_400_000), "3 days ago"],
  ])("%s is %s", (at, text) => {
    expect(agoText(at, now)).toBe(text);
  });
});

describe("documents filed under the company", () => {
  const doc = (fields: Record<string, unknown>) => readDocument({ id: "d", typeCode: "AUTH", typeLabel: "Authority", file: { size: 10 }, ...fields })!;
  it.each([
    [{ expiryDate: "2026-03-01", daysLeft: 20, current: true }, "expires Mar 1, 2026 · in 20 days"],
    [{ expiryDate: "2026-03-01", daysLeft: 0, current: true }, "expires Mar 1, 2026 · today"],
    [{ expiryDate: "2026-01-01", daysLeft: -1, current: true }, "expired Jan 1, 2026 · 1 day ago"],
    [{ expiryDate: "2026-01-01", daysLeft: -40, superseded: true }, "valid to Jan 1, 2026 · replaced by a newer copy"],
    [{ issueDate: "2025-06-01", status: "missing" }, "issued Jun 1, 2025 · no expiration recorded"],
    [{ uploadedAt: "2025-06-01T20:00:00Z", status: "ok" }, "filed Jun 1, 2025"],
  ])("detail of %j", (fields, text) => {
    expect(filedDetailText(doc(fields))).toBe(text);
  });

  it("keeps filings in the file with a stored file, newest first, in folders by label", () => {
    const folders = filedFolders([
      doc({ id: "1", typeLabel: "W-9", uploadedAt: "2025-01-01T00:00:00Z" }),
      doc({ id: "2", typeLabel: "Authority", uploadedAt: "2025-02-01T00:00:00Z" }),
      doc({ id: "3", typeLabel: "W-9", uploadedAt: "2025-03-01T00:00:00Z" }),
      doc({ id: "4", typeLabel: "W-9", voided: true }),
      doc({ id: "5", typeLabel: "W-9", file: null }),
    ]);
    expect(folders.map((folder) => [folder.label, folder.filings.map((filing) => filing.id)])).toEqual([
      ["Authority", ["2"]],
      ["W-9", ["3", "1"]],
    ]);
  });
});

describe("ids in paths", () => {
  it.each([["", true], [" . ", true], ["..", true], [" s 1 ", false]])("%j refused: %s", (id, refused) => {
    const attempt = () => idSegment(id, "This paper has no id a request can be sent to.");
    if (refused) expect(attempt).toThrow(new RequestRefused("This paper has no id a request can be sent to."));
    else expect(attempt()).toBe("s%201");
  });
});

describe("errors of company-paper requests", () => {
  const offline = new TypeError("Failed to fetch");
  it.each([
    [new ApiError(400, "The type is retired."), "save", "The type is retired."],
    [new ApiError(503, "Request failed (503)"), "draft", "The server did not answer in time, so the draft may or may not have started. Look for it on the Company page before you draft it again."],
    [new ApiError(504, "Request failed (504)"), "save", "The server did not answer in time, so the paper may or may not have been saved. Reload the page before saving again."],
    [new ApiError(502, "Request failed (502)"), "retire", "The server did not answer in time. Try again in a minute."],
    [new ApiError(500, "Request failed (500)"), "list", "Your company's papers could not be read (error 500)."],
    [new ApiError(404, "Failed to load resource (404)"), "restore", "The paper could not be restored (error 404)."],
    [offline, "draft", "Could not reach the server, so the draft may or may not have started. Look for it on the Company page before you draft it again."],
    [offline, "save", "Could not reach the server, so the paper may or may not have been saved. Reload the page before saving again."],
    [offline, "stop", "Could not reach the server. Check the connection and try again."],
    [new Error("Something odd."), "read", "Something odd."],
    ["weird", "stop", "The draft could not be stopped. Try again."],
  ] as const)("%s while %s", (error, action, text) => {
    expect(paperErrorText(error, action)).toBe(text);
  });
});

afterEach(() => setFleetTimezone("America/Phoenix"));
