"use client";

// "Can he drive?": every item that has to be done before he drives, with what is
// recorded, its documents, and the form that records it.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { useApplicationActions } from "./application-actions";
import { ITEM_FILE_KINDS, ITEM_FORMS, actionsOpen, counted, filesOfKinds, firstOpenItem, itemSummary, signatureLine } from "./application-model";
import { FileList } from "./file-list";
import { ITEM_STATE_SHOWN, canDriveBadge, type CheckItem } from "./hiring-model";
import { StepForm } from "./step-forms";
import styles from "./application.module.css";

export function StateSymbol({ state }: { state: CheckItem["state"] }) {
  const shown = ITEM_STATE_SHOWN[state];
  return (
    <span className={`${styles.symbol} ${styles[`symbol-${state}`]}`} title={shown.label} aria-label={shown.label} role="img">
      {shown.symbol}
    </span>
  );
}

export function Need({ item }: { item: Pick<CheckItem, "state" | "need"> }) {
  if (!item.need || item.state === "ok") return null;
  return <p className={item.state === "blocked" ? styles.needBlocked : styles.need}>{item.need}</p>;
}

export function CanDrive() {
  const { application } = useApplicationActions();
  const items = application.canDrive?.items ?? [];
  const [open, setOpen] = useState<string | null>(() => firstOpenItem(items));
  const acting = actionsOpen(application);
  return (
    <section className="card" aria-labelledby="can-drive-title">
      <div className={styles.headLine}>
        <h2 id="can-drive-title" className="card-title">
          Can he drive?
        </h2>
        {application.canDrive ? <span className={`chip tone-${canDriveBadge(application.canDrive).tone}`}>{canDriveBadge(application.canDrive).text}</span> : null}
      </div>
      <ExpandableHint
        short="Everything here must be done before he drives."
        details="Every item here has to be done before he drives a commercial vehicle for this carrier. Hire opens when they are."
      />
      <ul className={styles.items}>
        {items.map((item) => (
          <Item key={item.key} item={item} open={open === item.key} acting={acting} onToggle={() => setOpen(open === item.key ? null : item.key)} />
        ))}
      </ul>
    </section>
  );
}

function Item({ item, open, acting, onToggle }: { item: CheckItem; open: boolean; acting: boolean; onToggle: () => void }) {
  const { application } = useApplicationActions();
  const summary = itemSummary(application, item.key);
  const hasForm = acting && ITEM_FORMS.has(item.key);
  const done = item.state === "ok";
  const missingCount = item.key === "application" ? application.applicationProblems.length : 0;
  return (
    <li className={styles.item} id={`item-${item.key}`}>
      <div className={styles.itemHead}>
        <StateSymbol state={item.state} />
        <span className={styles.itemLabel}>{item.label}</span>
        {item.cfr ? <span className="hint">{item.cfr}</span> : null}
        {hasForm ? (
          <button type="button" className={`button button-small ${!done && !open ? "button-primary" : ""} ${styles.toggle}`} aria-expanded={open} onClick={onToggle}>
            {open ? "Hide" : done ? "Change" : "Record"}
          </button>
        ) : null}
      </div>
      <Need item={item} />
      {item.key === "application" ? (
        <p className={styles.itemMeta}>
          {signatureLine(application, "application")}
          {missingCount ? (
            <>
              {" · "}
              <a href="#application">{`${counted(missingCount, "thing")} missing from the application`}</a>
            </>
          ) : null}
        </p>
      ) : summary ? (
        <p className={styles.itemMeta}>{summary}</p>
      ) : null}
      <FileList files={filesOfKinds(application, ITEM_FILE_KINDS[item.key] ?? [])} />
      {hasForm && open ? <StepForm itemKey={item.key} /> : null}
    </li>
  );
}
