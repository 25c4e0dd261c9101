"use client";

// The first page of a receipt's PDF drawn into a JPEG that fits its card: as wide as the
// box, at most 26rem high, at the screen's pixel ratio but never above a million pixels.

import { useEffect, useState } from "react";
import { apiBlob } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { objectAddress, releaseObjectAddress } from "@/shell/object-address";
import { loadPdfjs, openPdfDocument } from "@/shell/pdfjs";

export const MOST_PIXELS = 1_000_000;
export const PREVIEW_QUALITY = 0.85;

/** The canvas size of a page of `page` points drawn to fit `box` CSS pixels at `ratio`. */
export function previewSize(page: { width: number; height: number }, box: { width: number; height: number }, ratio: number): { width: number; height: number } {
  if (!(page.width > 0 && page.height > 0 && box.width > 0 && box.height > 0)) return { width: 1, height: 1 };
  const fit = Math.min(box.width / page.width, box.height / page.height);
  let scale = fit * Math.max(1, ratio);
  const pixels = page.width * scale * page.height * scale;
  if (pixels > MOST_PIXELS) scale *= Math.sqrt(MOST_PIXELS / pixels);
  return { width: Math.max(1, Math.floor(page.width * scale)), height: Math.max(1, Math.floor(page.height * scale)) };
}

export type Drawn = { state: "drawing" } | { state: "drawn"; address: string } | { state: "failed"; message: string };

/** The drawn first page of the PDF at `path` (nothing while `path` or the box is unknown). */
export function useFirstPage(path: string | null, box: { width: number; height: number } | null): Drawn {
  const [drawn, setDrawn] = useState<Drawn>({ state: "drawing" });
  const width = box?.width ?? 0;
  const height = box?.height ?? 0;
  useEffect(() => {
    if (!path || !(width > 0)) return;
    let gone = false;
    let address: string | null = null;
    setDrawn({ state: "drawing" });
    (async () => {
      const [pdfjs, blob] = await Promise.all([loadPdfjs(), apiBlob(path)]);
      const task = openPdfDocument(pdfjs, new Uint8Array(await blob.arrayBuffer()));
      try {
        const page = await (await task.promise).getPage(1);
        const natural = page.getViewport({ scale: 1 });
        const size = previewSize(natural, { width, height }, window.devicePixelRatio || 1);
        const canvas = document.createElement("canvas");
        canvas.width = size.width;
        canvas.height = size.height;
        await page.render({ canvas, viewport: page.getViewport({ scale: size.width / natural.width }) }).promise;
        const jpeg = await new Promise<Blob | null>((done) => canvas.toBlob(done, "image/jpeg", PREVIEW_QUALITY));
        canvas.width = 0;
        canvas.height = 0;
        if (!jpeg) throw new Error("The page came out empty.");
        if (gone) return;
        address = objectAddress(jpeg);
        setDrawn({ state: "drawn", address });
      } finally {
        void task.destroy().catch(() => undefined);
      }
    })().catch((failure: unknown) => !gone && setDrawn({ state: "failed", message: errorText(failure, "Receipt unavailable") }));
    return () => {
      gone = true;
      if (address) releaseObjectAddress(address);
    };
  }, [path, width, height]);
  return drawn;
}
