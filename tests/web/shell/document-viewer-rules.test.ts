import { describe, expect, test, vi } from "vitest";
import {
  cannotShowText,
  itemHeader,
  mediaKind,
  pdfFragment,
  shownKind,
  sizeText,
  startsLikeHeic,
  tooBigText,
  type ViewerItem,
} from "@/shell/document-viewer-item";
import { maySubmitPin, pinComplaint, pinDigits, pinMode, unlockedText } from "@/shell/document-pin-rules";
import { quarterTurn, rotatedFit } from "@/shell/image-view-geometry";
import {
  anchoredOffset,
  canvasSize,
  clampZoom,
  currentPage,
  pageLine,
  pageName,
  pageWidth,
  pinchZoom,
  zoomIn,
  zoomOut,
  type Span,
} from "@/shell/pdf-view-geometry";
import { pdfRoad } from "@/shell/pdf-view-road";
import { pdfjsAssetBase, pdfjsLoader } from "@/shell/pdfjs";

describe("media kind of a type and size", () => {
  test.each<[string | undefined, number | undefined, string]>([
    ["application/pdf", undefined, "pdf"],
    [" Application/PDF ", 1000, "pdf"],
    ["image/jpeg", undefined, "image"],
    ["IMAGE/PNG", undefined, "image"],
    ["image/heic", undefined, "none"],
    ["image/HEIF", undefined, "none"],
    ["video/mp4", 52_428_800, "video"],
    ["video/mp4", 52_428_801, "none"],
    ["application/pdf", 62_914_560, "none"],
    ["audio/mpeg", undefined, "audio"],
    ["text/plain", undefined, "none"],
    ["", undefined, "none"],
    [undefined, undefined, "none"],
  ])("%j of %j bytes is %s", (mime, bytes, kind) => {
    expect(mediaKind(mime, bytes)).toBe(kind);
  });
});

describe("HEIC photographs, which the webview cannot draw", () => {
  test.each<[string, "image" | "pdf" | "media", string | undefined, string]>([
    ["a picture said to be HEIC is not drawn", "image", "image/heic", "none"],
    ["nor one said to be HEIF", "image", " IMAGE/HEIF", "none"],
    ["a JPEG picture is", "image", "image/jpeg", "image"],
    ["a picture of no type is fetched to find out", "image", undefined, "image"],
    ["a PDF stays a PDF", "pdf", "image/heic", "pdf"],
  ])("%s", (_, kind, mimeType, shown) => {
    expect(shownKind(kind, { mimeType })).toBe(shown);
  });

  const head = (text: string) => new TextEncoder().encode(text);
  test.each<[string, Uint8Array, boolean]>([
    ["an iPhone photograph", head("\0\0\0\x18ftypheic\0\0\0\0"), true],
    ["a HEIF image sequence", head("\0\0\0\x18ftypmsf1"), true],
    ["an AVIF picture, which the webview draws", head("\0\0\0\x1cftypavif"), false],
    ["an MP4 recording", head("\0\0\0\x20ftypisom"), false],
    ["a JPEG", new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46, 0x49, 0x46, 0, 1]), false],
    ["too short to tell", head("\0\0\0\x18ftyphei"), false],
  ])("%s: %s", (_, bytes, heic) => {
    expect(startsLikeHeic(bytes)).toBe(heic);
  });
});

describe("size text", () => {
  test.each<[number, string]>([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [10_189, "10 KB"],
    [200 * 1024, "200 KB"],
    [1024 * 1024, "1.0 MB"],
    [5.25 * 1024 * 1024, "5.3 MB"],
    [62_914_560, "60 MB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });

  test("a 60 MiB video opens as too big, written as 60 MB", () => {
    expect(tooBigText(62_914_560)).toBe("This file is 60 MB — too big to open inside the page. Download it to look at it.");
  });
});

describe("cannot-show texts", () => {
  test.each<[string | undefined, RegExp]>([
    ["image/heic", /^This is a HEIC photograph/],
    [" image/HEIF", /^This is a HEIC photograph/],
    ["application/zip", /^This kind of file \(application\/zip\) cannot be shown in a browser\./],
    ["", /^This file cannot be shown in a browser\./],
    [undefined, /^This file cannot be shown in a browser\./],
  ])("%j", (mime, text) => {
    expect(cannotShowText(mime)).toMatch(text);
  });
});

describe("header of an item", () => {
  test.each<[string, ViewerItem, { heading: string; detail: string | null }]>([
    ["a title unlike the file name, with the caption under it", { title: "Insurance", caption: "Truck 12", fileName: "ins.pdf" }, { heading: "Insurance", detail: "Truck 12" }],
    ["a title that is the file name gives way to the caption", { title: "ins.pdf", caption: "Truck 12", fileName: "ins.pdf" }, { heading: "Truck 12", detail: null }],
    ["a blank title gives way to the caption", { title: "  ", caption: "Truck 12", fileName: "ins.pdf" }, { heading: "Truck 12", detail: null }],
    ["a title alone", { title: " Insurance " }, { heading: "Insurance", detail: null }],
    ["the file name alone", { fileName: "ins.pdf" }, { heading: "ins.pdf", detail: null }],
  ])("%s", (_, item, header) => {
    expect(itemHeader(item)).toEqual(header);
  });
});

test.each<[number | undefined, string]>([
  [undefined, "#view=FitW"],
  [3, "#page=3&view=FitW"],
  [0, "#view=FitW"],
])("the frame's fragment for page %j is %s", (page, fragment) => {
  expect(pdfFragment(page)).toBe(fragment);
});

describe("PDF zoom and page size", () => {
  test.each<[number, number]>([
    [Number.NaN, 1],
    [-2, 1],
    [0, 1],
    [0.2, 0.5],
    [7, 5],
    [2, 2],
  ])("zoom %d counts as %d", (zoom, counted) => {
    expect(clampZoom(zoom)).toBe(counted);
  });

  test("zoom out stops at 50 % and zoom in at 500 %", () => {
    let zoom = 1;
    for (let step = 0; step < 10; step++) zoom = zoomOut(zoom);
    expect(zoom).toBe(0.5);
    for (let step = 0; step < 20; step++) zoom = zoomIn(zoom);
    expect(zoom).toBe(5);
    expect(zoomIn(1)).toBe(1.25);
  });

  test.each<[number, number, "fill" | "flow" | "thumbnail", number]>([
    [816, 1, "fill", 800],
    [816, 1.25, "fill", 1000],
    [801, 1.25, "flow", 1001],
    [300, 3, "thumbnail", 300],
    [10, 1, "fill", 0],
  ])("a box %d px wide at zoom %d in the %s layout gives pages %d px wide", (box, zoom, layout, width) => {
    expect(pageWidth(box, zoom, layout)).toBe(width);
  });
});

describe("canvas pixel cap", () => {
  test.each<[string, number | undefined, number, number, { width: number; height: number }]>([
    ["a letter page at ratio 2 fits", 2, 800, 1035, { width: 1600, height: 2070 }],
    ["no screen ratio counts as 1", undefined, 800, 1035, { width: 800, height: 1035 }],
    ["a zero screen ratio counts as 1", 0, 800, 1035, { width: 800, height: 1035 }],
    ["a page zoomed 5 × at ratio 2 is held under the cap", 2, 4000, 5175, { width: 2486, height: 3217 }],
    ["a page over the cap at ratio 1 is drawn under 1", 1, 4000, 5175, { width: 2486, height: 3217 }],
    ["a page of no size still has one pixel", 2, 0, 0, { width: 1, height: 1 }],
  ])("%s", (_, screen, width, height, want) => {
    const size = canvasSize(screen, width, height);
    expect({ width: size.width, height: size.height }).toEqual(want);
    expect(size.width * size.height).toBeLessThanOrEqual(8_000_000);
  });
});

test.each<[number, number, string]>([
  [0, 1, ""],
  [1, 1, "1 page"],
  [4, 2, "Page 2 of 4"],
])("page line for %d pages on page %d: %j", (total, current, line) => {
  expect(pageLine(total, current)).toBe(line);
});

test.each<[number, number, string]>([
  [1, 1, "Lease"],
  [2, 3, "Lease, page 2 of 3"],
])("page %d of %d is named %j", (page, total, name) => {
  expect(pageName("Lease", page, total)).toBe(name);
});

describe("current page", () => {
  const pages = (...tops: number[]): Span[] => tops.map((top) => ({ top, bottom: top + 100 }));
  test.each<[string, Span[], Span, number]>([
    ["the last page when wholly visible", pages(0, 110, 220), { top: 100, bottom: 400 }, 3],
    ["the page with the most visible height", pages(0, 110, 220), { top: 40, bottom: 200 }, 2],
    ["an earlier page keeps it when the next shows only 1 px more", pages(0, 110, 220), { top: 50, bottom: 161 }, 1],
    ["a later page wins by more than 1 px", pages(0, 110, 220), { top: 50, bottom: 163 }, 2],
    ["no visible page: the nearest to the middle", pages(0, 500), { top: 150, bottom: 250 }, 1],
    ["no visible page, nearer the second", pages(0, 300), { top: 200, bottom: 260 }, 2],
  ])("%s", (_, spans, view, page) => {
    expect(currentPage(spans, view)).toBe(page);
  });
});

test.each<[number, number, number, number]>([
  [100, 200, 2, 400],
  [0, 200, 0.5, 0],
  [300, 100, 1.25, 400],
])("the point under the anchor stays: offset %d, anchor %d, ratio %d → %d", (offset, anchor, ratio, want) => {
  expect(anchoredOffset(offset, anchor, ratio)).toBe(want);
});

test.each<[number, number, number, number]>([
  [1, 100, 200, 2],
  [4, 100, 300, 5],
  [1, 100, 10, 0.5],
  [2, 0, 50, 2],
])("a pinch from zoom %d over %d px to %d px gives %d", (start, from, to, zoom) => {
  expect(pinchZoom(start, from, to)).toBe(zoom);
});

describe("image fit", () => {
  test.each<[number, number]>([
    [0, 0],
    [90, 90],
    [-90, 270],
    [450, 90],
    [180, 180],
  ])("%d° is the quarter turn %d", (degrees, turn) => {
    expect(quarterTurn(degrees)).toBe(turn);
  });

  test.each<[number, { width: number; height: number }, { width: number; height: number }, number]>([
    [0, { width: 800, height: 600 }, { width: 4000, height: 3000 }, 1],
    [180, { width: 800, height: 600 }, { width: 4000, height: 3000 }, 1],
    [90, { width: 800, height: 600 }, { width: 4000, height: 3000 }, 0.75],
    [270, { width: 800, height: 600 }, { width: 3000, height: 4000 }, 4 / 3],
    [90, { width: 800, height: 600 }, { width: 400, height: 300 }, 1.5],
  ])("turned %d° in %j, natural %j: fit %d", (degrees, box, natural, fit) => {
    expect(rotatedFit(degrees, box, natural)).toBeCloseTo(fit, 10);
  });
});

describe("document PIN rules", () => {
  test.each<[unknown, string]>([
    [{ hasPin: false }, "choose"],
    [{ hasPin: true }, "enter"],
    [{}, "enter"],
    [undefined, "enter"],
    [{ hasPin: "false" }, "enter"],
  ])("the answer %j means %s mode", (answer, mode) => {
    expect(pinMode(answer)).toBe(mode);
  });

  test.each<[string, string]>([
    ["12ab34", "1234"],
    ["abc", ""],
    ["1 2-3", "123"],
    ["1234567890", "12345678"],
    ["١٢٣٤", ""],
  ])("typing %j keeps %j", (typed, kept) => {
    expect(pinDigits(typed)).toBe(kept);
  });

  test.each<[string, boolean, boolean]>([
    ["123", false, false],
    ["1234", false, true],
    ["12345678", false, true],
    ["1234", true, false],
  ])("%j (busy %j) may be sent: %j", (pin, busy, may) => {
    expect(maySubmitPin(pin, busy)).toBe(may);
  });

  test.each<["choose" | "enter", string, string, string | null]>([
    ["choose", "1234", "1235", "The two do not match. Type the same PIN twice."],
    ["choose", "1234", "1234", null],
    ["enter", "1234", "", null],
  ])("%s mode with %j and %j", (mode, pin, again, complaint) => {
    expect(pinComplaint(mode, pin, again)).toBe(complaint);
  });

  test.each<[unknown, string | null]>([
    [{ unlockMinutes: 1 }, "Open for 1 minute."],
    [{ unlockMinutes: 15 }, "Open for 15 minutes."],
    [{}, null],
    [undefined, null],
    [{ unlockMinutes: "5" }, null],
  ])("the answer %j says %j", (answer, text) => {
    expect(unlockedText(answer)).toBe(text);
  });
});

test.each<[boolean | undefined, string, string, string]>([
  [true, "blob:app://localhost/1", "app:", "pdfjs"],
  [true, "/handbook/papers.pdf", "app:", "frame"],
  [true, "blob:https://fleet.example.com/1", "https:", "frame"],
  [false, "/handbook/papers.pdf", "https:", "pdfjs"],
  [undefined, "blob:https://fleet.example.com/1", "https:", "pdfjs"],
])("viewer %j, source %s on %s: %s", (enabled, src, protocol, road) => {
  expect(pdfRoad(enabled, src, protocol)).toBe(road);
});

describe("PDF.js assets", () => {
  test.each<[string, string | Error]>([
    ["6.3.289", "/pdfjs/6.3.289/"],
    ["6.3.289-rc.1", "/pdfjs/6.3.289-rc.1/"],
    ["../6", new Error('Unexpected pdf.js version "../6"')],
    ["", new Error('Unexpected pdf.js version ""')],
  ])("version %j", (version, want) => {
    if (want instanceof Error) expect(() => pdfjsAssetBase(version)).toThrow(want.message);
    else expect(pdfjsAssetBase(version)).toBe(want);
  });

  test("is loaded once, with one worker, and a failed load is tried again", async () => {
    const PDFWorker = vi.fn(function (this: { port: unknown }, { port }: { port: unknown }) {
      this.port = port;
    });
    const lib = { version: "6.3.289", PDFWorker };
    const importLib = vi.fn().mockRejectedValueOnce(new Error("chunk failed")).mockResolvedValue(lib);
    const makeWorker = vi.fn((address: string) => ({ address }) as unknown as Worker);
    const load = pdfjsLoader(importLib as never, makeWorker);

    await expect(load()).rejects.toThrow("chunk failed");
    const [first, second] = await Promise.all([load(), load()]);
    expect(first).toBe(second);
    expect(await load()).toBe(first);
    expect(importLib).toHaveBeenCalledTimes(2);
    expect(makeWorker.mock.calls).toEqual([["/pdfjs/6.3.289/pdf.worker.min.mjs"]]);
    expect(PDFWorker).toHaveBeenCalledTimes(1);
    expect(first.base).toBe("/pdfjs/6.3.289/");
  });
});
