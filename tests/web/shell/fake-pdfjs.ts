// PDF.js faked for jsdom: bytes that begin with "%PDF" open as a document of the pages
// given by the line "pages: n" in them (1 without one, each 612 × 792 points); anything
// else is refused as PDF.js refuses it.
import { vi } from "vitest";

export interface RenderCall {
  page: number;
  canvas: HTMLCanvasElement;
  width: number;
  height: number;
}

export const pdfjs = {
  renders: [] as RenderCall[],
  destroyed: 0,
  /** A page that fails to draw. */
  brokenPage: 0,
  /** Opening waits for this while set (a document still arriving). */
  held: null as Promise<void> | null,
};

export function resetPdfjs(): void {
  pdfjs.renders = [];
  pdfjs.destroyed = 0;
  pdfjs.brokenPage = 0;
  pdfjs.held = null;
}

function fakeDocument(numPages: number) {
  return {
    numPages,
    getPage: async (page: number) => ({
      getViewport: ({ scale }: { scale: number }) => ({ width: 612 * scale, height: 792 * scale }),
      render: ({ canvas, viewport }: { canvas: HTMLCanvasElement; viewport: { width: number; height: number } }) => {
        pdfjs.renders.push({ page, canvas, width: viewport.width, height: viewport.height });
        return {
          promise: page === pdfjs.brokenPage ? Promise.reject(new Error("bad page")) : Promise.resolve(),
          cancel: vi.fn(),
        };
      },
    }),
  };
}

export const fakePdfjsModule = {
  loadPdfjs: async () => ({}),
  openPdfDocument: (_pdfjs: unknown, data: Uint8Array) => {
    const text = new TextDecoder().decode(data);
    const promise = (pdfjs.held ?? Promise.resolve()).then(() =>
      text.startsWith("%PDF")
        ? fakeDocument(Number(/pages: (\d+)/.exec(text)?.[1] ?? 1))
        : Promise.reject(Object.assign(new Error("Invalid PDF structure."), { name: "InvalidPDFException" })),
    );
    return {
      promise,
      destroy: async () => {
        pdfjs.destroyed += 1;
      },
    };
  },
};

/** jsdom has no object addresses: these hand out numbered ones and keep what was revoked. */
export function fakeObjectAddresses() {
  const made = new Map<string, Blob>();
  const revoked: string[] = [];
  let next = 0;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    const address = `blob:app://localhost/${++next}`;
    made.set(address, blob);
    return address;
  });
  URL.revokeObjectURL = vi.fn((address: string) => {
    revoked.push(address);
  });
  return { made, revoked };
}

/** An IntersectionObserver the test moves by hand: `show(page, true)` brings a page near. */
export function fakeIntersections() {
  const observers: { callback: IntersectionObserverCallback; targets: Element[] }[] = [];
  class FakeObserver {
    entry: { callback: IntersectionObserverCallback; targets: Element[] };
    constructor(callback: IntersectionObserverCallback) {
      this.entry = { callback, targets: [] };
      observers.push(this.entry);
    }
    observe(target: Element) {
      this.entry.targets.push(target);
    }
    disconnect() {
      observers.splice(observers.indexOf(this.entry), 1);
    }
    unobserve() {}
    takeRecords() {
      return [];
    }
  }
  vi.stubGlobal("IntersectionObserver", FakeObserver);
  return {
    show(page: number, near: boolean) {
      for (const { callback, targets } of observers) {
        const target = targets.find((element) => (element as HTMLElement).dataset.page === String(page));
        if (target) callback([{ target, isIntersecting: near } as IntersectionObserverEntry], {} as IntersectionObserver);
      }
    },
  };
}
