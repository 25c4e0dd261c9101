"use client";

// The two small switches of the shell: which screen (the hat) and the text size.

import { HATS, type Hat } from "./hat";
import { TEXT_SIZES, chooseTextSize, useTextSize } from "./text-size";
import styles from "./app-shell.module.css";

const LETTER_SIZES = [styles.size0, styles.size1, styles.size2];

export function TextSizeSwitch() {
  const current = useTextSize();
  return (
    <div role="group" aria-label="Text size" className={styles.segments}>
      {TEXT_SIZES.map((size, position) => (
        <button
          key={size.value}
          type="button"
          className={`${styles.segment} ${LETTER_SIZES[position]}`}
          title={`${size.label} text`}
          aria-label={`${size.label} text`}
          aria-pressed={current === size.value}
          onClick={() => chooseTextSize(size.value)}
        >
          A
        </button>
      ))}
    </div>
  );
}

export function HatSwitch({ hat, onChoose }: { hat: Hat; onChoose: (hat: Hat) => void }) {
  return (
    <div className={styles.switchGroup}>
      <span className={styles.switchLabel} aria-hidden="true">
        View
      </span>
      <div role="group" aria-label="Which screen you are looking at" className={styles.segments}>
        {HATS.map((choice) => (
          <button
            key={choice.value}
            type="button"
            className={styles.segment}
            title={choice.tooltip}
            aria-pressed={hat === choice.value}
            onClick={() => {
              if (choice.value !== hat) onChoose(choice.value);
            }}
          >
            {choice.label}
          </button>
        ))}
      </div>
    </div>
  );
}
