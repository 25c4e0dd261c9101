import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  NO_FILTERS,
  NO_MATCH,
  NO_PODS_YET,
  emptyText,
  filtersInUse,
  firstPage,
  mayRefreshQuietly,
  podFailure,
  podListQuery,
  readPodFilters,
  withMore,
  withTop,
  type HeldList,
} from "@/pods/pod-list-model";
import type { Pod, PodPage } from "@/pods/pod-record";

// Rows by id; the number in the id is the minute it was received, so a higher one is newer.
const pod = (id: string): Pod =>
  ({ id, receivedAt: new Date(Date.UTC(2026, 2, 5, 12, Number(id.slice(1)))).toISOString() }) as Pod;
const rows = (...ids: string[]) => ids.map(pod);
const page = (ids: string[], total: number, limit = 3): PodPage => ({ items: rows(...ids), total, page: 1, limit, linked: false, choices: { drivers: [], trucks: [] } });
const held = (ids: string[], fields: Partial<HeldList> = {}): HeldList => ({ rows: rows(...ids), total: 10, end: false, newer: false, ...fields });
const ids = (list: HeldList) => list.rows.map((row) => row.id);

describe("the filters", () => {
  it("takes the address's values once, days only when shaped as days, show only when known", () => {
    const query = new URLSearchParams("driverUserId=u4&unitNumber=%20101%20&from=2026-03-01&to=March&search=%20acme%20&show=flagged");
    expect(readPodFilters(query)).toEqual({ driverUserId: "u4", unitNumber: "101", from: "2026-03-01", to: "", search: "acme", show: "flagged" });
    expect(readPodFilters(new URLSearchParams("show=deleted")).show).toBe("active");
  });

  it("counts any filter off its default as in use", () => {
    expect(filtersInUse(NO_FILTERS)).toBe(false);
    expect(filtersInUse({ ...NO_FILTERS, show: "all" })).toBe(true);
    expect(filtersInUse({ ...NO_FILTERS, to: "2026-03-01" })).toBe(true);
  });

  it("asks in the service's order, the search trimmed, and a further page after the last row held", () => {
    const filters = { ...NO_FILTERS, search: "  A&B co ", unitNumber: "T 7", from: "2026-03-01" };
    expect(podListQuery(filters)).toBe("?unitNumber=T%207&from=2026-03-01&search=A%26B%20co&show=active&limit=50");
    expect(podListQuery({ ...NO_FILTERS, search: "   " }, { id: "p/1", receivedAt: "2026-03-05T12:00:00Z" })).toBe(
      "?show=active&limit=50&before=2026-03-05T12%3A00%3A00Z&beforeId=p%2F1",
    );
  });

  it.each([
    ["nothing, no filter and no drivers", NO_FILTERS, false, NO_PODS_YET],
    ["nothing for a filter", { ...NO_FILTERS, show: "all" as const }, false, NO_MATCH],
    ["nothing, but drivers exist", NO_FILTERS, true, NO_MATCH],
  ])("says %s", (_name, filters, drivers, text) => {
    expect(emptyText(filters, drivers)).toBe(text);
  });
});

describe("merging the answers", () => {
  it.each([
    ["fewer rows than the limit", page(["p9", "p8"], 5), true],
    ["every row there is", page(["p9", "p8", "p7"], 3), true],
    ["a full page of more", page(["p9", "p8", "p7"], 5), false],
  ])("a first page ends with %s", (_name, answer, end) => {
    expect(firstPage(answer)).toEqual({ rows: answer.items, total: answer.total, end, newer: false });
  });

  it("appends only rows older than the last one held", () => {
    const more = withMore(held(["p9", "p8", "p7"]), page(["p7", "p6", "p5"], 10));
    expect(ids(more)).toEqual(["p9", "p8", "p7", "p6", "p5"]);
    expect(more.end).toBe(false);
  });

  it("ends the list when a further page repeats rows already held", () => {
    const more = withMore(held(["p9", "p8", "p7"]), page(["p8", "p7", "p7"], 10));
    expect(ids(more)).toEqual(["p9", "p8", "p7"]);
    expect(more.end).toBe(true);
  });

  it("knows of newer PODs when the total grew, and keeps knowing", () => {
    expect(withMore(held(["p9", "p8", "p7"], { total: 10 }), page(["p6", "p5", "p4"], 11)).newer).toBe(true);
    expect(withMore(held(["p9", "p8", "p7"], { newer: true }), page(["p6", "p5", "p4"], 10)).newer).toBe(true);
    expect(withMore(held(["p9", "p8", "p7"], { total: 10 }), page(["p6", "p5", "p4"], 10)).newer).toBe(false);
  });

  it.each([
    ["a complete answer", held(["p9", "p8", "p7", "p6"]), page(["p12", "p11"], 2), ["p12", "p11"]],
    ["an empty answer", held(["p9", "p8"]), page([], 0), []],
    ["nothing held", held([]), page(["p12", "p11", "p10"], 10), ["p12", "p11", "p10"]],
    ["rows held all newer than the answer's end", held(["p9", "p8"]), page(["p20", "p19", "p18"], 10), ["p20", "p19", "p18"]],
    ["no held row older than the answer's end", held(["p10", "p9"]), page(["p11", "p10", "p9"], 10), ["p11", "p10", "p9"]],
  ])("a refresh of the top replaces everything for %s", (_name, before, answer, want) => {
    expect(ids(withTop(before, answer))).toEqual(want);
  });

  it("lays a refresh of the top over the older rows held", () => {
    const before = held(["p10", "p9", "p8", "p7", "p6"], { end: true, newer: true });
    const top = withTop(before, page(["p12", "p11", "p10"], 7));
    expect(ids(top)).toEqual(["p12", "p11", "p10", "p9", "p8", "p7", "p6"]);
    expect(top).toMatchObject({ total: 7, end: true, newer: false });
    // The end stays reached only while the two hold every row.
    expect(withTop(before, page(["p12", "p11", "p10"], 9)).end).toBe(false);
    expect(withTop({ ...before, end: false }, page(["p12", "p11", "p10"], 7)).end).toBe(false);
  });

  it.each([
    ["two seconds after opening", 2000, false, false],
    ["five seconds after", 5000, false, true],
    ["while the first page loads", 9000, true, false],
  ])("a quiet refresh %s", (_name, since, loading, may) => {
    expect(mayRefreshQuietly(10_000 + since, 10_000, loading)).toBe(may);
  });
});

describe("the error rule", () => {
  it.each([
    ["a 404 with the service's sentence", new ApiError(404, "No such POD."), { text: "No such POD.", retry: false }],
    ["a 400 with the service's sentence", new ApiError(400, "id must be a text"), { text: "id must be a text", retry: false }],
    ["a 404 without one", new ApiError(404, "Request failed (404)"), { text: "fallback", retry: true }],
    ["a 409 with one", new ApiError(409, "It changed."), { text: "fallback", retry: true }],
    ["a network failure", new TypeError("Failed to fetch"), { text: "fallback", retry: true }],
  ])("%s", (_name, error, want) => {
    expect(podFailure(error, "fallback")).toEqual(want);
  });
});
