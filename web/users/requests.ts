// The users pages' requests: a refusal shows the service's own sentence, and the page's
// words where the service gave none (the API client's "Request failed (…)" is none).

import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";

export function sendOr(fallback: string, path: string, init?: RequestInit): Promise<unknown> {
  return apiFetch(path, init).catch((failure: unknown) => {
    throw new Error(refusalText(failure, fallback));
  });
}
