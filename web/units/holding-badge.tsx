// How a vehicle is held, as a badge with its explanation for the tooltip.

import { holdingBadge, type HoldingTone, type Unit } from "./unit-model";

const TONE_CLASS: Record<HoldingTone, string> = {
  emerald: "tone-green",
  teal: "tone-teal",
  sky: "tone-sky",
  amber: "tone-amber",
  slate: "tone-grey",
};

export function HoldingBadge({ unit }: { unit: Pick<Unit, "ownerType" | "ownerName"> }) {
  const badge = holdingBadge(unit);
  return (
    <span className={`chip ${TONE_CLASS[badge.tone]}`} title={badge.explanation}>
      {badge.label}
    </span>
  );
}
