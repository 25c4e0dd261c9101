// A status drawn as a chip in its vocabulary's tone.

import { NONE } from "./formats";
import type { Status, Tone } from "./statuses";

const TONES: ReadonlySet<string> = new Set<Tone>(["grey", "orange", "amber", "green", "red", "blue"]);

/** A missing status reads "—"; a tone the style sheet does not have is grey. */
export function StatusChip({ status, title }: { status: Status | null | undefined; title?: string }) {
  const label = typeof status?.label === "string" && status.label.trim() !== "" ? status.label : NONE;
  const tone = typeof status?.tone === "string" && TONES.has(status.tone) ? status.tone : "grey";
  return (
    <span className={`chip tone-${tone}`} title={title}>
      {label}
    </span>
  );
}
