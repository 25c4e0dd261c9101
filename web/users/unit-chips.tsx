"use client";

// Unit numbers as small chips, each a link to the unit: sky blue where Motive attached the
// unit, the accent colour for owned units, grey otherwise.

import { UnitLink } from "@/shell/unit-link";
import { USERS_TEXTS, type ChipTone } from "./users-model";
import styles from "./users.module.css";

const TONE_CLASS: Record<ChipTone, string> = { motive: "tone-sky", owned: styles.ownedChip, plain: "tone-grey" };

export function UnitChip({ unitNumber, tone }: { unitNumber: string; tone: ChipTone }) {
  return (
    <span title={tone === "motive" ? USERS_TEXTS.attachedByMotive : undefined}>
      <UnitLink unitNumber={unitNumber} className={`chip ${TONE_CLASS[tone]} ${styles.unitChip}`} />
    </span>
  );
}

export function UnitChips({ units, tone }: { units: readonly { unitNumber: string; tone: ChipTone }[] | readonly string[]; tone?: ChipTone }) {
  return (
    <span className={styles.chips}>
      {units.map((unit) => {
        const chip = typeof unit === "string" ? { unitNumber: unit, tone: tone ?? "plain" } : unit;
        return <UnitChip key={chip.unitNumber} unitNumber={chip.unitNumber} tone={chip.tone} />;
      })}
    </span>
  );
}
