"use client";

// "/records/detail?id=": one maintenance record — its receipt, what was read off
// it, its review (approve, reject, reopen, read again), its removal from the file
// and its return, and the rest of a receipt that is still coming.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { errorText } from "@/shell/error-text";
import { Field, SubmitButton, useAction } from "@/shell/form-kit";
import { NONE, formatDate, formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { useQueryParam } from "@/shell/query";
import { isAuditor } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { UnitLink } from "@/shell/unit-link";
import { usePageRead } from "@/shell/page-read";
import { ContactLineView } from "./receipts-contact";
import { ageOf, contactLine, driverPhone, recordSince, unfinishedUploadMessage, unfinishedUploadText } from "./receipts-model";
import { useCategories, usePhoneBook, useVehicles } from "./records-data";
import { RecordDetails } from "./records-details";
import {
  INCOMPLETE_ROUTE,
  REMOVED_EXPLAINED,
  RECORDS_ROUTE,
  approveBlock,
  finishLabel,
  heldPageLine,
  isRemoved,
  missingPagesText,
  pageTotal,
  pagesText,
  readRecord,
  recordBadge,
  recordPath,
  recordRights,
  removedLine,
  submittedLine,
  type MaintenanceRecord,
  type RecordRights,
} from "./records-model";
import { PageSender } from "./records-page-sender";
import { ReceiptPages } from "./records-receipt-pages";
import { RecordExtraction, RecordHistory, RecordRemovals, RecordValidations } from "./records-trail";
import styles from "./records.module.css";

const LOAD_FAILED = "Failed to load record";
const ACTION_FAILED = "Action failed";

export function RecordDetailPage() {
  const id = useQueryParam("id");
  const { role, user } = useShell();
  const known = user !== null;
  const read = usePageRead(
    async () => {
      if (!known) return new Promise<never>(() => undefined);
      const found = id ? readRecord(await apiFetch(recordPath(id))) : null;
      if (!found) throw new Error(LOAD_FAILED);
      return found;
    },
    [id, known],
    LOAD_FAILED,
    { keep: true },
  );
  const record = read.data;
  const reload = read.reload;
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [box, setBox] = useState<"reject" | "remove" | null>(null);
  const [held, setHeld] = useState(false);
  const notice = useNotice();

  const rights = record ? recordRights(record, { role, userId: user?.id ?? null }) : null;
  const categories = useCategories(known);
  const vehicles = useVehicles({}, Boolean(rights?.manager));
  const book = usePhoneBook(Boolean(rights?.manager && record?.awaitingPages));

  if (read.error && !record) {
    return (
      <div className="page">
        <p className="notice notice-error" role="alert">
          {read.error}
        </p>
        <Link href={RECORDS_ROUTE} className="back-link">
          ← Back to records
        </Link>
      </div>
    );
  }
  if (!record || !rights) {
    return (
      <div className="page">
        <p className="muted" role="status">
          Loading…
        </p>
      </div>
    );
  }

  const act = async (key: string, request: () => Promise<unknown>, done: string) => {
    if (busy) return false;
    setBusy(key);
    setError(null);
    try {
      await request();
      notice.show(done);
      reload();
      return true;
    } catch (failure) {
      setError(errorText(failure, ACTION_FAILED));
      return false;
    } finally {
      setBusy(null);
    }
  };
  const post = (rest: string, body?: unknown) => () => apiFetch(recordPath(record.id, rest), { method: "POST", body: body === undefined ? undefined : JSON.stringify(body) });

  const finish = () => {
    if (held) {
      setError(heldPageLine(pageTotal(record), true));
      return;
    }
    void act("finish", post("/pages/done"), "Marked complete — the document has gone to be read.");
  };

  const auditor = isAuditor(role);
  const badge = recordBadge(record);
  const removed = isRemoved(record);
  const block = approveBlock(record);
  const missing = missingPagesText(record.extraction?.data ?? null);

  return (
    <div className="page">
      <Link href={RECORDS_ROUTE} className="back-link">
        ← Records
      </Link>
      <header className={styles.recordHead}>
        <h1 className="page-title">
          {record.unitNumber ? <UnitLink unitNumber={record.unitNumber} unitId={record.unitId ?? undefined}>{`Unit ${record.unitNumber}`}</UnitLink> : "Vehicle not identified"}
          {record.date ? ` — ${formatDate(record.date)}` : ""}
        </h1>
        <StatusChip status={badge} title={badge.reason} />
      </header>
      <p className="page-subline">{submittedLine(record, auditor)}</p>

      <div className={styles.buttons}>
        {rights.finishPages ? (
          <button type="button" className="button button-primary" disabled={busy !== null} onClick={finish}>
            {busy === "finish" ? "Sending…" : finishLabel(rights)}
          </button>
        ) : null}
        {rights.approve ? (
          <button
            type="button"
            className="button button-primary"
            disabled={busy !== null || block !== null}
            title={block ?? undefined}
            onClick={() => void act("approve", post("/approve"), "Record approved.")}
          >
            {busy === "approve" ? "Approving…" : "Approve"}
          </button>
        ) : null}
        {rights.reopen ? (
          <button type="button" className="button" disabled={busy !== null} onClick={() => void act("reopen", post("/reopen"), "Reopened for editing.")}>
            {busy === "reopen" ? "Reopening…" : "Reopen for editing"}
          </button>
        ) : null}
        {rights.reject ? (
          <button type="button" className="button" disabled={busy !== null} onClick={() => setBox("reject")}>
            Reject
          </button>
        ) : null}
        {rights.reextract ? (
          <button type="button" className="button" disabled={busy !== null} onClick={() => void act("reextract", post("/re-extract"), "Extraction restarted.")}>
            {busy === "reextract" ? "Restarting…" : "Re-extract"}
          </button>
        ) : null}
        {rights.remove ? (
          <button type="button" className="button button-danger" disabled={busy !== null} onClick={() => setBox("remove")}>
            Delete record
          </button>
        ) : null}
        {rights.restore ? (
          <button type="button" className="button" disabled={busy !== null} onClick={() => void act("restore", post("/restore", {}), "Put back into the file.")}>
            {busy === "restore" ? "Putting back…" : "Put it back"}
          </button>
        ) : null}
      </div>

      {removed ? (
        <div className="notice notice-error">
          <p>
            <strong>{removedLine(record)}</strong>
          </p>
          {record.voided?.reason ? <p>“{record.voided.reason}”</p> : null}
          <p>{REMOVED_EXPLAINED}</p>
        </div>
      ) : null}

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      {error || read.error ? (
        <p className="notice notice-error" role="alert">
          {error ?? read.error}
        </p>
      ) : null}

      {record.awaitingPages ? <UnfinishedPanel record={record} rights={rights} role={role} book={book} /> : null}
      {rights.addPages || held ? <PageSender record={record} rights={rights} mode="record" onChanged={() => reload()} onHeld={setHeld} /> : null}

      {record.awaitingDriverConfirmation && !record.awaitingPages ? <NotConfirmed record={record} sender={rights.sender} /> : null}
      {missing ? <p className="notice notice-warning">{missing}</p> : null}
      {rights.manager && record.reviewStatus === "pending_review" && (!record.vendor || record.cost === null) ? (
        <p className="notice notice-warning">Vendor and cost are required before this record can be approved. Use Edit to fill them in.</p>
      ) : null}
      {record.reviewStatus === "rejected" && record.rejectedReason ? <p className="notice notice-error">Rejection reason: {record.rejectedReason}</p> : null}

      {box === "remove" ? (
        <RemovalBox
          recordId={record.id}
          onClose={() => setBox(null)}
          onRemoved={() => {
            setBox(null);
            notice.show("Removed from the file. Nothing was erased — the receipt and the reason are still on the record, and it can be put back.");
            reload();
          }}
        />
      ) : null}
      {box === "reject" ? (
        <RejectBox
          recordId={record.id}
          onClose={() => setBox(null)}
          onRejected={() => {
            setBox(null);
            notice.show("Record rejected.");
            reload();
          }}
        />
      ) : null}

      <div className="two-columns">
        <ReceiptPages record={record} mayTurn={rights.turnPages} onTurned={reload} />
        <RecordDetails record={record} rights={rights} role={role} categories={categories.list} vehicles={vehicles} onSaved={(text) => {
            notice.show(text);
            reload();
          }}
        />
      </div>

      <RecordHistory record={record} />
      <RecordRemovals record={record} />
      <RecordValidations record={record} />
      {!auditor ? <RecordExtraction record={record} categories={categories.list} /> : null}
    </div>
  );
}

function UnfinishedPanel({ record, rights, role, book }: { record: MaintenanceRecord; rights: RecordRights; role: string | null; book: ReadonlyMap<string, string> }) {
  const pages = pageTotal(record);
  const age = ageOf(recordSince(record), Date.now());
  const when = `${record.queuedAt ? "photographed" : "sent"} ${formatLocalDate(recordSince(record), fleetTimezone())}`;
  let closing: string;
  if (rights.sender) {
    closing = rights.addPages
      ? "Photograph the rest of the pages below, or press “That is the whole receipt” above and it will be read as it stands."
      : "Call the office about this one — it is not taking any more pages as it stands.";
  } else if (rights.finishPages) {
    closing = rights.addPages
      ? "Get the missing pages from him — if a sheet has reached you, add it below — or press “Read it as it stands” above; that is the same ending the driver would give it, and no amount of waiting produces another one."
      : "Get the missing pages from him, or press “Read it as it stands” above; that is the same ending the driver would give it, and no amount of waiting produces another one.";
  } else {
    closing = "Call the driver and have him send the rest. Ending it without them is a manager’s or an admin’s to do — your role alters no record.";
  }
  return (
    <section className={`notice notice-warning ${styles.unfinished}`} aria-label="Unfinished upload">
      <p>
        <strong>Unfinished upload — {pagesText(pages)} here, nothing has been read.</strong>
      </p>
      <p>
        Waiting {age?.text ?? NONE} · {when}.
      </p>
      <p>{unfinishedUploadText(record, pages, Date.now())}</p>
      {!rights.sender ? (
        <>
          <p>{record.driverName ?? NONE}</p>
          <ContactLineView line={contactLine(driverPhone(record, [], book), unfinishedUploadMessage(record, pages), role)} />
        </>
      ) : null}
      <p>{closing}</p>
    </section>
  );
}

function NotConfirmed({ record, sender }: { record: MaintenanceRecord; sender: boolean }) {
  if (sender) {
    const when = record.queuedAt ? ` after you photographed it on ${formatLocalDate(record.queuedAt, fleetTimezone())}` : "";
    return (
      <div className="notice notice-warning">
        <p>
          This one is still waiting on you. It was sent from your phone{when}. Check what was read off it, then press Edit and Save — that is all confirming it takes, even if
          nothing needs changing.
        </p>
      </div>
    );
  }
  const when = record.queuedAt ? `, photographed ${formatFleetDateTime(record.queuedAt)} and sent ${formatFleetDateTime(record.createdAt)}` : "";
  return (
    <div className="notice notice-warning">
      <p>
        {record.driverName ?? NONE} has not confirmed this yet. It came out of his phone's queue{when}, and he has not been back to say the reading is right.{" "}
        <Link href={INCOMPLETE_ROUTE}>Unfinished receipts</Link> has his telephone number.
      </p>
    </div>
  );
}

function RemovalBox({ recordId, onClose, onRemoved }: { recordId: string; onClose: () => void; onRemoved: () => void }) {
  const [reason, setReason] = useState("");
  const [pin, setPin] = useState("");
  const remove = useAction(
    () => apiFetch(recordPath(recordId), { method: "DELETE", body: JSON.stringify({ reason: reason.trim(), pin }) }),
    "Could not remove this record",
  );
  const ready = reason.trim().length >= 10 && pin !== "";
  return (
    <Dialog label="Remove this record from the file" onClose={onClose} busy={remove.busy} className={`dialog ${styles.box}`}>
      <h2 className="dialog-title">Remove this record from the file</h2>
      <p className="dialog-text">
        It comes off every list, the vehicle's history, the maintenance file, the receipt archive, the totals and the alerts — and the vehicle's inspection and PM dates are
        worked out again without it. Nothing is erased. The row and the receipt stay, with your name, the date and the reason on them, and it can be put back.
      </p>
      <form
        className="form"
        onSubmit={async (event) => {
          event.preventDefault();
          if (!ready) return;
          const done = await remove.run();
          // The PIN is asked afresh every time, whatever the answer.
          setPin("");
          if (done) onRemoved();
        }}
      >
        {remove.error ? (
          <p className="notice notice-error" role="alert">
            {remove.error}
          </p>
        ) : null}
        <Field
          label="Why is it being removed?"
          hint="This is what somebody reads back in a year when they ask why this vehicle's file is one receipt shorter. A few words, not one."
        >
          {(control) => (
            <textarea {...control} rows={3} placeholder="e.g. Duplicate of the 3 Feb invoice — same vendor, same total." value={reason} onChange={(event) => setReason(event.target.value)} />
          )}
        </Field>
        <Field label="Deletion PIN" hint="Set by an admin in Settings. Asked every time. Five wrong ones and deletion is closed for your account for an hour.">
          {(control) => (
            <input
              {...control}
              type="password"
              inputMode="numeric"
              autoComplete="off"
              value={pin}
              onChange={(event) => setPin(event.target.value.replace(/\D/g, ""))}
            />
          )}
        </Field>
        <div className="dialog-actions">
          <button type="button" className="button" disabled={remove.busy} onClick={onClose}>
            Cancel
          </button>
          <SubmitButton className="button button-danger" busy={remove.busy} busyLabel="Removing…" disabled={!ready}>
            Remove from the file
          </SubmitButton>
        </div>
      </form>
    </Dialog>
  );
}

function RejectBox({ recordId, onClose, onRejected }: { recordId: string; onClose: () => void; onRejected: () => void }) {
  const [reason, setReason] = useState("");
  const reject = useAction(
    () => apiFetch(recordPath(recordId, "/reject"), { method: "POST", body: JSON.stringify({ reason: reason.trim() }) }),
    ACTION_FAILED,
  );
  return (
    <Dialog label="Reject" onClose={onClose} busy={reject.busy} className={`dialog ${styles.box}`}>
      <form
        className="form"
        onSubmit={async (event) => {
          event.preventDefault();
          if (reason.trim() !== "" && (await reject.run())) onRejected();
        }}
      >
        {reject.error ? (
          <p className="notice notice-error" role="alert">
            {reject.error}
          </p>
        ) : null}
        <Field label="Rejection reason">
          {(control) => <textarea {...control} rows={3} placeholder="Explain why this record is rejected…" value={reason} onChange={(event) => setReason(event.target.value)} />}
        </Field>
        <div className="dialog-actions">
          <button type="button" className="button" disabled={reject.busy} onClick={onClose}>
            Cancel
          </button>
          <SubmitButton className="button button-danger" busy={reject.busy} busyLabel="Rejecting…" disabled={reason.trim() === ""}>
            Confirm rejection
          </SubmitButton>
        </div>
      </form>
    </Dialog>
  );
}
