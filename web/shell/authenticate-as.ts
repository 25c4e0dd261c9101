// Opening a read-only view of a driver (the driver file's button) and the list
// of earlier views.

import { apiFetch } from "@/core/api-client";
import { loadPage } from "@/core/page-load";
import { asView, startView } from "./read-only-view";

export const VIEW_NOT_OPENED = "The server did not open the view. Nothing has changed.";
export const VIEW_OPEN_FAILED = "The view could not be opened.";

/** Opens a view of the user and loads the home page as them. */
export async function openView(userId: string): Promise<void> {
  const answer = await apiFetch(`/auth/authenticate-as/${encodeURIComponent(userId)}`, { method: "POST" });
  const view = asView(answer);
  if (!view) throw new Error(VIEW_NOT_OPENED);
  startView(view);
  loadPage("/");
}

export function viewOpenFailure(error: unknown): string {
  return error instanceof Error && error.message ? error.message : VIEW_OPEN_FAILED;
}

/** The path of the earlier views of a driver. */
export function viewLogPath(driverUserId: string, limit = 5): string {
  return `/auth/authenticate-as/log?driverUserId=${encodeURIComponent(driverUserId)}&limit=${limit}`;
}
