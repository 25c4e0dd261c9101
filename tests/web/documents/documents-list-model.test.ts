import { describe, expect, it, vi } from "vitest";
import { readCatalogue, readDocument, type DocumentPage, type DocumentRecord } from "@/documents/document-model";
import {
  NO_LIST_FILTERS,
  cardDates,
  countText,
  filterChips,
  filterQuery,
  legalNotice,
  loadRange,
  pageCount,
  readCleared,
  readFilterQuery,
  readReadinessDrivers,
  rowsInRange,
  undatedText,
  withoutChip,
  type ListFilters,
} from "@/documents/documents-list-model";

const doc = (fields: Record<string, unknown>): DocumentRecord => readDocument({ id: "d", typeCode: "CDL", ...fields })!;

describe("the address's filters", () => {
  it.each([
    ["type=cdl&scope=fleet&from=2026-13", { type: "CDL" }],
    ["type=%20mec%20&scope=unit&status=expired&unitNumber=%20101%20", { type: "MEC", scope: "unit", status: "expired", unitNumber: "101" }],
    ["status=stale&dateField=due&to=2026-02-30", {}],
    ["dateField=issue&from=2026-01-01&to=2026-03-31", { dateField: "issue", from: "2026-01-01", to: "2026-03-31" }],
    ["voided=1&review=yes", {}],
    ["voided=true&review=needs_review&q=%20a%26b%20&driverUserId=u4", { voided: true, needsReview: true, q: "a&b", driverUserId: "u4" }],
  ])("?%s", (search, want) => {
    expect(readFilterQuery(new URLSearchParams(search))).toEqual({ ...NO_LIST_FILTERS, ...want });
  });

  it("mirrors the filters, the date field only with a date", () => {
    expect(filterQuery(NO_LIST_FILTERS)).toBe("");
    expect(filterQuery({ ...NO_LIST_FILTERS, dateField: "issue" })).toBe("");
    const all: ListFilters = { ...NO_LIST_FILTERS, type: "CDL", q: "scan #3 & more", to: "2026-03-31", voided: true, needsReview: true };
    expect(filterQuery(all)).toBe("?type=CDL&q=scan+%233+%26+more&dateField=expiry&to=2026-03-31&voided=true&review=needs_review");
  });

  it("reads back what it writes", () => {
    const filters: ListFilters = { ...NO_LIST_FILTERS, type: "MEC", scope: "driver", driverUserId: "u 4", unitNumber: "T-1", status: "warn", q: "“quoted” / slashed", dateField: "uploaded", from: "2026-01-01", voided: true };
    expect(readFilterQuery(new URLSearchParams(filterQuery(filters)))).toEqual(filters);
  });
});

describe("the chips", () => {
  const names = { catalogue: readCatalogue([{ code: "CDL", label: "CDL licence" }]), drivers: [{ id: "u4", name: "Dora Driver", drives: true }] };

  it("names each filter in force", () => {
    const filters: ListFilters = { ...NO_LIST_FILTERS, type: "CDL", scope: "unit", driverUserId: "u4", unitNumber: "101", status: "missing", q: "cdl", from: "2026-01-01", to: "2026-02-01", voided: true, needsReview: true };
    expect(filterChips(filters, names).map((chip) => chip.label)).toEqual([
      "CDL licence",
      "Vehicle files",
      "Dora Driver",
      "Unit 101",
      "No date recorded",
      "“cdl”",
      "Expiration date Jan 1, 2026 to Feb 1, 2026",
      "Removed from the file",
      "Waiting on a person",
    ]);
  });

  it.each([
    [{ type: "ZZZ", driverUserId: "u9" }, ["ZZZ", "One driver"]],
    [{ dateField: "issue", from: "2026-01-01" }, ["Issue date from Jan 1, 2026"]],
    [{ dateField: "uploaded", to: "2026-01-01" }, ["Uploaded to Jan 1, 2026"]],
  ] as const)("%j", (fields, labels) => {
    expect(filterChips({ ...NO_LIST_FILTERS, ...fields }, names).map((chip) => chip.label)).toEqual(labels);
  });

  it("takes both dates away with the date chip", () => {
    const filters: ListFilters = { ...NO_LIST_FILTERS, from: "2026-01-01", to: "2026-02-01", q: "x" };
    expect(withoutChip(filters, "range")).toEqual({ ...NO_LIST_FILTERS, q: "x" });
    expect(withoutChip(filters, "q")).toEqual({ ...filters, q: "" });
  });
});

describe("loading a date range", () => {
  const rowsOf = (count: number, page: number) => Array.from({ length: count }, (_, i) => doc({ id: `p${page}-${i}` }));

  it.each([
    [2500, 20, false, 2000],
    [2000, 20, true, 2000],
    [150, 2, true, 150],
    [0, 1, true, 0],
  ])("a total of %i reads %i pages", async (total, pages, complete, rows) => {
    const readPage = vi.fn(async (page: number, limit: number): Promise<DocumentPage> => {
      expect(limit).toBe(100);
      return { rows: rowsOf(Math.max(0, Math.min(100, total - (page - 1) * 100)), page), total };
    });
    const loaded = await loadRange(readPage);
    expect(readPage).toHaveBeenCalledTimes(pages);
    expect(loaded.complete).toBe(complete);
    expect(loaded.rows).toHaveLength(rows);
  });

  it("stops when a page comes back empty", async () => {
    const readPage = vi.fn(async (page: number): Promise<DocumentPage> => ({ rows: page === 1 ? rowsOf(100, 1) : [], total: 900 }));
    expect((await loadRange(readPage)).rows).toHaveLength(100);
    expect(readPage).toHaveBeenCalledTimes(2);
  });

  const rows = [
    doc({ id: "a", expiryDate: "2026-01-01", issueDate: "2025-01-01", uploadedAt: "2025-01-02T23:30:00Z" }),
    doc({ id: "b", expiresOn: "2026-02-01", expiryDate: "2026-05-01" }),
    doc({ id: "c", expiryDate: "2026-03-01T00:00:00Z" }),
    doc({ id: "d" }),
  ];

  it.each([
    [{ dateField: "expiry", from: "2026-01-01", to: "2026-02-01" }, ["a", "b"], 1],
    [{ dateField: "expiry", from: "2026-02-02", to: "" }, ["c"], 1],
    [{ dateField: "expiry", from: "", to: "2026-01-01" }, ["a"], 1],
    [{ dateField: "issue", from: "2025-01-01", to: "2025-01-01" }, ["a"], 3],
    [{ dateField: "uploaded", from: "2025-01-02", to: "2025-01-02" }, ["a"], 3],
  ] as const)("%j", (range, ids, undated) => {
    const result = rowsInRange(rows, range);
    expect(result.rows.map((row) => row.id)).toEqual(ids);
    expect(result.undated).toBe(undated);
  });

  it("pages the filtered rows by 20", () => {
    expect([pageCount(0), pageCount(20), pageCount(21), pageCount(2000)]).toEqual([1, 1, 2, 100]);
  });
});

describe("the texts around the list", () => {
  it.each([
    [1, "expiry", "1 document has no expiration date recorded and is not in this range. Filter by No date recorded to work through them."],
    [3, "uploaded", "3 documents have no upload date recorded and are not in this range. Filter by No date recorded to work through them."],
  ] as const)("%i undated on %s", (count, field, text) => {
    expect(undatedText(count, field)).toBe(text);
  });

  it.each([
    [0, "Auditor access already matched the legal baseline."],
    [1, "Back to the legal baseline — 1 hand-set choice cleared."],
    [4, "Back to the legal baseline — 4 hand-set choices cleared."],
  ])("the legal reset clearing %i", (cleared, text) => {
    expect(legalNotice(cleared)).toBe(text);
  });

  it("reads the reset's count and the auditor's drivers defensively", () => {
    expect([readCleared({ cleared: 2 }), readCleared({ cleared: "2" }), readCleared(null)]).toEqual([2, 0, 0]);
    expect(readReadinessDrivers({ drivers: [{ entity: { key: "u4", label: "Dora" } }, { entity: null }, { entity: { key: 7 } }] })).toEqual([
      { id: "u4", name: "Dora", drives: true },
      { id: "7", name: "7", drives: true },
    ]);
  });

  it.each([
    ["Jan 1, 2026", "Mar 1, 2026", "Issued Jan 1, 2026 · expires Mar 1, 2026"],
    ["Jan 1, 2026", null, "Issued Jan 1, 2026"],
    [null, "Mar 1, 2026", "expires Mar 1, 2026"],
    [null, null, "No dates recorded"],
  ])("card dates %s / %s", (issued, expires, text) => {
    expect(cardDates(issued, expires)).toBe(text);
  });

  it("counts documents", () => {
    expect([countText(1), countText(0), countText(25)]).toEqual(["1 document", "0 documents", "25 documents"]);
  });
});
