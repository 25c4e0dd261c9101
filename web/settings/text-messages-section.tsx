"use client";

// Text messages: pairing the fleet's own Android phone (Corvessa) with the service by a
// QR code, whether the phone is online, whether form and tutorial notices are texted
// too, and a test text. The page asks every few seconds whether the phone has scanned
// the code, and where a test text stands; a user's action drops the answers of asks
// still out, so that an older answer never overwrites what the action left.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { Field } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { QrCode, qrMatrix } from "@/shell/qr-code";
import type { SectionProps } from "./settings-sections";
import { SettingSection, post, useChange } from "./setting-section";
import {
  CONNECT_STEPS,
  MOST_NUMBER_CHARACTERS,
  OFFLINE_NOTE,
  PAIRING_PATH,
  PAIRING_POLL_MS,
  SCAN_HERE,
  TEST_ASKS,
  TEST_PATH,
  TEST_POLL_MS,
  TEXT_MESSAGES_PATH,
  TEXT_TEXTS,
  codeLive,
  connectAction,
  connectedLine,
  expiryText,
  newlyConnected,
  pairingHeading,
  phoneLine,
  readTestText,
  readTextPhoneStatus,
  refusedText,
  stateLine,
  switchSavedText,
  testHeading,
  testPath,
  type TestText,
  type TextPhoneStatus,
} from "./text-messages-model";
import styles from "./settings.module.css";

const HINT = {
  short: "Texts to drivers go out from the fleet’s own Android phone.",
  details:
    "Texts to drivers — urgent messages, weigh-station warnings, application links and the texts sent from the Calls & SMS page — go out from the fleet’s own Android phone, running the Corvessa app with its SIM card, so drivers see the fleet’s own number. The phone has to stay on, charged and online.",
};

export function TextMessagesSection({ admin }: SectionProps) {
  if (!admin) {
    return (
      <SettingSection id="settings-text-messages" title="Text messages" hint={HINT}>
        <p className="muted">{TEXT_TEXTS.adminsOnly}</p>
      </SettingSection>
    );
  }
  return <PhoneSection />;
}

async function readStatus(): Promise<TextPhoneStatus> {
  let answer: unknown;
  try {
    answer = await apiFetch(TEXT_MESSAGES_PATH);
  } catch (error) {
    throw new Error(refusalText(error, TEXT_TEXTS.readFailed));
  }
  const status = readTextPhoneStatus(answer);
  if (!status) throw new Error(TEXT_TEXTS.readFailed);
  return status;
}

function usePageVisible(): boolean {
  const [visible, setVisible] = useState(true);
  useEffect(() => {
    const changed = () => setVisible(document.visibilityState === "visible");
    changed();
    document.addEventListener("visibilitychange", changed);
    return () => document.removeEventListener("visibilitychange", changed);
  }, []);
  return visible;
}

interface TestState {
  text: TestText;
  asks: number;
  /** Why asking stopped, once an ask failed. */
  failure: string | null;
}

class UnreadableTest extends Error {}

function PhoneSection() {
  const status = usePageRead(readStatus, [], TEXT_TEXTS.readFailed);
  const change = useChange();
  const visible = usePageVisible();
  const [now, setNow] = useState(() => Date.now());
  const [checkingStopped, setCheckingStopped] = useState(false);
  const [test, setTest] = useState<TestState | null>(null);
  const [number, setNumber] = useState("");
  const [switching, setSwitching] = useState<boolean | null>(null);
  // Asks out are dropped once a user's action has run since they went.
  const asks = useRef(0);
  const [pairingRound, setPairingRound] = useState(0);
  const [testRound, setTestRound] = useState(0);
  const pairingOut = useRef(false);
  const testOut = useRef(false);
  const shown = useRef<TextPhoneStatus | null>(null);
  const current = status.data;
  shown.current = current;

  const pairing = current?.pairing ?? null;
  const live = codeLive(pairing, now);
  const drawable = pairing !== null && qrMatrix(pairing.qrData) !== null;
  const idle = change.running === null;

  // The panel turns to the expired sentence when the code runs out.
  useEffect(() => {
    if (!pairing || !live) return;
    const timer = window.setTimeout(() => setNow(Date.now()), Math.max(0, Date.parse(pairing.expiresAt) - Date.now() + 100));
    return () => window.clearTimeout(timer);
  }, [pairing, live]);

  const checking = live && drawable && visible && !checkingStopped && idle;
  useEffect(() => {
    if (!checking || pairingOut.current) return;
    const timer = window.setTimeout(async () => {
      const mine = asks.current;
      pairingOut.current = true;
      try {
        const next = readTextPhoneStatus(await apiFetch(TEXT_MESSAGES_PATH));
        if (mine !== asks.current) return;
        if (!next) return change.fail(TEXT_TEXTS.pollUnreadable);
        const before = shown.current;
        status.replace(next);
        setNow(Date.now());
        if (before && newlyConnected(before, next)) change.say(TEXT_TEXTS.connected);
      } catch (error) {
        if (mine !== asks.current) return;
        setCheckingStopped(true);
        change.fail(refusalText(error, TEXT_TEXTS.pollFailed));
      } finally {
        pairingOut.current = false;
        setPairingRound((round) => round + 1);
      }
    }, PAIRING_POLL_MS);
    return () => window.clearTimeout(timer);
    // Each answer schedules the next ask.
  }, [checking, pairingRound]);

  const askingTest = test !== null && test.text.pending && test.failure === null && test.asks < TEST_ASKS && visible && idle;
  useEffect(() => {
    if (!askingTest || !test || testOut.current) return;
    const id = test.text.id;
    const timer = window.setTimeout(async () => {
      const mine = asks.current;
      testOut.current = true;
      try {
        const next = readTestText(await apiFetch(testPath(id)));
        if (mine !== asks.current) return;
        setTest((held) => (held && held.text.id === id ? (next ? { ...held, text: next, asks: held.asks + 1 } : { ...held, failure: TEXT_TEXTS.askFailed }) : held));
      } catch (error) {
        if (mine !== asks.current) return;
        setTest((held) => (held && held.text.id === id ? { ...held, failure: refusalText(error, TEXT_TEXTS.askFailed) } : held));
      } finally {
        testOut.current = false;
        setTestRound((round) => round + 1);
      }
    }, TEST_POLL_MS);
    return () => window.clearTimeout(timer);
  }, [askingTest, testRound]);

  /** Runs a change whose answer is the new status; an answer that does not read is read again. */
  const act = (name: string, request: () => Promise<unknown>, fallback: string, done: () => string | null = () => null) => {
    asks.current++;
    return change.run(
      name,
      async () => {
        const next = readTextPhoneStatus(await request());
        if (next) status.replace(next);
        else await status.reload();
        setNow(Date.now());
        return done();
      },
      (error) => refusalText(error, fallback),
    );
  };

  const connect = (question: string | null) => {
    if (question && !window.confirm(question)) return;
    setCheckingStopped(false);
    void act("connect", () => apiFetch(PAIRING_PATH, { method: "POST" }), TEXT_TEXTS.noCode);
  };
  const cancel = () => void act("cancel", () => apiFetch(PAIRING_PATH, { method: "DELETE" }), TEXT_TEXTS.notCanceled);
  const disconnect = () => {
    if (!window.confirm(TEXT_TEXTS.disconnectQuestion)) return;
    void act("disconnect", () => apiFetch(TEXT_MESSAGES_PATH, { method: "DELETE" }), TEXT_TEXTS.notDisconnected, () => {
      setTest(null);
      return TEXT_TEXTS.disconnected;
    });
  };
  const flip = (on: boolean) => {
    setSwitching(on);
    void act("switch", () => apiFetch(TEXT_MESSAGES_PATH, { method: "PATCH", body: JSON.stringify({ textNewItems: on }) }), TEXT_TEXTS.switchFailed, () => switchSavedText(on)).finally(() => setSwitching(null));
  };
  const checkAgain = () => {
    change.fail(null);
    setCheckingStopped(false);
  };
  const sendTest = (event: FormEvent) => {
    event.preventDefault();
    const to = number.trim();
    if (to === "") return;
    asks.current++;
    setTest(null);
    void change.run(
      "test",
      async () => {
        const text = readTestText(await post(TEST_PATH, { to }));
        if (!text) throw new UnreadableTest();
        setTest({ text, asks: 0, failure: null });
        return null;
      },
      (error) => (error instanceof UnreadableTest ? TEXT_TEXTS.testUnreadable : refusalText(error, TEXT_TEXTS.testFailed)),
    );
  };

  const busy = !idle;
  const connected = current?.state === "connected";
  const line = current ? stateLine(current) : null;
  // Beside a code that can be scanned the instruction is said once.
  const codeInstruction = live && drawable ? (current ? pairingHeading(current)?.instruction : null) ?? SCAN_HERE : null;
  const action = current ? connectAction(current, pairing !== null) : null;
  const panel = current && (current.state === "pairing" || (connected && pairing)) ? (
    <PairingPanel
      status={current}
      live={live}
      drawable={drawable}
      instruction={codeInstruction}
      busy={busy}
      running={change.running}
      stopped={checkingStopped}
      onNewCode={() => connect(null)}
      onCancel={cancel}
      onCheckAgain={checkAgain}
    />
  ) : null;

  return (
    <SettingSection id="settings-text-messages" title="Text messages" hint={HINT} error={change.error ?? status.error} notice={change.notice}>
      {status.loading && !current ? <p className="muted">Loading…</p> : null}
      {!status.loading && !current ? (
        <div className="error-state">
          <h3 className="state-title">{TEXT_TEXTS.noStatusTitle}</h3>
          <p>{TEXT_TEXTS.noStatusText}</p>
          <button type="button" className="button button-primary" onClick={() => void status.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {line && line.text !== codeInstruction ? <p className={line.amber ? styles.headlineAmber : styles.headline}>{line.text}</p> : null}
      {current?.state === "not_connected" && action ? (
        <div className={styles.state}>
          <ol className={styles.steps}>
            {CONNECT_STEPS.map((step) => (
              <li key={step}>{step}</li>
            ))}
          </ol>
          <div>
            <button type="button" className="button button-primary" disabled={busy} onClick={() => connect(action.question)}>
              {change.running === "connect" ? "Making a code…" : action.label}
            </button>
          </div>
        </div>
      ) : null}
      {current?.state === "pairing" ? panel : null}
      {current && connected && action ? (
        <div className={styles.block}>
          <p className={styles.headline}>{phoneLine(current.phone, Date.now(), fleetTimezone())}</p>
          {current.phone?.online === false ? <p>{OFFLINE_NOTE}</p> : null}
          {connectedLine(current, fleetTimezone()) ? <p className="hint">{connectedLine(current, fleetTimezone())}</p> : null}
          {current.refusedAt ? (
            <p className={styles.headlineAmber} role="alert">
              {refusedText(current.refusedAt, pairing !== null, fleetTimezone())}
            </p>
          ) : null}
          {panel}
          <div className={styles.actions}>
            {!pairing ? (
              <button type="button" className={`button ${current.refusedAt ? "button-primary" : "button-secondary"}`} disabled={busy} onClick={() => connect(action.question)}>
                {change.running === "connect" ? "Making a code…" : action.label}
              </button>
            ) : null}
            <button type="button" className="button button-secondary" disabled={busy} onClick={disconnect}>
              {change.running === "disconnect" ? "Disconnecting…" : "Disconnect"}
            </button>
          </div>
        </div>
      ) : null}
      {current && (connected || (current.state === "not_connected" && (current.twilioFallback || current.textNewItems))) ? (
        <div className={styles.block}>
          <label className={styles.check}>
            <input type="checkbox" disabled={busy} checked={switching ?? current.textNewItems} onChange={(event) => flip(event.target.checked)} />
            {TEXT_TEXTS.switchLabel}
            {change.running === "switch" ? <span className="muted"> Saving…</span> : null}
          </label>
          <p className="hint">{TEXT_TEXTS.switchHint}</p>
        </div>
      ) : null}
      {connected ? (
        <form className={`${styles.block} ${styles.formStack}`} onSubmit={sendTest}>
          <div className={styles.form}>
            <Field label="Send a test text to">
              {(control) => (
                <input {...control} type="tel" autoComplete="off" maxLength={MOST_NUMBER_CHARACTERS} placeholder="+1 602 555 0100" disabled={busy} value={number} onChange={(event) => setNumber(event.target.value)} />
              )}
            </Field>
            <button type="submit" className="button button-secondary" disabled={busy || number.trim() === ""}>
              {change.running === "test" ? "Sending…" : "Send test text"}
            </button>
          </div>
          <p className="hint">{TEXT_TEXTS.testHint}</p>
          {test ? <TestResult test={test} /> : null}
        </form>
      ) : null}
    </SettingSection>
  );
}

function TestResult({ test }: { test: TestState }) {
  const { text, asks: asked, failure } = test;
  return (
    <div className={styles.testBox} role="status">
      <p className={styles.headline}>{testHeading(text)}</p>
      <p>{text.deliveryNote ?? TEXT_TEXTS.noNote}</p>
      {text.pending && failure === null && asked < TEST_ASKS ? <p className="muted">{TEXT_TEXTS.checkingAgain}</p> : null}
      {text.pending && failure === null && asked >= TEST_ASKS ? <p>{TEXT_TEXTS.notConfirmed}</p> : null}
      {failure ? <p className={styles.amberText}>{failure}</p> : null}
    </div>
  );
}

interface PairingPanelProps {
  status: TextPhoneStatus;
  live: boolean;
  drawable: boolean;
  /** The instruction beside a code that can be scanned. */
  instruction: string | null;
  busy: boolean;
  running: string | null;
  stopped: boolean;
  onNewCode: () => void;
  onCancel: () => void;
  onCheckAgain: () => void;
}

function PairingPanel({ status, live, drawable, instruction, busy, running, stopped, onNewCode, onCancel, onCheckAgain }: PairingPanelProps) {
  const pairing = status.pairing;
  const heading = pairingHeading(status);
  const cancelButton = (
    <button type="button" className="button button-secondary" disabled={busy} onClick={onCancel}>
      {running === "cancel" ? "Canceling…" : "Cancel"}
    </button>
  );
  return (
    <div className={styles.pairing}>
      {heading ? <h3 className={styles.blockTitle}>{heading.title}</h3> : null}
      {pairing && live && drawable ? (
        <div className={styles.codeRow}>
          <QrCode text={pairing.qrData} label="Code to scan with the Corvessa app" className={styles.code} />
          <div className={styles.state}>
            {instruction ? <p>{instruction}</p> : null}
            <p>{expiryText(pairing.expiresAt, fleetTimezone())}</p>
            {pairing.startedByName ? <p className="hint">Started by {pairing.startedByName}.</p> : null}
            {stopped ? (
              <div className={styles.actions}>
                <p className={styles.amberText}>{TEXT_TEXTS.stopped}</p>
                <button type="button" className="button button-small" disabled={busy} onClick={onCheckAgain}>
                  Check again
                </button>
              </div>
            ) : (
              <p className="muted" role="status">
                {TEXT_TEXTS.waiting}
              </p>
            )}
            <div>{cancelButton}</div>
          </div>
        </div>
      ) : (
        <div className={styles.state}>
          <p className={styles.amberText}>{pairing && !live ? TEXT_TEXTS.expired : TEXT_TEXTS.undrawable}</p>
          <div className={styles.actions}>
            <button type="button" className="button button-primary" disabled={busy} onClick={onNewCode}>
              {running === "connect" ? "Making a code…" : "Get a new code"}
            </button>
            {cancelButton}
          </div>
        </div>
      )}
    </div>
  );
}
