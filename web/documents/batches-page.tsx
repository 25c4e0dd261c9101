"use client";

// "/documents/batches": the list of upload batches, or one batch when the
// address names it with ?batch=. The browser's back and forward buttons move
// between the two, since the parameter is read again on every history move.

import { Suspense } from "react";
import { useQueryParam } from "@/shell/kit";
import { BatchList } from "./batch-list";
import { BatchView } from "./batch-view";
import { OfficeGate } from "./office-gate";

export const OFFICE_ONLY_TEXT =
  "Filing compliance documents is the office’s — dispatchers, managers and administrators. A driver-qualification file is the carrier’s record under 49 CFR 391.51, so the road from a driver’s hand into it runs through the office.";
/** The batch view says only the first sentence. */
export const OFFICE_ONLY_SHORT = "Filing compliance documents is the office’s — dispatchers, managers and administrators.";

function Batches() {
  const batchId = useQueryParam("batch");
  return (
    <OfficeGate refusal={batchId ? OFFICE_ONLY_SHORT : OFFICE_ONLY_TEXT}>
      {batchId ? <BatchView key={batchId} id={batchId} /> : <BatchList />}
    </OfficeGate>
  );
}

export function BatchesPage() {
  return (
    <Suspense fallback={null}>
      <Batches />
    </Suspense>
  );
}
