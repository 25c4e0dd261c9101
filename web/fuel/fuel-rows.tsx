"use client";

// One purchase or one park of the fuel check, with the office's answer to it: the answer
// already given, or the note box and the two answers while it waits for one.

import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { useAction } from "@/shell/form-kit";
import { StatusChip } from "@/shell/status-chip";
import {
  ANSWER_NOT_SAVED,
  NOTE_MOST,
  answeredLine,
  parkHeadline,
  parkLevels,
  parkStatus,
  parkTimeLine,
  parkWantsAnswer,
  purchaseDetail,
  purchaseHeadline,
  purchaseStatus,
  purchaseWantsAnswer,
  readPark,
  readPurchase,
  reviewBody,
  reviewPath,
  tankLine,
  type FuelPark,
  type FuelPurchase,
} from "./fuel-check-model";
import styles from "./fuel.module.css";

interface AnswerChoice {
  verdict: string;
  label: string;
  danger?: boolean;
}

interface AnswerFormProps<T> {
  path: string;
  noteLabel: string;
  placeholder: string;
  choices: readonly AnswerChoice[];
  read: (answer: unknown) => T | null;
  /** The row as the service now has it, or null when its answer could not be read. */
  onAnswered: (row: T | null) => void;
}

function AnswerForm<T>({ path, noteLabel, placeholder, choices, read, onAnswered }: AnswerFormProps<T>) {
  const [note, setNote] = useState("");
  const [pressed, setPressed] = useState<string | null>(null);
  const save = useAction(async (verdict: string) => {
    let answer: unknown;
    try {
      answer = await apiFetch(path, { method: "POST", body: JSON.stringify(reviewBody(verdict, note)) });
    } catch (failure) {
      throw new Error(refusalText(failure, ANSWER_NOT_SAVED));
    }
    onAnswered(read(answer));
  }, ANSWER_NOT_SAVED);

  return (
    <div className={styles.answer}>
      <input
        type="text"
        className={styles.note}
        aria-label={noteLabel}
        placeholder={placeholder}
        maxLength={NOTE_MOST}
        value={note}
        disabled={save.busy}
        onChange={(event) => setNote(event.target.value)}
      />
      <div className={styles.answerButtons}>
        {choices.map((choice) => (
          <button
            key={choice.verdict}
            type="button"
            className={choice.danger ? "button button-small button-danger" : "button button-small"}
            disabled={save.busy}
            onClick={() => {
              setPressed(choice.verdict);
              void save.run(choice.verdict);
            }}
          >
            {save.busy && pressed === choice.verdict ? "Saving…" : choice.label}
          </button>
        ))}
      </div>
      {save.error ? (
        <p className={styles.failed} role="alert">
          {save.error}
        </p>
      ) : null}
    </div>
  );
}

const PURCHASE_ANSWERS: readonly AnswerChoice[] = [
  { verdict: "ours", label: "Ours" },
  { verdict: "fraud", label: "Not ours — fraud", danger: true },
];

const PARK_ANSWERS: readonly AnswerChoice[] = [
  { verdict: "explained", label: "Explained" },
  { verdict: "theft", label: "Theft", danger: true },
];

const rowClass = (focused: boolean) => (focused ? `card ${styles.row} ${styles.focused}` : `card ${styles.row}`);

export function PurchaseRow({ purchase, focused, onAnswered }: { purchase: FuelPurchase; focused: boolean; onAnswered: (row: FuelPurchase | null) => void }) {
  const status = purchaseStatus(purchase);
  const tank = tankLine(purchase);
  return (
    <li id={`fuel-${purchase.id}`} className={rowClass(focused)}>
      <div className={styles.rowHead}>
        <p className={styles.headline}>{purchaseHeadline(purchase)}</p>
        <StatusChip status={status} />
      </div>
      <p className={styles.detail}>{purchaseDetail(purchase)}</p>
      {purchase.sentence ? <p className={styles.sentence}>{purchase.sentence}</p> : null}
      {tank ? <p className={tank.tone === "red" ? styles.tankRed : styles.tank}>{tank.text}</p> : null}
      {purchase.review ? <p className={styles.answered}>{answeredLine(purchase.review)}</p> : null}
      {purchaseWantsAnswer(purchase) ? (
        <AnswerForm
          path={reviewPath("purchase", purchase.id)}
          noteLabel="Note about this purchase"
          placeholder="Note (optional) — e.g. rental truck, or reported to EFS"
          choices={PURCHASE_ANSWERS}
          read={readPurchase}
          onAnswered={onAnswered}
        />
      ) : null}
    </li>
  );
}

export function ParkRow({ park, focused, onAnswered }: { park: FuelPark; focused: boolean; onAnswered: (row: FuelPark | null) => void }) {
  const levels = parkLevels(park);
  return (
    <li id={`park-${park.id}`} className={rowClass(focused)}>
      <div className={styles.rowHead}>
        <p className={styles.headline}>{parkHeadline(park)}</p>
        <StatusChip status={parkStatus(park)} />
      </div>
      <p className={styles.detail}>{parkTimeLine(park)}</p>
      {park.sentence ? <p className={styles.sentence}>{park.sentence}</p> : null}
      {levels ? <p className={styles.tank}>{levels}</p> : null}
      {park.review ? <p className={styles.answered}>{answeredLine(park.review)}</p> : null}
      {parkWantsAnswer(park) ? (
        <AnswerForm
          path={reviewPath("park", park.id)}
          noteLabel="Note about this park"
          placeholder="Note (optional) — e.g. reefer filled from the tractor, or reported to the police"
          choices={PARK_ANSWERS}
          read={readPark}
          onAnswered={onAnswered}
        />
      ) : null}
    </li>
  );
}
