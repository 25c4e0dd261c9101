// PDF.js for the whole front end: loaded once, on first use, with one shared module
// worker from the app's own files; a part that ends its worker when idle makes a loader
// of its own. Imported dynamically: a top-level import of pdfjs-dist breaks the static
// export's build.
import type { PDFDocumentLoadingTask, PDFWorker } from "pdfjs-dist";

type PdfjsLib = typeof import("pdfjs-dist");

export interface LoadedPdfjs {
  lib: PdfjsLib;
  worker: PDFWorker;
  /** "/pdfjs/{version}/", where the worker and the data folders are served. */
  base: string;
}

export function pdfjsAssetBase(version: string): string {
  if (!/^[A-Za-z0-9.-]+$/.test(version)) throw new Error(`Unexpected pdf.js version "${version}"`);
  return `/pdfjs/${version}/`;
}

export interface PdfjsLoader {
  (): Promise<LoadedPdfjs>;
  /** Ends the worker, if one was started; the next call starts another. */
  end(): Promise<void>;
}

/** A loader that loads once and shares the result; a failed load is forgotten so the next call tries again. */
export function pdfjsLoader(
  importLib: () => Promise<PdfjsLib>,
  makeWorker: (address: string) => Worker = (address) => new Worker(address, { type: "module" }),
): PdfjsLoader {
  let loading: Promise<{ loaded: LoadedPdfjs; port: Worker }> | null = null;
  const load = (() => {
    if (!loading) {
      const attempt = (async () => {
        const lib = await importLib();
        const base = pdfjsAssetBase(lib.version);
        const port = makeWorker(`${base}pdf.worker.min.mjs`);
        return { loaded: { lib, worker: new lib.PDFWorker({ port: port as never }), base }, port };
      })().catch((error: unknown) => {
        if (loading === attempt) loading = null;
        throw error;
      });
      loading = attempt;
    }
    return loading.then(({ loaded }) => loaded);
  }) as PdfjsLoader;
  load.end = async () => {
    const started = loading;
    loading = null;
    const held = await started?.catch(() => null);
    if (!held) return;
    held.loaded.worker.destroy();
    // PDF.js leaves running a worker it was handed.
    held.port.terminate();
  };
  return load;
}

export const loadPdfjs = pdfjsLoader(() => import("pdfjs-dist"));

/** Opens a PDF from its bytes in the shared worker, with the data folders, XFA forms and code evaluation off. */
export function openPdfDocument(pdfjs: LoadedPdfjs, data: Uint8Array): PDFDocumentLoadingTask {
  const { lib, worker, base } = pdfjs;
  const options: Parameters<PdfjsLib["getDocument"]>[0] & { isEvalSupported: boolean } = {
    data,
    worker,
    wasmUrl: `${base}wasm/`,
    standardFontDataUrl: `${base}standard_fonts/`,
    cMapUrl: `${base}cmaps/`,
    iccUrl: `${base}iccs/`,
    enableXfa: false,
    // Code evaluation off: older builds read this flag; this one never evaluates code.
    isEvalSupported: false,
  };
  return lib.getDocument(options);
}
