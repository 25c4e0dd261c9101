// Sending a film up with its progress: the browser's request that reports how
// much has gone, after the sign-in has been renewed if it needed to be.

import { apiFetch, apiUrl, getAccessToken } from "@/core/api-client";
import type { UploadOutcome } from "./training-model";

export interface UploadProgress {
  loaded: number;
  total: number;
}

/** Posts `form` to the films, reporting progress; `signal` cancels it. */
export async function uploadFilm(form: FormData, onProgress: (progress: UploadProgress) => void, signal: AbortSignal): Promise<UploadOutcome> {
  // A request the API client makes renews a sign-in that ran out, which a bare request cannot.
  try {
    await apiFetch("/auth/me");
  } catch {
    return { kind: "failed" };
  }
  if (signal.aborted) return { kind: "aborted" };
  return new Promise<UploadOutcome>((done) => {
    const request = new XMLHttpRequest();
    request.open("POST", apiUrl("/training/videos"));
    const token = getAccessToken();
    if (token) request.setRequestHeader("Authorization", `Bearer ${token}`);
    request.upload.onprogress = (event) => {
      if (event.lengthComputable) onProgress({ loaded: event.loaded, total: event.total });
    };
    const body = (): unknown => {
      try {
        return JSON.parse(request.responseText);
      } catch {
        return null;
      }
    };
    request.onload = () => done(request.status >= 200 && request.status < 300 ? { kind: "ok", body: body() } : { kind: "refused", status: request.status, body: body() });
    request.onerror = () => done({ kind: "dropped" });
    request.ontimeout = () => done({ kind: "dropped" });
    request.onabort = () => done({ kind: "aborted" });
    signal.addEventListener("abort", () => request.abort(), { once: true });
    try {
      request.send(form);
    } catch {
      done({ kind: "failed" });
    }
  });
}

/** The film's length in whole seconds (at least 1), read from its metadata; null after 15 s or on a failure. */
export function readFilmLength(file: File, giveUpMs = 15_000): Promise<number | null> {
  return new Promise((done) => {
    const address = URL.createObjectURL(file);
    const player = document.createElement("video");
    let settled = false;
    const finish = (seconds: number | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      player.removeAttribute("src");
      player.load();
      URL.revokeObjectURL(address);
      done(seconds);
    };
    const timer = setTimeout(() => finish(null), giveUpMs);
    player.muted = true;
    player.preload = "metadata";
    player.onloadedmetadata = () => finish(Number.isFinite(player.duration) ? Math.max(1, Math.round(player.duration)) : null);
    player.onerror = () => finish(null);
    player.src = address;
  });
}
