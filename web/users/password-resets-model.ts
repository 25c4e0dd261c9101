// The reset requests of the last seven days, as GET /auth/password-resets answers them, a
// page of 25 at a time.

import { asRecord, idOf, numberOf, recordsOf, trimmedOf } from "@/shell/answer-records";

export const RESETS_PER_PAGE = 25;

export const RESETS_TEXTS = {
  loadFailed: "Could not load the reset requests.",
  none: "Nobody has asked for a reset link in the last seven days.",
  noAccount: "no account with that address",
} as const;

export interface ResetRequest {
  id: string;
  requestedAt: string | null;
  requestedEmail: string | null;
  userName: string | null;
  deliveryStatus: string | null;
  deliveryDetail: string | null;
  usedAt: string | null;
  /** Only an explicit false says no link went out. */
  linkIssued: boolean | null;
}

export interface ResetPage {
  items: ResetRequest[];
  total: number;
}

export function readResetPage(answer: unknown): ResetPage {
  const fields = asRecord(answer);
  const items = recordsOf(fields?.items).flatMap((entry): ResetRequest[] => {
    const id = idOf(entry.id);
    if (!id) return [];
    return [
      {
        id,
        requestedAt: trimmedOf(entry.requestedAt),
        requestedEmail: trimmedOf(entry.requestedEmail),
        userName: trimmedOf(entry.userName),
        deliveryStatus: trimmedOf(entry.deliveryStatus),
        deliveryDetail: trimmedOf(entry.deliveryDetail),
        usedAt: trimmedOf(entry.usedAt),
        linkIssued: typeof entry.linkIssued === "boolean" ? entry.linkIssued : null,
      },
    ];
  });
  const total = numberOf(fields?.total);
  return { items, total: total !== null && total >= 0 ? Math.trunc(total) : items.length };
}

export const resetsPath = (page: number) => `/auth/password-resets?page=${page}&limit=${RESETS_PER_PAGE}`;

/** At least one page. */
export const pageCount = (total: number) => Math.max(1, Math.ceil(total / RESETS_PER_PAGE));

export const requestCount = (total: number) => `${total} ${total === 1 ? "request" : "requests"}`;
