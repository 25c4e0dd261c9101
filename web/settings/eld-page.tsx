"use client";

// "/settings/eld": the carrier's own Motive account, connected with an API key, so that
// trucks, drivers, inspections and hours arrive by themselves. The key is stored,
// replaced and forgotten here, and a full fetch asked for.

import Link from "next/link";
import { useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { refusalText } from "@/shell/error-text";
import { formatFleetDateTime } from "@/shell/formats";
import { Field, SubmitButton } from "@/shell/form-kit";
import { ELD_TEXTS, hasKey, linkState, readMotiveLink, type MotiveLink } from "./eld-model";
import { post, useChange, useSetting } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "Connect your own Motive account so trucks and drivers arrive automatically.",
  details:
    "Your own Motive account, so your vehicles, drivers, inspection reports and hours arrive here on their own. It is your key and only yours — nothing on this platform reads another company’s ELD account, and nothing here is shared with anybody else.",
};

const FETCH_HINT = {
  short: "Pulls the last two weeks from Motive again.",
  details:
    "Vehicles, drivers, odometers, faults, trailers, inspection reports and fuel — the last two weeks of each. Use it after a key changes or a connection has been down. “Last worked” above is stamped only every few minutes, so it may not move right away.",
};

const KEY_HINT = {
  short: "Paste the key from Motive Fleet, under Admin → API.",
  details:
    "In Motive Fleet, under Admin → API. Copy the whole key and paste it here. It is checked against Motive before it is stored, so a key that has been mistyped is refused here rather than discovered next week as a sync that produced nothing.",
};

function readLink(answer: unknown): MotiveLink {
  const link = readMotiveLink(answer);
  if (!link) throw new Error(ELD_TEXTS.readFailed);
  return link;
}

export function EldPage() {
  const setting = useSetting("/settings/motive", readLink, (error) => refusalText(error, ELD_TEXTS.readFailed));
  const change = useChange();
  const [key, setKey] = useState("");
  const [replacing, setReplacing] = useState(false);
  const [asking, setAsking] = useState(false);
  const link = setting.value;

  const connect = (event: FormEvent) => {
    event.preventDefault();
    const apiKey = key.trim();
    if (!apiKey) return;
    void change.run(
      "connect",
      async () => {
        await post("/settings/motive", { apiKey });
        setKey("");
        setReplacing(false);
        return ELD_TEXTS.connected;
      },
      (error) => refusalText(error, ELD_TEXTS.notSaved),
    ).then((done) => {
      if (done) void setting.reload();
    });
  };

  const fetchAgain = () =>
    void change.run(
      "fetch",
      async () => {
        const answer = await post("/settings/motive/resync", {});
        const message = answer && typeof answer === "object" ? (answer as { message?: unknown }).message : null;
        return typeof message === "string" && message.trim() ? message.trim() : ELD_TEXTS.fetched;
      },
      (error) => refusalText(error, ELD_TEXTS.notFetched),
    ).then(() => setting.reload());

  const disconnect = () =>
    void change.run(
      "disconnect",
      async () => {
        await apiFetch("/settings/motive", { method: "DELETE" });
        setAsking(false);
        return ELD_TEXTS.disconnected;
      },
      (error) => refusalText(error, ELD_TEXTS.notDisconnected),
    ).then((done) => {
      if (done) void setting.reload();
    });

  const openOnly = (open: () => void) => {
    change.fail(null);
    change.say(null);
    open();
  };

  // Saving a key or disconnecting holds every other button.
  const holding = change.running === "connect" || change.running === "disconnect";
  const state = link ? linkState(link) : null;
  return (
    <div className="page page-narrow">
      <Link href="/settings" className="back-link">
        ← Settings
      </Link>
      <header className="page-header">
        <h1 className="page-title">Motive (ELD) connection</h1>
        <ExpandableHint short={HINT.short} details={HINT.details} />
      </header>

      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p>{ELD_TEXTS.adminsJob}</p> : null}
      {!setting.refused && (change.error ?? setting.error) ? (
        <p className="notice notice-error" role="alert">
          {change.error ?? setting.error}
        </p>
      ) : null}
      {!setting.refused && change.notice ? (
        <p className="notice notice-success" role="status">
          {change.notice.text}
        </p>
      ) : null}
      {!setting.loading && !setting.data ? (
        <section className="error-state" aria-labelledby="eld-unread">
          <h2 id="eld-unread" className="state-title">
            {ELD_TEXTS.noLinkTitle}
          </h2>
          <p>{ELD_TEXTS.noLinkText}</p>
          <button type="button" className="button button-primary" onClick={() => void setting.reload()}>
            Try again
          </button>
        </section>
      ) : null}

      {link && state ? (
        <section className={`card ${styles.section}`} aria-labelledby="eld-state">
          <h2 id="eld-state" className={state.amber ? `card-title ${styles.headlineAmber}` : "card-title"}>
            {state.headline}
          </h2>
          <p>{state.explanation}</p>

          {hasKey(link) ? (
            <>
              <dl className={styles.facts}>
                <dt>Key on file</dt>
                <dd>{link.maskedKey ?? "••••"}</dd>
                <dt>Connected</dt>
                <dd>{formatFleetDateTime(link.connectedAt)}</dd>
                <dt>Last worked</dt>
                <dd>{formatFleetDateTime(link.lastSyncAt)}</dd>
              </dl>
              <div className={styles.change}>
                <button type="button" className="button button-secondary" disabled={change.running !== null} onClick={fetchAgain}>
                  {change.running === "fetch" ? "Fetching from Motive…" : "Fetch everything again"}
                </button>
                <ExpandableHint short={FETCH_HINT.short} details={FETCH_HINT.details} />
              </div>
            </>
          ) : null}

          {!hasKey(link) || replacing ? (
            <form className={styles.formStack} onSubmit={connect}>
              <div className={styles.form}>
                <Field label="Motive API key" className={styles.wideField}>
                  {(control) => (
                    <input
                      {...control}
                      type="password"
                      autoComplete="off"
                      autoCapitalize="off"
                      autoCorrect="off"
                      spellCheck={false}
                      placeholder="Paste the key"
                      value={key}
                      onChange={(event) => setKey(event.target.value)}
                    />
                  )}
                </Field>
                <SubmitButton busy={change.running === "connect"} busyLabel="Checking with Motive…" disabled={holding || key.trim() === ""}>
                  Connect
                </SubmitButton>
                {replacing ? (
                  <button
                    type="button"
                    className="button button-quiet"
                    disabled={holding}
                    onClick={() =>
                      openOnly(() => {
                        setReplacing(false);
                        setKey("");
                      })
                    }
                  >
                    Cancel
                  </button>
                ) : null}
              </div>
              <ExpandableHint short={KEY_HINT.short} details={KEY_HINT.details} />
            </form>
          ) : null}

          {hasKey(link) && !replacing && !asking ? (
            <div className={styles.actions}>
              <button type="button" className="button button-secondary" disabled={holding} onClick={() => openOnly(() => setReplacing(true))}>
                Replace the key
              </button>
              <button type="button" className="button button-danger" disabled={holding} onClick={() => openOnly(() => setAsking(true))}>
                Disconnect
              </button>
            </div>
          ) : null}

          {hasKey(link) && asking ? (
            <div className={styles.question} role="group" aria-labelledby="eld-disconnect">
              <h3 id="eld-disconnect" className={styles.questionTitle}>
                Disconnect Motive?
              </h3>
              <p>
                New vehicles, drivers, inspection reports, fault codes and hours stop arriving from your ELD. Anything that is already here <strong>stays exactly where it is</strong> — those
                inspection reports are part of your own operating record, and 49 CFR 396.11 requires them on file for three months.
              </p>
              <p>The key is forgotten, so reconnecting means pasting it in again. It can be pasted back at any time.</p>
              <div className={styles.actions}>
                <button type="button" className="button button-danger" disabled={holding} onClick={disconnect}>
                  {change.running === "disconnect" ? "Disconnecting…" : "Yes, disconnect"}
                </button>
                <button type="button" className="button" disabled={holding} onClick={() => openOnly(() => setAsking(false))}>
                  Keep it connected
                </button>
              </div>
            </div>
          ) : null}
        </section>
      ) : null}
    </div>
  );
}
