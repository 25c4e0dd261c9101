// What this computer's Quarro link is doing, in one sentence and a tone.

import type { QuarroStatus } from "@/core/desktop-bridge";
import { timeText } from "./settings-text";
import styles from "./desktop.module.css";

export type Tone = "muted" | "normal" | "green" | "amber" | "red";

export interface QuarroLine {
  text: string;
  tone: Tone;
}

type LineStatus = Pick<QuarroStatus, "state" | "message" | "lastOkAt" | "readerMachine">;

export function quarroLine(status: LineStatus): QuarroLine {
  const lastRead = status.lastOkAt != null ? ` Loads last read ${timeText(status.lastOkAt)}.` : "";
  switch (status.state) {
    case "off":
      return { text: "Off. Nothing is read from Quarro on this computer.", tone: "muted" };
    case "starting":
      return { text: "Starting…", tone: "muted" };
    case "ok":
      return { text: `Signed in.${lastRead}`, tone: "green" };
    case "logged_out":
      return { text: `Sign-in needed. Click Open Quarro and sign in.${lastRead}`, tone: "amber" };
    case "wrong_org":
      return {
        text: `Quarro is signed in to a different company. Click Open Quarro and sign in to yours.${lastRead}`,
        tone: "amber",
      };
    case "not_ready":
      return { text: `Waiting for Quarro to finish loading.${lastRead}`, tone: "normal" };
    case "standby": {
      const reader = status.readerMachine?.trim();
      const who = reader ? `Another computer is reading Quarro: ${reader}.` : "Another computer is reading Quarro.";
      return { text: `${who} This one takes over if that one stops.`, tone: "normal" };
    }
    case "not_linked":
      return { text: "Not set up for this company.", tone: "muted" };
    case "no_session":
      return { text: "Sign in to Vantrelle on this computer first.", tone: "amber" };
    case "server":
      return { text: `${status.message || "Could not reach the Vantrelle server."}${lastRead}`, tone: "red" };
    default:
      // "error", and any state this page does not know yet.
      return { text: `Could not read Quarro${status.message ? `: ${status.message}` : "."}${lastRead}`, tone: "red" };
  }
}

const TONE_CLASS: Record<Tone, string | undefined> = {
  muted: styles.muted,
  normal: undefined,
  green: styles.good,
  amber: styles.warn,
  red: styles.bad,
};

export function QuarroStatusLine({ status }: { status: QuarroStatus }) {
  const line = quarroLine(status);
  return (
    <>
      <p className={TONE_CLASS[line.tone]}>{line.text}</p>
      {status.enabled && status.checkedAt != null && (
        <p className={styles.small}>Checked {timeText(status.checkedAt)}</p>
      )}
    </>
  );
}
