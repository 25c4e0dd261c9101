"use client";

// Draws the pages of scanned PDFs for the desktop uploader: takes each waiting
// page job, draws it and hands the images back, or gives the job up with a
// reason. Mounted on every page of the desktop program; it shows nothing.

import { useEffect, useRef } from "react";
import { apiFetch } from "@/core/api-client";
import { deliverPages, failPageJob, isDesktop, onPagesWanted, takePageJob, type PageJob } from "@/core/desktop-bridge";
import { pdfjsLoader } from "@/shell/pdfjs";
import { drawPageJob } from "./draw-page-job";
import { failureMessage, pageLimitsLoader, pageNotDrawn } from "./page-drawing";

// Once per page load: a full load is the only thing that forgets them.
const pageLimits = pageLimitsLoader(() => apiFetch("/documents/batches/summary"));
// A PDF.js worker of its own, ended each time the queue is empty: the memory a worker takes
// to draw pages comes back only when it ends, and the page may live for days.
const drawingPdfjs = pdfjsLoader(() => import("pdfjs-dist"));

export function PageJobRenderer() {
  const running = useRef(false);
  const pending = useRef(false);
  const unmounted = useRef(false);

  useEffect(() => {
    if (!isDesktop()) return;
    unmounted.current = false;
    let ended = false;
    let unlisten: (() => void) | null = null;

    const gone = () => unmounted.current;

    const drawOne = async (job: PageJob) => {
      try {
        const outcome = await drawPageJob(job, drawingPdfjs, pageLimits, gone);
        if ("pages" in outcome) await deliverPages(job.id, outcome.pages);
        else await failPageJob(job.id, outcome.reason);
      } catch (error) {
        await failPageJob(job.id, pageNotDrawn(1, 1, failureMessage(error))).catch(() => undefined);
      }
    };

    const drain = async () => {
      if (running.current) {
        pending.current = true;
        return;
      }
      running.current = true;
      try {
        while (!unmounted.current) {
          const job = await takePageJob();
          if (!job) {
            if (!pending.current) break;
            pending.current = false;
            continue;
          }
          await drawOne(job);
        }
      } finally {
        running.current = false;
        void drawingPdfjs.end();
      }
    };

    void onPagesWanted(() => void drain()).then((end) => {
      if (ended) end?.();
      else unlisten = end;
    });
    // Jobs may have been queued before the page loaded.
    void drain();

    return () => {
      ended = true;
      unmounted.current = true;
      unlisten?.();
    };
  }, []);

  return null;
}
