"use client";

// The QuickBooks card: the connection to QuickBooks Online that the Reconcile tab of
// Financials reads, connecting it through Intuit's page (never inside the desktop
// program), disconnecting it, and the bank account whose register is reconciled.

import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import {
  NOT_AVAILABLE,
  accountOption,
  isExpired,
  isMissingRoute,
  isUsable,
  quickbooksAccounts,
  quickbooksCard,
  quickbooksConnectAddress,
  quickbooksReturn,
  readQuickBooksStatus,
  stripQuickbooksReturn,
  type QuickBooksAccount,
  type QuickBooksStatus,
} from "@/financials/reconcile-model";
import { refusalText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { SubmitButton } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { landOnSection } from "@/shell/section-landing";
import { useShell } from "@/shell/shell-context";
import { SettingSection, useChange } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

export const QUICKBOOKS_SECTION = "settings-quickbooks";

const HINT = {
  short: "Connects QuickBooks Online, so the bank account can be reconciled here.",
  details:
    "The Reconcile tab under Financials reads the QuickBooks register of the company’s bank account for a month and puts it beside the bank’s own lines, the ones uploaded on the Bank tab: what matched, what is only in the bank and what is only in QuickBooks, each to be closed with a reason. Nothing is ever written to QuickBooks.",
};

export const QUICKBOOKS_TEXTS = {
  adminOnly: "Connecting QuickBooks and choosing its bank account are for an administrator.",
  unreadable: "The answer about the QuickBooks connection could not be read.",
  failed: "Could not read the QuickBooks connection. Check the connection and try again.",
  noStatusTitle: "Where this fleet stands with QuickBooks could not be read",
  noStatusText: "Nothing has been disconnected by that. Try again in a moment.",
  desktopConnect:
    "Intuit’s page does not open inside Vantrelle Desktop. Connect QuickBooks from the website in a web browser, on its Settings page: this card shows the connection once it is made.",
  desktopReconnect:
    "Intuit’s page does not open inside Vantrelle Desktop. To connect QuickBooks again, use the website in a web browser, on its Settings page: this card shows the new connection once it is made.",
  badAddress: "The address of Intuit’s page could not be used, so nothing was opened. Try again.",
  notOpened: "Intuit’s page could not be opened. Try again.",
  connected: "QuickBooks is connected.",
  disconnectQuestion: "Disconnect QuickBooks? The Reconcile tab stops reading it until it is connected again. The reasons already given for discrepancies stay.",
  disconnected: "QuickBooks is disconnected. The reasons already given for discrepancies stay.",
  notDisconnected: "QuickBooks was not disconnected. Try again.",
  readingAccounts: "Reading the bank accounts from QuickBooks…",
  accountsFailed: "The bank accounts could not be read from QuickBooks. Try again.",
  noAccounts: "QuickBooks lists no bank account for this company.",
  accountHint: "The account whose QuickBooks register is put beside the bank’s lines from the Bank tab.",
  accountNotSaved: "The bank account was not saved. Try again.",
} as const;

export const accountSavedText = (name: string) => `The bank account to reconcile is saved: ${name}.`;

async function readStatus(): Promise<QuickBooksStatus> {
  let answer: unknown;
  try {
    answer = await apiFetch("/quickbooks/status");
  } catch (error) {
    throw new Error(isMissingRoute(error) ? NOT_AVAILABLE : refusalText(error, QUICKBOOKS_TEXTS.failed));
  }
  const status = readQuickBooksStatus(answer);
  if (!status) throw new Error(QUICKBOOKS_TEXTS.unreadable);
  return status;
}

/** Whether the card offers connecting: no status yet, or configured and not usable or with a problem. */
export function offersConnecting(status: QuickBooksStatus | null, now: number): boolean {
  return !status || (status.configured && (!isUsable(status, now) || status.lastError !== null));
}

/** Whether a status read again says a connection was made since the one before. */
export function newlyConnected(before: QuickBooksStatus, after: QuickBooksStatus, now: number): boolean {
  if (!isUsable(after, now)) return false;
  return !isUsable(before, now) || before.connectedAt !== after.connectedAt;
}

type Picker =
  | { phase: "closed" }
  | { phase: "reading" }
  | { phase: "failed"; message: string }
  | { phase: "empty" }
  | { phase: "choosing"; accounts: QuickBooksAccount[]; choice: string };

export function QuickBooksCard({ admin }: SectionProps) {
  if (!admin) {
    return (
      <SettingSection id={QUICKBOOKS_SECTION} title="QuickBooks — the books against the bank">
        <p className="muted">{QUICKBOOKS_TEXTS.adminOnly}</p>
      </SettingSection>
    );
  }
  return <QuickBooksConnection />;
}

function QuickBooksConnection() {
  const { desktop } = useShell();
  const change = useChange();
  const status = usePageRead(readStatus, [], QUICKBOOKS_TEXTS.failed);
  const [picker, setPicker] = useState<Picker>({ phase: "closed" });
  const pickerTicket = useRef(0);
  const autoOpened = useRef(false);
  const selectId = useId();
  const known = useRef<QuickBooksStatus | null>(null);
  known.current = status.data;
  const running = useRef<string | null>(null);
  running.current = change.running;

  // Back from the service's connection page: say how it went, and take its words out of the address.
  useEffect(() => {
    const query = window.location.search;
    if (!new URLSearchParams(query).has("quickbooks")) return;
    const back = quickbooksReturn(query);
    if (back) change.say(back.sentence, back.tone === "ok" ? "success" : "warning");
    window.history.replaceState(null, "", `${window.location.pathname}${stripQuickbooksReturn(query)}${window.location.hash}`);
    landOnSection(QUICKBOOKS_SECTION);
  }, []);

  // The connection is made in a web browser: coming back to the window reads it again.
  useEffect(() => {
    if (!desktop) return;
    const onFocus = async () => {
      const before = known.current;
      if (running.current !== null || !offersConnecting(before, Date.now())) return;
      const after = await status.reload();
      if (before && after && newlyConnected(before, after, Date.now())) change.say(QUICKBOOKS_TEXTS.connected);
    };
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [desktop]);

  // A page the browser brings back from its cache has no request running any more.
  useEffect(() => {
    const onShow = (event: PageTransitionEvent) => {
      if (event.persisted) change.reset();
    };
    window.addEventListener("pageshow", onShow);
    return () => window.removeEventListener("pageshow", onShow);
  }, []);

  const openPicker = async () => {
    const mine = ++pickerTicket.current;
    setPicker({ phase: "reading" });
    try {
      const accounts = quickbooksAccounts(await apiFetch("/quickbooks/bank-accounts"));
      if (mine !== pickerTicket.current) return;
      const current = known.current?.bankAccount?.id ?? null;
      const choice = current ?? (accounts.length === 1 ? accounts[0].id : "");
      setPicker(accounts.length === 0 ? { phase: "empty" } : { phase: "choosing", accounts, choice });
    } catch (error) {
      if (mine === pickerTicket.current) setPicker({ phase: "failed", message: refusalText(error, QUICKBOOKS_TEXTS.accountsFailed) });
    }
  };
  const closePicker = () => {
    pickerTicket.current++;
    setPicker({ phase: "closed" });
  };

  const current = status.data;
  useEffect(() => {
    if (autoOpened.current || !current) return;
    if (current.configured && current.connected && !isExpired(current, Date.now()) && !current.bankAccount) {
      autoOpened.current = true;
      void openPicker();
    }
  }, [current]);

  const connect = () =>
    void change.run(
      "connect",
      async () => {
        const address = quickbooksConnectAddress(await apiFetch("/quickbooks/connect", { method: "POST" }));
        if (!address) throw new Error(QUICKBOOKS_TEXTS.badAddress);
        window.location.assign(address);
        return null;
      },
      (error) => (error instanceof ApiError ? refusalText(error, QUICKBOOKS_TEXTS.notOpened) : error instanceof Error && error.message === QUICKBOOKS_TEXTS.badAddress ? error.message : QUICKBOOKS_TEXTS.notOpened),
    );

  const disconnect = () => {
    if (!window.confirm(QUICKBOOKS_TEXTS.disconnectQuestion)) return;
    void change.run(
      "disconnect",
      async () => {
        await apiFetch("/quickbooks/disconnect", { method: "POST" });
        closePicker();
        return QUICKBOOKS_TEXTS.disconnected;
      },
      (error) => refusalText(error, QUICKBOOKS_TEXTS.notDisconnected),
    ).then(() => status.reload());
  };

  const saveAccount = (event: FormEvent) => {
    event.preventDefault();
    if (picker.phase !== "choosing") return;
    const account = picker.accounts.find((one) => one.id === picker.choice);
    if (!account || account.id === current?.bankAccount?.id) return;
    void change.run(
      "account",
      async () => {
        await apiFetch("/quickbooks/bank-account", { method: "PUT", body: JSON.stringify({ accountId: account.id }) });
        closePicker();
        void status.reload();
        return accountSavedText(account.name);
      },
      (error) => refusalText(error, QUICKBOOKS_TEXTS.accountNotSaved),
    );
  };

  const busy = change.running !== null;
  const connectControl = (again: boolean, primary: boolean) =>
    desktop ? (
      <p>{again ? QUICKBOOKS_TEXTS.desktopReconnect : QUICKBOOKS_TEXTS.desktopConnect}</p>
    ) : (
      <button type="button" className={`button ${primary ? "button-primary" : "button-secondary"}`} disabled={busy} onClick={connect}>
        {change.running === "connect" ? "Opening Intuit…" : again ? "Connect again" : "Connect QuickBooks"}
      </button>
    );

  const card = current ? quickbooksCard(current, Date.now(), fleetTimezone()) : null;
  return (
    <SettingSection id={QUICKBOOKS_SECTION} title="QuickBooks — the books against the bank" hint={HINT} error={change.error ?? status.error} notice={change.notice}>
      {status.loading && !current ? <p className="muted">Loading…</p> : null}
      {!status.loading && !current ? (
        <div className="error-state">
          <h3 className="state-title">{QUICKBOOKS_TEXTS.noStatusTitle}</h3>
          <p>{QUICKBOOKS_TEXTS.noStatusText}</p>
          <button type="button" className="button button-primary" onClick={() => void status.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {current && card ? (
        <div className={styles.state}>
          <p className={card.kind === "connected" && current.environment === "sandbox" ? styles.headlineAmber : styles.headline}>{card.headline}</p>
          {card.kind === "not-connected" && card.problem ? <p className={styles.amberText}>{card.problem}</p> : null}
          {card.sandboxNote ? <p className={styles.amberText}>{card.sandboxNote}</p> : null}
          {card.lines.map((line) => (
            <p key={line}>{line}</p>
          ))}
          {card.kind === "connected" && card.problem ? <p className={styles.amberText}>{card.problem}</p> : null}
          {card.kind === "not-connected" ? connectControl(false, true) : null}
        </div>
      ) : null}
      {current && card?.kind === "connected" ? (
        <>
          <div className={styles.block}>
            <p className={styles.headline}>Bank account to reconcile</p>
            {current.bankAccount ? <p>{current.bankAccount.name}</p> : <p className={styles.amberText}>None chosen yet.</p>}
            {picker.phase === "closed" ? (
              <div>
                <button type="button" className={`button ${current.bankAccount ? "button-secondary" : "button-primary"}`} disabled={busy} onClick={() => void openPicker()}>
                  {current.bankAccount ? "Change the account" : "Choose the bank account"}
                </button>
              </div>
            ) : null}
            {picker.phase === "reading" ? (
              <p className="muted" role="status">
                {QUICKBOOKS_TEXTS.readingAccounts}
              </p>
            ) : null}
            {picker.phase === "failed" ? (
              <div className={styles.actions}>
                <p className="notice notice-error" role="alert">
                  {picker.message}
                </p>
                <button type="button" className="button" onClick={() => void openPicker()}>
                  Try again
                </button>
                <button type="button" className="button button-quiet" onClick={closePicker}>
                  Cancel
                </button>
              </div>
            ) : null}
            {picker.phase === "empty" ? (
              <div className={styles.actions}>
                <p>{QUICKBOOKS_TEXTS.noAccounts}</p>
                <button type="button" className="button button-quiet" onClick={closePicker}>
                  Cancel
                </button>
              </div>
            ) : null}
            {picker.phase === "choosing" ? (
              <form className={styles.form} onSubmit={saveAccount}>
                <div className="field">
                  <label htmlFor={selectId}>Bank account in QuickBooks</label>
                  <select id={selectId} aria-describedby={`${selectId}-hint`} value={picker.choice} onChange={(event) => setPicker({ ...picker, choice: event.target.value })}>
                    <option value="">Choose the account</option>
                    {picker.accounts.map((account) => (
                      <option key={account.id} value={account.id}>
                        {accountOption(account)}
                      </option>
                    ))}
                  </select>
                  <p id={`${selectId}-hint`} className="hint">
                    {QUICKBOOKS_TEXTS.accountHint}
                  </p>
                </div>
                <SubmitButton busy={change.running === "account"} busyLabel="Saving…" disabled={busy || picker.choice === "" || picker.choice === current.bankAccount?.id}>
                  Save
                </SubmitButton>
                {current.bankAccount ? (
                  <button type="button" className="button button-quiet" disabled={change.running === "account"} onClick={closePicker}>
                    Cancel
                  </button>
                ) : null}
              </form>
            ) : null}
          </div>
          <div className={styles.actions}>
            {card.reconnect ? connectControl(true, card.reconnect === "needed") : null}
            <button type="button" className="button button-secondary" disabled={busy} onClick={disconnect}>
              {change.running === "disconnect" ? "Disconnecting…" : "Disconnect"}
            </button>
          </div>
        </>
      ) : null}
    </SettingSection>
  );
}
