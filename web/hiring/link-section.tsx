"use client";

// "His link": the edit link that reopens a sent application, his link sent again, a new
// link for the office to pass on itself, and the link that came back.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { ActionButton, useApplicationActions } from "./application-actions";
import {
  EDIT_LINK_QUESTION,
  NEW_LINK_QUESTION,
  bouncedLine,
  editLinkBody,
  editLinkOutcome,
  emailBoxLabel,
  resendBody,
  resendOutcome,
  shareOutcome,
  smsBoxLabel,
  startingBoxes,
  type LinkBoxes,
  type LinkOutcome,
} from "./application-actions-model";
import { isRoster } from "./application-model";
import type { MadeLink } from "./hiring-model";
import { phoneShown } from "./phone-number";
import { ShareLinkBox } from "./share-link-box";
import styles from "./application.module.css";

function Box({ label, checked, disabled = false, onChange }: { label: string; checked: boolean; disabled?: boolean; onChange: (on: boolean) => void }) {
  return (
    <label className={styles.choice}>
      <input type="checkbox" checked={checked} disabled={disabled} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

export function LinkSection() {
  const { application, canText, send, refuse } = useApplicationActions();
  const [boxes, setBoxes] = useState<LinkBoxes>(() => startingBoxes(application));
  const [link, setLink] = useState<MadeLink | null>(null);
  const bounced = bouncedLine(application);

  const act = async (key: string, rest: string, body: unknown, outcome: (answer: unknown) => LinkOutcome) => {
    let made: MadeLink | null = null;
    const done = await send(key, "POST", rest, body, (answer) => {
      const told = outcome(answer);
      made = told.link;
      return told.notice;
    });
    if (done) setLink(made);
  };

  const resend = () => {
    const checked = resendBody(application, boxes, canText);
    if ("problem" in checked) return refuse(checked.problem);
    void act("resend", "/link", checked.body, (answer) => resendOutcome(application, answer));
  };
  const share = () => {
    if (!window.confirm(NEW_LINK_QUESTION)) return;
    void act("share", "/link", { send: [], share: true }, shareOutcome);
  };

  return (
    <section className="card" aria-labelledby="link-title">
      <h2 id="link-title" className="card-title">
        His link
      </h2>
      <ExpandableHint
        short="Shown once; a new link stops the old one working."
        details="The link is shown once, when it is made; a new link replaces the one he has and the old one stops working."
      />
      {application.status === "submitted" ? <EditLink act={act} /> : null}
      {application.lastSendProblem ? <p className="notice notice-warning">{`The last send did not go: ${application.lastSendProblem}`}</p> : null}
      {bounced ? (
        <p className="notice notice-error" role="alert">
          {bounced}
        </p>
      ) : null}
      <div className={styles.row}>
        {canText ? <Box label={smsBoxLabel(application.phone, phoneShown)} checked={boxes.sms} onChange={(sms) => setBoxes({ ...boxes, sms })} /> : null}
        <Box label={emailBoxLabel(application.email)} checked={boxes.email} onChange={(email) => setBoxes({ ...boxes, email })} />
      </div>
      <div className="form-actions">
        <ActionButton id="resend" label="Resend link" busyLabel="Sending…" primary small={false} onClick={resend} />
        <ActionButton id="share" label="New link to share" busyLabel="Making…" small={false} onClick={share} />
      </div>
      {link ? (
        <div className={styles.stack}>
          <p>This is the link that works now. Send it to him yourself if you like — it is not shown again once you leave this page.</p>
          <ShareLinkBox
            url={link.url}
            wording={
              isRoster(application)
                ? { kind: "employment", carrierName: link.carrierName, expiresAt: link.expiresAt }
                : { kind: "invitation", carrierName: link.carrierName, position: application.position, expiresAt: link.expiresAt }
            }
            phone={application.phone}
            email={application.email}
          />
        </div>
      ) : null}
    </section>
  );
}

function EditLink({ act }: { act: (key: string, rest: string, body: unknown, outcome: (answer: unknown) => LinkOutcome) => Promise<void> }) {
  const { application, canText, refuse } = useApplicationActions();
  const [boxes, setBoxes] = useState(() => ({ ...startingBoxes(application), myself: false }));
  const make = () => {
    const checked = editLinkBody(application, boxes, canText);
    if ("problem" in checked) return refuse(checked.problem);
    if (!window.confirm(EDIT_LINK_QUESTION)) return;
    void act("edit-link", "/edit-link", checked.body, (answer) => editLinkOutcome(application, answer));
  };
  return (
    <div className={styles.form} role="group" aria-labelledby="edit-link-title">
      <h3 id="edit-link-title" className={styles.subheading}>
        Edit link
      </h3>
      <ExpandableHint
        short="Reopens his sent application so he can correct and re-sign it."
        details="He has sent the application. If he needs to change something, an edit link opens it for him again: his signature on the application is removed, and he signs it again and sends it."
      />
      <div className={styles.row}>
        {canText ? <Box label="SMS" checked={boxes.sms} disabled={!application.phone} onChange={(sms) => setBoxes({ ...boxes, sms })} /> : null}
        <Box label="E-mail" checked={boxes.email} disabled={!application.email} onChange={(email) => setBoxes({ ...boxes, email })} />
        <Box label="I will send it myself" checked={boxes.myself} onChange={(myself) => setBoxes({ ...boxes, myself })} />
      </div>
      <div className="form-actions">
        <ActionButton id="edit-link" label="Make the edit link" busyLabel="Making…" small={false} onClick={make} />
      </div>
    </div>
  );
}
