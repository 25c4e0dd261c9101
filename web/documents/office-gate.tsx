"use client";

// The document pages that are the office's: "Loading…" until the role is known,
// then the page's own refusal for anybody who is not a dispatcher or above.

import type { ReactNode } from "react";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";

export function OfficeGate({ refusal, children }: { refusal: string; children: ReactNode }) {
  const { user, role } = useShell();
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
        <p className="notice notice-warning">{refusal}</p>
      </div>
    );
  }
  return <>{children}</>;
}
