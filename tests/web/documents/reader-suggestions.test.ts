import { describe, expect, it } from "vitest";
import { readCatalogue, readDocument, readRoster, type DocumentRecord } from "@/documents/document-model";
import {
  EMPTY_FORM,
  FRESH_CONFIRM,
  afterReaderFill,
  afterSave,
  afterUserEdit,
  confirmBody,
  driverNote,
  extraDriverName,
  fileNameDate,
  fileNameNote,
  initialForm,
  keepsPolling,
  readerFill,
  readerFindings,
  readerStatus,
  readerStatusText,
  sameAsWarning,
  scopeText,
  titleForType,
  titleNote,
  unitNote,
  uploadBody,
  type Box,
  type DocumentForm,
  type TitlePrefill,
} from "@/documents/reader-suggestions";

const doc = (fields: Record<string, unknown> = {}): DocumentRecord => readDocument({ id: "d1", typeCode: "CDL", scope: "driver", ...fields })!;
const CATALOGUE = readCatalogue([
  { code: "CDL", label: "CDL licence", scope: "driver", stops: true },
  { code: "MEC", label: "Medical card", scope: "driver" },
  { code: "ANNUAL", label: "Annual inspection / DOT", scope: "unit" },
  { code: "W9", label: "W-9", scope: "company" },
  { code: "PEV", label: "Previous employer check", scope: "driver", oneCopyPer: "employer" },
]);
const type = (code: string) => CATALOGUE.find((entry) => entry.code === code)!;
const roster = readRoster([{ id: "u4", name: "Dora Driver" }, { id: "u2", name: "Mona Manager" }]);

describe("the file name's date", () => {
  it.each([
    ["2024-02-29_cdl.pdf", "2024-02-29"],
    ["2024-02-30_cdl.pdf", null],
    ["1989-05-01_x.pdf", null],
    ["1990-01-01_x.pdf", "1990-01-01"],
    ["2100-12-31_x.pdf", "2100-12-31"],
    ["2101-01-01_x.pdf", null],
    ["2024-02-29 cdl.pdf", null],
    ["scan_2024-02-29_cdl.pdf", null],
    [null, null],
  ])("%s gives %s", (name, date) => {
    expect(fileNameDate(name)).toBe(date);
  });

  it("says when the reader read another issue date", () => {
    expect(fileNameNote("2024-02-29", "2024-03-01")).toBe(
      "The file name says Feb 29, 2024; the reader read Mar 1, 2024 off the page. The box holds the file name’s date — change it if the page is right.",
    );
    expect(fileNameNote("2024-02-29", "2024-02-29T00:00:00Z")).toBeNull();
    expect(fileNameNote(null, "2024-03-01")).toBeNull();
  });

  it("fills the issue date only when the document has none", () => {
    expect(initialForm(doc({ file: { originalName: "2024-02-29_cdl.pdf" } })).issueDate).toBe("2024-02-29");
    expect(initialForm(doc({ issueDate: "2023-01-01", file: { originalName: "2024-02-29_cdl.pdf" } })).issueDate).toBe("2023-01-01");
  });
});

describe("the reader's status", () => {
  it.each([
    [{}, false, 0, "reading"],
    [{}, false, 89_999, "reading"],
    [{}, false, 90_000, "gave-up"],
    [{}, true, 0, "sealed"],
    [{ proposed: { typeCode: "CDL" } }, true, 0, "sealed"],
    [{ proposed: { belongsTo: "maintenance", typeCode: "CDL" } }, false, 0, "elsewhere"],
    [{ proposed: { entity: "J. Smith" } }, false, 0, "read"],
    [{ proposed: { expiryDate: "2026-01-01" } }, false, 0, "read"],
    [{ proposed: { confidence: "low", reason: "blurry" } }, false, 0, "nothing"],
  ])("%j, sealed %s, after %i ms: %s", (fields, sealed, ms, status) => {
    expect(readerStatus(doc(fields), sealed, ms)).toBe(status);
    expect(keepsPolling(doc(fields), sealed, ms)).toBe(status === "reading");
  });

  it.each([
    [{}, "The reader could not make out a type or a date on this page. Fill them in from the paper."],
    [{ reason: "A shop invoice." }, "…not a compliance document: A shop invoice. If that is right, it belongs with the receipts, not here."],
    [{ reason: null }, "…not a compliance document. If that is right, it belongs with the receipts, not here."],
  ])("texts %j", (options, text) => {
    const status = "reason" in options ? "elsewhere" : "nothing";
    const shown = readerStatusText(status, options)!;
    expect(text.startsWith("…") ? shown.endsWith(text.slice(1)) : shown === text).toBe(true);
  });

  it("names the restricted file when the type or the document is restricted", () => {
    expect(readerStatusText("sealed", { restricted: true })).toMatch(/^This type is in the restricted file/);
    expect(readerStatusText("sealed")).toMatch(/^The reader read this page as a restricted document/);
    expect(readerStatusText("read")).toBeNull();
  });
});

describe("filling the boxes", () => {
  const read = doc({
    proposed: { issueDate: "2025-06-01T00:00:00Z", expiryDate: "2029-06-01", entity: "DORA DRIVER" },
    suggested: { driver: { id: "u4", name: "Dora Driver", printed: "DORA DRIVER", exact: true }, unitNumber: " 101 ", title: " CDL of Dora ", titleSource: "reader" },
  });
  const none = new Set<Box>();

  it("fills every empty box the user has not touched", () => {
    const { form, prefill, filled } = readerFill(EMPTY_FORM, none, null, read);
    expect(form).toMatchObject({ issueDate: "2025-06-01", expiryDate: "2029-06-01", driverUserId: "u4", unitNumber: "101", title: "CDL of Dora" });
    expect(prefill).toEqual({ value: "CDL of Dora", source: "reader" });
    expect(filled).toEqual(["issueDate", "expiryDate", "driverUserId", "unitNumber", "title"]);
  });

  it("leaves touched and filled boxes alone", () => {
    const form: DocumentForm = { ...EMPTY_FORM, issueDate: "2020-01-01" };
    const { form: next, filled } = readerFill(form, new Set<Box>(["expiryDate", "title"]), null, read);
    expect(next.issueDate).toBe("2020-01-01");
    expect(next.expiryDate).toBe("");
    expect(next.title).toBe("");
    expect(filled).toEqual(["driverUserId", "unitNumber"]);
  });

  it.each<[string, string, TitlePrefill | null, Record<string, unknown>, string, TitlePrefill | null]>([
    ["replaces a title the reader made", "Old guess", { value: "Old guess", source: "reader" }, { title: "New guess" }, "New guess", { value: "New guess", source: "reader" }],
    ["keeps a title the user typed", "Mine", null, { title: "New guess" }, "Mine", null],
    ["never puts the type's name over a filled box", "Old guess", { value: "Old guess", source: "reader" }, { title: "CDL licence", titleSource: "type" }, "Old guess", { value: "Old guess", source: "reader" }],
    ["puts the type's name into an empty box", "", null, { title: "CDL licence", titleSource: "type" }, "CDL licence", { value: "CDL licence", source: "type" }],
    ["cuts a long title to 200", "", null, { title: ` ${"x".repeat(199)} y and more ` }, "x".repeat(199), { value: "x".repeat(199), source: "reader" }],
  ])("title: %s", (_, title, prefill, suggested, want, wantPrefill) => {
    const result = readerFill({ ...EMPTY_FORM, title }, none, prefill, doc({ suggested }));
    expect(result.form.title).toBe(want);
    expect(result.prefill).toEqual(wantPrefill);
  });

  it("takes only the driver and the title for the drawer", () => {
    const { filled } = readerFill(EMPTY_FORM, none, null, read, { driverAndTitle: true });
    expect(filled).toEqual(["driverUserId", "title"]);
  });

  it.each([
    ["CDL licence", { value: "CDL licence", source: "type" }, "The type’s own name — change it if you would call it something else."],
    ["From page", { value: "From page", source: "reader" }, "Suggested from the page — change it if you would call it something else."],
    ["Changed", { value: "From page", source: "reader" }, null],
  ] as const)("title note for %j", (title, prefill, note) => {
    expect(titleNote(title, prefill)).toBe(note);
  });
});

describe("choosing another type", () => {
  it.each<[string, string, TitlePrefill | null, string, string | null]>([
    ["the type's own name", "CDL licence", { value: "CDL licence", source: "type" }, "MEC", "Medical card"],
    ["a reader title that is the old label", "cdl   LICENCE", { value: "cdl   LICENCE", source: "reader" }, "MEC", "Medical card"],
    ["a label with a slash, read as a file name", "Annual inspection - DOT", { value: "Annual inspection - DOT", source: "reader" }, "W9", "W-9"],
    ["a reader title of its own", "Dora's CDL", { value: "Dora's CDL", source: "reader" }, "MEC", null],
    ["a title the user changed", "CDL licence (copy)", { value: "CDL licence", source: "type" }, "MEC", null],
    ["no prefill at all", "CDL licence", null, "MEC", null],
  ])("%s", (_, title, prefill, to, want) => {
    const from = title.startsWith("Annual") ? type("ANNUAL") : type("CDL");
    expect(titleForType(title, prefill, from, type(to))?.value ?? null).toBe(want);
  });
});

describe("the driver and unit notes", () => {
  const suggested = { driver: { id: "u4", name: "Dora Driver", printed: "D. DRIVER", exact: false }, driverNote: " Two Doras on file. " };

  it.each([
    ["opened from another driver on the list", "u2", "You opened this from Mona Manager’s file, but the page says “D. DRIVER” (Dora Driver). Check whose it is.", "amber"],
    ["opened from a driver not on the list", "u99", "The page says “D. DRIVER” (Dora Driver), but the file you opened this from is somebody else’s. Check whose it is.", "amber"],
    ["opened from the same driver", "u4", "Two Doras on file.", "amber"],
    ["opened from nowhere", null, "Two Doras on file.", "amber"],
  ])("%s", (_, preset, text, tone) => {
    expect(driverNote(doc({ suggested }), preset, roster)).toEqual({ text, tone });
  });

  it("reads an exact match off the page, in grey", () => {
    const exact = { driver: { id: "u4", name: "Dora Driver", printed: "DORA DRIVER", exact: true } };
    expect(driverNote(doc({ suggested: exact }), null, roster)).toEqual({ text: "Read off the page: “DORA DRIVER”.", tone: "grey" });
    expect(driverNote(doc({ suggested: { driver: { ...exact.driver, exact: false } } }), null, roster)).toBeNull();
  });

  it.each([
    [{ unitNumber: "T-101" }, { entity: "Truck 101" }, "t101", "Read off the page: “Truck 101”.", "grey"],
    [{ unitNumber: "102" }, { entity: "Truck 102" }, "101", "You opened this from Unit 101’s file, but the page says “Truck 102” (Unit 102). Check which truck it is.", "amber"],
    [{ unitNumber: "102" }, {}, "101", "You opened this from Unit 101’s file, but the page reads as Unit 102. Check which truck it is.", "amber"],
  ])("unit %j read %j from %s", (suggestion, proposed, preset, text, tone) => {
    expect(unitNote(doc({ suggested: suggestion, proposed }), preset)).toEqual({ text, tone });
  });

  it("has no unit note without a suggested unit, nor for a match without an entity", () => {
    expect(unitNote(doc({ proposed: { entity: "Truck" } }), "101")).toBeNull();
    expect(unitNote(doc({ suggested: { unitNumber: "101" } }), "101")).toBeNull();
  });

  it.each([
    ["u4", "Dora (suggested)"],
    ["u8", "Owner text"],
    ["u9", "A driver not in this list"],
  ])("an extra entry for %s", (chosen, name) => {
    const record = doc({ driverUserId: "u8", suggested: { driver: { id: "u4", name: "Dora (suggested)" } } });
    expect(extraDriverName(chosen, record, "Owner text")).toBe(name);
  });

  it.each([
    [{ scope: "driver", driverUserId: "u4" }, "This same page was already in Dora Driver’s file as “CDL licence” — it is now there twice."],
    [{ scope: "driver" }, "This same page is already in Dora Driver’s file as “CDL licence”. Confirming would file it twice."],
    [{ scope: "company", unitNumber: "101" }, "This same page was already in Dora Driver’s file as “CDL licence” — it is now there twice."],
  ])("same page, %j", (fields, text) => {
    expect(sameAsWarning(doc({ ...fields, suggested: { sameAs: { id: "d0", owner: "Dora Driver", label: "CDL licence" } } }))).toBe(text);
  });

  it("names somebody and a document when the same page's owner and label are missing", () => {
    expect(sameAsWarning(doc({ suggested: { sameAs: {} } }))).toBe("This same page is already in somebody’s file as “a document”. Confirming would file it twice.");
    expect(sameAsWarning(doc({ suggested: {} }))).toBeNull();
  });
});

describe("what the reader made of it", () => {
  it("sums up the reading and where it differs from the filed document", () => {
    const findings = readerFindings(
      doc({ issueDate: "2025-01-01", proposed: { entity: "Dora", typeCode: "mec", confidence: "high", source: "form-code + vision", issueDate: "2025-01-02", expiryDate: "2027-01-02", reason: "Clear scan." } }),
      CATALOGUE,
    )!;
    expect(findings.summary).toBe("“Dora” · Medical card · high confidence · From the code on the page + vision");
    expect(findings.belongs).toEqual({ text: "Clear scan.", tone: "plain" });
    expect(findings.readType).toBe("mec");
    expect(findings.differences).toEqual([
      "This reads as Medical card, and it is filed as CDL licence.",
      "issue date read as Jan 2, 2025, filed as Jan 1, 2025",
    ]);
  });

  it.each([
    [{ belongsTo: "maintenance", reason: "Work order." }, "This is maintenance paperwork, not a compliance document. It belongs in Records. Work order."],
    [{ belongsTo: "Payroll" }, "This belongs in Payroll, not in the compliance file."],
  ])("where it belongs: %j", (proposed, text) => {
    const findings = readerFindings(doc({ proposed: { ...proposed, typeCode: "cdl" } }), CATALOGUE)!;
    expect(findings.belongs).toEqual({ text, tone: "orange" });
    expect(findings.summary).toBe("Nobody named · CDL licence");
    expect(findings.differences).toEqual([]);
  });

  it("has nothing without a reading", () => {
    expect(readerFindings(doc(), CATALOGUE)).toBeNull();
  });
});

describe("filing and confirming", () => {
  it.each([
    ["CDL", "A driver’s file — say whose it is on the next screen. · expired, this one takes the truck off the road"],
    ["ANNUAL", "A vehicle’s file — say which truck on the next screen."],
    ["W9", "The carrier’s own file. Nothing else to place."],
  ])("scope text of %s", (code, text) => {
    expect(scopeText(type(code))).toBe(text);
  });

  it.each([
    ["CDL", { name: "Acme", outcome: "response" }, ["document", "typeCode"]],
    ["PEV", { name: "  Acme  ", outcome: "response" }, ["document", "typeCode", "employerName", "verificationOutcome"]],
    ["PEV", { name: " ", outcome: "" }, ["document", "typeCode"]],
  ])("the upload of a %s", (code, employer, parts) => {
    const body = uploadBody(new Blob(["%PDF"]), "scan.pdf", code, type(code), employer);
    expect([...body.keys()]).toEqual(parts);
    if (parts.includes("employerName")) expect(body.get("employerName")).toBe("Acme");
  });

  const form: DocumentForm = { ...EMPTY_FORM, typeCode: "CDL", driverUserId: "u4", unitNumber: " 101 ", issueDate: "2025-01-01", title: "CDL licence", notes: " n ", employerName: "Acme", verificationOutcome: "response" };

  it.each<[string, DocumentForm, TitlePrefill | null, Record<string, unknown>]>([
    ["a driver's paper, the title from the type's name sent empty", form, { value: "CDL licence", source: "type" }, { driverUserId: "u4", unitNumber: "", title: "", notes: "n", employerName: null, verificationOutcome: null }],
    ["a unit's paper, a title of the reader's kept", { ...form, typeCode: "ANNUAL", note: " moved " }, { value: "CDL licence", source: "reader" }, { driverUserId: "", unitNumber: "101", title: "CDL licence", note: "moved" }],
    ["a previous-employer paper", { ...form, typeCode: "PEV" }, null, { driverUserId: "u4", employerName: "Acme", verificationOutcome: "response" }],
  ])("Confirm: %s", (_, boxes, prefill, want) => {
    const body = confirmBody(boxes, CATALOGUE, doc(), prefill);
    expect(body).toMatchObject(want);
    if (!boxes.note.trim()) expect(body).not.toHaveProperty("note");
  });

  it("sends no employer fields for a type the catalogue does not know", () => {
    expect(confirmBody({ ...form, typeCode: "GONE" }, CATALOGUE, doc(), null)).not.toHaveProperty("employerName");
  });
});

describe("Saved, and the reader answering late", () => {
  it("turns Saved back into Confirm with the note when the reader fills after a save", () => {
    let state = afterSave(FRESH_CONFIRM, FRESH_CONFIRM);
    expect(state).toMatchObject({ saved: true, lateFill: false });
    state = afterReaderFill(state, 2, false);
    expect(state).toMatchObject({ saved: false, lateFill: true });
    const before = state;
    state = afterSave(state, before);
    expect(state).toMatchObject({ saved: true, lateFill: false });
  });

  it("keeps the note and withholds Saved when the reader fills during the save", () => {
    const before = afterReaderFill(FRESH_CONFIRM, 1, false);
    expect(before.lateFill).toBe(false);
    let state = afterReaderFill(before, 1, true);
    state = afterSave(state, before);
    expect(state).toMatchObject({ saved: false, lateFill: true });
  });

  it("withholds Saved when the user typed during the save, and an edit takes it away", () => {
    const before = FRESH_CONFIRM;
    expect(afterSave(afterUserEdit(before), before).saved).toBe(false);
    expect(afterUserEdit(afterSave(before, before)).saved).toBe(false);
  });

  it("ignores a reading that filled nothing", () => {
    const saved = afterSave(FRESH_CONFIRM, FRESH_CONFIRM);
    expect(afterReaderFill(saved, 0, false)).toBe(saved);
  });
});
