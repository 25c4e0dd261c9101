"use client";

// "/company/generate": the monthly papers the app prepares — choose a month, work
// through the draft (saved as it is typed), and sign it into the company file.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { Suspense, useEffect, useState, type MouseEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { fleetTimezone } from "@/shell/fleet-time";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { useQueryParam } from "@/shell/query";
import { COMPANY_ROUTE, entryOf, generateHref, generatedDraftLine, type CatalogueEntry } from "./company-model";
import {
  MANAGERS_ONLY,
  MONTH_HINT,
  PREPARING,
  WORK_LIST_PATH,
  currentMonth,
  firstChoice,
  generateErrorText,
  generatedFileName,
  monthChoices,
  notPreparedText,
  offeredMonths,
  prepareBody,
  preparePath,
  readGeneratedDraft,
  unknownTypeText,
  DRAFT_UNREADABLE,
} from "./generate-model";
import { useCatalogue } from "./catalogue-read";
import { DraftView, type LeaveGuard } from "./draft-view";
import shared from "./company.module.css";
import styles from "./generate.module.css";

export function GeneratePage() {
  return (
    <Suspense fallback={null}>
      <Generate />
    </Suspense>
  );
}

const NO_GUARD: LeaveGuard = { question: () => null };

function Generate() {
  const { role } = useShell();
  const manager = isManager(role);
  const type = useQueryParam("type")?.toUpperCase() ?? null;
  const id = useQueryParam("id");
  const [guard, setGuard] = useState<LeaveGuard>(NO_GUARD);
  const [heading, setHeading] = useState<string | null>(null);
  const catalogue = useCatalogue(manager);

  if (!manager) {
    return (
      <div className="page">
        <h1 className="page-title">Prepare a paper</h1>
        <p>{MANAGERS_ONLY}</p>
        <p>
          <Link href={COMPANY_ROUTE}>Back to Company</Link>
        </p>
      </div>
    );
  }

  const entry = catalogue.data ? entryOf(catalogue.data, type) : null;
  const title = (id ? heading : null) ?? entry?.typeLabel ?? type ?? "Prepare a paper";

  // Leaving while something is unsaved asks first, unless a modifier key is held.
  const back = (event: MouseEvent<HTMLAnchorElement>) => {
    if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
    const question = guard.question();
    if (question && !window.confirm(question)) event.preventDefault();
  };

  return (
    <div className="page">
      <Link href={COMPANY_ROUTE} className="back-link" onClick={back}>
        ← Company
      </Link>
      <header className="page-header">
        <h1 className="page-title">{title}</h1>
      </header>
      {id ? (
        <DraftView key={id} id={id} type={type} onHeading={setHeading} onGuard={setGuard} />
      ) : catalogue.data === null ? (
        catalogue.error ? <p className={shared.failure}>{catalogue.error}</p> : <p className="muted">Loading…</p>
      ) : type ? (
        entry === null ? (
          <p>{unknownTypeText(type)}</p>
        ) : entry.verdict !== "data" || !entry.generatorKey ? (
          <p>{notPreparedText(entry.typeLabel, entry.how)}</p>
        ) : (
          <MonthChooser entry={entry} />
        )
      ) : (
        <PreparedList catalogue={catalogue.data} />
      )}
    </div>
  );
}

function PreparedList({ catalogue }: { catalogue: readonly CatalogueEntry[] }) {
  const entries = catalogue.filter((entry) => entry.verdict === "data");
  if (entries.length === 0) return <p className="muted">No paper in this account’s catalog is prepared by the app.</p>;
  return (
    <ul className={styles.rows}>
      {entries.map((entry) => (
        <li key={entry.typeCode} className={`card ${styles.reviewRow}`}>
          <strong>{entry.typeLabel}</strong>
          {entry.how ? <p className="hint">{entry.how}</p> : null}
          {entry.generatorKey ? (
            <p>
              <Link href={generateHref(entry.typeCode)} className="button button-small">
                Generate…
              </Link>
            </p>
          ) : null}
        </li>
      ))}
    </ul>
  );
}

function MonthChooser({ entry }: { entry: CatalogueEntry }) {
  const router = useRouter();
  const viewer = useDocumentViewer();
  const key = entry.generatorKey!;
  const choices = monthChoices(
    offeredMonths(key, Date.now()),
    entry.openDrafts.map((draft) => draft.month),
  );
  const [month, setMonth] = useState(() => firstChoice(choices));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const prepare = async () => {
    setBusy(true);
    setError(null);
    try {
      const answer = await apiFetch(preparePath(entry.typeCode), { method: "POST", body: JSON.stringify(prepareBody(month)) });
      const draft = readGeneratedDraft(answer);
      if (!draft) throw new Error(DRAFT_UNREADABLE);
      router.replace(generateHref(draft.typeCode, draft.id));
    } catch (failure) {
      setError(generateErrorText(failure, "prepare"));
      setBusy(false);
    }
  };

  return (
    <div className={styles.editor}>
      {entry.how ? <p>{entry.how}</p> : null}
      {entry.openDrafts.length > 0 ? (
        <section className={styles.reviewSection} aria-labelledby="open-drafts">
          <h2 id="open-drafts" className={shared.sectionTitle}>
            Open drafts
          </h2>
          <ul className={styles.plainList}>
            {entry.openDrafts.map((draft) => (
              <li key={draft.id}>
                {generatedDraftLine(draft, key)} — <Link href={generateHref(entry.typeCode, draft.id)}>Continue</Link>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      <form
        className={styles.chooser}
        onSubmit={(event) => {
          event.preventDefault();
          void prepare();
        }}
      >
        <div className="field">
          <label htmlFor="generate-month">Month</label>
          <select id="generate-month" aria-describedby="generate-month-hint" value={month} disabled={busy} onChange={(event) => setMonth(event.target.value)}>
            {choices.map((choice) => (
              <option key={choice.month} value={choice.month}>
                {choice.label}
              </option>
            ))}
          </select>
          <p id="generate-month-hint" className="hint">
            {MONTH_HINT[key]}
          </p>
        </div>
        <div className={styles.actions}>
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? PREPARING[key] : "Prepare it"}
          </button>
          {key === "eld-review" ? (
            <button
              type="button"
              className="button"
              onClick={() =>
                viewer.openPdf({
                  apiPath: WORK_LIST_PATH,
                  title: "HOS review — this month so far",
                  fileName: generatedFileName(entry.typeCode, currentMonth(Date.now(), fleetTimezone()), "so-far"),
                })
              }
            >
              This month so far
            </button>
          ) : null}
        </div>
        {error ? <p className={shared.failure}>{error}</p> : null}
      </form>
    </div>
  );
}

