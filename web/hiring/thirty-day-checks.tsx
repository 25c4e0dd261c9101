"use client";

// "30-day checks": the driving record from each state he held a licence in, his
// previous employers, and the optional PSP report; and for a driver already hired, the
// previous employers asked from his driver file.

import Link from "next/link";
import { ExpandableHint } from "@/shell/expandable-hint";
import { ActionButton, UploadButton, useApplicationActions } from "./application-actions";
import { actionsOpen, driverFileOf, isRoster, signatureOf } from "./application-model";
import { DrivingRecordsPanel } from "./driving-records-panel";
import { periodLine } from "./employer-checks";
import { EmployerRowView } from "./employer-row";
import { StateSymbol } from "./can-drive";
import { FileList } from "./file-list";
import { thirtyDayBadge } from "./hiring-model";
import {
  APPROVE_QUESTION,
  PSP_BOX,
  approvalBox,
  approvedNotice,
  deadlineSentence,
  mvrLine,
  mvrRows,
  mvrStates,
  pspLine,
  pspWantedNotice,
  releaseSigned,
  rowsOf,
  thirtyDayTone,
} from "./thirty-day-model";
import styles from "./application.module.css";

export function ThirtyDayChecks() {
  const { application } = useApplicationActions();
  const thirty = application.thirtyDay;
  return (
    <section id="thirty-day" className={`card ${styles.edged} ${styles[`edge-${thirtyDayTone(thirty)}`]}`} aria-labelledby="thirty-day-title">
      <div className={styles.headLine}>
        <h2 id="thirty-day-title" className="card-title">
          30-day checks
        </h2>
        {thirty ? <span className={`chip tone-${thirtyDayBadge(thirty).tone}`}>{thirtyDayBadge(thirty).text}</span> : null}
      </div>
      <p>{deadlineSentence(thirty)}</p>
      <MvrRows />
      <PreviousEmployers />
      <Psp />
    </section>
  );
}

function MvrRows() {
  const { application, send } = useApplicationActions();
  const rows = mvrRows(application);
  const acting = actionsOpen(application);
  const mark = (state: string, what: "requested" | "received") =>
    void send(`mvr-${what}-${state}`, "PATCH", "/steps/mvr", { state, [what]: true }, () => `MVR from ${state} marked ${what}.`);
  return (
    <>
      <h3 className={styles.subheading}>Driving record from each state he held a license in · 391.23(a)(1)</h3>
      {rows.length === 0 ? <p className="hint">No license state on the application yet.</p> : null}
      <ul className={styles.items}>
        {rows.map((row) => (
          <li key={row.state} className={styles.item}>
            <div className={styles.itemHead}>
              <StateSymbol state={row.symbol} />
              <span className={styles.itemLabel}>{row.label}</span>
            </div>
            <p className={styles.itemMeta}>{mvrLine(row.step)}</p>
            {row.need ? <p className={row.symbol === "blocked" ? styles.needBlocked : styles.need}>{row.need}</p> : null}
            <FileList files={row.files} />
            {acting ? (
              <div className={styles.row}>
                {!row.step?.requestedAt ? <ActionButton id={`mvr-requested-${row.state}`} label="Mark requested" busyLabel="Saving…" onClick={() => mark(row.state, "requested")} /> : null}
                {!row.step?.receivedAt ? (
                  <ActionButton id={`mvr-received-${row.state}`} label="Mark received" busyLabel="Saving…" primary={row.step?.requestedAt !== null && row.step?.requestedAt !== undefined} onClick={() => mark(row.state, "received")} />
                ) : null}
                <UploadButton label="Upload the MVR" kind="mvr" state={row.state} />
              </div>
            ) : null}
          </li>
        ))}
      </ul>
      <DrivingRecordsPanel subject={{ kind: "candidate", hiringId: application.id }} licenseStates={mvrStates(application)} />
    </>
  );
}

function ApprovalBoxView() {
  const { application, send } = useApplicationActions();
  const box = approvalBox(application);
  if (box.kind === "none") return null;
  if (box.kind === "note") {
    const className = box.tone === "amber" ? "notice notice-warning" : box.tone === "grey" ? styles.greyText : undefined;
    return <p className={className}>{box.text}</p>;
  }
  const approve = () => {
    if (!window.confirm(APPROVE_QUESTION)) return;
    void send("approve", "POST", "/employers/request-all", undefined, approvedNotice);
  };
  return (
    <div className={styles.form}>
      <p>{box.text}</p>
      <div>
        <ActionButton id="approve" label="Approve the list and send the requests" busyLabel="Sending…" primary small={false} onClick={approve} />
      </div>
    </div>
  );
}

function EmployerRows({ deadlineWarning }: { deadlineWarning: boolean }) {
  const { application } = useApplicationActions();
  const rows = rowsOf(application);
  if (rows.length === 0) return <p className="hint">No employer on the application needs checking.</p>;
  return (
    <ul className={styles.items}>
      {rows.map((row) => (
        <EmployerRowView key={row.employerId} row={row} deadlineWarning={deadlineWarning} />
      ))}
    </ul>
  );
}

function PreviousEmployers() {
  const { application } = useApplicationActions();
  const unsigned = signatureOf(application, "employer_release") === null && application.applicant.employers.length > 0;
  return (
    <>
      <h3 className={styles.subheading}>Previous employers · safety performance history · 391.23(d)</h3>
      <ExpandableHint
        short="The app e-mails each employer, reminds them, and closes unanswered checks."
        details="When he sends the application the app e-mails each employer that has an address the request with his signed release, reminds them after 7 and 14 days, and after 30 days without an answer, once 3 attempts are on record, closes the check with a good-faith record of every attempt — writing to at most 10 addresses per application and one e-mail per address, and leaving the rest for you to send from their rows."
      />
      <ApprovalBoxView />
      {unsigned ? <p className={styles.warning}>He has not signed the release to contact previous employers yet. Requests go once he has.</p> : null}
      <EmployerRows deadlineWarning={application.status === "hired"} />
    </>
  );
}

function Psp() {
  const { application, send, busy } = useApplicationActions();
  const psp = application.steps.psp;
  const acting = actionsOpen(application);
  const patch = (key: string, body: Record<string, boolean>, notice: string) => void send(key, "PATCH", "/steps/psp", body, () => notice);
  return (
    <>
      <h3 className={styles.subheading}>PSP report · optional</h3>
      <label className={styles.choice}>
        <input
          type="checkbox"
          checked={psp.wanted}
          disabled={!acting || busy !== null}
          onChange={(event) => patch("psp-wanted", { wanted: event.target.checked }, pspWantedNotice(event.target.checked))}
        />
        {PSP_BOX}
      </label>
      {psp.wanted ? (
        <div className={styles.item}>
          <p className={styles.itemMeta}>{pspLine(psp)}</p>
          <FileList files={application.files.filter((file) => file.kind === "psp_report")} />
          {acting ? (
            <div className={styles.row}>
              {!psp.orderedAt ? <ActionButton id="psp-ordered" label="Mark ordered" busyLabel="Saving…" onClick={() => patch("psp-ordered", { ordered: true }, "PSP report marked ordered.")} /> : null}
              {!psp.receivedAt ? (
                <ActionButton id="psp-received" label="Mark received" busyLabel="Saving…" primary={psp.orderedAt !== null} onClick={() => patch("psp-received", { received: true }, "PSP report marked received.")} />
              ) : null}
              <UploadButton label="Upload the PSP report" kind="psp_report" />
            </div>
          ) : null}
        </div>
      ) : null}
    </>
  );
}

/** The previous employers of a driver already hired, asked from his driver file. */
export function RosterEmployers() {
  const { application } = useApplicationActions();
  const asked = application.employerRequestsApprovedAt !== null;
  const period = periodLine({ endsOn: application.employerWindowEndsOn, source: application.employerWindowSource });
  const fileHref = `${driverFileOf(application)}#previous-employers`;
  return (
    <section id="previous-employers" className="card" aria-labelledby="roster-employers-title">
      <h2 id="roster-employers-title" className="card-title">
        Previous employers · safety performance history · 49 CFR 391.23(d), (e)
      </h2>
      {asked ? (
        <>
          <ExpandableHint
            short="The app reminds them and closes unanswered checks by itself."
            details="Since Ask previous employers was pressed on his driver file the app e-mails each employer that has an address the request with the release from his driver file, reminds them after 7 and 14 days, and after 30 days without an answer, once 3 attempts are on record, closes the check with a good-faith record of every attempt — writing to at most 10 addresses and one e-mail per address, leaving the rest for you to send from their rows, and filing every answer straight into his driver file."
          />
          {period ? <p>{period}</p> : null}
          <ApprovalBoxView />
          {!releaseSigned(application) ? (
            <p className="notice notice-warning">
              The release in his driver file cannot be sent any more, so nothing more goes to his previous employers. His driver file says why and what to do.{" "}
              <Link href={fileHref}>Open his driver file</Link>
            </p>
          ) : null}
          <EmployerRows deadlineWarning={false} />
        </>
      ) : (
        <p>
          Not asked yet. His previous employers are asked from his driver file — Ask previous employers. <Link href={fileHref}>Open his driver file</Link>
        </p>
      )}
    </section>
  );
}
