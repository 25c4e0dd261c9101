"use client";

// "/drivers/detail?id=": one driver's qualification file (49 CFR 391.51) — every requirement
// and what is on file for it, his employment dates, the employment application asked of him,
// his previous employers, his driving records and fuel; a driver sees his own.

import Link from "next/link";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { ApiError, apiFetch, fetchAllPages } from "@/core/api-client";
import { AuditNotes } from "@/documents/audit-notes";
import { FuelPanel } from "@/fuel/fuel-panel";
import { DrivingRecordsPanel } from "@/hiring/driving-records-panel";
import { readEmployerCheckAnswer } from "@/hiring/employer-checks";
import { fetchCanText } from "@/hiring/hiring-settings";
import { viewLogPath } from "@/shell/authenticate-as";
import { fleetToday } from "@/shell/calendar";
import { driverFileAccess, driverFileBackLink, driverFileRefusal, type DriverFileAccess } from "@/shell/driver-file";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, type Notice } from "@/shell/page-notice";
import { usePageRead } from "@/shell/page-read";
import { useQueryParam } from "@/shell/query";
import { takeViewNotice } from "@/shell/read-only-view";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { AuthenticateAsPlaceholder } from "./authenticate-as-placeholder";
import {
  SEND_TEMPLATE_FAILED,
  readOutstandingRequests,
  readSendableTemplates,
  sendTemplateQuestion,
  sendTemplateResult,
  type SendableTemplate,
} from "./driver-forms";
import {
  EMPLOYMENT_APPLICATION_TYPE,
  FILE_NOT_LOADED,
  accountOf,
  answerFor,
  currentRequest,
  detailsList,
  employerState,
  lastUnitOf,
  mayAskApplication,
  mayChangeEmployment,
  nameOfFile,
  progressSentence,
  readApplicationRequests,
  readViewerLog,
  readsEmployerChecks,
  viewerLine,
  type DriverAccount,
} from "./driver-file-model";
import { correctDates, leaveCompany, setHiredOn, bringBack, type Outcome } from "./employment-dates";
import { employmentServer, webviewAsker } from "./employment-requests";
import { EmploymentApplicationPanel } from "./employment-application-panel";
import { PreviousEmployersSection } from "./previous-employers-section";
import { ReadinessChecklist } from "./readiness-checklist";
import { readReadinessFile, type ReadinessFile } from "./readiness-file";
import { stintLine } from "./roster-model";
import styles from "./driver-file.module.css";

async function readFile(path: string): Promise<ReadinessFile> {
  let answer: unknown;
  try {
    answer = await apiFetch(path);
  } catch (failure) {
    const fallback = refusalText(failure, FILE_NOT_LOADED);
    throw new Error(failure instanceof ApiError ? driverFileRefusal(failure.status, fallback) : fallback);
  }
  const file = readReadinessFile(answer);
  if (!file) throw new Error(FILE_NOT_LOADED);
  return file;
}

/** A read whose failure leaves its part out; nothing is read while `path` is null. */
function useQuietRead<T>(path: string | null, read: (answer: unknown) => T) {
  return usePageRead(() => apiFetch(path!).then(read), [path], "", { enabled: path !== null });
}

export function DriverFilePage() {
  const { user, role } = useShell();
  const requested = useQueryParam("id");
  // The shell has no user until the stored record or /auth/me gives one.
  const access = driverFileAccess(user ? { id: user.id, role } : undefined, requested);
  // A refused file goes home: whoever is refused it may not list the users either.
  const back = driverFileBackLink(access) ?? (access.kind === "refused" ? { label: "← Home", href: "/" } : null);
  const backLink = back ? (
    <Link href={back.href} className="back-link">
      {back.label}
    </Link>
  ) : null;

  if (access.kind === "pending") return <div className="page"><p className="muted">Loading…</p></div>;
  if (access.kind === "refused") {
    return (
      <div className="page">
        {backLink}
        <p className="notice notice-error" role="alert">
          {access.reason}
        </p>
      </div>
    );
  }
  return <DriverFile key={access.path} access={access} backLink={backLink} />;
}

type Opened = Exclude<DriverFileAccess, { kind: "pending" } | { kind: "refused" }>;

function DriverFile({ access, backLink }: { access: Opened; backLink: ReactNode }) {
  const { user, role } = useShell();
  const other = access.kind === "other";
  const driverId = other ? access.id : (user?.id ?? "");
  const office = isOffice(role);
  const admin = role === "admin";

  const file = usePageRead(() => readFile(access.path), [access.path], FILE_NOT_LOADED, { keep: true });
  const account = usePageRead(
    () => (other ? fetchAllPages("/users?active=false").then((users) => accountOf({ items: users }, driverId), () => null) : Promise.resolve(null)),
    [other, driverId],
    "",
    { keep: true },
  );
  const person: DriverAccount | null = account.data ?? null;
  const units = useQuietRead(person?.name ? "/units" : null, (answer) => lastUnitOf(answer, person?.name ?? null));
  const forOffice = other && office;
  const templates = useQuietRead(forOffice ? "/documents/templates" : null, readSendableTemplates);
  const signatures = useQuietRead(forOffice ? `/documents/signatures?status=sent&driverUserId=${encodeURIComponent(driverId)}` : null, readOutstandingRequests);
  const checksRead = other && readsEmployerChecks({ role }, person);
  const checks = useQuietRead(checksRead ? `/hiring/employer-checks?driverUserId=${encodeURIComponent(driverId)}` : null, readEmployerCheckAnswer);
  const requests = useQuietRead(forOffice ? `/hiring?source=roster&driverUserId=${encodeURIComponent(driverId)}` : null, readApplicationRequests);
  const canText = usePageRead(() => (forOffice ? fetchCanText() : Promise.resolve(false)), [forOffice], "");
  const viewers = useQuietRead(other && admin ? viewLogPath(driverId) : null, readViewerLog);

  const [viewEnded, setViewEnded] = useState<string | null>(null);
  useEffect(() => {
    if (other && admin) setViewEnded(takeViewNotice());
  }, [other, admin]);

  const [panelOpen, setPanelOpen] = useState(false);
  const [result, setResult] = useState<Notice | null>(null);
  const [busy, setBusy] = useState<"hired" | "leave" | "correct" | "back" | null>(null);
  const [sending, setSending] = useState(false);
  const [sendNotice, setSendNotice] = useState<Notice | null>(null);
  const [viewError, setViewError] = useState<string | null>(null);

  // The checks say whether he is still on the roster, so they are read again with his account.
  const readAgain = useCallback(() => {
    void file.reload();
    if (other) void account.reload();
    if (checksRead) void checks.reload();
  }, [file.reload, account.reload, checks.reload, other, checksRead]);

  const label = file.data?.entity.label ?? null;
  const name = nameOfFile(person, label);
  const candidate = other ? (person?.candidate ?? true) : (user?.candidate ?? false);
  const askApplication = other && mayAskApplication({ role }, person);
  const answer = answerFor(checks.data ?? null, driverId);

  const runEmployment = async (kind: NonNullable<typeof busy>) => {
    if (busy || !person) return;
    setBusy(kind);
    setResult(null);
    const context = { ask: webviewAsker, server: employmentServer, today: fleetToday() };
    const subject = { id: person.id, name: person.name, hiredOn: person.hiredOn, leftOn: person.leftOn };
    try {
      const flow = { hired: setHiredOn, leave: leaveCompany, correct: correctDates, back: bringBack }[kind];
      const outcome: Outcome = await flow(subject, context);
      if (outcome.kind === "done") readAgain();
      if (outcome.kind !== "stopped") setResult({ text: outcome.text, tone: outcome.kind === "done" ? "success" : outcome.kind === "note" ? "warning" : "error" });
    } finally {
      setBusy(null);
    }
  };

  const sendTemplate = async (template: SendableTemplate) => {
    if (sending || !window.confirm(sendTemplateQuestion(template, label))) return;
    setSending(true);
    setSendNotice(null);
    try {
      const sent = await apiFetch(`/documents/templates/${encodeURIComponent(template.code)}/send`, { method: "POST", body: JSON.stringify({ driverUserId: driverId }) });
      setSendNotice({ text: sendTemplateResult(template, label, sent), tone: "success" });
      void file.reload();
      void signatures.reload();
    } catch {
      setSendNotice({ text: SEND_TEMPLATE_FAILED, tone: "error" });
    } finally {
      setSending(false);
    }
  };

  const showEmployers = () => document.getElementById("previous-employers")?.scrollIntoView?.({ block: "start" });
  const openPanel = () => {
    setPanelOpen(true);
    document.getElementById("employment-application")?.scrollIntoView?.({ block: "start" });
  };

  if (!file.data) {
    return (
      <div className="page">
        {backLink}
        {file.error ? (
          <div className="notice notice-error" role="alert">
            <p>{file.error}</p>
            <p>
              <button type="button" className="button button-small" disabled={file.loading} onClick={() => void file.reload()}>
                Try again
              </button>
            </p>
          </div>
        ) : (
          <p className="muted">Loading…</p>
        )}
      </div>
    );
  }

  const readiness = file.data;
  const details = other ? detailsList(person, readiness.items, units.data ?? null) : [];
  const viewLog = viewers.data ?? [];
  const applicationRequest = currentRequest(requests.data ?? []);

  return (
    <div className="page">
      {backLink}
      <header className="page-header">
        <h1 className="page-title">
          {label ?? "Driver"}
          {other ? null : " — your file"}
        </h1>
        <div className={styles.headButtons}>
          {askApplication ? (
            <button type="button" className="button" onClick={openPanel}>
              Send employment application
            </button>
          ) : null}
          {/* The shell's shared "Authenticate as" button goes here. */}
          {other && admin && person ? (
            <AuthenticateAsPlaceholder me={user ? { id: user.id, role } : null} target={person} onError={setViewError} />
          ) : null}
        </div>
        {viewError ? (
          <p className="field-error" role="alert">
            {viewError}
          </p>
        ) : null}
        <p className={styles.lead}>Driver qualification file, kept under 49 CFR 391.51.</p>
      </header>

      {other && admin && viewEnded ? <p className="notice notice-warning">{viewEnded}</p> : null}
      {other && admin && viewLog.length > 0 ? (
        <div>
          <p className={styles.strong}>Who has viewed this driver&apos;s screens</p>
          <ul className={styles.viewers}>
            {viewLog.map((entry, at) => (
              <li key={entry.id ?? at}>{viewerLine(entry)}</li>
            ))}
          </ul>
        </div>
      ) : null}

      {panelOpen && askApplication ? (
        <EmploymentApplicationPanel
          driverUserId={driverId}
          name={name}
          contact={person ? { phone: person.phone, email: person.email } : null}
          canText={canText.data === true}
          onClose={() => setPanelOpen(false)}
          onSent={() => {
            readAgain();
            void requests.reload();
          }}
        />
      ) : null}

      {other ? null : (
        <ExpandableHint
          short="Your medical and drug-test papers are shown to you, not everyone."
          details="This is your own file, so your medical and drug-testing documents are shown to you here. They are not shown to everybody in the office."
        />
      )}

      {other && person && mayChangeEmployment({ role }, person) ? <EmploymentLine person={person} busy={busy} onRun={(kind) => void runEmployment(kind)} /> : null}

      <PageNotice notice={result} />
      {file.error ? (
        <p className="notice notice-error" role="alert">
          {file.error}
        </p>
      ) : null}

      <section className="card" aria-labelledby="file-documents-title">
        <div className="card-head">
          <h2 id="file-documents-title" className="card-title">
            Documents and what is missing <span className={styles.sectionNote}>every requirement, not only what is filed</span>
          </h2>
        </div>
        {other ? (
          <>
            {details.length > 0 ? (
              <details className={styles.details}>
                <summary>Details</summary>
                <dl className={styles.facts}>
                  {details.map((row) => (
                    <div key={row.label} className={styles.factRow}>
                      <dt>{row.label}</dt>
                      <dd className={row.bad ? styles.bad : undefined}>{row.href ? <a href={row.href}>{row.value}</a> : row.value}</dd>
                    </div>
                  ))}
                </dl>
              </details>
            ) : null}
            <AuditNotes kind="driver" subjectId={driverId} />
            <PageNotice notice={sendNotice} />
          </>
        ) : null}
        <ReadinessChecklist
          file={readiness}
          fileNamePrefix={`driver-${label ?? driverId}`}
          templates={templates.data ?? []}
          requests={signatures.data ?? []}
          onSendTemplate={other && !sending ? (template) => void sendTemplate(template) : undefined}
          onChanged={readAgain}
          onFormsSaved={() => void templates.reload()}
          application={askApplication ? { typeCode: EMPLOYMENT_APPLICATION_TYPE, request: applicationRequest, onSend: openPanel } : undefined}
          employers={answer ? { state: employerState(answer), progress: progressSentence(answer), onShow: showEmployers } : undefined}
        />
      </section>

      {checksRead ? (
        <PreviousEmployersSection
          driverUserId={driverId}
          answer={answer}
          onReadAgain={() => void checks.reload()}
          onAsked={() => {
            void file.reload();
            void checks.reload();
          }}
          onSendApplication={askApplication ? openPanel : undefined}
        />
      ) : null}

      {office && !candidate && (!other || person) ? <DrivingRecordsPanel subject={{ kind: "driver", driverUserId: driverId }} /> : null}
      {!candidate && (!other || person) && driverId ? <FuelPanel subject={{ kind: "driver", driverUserId: driverId }} /> : null}
    </div>
  );
}

function EmploymentLine({ person, busy, onRun }: { person: DriverAccount; busy: string | null; onRun: (kind: "hired" | "leave" | "correct" | "back") => void }) {
  const off = busy !== null;
  if (!person.active) {
    return (
      <div className="notice notice-warning">
        <div className={styles.pastBox}>
          <p>
            <span className={styles.strong}>Past driver.</span> {stintLine(person)}
          </p>
          <button type="button" className="button button-small" disabled={off} onClick={() => onRun("correct")}>
            {busy === "correct" ? "Correcting…" : "Correct the dates…"}
          </button>
          <button type="button" className="button button-small" disabled={off} onClick={() => onRun("back")}>
            {busy === "back" ? "Bringing back…" : "Bring back"}
          </button>
        </div>
      </div>
    );
  }
  return (
    <div className={styles.employment}>
      <button type="button" className="button button-small" disabled={off} onClick={() => onRun("hired")}>
        {person.hiredOn ? `Hired on ${person.hiredOn}…` : "Hired on… (not recorded)"}
      </button>
      <button type="button" className="button button-small" disabled={off} onClick={() => onRun("leave")}>
        Left the company…
      </button>
    </div>
  );
}
