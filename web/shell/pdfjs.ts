// PDF.js for the whole front end: loaded once, on first use, with one shared module
// worker from the app's own files. Imported dynamically: a top-level import of
// pdfjs-dist breaks the static export's build.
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

/** A loader that loads once and shares the result; a failed load is forgotten so the next call tries again. */
export function pdfjsLoader(
  importLib: () => Promise<PdfjsLib>,
  makeWorker: (address: string) => Worker = (address) => new Worker(address, { type: "module" }),
): () => Promise<LoadedPdfjs> {
  let loading: Promise<LoadedPdfjs> | null = null;
  return () => {
    loading ??= (async () => {
      const lib = await importLib();
      const base = pdfjsAssetBase(lib.version);
      const worker = new lib.PDFWorker({ port: makeWorker(`${base}pdf.worker.min.mjs`) as never });
      return { lib, worker, base };
    })().catch((error: unknown) => {
      loading = null;
      throw error;
    });
    return loading;
  };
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
