"use client";

// "/roadside/detail": one inspection — its violations and their repairs, the
// company's certification, and the return packet that goes back to the agency.

import Link from "next/link";
import { useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { COULD_NOT_OPEN, openApiFileInTab } from "@/shell/api-file";
import { errorText, refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { usePageRead } from "@/shell/page-read";
import { useQueryParam } from "@/shell/query";
import { RecordMissing } from "@/shell/record-missing";
import {
  MEDIA_KINDS,
  RETURN_HOWS,
  daysText,
  daysTone,
  daysUntil,
  detailLines,
  mediaPath,
  openSections,
  readInspection,
  repairLine,
  returnConfirmText,
  returnedLine,
  summaryLines,
  type Inspection,
  type Media,
  type ReturnHow,
  type Violation,
} from "./roadside-model";
import { DAYS_EDGE } from "./reports-section";
import styles from "./roadside.module.css";

const NOT_READ = "Could not read it";
const NOT_SAVED = "Could not save";
const NOT_ADDED = "Could not add it";

const path = (id: string) => `/roadside-inspections/${encodeURIComponent(id)}`;

const BADGE: Record<ReturnType<typeof daysTone>, string> = {
  none: "chip tone-amber",
  past: `chip tone-red ${styles.badgePast}`,
  today: "chip tone-red",
  close: "chip tone-orange",
  week: `chip tone-amber ${styles.badgeWeek}`,
  later: "chip tone-amber",
};

function refusedText(answer: unknown): string | null {
  const failed = (answer as { failedFiles?: unknown } | null)?.failedFiles;
  if (!Array.isArray(failed) || failed.length === 0) return null;
  return failed.map((one) => `${(one as { name?: unknown }).name ?? "—"}: ${(one as { reason?: unknown }).reason ?? "—"}`).join("; ");
}

export function InspectionPage() {
  const id = useQueryParam("id");
  const notice = useNotice();
  const read = usePageRead(
    async () => {
      if (!id) throw new Error("Not found");
      try {
        const inspection = readInspection(await apiFetch(path(id)));
        if (!inspection) throw new Error("Not found");
        return inspection;
      } catch (error) {
        if (error instanceof ApiError && error.status === 404) throw new Error("Not found");
        throw error;
      }
    },
    [id],
    NOT_READ,
  );
  const [shown, setShown] = useState<Inspection | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const inspection = shown && shown.id === read.data?.id ? shown : read.data;
  const back = (
    <Link className="back-link" href="/roadside">
      ← DOT inspections
    </Link>
  );
  if (!inspection) return <RecordMissing back={back} loading={read.loading} text={read.error ?? NOT_READ} />;

  const save = async (key: string, request: () => Promise<unknown>, okText?: string) => {
    setBusy(key);
    setProblem(null);
    try {
      const next = readInspection(await request());
      if (next) setShown(next);
      else await read.reload();
      if (okText) notice.show(okText, "success");
      return true;
    } catch (error) {
      setProblem(refusalText(error, NOT_SAVED));
      return false;
    } finally {
      setBusy(null);
    }
  };
  const patch = (violation: Violation, body: object) =>
    save(`v-${violation.id}`, () => apiFetch(`${path(inspection.id)}/violations/${encodeURIComponent(violation.id)}`, { method: "PATCH", body: JSON.stringify(body) }));
  const certify = (body: object, okText: string) => save("certify", () => apiFetch(`${path(inspection.id)}/certify`, { method: "POST", body: JSON.stringify(body) }), okText);
  const addMedia = async (kind: "report" | "repair" | "signature", files: File[], violationId?: string) => {
    if (files.length === 0) return;
    setBusy(`m-${kind}-${violationId ?? ""}`);
    setProblem(null);
    const body = new FormData();
    for (const file of files) body.append("files", file, file.name);
    try {
      const answer = await apiFetch(`${path(inspection.id)}/media?kind=${kind}${violationId ? `&violationId=${encodeURIComponent(violationId)}` : ""}`, { method: "POST", body });
      const refused = refusedText(answer);
      if (refused) setProblem(refused);
    } catch (error) {
      setProblem(refusalText(error, NOT_ADDED));
    } finally {
      setBusy(null);
      setShown(null);
      await read.reload();
    }
  };

  const now = Date.now();
  const [first, second] = detailLines(inspection);
  const clean = inspection.violations.length === 0;
  const open = openSections(inspection);
  const loose = inspection.media.filter((media) => !media.violationId);

  return (
    <div className="page">
      {back}
      <header className="page-header">
        <h1 className="page-title">{inspection.reportNumber ?? "—"}</h1>
        <p className="page-subline">{first}</p>
        <p className="page-subline">{second}</p>
      </header>
      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      {problem ? (
        <p className={styles.problem} role="alert">
          {problem}
        </p>
      ) : null}

      <section className="card" aria-label="Where it stands">
        {summaryLines(inspection, now).map((line) => (
          <p key={line}>{line}</p>
        ))}
      </section>

      <section className="card" aria-labelledby="violations-title">
        <div className="card-head">
          <h2 id="violations-title" className="card-title">
            Violations{clean ? " — none" : ""}
          </h2>
          <FileButton label="Attach the report" busy={busy === "m-report-"} onFiles={(files) => void addMedia("report", files)} />
        </div>
        {clean ? <p className="hint">The officer wrote none. Worth keeping: a clean inspection is what a carrier shows when its score is questioned.</p> : null}
        {inspection.violations.map((violation) => (
          <ViolationCard
            key={violation.id}
            inspection={inspection}
            violation={violation}
            busy={busy}
            onPatch={(body) => patch(violation, body)}
            onPhoto={(files) => void addMedia("repair", files, violation.id)}
          />
        ))}
      </section>

      {!clean ? (
        <section className="card" aria-labelledby="certification-title">
          <h2 id="certification-title" className="card-title">
            The company’s certification
          </h2>
          <ExpandableHint
            short="Your signature that the violations above were corrected."
            details="Signing this says the violations above were corrected. It is one piece of the return packet below; the mechanic’s signature, when the shop gave one, is another."
          />
          {open.length ? <p className={styles.owed}>{`Still open: ${open.join(", ")}. Record the work before signing.`}</p> : null}
          <div className="form-actions">
            <button
              type="button"
              className="button button-primary"
              disabled={open.length > 0 || inspection.certifiedAt !== null || busy !== null}
              onClick={() => void certify({ certified: true }, "Certified. Send the report back next.")}
            >
              {inspection.certifiedAt ? "Certified" : busy === "certify" ? "Certifying…" : "Certify the corrections"}
            </button>
            <FileButton label="Mechanic’s signature" busy={busy === "m-signature-"} onFiles={(files) => void addMedia("signature", files)} />
          </div>
        </section>
      ) : null}

      {!clean && inspection.packet ? <ReturnPacket inspection={inspection} busy={busy} onCertify={certify} /> : null}

      <section className="card" aria-labelledby="media-title">
        <h2 id="media-title" className="card-title">
          The report and everything filed with it
        </h2>
        {loose.length ? (
          <div className={styles.photos}>
            {loose.map((media) => (
              <MediaTile key={media.id} inspectionId={inspection.id} media={media} />
            ))}
          </div>
        ) : (
          <p className="hint">—</p>
        )}
      </section>
    </div>
  );
}

function FileButton({ label, busy, onFiles }: { label: string; busy: boolean; onFiles: (files: File[]) => void }) {
  const chooser = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" className="button button-small" disabled={busy} onClick={() => chooser.current?.click()}>
        {busy ? "Adding…" : label}
      </button>
      <input
        ref={chooser}
        className="sr-only"
        type="file"
        accept="image/*,application/pdf,.pdf"
        multiple
        tabIndex={-1}
        aria-label={label}
        onChange={(event) => {
          onFiles([...(event.target.files ?? [])]);
          event.target.value = "";
        }}
      />
    </>
  );
}

interface ViolationProps {
  inspection: Inspection;
  violation: Violation;
  busy: string | null;
  onPatch: (body: object) => Promise<boolean>;
  onPhoto: (files: File[]) => void;
}

function ViolationCard({ inspection, violation, busy, onPatch, onPhoto }: ViolationProps) {
  const [who, setWho] = useState(violation.correctedBy ?? "");
  const [note, setNote] = useState(violation.correctionNote ?? "");
  const mine = busy === `v-${violation.id}`;
  const line = repairLine(violation);
  const media = inspection.media.filter((one) => one.violationId === violation.id);
  return (
    <article className={styles.violation} aria-label={violation.code || violation.description}>
      <p className={styles.violationHead}>
        <strong>{violation.code || "—"}</strong>
        {violation.outOfService ? <span className="chip tone-red">Out of service</span> : null}
        <span className="chip tone-grey">{violation.against === "driver" ? "Driver" : "Vehicle"}</span>
      </p>
      <p>{violation.description || "—"}</p>
      <div className="form-actions">
        <button type="button" className={violation.correctedAt ? "button button-small button-primary" : "button button-small"} aria-pressed={violation.correctedAt !== null} disabled={busy !== null} onClick={() => void onPatch({ corrected: !violation.correctedAt })}>
          {violation.correctedAt ? "Corrected" : "Not corrected"}
        </button>
      </div>
      <div className={styles.repair}>
        <div role="radiogroup" aria-label="Who did the repair" className={styles.filters}>
          <label>
            <input type="radio" checked={!violation.repairedByDriver} disabled={busy !== null} onChange={() => void onPatch({ repairedByDriver: false })} /> A shop did it
          </label>
          <label>
            <input type="radio" checked={violation.repairedByDriver} disabled={busy !== null} onChange={() => void onPatch({ repairedByDriver: true })} /> The driver did it himself
          </label>
        </div>
        <div className={styles.formGrid}>
          <div className="field">
            <label htmlFor={`who-${violation.id}`}>{violation.repairedByDriver ? "Which driver" : "Which shop"}</label>
            <input
              id={`who-${violation.id}`}
              value={who}
              placeholder={violation.repairedByDriver ? undefined : "Love’s Truck Care, Gallup"}
              onChange={(event) => setWho(event.target.value)}
              onBlur={() => who.trim() !== (violation.correctedBy ?? "") && void onPatch({ correctedBy: who.trim() })}
            />
          </div>
          <div className="field">
            <label htmlFor={`note-${violation.id}`}>What was done</label>
            <input
              id={`note-${violation.id}`}
              value={note}
              onChange={(event) => setNote(event.target.value)}
              onBlur={() => note.trim() !== (violation.correctionNote ?? "") && void onPatch({ correctionNote: note.trim() })}
            />
          </div>
        </div>
        <FileButton label="Photo of the repair" busy={busy === `m-repair-${violation.id}`} onFiles={onPhoto} />
        <p className="hint">{violation.correctedAt ? `Corrected ${formatFleetDateTime(violation.correctedAt)}` : "Still open — press Corrected once the work is actually done."}</p>
        {line ? <p>{line}</p> : null}
        {mine ? <p className="hint">Saving…</p> : null}
      </div>
      {media.length ? (
        <div className={styles.photos}>
          {media.map((one) => (
            <MediaTile key={one.id} inspectionId={inspection.id} media={one} />
          ))}
        </div>
      ) : null}
    </article>
  );
}

function ReturnPacket({ inspection, busy, onCertify }: { inspection: Inspection; busy: string | null; onCertify: (body: object, okText: string) => Promise<boolean> }) {
  const [how, setHow] = useState<ReturnHow>("fax");
  const [to, setTo] = useState("");
  const packet = inspection.packet!;
  const days = packet.daysLeft ?? daysUntil(inspection.certificationDueAt, Date.now());
  const returned = inspection.returnedAt !== null;
  return (
    <section className={`card ${styles.packet} ${returned ? styles.edgeGreen : DAYS_EDGE[daysTone(days)]}`} aria-labelledby="packet-title">
      <div className="card-head">
        <h2 id="packet-title" className="card-title">
          The return packet
        </h2>
        {!returned ? <span className={BADGE[daysTone(days)]}>{daysText(days)}</span> : null}
      </div>
      <ExpandableHint
        short="What goes back to the agency, checked here before sending."
        details="What the agency has to receive within 15 days of the inspection (49 CFR 396.9(d)(3)). They will not confirm receipt, so the packet is checked here before it goes, and the send is recorded with a name on it."
      />
      <ul className={styles.pieces}>
        {packet.pieces.map((piece) => (
          <li key={piece.key}>
            <span aria-hidden="true">{piece.ok ? "✓" : "·"}</span> {piece.label}
            {!piece.ok && piece.need ? <span className="hint"> {piece.need}</span> : null}
            {!piece.ok && piece.key === "repairProof" ? <span className="hint"> Upload one receipt covering the whole inspection</span> : null}
          </li>
        ))}
      </ul>
      {returned ? (
        <p>
          {returnedLine(inspection)}{" "}
          <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void onCertify({ returned: false }, "The send was taken back. The packet is owed again.")}>
            Undo
          </button>
        </p>
      ) : (
        <div className={styles.formGrid}>
          <div className="field">
            <label htmlFor="return-how">How it goes</label>
            <select id="return-how" value={how} onChange={(event) => setHow(event.target.value as ReturnHow)}>
              {RETURN_HOWS.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </select>
          </div>
          <div className="field">
            <label htmlFor="return-to">Where</label>
            <input id="return-to" value={to} placeholder="fax number, email, address — as printed on the report" onChange={(event) => setTo(event.target.value)} />
          </div>
          <div className="form-actions">
            <button
              type="button"
              className="button button-primary"
              disabled={!packet.ready || busy !== null}
              title={packet.ready ? undefined : "Every piece above has to be on file first."}
              onClick={() => {
                if (!window.confirm(returnConfirmText(inspection, how, to))) return;
                void onCertify({ returned: true, how, ...(to.trim() ? { to: to.trim() } : {}) }, "Recorded as sent. Nothing more is owed on this inspection.");
              }}
            >
              {!packet.ready ? "Packet not complete" : busy === "certify" ? "Recording…" : "Sent — record it"}
            </button>
          </div>
        </div>
      )}
    </section>
  );
}

function MediaTile({ inspectionId, media }: { inspectionId: string; media: Media }) {
  const [failure, setFailure] = useState<string | null>(null);
  const caption = `${media.caption ?? MEDIA_KINDS[media.kind]} · ${formatLocalDate(media.addedAt)}`;
  const image = (media.mimeType ?? "").startsWith("image/");
  const path = mediaPath(inspectionId, media.id);
  const open = () => {
    setFailure(null);
    openApiFileInTab(path, media.originalName ?? MEDIA_KINDS[media.kind]).catch((error: unknown) => setFailure(errorText(error, COULD_NOT_OPEN)));
  };
  return (
    <figure className={styles.photo}>
      {image ? (
        <ApiThumbnail path={path} caption={caption} onOpen={open} />
      ) : (
        <button type="button" className="button button-small" onClick={open}>
          {media.originalName ?? MEDIA_KINDS[media.kind]}
        </button>
      )}
      <figcaption className="hint">{caption}</figcaption>
      {failure ? <p className={styles.problem}>{failure}</p> : null}
    </figure>
  );
}
