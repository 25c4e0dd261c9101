"use client";

// "/company": the carrier's own papers — those added here as they are, the monthly
// papers the app prepares, the policies the company writes and signs itself, and
// what Documents holds under the company.

import { Suspense, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, type Notice } from "@/shell/page-notice";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { usePageRead } from "@/shell/page-read";
import { AddedPapers, AddPaperForm, type Say } from "./added-papers";
import { CompanyPapersSection, type OpenDialog, type PapersAndDrafts } from "./company-papers";
import {
  DRAFT_REFRESH_MS,
  paperErrorText,
  readAddedPapers,
  readCompanyPapers,
  watchDrafts,
} from "./company-model";
import { readDraftRuns } from "./drafting-model";
import { useCatalogue } from "./catalogue-read";
import { FiledUnderCompany } from "./filed-under-company";
import { PreparedByApp } from "./prepared-by-app";
import styles from "./company.module.css";

export const COMPANY_HINT = "The company’s own papers, not watched for expiration.";
export const COMPANY_DETAILS = (
  <>
    <span>
      The firm’s own papers — the operating authority, the insurance certificate, the incorporation documents. Filed as they are: nothing here is sorted into categories or watched for an expiration date.
    </span>{" "}
    <span>Papers about a truck or a driver belong in Documents, where they are watched for expiration. Nothing filed here is.</span>
  </>
);

export function CompanyPage() {
  return (
    <Suspense fallback={null}>
      <Company />
    </Suspense>
  );
}

function Company() {
  const { role } = useShell();
  const manager = isManager(role);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [dialog, setDialog] = useState<OpenDialog | null>(null);
  const say: Say = { error: (text) => setNotice({ text, tone: "error" }), done: (text) => setNotice({ text, tone: "success" }) };

  const added = usePageRead(async () => readAddedPapers(await apiFetch("/company-documents")), [], "The papers added here could not be read just now.");
  const catalogue = useCatalogue(manager);
  const papers = usePageRead<PapersAndDrafts>(
    async () => {
      try {
        const [papersAnswer, draftsAnswer] = await Promise.all([apiFetch("/documents/company-papers"), apiFetch("/documents/company-drafts")]);
        return { papers: readCompanyPapers(papersAnswer), drafts: readDraftRuns(draftsAnswer) };
      } catch (error) {
        throw new Error(paperErrorText(error, "list"));
      }
    },
    [],
    "Your company's papers could not be read. Try again.",
    { enabled: manager },
  );

  // Drafts still being written are read again until they finish, but never under an open dialog.
  const dialogOpen = useRef(false);
  dialogOpen.current = dialog !== null;
  const drafts = papers.data?.drafts ?? [];
  const watching = watchDrafts(drafts, Date.now());
  useEffect(() => {
    if (!watching) return;
    const timer = window.setInterval(() => {
      if (!dialogOpen.current && document.querySelector(".dialog-backdrop") === null) void papers.reload();
    }, DRAFT_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, [watching]);

  // An address ending in #company-papers scrolls to that section once it is read.
  const scrolled = useRef(false);
  useEffect(() => {
    if (scrolled.current || !papers.data || window.location.hash !== "#company-papers") return;
    scrolled.current = true;
    document.getElementById("company-papers")?.scrollIntoView();
  }, [papers.data]);

  const reloadPapers = () => {
    void papers.reload();
    void catalogue.reload();
  };

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Company</h1>
        <ExpandableHint short={COMPANY_HINT} details={COMPANY_DETAILS} />
      </header>

      {added.error ? <PageNotice notice={{ text: added.error, tone: "error" }} /> : null}
      <PageNotice notice={notice} onDismiss={() => setNotice(null)} />

      <AddPaperForm say={say} onFiled={() => void added.reload()} />

      <section className={styles.section} aria-labelledby="company-added">
        <h2 id="company-added" className={styles.sectionTitle}>
          Added here
        </h2>
        <AddedPapers read={added} say={say} />
      </section>

      {manager ? <PreparedByApp catalogue={catalogue.data} problem={catalogue.error} loading={catalogue.loading} /> : null}

      {manager ? (
        <CompanyPapersSection
          read={papers}
          catalogue={catalogue.data}
          catalogueProblem={catalogue.error}
          dialog={dialog}
          onDialog={setDialog}
          onChanged={reloadPapers}
        />
      ) : null}

      <FiledUnderCompany />
    </div>
  );
}
