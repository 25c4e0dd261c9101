// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { PageJob } from "@/core/desktop-bridge";
import { mount, settle, unmount } from "../harness";
import { fakeDesktop, fakeServer, json, removeDesktop } from "../fakes";

const MIB = 1_048_576;

// PDF.js faked: a job's `pdf` is the base64 of a document's name in `pdf.documents`;
// any other name is refused as PDF.js refuses a file that is no PDF.
const pdf = vi.hoisted(() => ({
  documents: new Map<string, { pages: [number, number][] } | Error>(),
  renders: [] as { name: string; page: number; canvas: HTMLCanvasElement; scale: number }[],
  opened: 0,
  closed: 0,
  /** While set, every render waits for it. */
  hold: null as Promise<void> | null,
  drawing: 0,
  mostAtOnce: 0,
  /** The drawing worker: whether one runs, how many were started and ended. */
  worker: { running: false, started: 0, ended: 0 },
}));

vi.mock("@/shell/pdfjs", () => ({
  pdfjsLoader: () =>
    Object.assign(
      async () => {
        if (!pdf.worker.running) pdf.worker.started += 1;
        pdf.worker.running = true;
        return {};
      },
      {
        end: async () => {
          if (pdf.worker.running) pdf.worker.ended += 1;
          pdf.worker.running = false;
        },
      },
    ),
  openPdfDocument: (_pdfjs: unknown, data: Uint8Array) => {
    const name = new TextDecoder().decode(data);
    const found = pdf.documents.get(name) ?? Object.assign(new Error("Invalid PDF structure."), { name: "InvalidPDFException" });
    pdf.opened += 1;
    const doc =
      found instanceof Error
        ? null
        : {
            numPages: found.pages.length,
            getPage: async (page: number) => ({
              getViewport: ({ scale }: { scale: number }) => ({
                width: found.pages[page - 1][0] * scale,
                height: found.pages[page - 1][1] * scale,
                scale,
              }),
              render: ({ canvas, viewport }: { canvas: HTMLCanvasElement; viewport: { scale: number } }) => {
                pdf.renders.push({ name, page, canvas, scale: viewport.scale });
                pdf.drawing += 1;
                pdf.mostAtOnce = Math.max(pdf.mostAtOnce, pdf.drawing);
                const promise = (pdf.hold ?? Promise.resolve()).finally(() => {
                  pdf.drawing -= 1;
                });
                return { promise };
              },
            }),
          };
    return {
      promise: doc ? Promise.resolve(doc) : Promise.reject(found),
      destroy: async () => {
        pdf.closed += 1;
      },
    };
  },
}));

/** The JPEG encoder: the size it gives at each quality, by the page's document and number. */
let jpegSizes: (name: string, page: number, quality: number) => number | null;
const encoded: { width: number; height: number; quality: number; type: string }[] = [];

function fakeCanvasEncoder() {
  HTMLCanvasElement.prototype.toBlob = function (this: HTMLCanvasElement, done: BlobCallback, type?: string, quality?: number) {
    const render = pdf.renders.findLast((entry) => entry.canvas === this)!;
    encoded.push({ width: this.width, height: this.height, quality: quality!, type: type! });
    const size = jpegSizes(render.name, render.page, quality!);
    setTimeout(() => done(size === null ? null : new Blob([new Uint8Array(size).fill(render.page)])), 0);
  };
}

const job = (id: string, name: string): PageJob => ({ id, name: `${name}.pdf`, pdf: btoa(name) });

/** The desktop side's broker: `waiting` jobs go out oldest first; answers are recorded. */
function pageJobDesktop(waiting: PageJob[], refuse: Record<string, unknown> = {}) {
  const delivered: { id: string; pages: string[] }[] = [];
  const failed: { id: string; reason: string }[] = [];
  let taken = 0;
  let onTake: ((left: PageJob[]) => void) | null = null;
  const fake = fakeDesktop(
    {},
    {
      refuse,
      answers: {
        take_page_job: () => {
          taken += 1;
          const next = waiting.shift() ?? null;
          onTake?.(waiting);
          return next;
        },
        deliver_pages: ({ id, pages }) => void delivered.push({ id: id as string, pages: pages as string[] }),
        fail_page_job: ({ id, reason }) => void failed.push({ id: id as string, reason: reason as string }),
      },
    },
  );
  return {
    ...fake,
    waiting,
    delivered,
    failed,
    taken: () => taken,
    /** Runs on every take, after the job (or none) was picked. */
    whenTaken(hook: (left: PageJob[]) => void) {
      onTake = hook;
    },
  };
}

let summary: unknown;
let server: ReturnType<typeof fakeServer>;

async function mountRenderer() {
  // A fresh page load: the limits are read again.
  vi.resetModules();
  const { PageJobRenderer } = await import("@/scan/page-job-renderer");
  return mount(<PageJobRenderer />, "/dashboard/");
}

beforeEach(() => {
  pdf.documents.clear();
  pdf.renders = [];
  pdf.opened = 0;
  pdf.closed = 0;
  pdf.hold = null;
  pdf.drawing = 0;
  pdf.mostAtOnce = 0;
  pdf.worker = { running: false, started: 0, ended: 0 };
  encoded.length = 0;
  jpegSizes = () => 1000;
  summary = { pages: 0, batches: 0 };
  server = fakeServer((request) => (request.path === "/documents/batches/summary" ? json(summary) : json({}, 404)));
  fakeCanvasEncoder();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  removeDesktop();
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("drawing a job", () => {
  test("every page at the long edge, in page order, as base64 JPEG, with each canvas given back", async () => {
    pdf.documents.set("inspection", { pages: [[842, 595], [612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "inspection")]);
    await mountRenderer();

    expect(encoded.map(({ width, height, type }) => [width, height, type])).toEqual([
      [2000, 1413, "image/jpeg"],
      [1545, 1999, "image/jpeg"],
    ]);
    expect(desktop.delivered).toEqual([{ id: "job-0", pages: [btoa("\x01".repeat(1000)), btoa("\x02".repeat(1000))] }]);
    expect(desktop.failed).toEqual([]);
    expect(pdf.renders.map(({ canvas }) => [canvas.width, canvas.height])).toEqual([
      [0, 0],
      [0, 0],
    ]);
    expect(pdf.closed).toBe(pdf.opened);
  });

  test("a page over the byte limit at 0.82 is sent at 0.6", async () => {
    pdf.documents.set("heavy", { pages: [[612, 792]] });
    jpegSizes = (_, __, quality) => ({ 0.82: Math.round(4.5 * MIB), 0.6: Math.round(3.9 * MIB), 0.45: MIB })[quality]!;
    const desktop = pageJobDesktop([job("job-0", "heavy")]);
    await mountRenderer();

    expect(encoded.map(({ quality }) => quality)).toEqual([0.82, 0.6]);
    expect(desktop.delivered.map(({ pages }) => atob(pages[0]).length)).toEqual([Math.round(3.9 * MIB)]);
  });

  test("the server's limits are read once per page load, on the first job", async () => {
    summary = { pages: 0, preparedPages: { maxPages: 2, maxPageBytes: 2 * MIB, longEdge: 1000 } };
    pdf.documents.set("three", { pages: [[612, 792], [612, 792], [612, 792]] });
    pdf.documents.set("one", { pages: [[842, 595]] });
    jpegSizes = () => Math.round(2.5 * MIB);
    const desktop = pageJobDesktop([job("job-0", "three"), job("job-1", "one")]);
    await mountRenderer();

    expect(desktop.failed).toEqual([
      { id: "job-0", reason: "3 pages is more than the server takes prepared (2)" },
      { id: "job-1", reason: "page 1 of 1 could not be drawn: the page would not come under 2 MB" },
    ]);
    expect(encoded[0]).toMatchObject({ width: 1000, height: 706 });
    expect(server.count("GET", "/documents/batches/summary")).toBe(1);
  });

  test("the defaults hold when the server cannot be asked", async () => {
    server = fakeServer(() => "unreachable");
    pdf.documents.set("nine", { pages: Array.from({ length: 9 }, () => [612, 792] as [number, number]) });
    pdf.documents.set("landscape", { pages: [[842, 595]] });
    const desktop = pageJobDesktop([job("job-0", "nine"), job("job-1", "landscape")]);
    await mountRenderer();

    expect(desktop.failed).toEqual([{ id: "job-0", reason: "9 pages is more than the server takes prepared (8)" }]);
    expect(pdf.renders.filter(({ name }) => name === "nine")).toEqual([]);
    expect(encoded.map(({ width }) => width)).toEqual([2000]);
    expect(desktop.delivered.map(({ id }) => id)).toEqual(["job-1"]);
  });
});

describe("giving a job up", () => {
  test.each<[string, () => void, string]>([
    ["a PDF that does not open", () => undefined, "page 1 of 1 could not be drawn: Invalid PDF structure."],
    [
      "a password-protected PDF",
      () => pdf.documents.set("doc", Object.assign(new Error("No password given"), { name: "PasswordException" })),
      "page 1 of 1 could not be drawn: No password given",
    ],
    ["a PDF with no pages", () => pdf.documents.set("doc", { pages: [] }), "0 pages is more than the server takes prepared (8)"],
    [
      "an encoder that gives nothing on page 2",
      () => {
        pdf.documents.set("doc", { pages: [[612, 792], [612, 792]] });
        jpegSizes = (_, page) => (page === 2 ? null : 1000);
      },
      "page 2 of 2 could not be drawn: the page came out empty",
    ],
    [
      "a page no quality brings under the limit",
      () => {
        pdf.documents.set("doc", { pages: [[612, 792]] });
        jpegSizes = () => 5 * MIB;
      },
      "page 1 of 1 could not be drawn: the page would not come under 4 MB",
    ],
  ])("%s", async (_, arrange, reason) => {
    arrange();
    const desktop = pageJobDesktop([job("job-0", "doc")]);
    await mountRenderer();

    expect(desktop.failed).toEqual([{ id: "job-0", reason }]);
    expect(desktop.delivered).toEqual([]);
    expect(pdf.closed).toBe(pdf.opened);
  });

  test("a job that fails does not stop the next", async () => {
    pdf.documents.set("good", { pages: [[612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "broken"), job("job-1", "good")]);
    await mountRenderer();

    expect(desktop.failed.map(({ id }) => id)).toEqual(["job-0"]);
    expect(desktop.delivered.map(({ id }) => id)).toEqual(["job-1"]);
  });

  test("a refused delivery gives the job up with the refusal", async () => {
    pdf.documents.set("good", { pages: [[612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "good")], { deliver_pages: "A page came back unreadable: bad base64" });
    await mountRenderer();

    expect(desktop.failed).toEqual([{ id: "job-0", reason: "page 1 of 1 could not be drawn: A page came back unreadable: bad base64" }]);
  });

  test("leaving the page between two pages gives the job up", async () => {
    let release!: () => void;
    pdf.hold = new Promise((done) => (release = done));
    pdf.documents.set("two", { pages: [[612, 792], [612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "two")]);
    await mountRenderer();
    expect(pdf.renders).toHaveLength(1);

    unmount();
    release();
    await settle();

    expect(desktop.failed).toEqual([{ id: "job-0", reason: "the window went away" }]);
    expect(pdf.renders).toHaveLength(1);
    expect(pdf.closed).toBe(1);
  });
});

describe("draining", () => {
  test("jobs asked for while one is drawn are each drawn once, one at a time", async () => {
    let release!: () => void;
    pdf.hold = new Promise((done) => (release = done));
    for (const name of ["a", "b", "c"]) pdf.documents.set(name, { pages: [[612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "a")]);
    await mountRenderer();
    expect(pdf.renders.map(({ name }) => name)).toEqual(["a"]);

    desktop.waiting.push(job("job-1", "b"));
    desktop.emit("scan://pages-wanted");
    desktop.waiting.push(job("job-2", "c"));
    desktop.emit("scan://pages-wanted");
    await settle();
    expect(pdf.renders.map(({ name }) => name)).toEqual(["a"]);

    release();
    await settle();

    expect(desktop.delivered.map(({ id }) => id)).toEqual(["job-0", "job-1", "job-2"]);
    expect(pdf.mostAtOnce).toBe(1);
  });

  test("the worker is ended once the queue is empty, and the next job starts another", async () => {
    for (const name of ["a", "b", "c"]) pdf.documents.set(name, { pages: [[612, 792]] });
    const desktop = pageJobDesktop([job("job-0", "a"), job("job-1", "b")]);
    await mountRenderer();
    expect(pdf.worker).toEqual({ running: false, started: 1, ended: 1 });

    desktop.waiting.push(job("job-2", "c"));
    desktop.emit("scan://pages-wanted");
    await settle();

    expect(desktop.delivered.map(({ id }) => id)).toEqual(["job-0", "job-1", "job-2"]);
    expect(pdf.worker).toEqual({ running: false, started: 2, ended: 2 });
  });

  test("a job queued while the empty answer is on its way is still taken", async () => {
    pdf.documents.set("late", { pages: [[612, 792]] });
    const desktop = pageJobDesktop([]);
    let queuedLate = false;
    desktop.whenTaken((left) => {
      // The uploader queues a job just after the broker answered "none".
      if (left.length === 0 && !queuedLate) {
        queuedLate = true;
        left.push(job("job-0", "late"));
        desktop.emit("scan://pages-wanted");
      }
    });
    await mountRenderer();

    expect(desktop.delivered.map(({ id }) => id)).toEqual(["job-0"]);
    expect(desktop.taken()).toBe(3);
  });

  test("outside the desktop program nothing is taken or asked", async () => {
    await mountRenderer();
    expect(server.seen).toEqual([]);
  });
});
