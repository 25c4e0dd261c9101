// The settings page's Quarro section: reading loads on this computer, and its window.

import type { QuarroStatus } from "@/core/desktop-bridge";
import { Row, Section, Switch } from "./controls";
import { QuarroStatusLine } from "./quarro-status-line";
import styles from "./desktop.module.css";

interface QuarroSectionProps {
  status: QuarroStatus | null;
  reading: boolean;
  busy: boolean;
  opening: boolean;
  onReading: (on: boolean) => void;
  onOpen: () => void;
}

/** Shown only to a company that has Quarro linked, or to a computer that still reads it. */
export function QuarroSection({ status, reading, busy, opening, onReading, onOpen }: QuarroSectionProps) {
  if (!status || !(status.linked || status.enabled)) return null;
  return (
    <Section id="desktop-quarro" title="Quarro">
      <div className={styles.card}>
        <Switch
          id="quarro-read"
          title="Read loads from Quarro on this computer"
          line="Every 5 minutes, this computer reads your company's loads from Quarro for the Dispatch page. It only reads — nothing in Quarro is changed."
          checked={reading}
          disabled={busy}
          onChange={onReading}
        />
        <dl className={styles.rows}>
          <Row label="Quarro on this computer">
            <QuarroStatusLine status={status} />
          </Row>
        </dl>
      </div>
      <div className={styles.actions}>
        <button type="button" className={styles.secondary} disabled={busy || opening || !reading} onClick={onOpen}>
          {opening ? "Opening…" : "Open Quarro"}
        </button>
        <p className={styles.muted}>
          {reading ? "Sign in there once, then close the window. It keeps reading in the background." : "Turn reading on first."}
        </p>
      </div>
    </Section>
  );
}
