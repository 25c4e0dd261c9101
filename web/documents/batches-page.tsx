"use client";

// "/documents/batches": the list of upload batches, or one batch when the
// address names it with ?batch=. The browser's back and forward buttons move
// between the two, since the parameter is read again on every history move.

import { Suspense } from "react";
import { isOffice } from "@/shell/roles";
import { useQueryParam, useShell } from "@/shell/kit";
import { BatchList } from "./batch-list";
import { BatchView } from "./batch-view";

export const OFFICE_ONLY_TEXT =
  "Filing compliance documents is the office’s — dispatchers, managers and administrators. A driver-qualification file is the carrier’s record under 49 CFR 391.51, so the road from a driver’s hand into it runs through the office.";
/** The batch view says only the first sentence. */
export const OFFICE_ONLY_SHORT = "Filing compliance documents is the office’s — dispatchers, managers and administrators.";

function Batches() {
  const { user, role } = useShell();
  const batchId = useQueryParam("batch");
  if (!user) {
    return (
      <p className="muted" role="status">
        Loading…
      </p>
    );
  }
  if (!isOffice(role)) {
    return (
      <div className="page">
        <p className="notice notice-warning">{batchId ? OFFICE_ONLY_SHORT : OFFICE_ONLY_TEXT}</p>
      </div>
    );
  }
  return batchId ? <BatchView key={batchId} id={batchId} /> : <BatchList />;
}

export function BatchesPage() {
  return (
    <Suspense fallback={null}>
      <Batches />
    </Suspense>
  );
}
