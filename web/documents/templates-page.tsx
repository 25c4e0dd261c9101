"use client";

// "/documents/templates": the papers drivers sign, who has signed which
// version, who is late, and sending them out one driver at a time.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, StatusChip, errorText } from "@/shell/kit";
import {
  bodyToggle,
  cardHead,
  detailLine,
  driverSigns,
  isPolicy,
  listedTemplates,
  needsIt,
  outstanding,
  policyFileName,
  policyPath,
  previewPath,
  readDrivers,
  readRequests,
  readTemplates,
  resultText,
  sendLabel,
  sendPath,
  sendResult,
  sentSuffix,
  standingBadge,
  templateStandings,
  type Driver,
  type SendResult,
  type Standing,
  type Template,
} from "./templates-model";
import styles from "./templates.module.css";

export const TEMPLATES_HINT = "Policies drivers sign, and who still owes a signature.";
export const TEMPLATES_DETAILS =
  "The policies and consents the office sends to the drivers, who has signed them and who has not. A signature is tied to the version of the text it was made on, so rewriting a policy asks everybody again.";
export const LOAD_FAILED = "Could not load the documents to sign.";
export const CHASE_LINE = "A man is chased after 7 days and counted overdue after 14.";

interface Loaded {
  templates: Template[];
  drivers: Driver[];
  /** Per template code, its drivers' standings in standing order. */
  standings: Map<string, Standing[]>;
}

function useDocumentsToSign() {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);

  const load = useCallback(async () => {
    const mine = ++ticket.current;
    try {
      const [templates, requests, users] = await Promise.all([
        apiFetch("/documents/templates"),
        apiFetch("/documents/signatures"),
        apiFetch("/users?limit=100"),
      ]);
      if (mine !== ticket.current) return;
      const now = Date.now();
      const listed = listedTemplates(readTemplates(templates));
      const drivers = readDrivers(users);
      const signatures = readRequests(requests);
      setLoaded({
        templates: listed,
        drivers,
        standings: new Map(listed.map((template) => [template.code, templateStandings(template, drivers, signatures, now)])),
      });
      setError(null);
    } catch (failure) {
      if (mine === ticket.current) setError(errorText(failure, LOAD_FAILED));
    }
  }, []);

  useEffect(() => {
    void load();
    const onVisible = () => {
      if (document.visibilityState === "visible") void load();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      ticket.current++;
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [load]);

  return { loaded, error, load };
}

export function TemplatesPage() {
  const { loaded, error, load } = useDocumentsToSign();
  const [openCode, setOpenCode] = useState<string | null>(null);
  const [selected, setSelected] = useState<string[]>([]);
  const [sending, setSending] = useState<string | null>(null);
  const [result, setResult] = useState<string | null>(null);
  const gone = useRef(false);
  useEffect(
    () => () => {
      gone.current = true;
    },
    [],
  );

  const all = loaded ? loaded.templates.flatMap((template) => loaded.standings.get(template.code) ?? []) : [];
  const owed = outstanding(all);
  const sendAll = loaded
    ? loaded.templates.filter(driverSigns).flatMap((template) => (loaded.standings.get(template.code) ?? []).filter(needsIt))
    : [];

  /** Sends one after another, in order; then everything is read again. */
  const send = async (key: string, sends: { template: Template; driver: Driver }[]) => {
    if (sending) return;
    setSending(key);
    const results: SendResult[] = [];
    for (const { template, driver } of sends) {
      try {
        const answer = await apiFetch(sendPath(template), { method: "POST", body: JSON.stringify({ driverUserId: driver.id }) });
        results.push(sendResult(driver.name, { answer }));
      } catch (failure) {
        results.push(sendResult(driver.name, { failure: failure instanceof Error && failure.message ? failure.message : null }));
      }
      if (gone.current) return;
    }
    setResult(resultText(results));
    setSending(null);
    await load();
  };

  const toggle = (template: Template) => {
    setSelected([]);
    if (openCode === template.code) {
      setOpenCode(null);
      return;
    }
    setOpenCode(template.code);
    setSelected((loaded?.standings.get(template.code) ?? []).filter(needsIt).map((standing) => standing.driver.id));
  };

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Documents to sign</h1>
          {sendAll.length > 0 ? (
            <button
              type="button"
              className="button button-primary"
              disabled={sending !== null}
              onClick={() => void send("all", sendAll.map(({ template, driver }) => ({ template, driver })))}
            >
              {sending === "all" ? "Sending…" : `Send all ${sendAll.length} outstanding`}
            </button>
          ) : null}
          <Link href="/documents" className="button">
            All documents
          </Link>
          <Link href="/training" className="button">
            Tutorials
          </Link>
        </div>
        <ExpandableHint short={TEMPLATES_HINT} details={TEMPLATES_DETAILS} />
      </header>

      <PageNotice notice={error ? { text: error, tone: "error" } : null} />
      <PageNotice notice={result ? { text: result, tone: "info" } : null} />

      <section className={styles.section} aria-labelledby="waiting-title">
        <h2 id="waiting-title" className={styles.sectionTitle}>
          Waiting on a signature
        </h2>
        {!loaded ? (
          <p className="muted">Loading…</p>
        ) : owed.length === 0 ? (
          <p className="muted">Everybody is signed and up to date.</p>
        ) : (
          <>
            <p className="muted">{owed.length} outstanding</p>
            <ul className={styles.owed}>
              {owed.map((standing) => (
                <li key={`${standing.template.code}|${standing.driver.id}`} className={styles.owedRow}>
                  <span className={styles.name}>{standing.driver.name}</span>
                  <span className="muted">
                    {standing.template.label}
                    {sentSuffix(standing)}
                  </span>
                  <StatusChip status={standingBadge(standing)} />
                </li>
              ))}
            </ul>
          </>
        )}
      </section>

      <section className={styles.section} aria-labelledby="documents-title">
        <h2 id="documents-title" className={styles.sectionTitle}>
          The documents
        </h2>
        <p className="muted">{CHASE_LINE}</p>
        {!loaded ? (
          <p className="muted">Loading…</p>
        ) : loaded.templates.length === 0 ? (
          <p className="muted">No document is set up to be signed yet.</p>
        ) : (
          <ul className={styles.cards}>
            {loaded.templates.map((template) => (
              <TemplateCard
                key={template.code}
                template={template}
                standings={loaded.standings.get(template.code) ?? []}
                open={openCode === template.code}
                onToggle={() => toggle(template)}
                selected={selected}
                onSelect={setSelected}
                sending={sending}
                onSend={(drivers) => void send(template.code, drivers.map((driver) => ({ template, driver })))}
              />
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

interface CardProps {
  template: Template;
  standings: Standing[];
  open: boolean;
  onToggle: () => void;
  selected: string[];
  onSelect: (ids: string[]) => void;
  sending: string | null;
  onSend: (drivers: Driver[]) => void;
}

function TemplateCard({ template, standings, open, onToggle, selected, onSelect, sending, onSend }: CardProps) {
  const viewer = useDocumentViewer();
  const head = cardHead(template, standings);
  const bodyId = `template-${template.code}`;
  const chosen = standings.filter((standing) => selected.includes(standing.driver.id)).map((standing) => standing.driver);
  const policyId = template.companyPolicy?.id ?? null;

  const preview = () =>
    viewer.openPdf({
      apiPath: previewPath(template, chosen[0]?.id ?? null),
      title: template.label,
      caption: "As it will be sent — not signed",
      fileName: `${template.code}-preview.pdf`,
    });
  const openPolicy = () =>
    policyId &&
    viewer.openPdf({
      apiPath: policyPath(policyId),
      title: template.companyPolicy?.title ?? template.label,
      caption: "The policy this acknowledgment is about",
      fileName: policyFileName(template),
    });
  const check = (id: string, on: boolean) => onSelect(on ? [...selected.filter((one) => one !== id), id] : selected.filter((one) => one !== id));

  return (
    <li className={styles.card}>
      <button type="button" className={styles.cardHead} aria-expanded={open} aria-controls={bodyId} onClick={onToggle}>
        <span className={styles.cardTitles}>
          <span className={styles.name}>{template.label}</span>
          <span className="muted">{head.line}</span>
        </span>
        <span className={styles.cardStanding}>
          <span className="muted">{head.signed}</span>
          <StatusChip status={head.badge} />
          <span className={styles.openWord}>{open ? "Hide" : "Open"}</span>
        </span>
      </button>
      {open ? (
        <div id={bodyId} className={styles.cardBody}>
          <div className={styles.buttons}>
            <button type="button" className="button button-small" onClick={() => onSelect(standings.filter(needsIt).map((standing) => standing.driver.id))}>
              Only who needs it
            </button>
            <button type="button" className="button button-small" onClick={() => onSelect(standings.map((standing) => standing.driver.id))}>
              Everybody
            </button>
            <button type="button" className="button button-small" onClick={preview}>
              Preview
            </button>
            {isPolicy(template) && policyId ? (
              <button type="button" className="button button-small" onClick={openPolicy}>
                Open the policy
              </button>
            ) : null}
            <button type="button" className="button button-small" onClick={() => onSelect([])}>
              Nobody
            </button>
            <button
              type="button"
              className="button button-primary button-small"
              disabled={chosen.length === 0 || sending !== null}
              onClick={() => onSend(chosen)}
            >
              {sending === template.code ? "Sending…" : sendLabel(chosen.length)}
            </button>
          </div>
          {template.body ? (
            <details className={styles.body}>
              <summary>{bodyToggle(template)}</summary>
              <p>{template.body}</p>
            </details>
          ) : null}
          {standings.length === 0 ? (
            <p className="muted">No active driver account to send this to.</p>
          ) : (
            <ul className={styles.drivers}>
              {standings.map((standing) => {
                const detail = detailLine(standing);
                const boxId = `${bodyId}-${standing.driver.id}`;
                return (
                  <li key={standing.driver.id} className={styles.driverRow}>
                    <input
                      id={boxId}
                      type="checkbox"
                      checked={selected.includes(standing.driver.id)}
                      onChange={(event) => check(standing.driver.id, event.target.checked)}
                    />
                    <label htmlFor={boxId} className={styles.driverText}>
                      <span className={styles.name}>{standing.driver.name}</span>
                      <span className="muted">
                        {detail.text}
                        {detail.fileHref ? (
                          <>
                            {" · "}
                            <Link href={detail.fileHref}>open the file</Link>
                          </>
                        ) : null}
                      </span>
                    </label>
                    <StatusChip status={standingBadge(standing)} />
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      ) : null}
    </li>
  );
}
