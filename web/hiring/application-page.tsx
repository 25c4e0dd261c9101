"use client";

// "/hiring/detail": one candidate from the first link to the hire and through the 30-day
// checks — where he stands, every check before he drives, his link, the hire or the
// close, and what he filled in and signed.

import Link from "next/link";
import { useCallback } from "react";
import { usePageRead } from "@/shell/page-read";
import { useQueryParam } from "@/shell/query";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { ApplicationActionsProvider } from "./application-actions";
import { applicationPath, isRoster, readApplication, type Application } from "./application-model";
import { ApplicationRead } from "./application-read";
import { ApplicationHeader, SummaryCard } from "./application-summary";
import { CanDrive } from "./can-drive";
import { HireSection } from "./hire-section";
import { fetchHiringSettings, type CompanyPolicy } from "./hiring-settings";
import { isActive } from "./hiring-model";
import { LinkSection } from "./link-section";
import { readOr } from "./read";
import { FilesSection, HistorySection, NotesSection } from "./records-sections";
import { SignedForms } from "./signed-forms";
import { RosterEmployers, ThirtyDayChecks } from "./thirty-day-checks";

export const APPLICATION_NOT_READ = "Could not load this application.";
export const NOT_FOUND = "This application was not found.";

const back = (
  <Link className="back-link" href="/hiring">
    ← Hiring
  </Link>
);

export function ApplicationPage() {
  const id = useQueryParam("id");
  if (!id) {
    return (
      <div className="page">
        <p className="notice">No application named.</p>
        <p>
          <Link className="button" href="/hiring">
            Back to Hiring
          </Link>
        </p>
      </div>
    );
  }
  return <ApplicationView key={id} id={id} />;
}

interface Settings {
  canText: boolean;
  companyPolicies: CompanyPolicy[];
}

// A failed read of the settings counts as no texting and no company policies.
const readSettings = (): Promise<Settings> =>
  fetchHiringSettings("").then(
    (settings) => ({ canText: settings.canText, companyPolicies: settings.companyPolicies }),
    () => ({ canText: false, companyPolicies: [] }),
  );

function ApplicationView({ id }: { id: string }) {
  const { role } = useShell();
  const read = usePageRead(() => readOr(applicationPath(id), readApplication, APPLICATION_NOT_READ), [id], APPLICATION_NOT_READ);
  const settings = usePageRead(readSettings, [], "");
  const { reload } = read;
  const readAgain = useCallback(() => reload(), [reload]);
  const application = read.data;

  if (!application) {
    if (read.loading) {
      return (
        <div className="page">
          {back}
          <p className="muted">Loading…</p>
        </div>
      );
    }
    return (
      <div className="page">
        {back}
        <div className="notice notice-error" role="alert">
          <p>{read.error ?? NOT_FOUND}</p>
          <p>
            <button type="button" className="button button-small" onClick={() => void reload()}>
              Try again
            </button>
          </p>
        </div>
      </div>
    );
  }

  return (
    <ApplicationActionsProvider application={application} manager={isManager(role)} canText={settings.data?.canText === true} readAgain={readAgain}>
      <div className="page">
        {back}
        <ApplicationHeader />
        {read.error ? (
          <p className="notice notice-error" role="alert">
            {read.error}
          </p>
        ) : null}
        <SummaryCard />
        {isActive(application.status) ? <LinkSection /> : null}
        <Checks application={application} />
        <ApplicationRead />
        <SignedForms policies={settings.data?.companyPolicies ?? []} />
        {isRoster(application) ? null : <FilesSection />}
        <NotesSection />
        <HistorySection />
      </div>
    </ApplicationActionsProvider>
  );
}

/** The checks in the order his standing asks for. */
function Checks({ application }: { application: Application }) {
  if (isRoster(application)) return application.status === "filed_to_driver" ? <RosterEmployers /> : null;
  if (application.status === "hired") {
    return (
      <>
        <ThirtyDayChecks />
        <CanDrive />
      </>
    );
  }
  return (
    <>
      <CanDrive />
      {isActive(application.status) ? <HireSection /> : null}
      <ThirtyDayChecks />
    </>
  );
}
