"use client";

import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";

/** The office sees the register; a driver, or an office user on the driver's screen, their own reports. */
export function useOfficeView(): boolean {
  const { role, driverScreen } = useShell();
  return isOffice(role) && !driverScreen;
}
