"use client";

// The start of the shell: no token sends the visitor to the sign-in page; the
// stored user is drawn at once while GET /auth/me refreshes it; GET /config
// gives the fleet's zone and what it has.

import { useRouter } from "next/navigation";
import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch, getAccessToken, getConfig, getUser, setUser } from "@/core/api-client";
import { isDesktop } from "@/core/desktop-bridge";
import { errorText } from "./error-text";
import { setFleetTimezone } from "./fleet-time";
import { NO_FLEET_CONFIG, readFleetConfig, readShellUser, type FleetConfig, type ShellUser } from "./shell-data";

export const ACCOUNT_NOT_LOADED = "Could not load your account.";
export const SIGN_IN_ROUTE = "/login/";

/** Whether GET /config has answered; a failure leaves the defaults. */
export type ConfigState = "reading" | "read" | "failed";

export interface ShellSession {
  signedIn: boolean;
  user: ShellUser | null;
  loadError: string | null;
  retry: () => void;
  config: FleetConfig;
  configState: ConfigState;
  desktop: boolean;
}

export function useShellSession(): ShellSession {
  const router = useRouter();
  const [signedIn] = useState(() => getAccessToken() !== null);
  const [user, setShellUser] = useState<ShellUser | null>(() => (signedIn ? readShellUser(getUser()) : null));
  const [loadError, setLoadError] = useState<string | null>(null);
  const [config, setConfig] = useState<FleetConfig>(NO_FLEET_CONFIG);
  const [configState, setConfigState] = useState<ConfigState>("reading");
  const [desktop, setDesktop] = useState(false);
  // One GET /auth/me at a time: a press of "Try again" while one runs joins it.
  const loading = useRef<Promise<void> | null>(null);

  const loadUser = useCallback(() => {
    loading.current ??= (async () => {
      setLoadError(null);
      try {
        const answer = await apiFetch("/auth/me");
        const read = readShellUser(answer);
        if (!read) throw new Error(ACCOUNT_NOT_LOADED);
        setUser(answer);
        setShellUser(read);
      } catch (error) {
        // A refused sign-in is the API client's to end.
        if (!(error instanceof ApiError && error.status === 401)) setLoadError(errorText(error, ACCOUNT_NOT_LOADED));
      } finally {
        loading.current = null;
      }
    })();
    return loading.current;
  }, []);

  useEffect(() => {
    if (!signedIn) {
      router.replace(SIGN_IN_ROUTE);
      return;
    }
    void loadUser();
    getConfig().then(
      (answer) => {
        const read = readFleetConfig(answer);
        setFleetTimezone(read.fleetTimezone);
        setConfig(read);
        setConfigState("read");
      },
      () => setConfigState("failed"), // the defaults stand
    );
    setDesktop(isDesktop());
    // Once per mount of the shell.
  }, []);

  return { signedIn, user, loadError, retry: () => void loadUser(), config, configState, desktop };
}
