"use client";

// "/": the first page of the signed-in application, in the view of the user's role, hat
// and read-only state.

import { useShell } from "@/shell/shell-context";
import { DriverView } from "./driver-view";
import { OfficeDashboard } from "./office-view";

export type DashboardView = "manager" | "dispatcher" | "driver";

/** The driver's view for the driver hat or a read-only view, else by role (none counts as a driver). */
export function dashboardView(role: string | null, driverScreen: boolean): DashboardView {
  if (driverScreen) return "driver";
  const shown = role ?? "driver";
  if (shown === "admin" || shown === "manager") return "manager";
  return shown === "dispatcher" ? "dispatcher" : "driver";
}

export function DashboardPage() {
  const { user, role, driverScreen } = useShell();
  if (!user) return <p className="page muted">Loading…</p>;
  const view = dashboardView(role, driverScreen);
  return view === "driver" ? <DriverView /> : <OfficeDashboard view={view} />;
}
