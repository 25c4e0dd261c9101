"use client";

// "Download Excel": the service builds the statement's workbook, and it is saved
// through the document download.

import { saveApiFile } from "@/core/save-api-file";
import { fleetToday } from "@/shell/calendar";
import { useAction } from "@/shell/form-kit";
import { PageNotice } from "@/shell/page-notice";
import { exportFileName } from "./statement-model";
import styles from "./financials.module.css";

export const EXCEL_NOT_MADE = "The Excel file could not be made. Please try again.";

export function ExportButton({ view }: { view: "profit" | "bank" }) {
  const save = useAction(() => saveApiFile(`/financials/cash-flow/export?view=${view}`, exportFileName(view, fleetToday())), EXCEL_NOT_MADE);
  return (
    <div className={styles.exportButton}>
      <button type="button" className="button" disabled={save.busy} onClick={() => void save.run()}>
        {save.busy ? "Preparing Excel…" : "Download Excel"}
      </button>
      <PageNotice notice={save.error ? { text: save.error, tone: "error" } : null} />
    </div>
  );
}
