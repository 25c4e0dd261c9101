// Draws every page of one page job as a JPEG with PDF.js, one canvas
// at a time, and says what to hand back: the images, or the reason to give up.

import type { PDFDocumentProxy } from "pdfjs-dist";
import type { PageJob } from "@/core/desktop-bridge";
import { openPdfDocument, type LoadedPdfjs } from "@/shell/pdfjs";
import {
  NOT_ONE_PER_PAGE,
  WINDOW_WENT_AWAY,
  base64FromBytes,
  bytesFromBase64,
  encodeWithinLimit,
  failureMessage,
  pageNotDrawn,
  pageScale,
  pixelSize,
  tooManyPages,
  type PageLimits,
} from "./page-drawing";

export type JobOutcome = { pages: string[] } | { reason: string };

/**
 * Errors that escape (PDF.js does not load, the PDF does not open) are the
 * caller's to report. `gone` tells whether the page that draws went away.
 */
export async function drawPageJob(
  job: PageJob,
  loadPdfjs: () => Promise<LoadedPdfjs>,
  limits: () => Promise<PageLimits>,
  gone: () => boolean,
): Promise<JobOutcome> {
  const pdfjs = await loadPdfjs();
  const task = openPdfDocument(pdfjs, bytesFromBase64(job.pdf));
  try {
    const doc = await task.promise;
    const count = doc.numPages;
    const { maxPages, maxPageBytes, longEdge } = await limits();
    if (!(count > 0) || count > maxPages) return { reason: tooManyPages(count, maxPages) };

    const pages: string[] = [];
    for (let page = 1; page <= count; page++) {
      if (gone()) return { reason: WINDOW_WENT_AWAY };
      try {
        pages.push(await drawPage(doc, page, longEdge, maxPageBytes));
      } catch (error) {
        return { reason: pageNotDrawn(page, count, failureMessage(error)) };
      }
    }
    if (pages.length !== count || pages.some((image) => image === "")) return { reason: NOT_ONE_PER_PAGE };
    return { pages };
  } finally {
    try {
      await task.destroy();
    } catch {
      // closing is best effort; the worker is ended apart
    }
  }
}

async function drawPage(doc: PDFDocumentProxy, number: number, longEdge: number, maxPageBytes: number): Promise<string> {
  const page = await doc.getPage(number);
  const natural = page.getViewport({ scale: 1 });
  const scale = pageScale(natural.width, natural.height, longEdge);
  const size = pixelSize(natural.width, natural.height, scale);
  const canvas = document.createElement("canvas");
  try {
    canvas.width = size.width;
    canvas.height = size.height;
    await page.render({ canvas, viewport: page.getViewport({ scale }) }).promise;
    return base64FromBytes(await encodeWithinLimit((quality) => jpegBytes(canvas, quality), maxPageBytes));
  } finally {
    // Only one drawn page is held at a time.
    canvas.width = 0;
    canvas.height = 0;
  }
}

function jpegBytes(canvas: HTMLCanvasElement, quality: number): Promise<Uint8Array | null> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => {
        if (!blob) resolve(null);
        else blob.arrayBuffer().then((buffer) => resolve(new Uint8Array(buffer)), reject);
      },
      "image/jpeg",
      quality,
    );
  });
}
