"use client";

// The earnings estimate as one letter page: put into the page for the print and
// taken out again after it, or at the next pointer press.

import { useEffect } from "react";
import { createPortal } from "react-dom";
import type { EstimateSheet } from "./earnings-estimate";
import styles from "./driver-pay.module.css";

export function SheetView({ sheet }: { sheet: EstimateSheet }) {
  const c = sheet.comparison;
  return (
    <article className={styles.sheet}>
      <h1>{sheet.title}</h1>
      <p>{sheet.basis}</p>
      <p>{sheet.terms}</p>
      <table>
        <tbody>
          {sheet.ledger.map((line) => (
            <tr key={line.label}>
              <th scope="row">{line.label}</th>
              <td className={styles.sheetNumber}>{line.value}</td>
            </tr>
          ))}
          <tr className={styles.sheetTotal}>
            <th scope="row">Estimated take-home</th>
            <td className={styles.sheetNumber}>{sheet.takeHome}</td>
          </tr>
        </tbody>
      </table>
      <p>{sheet.takeHomeNote}</p>
      <p>{sheet.rates.map((rate) => `${rate.label}: ${rate.value}`).join(" · ")}</p>
      {c ? (
        <section>
          <h2>{c.heading}</h2>
          <table>
            <thead>
              <tr>
                <th scope="col">Figure</th>
                <th scope="col" className={styles.sheetNumber}>
                  Our terms
                </th>
                <th scope="col" className={styles.sheetNumber}>
                  The other offer
                </th>
              </tr>
            </thead>
            <tbody>
              {c.rows.map((row) => (
                <tr key={row.label} className={row.strong ? styles.sheetTotal : undefined}>
                  <th scope="row">{row.label}</th>
                  <td className={styles.sheetNumber}>{row.ours}</td>
                  <td className={styles.sheetNumber}>{row.theirs}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p>{c.ours}</p>
          <p>{c.theirs}</p>
          <p>{c.verdict}</p>
          {c.breakEven ? <p>{c.breakEven}</p> : null}
          <p>{c.assumption}</p>
        </section>
      ) : null}
      {sheet.loads.length > 0 ? (
        <section>
          <h2>Loads</h2>
          <table>
            <thead>
              <tr>
                <th scope="col">Date</th>
                <th scope="col">Route</th>
                {["Miles", "Load", "Driver pay", "Driver $/mi"].map((name) => (
                  <th key={name} scope="col" className={styles.sheetNumber}>
                    {name}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {sheet.loads.map((load, i) => (
                <tr key={i}>
                  <td>{load.day}</td>
                  <td>{load.route}</td>
                  <td className={styles.sheetNumber}>{load.milesKnown ? load.miles : "—"}</td>
                  <td className={styles.sheetNumber}>{load.money}</td>
                  <td className={styles.sheetNumber}>{load.driverPay}</td>
                  <td className={styles.sheetNumber}>{load.driverPerMile ?? "—"}</td>
                </tr>
              ))}
            </tbody>
          </table>
          {sheet.moreLoads > 0 ? <p>and {sheet.moreLoads === 1 ? "1 more load" : `${sheet.moreLoads} more loads`}</p> : null}
        </section>
      ) : null}
      <p className={styles.sheetDisclaimer}>{sheet.disclaimer}</p>
    </article>
  );
}

/**
 * The sheet in the page while it prints: everything else is hidden by the print
 * style sheet. `onDone` takes it out after the print or at the next pointer press.
 */
export function PrintedSheet({ sheet, onDone }: { sheet: EstimateSheet; onDone: () => void }) {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.add(styles.printing);
    window.addEventListener("afterprint", onDone);
    window.addEventListener("pointerdown", onDone);
    // The webview's print runs its dialog and returns once the page is printed or the dialog cancelled.
    const timer = setTimeout(() => window.print(), 0);
    return () => {
      clearTimeout(timer);
      root.classList.remove(styles.printing);
      window.removeEventListener("afterprint", onDone);
      window.removeEventListener("pointerdown", onDone);
    };
  }, [onDone]);
  return createPortal(
    <div className={styles.printSheet}>
      <SheetView sheet={sheet} />
    </div>,
    document.body,
  );
}
