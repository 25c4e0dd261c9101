import { describe, expect, it } from "vitest";
import { catalogueOf, layoutToSave, mergedLayout, moved, readLayout, shownWidgets, type LayoutEntry } from "@/dashboard/layout-model";

const MANAGER = catalogueOf("manager", false);
const ids = (entries: readonly LayoutEntry[]) => entries.map((entry) => (entry.visible ? entry.id : `-${entry.id}`));
const shown = (id: string, visible = true): LayoutEntry => ({ id, visible });

describe("the catalogues", () => {
  it.each([
    ["a manager", "manager", false, ["financials", "stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts", "cost-tables"]],
    ["a manager who owns trucks", "manager", true, ["financials", "stats", "unfinished-receipts", "quick-links", "owner-costs", "fuel-live", "fuel-economy", "alerts", "cost-tables"]],
    ["a dispatcher", "dispatcher", false, ["stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts"]],
  ] as const)("%s", (_, view, owns, want) => {
    expect(catalogueOf(view, owns).map((widget) => widget.id)).toEqual(want);
  });

  it("names the record counts and quick links by view", () => {
    const dispatcher = catalogueOf("dispatcher", false);
    expect([MANAGER[1].label, dispatcher[0].label]).toEqual(["Cost and record totals", "Record counts"]);
    expect(dispatcher.find((widget) => widget.id === "quick-links")!.hint).toBe("Upload receipts, records and units");
  });
});

describe("reading a stored layout", () => {
  it.each([
    ["no list", { widgets: "stats" }, null],
    ["no answer", undefined, null],
    ["entries it cannot take are dropped", { widgets: [{ id: "alerts", visible: "yes" }, { id: "Stats", visible: true }, { id: "stats" }, 3, { id: "stats", visible: false }] }, ["-stats"]],
    ["an id seen before is dropped", { widgets: [shown("stats"), shown("stats", false), shown("alerts", false)] }, ["stats", "-alerts"]],
    ["ids of the other view are kept", { widgets: [shown("cost-tables", false), shown("something-new")] }, ["-cost-tables", "something-new"]],
  ])("%s", (_, answer, want) => {
    const read = readLayout(answer);
    expect(read === null ? null : ids(read)).toEqual(want);
  });

  it("takes at most 40 entries", () => {
    expect(readLayout({ widgets: Array.from({ length: 45 }, (_, at) => shown(`w${at}`)) })).toHaveLength(40);
  });
});

describe("merging with the catalogue", () => {
  it.each([
    ["nothing stored gives the default", [], ["financials", "stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts", "cost-tables"]],
    [
      "stored entries lead in their order, hidden ones stay hidden",
      [shown("alerts"), shown("financials", false)],
      ["alerts", "-financials", "stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "cost-tables"],
    ],
    [
      // What a stored "yes" for alerts leaves: alerts is missing, and lands after fuel-economy.
      "a missing widget lands after the furthest-down of those before it",
      readLayout({ widgets: [...["stats", "financials", "unfinished-receipts", "quick-links", "fuel-economy", "cost-tables"].map((id) => shown(id)), { id: "alerts", visible: "yes" }] })!,
      ["stats", "financials", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts", "cost-tables"],
    ],
    [
      "one with nothing before it placed goes first",
      [shown("cost-tables"), shown("stats")],
      ["financials", "cost-tables", "stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts"],
    ],
    ["ids the catalogue lacks are left out", [shown("gone"), shown("stats", false)], ["financials", "-stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "alerts", "cost-tables"]],
  ])("%s", (_, stored, want) => {
    expect(ids(mergedLayout(MANAGER, stored))).toEqual(want);
  });

  it("draws only what is visible and in the view", () => {
    const dispatcher = catalogueOf("dispatcher", false);
    expect(shownWidgets(dispatcher, [shown("cost-tables"), shown("alerts", false), shown("stats")])).toEqual(["stats"]);
  });
});

describe("what a save sends", () => {
  const dispatcher = catalogueOf("dispatcher", false);

  it("an empty list for the default when nothing else is kept", () => {
    expect(layoutToSave(MANAGER, [], mergedLayout(MANAGER, []))).toEqual([]);
    expect(layoutToSave(MANAGER, [shown("stats", false)], mergedLayout(MANAGER, []))).toEqual([]);
  });

  it("the whole arrangement, then the stored entries of widgets this view does not have, cut to 40", () => {
    const stored = [shown("cost-tables", false), shown("mystery"), shown("stats")];
    const next = moved(mergedLayout(dispatcher, stored), 5, 0);
    expect(ids(layoutToSave(dispatcher, stored, next))).toEqual(["alerts", "stats", "unfinished-receipts", "quick-links", "fuel-live", "fuel-economy", "-cost-tables", "mystery"]);
    const many = Array.from({ length: 40 }, (_, at) => shown(`x${at}`));
    expect(layoutToSave(dispatcher, many, mergedLayout(dispatcher, []))).toHaveLength(40);
  });

  it("moves within bounds only", () => {
    expect(moved(["a", "b", "c"], 0, 2)).toEqual(["b", "c", "a"]);
    expect(moved(["a", "b", "c"], 0, 3)).toEqual(["a", "b", "c"]);
  });
});
