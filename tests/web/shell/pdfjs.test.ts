import { describe, expect, test, vi } from "vitest";
import { openPdfDocument, pdfjsLoader } from "@/shell/pdfjs";

type Lib = Parameters<typeof pdfjsLoader>[0] extends () => Promise<infer L> ? L : never;

function fakeLib() {
  const getDocument = vi.fn(() => ({ promise: Promise.resolve({}) }));
  class PDFWorker {
    destroyed = false;
    constructor(readonly options: unknown) {}
    destroy() {
      this.destroyed = true;
    }
  }
  return { lib: { version: "6.3.289", PDFWorker, getDocument } as unknown as Lib, getDocument };
}

describe("the shared PDF.js", () => {
  test("opens a document in the shared worker with the app's data folders, XFA and code evaluation off", async () => {
    const { lib, getDocument } = fakeLib();
    const workers: string[] = [];
    const load = pdfjsLoader(async () => lib, (address) => (workers.push(address), {}) as Worker);
    const loaded = await load();
    const data = new Uint8Array([37, 80, 68, 70]);
    openPdfDocument(loaded, data);

    expect(workers).toEqual(["/pdfjs/6.3.289/pdf.worker.min.mjs"]);
    expect(getDocument).toHaveBeenCalledWith({
      data,
      worker: loaded.worker,
      wasmUrl: "/pdfjs/6.3.289/wasm/",
      standardFontDataUrl: "/pdfjs/6.3.289/standard_fonts/",
      cMapUrl: "/pdfjs/6.3.289/cmaps/",
      iccUrl: "/pdfjs/6.3.289/iccs/",
      enableXfa: false,
      isEvalSupported: false,
    });
  });

  test("loads once, and a load that failed is tried afresh next time", async () => {
    const { lib } = fakeLib();
    const importLib = vi.fn().mockRejectedValueOnce(new Error("chunk failed")).mockResolvedValue(lib);
    const load = pdfjsLoader(importLib, () => ({}) as Worker);

    await expect(load()).rejects.toThrow("chunk failed");
    const first = await load();
    expect(await load()).toBe(first);
    expect(importLib).toHaveBeenCalledTimes(2);
  });

  test("ending stops the worker PDF.js was handed, and the next load starts another", async () => {
    const { lib } = fakeLib();
    const ports: { terminated: boolean }[] = [];
    const load = pdfjsLoader(async () => lib, () => {
      const port = { terminated: false, terminate: () => void (port.terminated = true) };
      ports.push(port);
      return port as unknown as Worker;
    });
    await load.end();
    expect(ports).toEqual([]);

    const first = await load();
    await load.end();
    expect([(first.worker as unknown as { destroyed: boolean }).destroyed, ports[0].terminated]).toEqual([true, true]);

    const second = await load();
    expect(second).not.toBe(first);
    expect(ports.map(({ terminated }) => terminated)).toEqual([true, false]);
  });
});
