"use client";
// One page of a PDF drawn with PDF.js: a box of the page's size, with a canvas while
// the page is near the visible area and none otherwise.

import { memo, useEffect, useRef, useState, type CSSProperties, type ReactNode, type Ref } from "react";
import type { PDFDocumentProxy, RenderTask } from "pdfjs-dist";
import { canvasSize } from "./pdf-view-geometry";
import styles from "./pdf-view.module.css";

export const PAGE_NOT_DRAWN = "This page could not be drawn here. Download the file to see it.";

interface PdfPageProps {
  ref?: Ref<HTMLDivElement>;
  doc: PDFDocumentProxy;
  page: number;
  name: string;
  width: number;
  height: number;
  near: boolean;
  onRatio: (page: number, ratio: number) => void;
  failure: ReactNode;
  thumbnail: boolean;
}

function PdfPageBox({ ref, doc, page, name, width, height, near, onRatio, failure, thumbnail }: PdfPageProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    const target = canvas.current;
    if (!near || !target || width <= 0) return;
    let task: RenderTask | null = null;
    let gone = false;
    (async () => {
      const proxy = await doc.getPage(page);
      if (gone) return;
      const natural = proxy.getViewport({ scale: 1 });
      onRatio(page, natural.height / natural.width);
      const scale = width / natural.width;
      const size = canvasSize(window.devicePixelRatio, width, natural.height * scale);
      target.width = size.width;
      target.height = size.height;
      task = proxy.render({ canvas: target, viewport: proxy.getViewport({ scale: scale * size.ratio }) });
      await task.promise;
      if (!gone) setFailed(false);
    })().catch((error: unknown) => {
      if (gone || (error as { name?: string })?.name === "RenderingCancelledException") return;
      console.warn(`[pdf] page ${page} could not be drawn`, error);
      setFailed(true);
    });
    return () => {
      gone = true;
      task?.cancel();
    };
  }, [doc, page, width, near, onRatio]);

  // A page that leaves the area gives its canvas memory back.
  useEffect(() => {
    const target = canvas.current;
    return () => {
      if (target) {
        target.width = 0;
        target.height = 0;
      }
    };
  }, [near]);

  const size = { "--pdf-page-width": `${width}px`, "--pdf-page-height": `${height}px` } as CSSProperties;
  return (
    <div ref={ref} data-page={page} className={styles.page} style={size} role="group" aria-label={name}>
      {failed ? (
        <div className={styles.pageFailed}>
          <p>{PAGE_NOT_DRAWN}</p>
          {thumbnail ? null : failure}
        </div>
      ) : near ? (
        <canvas ref={canvas} className={styles.canvas} aria-hidden="true" />
      ) : null}
    </div>
  );
}

export const PdfPage = memo(PdfPageBox);
