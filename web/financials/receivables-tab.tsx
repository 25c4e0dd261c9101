"use client";

// The Receivables tab: what customers owe, how late, who carries too much of
// it, and a reminder e-mail for a customer's past-due invoices.

import { Fragment, useEffect, useRef, useState, type CSSProperties, type MouseEvent } from "react";
import { fleetTimezone } from "@/shell/fleet-time";
import { useShell } from "@/shell/shell-context";
import { FigureStates, StateBox } from "./figure-states";
import { dayLabel, formatMoney, formatSignedMoney } from "./financial-formats";
import { readLine } from "./financials-model";
import {
  BUCKETS,
  LONG_MAILTO,
  bucketBarText,
  bucketName,
  bucketPieces,
  bucketTip,
  byOverdue,
  concentrated,
  concentrationNote,
  customerKeys,
  daysLate,
  daysLateText,
  formatConcentration,
  formatShare,
  invoiceListLine,
  invoiceName,
  lateness,
  mailtoAddress,
  nearZero,
  over60Hint,
  owedHint,
  pastDueHint,
  pastDueInvoices,
  pastDueOfRevenue,
  readReceivables,
  reminderEmail,
  type CustomerOwing,
  type Invoice,
  type Receivables,
} from "./receivables-model";
import { LOSS_CLASS, StatCard, StatCards } from "./stat-card";
import { useFinancialFigures } from "./use-financial-figures";
import styles from "./financials.module.css";

export const RECEIVABLES_PATH = "/financials/receivables";

export function ReceivablesTab() {
  const { figures, loading, error, reload } = useFinancialFigures(RECEIVABLES_PATH, readReceivables);
  return (
    <FigureStates
      intro="What customers owe, and how late."
      line={figures ? readLine(figures.updatedAt, fleetTimezone()) : null}
      loading={loading}
      error={error}
      onRefresh={reload}
      read={figures ? { linked: figures.linked, filled: figures.receivables !== null } : null}
      what="The list of unpaid invoices"
    >
      {figures?.receivables ? <Owed receivables={figures.receivables} revenue={figures.revenueThisYear} /> : null}
    </FigureStates>
  );
}

function Owed({ receivables, revenue }: { receivables: Receivables; revenue: number | null }) {
  const over = receivables.over60 > 0;
  const ofRevenue = pastDueOfRevenue(receivables, revenue);
  const heavy = concentrated(receivables);
  return (
    <>
      <StatCards>
        <StatCard label="Owed to you" value={formatSignedMoney(receivables.open)} accent="#2c7f96" hint={owedHint(receivables)} />
        <StatCard
          label="Over 60 days late"
          value={formatSignedMoney(receivables.over60)}
          accent={over ? "#dc2626" : "#059669"}
          valueClass={over ? LOSS_CLASS : undefined}
          hint={over60Hint(receivables)}
        />
        <StatCard
          label="Past due, of revenue"
          value={ofRevenue === null ? "—" : formatShare(ofRevenue)}
          accent="#d97706"
          hint={pastDueHint(receivables, revenue)}
        />
      </StatCards>
      {heavy.length > 0 ? (
        <section className="notice notice-warning" aria-label="Customer concentration">
          {heavy.map((customer, index) => (
            <p key={index}>{concentrationNote(customer)}</p>
          ))}
          <p>Above 30%, one customer paying late is felt across the whole company.</p>
        </section>
      ) : null}
      {receivables.customers.length === 0 ? (
        <StateBox title="Nothing is owed">Every invoice read from Quarro is paid.</StateBox>
      ) : (
        <>
          <BucketBar receivables={receivables} />
          <CustomerTable receivables={receivables} />
        </>
      )}
    </>
  );
}

function BucketBar({ receivables }: { receivables: Receivables }) {
  const pieces = bucketPieces(receivables);
  return (
    <section className={styles.section} aria-labelledby="receivables-by-how-late">
      <h2 id="receivables-by-how-late" className={styles.sectionTitle}>
        By how late
      </h2>
      <div className={styles.bucketBar} role="img" aria-label="What is owed, by how late">
        <span className="sr-only">{bucketBarText(pieces)}</span>
        {pieces
          .filter((piece) => piece.barShare > 0)
          .map((piece) => (
            <span
              key={piece.bucket.key}
              className={styles.bucketPiece}
              title={bucketTip(piece)}
              aria-hidden="true"
              style={{ "--piece-grow": piece.barShare, "--piece-colour": piece.bucket.colour } as CSSProperties}
            />
          ))}
      </div>
      <ul className={styles.bucketRows}>
        {pieces.map((piece) => (
          <li key={piece.bucket.key}>
            <span className={styles.legendSwatch} style={{ "--swatch": piece.bucket.colour } as CSSProperties} aria-hidden="true" />
            <span className={styles.bucketRowName}>{bucketName(piece.bucket)}</span>
            <span className={styles.number}>{formatSignedMoney(piece.amount)}</span>
            {piece.amount >= 0 ? <span className="muted">{formatShare(piece.share ?? 0)}</span> : null}
          </li>
        ))}
      </ul>
    </section>
  );
}

function BucketCell({ amount, column }: { amount: number; column: string }) {
  if (nearZero(amount)) {
    return (
      <>
        <span aria-hidden="true">—</span>
        <span className="sr-only">$0.00</span>
      </>
    );
  }
  const tone = column === "days61to90" ? styles.warn : column === "days91plus" ? `${LOSS_CLASS} ${styles.strong}` : undefined;
  return <span className={tone}>{formatSignedMoney(amount)}</span>;
}

function CustomerTable({ receivables }: { receivables: Receivables }) {
  const keys = customerKeys(receivables.customers);
  const [open, setOpen] = useState<ReadonlySet<string>>(new Set());
  const toggle = (key: string) =>
    setOpen((shown) => {
      const next = new Set(shown);
      if (!next.delete(key)) next.add(key);
      return next;
    });
  // A click that ended a text selection is not a toggle.
  const onRow = (event: MouseEvent, key: string) => {
    if ((event.target as HTMLElement).closest("button, a, input, textarea, select")) return;
    if ((window.getSelection?.()?.toString() ?? "") !== "") return;
    toggle(key);
  };
  const columns = 3 + BUCKETS.length;
  return (
    <div className="table-wrap">
      <table className="table" aria-label="What each customer owes">
        <thead>
          <tr>
            <th scope="col">Customer</th>
            {BUCKETS.map((bucket) => (
              <th key={bucket.key} scope="col" className={styles.number}>
                {bucket.label}
              </th>
            ))}
            <th scope="col" className={styles.number}>
              Total
            </th>
            <th scope="col" className={styles.number}>
              Share
            </th>
          </tr>
        </thead>
        <tbody>
          {receivables.customers.map((customer, index) => {
            const key = keys[index];
            const expanded = open.has(key);
            const panel = `invoices-${index}`;
            return (
              <Fragment key={key}>
                <tr className="table-row-action" onClick={(event) => onRow(event, key)}>
                  <th scope="row" className={styles.rowHead}>
                    <button type="button" className={styles.rowToggle} aria-expanded={expanded} aria-controls={panel} onClick={() => toggle(key)}>
                      <span aria-hidden="true">{expanded ? "▾" : "▸"} </span>
                      {customer.name || "Unnamed customer"}
                    </button>
                  </th>
                  {BUCKETS.map((bucket) => (
                    <td key={bucket.key} className={styles.number}>
                      <BucketCell amount={customer.aging[bucket.key]} column={bucket.key} />
                    </td>
                  ))}
                  <td className={styles.number}>{formatSignedMoney(customer.open)}</td>
                  <td className={styles.number}>
                    {customer.share > 0 ? (
                      customer.share > 0.3 ? (
                        <strong>{formatConcentration(customer.share)}</strong>
                      ) : (
                        formatConcentration(customer.share)
                      )
                    ) : (
                      "—"
                    )}
                  </td>
                </tr>
                {expanded ? (
                  <tr id={panel}>
                    <td colSpan={columns} className={styles.expanded}>
                      <InvoiceList customer={customer} asOf={receivables.asOf} />
                    </td>
                  </tr>
                ) : null}
              </Fragment>
            );
          })}
        </tbody>
        <tfoot>
          <tr className={styles.totalRow}>
            <th scope="row" className={styles.rowHead}>
              Total
            </th>
            {BUCKETS.map((bucket) => (
              <td key={bucket.key} className={styles.number}>
                {formatSignedMoney(receivables.aging[bucket.key])}
              </td>
            ))}
            <td className={styles.number}>{formatSignedMoney(receivables.open)}</td>
            <td className={styles.number}>{receivables.open > 0 ? "100%" : "—"}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}

function InvoiceList({ customer, asOf }: { customer: CustomerOwing; asOf: string }) {
  const [reminding, setReminding] = useState(false);
  const invoices = [...customer.invoices].sort(byOverdue);
  const pastDue = pastDueInvoices(customer.invoices);
  if (invoices.length === 0) return <p className="muted">No invoices were read for this customer.</p>;
  return (
    <div className={styles.invoices}>
      <p>{invoiceListLine(invoices.length)}</p>
      <table className="table" aria-label={`Invoices of ${customer.name || "Unnamed customer"}`}>
        <thead>
          <tr>
            <th scope="col">Invoice #</th>
            <th scope="col">Invoiced</th>
            <th scope="col">Due</th>
            <th scope="col" className={styles.number}>
              Days late
            </th>
            <th scope="col" className={styles.number}>
              Open
            </th>
          </tr>
        </thead>
        <tbody>
          {invoices.map((invoice, index) => {
            const late = lateness(invoice);
            const tone = late === "very-late" ? `${LOSS_CLASS} ${styles.strong}` : late === "late" ? styles.warn : undefined;
            return (
              <tr key={invoice.id ?? `invoice-${index}`} className={tone}>
                <td>{invoice.number ?? "—"}</td>
                <td>{invoice.invoicedOn ? dayLabel(invoice.invoicedOn) : "—"}</td>
                <td>{invoice.dueDate ? dayLabel(invoice.dueDate) : "—"}</td>
                <td className={styles.number}>{daysLateText(invoice.daysPastDue)}</td>
                <td className={styles.number}>{formatSignedMoney(invoice.open)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {pastDue.length > 0 ? (
        <div>
          <button type="button" className="button" aria-expanded={reminding} onClick={() => setReminding((shown) => !shown)}>
            {reminding ? "Hide reminder" : "Prepare reminder"}
          </button>
        </div>
      ) : (
        <p className="muted">Nothing here is past due.</p>
      )}
      {reminding && pastDue.length > 0 ? <Reminder customer={customer} invoices={pastDue} asOf={asOf} /> : null}
    </div>
  );
}

const invoiceKey = (invoice: Invoice, index: number) => invoice.id ?? `${invoice.number ?? ""}#${index}`;

function Reminder({ customer, invoices, asOf }: { customer: CustomerOwing; invoices: readonly Invoice[]; asOf: string }) {
  const { user } = useShell();
  const [unticked, setUnticked] = useState<ReadonlySet<string>>(new Set());
  const [subjectEdit, setSubjectEdit] = useState<string | null>(null);
  const [messageEdit, setMessageEdit] = useState<string | null>(null);
  const [copy, setCopy] = useState<"idle" | "copied" | "failed">("idle");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const ticked = invoices.filter((invoice, index) => !unticked.has(invoiceKey(invoice, index)));
  const built = reminderEmail(ticked, asOf, user?.name ?? null);
  const subject = subjectEdit ?? built.subject;
  const message = messageEdit ?? built.body;
  const all = ticked.length === invoices.length;
  const mailto = mailtoAddress(subject, message);
  const title = customer.name ? `Reminder to ${customer.name}` : "Reminder";

  const tick = (key: string, on: boolean) =>
    setUnticked((held) => {
      const next = new Set(held);
      if (on) next.delete(key);
      else next.add(key);
      return next;
    });

  const onCopy = async () => {
    clearTimeout(timer.current);
    try {
      if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
      await navigator.clipboard.writeText(`Subject: ${subject}\n\n${message}`);
      setCopy("copied");
      timer.current = setTimeout(() => setCopy("idle"), 2000);
    } catch {
      setCopy("failed");
    }
  };

  return (
    <section className={`card ${styles.reminder}`} aria-label={title}>
      <h3 className="card-title">{title}</h3>
      <p className="muted">Choose the invoices, read the e-mail, and change what you like.</p>
      <fieldset className={styles.fieldset}>
        <legend>Invoices in the e-mail</legend>
        {invoices.map((invoice, index) => {
          const key = invoiceKey(invoice, index);
          return (
            <label key={key} className={styles.check}>
              <input type="checkbox" checked={!unticked.has(key)} onChange={(event) => tick(key, event.target.checked)} />
              <span>{invoiceName(invoice)}</span>
              <span className={styles.number}>{formatMoney(invoice.open)}</span>
              <span className="muted">{daysLate(invoice)}</span>
            </label>
          );
        })}
        {invoices.length > 1 ? (
          <div>
            <button
              type="button"
              className="button button-small"
              onClick={() => setUnticked(all ? new Set(invoices.map(invoiceKey)) : new Set())}
            >
              {all ? "Uncheck all" : "Check all"}
            </button>
          </div>
        ) : null}
      </fieldset>
      {ticked.length === 0 ? (
        <p className="muted">Check at least one invoice to prepare the e-mail.</p>
      ) : (
        <>
          <div className="field">
            <label htmlFor="reminder-subject">Subject</label>
            <input
              id="reminder-subject"
              type="text"
              value={subject}
              onChange={(event) => setSubjectEdit(event.target.value === built.subject ? null : event.target.value)}
            />
          </div>
          <div className="field">
            <label htmlFor="reminder-message">Message</label>
            <textarea
              id="reminder-message"
              rows={12}
              value={message}
              onChange={(event) => setMessageEdit(event.target.value === built.body ? null : event.target.value)}
            />
          </div>
          <div className="form-actions">
            {subjectEdit !== null || messageEdit !== null ? (
              <button
                type="button"
                className="button"
                onClick={() => {
                  setSubjectEdit(null);
                  setMessageEdit(null);
                }}
              >
                Rebuild from the invoices
              </button>
            ) : null}
            <button type="button" className="button" onClick={() => void onCopy()}>
              {copy === "copied" ? "Copied" : "Copy"}
            </button>
            <a className="button button-primary" href={mailto} target="_blank" rel="noopener noreferrer">
              Open in e-mail
            </a>
          </div>
          {copy === "failed" ? (
            <p className="notice notice-error" role="alert">
              Could not copy — select the text and copy it.
            </p>
          ) : null}
          {mailto.length > LONG_MAILTO ? (
            <p className="notice notice-warning">This e-mail is long. If your e-mail program opens it cut short, use Copy instead.</p>
          ) : null}
        </>
      )}
      <p className="muted">Nothing is sent from Vantrelle. Check in Quarro that these are not already paid before you send it.</p>
    </section>
  );
}
