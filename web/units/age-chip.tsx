// How old a trailer statement is, as a chip in its tone.

import { ageChip, type AgeChip as Chip } from "./trailer-model";

const TONE_CLASS: Record<Chip["tone"], string> = {
  fresh: "tone-green",
  aging: "tone-amber",
  stale: "tone-red",
  never: "tone-grey",
};

export function AgeChip({ at, now }: { at: string | null; now: number }) {
  const chip = ageChip(at, now);
  return <span className={`chip ${TONE_CLASS[chip.tone]}`}>{chip.text}</span>;
}
