"use client";

// "/hiring": where the office starts recruiting a driver and follows every
// application from the first link to the 30-day checks.

import Link from "next/link";
import { useCallback } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead } from "@/shell/page-read";
import { readOr } from "./read";
import { useQueryParam } from "@/shell/query";
import { ReadFailure } from "@/shell/record-missing";
import { Board, RosterPanel } from "./board";
import { CareersPanel } from "./careers-panel";
import { fetchCanText } from "./hiring-settings";
import { readSummaries } from "./hiring-model";
import { NewCandidate } from "./new-candidate";
import styles from "./hiring.module.css";

export const BOARD_NOT_READ = "Could not load the applications.";

export function hiringHintDetails(canText: boolean): string {
  return canText
    ? "Type a driver’s name and phone number and press Send — or uncheck both boxes, copy the link and send it to him yourself on WhatsApp or Messenger. He fills in the application on his phone, photographs his CDL and medical card, and signs the forms. Each card below answers two questions: can he drive yet, and are the 30-day checks done."
    : "Type a driver’s name and e-mail address and press Send — or uncheck E-mail, copy the link and send it to him yourself on WhatsApp or Messenger. He fills in the application on his phone, photographs his CDL and medical card, and signs the forms. Each card below answers two questions: can he drive yet, and are the 30-day checks done.";
}

export function HiringPage() {
  const prefill = { name: useQueryParam("name"), phone: useQueryParam("phone"), email: useQueryParam("email") };
  const settings = usePageRead(fetchCanText, [], "");
  const canText = settings.data === true;
  const board = usePageRead(() => readOr("/hiring", readSummaries, BOARD_NOT_READ), [], BOARD_NOT_READ);
  // A failed read of the already-hired list hides the panel.
  const roster = usePageRead(
    () => apiFetch("/hiring?source=roster").then(readSummaries, () => []),
    [],
    "",
  );
  const { reload } = board;
  const created = useCallback(() => void reload(), [reload]);

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Hiring</h1>
          <div className={styles.headerActions}>
            <Link className="button" href="/hiring/paper-forms">
              Paper forms
            </Link>
            <Link className="button" href="/hiring/settings">
              Hiring settings
            </Link>
          </div>
        </div>
        <ExpandableHint short="Send a driver the application link and follow each candidate here." details={hiringHintDetails(canText)} />
      </header>

      <ReadFailure error={board.error} />
      <NewCandidate canText={canText} prefill={prefill} onCreated={created} />
      <CareersPanel />
      {board.data ? <Board applications={board.data} canText={canText} /> : board.loading ? <p className="muted">Loading…</p> : null}
      <RosterPanel applications={roster.data ?? []} />
    </div>
  );
}
