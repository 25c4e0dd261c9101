// What the list and the detail page both do to a film.

import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";
import { restoreConfirm, retireConfirm, type Film } from "./training-model";

/** Retires or restores a film after asking; the failure's sentence when it did not happen. */
export async function retireOrRestore(film: Film, retire: boolean): Promise<string | null> {
  if (!window.confirm(retire ? retireConfirm(film) : restoreConfirm(film))) return null;
  try {
    await apiFetch(`/training/videos/${encodeURIComponent(film.id)}/${retire ? "retire" : "restore"}`, { method: "POST" });
    return null;
  } catch (error) {
    return apiErrorText(error, retire ? "Could not retire it." : "Could not restore it.");
  }
}
