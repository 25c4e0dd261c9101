"use client";

// The root of every page: waits for the API client, asks for the server
// address when none is known, and mounts the page with the components that
// serve every page of the desktop program.

import { useEffect, useState, type ReactNode } from "react";
import { hasApiBase, initApiClient } from "./api-client";
import { DesktopEvents } from "./desktop-events";
import { LockGate } from "./lock-gate";
import { PageJobRenderer } from "@/scan/page-job-renderer";
import { SavedToast } from "./saved-toast";
import { ServerUrlGate } from "./server-url-gate";

type Phase = "loading" | "gate" | "page";

export function AppRoot({ children }: { children: ReactNode }) {
  const [phase, setPhase] = useState<Phase>("loading");

  useEffect(() => {
    let mounted = true;
    void initApiClient().then(() => {
      if (mounted) setPhase(hasApiBase() ? "page" : "gate");
    });
    return () => {
      mounted = false;
    };
  }, []);

  if (phase === "loading") return null;
  if (phase === "gate") return <ServerUrlGate />;
  // The lock gate draws last, over the rest, which it makes inert while it covers it.
  return (
    <LockGate>
      <DesktopEvents />
      {children}
      <SavedToast />
      <PageJobRenderer />
    </LockGate>
  );
}
