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

// Reading matter that needs no server address. The program opens its links in a window of
// its own, which has neither the desktop's channel nor the sign-in it holds, so asking for an
// address there would stand between the reader and the text.
const WITHOUT_SERVER = ["/privacy", "/delete-account", "/refer/terms"];

function needsServer(path: string): boolean {
  const plain = path.length > 1 ? path.replace(/\/+$/, "") : path;
  return !WITHOUT_SERVER.includes(plain);
}

export function AppRoot({ children }: { children: ReactNode }) {
  const [phase, setPhase] = useState<Phase>("loading");

  useEffect(() => {
    let mounted = true;
    void initApiClient().then(() => {
      if (mounted) setPhase(hasApiBase() || !needsServer(window.location.pathname) ? "page" : "gate");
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
