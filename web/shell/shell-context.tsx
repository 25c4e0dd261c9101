"use client";

// What the shell knows that pages need: the signed-in user and role, whether the
// driver's screen or a read-only view is showing, the fleet configuration, and
// whether the page runs in the desktop program. Pages read it here instead of
// asking the server for /auth/me and /config again.

import { createContext, useContext, type ReactNode } from "react";
import type { ReadOnlyView } from "./read-only-view";
import { NO_FLEET_CONFIG, type FleetConfig, type ShellUser } from "./shell-data";
import type { ConfigState } from "./shell-session";

export interface ShellContext {
  /** Null until the stored record or GET /auth/me gives one. */
  user: ShellUser | null;
  role: string | null;
  /** The driver's own screen: the driver hat of a user who drives, or a read-only view. */
  driverScreen: boolean;
  readOnly: boolean;
  view: ReadOnlyView | null;
  config: FleetConfig;
  configState: ConfigState;
  /** Known after the first drawing: false until then. */
  desktop: boolean;
}

/** What a page sees outside the shell. */
export const NO_SHELL: ShellContext = {
  user: null,
  role: null,
  driverScreen: false,
  readOnly: false,
  view: null,
  config: NO_FLEET_CONFIG,
  configState: "reading",
  desktop: false,
};

const Context = createContext<ShellContext>(NO_SHELL);

export function ShellContextProvider({ value, children }: { value: ShellContext; children: ReactNode }) {
  return <Context.Provider value={value}>{children}</Context.Provider>;
}

export function useShell(): ShellContext {
  return useContext(Context);
}
