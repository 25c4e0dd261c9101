"use client";

// The desktop side's menu and session events, taken up on every page.

import { useRouter } from "next/navigation";
import { useEffect } from "react";
import { renewSession, takeRenewedSession } from "./api-client";
import {
  isDesktop,
  onOpenRoute,
  onRefreshNeeded,
  onSaveMaintenanceFile,
  onSessionRenewed,
  takeRouteRequest,
  type Unsubscribe,
} from "./desktop-bridge";

export function DesktopEvents() {
  const router = useRouter();

  useEffect(() => {
    if (!isDesktop()) return;
    let mounted = true;
    const endings: Unsubscribe[] = [];
    const keep = (subscription: Promise<Unsubscribe | null>) => {
      void subscription.then((unlisten) => {
        if (!unlisten) return;
        // A subscription that arrives after unmounting ends at once.
        if (mounted) endings.push(unlisten);
        else unlisten();
      });
    };

    const openPendingRoute = async () => {
      const route = await takeRouteRequest();
      // Taking the route used it up on the desktop side, so it is followed even if this
      // component went away meanwhile.
      if (typeof route === "string" && route !== "") router.push(route);
    };

    // The maintenance files are built on the units page, where the vehicles are chosen.
    keep(onSaveMaintenanceFile(() => router.push("/units")));
    keep(onRefreshNeeded(() => void renewSession()));
    keep(onSessionRenewed((pair) => void takeRenewedSession(pair)));
    keep(onOpenRoute(() => void openPendingRoute()));
    // A route asked for while the page was loading.
    void openPendingRoute();

    return () => {
      mounted = false;
      for (const unlisten of endings.splice(0)) unlisten();
    };
  }, [router]);

  return null;
}
