// The labelled controls of the desktop settings page.

import type { ReactNode } from "react";
import type { Choice } from "./settings-text";
import styles from "./desktop.module.css";

interface SwitchProps {
  id: string;
  title: string;
  line: ReactNode;
  checked: boolean;
  disabled: boolean;
  onChange: (checked: boolean) => void;
}

/** A checkbox with its title line and, below, its explanation. */
export function Switch({ id, title, line, checked, disabled, onChange }: SwitchProps) {
  return (
    <div className={styles.switch}>
      <input
        id={id}
        type="checkbox"
        checked={checked}
        disabled={disabled}
        aria-describedby={`${id}-line`}
        onChange={(event) => onChange(event.target.checked)}
      />
      <div className={styles.switchText}>
        <label htmlFor={id} className={styles.switchTitle}>
          {title}
        </label>
        <p id={`${id}-line`} className={styles.muted}>
          {line}
        </p>
      </div>
    </div>
  );
}

interface ChoiceProps {
  id: string;
  label: string;
  line: string;
  value: number;
  choices: Choice[];
  disabled: boolean;
  onChange: (minutes: number) => void;
}

export function MinutesChoice({ id, label, line, value, choices, disabled, onChange }: ChoiceProps) {
  return (
    <div className={styles.choice}>
      <label htmlFor={id} className={styles.switchTitle}>
        {label}
      </label>
      <select
        id={id}
        value={String(value)}
        disabled={disabled}
        aria-describedby={`${id}-line`}
        onChange={(event) => onChange(Number(event.target.value))}
      >
        {choices.map((choice) => (
          <option key={choice.minutes} value={String(choice.minutes)}>
            {choice.label}
          </option>
        ))}
      </select>
      <p id={`${id}-line`} className={styles.muted}>
        {line}
      </p>
    </div>
  );
}

export function Section({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section className={styles.section} aria-labelledby={id}>
      <h2 id={id} className={styles.sectionTitle}>
        {title}
      </h2>
      {children}
    </section>
  );
}

/** One labelled line of what this computer has. */
export function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className={styles.row}>
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}
