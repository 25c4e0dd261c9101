"use client";

// The board of applications by stage, and the employment applications asked of
// drivers already hired, which are no candidates and so stay off it.

import Link from "next/link";
import { ExpandableHint } from "@/shell/expandable-hint";
import { StatusChip } from "@/shell/status-chip";
import { STAGES, applicationHref, byStage, cardBadges, rosterSentence, statusBadge, timeLine, type ApplicationSummary } from "./hiring-model";
import styles from "./hiring.module.css";

export function noApplicationsText(canText: boolean): string {
  return `Put a driver’s name and ${canText ? "phone number" : "e-mail address"} in the form above and press Send. He shows up here right away, moves across as he opens the link and signs, and lands in “Submitted — checks running” when it is the office’s turn.`;
}

function Card({ application, now }: { application: ApplicationSummary; now: number }) {
  return (
    <li className={styles.boardCard}>
      <Link href={applicationHref(application.id)} className={styles.boardCardLink}>
        <span className={styles.cardName}>{application.name || "—"}</span>
        {application.source === "careers_page" ? <span className="chip tone-violet">Careers page</span> : null}
      </Link>
      {application.position ? <p className={styles.cardPosition}>{application.position}</p> : null}
      <p className={styles.cardTime}>{timeLine(application, now)}</p>
      <div className="chip-list">
        {cardBadges(application, now).map((badge) => (
          <span key={badge.text} className={`chip tone-${badge.tone}`}>
            {badge.text}
          </span>
        ))}
      </div>
    </li>
  );
}

export function Board({ applications, canText }: { applications: readonly ApplicationSummary[]; canText: boolean }) {
  const now = Date.now();
  if (applications.length === 0) {
    return (
      <section className="card" aria-label="Applications">
        <p className="state-title">No applications yet.</p>
        <p className="hint">{noApplicationsText(canText)}</p>
      </section>
    );
  }
  const stages = byStage(applications);
  return (
    <div className={styles.board} aria-label="Applications by stage" role="region">
      {STAGES.map((stage) => {
        const cards = stages[stage.key];
        const headingId = `stage-${stage.key}`;
        return (
          <section key={stage.key} className={styles.stage} aria-labelledby={headingId}>
            <h2 id={headingId} className={styles.stageHeading}>
              {stage.heading} <span className={styles.stageCount}>{cards.length}</span>
            </h2>
            {cards.length ? (
              <ul className={styles.stageCards}>
                {cards.map((application) => (
                  <Card key={application.id} application={application} now={now} />
                ))}
              </ul>
            ) : (
              <p className="hint">{stage.empty}</p>
            )}
          </section>
        );
      })}
    </div>
  );
}

export function RosterPanel({ applications }: { applications: readonly ApplicationSummary[] }) {
  if (applications.length === 0) return null;
  return (
    <section className="card" aria-labelledby="roster-title">
      <h2 id="roster-title" className="card-title">
        Employment applications for drivers already hired
      </h2>
      <ExpandableHint
        short="Asked from a driver’s file, and filed there when he sends it."
        details="Each was asked of a driver already on the roster, from his driver file. They are not candidates, so they are not on the board: when he sends his application it is filed in his qualification file, with no checks and no Hire."
      />
      <ul className={styles.rosterList}>
        {applications.map((application) => (
          <li key={application.id} className={styles.rosterRow}>
            <Link href={applicationHref(application.id)}>{application.name || "—"}</Link>
            <span className="hint">{rosterSentence(application)}</span>
            <StatusChip status={statusBadge(application.status)} />
          </li>
        ))}
      </ul>
    </section>
  );
}
