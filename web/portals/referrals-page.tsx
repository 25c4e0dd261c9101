"use client";

// Refer & earn (/referrals): a fleet user's own referral panel, or the invitation to join
// the programme with the figures of today.

import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { NEW_TAB, PRODUCT_NAME } from "@/shell/brand";
import { refusalText } from "@/shell/error-text";
import { usePageRead } from "@/shell/page-read";
import { ReferralPanel, type SavePayout } from "./referral-panel";
import {
  DISCLOSURE_RULE,
  TERMS_PATH,
  TERMS_VERSION,
  daysText,
  minimumText,
  monthsText,
  rateText,
  readInAppAnswer,
  readPanel,
  type Figures,
  type InAppAnswer,
} from "./referral-model";
import styles from "./portals.module.css";

const LOAD_FAILED = "Could not load your referrals.";

async function readReferrals(): Promise<InAppAnswer> {
  try {
    return readInAppAnswer(await apiFetch("/referrals/panel"));
  } catch (failure) {
    throw new Error(refusalText(failure, LOAD_FAILED));
  }
}

function Invitation({ program, onJoined }: { program: Figures; onJoined: (answer: InAppAnswer) => void }) {
  const [accepted, setAccepted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function join() {
    if (busy || !accepted) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await apiFetch("/referrals/activate", { method: "POST", body: JSON.stringify({ acceptTerms: true, termsVersion: TERMS_VERSION }) });
      onJoined({ active: true, panel: readPanel(answer) });
    } catch (failure) {
      setError(refusalText(failure, "Could not start that just now."));
      setBusy(false);
    }
  }

  return (
    <section className={`card ${styles.invitation}`} aria-labelledby="invitation-title">
      <h1 id="invitation-title" className="page-title">
        Refer &amp; earn
      </h1>
      <p>{`Know another trucking company that should be on ${PRODUCT_NAME}? Send it your link. When it pays, you earn ${rateText(program.ratePercent)} of what it paid, excluding tax, for ${monthsText(program.windowMonths)} from its first paid invoice.`}</p>
      <p>{`Each commission is held for ${daysText(program.holdDays)} in case of a refund, and we pay by hand once your payable total reaches ${minimumText(program.minPayoutCents)}. You see the company’s name, whether it subscribes and the commission you earn from it, and nothing else. Your own company sees nothing about this.`}</p>
      <p className="notice notice-warning">{DISCLOSURE_RULE}</p>
      <label className={styles.check}>
        <input type="checkbox" required checked={accepted} disabled={busy} onChange={(event) => setAccepted(event.target.checked)} />
        <span>I have read and accept the program terms.</span>
      </label>
      <a href={TERMS_PATH} {...NEW_TAB}>
        Read the program terms
      </a>
      {error && (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      )}
      <div>
        <button type="button" className="button button-primary" disabled={busy || !accepted} onClick={() => void join()}>
          {busy ? "One moment…" : "Start referring"}
        </button>
      </div>
    </section>
  );
}

export function ReferralsPage() {
  const read = usePageRead(readReferrals, [], LOAD_FAILED);

  const savePayout: SavePayout = async (method, handle) => {
    try {
      const answer = await apiFetch("/referrals/payout", { method: "PUT", body: JSON.stringify({ method, handle }) });
      return { panel: readPanel(answer) };
    } catch (failure) {
      return { error: refusalText(failure, "Could not save that just now.") };
    }
  };

  return (
    <div className="page">
      {read.data === null && read.error !== null && (
        <div className="error-state" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-primary" onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      )}
      {read.data === null && read.error === null && <p role="status">Loading…</p>}
      {read.data?.active === false && <Invitation program={read.data.program} onJoined={read.replace} />}
      {read.data?.active === true && <ReferralPanel panel={read.data.panel} onSavePayout={savePayout} />}
    </div>
  );
}
