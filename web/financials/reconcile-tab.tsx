"use client";

// The Reconcile tab: the QuickBooks register of the bank account beside the
// bank's own lines, a month at a time, each discrepancy closed with a reason.
// Nothing is ever written to QuickBooks.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState, type FormEvent, type ReactNode } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { fleetToday } from "@/shell/calendar";
import { apiErrorText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { PageNotice } from "@/shell/page-notice";
import { FigureError, RefreshRow } from "./figure-states";
import { formatSignedMoney, dayLabel } from "./financial-formats";
import { tabHref } from "./financials-model";
import {
  MOST_NOTE,
  NOT_AVAILABLE,
  SANDBOX_NOTE,
  SETTINGS_CARD_HREF,
  checkResolution,
  compareTotals,
  currentResolution,
  discrepancyHint,
  discrepancyOrder,
  discrepancyTitle,
  isMissingRoute,
  itemPath,
  matchedHint,
  matchedOrder,
  monthBefore,
  monthChoices,
  monthName,
  noBankStatementText,
  plusMinus,
  quickbooksBlocker,
  readQuickBooksStatus,
  readReconcileReport,
  readResolution,
  reasonLabel,
  reasonsFor,
  reportReadLine,
  resolutionBody,
  resolutionState,
  rowLabel,
  sectionSummary,
  sideHint,
  statusLine,
  type Blocker,
  type Discrepancy,
  type MatchedPair,
  type QuickBooksStatus,
  type ReconcileReport,
  type Resolution,
} from "./reconcile-model";
import { StatCard, StatCards } from "./stat-card";
import { fieldsOf } from "./answer-fields";
import styles from "./financials.module.css";

export const STATUS_UNREADABLE = "The answer about the QuickBooks connection could not be read. Please try again.";
export const STATUS_FAILED = "Could not read the QuickBooks connection. Check the connection and try again.";
export const REPORT_UNREADABLE = "The reconciliation could not be read. Please try again.";
export const REPORT_FAILED = "Could not read QuickBooks just now. Check the connection and try again.";
const CHECK_CONNECTION = "Check the connection and try again.";
export const MONTH_WAIT_MS = 400;

const INTRO = "QuickBooks against the bank: the register of the bank account in QuickBooks beside the bank’s own lines, a month at a time.";

async function readStatus(): Promise<QuickBooksStatus> {
  let answer: unknown;
  try {
    answer = await apiFetch("/quickbooks/status");
  } catch (error) {
    if (isMissingRoute(error)) throw new Error(NOT_AVAILABLE);
    throw new Error(error instanceof ApiError ? apiErrorText(error, STATUS_FAILED) : STATUS_FAILED);
  }
  const status = readQuickBooksStatus(answer);
  if (!status) throw new Error(STATUS_UNREADABLE);
  return status;
}

async function readReport(month: string): Promise<ReconcileReport> {
  let answer: unknown;
  try {
    answer = await apiFetch(`/quickbooks/reconciliation?month=${encodeURIComponent(month)}`);
  } catch (error) {
    throw new Error(error instanceof ApiError ? apiErrorText(error, REPORT_FAILED) : REPORT_FAILED);
  }
  const report = readReconcileReport(answer, month);
  if (!report) throw new Error(REPORT_UNREADABLE);
  return report;
}

export function ReconcileTab() {
  const today = fleetToday();
  const [month, setMonth] = useState(() => monthBefore(today));
  const [status, setStatus] = useState<QuickBooksStatus | null>(null);
  const [blocker, setBlocker] = useState<Blocker | null>(null);
  // The report and the month it was asked for (the answer may name its month otherwise).
  const [report, setReport] = useState<{ asked: string; report: ReconcileReport } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [marks, setMarks] = useState<ReadonlyMap<string, Resolution | null>>(new Map());
  const ticket = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const live = useRef(true);

  const load = useCallback(async (asked: string) => {
    const mine = ++ticket.current;
    const current = () => live.current && mine === ticket.current;
    setLoading(true);
    setError(null);
    try {
      let known: QuickBooksStatus;
      try {
        known = await readStatus();
      } catch (failure) {
        if (current()) setError((failure as Error).message);
        return;
      }
      if (!current()) return;
      setStatus(known);
      const blocked = quickbooksBlocker(known, Date.now());
      setBlocker(blocked);
      if (blocked) return;
      try {
        const read = await readReport(asked);
        if (!current()) return;
        setReport({ asked, report: read });
      } catch (failure) {
        if (!current()) return;
        setError((failure as Error).message);
        setReport((held) => (held && held.asked === asked ? held : null));
        // A connection that has just run out shows as its blocker.
        readStatus().then(
          (again) => {
            if (!current()) return;
            setStatus(again);
            setBlocker(quickbooksBlocker(again, Date.now()));
          },
          () => {},
        );
      }
    } finally {
      if (current()) setLoading(false);
    }
  }, []);

  useEffect(() => {
    live.current = true;
    void load(month);
    return () => {
      live.current = false;
      ticket.current++;
      clearTimeout(timer.current);
    };
    // The first month only; later months go through `chooseMonth`.
  }, []);

  const chooseMonth = (next: string) => {
    if (next === month) return;
    setMonth(next);
    setMarks(new Map());
    setLoading(true);
    ticket.current++;
    clearTimeout(timer.current);
    // Quick clicks through the months read only the last.
    timer.current = setTimeout(() => void load(next), MONTH_WAIT_MS);
  };

  const shownReport = report && report.asked === month ? report.report : null;
  const line = loading ? (status ? `Reading QuickBooks for ${monthName(month)}…` : "Loading…") : shownReport ? reportReadLine(shownReport, fleetTimezone()) : null;

  if (blocker) {
    return (
      <div className={styles.tab}>
        <p className={styles.intro}>{INTRO}</p>
        <section className="empty-state" aria-labelledby="quickbooks-not-ready">
          <h2 id="quickbooks-not-ready" className="state-title">
            QuickBooks is not ready
          </h2>
          <p>{blocker.sentence}</p>
          {blocker.link ? <Link href={SETTINGS_CARD_HREF}>{blocker.link}</Link> : null}
        </section>
      </div>
    );
  }

  return (
    <div className={styles.tab}>
      <RefreshRow intro={INTRO} line={line} busy={loading} onRefresh={() => void load(month)} />
      <FigureError error={error} shown={shownReport !== null} />
      <MonthChoice today={today} month={month} onChoose={chooseMonth} />
      {shownReport ? (
        <Report
          report={shownReport}
          sandbox={status?.environment === "sandbox"}
          marks={marks}
          onMark={(key, resolution) => setMarks((held) => new Map(held).set(key, resolution))}
        />
      ) : null}
    </div>
  );
}

function MonthChoice({ today, month, onChoose }: { today: string; month: string; onChoose: (month: string) => void }) {
  const months = monthChoices(today, month);
  const at = months.indexOf(month);
  return (
    <div className={styles.monthChoice}>
      <button type="button" className="button" disabled={at >= months.length - 1} onClick={() => onChoose(months[at + 1])}>
        Previous month
      </button>
      <div className={`field ${styles.inlineField}`}>
        <label htmlFor="reconcile-month">Month</label>
        <select id="reconcile-month" value={month} onChange={(event) => onChoose(event.target.value)}>
          {months.map((one) => (
            <option key={one} value={one}>
              {monthName(one)}
            </option>
          ))}
        </select>
      </div>
      <button type="button" className="button" disabled={at <= 0} onClick={() => onChoose(months[at - 1])}>
        Next month
      </button>
    </div>
  );
}

interface ReportProps {
  report: ReconcileReport;
  sandbox: boolean;
  marks: ReadonlyMap<string, Resolution | null>;
  onMark: (key: string, resolution: Resolution | null) => void;
}

function Report({ report, sandbox, marks, onMark }: ReportProps) {
  const [openOnly, setOpenOnly] = useState(false);
  const [keptSince, setKeptSince] = useState<ReadonlySet<string>>(new Set());
  const totals = compareTotals(report.bank, report.quickbooks);
  const resolutionOf = (item: Discrepancy) => currentResolution(item, marks);
  const shown = (items: Discrepancy[]) =>
    [...items].sort(discrepancyOrder).filter((item) => !openOnly || resolutionOf(item) === null || keptSince.has(item.key));
  const mark = (key: string, resolution: Resolution | null) => {
    if (openOnly && resolution) setKeptSince((held) => new Set(held).add(key));
    onMark(key, resolution);
  };
  const openCount = (items: Discrepancy[]) => items.filter((item) => resolutionOf(item) === null).length;

  return (
    <>
      {sandbox ? <p className="notice notice-warning">{SANDBOX_NOTE}</p> : null}
      {report.bankLines === 0 ? (
        <div className="notice notice-warning">
          <p>{noBankStatementText(report.month)}</p>
          <p>
            <Link href={tabHref("bank")}>Upload the statement on the Bank tab</Link>
          </p>
        </div>
      ) : null}
      <StatCards>
        <StatCard label="Bank" value={formatSignedMoney(totals.bankNet)} accent="#2c7f96" hint={sideHint(report.bank)} />
        <StatCard label="QuickBooks" value={formatSignedMoney(totals.booksNet)} accent="#2c7f96" hint={sideHint(report.quickbooks)} />
        <StatCard
          label="Difference"
          value={formatSignedMoney(totals.difference)}
          accent={totals.balanced ? "#059669" : "#d97706"}
          valueClass={totals.balanced ? styles.gain : styles.warn}
          hint={totals.sentence}
        />
      </StatCards>
      <div className={styles.reconcileStatus}>
        <p role="status" aria-live="polite">
          {statusLine(report, marks)}
        </p>
        <label className={styles.check}>
          <input
            type="checkbox"
            checked={openOnly}
            onChange={(event) => {
              setOpenOnly(event.target.checked);
              setKeptSince(new Set());
            }}
          />
          Open only
        </label>
      </div>
      {SIDES.map((side) => {
        const items = side.items(report);
        return (
          <Collapsible key={side.title} title={side.title} summary={sectionSummary(items.map((item) => item.entry.amount), openCount(items))} text={side.text}>
            <Discrepancies items={shown(items)} report={report} openOnly={openOnly} resolutionOf={resolutionOf} onMark={mark} />
          </Collapsible>
        );
      })}
      <Collapsible
        title="Matched"
        summary={sectionSummary(
          report.matched.map((pair) => pair.bank.amount),
          null,
        )}
        text="The same amount to the cent on both sides, on the same day or within 7 days, and within 45 days for a check, which clears when it is cashed."
      >
        {report.matched.length === 0 ? (
          <p className="muted">Nothing matched in the month.</p>
        ) : (
          <ul className={styles.reconcileRows}>
            {[...report.matched].sort(matchedOrder).map((pair) => (
              <MatchedRow key={pair.key} pair={pair} />
            ))}
          </ul>
        )}
      </Collapsible>
    </>
  );
}

const SIDES = [
  {
    title: "Only in the bank",
    text: "In the bank’s lines for the month and not in QuickBooks: most often something still to be entered in QuickBooks.",
    items: (report: ReconcileReport) => report.bankOnly,
  },
  {
    title: "Only in QuickBooks",
    text: "In QuickBooks, dated in the month, and not in the bank’s lines: a check not cashed yet, a deposit not made yet, or an entry to look at.",
    items: (report: ReconcileReport) => report.quickbooksOnly,
  },
];

function Collapsible({ title, summary, text, children }: { title: string; summary: string; text: string; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const id = `reconcile-${title.replace(/\W+/g, "-").toLowerCase()}`;
  return (
    <section className={styles.collapsible} aria-labelledby={`${id}-title`}>
      <h3 id={`${id}-title`} className={styles.collapsibleTitle}>
        <button type="button" className={styles.collapsibleButton} aria-expanded={open} aria-controls={id} onClick={() => setOpen((shown) => !shown)}>
          <span aria-hidden="true">{open ? "▾" : "▸"}</span> {title}
          <span className={styles.collapsibleSummary}>{summary}</span>
        </button>
      </h3>
      {open ? (
        <div id={id} className={styles.collapsibleBody}>
          <p className="muted">{text}</p>
          {children}
        </div>
      ) : null}
    </section>
  );
}

function MatchedRow({ pair }: { pair: MatchedPair }) {
  const title = pair.bank.description ?? "No description";
  return (
    <li className={styles.reconcileRow} aria-label={rowLabel(pair.bank.date, title, pair.bank.amount)}>
      <span className={styles.bankLineDate}>{pair.bank.date ? dayLabel(pair.bank.date) : "—"}</span>
      <span className={styles.bankLineText}>
        <span>{title}</span>
        <span className="muted">{matchedHint(pair)}</span>
      </span>
      <span className={styles.number}>{plusMinus(pair.bank.amount)}</span>
    </li>
  );
}

interface DiscrepanciesProps {
  items: Discrepancy[];
  report: ReconcileReport;
  openOnly: boolean;
  resolutionOf: (item: Discrepancy) => Resolution | null;
  onMark: (key: string, resolution: Resolution | null) => void;
}

function Discrepancies({ items, report, openOnly, resolutionOf, onMark }: DiscrepanciesProps) {
  if (items.length === 0) return <p className="muted">{openOnly ? "Nothing open here." : "Nothing here for the month."}</p>;
  return (
    <ul className={styles.reconcileRows}>
      {items.map((item) => (
        <DiscrepancyRow key={item.key} item={item} report={report} resolution={resolutionOf(item)} onMark={onMark} />
      ))}
    </ul>
  );
}

function DiscrepancyRow({ item, report, resolution, onMark }: { item: Discrepancy; report: ReconcileReport; resolution: Resolution | null; onMark: DiscrepanciesProps["onMark"] }) {
  const [editing, setEditing] = useState(false);
  const [reopening, setReopening] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const title = discrepancyTitle(item);
  const hint = discrepancyHint(item);
  const label = rowLabel(item.entry.date, title, item.entry.amount);

  const reopen = async () => {
    if (reopening) return;
    setReopening(true);
    setFailure(null);
    try {
      await apiFetch(itemPath(report.month, item.key, report.books, true), { method: "DELETE" });
      onMark(item.key, null);
    } catch (error) {
      setFailure(`It was not reopened. ${apiErrorText(error, CHECK_CONNECTION)}`);
    } finally {
      setReopening(false);
    }
  };

  return (
    <li className={styles.reconcileItem} aria-label={label}>
      <div className={styles.reconcileRow}>
        <span className={styles.bankLineDate}>{item.entry.date ? dayLabel(item.entry.date) : "—"}</span>
        <span className={styles.bankLineText}>
          <span>{title}</span>
          {hint ? <span className="muted">{hint}</span> : null}
        </span>
        <span className={styles.number}>{plusMinus(item.entry.amount)}</span>
      </div>
      <p className={resolution ? styles.resolved : styles.openState}>{resolutionState(resolution, fleetTimezone())}</p>
      {resolution?.note ? <p className="muted">“{resolution.note}”</p> : null}
      {editing ? (
        <ResolveForm
          item={item}
          report={report}
          resolution={resolution}
          onCancel={() => setEditing(false)}
          onSaved={(saved) => {
            setEditing(false);
            onMark(item.key, saved);
          }}
        />
      ) : (
        <div className={styles.bankLineActions}>
          {resolution ? (
            <>
              <button type="button" className="button button-small" aria-label={`Change the reason for ${label}`} onClick={() => setEditing(true)}>
                Change
              </button>
              <button type="button" className="button button-small" disabled={reopening} onClick={() => void reopen()}>
                {reopening ? "Reopening…" : "Reopen"}
              </button>
            </>
          ) : (
            <button type="button" className="button button-small" onClick={() => setEditing(true)}>
              Resolve
            </button>
          )}
        </div>
      )}
      <PageNotice notice={failure ? { text: failure, tone: "error" } : null} />
    </li>
  );
}

function ResolveForm({
  item,
  report,
  resolution,
  onCancel,
  onSaved,
}: {
  item: Discrepancy;
  report: ReconcileReport;
  resolution: Resolution | null;
  onCancel: () => void;
  onSaved: (resolution: Resolution) => void;
}) {
  const [reason, setReason] = useState(resolution?.resolution ?? "");
  const [note, setNote] = useState(resolution?.note ?? "");
  const [refusal, setRefusal] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const reasons = reasonsFor(item.side);
  const id = `resolve-${item.key.replace(/\W+/g, "-")}`;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const refused = checkResolution(item.side, reason, note);
    setRefusal(refused);
    if (refused) return;
    setBusy(true);
    const body = resolutionBody(reason, note, report.books);
    try {
      const answer = await apiFetch(itemPath(report.month, item.key), { method: "PUT", body: JSON.stringify(body) });
      // An answer that does not read keeps what was sent.
      onSaved(readResolution(fieldsOf(answer)) ?? { resolution: reason, note: body.note ?? null, resolvedAt: null, resolvedByName: null });
    } catch (error) {
      setRefusal(`The reason was not saved. ${apiErrorText(error, CHECK_CONNECTION)}`);
      setBusy(false);
    }
  };

  return (
    <form className={styles.resolveForm} onSubmit={(event) => void submit(event)} noValidate>
      <div className="field">
        <label htmlFor={`${id}-reason`}>Reason</label>
        <select id={`${id}-reason`} value={reason} onChange={(event) => setReason(event.target.value)}>
          <option value="">Choose a reason</option>
          {reasons.map((one) => (
            <option key={one.key} value={one.key}>
              {one.label}
            </option>
          ))}
          {reason && !reasons.some((one) => one.key === reason) ? <option value={reason}>{reasonLabel(reason)}</option> : null}
        </select>
      </div>
      <div className="field">
        <label htmlFor={`${id}-note`}>{reason === "other" ? "Note" : "Note (optional)"}</label>
        <textarea id={`${id}-note`} rows={2} value={note} aria-describedby={`${id}-note-hint`} onChange={(event) => setNote(event.target.value)} />
        <p id={`${id}-note-hint`} className="hint">
          Up to {MOST_NOTE} characters.
        </p>
      </div>
      <PageNotice notice={refusal ? { text: refusal, tone: "error" } : null} />
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Saving…" : "Save"}
        </button>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
