"use client";

// A referrer's panel, the same in the portal and in Refer & earn: the code and link, what
// was earned, who signed up, each commission, the payouts, and where to pay.

import { useEffect, useState, type FormEvent, type ReactNode } from "react";
import { NEW_TAB } from "@/shell/brand";
import { CopyButton } from "@/shell/copy-button";
import { NONE, formatLocalDate } from "@/shell/formats";
import {
  ACCOUNT_NUMBER_REFUSED,
  DISCLOSURE_RULE,
  EXAMPLE_LINE,
  PAYOUT_METHODS,
  REFERRAL_CONTACT_EMAIL,
  TERMS_PATH,
  centsText,
  commissionStatusText,
  daysText,
  looksLikeAccountNumber,
  methodLabel,
  minimumText,
  monthsText,
  payoutDate,
  rateText,
  shareLink,
  type Panel,
  type PayoutMethod,
} from "./referral-model";
import styles from "./portals.module.css";

/** Saves where to pay: the new panel, or the failure's sentence. */
export type SavePayout = (method: PayoutMethod, handle: string) => Promise<{ panel: Panel } | { error: string }>;

const negative = (cents: number | null) => cents !== null && cents < 0;

function Money({ cents }: { cents: number | null }) {
  return <span className={negative(cents) ? styles.negative : undefined}>{centsText(cents)}</span>;
}

function Facts({ rows }: { rows: [string, ReactNode][] }) {
  return (
    <dl className={styles.facts}>
      {rows.map(([term, value]) => (
        <div key={term}>
          <dt>{term}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function PayoutForm({ panel, onSave, onSaved }: { panel: Panel; onSave: SavePayout; onSaved: (panel: Panel) => void }) {
  const [method, setMethod] = useState<PayoutMethod>(panel.payout.method);
  const [handle, setHandle] = useState(panel.payout.handle);
  const [busy, setBusy] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const refused = looksLikeAccountNumber(handle);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy || refused || handle.trim() === "") return;
    setBusy(true);
    setSaved(false);
    setError(null);
    const outcome = await onSave(method, handle.trim());
    setBusy(false);
    if ("error" in outcome) {
      setError(outcome.error);
      return;
    }
    setSaved(true);
    onSaved(outcome.panel);
  }

  return (
    <form className="form" onSubmit={submit}>
      <div className="field">
        <label htmlFor="payout-method">How to pay you</label>
        <select id="payout-method" value={method} disabled={busy} onChange={(event) => setMethod(event.target.value as PayoutMethod)}>
          {PAYOUT_METHODS.map((one) => (
            <option key={one.value} value={one.value}>
              {one.label}
            </option>
          ))}
        </select>
      </div>
      <div className="field">
        <label htmlFor="payout-handle">Email or handle</label>
        <input
          id="payout-handle"
          maxLength={120}
          required
          value={handle}
          disabled={busy}
          aria-invalid={refused || undefined}
          aria-describedby={refused ? "payout-handle-refused" : undefined}
          onChange={(event) => {
            setHandle(event.target.value);
            setSaved(false);
          }}
        />
        {refused && (
          <p id="payout-handle-refused" className="field-error">
            {ACCOUNT_NUMBER_REFUSED}
          </p>
        )}
      </div>
      {error && (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      )}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy || refused || handle.trim() === ""}>
          {busy ? "Saving…" : "Save"}
        </button>
        {saved && (
          <span role="status" className={styles.saved}>
            Saved.
          </span>
        )}
      </div>
    </form>
  );
}

export function ReferralPanel({ panel: first, onSavePayout }: { panel: Panel; onSavePayout: SavePayout }) {
  const [panel, setPanel] = useState(first);
  const [origin, setOrigin] = useState("");
  useEffect(() => setPanel(first), [first]);
  useEffect(() => setOrigin(window.location.origin), []);
  const { program, totals } = panel;
  const rate = rateText(program.ratePercent);
  const months = monthsText(program.windowMonths);
  const hold = daysText(program.holdDays);
  const minimum = minimumText(program.minPayoutCents);
  const link = shareLink(panel, origin);

  return (
    <div className={styles.panel}>
      <header>
        <h1 className="page-title">Your referrals</h1>
        <p className="page-subline">{`You earn ${rate} of what a company you refer pays, for ${months} from its first paid invoice.`}</p>
      </header>

      {panel.suspended && (
        <p className="notice notice-error" role="alert">
          {`Your referrer account is suspended, so your code does not attach new sign-ups. What you have already earned is below. Write to ${REFERRAL_CONTACT_EMAIL} if you think this is a mistake.`}
        </p>
      )}

      <section className="card" aria-labelledby="panel-code">
        <h2 id="panel-code" className="card-title">
          Your code and link
        </h2>
        <div className={styles.copyRow}>
          <span className={styles.copyLabel}>Code</span>
          <code className={styles.code}>{panel.code || NONE}</code>
          <CopyButton text={panel.code} name="Copy your code" copiedMs={2000} />
        </div>
        <div className={styles.copyRow}>
          <span className={styles.copyLabel}>Link</span>
          <code className={styles.code}>{link}</code>
          <CopyButton text={link} name="Copy your link" copiedMs={2000} />
        </div>
      </section>

      <section className="card" aria-labelledby="panel-disclosure">
        <h2 id="panel-disclosure" className="card-title">
          Say that you earn a commission
        </h2>
        <p>{DISCLOSURE_RULE}</p>
        <p>{`For example: “${EXAMPLE_LINE}”`}</p>
        <a href={TERMS_PATH} {...NEW_TAB}>
          Read the program terms
        </a>
      </section>

      <section className="card" aria-labelledby="panel-earned">
        <h2 id="panel-earned" className="card-title">
          What you have earned
        </h2>
        <div className={styles.tiles}>
          <div className={styles.tile}>
            <span className={styles.tileLabel}>Pending</span>
            <strong className={styles.tileFigure}>
              <Money cents={totals.pendingCents} />
            </strong>
            <span className="hint">{`Held for ${hold} after an invoice is paid.`}</span>
          </div>
          <div className={styles.tile}>
            <span className={styles.tileLabel}>Payable</span>
            <strong className={styles.tileFigure}>
              <Money cents={totals.payableCents} />
            </strong>
            <span className="hint">
              {negative(totals.payableCents)
                ? "A refund or chargeback came after a payout. Your next commissions make it up."
                : `Paid by hand once it reaches ${minimum}.`}
            </span>
          </div>
          <div className={styles.tile}>
            <span className={styles.tileLabel}>Paid</span>
            <strong className={styles.tileFigure}>
              <Money cents={totals.paidCents} />
            </strong>
            <span className="hint">Already sent to you.</span>
          </div>
          <div className={styles.tile}>
            <span className={styles.tileLabel}>Earned overall</span>
            <strong className={styles.tileFigure}>
              <Money cents={totals.earnedCents} />
            </strong>
            <span className="hint">All of the above, less refunds.</span>
          </div>
        </div>
      </section>

      <section className="card" aria-labelledby="panel-how">
        <h2 id="panel-how" className="card-title">
          How it works
        </h2>
        <ul className={styles.plainList}>
          <li>A company signs up with your code or your link.</li>
          <li>{`When it pays an invoice, you earn ${rate} of what it paid, excluding tax, for ${months} from its first paid invoice.`}</li>
          <li>{`Each commission is held for ${hold} in case of a refund, then becomes payable. A refund or a chargeback takes back the same share.`}</li>
          <li>{`We pay by hand once your payable total reaches ${minimum}.`}</li>
        </ul>
      </section>

      <section className="card" aria-labelledby="panel-firms">
        <h2 id="panel-firms" className="card-title">
          Who signed up
        </h2>
        <p className="hint">
          The company’s name, whether it subscribes, and the commission you earn from it. That is all you see, and it is what the company
          was told you would see when it signed up.
        </p>
        {panel.firms.length === 0 ? (
          <p className={styles.none}>Nobody has signed up with your code yet.</p>
        ) : (
          <ul className={styles.lines}>
            {panel.firms.map((firm, index) => (
              <li key={`${firm.company}-${index}`} className={styles.line}>
                <strong>{firm.company || NONE}</strong>
                <Facts
                  rows={[
                    ["Signed up", formatLocalDate(firm.signedUpAt)],
                    ["Status", firm.statusWords || NONE],
                    ["First paid", firm.firstPaidAt ? formatLocalDate(firm.firstPaidAt) : "Not yet"],
                    ["Commission to date", <Money key="money" cents={firm.commissionToDateCents} />],
                    ["Window ends", firm.windowEndsAt ? formatLocalDate(firm.windowEndsAt) : "Starts with their first paid invoice"],
                  ]}
                />
              </li>
            ))}
          </ul>
        )}
      </section>

      <section className="card" aria-labelledby="panel-commissions">
        <h2 id="panel-commissions" className="card-title">
          Commissions
        </h2>
        {panel.commissions.length === 0 ? (
          <p className={styles.none}>No commissions yet. One appears here when a company you referred pays an invoice.</p>
        ) : (
          <ul className={styles.lines}>
            {panel.commissions.map((line) => (
              <li key={line.id} className={styles.line}>
                <div className={styles.lineHead}>
                  <strong>{line.company || NONE}</strong>
                  <strong>
                    <Money cents={line.commissionCents} />
                  </strong>
                </div>
                <Facts
                  rows={[
                    ["Date", formatLocalDate(line.date)],
                    ["Rate", rateText(line.ratePercent)],
                    ...(line.reversedCents !== null && line.reversedCents > 0
                      ? ([["Taken back", centsText(line.reversedCents)]] as [string, ReactNode][])
                      : []),
                    ["Status", commissionStatusText(line)],
                  ]}
                />
              </li>
            ))}
          </ul>
        )}
      </section>

      {panel.payouts.length > 0 && (
        <section className="card" aria-labelledby="panel-payouts">
          <h2 id="panel-payouts" className="card-title">
            Paid to you
          </h2>
          <div className="table-wrap">
            <table className="table">
              <thead>
                <tr>
                  <th scope="col">Amount</th>
                  <th scope="col">Sent on</th>
                  <th scope="col">By</th>
                </tr>
              </thead>
              <tbody>
                {panel.payouts.map((payout, index) => (
                  <tr key={`${payout.paidOn}-${index}`}>
                    <td>
                      <Money cents={payout.amountCents} />
                    </td>
                    <td>{payoutDate(payout.paidOn)}</td>
                    <td>{methodLabel(payout.method)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      )}

      <section className="card" aria-labelledby="panel-payout">
        <h2 id="panel-payout" className="card-title">
          Where to pay you
        </h2>
        <p className="hint">
          Where to send your money. We pay by hand and we only need an email address or a handle: never give a card or bank account number
          here, because we do not store those.
        </p>
        <PayoutForm panel={panel} onSave={onSavePayout} onSaved={setPanel} />
      </section>
    </div>
  );
}
