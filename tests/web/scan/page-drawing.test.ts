// @vitest-environment jsdom
import { describe, expect, test, vi } from "vitest";
import {
  DEFAULT_PAGE_LIMITS,
  base64FromBytes,
  bytesFromBase64,
  encodeWithinLimit,
  failureMessage,
  pageLimitsLoader,
  pageScale,
  pixelSize,
  readPageLimits,
  wouldNotComeUnder,
} from "@/scan/page-drawing";

const MIB = 1_048_576;

describe("the server's page limits", () => {
  test.each<[string, unknown, Partial<typeof DEFAULT_PAGE_LIMITS>]>([
    ["server values", { preparedPages: { maxPages: 4, maxPageBytes: 2 * MIB, longEdge: 1600 } }, { maxPages: 4, maxPageBytes: 2 * MIB, longEdge: 1600 }],
    ["maxPages 0", { preparedPages: { maxPages: 0 } }, {}],
    ["maxPages as text", { preparedPages: { maxPages: "12" } }, {}],
    ["negative, infinite and missing", { preparedPages: { maxPages: -1, maxPageBytes: Infinity } }, {}],
    ["one value of three", { preparedPages: { longEdge: 1000 } }, { longEdge: 1000 }],
    ["no preparedPages", { pages: 3, batches: 1 }, {}],
    ["preparedPages not an object", { preparedPages: [8, 1, 2] }, {}],
    ["no answer", undefined, {}],
  ])("%s", (_, summary, changed) => {
    expect(readPageLimits(summary)).toEqual({ ...DEFAULT_PAGE_LIMITS, ...changed });
  });

  test("are asked for once, and a failed request gives the defaults for good", async () => {
    const fetchSummary = vi.fn(async () => {
      throw new Error("offline");
    });
    const limits = pageLimitsLoader(fetchSummary);
    await expect(limits()).resolves.toEqual(DEFAULT_PAGE_LIMITS);
    await expect(limits()).resolves.toEqual(DEFAULT_PAGE_LIMITS);
    expect(fetchSummary).toHaveBeenCalledTimes(1);
  });
});

describe("the size of a page image", () => {
  test.each<[string, number, number, number, { width: number; height: number }]>([
    ["landscape A4", 842, 595, 2000, { width: 2000, height: 1413 }],
    // 792 × (2000 / 792) is 1999.999… in double precision.
    ["letter", 612, 792, 2000, { width: 1545, height: 1999 }],
    ["a long edge of twice the page", 612, 792, 1584, { width: 1224, height: 1584 }],
    ["a sliver keeps one pixel", 2000, 0.1, 2000, { width: 2000, height: 1 }],
    ["no size draws at scale 1", 0, 0, 2000, { width: 1, height: 1 }],
    ["a size that is not a number", NaN, 792, 2000, { width: 1, height: 792 }],
  ])("%s", (_, width, height, longEdge, size) => {
    expect(pixelSize(width, height, pageScale(width, height, longEdge))).toEqual(size);
  });
});

describe("the JPEG quality that fits", () => {
  const encoder = (sizes: Record<number, number | null>) =>
    vi.fn(async (quality: number) => (sizes[quality] === null ? null : new Uint8Array(sizes[quality])));

  test.each<[string, Record<number, number | null>, number[], number | string]>([
    ["the first fits", { 0.82: 3 * MIB, 0.6: 2 * MIB, 0.45: MIB }, [0.82], 3 * MIB],
    ["4.5 MB, then 3.9 MB at 0.6", { 0.82: 4.5 * MIB, 0.6: Math.round(3.9 * MIB), 0.45: MIB }, [0.82, 0.6], Math.round(3.9 * MIB)],
    ["exactly the limit fits", { 0.82: 4 * MIB, 0.6: 1, 0.45: 1 }, [0.82], 4 * MIB],
    ["none fits", { 0.82: 6 * MIB, 0.6: 5 * MIB, 0.45: 4 * MIB + 1 }, [0.82, 0.6, 0.45], "the page would not come under 4 MB"],
    ["the encoder gives nothing", { 0.82: null, 0.6: MIB, 0.45: MIB }, [0.82], "the page came out empty"],
    ["the encoder gives no bytes", { 0.82: 0, 0.6: MIB, 0.45: MIB }, [0.82], "the page came out empty"],
  ])("%s", async (_, sizes, tried, outcome) => {
    const encode = encoder(sizes);
    const result = encodeWithinLimit(encode, DEFAULT_PAGE_LIMITS.maxPageBytes);
    if (typeof outcome === "string") await expect(result).rejects.toThrow(outcome);
    else expect((await result).length).toBe(outcome);
    expect(encode.mock.calls.map(([quality]) => quality)).toEqual(tried);
  });

  test.each<[number, string]>([
    [4_194_304, "the page would not come under 4 MB"],
    [2.4 * MIB, "the page would not come under 2 MB"],
    [2.5 * MIB, "the page would not come under 3 MB"],
  ])("a limit of %d bytes reads %s", (bytes, reason) => {
    expect(wouldNotComeUnder(bytes)).toBe(reason);
  });
});

describe("base64", () => {
  test("a page larger than one slice comes out as one text, and back", () => {
    const bytes = new Uint8Array(3 * 8192 + 5).map((_, index) => (index * 7) % 256);
    const text = base64FromBytes(bytes);
    expect(text).toBe(Buffer.from(bytes).toString("base64"));
    expect(bytesFromBase64(text)).toEqual(bytes);
  });

  test("a page of several megabytes does not overflow the conversion", () => {
    const bytes = new Uint8Array(5 * MIB).fill(255);
    expect(base64FromBytes(bytes)).toHaveLength((Math.ceil(bytes.length / 3) * 4));
  });
});

describe("the message of a failure", () => {
  test.each<[string, unknown, string]>([
    ["an error", new Error("No password given"), "No password given"],
    ["text", "bad page", "bad page"],
    ["an object with a message", { name: "PasswordException", message: "Incorrect Password" }, "Incorrect Password"],
    ["anything else", 42, "unknown"],
    ["nothing", undefined, "unknown"],
  ])("%s", (_, error, message) => {
    expect(failureMessage(error)).toBe(message);
  });
});
