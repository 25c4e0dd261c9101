import { describe, expect, it } from "vitest";
import {
  NO_FILTERS,
  STATE_OPTIONS,
  daysLeftText,
  documentListQuery,
  documentName,
  documentState,
  documentsSearchHref,
  matchTypes,
  ownerText,
  pickerCatalogue,
  readCatalogue,
  readDocument,
  readDocumentPage,
  readRoster,
  readerHeading,
  removedText,
  shownExpiry,
  sourceLabel,
  stateBadges,
  typesOfRows,
  type CatalogueEntry,
  type DocumentRecord,
} from "@/documents/document-model";

const doc = (fields: Record<string, unknown> = {}): DocumentRecord => readDocument({ id: "d1", typeCode: "CDL", ...fields })!;

describe("document states", () => {
  it.each([
    ["expired", "Expired", "red", 4],
    ["missing", "No date recorded", "grey", 3],
    ["urgent", "Expires shortly", "orange", 2],
    ["warn", "Expiring soon", "amber", 1],
    ["ok", "Valid", "green", 0],
    [null, "Type retired", "grey", null],
    // A status the table does not know counts as absent.
    ["stale", "Type retired", "grey", null],
  ])("%s reads %s", (status, label, tone, severity) => {
    expect(documentState(doc({ status }).status)).toEqual({ label, tone, severity });
  });

  it("lists the filter's states by severity, highest first", () => {
    expect(STATE_OPTIONS.map((option) => option.label)).toEqual(["Expired", "No date recorded", "Expires shortly", "Expiring soon", "Valid"]);
  });

  it.each([
    [{ status: "expired", stops: true }, ["Expired", "Off the road"]],
    [{ status: "warn", stops: true }, ["Expiring soon"]],
    [{ status: "expired", stops: "yes" }, ["Expired"]],
    [{ status: "ok", reviewStatus: "needs_review" }, ["Valid", "Needs review"]],
    [{ status: "expired", stops: true, reviewStatus: "needs_review" }, ["Expired", "Off the road", "Needs review"]],
  ])("badges of %o", (fields, labels) => {
    expect(stateBadges(doc(fields)).map((badge) => badge.label)).toEqual(labels);
  });
});

describe("days left", () => {
  it.each([
    [null, ""],
    [Number.NaN, ""],
    [0, "expires today"],
    [-1, "expired 1 day ago"],
    [-12, "expired 12 days ago"],
    [1, "expires in 1 day"],
    [30, "expires in 30 days"],
  ])("%s reads %j", (days, text) => {
    expect(daysLeftText(days)).toBe(text);
  });

  it("reads a days-left that is not a number as none", () => {
    expect(doc({ daysLeft: "3" }).daysLeft).toBeNull();
  });
});

describe("texts every document page shares", () => {
  it.each([
    [{ title: "  Front and back  ", typeLabel: "CDL licence" }, "Front and back"],
    [{ title: "   ", typeLabel: " CDL licence " }, "CDL licence"],
    [{ title: null, typeLabel: 7 }, "CDL"],
  ])("name of %o", (fields, name) => {
    expect(documentName(doc(fields))).toBe(name);
  });

  const roster = readRoster({ items: [{ id: "u4", name: "Dora Driver" }, { id: 9, name: "Nine" }, { name: "no id" }] });

  it.each([
    [{ scope: "unit", unitNumber: "101" }, "Unit 101"],
    [{ scope: "unit", proposed: { entity: "Truck 7" } }, "Truck 7 — not matched"],
    [{ scope: "unit" }, "No unit named"],
    [{ scope: "company", unitNumber: "101" }, "The company"],
    [{ scope: "driver", proposed: { entity: " J. Smith " } }, "J. Smith — no driver chosen yet"],
    [{ scope: "driver" }, "No driver named"],
    [{ scope: "driver", driverUserId: "u4" }, "Dora Driver"],
    [{ scope: "driver", driverUserId: 9 }, "Nine"],
    [{ scope: "driver", driverUserId: "u99" }, "A driver not in this list"],
    [{ scope: "fleet" }, "—"],
  ])("owner of %o", (fields, text) => {
    expect(ownerText(doc(fields), roster)).toBe(text);
  });

  it.each([
    [{}, ""],
    [{ voided: true }, "removed from the file"],
    [{ voided: true, voidKind: "archived" }, "archived as an older copy"],
    [{ voided: true, voidKind: "archived", archiveReason: "older_copy" }, "archived as an older copy"],
    [{ voided: true, voidKind: "archived", archiveReason: "duplicate" }, "archived as an older copy — a duplicate of another copy"],
    [{ voided: true, voidKind: "archived", archiveReason: "wrong_document" }, "archived as an older copy — the wrong document"],
    [{ voided: true, archiveReason: "duplicate" }, "removed from the file"],
  ])("removed text of %o", (fields, text) => {
    expect(removedText(doc(fields))).toBe(text);
  });

  it("shows expiresOn before expiryDate", () => {
    expect(shownExpiry(doc({ expiresOn: "2026-05-01", expiryDate: "2026-04-01" }))).toBe("2026-05-01");
    expect(shownExpiry(doc({ expiresOn: 20260501, expiryDate: "2026-04-01" }))).toBe("2026-04-01");
  });
});

describe("reading answers", () => {
  it("reads a record whose fields have the wrong types without breaking", () => {
    const read = readDocument({ id: 12, typeCode: ["CDL"], scope: "fleet", file: "x.pdf", audit: [null, { at: 5, byName: "Ann" }], supersededBy: [] })!;
    expect(read).toMatchObject({ id: "12", typeCode: "", scope: null, file: null, supersededBy: null, proposed: null, voided: false });
    expect(read.audit).toEqual([{ at: null, byName: "Ann", action: null, note: null }]);
    expect(readDocument("nope")).toBeNull();
  });

  it.each([
    [[{ id: "a" }, { id: "b" }], 2, 2],
    [{ items: [{ id: "a" }, "junk"], total: 57 }, 1, 57],
    [{ items: [{ id: "a" }], total: "57" }, 1, 1],
    [{ rows: [] }, 0, 0],
  ])("a list page %j", (answer, rows, total) => {
    const page = readDocumentPage(answer);
    expect([page.rows.length, page.total]).toEqual([rows, total]);
  });

  it.each([
    ["form-code", "From the code on the page", "From the code on the page"],
    [" form-code + ocr ", "From the code on the page + ocr", "From the code on the page"],
    ["form-codes", "form-codes", "The reader"],
    ["vision", "vision", "The reader"],
    [null, "", "The reader"],
  ])("source %j", (source, label, heading) => {
    const proposed = doc({ proposed: { source } }).proposed;
    expect([sourceLabel(proposed), readerHeading(proposed)]).toEqual([label, heading]);
  });
});

describe("the type catalogue", () => {
  const catalogue = readCatalogue({
    items: [
      { code: "ANNUAL", label: "Annual inspection", scope: "unit", active: true, order: 1 },
      { code: "W9", label: "W-9", scope: "company", order: 1 },
      { code: "MEC", label: "Medical card", scope: "driver", order: 2, restricted: true },
      { code: "CDL", label: "CDL", scope: "driver", order: 1, stops: true },
      { code: "OLDPERMIT", label: "Old permit", scope: "unit", active: false, order: 0 },
      { code: "PEV", label: "Previous employer check", scope: "driver", order: 2, oneCopyPer: "employer" },
      { code: "  ", label: "no code" },
      { code: "REG", scope: "unit", order: 1 },
    ],
  });
  const codes = (entries: readonly CatalogueEntry[]) => entries.map((entry) => entry.code);

  it("reads the entries that carry a code, named by their code without a label", () => {
    expect(codes(catalogue)).toEqual(["ANNUAL", "W9", "MEC", "CDL", "OLDPERMIT", "PEV", "REG"]);
    expect(catalogue.find((entry) => entry.code === "REG")!.label).toBe("REG");
    expect(catalogue.find((entry) => entry.code === "PEV")!.perEmployer).toBe(true);
  });

  it("offers active types by scope, then order, then label", () => {
    expect(codes(pickerCatalogue(catalogue))).toEqual(["CDL", "MEC", "PEV", "ANNUAL", "REG", "W9"]);
  });

  it("keeps a retired type that a shown document still uses, its code compared trimmed and upper-case", () => {
    expect(codes(pickerCatalogue(catalogue, [{ typeCode: " oldpermit " }]))).toEqual(["CDL", "MEC", "PEV", "OLDPERMIT", "ANNUAL", "REG", "W9"]);
  });

  it("falls back on the rows' own types, by label", () => {
    const rows = [doc({ typeCode: "MEC", typeLabel: "Medical card" }), doc({ typeCode: "CDL", typeLabel: "CDL licence" }), doc({ typeCode: "mec" })];
    expect(typesOfRows(rows).map((entry) => entry.label)).toEqual(["CDL licence", "Medical card"]);
  });

  it.each([
    ["", 7],
    ["medical", 1],
    ["MÉDICAL", 1],
    ["cdl", 1],
    ["pev", 1],
    ["c", 4],
    ["zzz", 0],
  ])("typing %j matches %i", (typed, count) => {
    const withAccent = catalogue.map((entry) => (entry.code === "MEC" ? { ...entry, label: "Médical card" } : entry));
    expect(matchTypes(withAccent, typed)).toHaveLength(count);
  });
});

describe("the list's filter keys", () => {
  it("leaves empty values out", () => {
    expect(documentListQuery(NO_FILTERS, 1, 20)).toBe("?page=1&limit=20");
  });

  it("sends every filter, trimmed and URL-encoded", () => {
    const query = documentListQuery(
      { type: " CDL ", scope: "driver", driverUserId: "u 4", unitNumber: " T-101 ", status: "expired", q: " a&b=c ", voided: true, needsReview: true },
      2,
      100,
    );
    expect(query).toBe("?type=CDL&scope=driver&driverUserId=u%204&unitNumber=T-101&status=expired&q=a%26b%3Dc&voided=true&reviewStatus=needs_review&page=2&limit=100");
  });

  it("builds a search link from a file name", () => {
    expect(documentsSearchHref("scan #3 & more.pdf")).toBe("/documents?q=scan%20%233%20%26%20more.pdf");
    expect(documentsSearchHref("  ")).toBe("/documents");
  });
});
