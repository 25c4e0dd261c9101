// The catalogs' rules: the code a name gives, the checks of a new type and of a row, the
// bodies sent, the cells' texts, moving a category, and the alert rules' sentences.
import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import type { CatalogueEntry } from "@/company/company-model";
import { boxActions, printedPapers, verdictAction, verdictBadge, type MakingAction } from "@/company/paper-making-model";
import { ruleBody, watchesText, NEW_RULE, readAlertRules } from "@/settings/alert-rules-model";
import {
  NEW_TYPE,
  TYPE_TEXTS,
  codeFromName,
  countText,
  dayAndMonthProblem,
  editBody,
  editOf,
  editProblem,
  newTypeBody,
  newTypeProblem,
  noticeText,
  readDocumentTypes,
  ruleText,
  saveFailureText,
  savedText,
  typeName,
  type TypeEdit,
} from "@/settings/document-types-model";
import { categoryBody, moveCategory, newCategoryForm, readServiceCategories, type ServiceCategory } from "@/settings/service-categories-model";

describe("the code a new type's name gives", () => {
  it.each([
    ["2290 Heavy use", "HEAVY_USE"],
    ["Medical card", "MEDICAL_CARD"],
    ["  drug & alcohol -- policy! ", "DRUG_ALCOHOL_POLICY"],
    ["Ärztliches Attest", "RZTLICHES_ATTEST"],
    ["_1st-aid kit", "ST_AID_KIT"],
    ["42", ""],
    ["A very long name for a paper that nobody keeps", "A_VERY_LONG_NAME_FOR_A_PAPER_THA"],
  ])("%j gives %j", (name, code) => expect(codeFromName(name)).toBe(code));

  it("follows the name while the code is the one the name gave, and stops once it was changed by hand", () => {
    let form = typeName(NEW_TYPE, "Med");
    form = typeName(form, "Medical card");
    expect(form.code).toBe("MEDICAL_CARD");
    form = typeName({ ...form, code: "MEC2" }, "Medical card (new)");
    expect(form.code).toBe("MEC2");
  });
});

describe("a date that comes back every year", () => {
  it.each([
    ["30", "2", "February has 29 days."],
    ["29", "2", null],
    ["31", "4", "April has 30 days."],
    ["31", "12", null],
    ["", "3", TYPE_TEXTS.dayAndMonth],
    ["15", "", TYPE_TEXTS.dayAndMonth],
    ["1.5", "3", TYPE_TEXTS.dayAndMonth],
    ["0", "1", TYPE_TEXTS.dayAndMonth],
    ["10", "13", TYPE_TEXTS.dayAndMonth],
  ])("day %j of month %j: %j", (day, month, problem) => expect(dayAndMonthProblem(day, month)).toBe(problem));
});

describe("a new type", () => {
  const named = { ...NEW_TYPE, label: "Heavy use", code: "HEAVY_USE" };
  it.each([
    [{ label: " A " }, TYPE_TEXTS.nameFirst],
    [{ code: "9LIVES" }, TYPE_TEXTS.codeShape],
    [{ code: "X" }, TYPE_TEXTS.codeShape],
    [{ rule: "periodic" as const, periodMonths: "121" }, TYPE_TEXTS.newMonths],
    [{ rule: "periodic" as const, periodMonths: "12" }, null],
    [{ rule: "fixed_date" as const, expiryDay: "30", expiryMonth: "2" }, "February has 29 days."],
  ])("%j: %j", (fields, problem) => expect(newTypeProblem({ ...named, ...fields })).toBe(problem));

  it("sends only the dates its rule has", () => {
    expect(newTypeBody({ ...named, label: " Heavy use ", rule: "fixed_date", expiryDay: " 31", expiryMonth: "8", periodMonths: "12" })).toEqual({
      code: "HEAVY_USE",
      label: "Heavy use",
      scope: "driver",
      rule: "fixed_date",
      requiredForAll: false,
      restricted: false,
      expiryMonth: 8,
      expiryDay: 31,
    });
  });
});

const catalog = readDocumentTypes({
  items: [
    { code: "MVR", label: "Driving record", scope: "driver", rule: "periodic", periodMonths: 12, warnDays: 30, urgentDays: 14, order: 3 },
    { code: "HVUT", label: "Heavy use tax", scope: "unit", rule: "fixed_date", expiryDay: 31, expiryMonth: 8, coverageDay: 30, coverageMonth: 6, warnDays: 45, urgentDays: 14, unitTypes: ["truck", "boat"] },
    { code: "ARV", label: "Annual review", scope: "driver", rule: "periodic", warnDays: 30, urgentDays: 7, order: 3, excludes: ["MVR", "GONE"] },
    { label: "No code" },
    { code: "W9", label: "W-9", scope: "company", rule: "none", active: false, order: "first" },
  ],
});
const type = (code: string) => catalog.find((one) => one.code === code)!;

describe("the catalog as read and shown", () => {
  it("drops entries without a code and sorts by order (missing is 0), then code", () => {
    expect(catalog.map((one) => one.code)).toEqual(["HVUT", "W9", "ARV", "MVR"]);
    expect([type("HVUT").unitTypes, type("W9").active]).toEqual([["truck"], false]);
  });

  it.each([
    ["MVR", ["Due again on a fixed interval (every 12 months)"], "Amber 30d · orange 14d"],
    ["HVUT", ["Lapses on the same date every year (31 August, every year)"], "Amber 45d · orange 14d"],
    ["ARV", ["Due again on a fixed interval", "Answers for Driving record, GONE"], "Amber 30d · orange 7d"],
    ["W9", ["No date to judge it by"], "No date — never warns"],
  ])("%s", (code, rule, notice) => {
    expect(ruleText(type(code), catalog)).toEqual(rule);
    expect(noticeText(type(code))).toBe(notice);
  });

  it("says a fixed date without its day was never set", () => {
    expect(ruleText({ ...type("HVUT"), expiryDay: null }, catalog)).toEqual(["Lapses on the same date every year (no date set)"]);
  });

  it.each([
    [4, 4, "", "4 document types."],
    [1, 4, "med", "1 of 4 document types."],
    [0, 4, " zzz ", "Nothing here matches “zzz”. 4 types in all."],
    [0, 0, "", "No document types. The catalog seeds itself when the API starts, so an empty list means it could not be read."],
  ])("%i of %i found by %j: %s", (shown, all, text, line) => expect(countText(shown, all, text)).toBe(line));
});

describe("a row being edited", () => {
  const edit = (fields: Partial<TypeEdit>): TypeEdit => ({ ...editOf(type("MVR")), ...fields });
  it.each([
    [{ label: "x" }, TYPE_TEXTS.nameBlank],
    [{ code: "mvr" }, TYPE_TEXTS.codeShape],
    [{ periodMonths: "0" }, TYPE_TEXTS.rowMonths],
    [{ order: "1.5" }, TYPE_TEXTS.position],
    [{ order: "" }, null],
    [{ warnDays: "14", urgentDays: "30" }, TYPE_TEXTS.orangeNearer],
    [{ warnDays: "90", urgentDays: "14" }, null],
    [{ warnDays: "14", urgentDays: "14" }, null],
    [{ warnDays: "90.5", urgentDays: "14" }, TYPE_TEXTS.thresholdsWhole],
    [{ warnDays: "", urgentDays: "14" }, TYPE_TEXTS.thresholdsWhole],
    [{ warnDays: "3651", urgentDays: "14" }, TYPE_TEXTS.thresholdsFar],
    // An undated rule has no thresholds to check.
    [{ rule: "once" as const, warnDays: "", urgentDays: "x" }, null],
    [{ rule: "fixed_date" as const, expiryDay: "31", expiryMonth: "8", coverageDay: "31", coverageMonth: "6" }, "June has 30 days."],
    [{ rule: "fixed_date" as const, expiryDay: "31", expiryMonth: "8", coverageDay: "", coverageMonth: "6" }, TYPE_TEXTS.dayAndMonth],
    [{ rule: "fixed_date" as const, expiryDay: "31", expiryMonth: "8", coverageDay: "", coverageMonth: "" }, null],
  ])("%j: %j", (fields, problem) => expect(editProblem(edit(fields))).toBe(problem));

  it("sends what applies to its rule and scope", () => {
    expect(editBody({ ...editOf(type("HVUT")), label: " Heavy use tax (2290) ", order: "" })).toEqual({
      label: "Heavy use tax (2290)",
      rule: "fixed_date",
      scope: "unit",
      code: "HVUT",
      expiryMonth: 8,
      expiryDay: 31,
      coverageMonth: 6,
      coverageDay: 30,
      requiredForAll: false,
      restricted: false,
      stops: false,
      excludes: [],
      unitTypes: ["truck"],
      warnDays: 45,
      urgentDays: 14,
    });
    expect(editBody({ ...editOf(type("HVUT")), coverageDay: "", coverageMonth: "", unitTypes: [] })).toMatchObject({ coverageMonth: null, coverageDay: null });
    expect(editBody({ ...editOf(type("HVUT")), unitTypes: [] })).not.toHaveProperty("unitTypes");
    const undated = editBody({ ...editOf(type("W9")) });
    expect(undated).not.toHaveProperty("warnDays");
    expect(undated).toMatchObject({ order: 0, rule: "none" });
  });

  it.each([
    [{ movedDocuments: 3 }, "MVR", "MVR_12", "Driving record is now filed as MVR_12. 3 documents moved with it, and MVR is remembered so nothing puts it back."],
    [{ movedDocuments: 1 }, "MVR", "MVR_12", "Driving record is now filed as MVR_12. 1 document moved with it, and MVR is remembered so nothing puts it back."],
    [{ code: "MVR" }, "MVR", "MVR", "“Driving record” saved."],
  ])("says what became of the save: %j", (answer, from, to, text) => expect(savedText(answer, "Driving record", from, to)).toBe(text));

  it.each([
    [new ApiError(404, "Cannot PATCH /api/v1/documents/types/MVR"), TYPE_TEXTS.noRoute],
    [new ApiError(405, "Method Not Allowed"), TYPE_TEXTS.noRoute],
    [new ApiError(403, "Forbidden resource"), TYPE_TEXTS.saveRefused],
    [new ApiError(400, "urgentDays must not be above warnDays"), "urgentDays must not be above warnDays"],
    [new ApiError(500, "Request failed (500)"), TYPE_TEXTS.saveFailed],
    [new TypeError("Failed to fetch"), TYPE_TEXTS.saveFailed],
  ])("says why a save failed: %s", (error, text) => expect(saveFailureText(error)).toBe(text));
});

describe("the service categories", () => {
  const list = (orders: (number | null)[]): ServiceCategory[] =>
    readServiceCategories(orders.map((sortOrder, at) => ({ id: `c${at}`, slug: `s${at}`, label: `L${at}`, sortOrder })));

  it("moves the second up by patching only the positions that changed", () => {
    expect(moveCategory(list([0, 1, 2, 3]), 1, -1)?.changes).toEqual([
      { id: "c1", sortOrder: 0 },
      { id: "c0", sortOrder: 1 },
    ]);
    // Orders that never matched the positions are put right on the way; one that happens to match stays.
    expect(moveCategory(list([1, 2, 3]), 2, -1)?.changes).toEqual([
      { id: "c0", sortOrder: 0 },
      { id: "c2", sortOrder: 1 },
    ]);
    expect(moveCategory(list([0, 1]), 0, -1)).toBeNull();
    expect(moveCategory(list([0, 1]), 1, 1)).toBeNull();
  });

  it("sorts by order, those without one last, then label, and drops entries without an id or slug", () => {
    const read = readServiceCategories([
      { id: "a", slug: "b", label: "Brakes", sortOrder: 2 },
      { id: "c", slug: "t", label: "Tires" },
      { id: "d", slug: "a", label: "Axles", sortOrder: 2, hint: " axle work ", recordCount: 4, active: false },
      { slug: "x", label: "No id" },
      { id: "e", label: "No slug" },
    ]);
    expect(read.map((category) => [category.label, category.hint, category.recordCount, category.active])).toEqual([
      ["Axles", "axle work", 4, false],
      ["Brakes", "", 0, true],
      ["Tires", "", 0, true],
    ]);
  });

  it("sends the slug only for a new category that names one, and an order only when typed", () => {
    expect(categoryBody({ ...newCategoryForm(3), label: " Tires ", hint: " rubber ", slug: "" })).toEqual({ label: "Tires", hint: "rubber", sortOrder: 3, active: true });
    expect(categoryBody({ ...newCategoryForm(3), label: "Tires", slug: " tyres ", sortOrder: "" })).toEqual({ label: "Tires", hint: "", active: true, slug: "tyres" });
    expect(categoryBody({ id: "c1", label: "Tires", slug: "tires", sortOrder: "4", active: false, hint: "" })).toEqual({ label: "Tires", hint: "", sortOrder: 4, active: false });
  });
});

describe("the alert rules", () => {
  const categories = readServiceCategories([{ id: "1", slug: "pm_service", label: "PM service", sortOrder: 0 }]);
  const [mileage, date, bare] = readAlertRules([
    { id: "r1", name: "Oil", kind: "mileage", categorySlug: "pm_service", intervalMiles: 25000, warnWithinMiles: 2000, appliesTo: "trucks" },
    { id: "r2", name: "Insurance", kind: "date", dateField: "insuranceExpiry", warnWithinDays: 45, appliesTo: "units", unitNumbers: ["102", 104] },
    { id: "r3", name: "Gone", kind: "mileage", categorySlug: "retired_slug", appliesTo: "sideways" },
    { name: "No id" },
  ]);

  it.each([
    ["a mileage rule", mileage, categories, "PM service — every 25,000 miles, warn 2,000 before · Trucks only"],
    ["a date rule", date, categories, "Insurance expiration, warn 45 days ahead · Chosen vehicles"],
    ["a category the list lacks, without an interval", bare, categories, "retired_slug — no interval set · Every vehicle"],
    ["no category at all", { ...bare, categorySlug: null }, null, "— — no interval set · Every vehicle"],
    ["no date", { ...date, dateField: null, warnWithinDays: null }, categories, "no date set · Chosen vehicles"],
  ])("%s", (_, rule, list, text) => expect(watchesText(rule, list)).toBe(text));

  it("sends the fields of its kind, and its vehicles only when they are chosen", () => {
    expect(date.unitNumbers).toEqual(["102", "104"]);
    expect(ruleBody({ ...NEW_RULE, name: " Oil ", categorySlug: "pm_service", intervalMiles: "25000", warnWithinMiles: "", unitNumbers: ["101"] })).toEqual({
      name: "Oil",
      kind: "mileage",
      active: true,
      appliesTo: "all",
      unitNumbers: [],
      categorySlug: "pm_service",
      intervalMiles: 25000,
    });
    expect(ruleBody({ ...NEW_RULE, name: "Plates", kind: "date", dateField: "registrationExpiry", appliesTo: "units", unitNumbers: ["101"] })).toEqual({
      name: "Plates",
      kind: "date",
      active: true,
      appliesTo: "units",
      unitNumbers: ["101"],
      dateField: "registrationExpiry",
      warnWithinDays: 30,
    });
  });
});

describe("how a type's paper is made here", () => {
  const entry = (fields: Partial<CatalogueEntry>): CatalogueEntry => ({
    typeCode: "HOSPOL",
    typeLabel: "Hours-of-service policy",
    scope: "company",
    restricted: false,
    verdict: "ai-draft",
    generatorKey: null,
    how: "The AI drafts it.",
    source: null,
    lastFiled: null,
    nextDue: null,
    openDrafts: [],
    openRequest: null,
    companyPapers: [],
    ...fields,
  });
  const requested = { id: "pr1", requestedAt: "2026-03-01T17:00:00Z", promisedBy: "2026-03-03T17:00:00Z" };
  const named = (actions: MakingAction[]) => actions.map((action) => ("label" in action ? action.label : action.kind));

  it.each([
    ["a monthly paper with a generator", { verdict: "data", generatorKey: "eld-review", source: "the Motive ELD", scope: "company" }, "Prepared by the app", "The AI drafts it. Read from: the Motive ELD.", ["Generate…"]],
    ["a monthly paper without one", { verdict: "data", scope: "company" }, "Prepared by the app", "The AI drafts it.", []],
    ["a company paper printed here", { verdict: "form" }, "Your own paper", "The AI drafts it.", ["Draft another with AI", "write", "On the Company page"]],
    ["a driver's form printed here", { verdict: "form", scope: "driver" }, "Printed by the app", "The AI drafts it.", ["On each driver’s file"]],
    ["a company paper the AI drafts", {}, "AI can draft it", "The AI drafts it.", ["Draft it with AI", "write", "Ask us to prepare it instead"]],
    ["one already asked for", { openRequest: requested }, "AI can draft it", "The AI drafts it.", ["Draft it with AI", "write"]],
    ["a driver's form the AI drafts", { scope: "driver" }, "AI can draft it", "The AI drafts it.", ["form-draft", "Ask us to prepare it instead"]],
    ["a paper not made here", { verdict: "request", how: null }, "Not made here yet", "The server did not say how this paper is made.", ["Request it"]],
    ["one not made here, asked for", { verdict: "request", openRequest: requested }, "Not made here yet", "The AI drafts it.", []],
    ["a paper from outside", { verdict: "outside", scope: "unit" }, "Comes from outside", "The AI drafts it.", []],
  ] as const)("%s", (_, fields, badge, tooltip, actions) => {
    const one = entry(fields as Partial<CatalogueEntry>);
    expect(verdictBadge(one)).toEqual({ label: badge, tooltip });
    expect(named(boxActions(one))).toEqual(actions);
  });

  it("has neither badge nor action without a verdict, and lists the papers of a type printed here", () => {
    expect([verdictBadge(entry({ verdict: null })), verdictAction(entry({ verdict: null }))]).toEqual([null, null]);
    expect(verdictAction(entry({ verdict: "request", openRequest: requested }))).toEqual({ kind: "requested" });
    const papers = [{ templateCode: "t1", series: "s1", label: "Driver handbook", version: "2" }, { templateCode: null, series: "s2", label: null, version: null }];
    expect(printedPapers(entry({ verdict: "form", companyPapers: papers }))).toEqual(["Driver handbook — version 2"]);
    expect(printedPapers(entry({ verdict: "ai-draft", companyPapers: papers }))).toEqual([]);
  });
});
