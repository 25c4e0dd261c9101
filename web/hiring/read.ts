// The hiring pages' reads: a refusal shows the service's own sentence, and the page's
// when the service gave none.

import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";

export function readOr<T>(path: string, normalise: (answer: unknown) => T, fallback: string): Promise<T> {
  return apiFetch(path).then(normalise, (failure: unknown) => {
    throw new Error(refusalText(failure, fallback));
  });
}
