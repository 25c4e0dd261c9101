"use client";

// One previous employer: who they are, what was asked of them and when, what happens
// next by itself, the office's own requests, calls, closes and corrected address, and
// their answer.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { ActionButton, UploadButton, useApplicationActions } from "./application-actions";
import { WITHHELD, actionsOpen, type HiringFile } from "./application-model";
import { StateSymbol } from "./can-drive";
import { Pairs } from "./application-read";
import { answerSections, answerWarnings } from "./employer-answer";
import {
  LOGGED_METHODS,
  NO_EMAIL,
  addressBody,
  addressHint,
  addressOf,
  attemptLine,
  attemptsSummary,
  checkLine,
  closeBody,
  deadlineWarning,
  declinedLines,
  deliveryLabel,
  employerContactLine,
  employerLine,
  methodLabel,
  nameOf,
  nextAutomaticLine,
  notRequiredHint,
  logBody,
  rowOpen,
  rowSymbolState,
  sendQuestion,
  sentNotice,
  type CloseReason,
  type EmployerRow,
} from "./employer-checks";
import { FileList } from "./file-list";
import { releaseSigned } from "./thirty-day-model";
import styles from "./application.module.css";

type Form = "log" | "close" | "address" | null;

export function EmployerRowView({ row, deadlineWarning: warnDeadline }: { row: EmployerRow<HiringFile>; deadlineWarning: boolean }) {
  const { application, manager, send } = useApplicationActions();
  const [form, setForm] = useState<Form>(null);
  const open = rowOpen(row);
  // A driver already hired has his employers asked from his filed application.
  const acting = open && (application.status === "filed_to_driver" || actionsOpen(application));
  const name = nameOf(row.employer);
  const path = `/employers/${encodeURIComponent(row.employerId)}`;
  const asked = row.employer ? application.drugAlcoholAskedOf.includes(row.employerId) : false;
  const next = open ? nextAutomaticLine(row.check?.nextAutomatic ?? null) : null;
  const late = warnDeadline && open ? deadlineWarning(row.check, application.thirtyDay?.deadline ?? null) : null;
  const declined = row.check?.declined ? declinedLines(row.check.declined) : null;
  const toggle = (which: Form) => setForm(form === which ? null : which);
  const request = () => {
    if (!window.confirm(sendQuestion(row))) return;
    void send(`request-${row.employerId}`, "POST", `${path}/request`, undefined, (answer) => sentNotice(row, answer));
  };
  return (
    <li className={styles.item} id={`employer-${row.employerId}`}>
      <div className={styles.itemHead}>
        <StateSymbol state={rowSymbolState(row)} />
        <span className={styles.itemLabel}>{name}</span>
      </div>
      <p className={styles.itemMeta}>{employerLine(row.employer, asked)}</p>
      <p className={styles.itemMeta}>{employerContactLine(row.employer)}</p>
      <p>{checkLine(row.check)}</p>
      {declined ? (
        <div className={open ? styles.answerBox : undefined}>
          {declined.lines.map((line) => (
            <p key={line}>{line}</p>
          ))}
          {declined.withheld ? <p>{WITHHELD}</p> : declined.reason ? <p>{declined.reason}</p> : null}
        </div>
      ) : null}
      {next ? <p className="hint">{next}</p> : null}
      {late ? <p className={styles.danger}>{late}</p> : null}
      {open && row.item?.need ? <p className={row.item.state === "blocked" ? styles.needBlocked : styles.need}>{row.item.need}</p> : null}
      {open && row.state === "no_email" ? <p className={styles.need}>{NO_EMAIL}</p> : null}
      {acting ? (
        <div className={styles.row}>
          {row.state === "send" ? <ActionButton id={`request-${row.employerId}`} label="Send request" busyLabel="Sending…" primary onClick={request} /> : null}
          {row.state === "remind" ? <ActionButton id={`request-${row.employerId}`} label="Send reminder" busyLabel="Sending…" onClick={request} /> : null}
          <button type="button" className="button button-small" aria-expanded={form === "log"} onClick={() => toggle("log")}>
            Log a call or fax
          </button>
          <button type="button" className="button button-small" aria-expanded={form === "close"} onClick={() => toggle("close")}>
            Close without an answer
          </button>
          {manager && releaseSigned(application) ? (
            <button type="button" className="button button-small" aria-expanded={form === "address"} onClick={() => toggle("address")}>
              {addressOf(row) ? "Correct the e-mail address" : "Add an e-mail address"}
            </button>
          ) : null}
          <UploadButton label="Upload their answer" kind="employer_response" employerId={row.employerId} />
        </div>
      ) : null}
      {acting && form === "log" ? <LogForm path={path} onDone={() => setForm(null)} /> : null}
      {acting && form === "close" ? <CloseForm row={row} path={path} onDone={() => setForm(null)} /> : null}
      {acting && form === "address" ? <AddressForm row={row} path={path} onDone={() => setForm(null)} /> : null}
      {row.check?.attempts.length ? (
        <details>
          <summary>{attemptsSummary(row.check)}</summary>
          <ul className={styles.entries}>
            {row.check.attempts.map((attempt, at) => (
              <li key={at} className={styles.row}>
                {attempt.automatic ? <span className="chip tone-grey">Automatic</span> : null}
                {attempt.delivery ? <span className={`chip ${attempt.delivery === "bounced" || attempt.delivery === "complained" ? "tone-red" : "tone-green"}`}>{deliveryLabel(attempt.delivery)}</span> : null}
                <span>{attemptLine(attempt)}</span>
              </li>
            ))}
          </ul>
        </details>
      ) : null}
      <Answer row={row} />
      <FileList files={row.files} />
    </li>
  );
}

function LogForm({ path, onDone }: { path: string; onDone: () => void }) {
  const { send, refuse } = useApplicationActions();
  const [method, setMethod] = useState<string>("phone");
  const [note, setNote] = useState("");
  const log = async () => {
    const checked = logBody(method, note);
    if ("problem" in checked) return refuse(checked.problem);
    if (await send(`log-${path}`, "POST", `${path}/attempts`, checked.body, () => checked.notice)) onDone();
  };
  return (
    <div className={styles.form} role="group" aria-label="Log a call or fax">
      <div className={styles.fields}>
        <Field label="How">
          {(control) => (
            <select {...control} value={method} onChange={(event) => setMethod(event.target.value)}>
              {LOGGED_METHODS.map((code) => (
                <option key={code} value={code}>
                  {methodLabel(code)}
                </option>
              ))}
            </select>
          )}
        </Field>
      </div>
      <Field label="What happened">{(control) => <textarea {...control} className={styles.textarea} maxLength={2000} value={note} onChange={(event) => setNote(event.target.value)} />}</Field>
      <div>
        <ActionButton id={`log-${path}`} label="Log it" busyLabel="Logging…" primary onClick={() => void log()} />
      </div>
    </div>
  );
}

function CloseForm({ row, path, onDone }: { row: EmployerRow; path: string; onDone: () => void }) {
  const { manager, send, refuse } = useApplicationActions();
  const [reason, setReason] = useState<CloseReason>("good_faith");
  const [note, setNote] = useState("");
  const close = async () => {
    const checked = closeBody(reason, note, { manager, check: row.check, name: nameOf(row.employer) });
    if ("problem" in checked) return refuse(checked.problem);
    if (await send(`close-${path}`, "POST", `${path}/close`, checked.body, () => checked.notice)) onDone();
  };
  return (
    <div className={styles.form} role="group" aria-label="Close without an answer">
      <ExpandableHint
        short="Closing files your attempts as the good-faith record."
        details="391.23(c)(2): when an employer does not answer, the carrier documents its good-faith effort. The attempts on record are that document; a record PDF is filed with this note. A good-faith close needs 3 attempts on record; a manager may close with fewer by saying why."
      />
      {manager ? (
        <fieldset className={styles.choices}>
          <legend className="sr-only">How it is closed</legend>
          <label className={styles.choice}>
            <input type="radio" name={`close-${row.employerId}`} checked={reason === "good_faith"} onChange={() => setReason("good_faith")} />
            Good-faith effort, no answer
          </label>
          <label className={styles.choice}>
            <input type="radio" name={`close-${row.employerId}`} checked={reason === "not_required"} onChange={() => setReason("not_required")} />
            Not required
          </label>
        </fieldset>
      ) : null}
      <Field label="Note" hint={reason === "not_required" ? notRequiredHint(note) : undefined}>
        {(control) => (
          <textarea
            {...control}
            className={styles.textarea}
            maxLength={2000}
            placeholder={reason === "not_required" ? "He did not drive a commercial vehicle there." : "E-mailed twice and called three times; the company has closed."}
            value={note}
            onChange={(event) => setNote(event.target.value)}
          />
        )}
      </Field>
      <div>
        <ActionButton id={`close-${path}`} label="Close it" busyLabel="Closing…" primary onClick={() => void close()} />
      </div>
    </div>
  );
}

function AddressForm({ row, path, onDone }: { row: EmployerRow; path: string; onDone: () => void }) {
  const { send, refuse } = useApplicationActions();
  const [email, setEmail] = useState("");
  const save = async () => {
    const checked = addressBody(email, addressOf(row));
    if ("problem" in checked) return refuse(checked.problem);
    if (await send(`address-${path}`, "PATCH", `${path}/email`, checked.body, () => checked.notice)) onDone();
  };
  return (
    <div className={styles.form} role="group" aria-label="Correct the e-mail address">
      <ExpandableHint short="A bounced e-mail does not count; fix the address and resend." details={addressHint(row.employer)} />
      <Field label="E-mail address">{(control) => <input {...control} type="email" value={email} onChange={(event) => setEmail(event.target.value)} />}</Field>
      <div>
        <ActionButton id={`address-${path}`} label="Save the address" busyLabel="Saving…" primary onClick={() => void save()} />
      </div>
    </div>
  );
}

function Answer({ row }: { row: EmployerRow }) {
  const check = row.check;
  if (!check) return null;
  if (check.responseWithheld) {
    return (
      <div>
        <h4 className={styles.subheading}>Their answer</h4>
        <p>{WITHHELD}</p>
      </div>
    );
  }
  if (!check.response) return null;
  const warnings = answerWarnings(check.response);
  return (
    <div>
      <h4 className={styles.subheading}>Their answer</h4>
      {warnings.length ? (
        <div className={styles.answerBox} role="status">
          {warnings.map((warning) => (
            <p key={warning}>{warning}</p>
          ))}
        </div>
      ) : null}
      {answerSections(check.response).map((section) => (
        <div key={section.title} className={styles.readSection}>
          <h3>
            {section.title} {section.regulation ? <span className={styles.regulation}>{section.regulation}</span> : null}
          </h3>
          {section.note ? <p className="hint">{section.note}</p> : null}
          <Pairs pairs={section.pairs} />
          {section.groups.map((group) => (
            <div key={group.heading}>
              <p className={styles.groupHeading}>{group.heading}</p>
              <Pairs pairs={group.pairs} />
            </div>
          ))}
          {section.pairs.length === 0 && section.groups.length === 0 && section.empty ? <p className="hint">{section.empty}</p> : null}
        </div>
      ))}
    </div>
  );
}
