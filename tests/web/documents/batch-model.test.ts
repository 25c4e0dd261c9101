import { describe, expect, test } from "vitest";
import { batchLink, readBatchSummary } from "@/documents/batch-model";
import {
  batchProgress,
  batchUploadPath,
  canCorrect,
  canFileAlone,
  correctionBody,
  countParts,
  fileOneLeftText,
  fileSizeText,
  goesTo,
  readBatch,
  readBatchList,
  readBatchRow,
  readRoster,
  readerLine,
  rowDates,
  rowForm,
  rowPages,
  rowPath,
  rowWarnings,
  sameValues,
  savedNote,
  showsCut,
  splitChoices,
  validatePlan,
  validateResult,
  whereItWentLink,
  type BatchRow,
} from "@/documents/batch-record";
import { sourceLabel } from "@/documents/document-model";

/** A row as the server would send it, read by the model. */
function row(fields: Record<string, unknown> = {}): BatchRow {
  const read = readBatchRow({ id: "f1", state: "ready", ...fields });
  if (!read) throw new Error("the row did not read");
  return read;
}

const roster = readRoster({ items: [{ id: "u4", name: "Dora Driver" }, { id: 7, name: "Seven" }, { id: "u9" }] });

describe("reading answers", () => {
  test("a batch with wrong types in every field reads with none of them", () => {
    const batch = readBatch({
      id: 12,
      name: 5,
      state: ["ready"],
      counts: { total: "4", waiting: null },
      createdByName: {},
      files: [{ id: "f1", pages: "1-2", warnings: { blocker: "made_up" }, cut: { canSplit: "yes" } }, { state: "ready" }, "junk"],
      audit: { items: [{ at: "2026-03-01T10:00:00Z", byName: "Olive", action: "Uploaded", note: 3 }, null] },
      filed: [{}, {}],
      left: [{ fileId: "f2", name: "scan.pdf", reason: "No owner" }, 4],
    });
    expect(batch).toMatchObject({
      id: "12",
      name: null,
      state: null,
      counts: { total: 0, waiting: 0, filed: 0, excluded: 0, failed: 0 },
      createdByName: null,
      audit: [{ at: "2026-03-01T10:00:00Z", byName: "Olive", action: "Uploaded", note: null }],
      filed: 2,
      left: [{ fileId: "f2", name: "scan.pdf", reason: "No owner" }],
    });
    expect(batch!.files).toHaveLength(1);
    expect(batch!.files[0]).toMatchObject({ id: "f1", pages: null, warnings: { blocker: null }, cut: { canSplit: false, joinsWith: null } });
  });

  test.each<[string, unknown, number]>([
    ["a bare list", [{ id: "b1" }, { id: "b2" }], 2],
    ["under items", { items: [{ id: "b1" }] }, 1],
    ["records without ids left out", [{ name: "x" }, { id: "b3" }], 1],
    ["no list", { total: 3 }, 0],
    ["nothing", undefined, 0],
  ])("a list of batches: %s", (_, answer, length) => {
    expect(readBatchList(answer)).toHaveLength(length);
  });

  test.each<[string, unknown, ReturnType<typeof readBatchSummary>]>([
    ["pages and batches", { pages: 3, batches: 1 }, { pages: 3, batches: 1 }],
    ["no batches", { pages: 0 }, { pages: 0, batches: null }],
    ["pages as text", { pages: "3" }, null],
    ["no answer", null, null],
  ])("the summary: %s", (_, answer, summary) => {
    expect(readBatchSummary(answer)).toEqual(summary);
  });

  test("the row's shown name is its origin, else the uploaded file's name", () => {
    expect(row({ origin: "Scanner tray", originalName: "scan.pdf" }).name).toBe("Scanner tray");
    expect(row({ origin: "", originalName: "scan.pdf" }).name).toBe("scan.pdf");
    expect(row({}).name).toBeNull();
  });
});

describe("addresses", () => {
  test.each<[string, string]>([
    [batchUploadPath("b 7"), "/documents/batches/b%207/files"],
    [batchUploadPath(null), "/documents/batches"],
    [rowPath("b/1", "f?2"), "/documents/batches/b%2F1/files/f%3F2"],
    [batchLink("b&1"), "/documents/batches?batch=b%261"],
    [whereItWentLink(row({ originalName: "CDL & med.pdf" })), "/documents?q=CDL%20%26%20med.pdf"],
  ])("%s", (built, wanted) => {
    expect(built).toBe(wanted);
  });
});

describe("progress of a batch", () => {
  test.each<[string, { total: number; waiting: number }, number, string]>([
    ["nothing in it", { total: 0, waiting: 0 }, 0, "0 files"],
    ["two of five read", { total: 5, waiting: 3 }, 40, "Read 2 of 5…"],
    ["one file read", { total: 1, waiting: 0 }, 100, "1 file"],
    ["a third read", { total: 3, waiting: 2 }, 33, "Read 1 of 3…"],
    ["a negative total", { total: -2, waiting: 0 }, 0, "0 files"],
  ])("%s", (_, counts, percent, line) => {
    expect(batchProgress(counts)).toMatchObject({ percent, line });
  });

  test("the card's counts: each only when above 0, the not filed ones marked", () => {
    expect(countParts({ total: 5, waiting: 0, filed: 2, excluded: 0, failed: 1 })).toEqual([
      { text: " · 2 filed", bad: false },
      { text: " · 1 not filed", bad: true },
    ]);
    expect(countParts({ total: 5, waiting: 0, filed: 0, excluded: 3, failed: 0 })).toEqual([{ text: " · 3 left out", bad: false }]);
  });
});

describe("the Validate button and its warning", () => {
  const ready = { state: "ready" };
  const blocked = { state: "failed", warnings: { blocker: "no_owner" } };
  const batchOf = (state: string, rows: Record<string, unknown>[]) => ({ state, files: rows.map((fields, n) => row({ id: `f${n}`, ...fields })) });

  test.each<[string, string, Record<string, unknown>[], boolean, string, boolean, string | null]>([
    ["only blocked rows", "ready", [blocked], false, "Validate", false, "1 file needs a type or an owner before it can be filed. Nothing would be filed yet."],
    ["one fileable", "ready", [ready], false, "Validate — file 1 page", true, null],
    [
      "fileable and blocked",
      "ready",
      [ready, ready, blocked, blocked],
      false,
      "Validate — file 2 pages",
      true,
      "2 files need a type or an owner before they can be filed. Validating now files the rest and leaves those here.",
    ],
    ["one blocked of two", "ready", [ready, blocked], false, "Validate — file 1 page", true, "1 file needs a type or an owner before it can be filed. Validating now files the rest and leaves that one here."],
    ["while reading", "reading", [ready], false, "Validate — file 1 page", false, null],
    ["while sending", "ready", [ready], true, "Validate — file 1 page", false, null],
    ["filed and left out rows do not count", "ready", [{ state: "filed" }, { state: "excluded" }, { state: "waiting" }], false, "Validate", false, null],
    ["a withheld row still counts", "ready", [{ state: "ready", withheld: true }], false, "Validate — file 1 page", true, null],
  ])("%s", (_, state, rows, sending, label, enabled, warning) => {
    expect(validatePlan(batchOf(state, rows), sending)).toMatchObject({ label, enabled, warning });
  });

  test.each<[string, unknown, unknown, string, string[]]>([
    ["one filed", 1, [], "1 page filed.", []],
    ["a list filed, one left", [{}, {}, {}], [{ name: "scan.pdf", reason: "No driver named" }], "3 pages filed, 1 left here.", ["scan.pdf — No driver named"]],
    ["nothing said", undefined, undefined, "0 pages filed.", []],
  ])("the result box: %s", (_, filed, left, text, lines) => {
    expect(validateResult(readBatch({ id: "b1", filed, left })!)).toEqual({ text, left: lines });
  });

  test("File this one names the first row left", () => {
    const answer = readBatch({ id: "b1", filed: 0, left: [{ name: "a.pdf", reason: "Its type is gone" }, { name: "b.pdf", reason: "x" }] })!;
    expect(fileOneLeftText(answer)).toBe("a.pdf was not filed: Its type is gone");
    expect(fileOneLeftText(readBatch({ id: "b1", filed: 1 })!)).toBeNull();
  });
});

describe("what a row allows", () => {
  test.each<[string, Record<string, unknown>, boolean, boolean]>([
    ["ready", { state: "ready" }, true, true],
    ["failed", { state: "failed" }, true, true],
    ["blocked", { state: "ready", warnings: { blocker: "no_type" } }, false, true],
    ["left out", { state: "excluded" }, false, true],
    ["withheld", { state: "ready", withheld: true }, false, false],
    ["filed", { state: "filed" }, false, false],
    ["being read", { state: "waiting" }, false, false],
  ])("%s: filed alone %s, corrected %s", (_, fields, alone, corrected) => {
    expect([canFileAlone(row(fields)), canCorrect(row(fields))]).toEqual([alone, corrected]);
  });
});

describe("Goes to", () => {
  test.each<[string, Record<string, unknown>, string]>([
    ["withheld", { withheld: true, scope: "company" }, "—"],
    ["the company", { scope: "company" }, "The carrier’s own file"],
    ["a truck", { scope: "unit", unitNumber: "101" }, "Truck 101"],
    ["no truck", { scope: "unit" }, "No truck yet"],
    ["a driver on the roster", { scope: "driver", driverUserId: "u4" }, "Dora Driver"],
    ["a numeric id", { scope: "driver", driverUserId: 7 }, "Seven"],
    ["a driver gone from the roster", { scope: "driver", driverUserId: "u99" }, "A driver no longer on the roster"],
    ["no driver, a name read", { scope: "driver", proposed: { entity: "DORA DRIVER" } }, "No driver yet — the page says “DORA DRIVER”"],
    ["no driver", { scope: "driver" }, "No driver yet"],
    ["no scope", {}, "Nothing yet"],
  ])("%s", (_, fields, text) => {
    expect(goesTo(row(fields), roster)).toBe(text);
  });
});

describe("the pages and dates of a row", () => {
  test.each<[string, Record<string, unknown>, string]>([
    ["the whole file", { pageCount: 3 }, "3 pages"],
    ["a one-page file", { pageCount: 1 }, "1 page"],
    ["no count", {}, ""],
    ["one page of it", { pages: { firstPage: 3, lastPage: 3 }, pageCount: 3 }, "page 3 of 3"],
    ["a run of pages", { pages: { firstPage: 2, lastPage: 4 }, pageCount: 6 }, "pages 2–4 of 6"],
    ["a run, count unknown", { pages: { firstPage: 1, lastPage: 2 } }, "pages 1–2"],
  ])("%s", (_, fields, text) => {
    expect(rowPages(row(fields))).toBe(text);
  });

  test.each<[string, Record<string, unknown>, string]>([
    ["both", { issueDate: "2026-01-05", expiryDate: "2027-01-05T00:00:00.000Z" }, "issued 2026-01-05 · expires 2027-01-05"],
    ["only the expiry", { expiryDate: "2027-01-05" }, "expires 2027-01-05"],
    ["an unreadable date", { issueDate: "soon" }, "none read"],
    ["withheld", { withheld: true, issueDate: "2026-01-05" }, "—"],
  ])("dates: %s", (_, fields, text) => {
    expect(rowDates(row(fields))).toBe(text);
  });

  test.each<[number | null, string]>([
    [null, "—"],
    [0, "1 KB"],
    [1536, "2 KB"],
    [1_048_575, "1024 KB"],
    [1_048_576, "1.0 MB"],
    [27_262_976, "26.0 MB"],
  ])("size %j", (size, text) => {
    expect(fileSizeText(size)).toBe(text);
  });
});

describe("the warnings of a row", () => {
  test("in order: the blocker in red, then the rest in amber", () => {
    const warned = row({
      failureReason: "The file store did not answer.",
      warnings: {
        blocker: "no_owner",
        blockerMessage: "Say whose file this goes into.",
        alreadyOnFile: { label: "CDL — Dora Driver" },
        wouldSupersede: { label: "Medical card", expiryDate: "2026-04-01T12:00:00Z" },
      },
    });
    expect(rowWarnings(warned)).toEqual([
      { text: "Say whose file this goes into.", tone: "red" },
      {
        text: "The same page is already on file as “CDL — Dora Driver”. Filing it again is usually not what anybody meant — leave it out unless it belongs under a second type as well.",
        tone: "amber",
      },
      { text: "Filing this makes it the copy that counts, ahead of “Medical card” (expires 2026-04-01). Check the dates on it before you validate.", tone: "amber" },
      { text: "The file store did not answer.", tone: "amber" },
    ]);
  });

  test("no expiry on the copy it supersedes, and none at all when withheld", () => {
    const supersedes = { warnings: { wouldSupersede: { label: "Medical card" } } };
    expect(rowWarnings(row(supersedes))[0].text).toBe("Filing this makes it the copy that counts, ahead of “Medical card”. Check the dates on it before you validate.");
    expect(rowWarnings(row({ ...supersedes, withheld: true }))).toEqual([]);
  });
});

describe("the reader line", () => {
  test.each<[string, Record<string, unknown>, { heading: string; line: string | null; details: string | null } | null]>([
    ["withheld", { withheld: true, proposed: { typeCode: "MEC" } }, null],
    ["no reading", {}, { heading: "The reader", line: null, details: null }],
    [
      "a read error wins",
      { readError: "the page is blank", proposed: { typeCode: "CDL" } },
      { heading: "The reader", line: "The reader could not read this page: the page is blank", details: "type CDL" },
    ],
    [
      "another kind of paperwork, with its reason",
      { proposed: { belongsTo: "maintenance", reason: "a shop invoice" } },
      { heading: "The reader", line: "The reader says this is maintenance paperwork rather than a compliance document — a shop invoice", details: null },
    ],
    [
      "another kind of paperwork",
      { proposed: { belongsTo: "maintenance" } },
      { heading: "The reader", line: "The reader says this is maintenance paperwork rather than a compliance document.", details: null },
    ],
    ["its reason", { proposed: { reason: "Two documents on one page." } }, { heading: "The reader", line: "Two documents on one page.", details: null }],
    [
      "a full reading from the code on the page",
      { proposed: { typeCode: "CDL", entity: "Dora Driver", issueDate: "2025-01-02", expiryDate: "2029-01-02", confidence: "high", source: " form-code + ocr " } },
      {
        heading: "From the code on the page",
        line: "Read as CDL for Dora Driver (high confidence).",
        details: "type CDL · for “Dora Driver” · issued 2025-01-02 · expires 2029-01-02 · high confidence · From the code on the page + ocr",
      },
    ],
    [
      "nothing it could name",
      { proposed: { confidence: 0.3, source: "ocr" } },
      { heading: "The reader", line: "Read as something it could not name (0.3 confidence).", details: "0.3 confidence · ocr" },
    ],
  ])("%s", (_, fields, line) => {
    expect(readerLine(row(fields))).toEqual(line);
  });

  test.each<[unknown, string]>([
    ["form-code", "From the code on the page"],
    ["form-code + ocr", "From the code on the page + ocr"],
    ["form-code+ocr", "form-code+ocr"],
    ["  ocr  ", "ocr"],
    ["form-coded", "form-coded"],
    ["", ""],
  ])("sourceLabel of %j", (source, label) => {
    expect(sourceLabel({ source })).toBe(label);
  });
});

describe("where a document ends", () => {
  test.each<[string, Record<string, unknown>, number[]]>([
    ["pages 3–3 of 3", { cut: { canSplit: true }, pages: { firstPage: 3, lastPage: 3 }, pageCount: 3 }, []],
    ["pages 1–4", { cut: { canSplit: true }, pages: { firstPage: 1, lastPage: 4 } }, [2, 3, 4]],
    ["the whole file of 3", { cut: { canSplit: true }, pageCount: 3 }, [2, 3]],
    ["no page count", { cut: { canSplit: true } }, []],
    ["no split allowed", { cut: { canSplit: false }, pageCount: 5 }, []],
  ])("split choices: %s", (_, fields, pages) => {
    expect(splitChoices(row(fields))).toEqual(pages);
  });

  test.each<[string, Record<string, unknown>, boolean]>([
    ["nothing to offer", { cut: { canSplit: true }, pageCount: 1 }, false],
    ["split choices", { cut: { canSplit: true }, pageCount: 2 }, true],
    ["a row to join onto", { cut: { joinsWith: { label: "pages 1–2" } } }, true],
    ["only a reason it cannot split", { cut: { cannotSplit: "It is one page." } }, true],
    ["withheld", { withheld: true, cut: { canSplit: true }, pageCount: 4 }, false],
  ])("the section shows: %s", (_, fields, shows) => {
    expect(showsCut(row(fields))).toBe(shows);
  });
});

describe("correcting a row", () => {
  const base = rowForm(row({ typeCode: "CDL", scope: "driver", driverUserId: "u4", unitNumber: "101", issueDate: "2026-01-05T00:00:00Z", title: "CDL" }));

  test("the form starts from the row", () => {
    expect(base).toEqual({ typeCode: "CDL", driverUserId: "u4", unitNumber: "101", issueDate: "2026-01-05", expiryDate: "", title: "CDL", notes: "", note: "" });
  });

  test.each<[string, Partial<typeof base>, string | null, Record<string, unknown>]>([
    [
      "a driver's type sends the driver and no truck",
      { note: "  wrong driver " },
      "driver",
      { typeCode: "CDL", driverUserId: "u4", unitNumber: null, issueDate: "2026-01-05", expiryDate: null, title: "CDL", notes: null, note: "wrong driver" },
    ],
    [
      "a unit's type sends the truck and no driver",
      { typeCode: "REG", unitNumber: " 102 " },
      "unit",
      { typeCode: "REG", driverUserId: null, unitNumber: "102", issueDate: "2026-01-05", expiryDate: null, title: "CDL", notes: null },
    ],
    [
      "no type and no note are left out; empty texts are null",
      { typeCode: "", title: "  ", issueDate: "" },
      "company",
      { driverUserId: null, unitNumber: null, issueDate: null, expiryDate: null, title: null, notes: null },
    ],
  ])("%s", (_, change, scope, body) => {
    expect(correctionBody({ ...base, ...change }, scope)).toEqual(body);
  });

  test("the reason for a change is no value of the row; a driver of another scope is none", () => {
    expect(sameValues(base, { ...base, note: "why" }, "driver")).toBe(true);
    expect(sameValues(base, { ...base, title: "CDL front" }, "driver")).toBe(false);
    expect(sameValues(base, { ...base, driverUserId: "u2" }, "unit")).toBe(true);
  });
});

describe("the note after saving a row", () => {
  test.each<[string, Record<string, unknown>, string]>([
    ["filed", { state: "filed" }, "Saved."],
    ["withheld", { withheld: true }, "Saved in this batch."],
    ["still being read", { state: "waiting" }, "Saved in this batch."],
    ["left out", { state: "excluded" }, "Saved in this batch. It is left out, so it won’t be filed."],
    ["no type", { warnings: { blocker: "no_type" } }, "Saved in this batch. It needs a type before it can be filed."],
    ["a type gone from the catalog", { warnings: { blocker: "unknown_type" } }, "Saved in this batch. Its type is no longer in the catalog, so it can’t be filed yet."],
    ["no truck", { scope: "unit", warnings: { blocker: "no_owner" } }, "Saved in this batch. It needs a truck before it can be filed."],
    ["no driver", { scope: "driver", warnings: { blocker: "no_owner" } }, "Saved in this batch. It needs a driver before it can be filed."],
    ["no owner of any scope", { warnings: { blocker: "no_owner" } }, "Saved in this batch. It needs a driver or a truck before it can be filed."],
    ["the company's", { scope: "company" }, "Saved in this batch. It goes into the carrier’s own file when you file it."],
    ["a truck's", { scope: "unit", unitNumber: "101" }, "Saved in this batch. It goes into Truck 101’s file when you file it."],
    ["a driver's", { state: "failed", scope: "driver", driverUserId: "u4" }, "Saved in this batch. It goes into Dora Driver’s file when you file it."],
    ["a driver gone", { scope: "driver", driverUserId: "u99" }, "Saved in this batch. It goes into the file of a driver no longer on the roster when you file it."],
    ["nowhere to name", { scope: "unit" }, "Saved in this batch. It isn’t filed until you file it."],
  ])("%s", (_, fields, note) => {
    expect(savedNote(row(fields), roster)).toBe(note);
  });
});
