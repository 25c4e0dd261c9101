// A page of one record before it has the record: its back link over "Loading…", or
// over why there is none to show.

import type { ReactNode } from "react";
import { PageNotice } from "./page-notice";

export function RecordMissing({ back, loading, text }: { back: ReactNode; loading: boolean; text: string }) {
  return (
    <div className="page">
      {back}
      {loading ? <p className="muted">Loading…</p> : <PageNotice notice={{ text, tone: "error" }} />}
    </div>
  );
}

/** The page's read failure as a notice; nothing without one. */
export function ReadFailure({ error }: { error: string | null }) {
  return <PageNotice notice={error ? { text: error, tone: "error" } : null} />;
}
