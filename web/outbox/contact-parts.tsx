// Small pieces of the phone book's pages.

import { contactKindLabel, kindTone } from "./contacts-model";

const KIND_CLASSES = { accent: "tone-brand", blue: "tone-blue", violet: "tone-violet", grey: "tone-grey" } as const;

/** A contact's kind as a chip in its colour; "—" for none. */
export function KindChip({ kind }: { kind: string | null }) {
  return <span className={`chip ${KIND_CLASSES[kindTone(kind)]}`}>{contactKindLabel(kind)}</span>;
}
