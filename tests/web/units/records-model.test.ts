import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  MOST_PAGES,
  PAGE_REFUSALS,
  approveBlock,
  categoryLabel,
  editBody,
  explainInference,
  explainNote,
  finishLabel,
  heldPageLine,
  historyLine,
  leftOutCount,
  missingPagesText,
  pageForm,
  pageRefusal,
  pageTotal,
  readCategories,
  readRecord,
  recordBadge,
  recordForm,
  recordListPath,
  recordPages,
  recordRights,
  removalLine,
  retryDelayMs,
  retryLine,
  rowFlag,
  sendFailure,
  splitExplanation,
  statusChoices,
  type MaintenanceRecord,
  type RecordRights,
} from "@/units/records-model";

const record = (fields: Record<string, unknown> = {}): MaintenanceRecord => readRecord({ id: "r1", reviewStatus: "pending_review", driverId: "u4", ...fields })!;
const rights = (fields: Record<string, unknown>, role: string, userId = "u9"): RecordRights => recordRights(record(fields), { role, userId });

describe("reading a record", () => {
  it("keeps what it can read and drops the rest", () => {
    const read = readRecord({
      id: 12,
      unitNumber: 101,
      cost: "12.50",
      serviceCategories: ["tires", 3, " ", "brakes"],
      odometerSource: "gps",
      pages: [{ page: 2, mimeType: "application/pdf", rotationDeg: 45 }, { page: "x", mimeType: "image/png", rotationDeg: 90 }, "junk"],
      extraction: { blocked: "yes", data: { suggestedCategory: "tires", totalCost: 88, lineItems: [{ amount: 88 }, null] } },
      voidTrail: "none",
    })!;
    expect(read).toMatchObject({ id: "12", unitNumber: "101", cost: null, serviceCategories: ["tires", "brakes"], odometerSource: "manual", voidTrail: [] });
    // Pages in page order; a page without a number takes its place in the list.
    expect(read.pages.map((page) => [page.page, page.rotationDeg])).toEqual([
      [2, 0],
      [2, 90],
    ]);
    expect(read.extraction).toMatchObject({ blocked: false, data: { suggestedCategories: ["tires"], totalCost: 88, lineItems: [{ amount: 88, description: null }] } });
  });

  it.each([null, [], "r1", { reviewStatus: "approved" }, { id: " " }])("an answer without an id is no record: %j", (answer) => {
    expect(readRecord(answer)).toBeNull();
  });

  it("sorts the service categories by their order, then label, and labels a slug", () => {
    const categories = readCategories({
      items: [
        { slug: "tires", label: "Tires", sortOrder: 2 },
        { slug: "body", label: "Body", active: false },
        { slug: "pm", label: "PM service", sortOrder: 1 },
        { slug: "air", label: "Air", sortOrder: 2 },
        { label: "no slug" },
      ],
    });
    expect(categories.map((c) => [c.slug, c.active])).toEqual([
      ["pm", true],
      ["air", true],
      ["tires", true],
      ["body", false],
    ]);
    expect([categoryLabel(categories, "pm"), categoryLabel(categories, "glass"), categoryLabel(categories, null)]).toEqual(["PM service", "glass", "—"]);
  });
});

describe("states", () => {
  it.each<[string, Record<string, unknown>, string, string | undefined]>([
    ["processing", { reviewStatus: "extracting" }, "Processing", undefined],
    ["held up with the reader's error", { reviewStatus: "pending_extraction", extraction: { blocked: true, error: " The reader stopped. " } }, "Held up", "The reader stopped."],
    ["held up without one", { reviewStatus: "extracting", extraction: { blocked: true } }, "Held up", "Nothing is reading this. It needs somebody to look at it."],
    ["a blocked reading of a read record is not held up", { reviewStatus: "pending_review", extraction: { blocked: true } }, "Pending review", undefined],
    ["removed", { reviewStatus: "voided" }, "Removed", undefined],
  ])("%s", (_, fields, label, reason) => {
    const badge = recordBadge(record(fields));
    expect([badge.label, badge.reason]).toEqual([label, reason]);
  });

  it("offers the removed ones to managers and administrators only", () => {
    expect(statusChoices("manager").at(-1)).toEqual({ value: "voided", label: "Removed from the file" });
    expect(statusChoices("dispatcher").some((choice) => choice.value === "voided")).toBe(false);
  });

  it.each<[string, Record<string, unknown>, string | null]>([
    ["pages awaited", { awaitingPages: true, awaitingDriverConfirmation: true, pageCount: 2 }, "Unfinished upload · 2 pages"],
    ["not confirmed", { awaitingDriverConfirmation: true }, "Not confirmed"],
    ["neither", {}, null],
  ])("a list row's flag: %s", (_, fields, text) => {
    expect(rowFlag(record(fields))?.text ?? null).toBe(text);
  });
});

describe("who may do what", () => {
  it.each<[string, Record<string, unknown>, string, string, Partial<RecordRights>]>([
    ["a manager reviews a pending record", {}, "manager", "u2", { edit: true, approve: true, reject: true, reextract: true, remove: false }],
    ["a dispatcher finishes and adds pages but reviews nothing", { awaitingPages: true, reviewStatus: "pending_extraction" }, "dispatcher", "u3", { finishPages: true, addPages: true, approve: false, edit: false }],
    ["the sending driver edits while it waits for review", {}, "driver", "u4", { sender: true, edit: true, approve: false, turnPages: true }],
    ["the sending driver no longer turns an approved page", { reviewStatus: "approved" }, "driver", "u4", { turnPages: false, edit: false }],
    ["another driver does nothing", {}, "driver", "u7", { edit: false, turnPages: false, finishPages: false }],
    ["an auditor does nothing", { awaitingPages: true }, "auditor", "u5", { edit: false, finishPages: false, turnPages: false }],
    ["only an administrator puts a removed record back", { reviewStatus: "voided" }, "admin", "u1", { restore: true, remove: false, turnPages: false }],
    ["a manager does not", { reviewStatus: "voided" }, "manager", "u2", { restore: false, remove: false }],
    ["nobody removes a record being read", { reviewStatus: "extracting" }, "admin", "u1", { remove: false }],
    ["a record in the file is locked below an administrator", { inMaintenanceFile: true }, "manager", "u2", { locked: true }],
    ["not for an administrator", { inMaintenanceFile: true }, "admin", "u1", { locked: false }],
    ["pages of a closed record are not added", { awaitingPages: true, reviewStatus: "approved" }, "manager", "u2", { finishPages: true, addPages: false, reopen: true }],
    ["re-extracting waits for the pages", { awaitingPages: true }, "manager", "u2", { reextract: false }],
  ])("%s", (_, fields, role, userId, want) => {
    expect(rights(fields, role, userId)).toMatchObject(want);
  });

  it.each<[string, Record<string, unknown>, string | null]>([
    ["an empty cost", { vendor: "Shop", cost: null }, "Vendor and cost must be filled in before approving"],
    ["no vendor", { cost: 10 }, "Vendor and cost must be filled in before approving"],
    ["pages still coming", { vendor: "Shop", cost: 10, awaitingPages: true }, "This document is still waiting for pages, so what has been read of it is not the whole invoice"],
    ["a cost of 0 is filled", { vendor: "Shop", cost: 0 }, null],
  ])("approve is off for %s", (_, fields, why) => {
    expect(approveBlock(record(fields))).toBe(why);
  });

  it("names the ending after who gives it", () => {
    expect([finishLabel({ sender: true }), finishLabel({ sender: false })]).toEqual(["That is the whole receipt", "Read it as it stands"]);
  });
});

describe("the list's request", () => {
  const filters = { status: "pending_review", unitId: "", category: "tires", from: "2026-01-01", to: "", search: " Love’s & co " };
  it.each<[string, { role: string; driverHat: boolean }, string]>([
    ["the office", { role: "manager", driverHat: false }, "/records?status=pending_review&category=tires&from=2026-01-01&search=Love%E2%80%99s%20%26%20co&page=2&limit=20"],
    ["the driver hat", { role: "manager", driverHat: true }, "/records?mine=true&status=pending_review&category=tires&from=2026-01-01&search=Love%E2%80%99s%20%26%20co&page=2&limit=20"],
    ["an auditor, never mine or a state", { role: "auditor", driverHat: true }, "/records?category=tires&from=2026-01-01&search=Love%E2%80%99s%20%26%20co&page=2&limit=20"],
  ])("%s", (_, viewer, path) => {
    expect(recordListPath(filters, 2, viewer)).toBe(path);
  });
});

describe("the edit body", () => {
  const form = { date: "2026-03-05", unitId: "v2", odometer: "123,456", categories: ["tires"], vendor: "  Shop ", cost: "1,234.5", description: " " };
  it.each<[string, { locked: boolean; manager: boolean }, Record<string, unknown>]>([
    [
      "a manager's, unlocked",
      { locked: false, manager: true },
      { date: "2026-03-05T00:00:00.000Z", unitId: "v2", odometerReading: 123456, serviceCategories: ["tires"], vendor: "Shop", descriptionOfService: null, cost: 1234.5 },
    ],
    ["a driver's: no vehicle or mileage", { locked: false, manager: false }, { date: "2026-03-05T00:00:00.000Z", serviceCategories: ["tires"], vendor: "Shop", descriptionOfService: null, cost: 1234.5 }],
    ["locked: vendor, cost and description only", { locked: true, manager: true }, { vendor: "Shop", descriptionOfService: null, cost: 1234.5 }],
  ])("%s", (_, who, body) => {
    expect(editBody(form, who)).toEqual({ body });
  });

  it.each<[string, Partial<typeof form>, unknown]>([
    ["an empty cost is null", { cost: "" }, { cost: null }],
    ["an empty date is left out", { date: "" }, { date: undefined }],
  ])("%s", (_, change, want) => {
    const built = editBody({ ...form, ...change }, { locked: false, manager: true });
    expect("body" in built && built.body).toMatchObject(JSON.parse(JSON.stringify(want)));
    if ((change as { date?: string }).date === "") expect("body" in built && "date" in built.body).toBe(false);
  });

  it.each<[Partial<typeof form>, string]>([
    [{ cost: "12,34" }, "Enter dollars and cents, like 1,234.56."],
    [{ date: "2026-02-30" }, "Enter a real date, as YYYY-MM-DD."],
    [{ odometer: "-5" }, "Enter the odometer as a number of miles."],
  ])("refuses %j", (change, refusal) => {
    expect(editBody({ ...form, ...change }, { locked: false, manager: true })).toEqual({ refusal });
  });

  it("starts from the record", () => {
    expect(recordForm(record({ date: "2026-03-05T00:00:00.000Z", cost: 12.5, odometerReading: 9, vendor: "Shop" }))).toMatchObject({ date: "2026-03-05", cost: "12.50", odometer: "9", vendor: "Shop" });
  });
});

describe("pages", () => {
  it("takes the pages in order, else the receipt as page 1, with their paths", () => {
    const pages = recordPages(record({ id: "r/1", receipt: { mimeType: "image/png" } }));
    expect(pages.map((page) => [page.page, page.filePath, page.rotationPath])).toEqual([[1, "/records/r%2F1/receipt", "/records/r%2F1/pages/1/rotation"]]);
    expect(recordPages(record({ pages: [{ page: 1 }, { page: 2 }] })).map((page) => page.filePath)).toEqual(["/records/r1/receipt", "/records/r1/pages/2"]);
  });

  it.each<[Record<string, unknown>, number]>([
    [{ pages: [{}, {}], pageCount: 3 }, 2],
    [{ pageCount: 3 }, 3],
    [{ pageCount: "3" }, 1],
  ])("counts %j as %d", (fields, count) => {
    expect(pageTotal(record(fields))).toBe(count);
  });

  it.each<[string, Record<string, unknown>, Partial<RecordRights>, keyof typeof PAGE_REFUSALS | null]>([
    ["a fourth page is refused", { awaitingPages: true, pages: [{}, {}, {}] }, { addPages: true }, "full"],
    ["a third is taken", { awaitingPages: true, pages: [{}, {}] }, { addPages: true }, null],
    ["approved", { reviewStatus: "approved" }, { addPages: true }, "approved"],
    ["rejected", { reviewStatus: "rejected" }, { addPages: true }, "rejected"],
    ["removed", { reviewStatus: "voided" }, { addPages: true }, "removed"],
    ["another closed state", { reviewStatus: "archived" }, { addPages: true }, "closed"],
    ["no right", { awaitingPages: true }, { addPages: false }, "no-right"],
    ["being read still takes one", { reviewStatus: "extracting", awaitingPages: true }, { addPages: true }, null],
  ])("%s", (_, fields, given, refusal) => {
    expect(pageRefusal(record(fields), { addPages: false, ...given } as RecordRights)).toBe(refusal);
  });

  it("says the full receipt as it stands", () => {
    expect(PAGE_REFUSALS.full).toBe("3 pages is as many as one receipt can hold, and this one has them all. Photograph anything else as a receipt of its own.");
    expect(MOST_PAGES).toBe(3);
  });

  it.each<[number, boolean, string | null]>([
    [1, true, "Page 2 is on this screen and has not gone yet. The page before it is at the office."],
    [2, true, "Page 3 is on this screen and has not gone yet. The 2 pages before it are at the office."],
    [2, false, "Both pages went in as one receipt."],
    [3, false, "All 3 pages went in as one receipt."],
    [1, false, null],
  ])("the held-page line for %d at the office, held %s", (atOffice, held, line) => {
    expect(heldPageLine(atOffice, held)).toBe(line);
  });

  it.each<[number, number | null]>([
    [0, null],
    [1, 2],
    [2, 3],
  ])("a page sent after %d at the office carries page number %s", (atOffice, number) => {
    const form = pageForm(new File(["x"], "p.jpg", { type: "image/jpeg" }), { more: atOffice === 1, submissionId: "s1", atOffice });
    expect([form.get("pageNumber"), form.get("submissionId"), form.get("morePages")]).toEqual([number === null ? null : String(number), "s1", atOffice === 1 ? "true" : null]);
  });
});

describe("failed sends", () => {
  it.each<[string, unknown, boolean, string]>([
    ["no network", new TypeError("Failed to fetch"), true, "No signal, so this page has not gone."],
    ["too many", new ApiError(429, "Too Many Requests"), true, "The office has had a lot from this phone"],
    ["a server error", new ApiError(502, "Bad gateway"), true, "The office could not take this page just now."],
    ["a generic refusal", new ApiError(400, "Request failed (400)"), true, "The office could not take this page just now."],
    ["an empty message", new ApiError(409, ""), true, "The office could not take this page just now."],
    ["a refusal with its reason", new ApiError(409, "This receipt is not taking another page."), false, "This receipt is not taking another page."],
  ])("%s", (_, error, retry, text) => {
    const failure = sendFailure(error);
    expect(failure.retry).toBe(retry);
    expect(failure.text.startsWith(text)).toBe(true);
  });

  it("waits 2, 4, 8, 16, then 30 seconds", () => {
    expect([1, 2, 3, 4, 5, 6, 9].map(retryDelayMs)).toEqual([2000, 4000, 8000, 16000, 30000, 30000, 30000]);
  });

  it.each<[{ failures: number; secondsLeft: number; sending: boolean }, string]>([
    [{ failures: 1, secondsLeft: 2, sending: false }, "Trying again in 2 seconds…"],
    [{ failures: 2, secondsLeft: 1, sending: false }, "Trying again in 1 second… (try 2)"],
    [{ failures: 3, secondsLeft: 0, sending: false }, "Trying again… (try 3)"],
    [{ failures: 3, secondsLeft: 0, sending: true }, "Trying now… (try 3)"],
  ])("%j reads %s", (state, line) => {
    expect(retryLine(state)).toBe(line);
  });
});

describe("the record's texts", () => {
  it.each<[Record<string, unknown>, string]>([
    [{ action: "approved", userName: "Olive Office" }, "Olive Office approved"],
    [{ action: "updated", userName: "Mona Manager", fields: ["vendor", "cost"] }, "Mona Manager edited (vendor, cost)"],
    [{ action: "page_added", userName: "Dora Driver" }, "Dora Driver added a page to the document"],
    [{ action: "archived_twice" }, "Somebody archived_twice"],
  ])("history %j", (entry, line) => {
    expect(historyLine(record({ audit: [entry] }).audit[0])).toBe(line);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ action: "voided", userName: "Olive Office", previousStatus: "pending_review" }, "Olive Office removed it from the file (it was pending review)"],
    [{ action: "voided", userName: "Olive Office" }, "Olive Office removed it from the file"],
    [{ action: "restored", userName: "Olive Office" }, "Olive Office put it back"],
  ])("removal %j", (entry, line) => {
    expect(removalLine(record({ voidTrail: [entry] }).voidTrail[0])).toBe(line);
  });

  it.each<[Record<string, unknown>, string | null]>([
    [{ documentPageCount: 3, pagesRead: 2 }, "A page is missing. The invoice says it is 3 pages long and only 2 were read, so 1 page is missing."],
    [{ documentPageCount: 3, pagesRead: 1 }, "A page is missing. The invoice says it is 3 pages long and only 1 was read, so 2 pages are missing."],
    [{ documentPageCount: 2, pagesRead: 2 }, null],
    [{ documentPageCount: 2 }, null],
  ])("missing pages %j", (data, start) => {
    const text = missingPagesText(record({ extraction: { data } }).extraction!.data);
    expect(text === null ? null : text.slice(0, start?.length)).toBe(start);
  });

  it("splits an explanation before what was left out and counts it", () => {
    const text = "Read off the ELD at 409,880 mi. 2 readings were left out of this because they came from another truck. One row was left out as well.";
    expect(splitExplanation(text)).toEqual({
      lead: "Read off the ELD at 409,880 mi.",
      detail: "2 readings were left out of this because they came from another truck. One row was left out as well.",
    });
    expect(leftOutCount(text)).toBe(3);
    expect(explainInference({ summary: null, detail: null, explanation: text, evidence: [] }).title).toBe("Why this number, and the 3 readings left out");
    expect(explainInference({ summary: "About 410,000 mi.", detail: "One reading was left out of this.", explanation: text, evidence: [] })).toMatchObject({
      lead: "About 410,000 mi.",
      title: "Why this number, and the one reading left out",
    });
    expect(explainInference({ summary: null, detail: null, explanation: "Read off the ELD.", evidence: [{ odometer: 1200, label: "DVIR", at: "2026-03-05T12:00:00Z" }] })).toEqual({
      lead: "Read off the ELD.",
      detail: null,
      title: "Why this number",
      evidence: "Standing on 1,200 mi from the DVIR on Mar 5, 2026.",
    });
  });

  it("splits only a history note longer than 280 characters", () => {
    const long = `${"The reading was worked out. ".repeat(10)}One reading was left out of this.`;
    expect(explainNote("Short. One reading was left out of this.").detail).toBeNull();
    expect(explainNote(long)).toMatchObject({ detail: "One reading was left out of this.", title: "Why this number, and the one reading left out" });
  });
});
