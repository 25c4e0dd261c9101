// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { objectAddress } from "@/shell/object-address";
import { PdfView } from "@/shell/pdf-view";
import { button, click, mount, settle, text, unmount } from "../harness";
import { fakeIntersections, fakeObjectAddresses, pdfjs, resetPdfjs } from "./fake-pdfjs";

vi.mock("@/shell/pdfjs", async () => (await import("./fake-pdfjs")).fakePdfjsModule);

const pdf = (pages: number) => objectAddress(new Blob([`%PDF-1.7 pages: ${pages}`], { type: "application/pdf" }));
const canvases = () => [...document.querySelectorAll("[data-page]")].filter((page) => page.querySelector("canvas")).map((page) => Number((page as HTMLElement).dataset.page));

let boxWidth = 816;

beforeEach(() => {
  resetPdfjs();
  fakeObjectAddresses();
  boxWidth = 816;
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(() => boxWidth);
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the PDF.js road", () => {
  test("a one-page PDF reads 1 page; zoom out stops at 50 % and zoom in at 500 %", async () => {
    fakeIntersections();
    await mount(<PdfView src={pdf(1)} title="Lease" />);
    expect(text()).toContain("1 page");
    expect(document.querySelector('[aria-label="Lease"]')).not.toBeNull();
    expect(button("100%").title).toBe("Back to the width of the screen");

    const out = document.querySelector<HTMLButtonElement>('[aria-label="Zoom out"]')!;
    for (let step = 0; step < 5; step++) if (!out.disabled) await click(out);
    expect(out.disabled).toBe(true);
    expect(button("50%")).toBeTruthy();

    const into = document.querySelector<HTMLButtonElement>('[aria-label="Zoom in"]')!;
    for (let step = 0; step < 20; step++) if (!into.disabled) await click(into);
    expect(into.disabled).toBe(true);
    await click(button("500%"));
    expect(button("100%")).toBeTruthy();
  });

  test("pages are drawn only near the visible area, and give their canvas back when they leave it", async () => {
    const area = fakeIntersections();
    await mount(<PdfView src={pdf(5)} title="Lease" layout="flow" />);
    expect(text()).toContain("Page 1 of 5");
    expect(document.querySelectorAll("[data-page]")).toHaveLength(5);
    expect(canvases()).toEqual([1]);
    const first = document.querySelector<HTMLCanvasElement>('[data-page="1"] canvas')!;
    expect(first.width).toBeGreaterThan(0);

    await actShow(area, 4, true);
    await actShow(area, 1, false);
    expect(canvases()).toEqual([4]);
    expect([first.width, first.height]).toEqual([0, 0]);
    expect(pdfjs.renders.map((render) => render.page)).toEqual([1, 4]);
  });

  test("without an intersection observer every page is drawn", async () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    await mount(<PdfView src={pdf(3)} title="Lease" />);
    expect(canvases()).toEqual([1, 2, 3]);
  });

  test("a dense screen and a wide page stay under 8,000,000 canvas pixels", async () => {
    fakeIntersections();
    vi.spyOn(window, "devicePixelRatio", "get").mockReturnValue(4);
    boxWidth = 1016;
    await mount(<PdfView src={pdf(1)} title="Lease" />);
    const canvas = document.querySelector("canvas")!;
    expect(canvas.width * canvas.height).toBeLessThanOrEqual(8_000_000);
    expect(canvas.width).toBe(2486);
    const [render] = pdfjs.renders;
    expect(Math.floor(render.width)).toBe(canvas.width);
  });

  test.each<[string, "fill" | "thumbnail", string[]]>([
    ["in the fill layout it offers the failure element", "fill", ["Download"]],
    ["a thumbnail offers nothing", "thumbnail", []],
  ])("a page that fails to draw says so; %s", async (_, layout, offered) => {
    fakeIntersections();
    pdfjs.brokenPage = 1;
    await mount(<PdfView src={pdf(1)} title="Lease" layout={layout} failure={<button type="button">Download</button>} />);
    const page = document.querySelector('[data-page="1"]')!;
    expect(page.textContent).toContain("This page could not be drawn here. Download the file to see it.");
    expect([...page.querySelectorAll("button")].map((b) => b.textContent)).toEqual(offered);
  });

  test.each<[string, "fill" | "thumbnail", string]>([
    ["a document that does not open says so", "fill", "This PDF could not be shown here. Download it to open it on your phone or computer."],
    ["a thumbnail shows the word PDF", "thumbnail", "PDF"],
  ])("%s", async (_, layout, shown) => {
    await mount(<PdfView src={objectAddress(new Blob(["not a pdf"]))} title="Lease" layout={layout} />);
    expect(text()).toBe(shown);
  });

  test("a source the server refuses is not shown", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => new Response("", { status: 404 })));
    await mount(<PdfView src="/papers/lease.pdf" title="Lease" />);
    expect(text()).toBe("This PDF could not be shown here. Download it to open it on your phone or computer.");
    expect(console.warn).toHaveBeenCalledWith("[pdf] could not open the document", new Error("The file could not be read"));
  });

  test("a thumbnail shows only the first page, without a toolbar", async () => {
    fakeIntersections();
    await mount(<PdfView src={pdf(4)} title="Lease" layout="thumbnail" />);
    expect(document.querySelectorAll("[data-page]")).toHaveLength(1);
    expect(document.querySelector('[aria-label="Zoom in"]')).toBeNull();
  });
});

test("where the browser has a fitting viewer of its own, a frame shows the source at the fragment", async () => {
  Object.defineProperty(navigator, "pdfViewerEnabled", { value: true, configurable: true });
  await mount(<PdfView src="/papers/lease.pdf" title="Lease" fragment="#page=2&view=FitW" />);
  const frame = document.querySelector("iframe")!;
  expect(frame.getAttribute("src")).toBe("/papers/lease.pdf#page=2&view=FitW");
  expect(frame.title).toBe("Lease");
  delete (navigator as { pdfViewerEnabled?: boolean }).pdfViewerEnabled;
});

async function actShow(area: ReturnType<typeof fakeIntersections>, page: number, near: boolean) {
  await act(async () => area.show(page, near));
  await settle();
}
