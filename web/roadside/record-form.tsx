"use client";

// Recording an inspection: by hand, from a scan read into the boxes, from a document
// already filed, or from a report a driver sent (whose photos become its report).

import { useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { refusalText } from "@/shell/error-text";
import {
  EMPTY_FORM,
  EMPTY_LINE,
  LEVELS,
  RECORDED_TEXTS,
  SCAN_NOT_READ,
  attachedTexts,
  driverPhotosLine,
  fillFromProposal,
  fillSentence,
  formForReport,
  photoPath,
  photosSoFar,
  readInspections,
  readProposal,
  readReport,
  recordBody,
  recordingLine,
  type RecordForm as Form,
  type Report,
  type ViolationLine,
} from "./roadside-model";
import { usePoll } from "./reports-section";
import styles from "./roadside.module.css";

export interface RecordFormProps {
  report: Report | null;
  fromDocument: string | null;
  onDone: (text: string, tone: "success" | "warning") => void;
}

async function upload(inspectionId: string, files: File[]): Promise<boolean> {
  if (files.length === 0) return true;
  const body = new FormData();
  for (const file of files) body.append("files", file, file.name);
  try {
    const answer = await apiFetch(`/roadside-inspections/${encodeURIComponent(inspectionId)}/media?kind=report`, { method: "POST", body });
    const failed = (answer as { failedFiles?: unknown } | null)?.failedFiles;
    return !(Array.isArray(failed) && failed.length > 0);
  } catch {
    return false;
  }
}

export function RecordForm({ report: given, fromDocument, onDone }: RecordFormProps) {
  const box = useRef<HTMLFormElement>(null);
  const [report, setReport] = useState<Report | null>(given);
  const start = given ? formForReport(given) : null;
  const [form, setForm] = useState<Form>(start?.form ?? EMPTY_FORM);
  const [hint, setHint] = useState<string | null>(null);
  const [files, setFiles] = useState<File[]>([]);
  const [scanLine, setScanLine] = useState<string | null>(null);
  const [readingScan, setReadingScan] = useState(false);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [instead, setInstead] = useState<{ id: string; number: string } | null>(null);
  // What the last fill was made from: the same reading read again fills nothing new.
  const filledFrom = useRef<string | null>(null);

  useEffect(() => box.current?.scrollIntoView?.({ block: "start" }), []);

  const fill = (proposal: ReturnType<typeof readProposal>, from: "photos" | "scan") => {
    if (!proposal) return;
    setForm((held) => {
      const filled = fillFromProposal(held, proposal);
      const sentence = fillSentence(proposal, filled.filled, from);
      if (from === "photos") setHint(sentence);
      else setScanLine(sentence);
      return filled.form;
    });
  };

  // A driver's report is read afresh when the form opens for it.
  useEffect(() => {
    if (!given) return;
    let gone = false;
    apiFetch(`/roadside-reports/${encodeURIComponent(given.id)}`).then(
      (answer) => {
        const next = readReport(answer);
        if (!gone && next) setReport(next);
      },
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [given]);
  usePoll(report, setReport);
  useEffect(() => {
    const proposal = report?.reading.state === "read" ? report.reading.proposal : null;
    const key = proposal ? JSON.stringify(proposal) : null;
    if (proposal && filledFrom.current !== key) {
      filledFrom.current = key;
      fill(proposal, "photos");
    }
  }, [report]);

  // A document already filed is read as the form opens.
  useEffect(() => {
    if (!fromDocument) return;
    let gone = false;
    setReadingScan(true);
    apiFetch("/roadside-inspections/read-report", { method: "POST", body: JSON.stringify({ documentId: fromDocument }) }).then(
      (answer) => {
        if (gone) return;
        setReadingScan(false);
        fill(readProposal(answer), "scan");
      },
      (error: unknown) => {
        if (gone) return;
        setReadingScan(false);
        setScanLine(`${refusalText(error, SCAN_NOT_READ)} Type it in from the paper.`);
      },
    );
    return () => {
      gone = true;
    };
  }, [fromDocument]);

  const choose = (chosen: File[]) => {
    setFiles(chosen);
    if (chosen.length === 0) return;
    const body = new FormData();
    body.append("files", chosen[0], chosen[0].name);
    setReadingScan(true);
    setScanLine(null);
    apiFetch("/roadside-inspections/read-report", { method: "POST", body }).then(
      (answer) => {
        setReadingScan(false);
        fill(readProposal(answer), "scan");
      },
      (error: unknown) => {
        setReadingScan(false);
        setScanLine(`${refusalText(error, SCAN_NOT_READ)} Type it in from the paper.`);
      },
    );
  };

  const set = <K extends keyof Form>(key: K, value: Form[K]) => setForm((held) => ({ ...held, [key]: value }));
  const setLine = (at: number, change: Partial<ViolationLine>) => set("violations", form.violations.map((line, i) => (i === at ? { ...line, ...change } : line)));

  const submit = async () => {
    setProblem(null);
    setInstead(null);
    const built = recordBody(form, Date.now(), { driverReportId: report?.id ?? null, reportDocumentId: fromDocument, filesChosen: files.length > 0 });
    if ("refusal" in built) {
      setProblem(built.refusal);
      return;
    }
    setBusy(true);
    try {
      const answer = (await apiFetch("/roadside-inspections", { method: "POST", body: JSON.stringify(built.body) })) as { id?: unknown; reportCopyFailed?: unknown } | null;
      const id = typeof answer?.id === "string" || typeof answer?.id === "number" ? String(answer.id) : null;
      const uploaded = id ? await upload(id, files) : files.length === 0;
      if (!uploaded || answer?.reportCopyFailed === true) onDone(RECORDED_TEXTS.scanMissing, "warning");
      else onDone((built.body.violations as unknown[]).length === 0 ? RECORDED_TEXTS.clean : RECORDED_TEXTS.done, "success");
    } catch (error) {
      setProblem(refusalText(error, RECORDED_TEXTS.failed));
      if (report && error instanceof ApiError && error.status === 409) {
        const number = form.reportNumber.trim();
        try {
          const same = readInspections(await apiFetch("/roadside-inspections")).find((one) => one.reportNumber === number);
          if (same) setInstead({ id: same.id, number });
        } catch {
          // Without the list there is nothing to offer instead.
        }
      }
    } finally {
      setBusy(false);
    }
  };

  const attachInstead = async () => {
    if (!report || !instead) return;
    setBusy(true);
    setProblem(null);
    try {
      await apiFetch(`/roadside-reports/${encodeURIComponent(report.id)}/attach`, { method: "POST", body: JSON.stringify({ inspectionId: instead.id }) });
      if (files.length === 0) onDone(attachedTexts.noFiles(instead.number), "success");
      else if (await upload(instead.id, files)) onDone(attachedTexts.uploaded(instead.number), "success");
      else onDone(attachedTexts.uploadFailed(instead.number), "warning");
    } catch (error) {
      setProblem(refusalText(error, RECORDED_TEXTS.failed));
    } finally {
      setBusy(false);
    }
  };

  const readingPhotos = report?.reading.state === "reading";
  const driverHint = hint ?? (readingPhotos ? "The AI is still reading the photos; the empty boxes fill in when it is done." : "Type the report in from the photos.");
  const soFar = report ? photosSoFar(report, "inspection") : null;

  const text = (key: "reportNumber" | "state" | "location" | "unitNumber" | "trailerNumber" | "driverName" | "inspectorName", label: string, placeholder?: string) => (
    <div className="field">
      <label htmlFor={`rf-${key}`}>{label}</label>
      <input id={`rf-${key}`} value={form[key]} placeholder={placeholder} onChange={(event) => set(key, event.target.value)} />
    </div>
  );

  return (
    <form
      ref={box}
      className={`card ${styles.form}`}
      aria-label="Record an inspection"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      {report ? (
        <div className={styles.fromReport}>
          <p>{recordingLine(report)}</p>
          <p className="hint">
            {driverHint} {start?.prefilled ?? ""}
          </p>
          {soFar ? <p className="hint">{soFar}</p> : null}
          <div className={styles.photos}>
            {report.photos.map((photo) => (
              <ApiThumbnail key={photo.id} path={photoPath(report.id, photo.id, true)} caption={`Page ${photo.page}`} />
            ))}
          </div>
        </div>
      ) : null}

      <div className={styles.formGrid}>
        {text("reportNumber", "Inspection number", "UT2026081900412")}
        <div className="field">
          <label htmlFor="rf-when">When</label>
          <input id="rf-when" type="datetime-local" value={form.inspectedAt} onChange={(event) => set("inspectedAt", event.target.value)} />
        </div>
        <div className="field">
          <label htmlFor="rf-level">Level</label>
          <select id="rf-level" value={form.level} onChange={(event) => set("level", Number(event.target.value))}>
            {LEVELS.map((level) => (
              <option key={level.value} value={level.value}>
                {level.label}
              </option>
            ))}
          </select>
        </div>
        {text("state", "State", "Utah")}
        {text("location", "Where", "I-15 northbound, Perry port of entry")}
        {text("unitNumber", "Truck")}
        {text("trailerNumber", "Trailer")}
        {text("driverName", "Driver")}
        {text("inspectorName", "Officer")}
      </div>

      <fieldset className={styles.violations}>
        <legend>Violations</legend>
        <p className="hint">Copy the section number off the report as it is printed — 393.75A3, 396.3A1BW. Leave this empty if the inspection was clean.</p>
        {form.violations.map((line, at) => (
          <div key={at} className={styles.violationLine}>
            <input aria-label="Section" placeholder="393.75A3" value={line.code} onChange={(event) => setLine(at, { code: event.target.value })} />
            <input aria-label="What the report says" placeholder="What the report says" value={line.description} onChange={(event) => setLine(at, { description: event.target.value })} />
            <select aria-label="Against" value={line.against} onChange={(event) => setLine(at, { against: event.target.value === "driver" ? "driver" : "vehicle" })}>
              <option value="vehicle">Vehicle</option>
              <option value="driver">Driver</option>
            </select>
            <label className={styles.oos}>
              <input type="checkbox" checked={line.outOfService} onChange={(event) => setLine(at, { outOfService: event.target.checked })} /> OOS
            </label>
          </div>
        ))}
        <button type="button" className="button button-small" onClick={() => set("violations", [...form.violations, { ...EMPTY_LINE }])}>
          Add a line
        </button>
      </fieldset>

      <fieldset className={styles.violations}>
        <legend>The inspection report</legend>
        <p className="hint">
          {report
            ? driverPhotosLine(report)
            : fromDocument
              ? "The scan already in the compliance file will be filed with this inspection."
              : "A photograph of the paper, or the PDF the officer emailed. It is read into the boxes above the moment it is chosen; it can also be added later."}
        </p>
        <label className="button button-small">
          Choose the scan
          <input className="sr-only" type="file" accept="image/*,application/pdf,.pdf" multiple onChange={(event) => choose([...(event.target.files ?? [])])} />
        </label>
        {files.length ? <p className="hint">{files.map((file) => file.name).join(", ")}</p> : null}
        {readingScan ? <p className="hint">Reading the report…</p> : scanLine ? <p className="hint">{scanLine}</p> : null}
      </fieldset>

      {problem ? (
        <p className={styles.problem} role="alert">
          {problem}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Recording…" : "Record it"}
        </button>
        {instead ? (
          <button type="button" className="button" disabled={busy} onClick={() => void attachInstead()}>
            {`Add the photos to inspection ${instead.number} instead`}
          </button>
        ) : null}
      </div>
    </form>
  );
}
