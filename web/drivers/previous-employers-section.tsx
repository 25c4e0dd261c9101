"use client";

// A driver's previous employers (49 CFR 391.23(d), (e)) as his file shows them: where the
// asking stands, and "Ask previous employers" once his employment application lists them.

import Link from "next/link";
import { useEffect, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { employerLine, nameOf, periodLine, type EmployerCheckAnswer } from "@/hiring/employer-checks";
import { fleetDate } from "@/hiring/hiring-model";
import { refusalText } from "@/shell/error-text";
import { PageNotice, type Notice } from "@/shell/page-notice";
import { formsPath, mayEmail, readDriverForms, type DriverForm, type DriverForms } from "./driver-forms";
import { NOTHING_SENT, askQuestion, askedNotice, employerState, employerWindow, everAsked, progressSentence, releaseLine } from "./driver-file-model";
import { EmailToSignButton } from "./email-to-sign";
import styles from "./driver-file.module.css";

export const PREVIOUS_EMPLOYERS_TITLE = "Previous employers · safety performance history · 49 CFR 391.23(d), (e)";

export interface PreviousEmployersSectionProps {
  driverUserId: string;
  /** Null until the checks are read. */
  answer: EmployerCheckAnswer | null;
  onReadAgain: () => void;
  /** Something was asked: the page reads the file and the checks again. */
  onAsked: () => void;
  /** Opens the employment application panel; absent where it may not be sent. */
  onSendApplication?: () => void;
}

const amber = (text: string) => <p className="notice notice-warning">{text}</p>;

function OpenChecks({ id }: { id: string | null }) {
  return id ? <Link href={`/hiring/detail?id=${encodeURIComponent(id)}`}>Open the checks</Link> : null;
}

export function PreviousEmployersSection(props: PreviousEmployersSectionProps) {
  const { answer } = props;
  return (
    <section id="previous-employers" className="card" aria-labelledby="previous-employers-title">
      <h2 id="previous-employers-title" className="card-title">
        {PREVIOUS_EMPLOYERS_TITLE}
      </h2>
      {answer ? (
        <Checks {...props} answer={answer} />
      ) : (
        <p>
          What was asked of his previous employers has not been read yet.{" "}
          <button type="button" className="button button-small" onClick={props.onReadAgain}>
            Read again
          </button>
        </p>
      )}
    </section>
  );
}

function Checks({ driverUserId, answer, onAsked, onSendApplication }: PreviousEmployersSectionProps & { answer: EmployerCheckAnswer }) {
  const [asking, setAsking] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const state = employerState(answer);
  const release = answer.context.release;
  const period = periodLine(employerWindow(answer));
  const progress = progressSentence(answer);
  const releaseProblem = release && !release.usable ? release.problem : null;

  const ask = async () => {
    if (asking || !answer.id || !window.confirm(askQuestion(answer))) return;
    setAsking(true);
    setNotice(null);
    try {
      const told = askedNotice(await apiFetch(`/hiring/${encodeURIComponent(answer.id)}/employers/request-all`, { method: "POST" }));
      setNotice({ text: told.text, tone: told.problem ? "warning" : "success" });
    } catch (failure) {
      setNotice({ text: refusalText(failure, NOTHING_SENT), tone: "error" });
    } finally {
      setAsking(false);
      onAsked();
    }
  };

  let body: ReactNode;
  switch (state) {
    case "hired":
      body = (
        <p>
          {progress} <OpenChecks id={answer.id} />
        </p>
      );
      break;
    case "asked":
      body = (
        <>
          <p>{releaseLine(release)}</p>
          {releaseProblem ? amber(releaseProblem) : null}
          {!release ? amber("The release in his driver file no longer counts, so nothing more goes to his previous employers. Have him sign it again from his driver file.") : null}
          {release && !release.usable ? amber("Until it can be sent, nothing more goes to his previous employers.") : null}
          {period ? <p>{period}</p> : null}
          <p>
            {progress} <OpenChecks id={answer.id} />
          </p>
        </>
      );
      break;
    case "not_asked":
      body = (
        <>
          <p>{releaseLine(release)}</p>
          {period ? <p>{period}</p> : null}
          <p>Not asked yet. These are the employers on his employment application to ask:</p>
          <ul className={styles.employers}>
            {answer.employersToVerify.map((id) => {
              const employer = answer.employers.find((one) => one.id === id) ?? null;
              return (
                <li key={id}>
                  <span className={styles.strong}>{nameOf(employer)}</span>
                  <br />
                  <span className={styles.employerLine}>{employerLine(employer, answer.drugAlcoholAskedOf.includes(id))}</span>
                </li>
              );
            })}
          </ul>
          <p>
            <button type="button" className="button button-primary" disabled={asking} onClick={() => void ask()}>
              {asking ? "Asking…" : "Ask previous employers"}
            </button>
          </p>
        </>
      );
      break;
    case "no_release":
      body = (
        <>
          {period ? <p>{period}</p> : null}
          {release ? (
            <>
              <p>{releaseLine(release)}</p>
              {amber(release.problem ?? "This release cannot be sent to his employers yet.")}
            </>
          ) : (
            <>
              {amber("His signed release to contact previous employers is not in his file. Nobody can be asked until he signs it.")}
              <ReleaseToSign driverUserId={driverUserId} />
            </>
          )}
        </>
      );
      break;
    case "application_out": {
      const open = answer.context.openRosterApplication!;
      body = (
        <p>
          {`His employment application is out with him (sent ${fleetDate(open.createdAt)}). His previous employers are asked from it once he sends it back.`}{" "}
          <Link href={`/hiring/detail?id=${encodeURIComponent(open.id)}`}>Open it</Link>
        </p>
      );
      break;
    }
    case "no_application":
      body = (
        <>
          <p>His previous employers are asked from the list on his employment application, and he has none in the app. Send him the employment application first.</p>
          {onSendApplication ? (
            <p>
              <button type="button" className="button" onClick={onSendApplication}>
                Send employment application
              </button>
            </p>
          ) : null}
        </>
      );
      break;
    case "none_owed": {
      const endsOn = employerWindow(answer).endsOn;
      body = <p>{`His employment application lists no employer he drove a CMV for or was DOT-tested at in the 3 years before ${endsOn ? fleetDate(endsOn) : "it"}.`}</p>;
      break;
    }
    case "left":
      body = everAsked(answer) ? (
        <>
          {progress ? <p>{progress}</p> : null}
          <p>
            He is no longer on the roster, so nothing more is sent to his previous employers. An answer that arrives is still filed in his driver file. <OpenChecks id={answer.id} />
          </p>
        </>
      ) : (
        <p>He is no longer on the roster, so his previous employers are not asked from his driver file.</p>
      );
      break;
  }

  return (
    <>
      <PageNotice notice={notice} />
      {body}
    </>
  );
}

/** "Email him the release to sign", when his forms have the release that can be e-mailed. */
function ReleaseToSign({ driverUserId }: { driverUserId: string }) {
  const [forms, setForms] = useState<DriverForms | null>(null);
  useEffect(() => {
    let gone = false;
    apiFetch(formsPath(driverUserId)).then(
      (answer) => !gone && setForms(readDriverForms(answer)),
      () => !gone && setForms(null),
    );
    return () => {
      gone = true;
    };
  }, [driverUserId]);
  const release: DriverForm | undefined = forms?.forms.find((form) => form.askPreviousEmployers && mayEmail(form));
  if (!forms || !release) return null;
  return (
    <p>
      <EmailToSignButton userId={driverUserId} form={release} driverName={forms.driver.name} driverEmail={forms.driver.email} label="Email him the release to sign" className="button" />{" "}
      <span className="hint">Nothing goes to his previous employers until you press Ask previous employers.</span>
    </p>
  );
}
