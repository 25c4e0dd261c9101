// The link to the carrier's own Motive account: what the service says of it, and the
// sentences of the ELD connection page.

import { asRecord, oneOf, trimmedOf } from "@/shell/answer-records";

export const LINK_STATES = ["ok", "not_connected", "unreachable"] as const;
export type LinkState = (typeof LINK_STATES)[number];

export interface MotiveLink {
  status: LinkState;
  message: string | null;
  maskedKey: string | null;
  connectedAt: string | null;
  lastSyncAt: string | null;
}

/** GET /settings/motive; null when the answer names no state this page knows. */
export function readMotiveLink(answer: unknown): MotiveLink | null {
  const fields = asRecord(answer);
  const status = oneOf(fields?.status, LINK_STATES);
  if (!fields || !status) return null;
  return {
    status,
    message: trimmedOf(fields.message),
    maskedKey: trimmedOf(fields.maskedKey),
    connectedAt: trimmedOf(fields.connectedAt),
    lastSyncAt: trimmedOf(fields.lastSyncAt),
  };
}

const STATES: Record<LinkState, { headline: string; explanation: string; amber: boolean }> = {
  ok: { headline: "Motive is connected", explanation: "Vehicles, drivers, inspections and hours arrive on their own.", amber: false },
  not_connected: { headline: "No Motive account is connected", explanation: "Everything on this platform works without one — connecting it only saves the typing.", amber: false },
  unreachable: {
    headline: "Motive would not answer with the key on file",
    explanation:
      "A key is on file and the last call using it was refused or went unanswered. It is usually a key that has been revoked in Motive Fleet, and sometimes Motive being down.",
    amber: true,
  },
};

/** The state's headline and explanation; the service's own sentence takes the explanation's place. */
export function linkState(link: MotiveLink): { headline: string; explanation: string; amber: boolean } {
  const state = STATES[link.status];
  return { ...state, explanation: link.message ?? state.explanation };
}

/** A key is on file: connected, or refused by Motive since. */
export const hasKey = (link: MotiveLink): boolean => link.status !== "not_connected";

export const ELD_TEXTS = {
  adminsJob:
    "Connecting an ELD account is an administrator’s job — ask one of them to do it. Nothing else on this page is hidden from you; there is simply nothing here that a manager may change.",
  readFailed: "Could not read where you stand with Motive.",
  noLinkTitle: "Where you stand with Motive could not be read",
  noLinkText: "Nothing has changed and nothing has been disconnected. Try again in a moment.",
  fetched: "Everything Motive holds has been fetched again.",
  notFetched: "Could not reach Motive. Nothing has changed, and the next scheduled sync will try again.",
  connected: "Motive is connected. The first sweep picks it up within the quarter hour — nothing needs to be done here in the meantime.",
  notSaved: "That key could not be saved, and nothing has been stored.",
  disconnected: "Motive is disconnected. Nothing that has already arrived has been removed — only new syncs have stopped.",
  notDisconnected: "Could not disconnect Motive. Nothing has changed.",
} as const;
