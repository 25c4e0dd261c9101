// The 30-day checks of a hire (49 CFR 391.23): their deadline, the driving record owed
// from each state, the approval of an employer list from the careers page, and the PSP
// report.

import { formatLocalDate } from "@/shell/formats";
import type { Tone } from "@/shell/statuses";
import { counted, isRoster, signatureOf, type Application, type HiringFile, type MvrStep } from "./application-model";
import { employerRows, type EmployerRow } from "./employer-checks";
import { fleetDate, isClosed, type CheckItem, type ItemState, type ThirtyDay } from "./hiring-model";

/** The section's left edge: complete, overdue, close to the deadline, or neither. */
export function thirtyDayTone(thirty: ThirtyDay | null): Tone {
  if (!thirty) return "grey";
  if (thirty.complete) return "green";
  if (thirty.overdue || (thirty.daysLeft !== null && thirty.daysLeft < 0)) return "red";
  return thirty.daysLeft !== null && thirty.daysLeft <= 10 ? "amber" : "grey";
}

export function deadlineSentence(thirty: ThirtyDay | null): string {
  if (!thirty?.deadline) return "The 30 days start the day he is hired. These can be started now.";
  const due = formatLocalDate(thirty.deadline);
  if (thirty.complete) return `Due ${due} — every check is on file.`;
  const left = thirty.daysLeft;
  if (left !== null && left < 0) return `Were due ${due} — ${counted(-left, "day")} overdue. Finish them or document the good-faith effort.`;
  if (left === 0) return `Due today, ${due}.`;
  return left === null ? `Due ${due}.` : `Due ${due} — ${counted(left, "day")} left.`;
}

// The driving records.

export interface MvrRow {
  state: string;
  label: string;
  symbol: ItemState;
  step: MvrStep | null;
  need: string | null;
  files: HiringFile[];
}

const mvrItemState = (item: CheckItem): string => (item.stateCode ?? item.key.slice("mvr:".length)).trim().toUpperCase();

/** The states whose record is owed: those the application names and those of its "mvr:" items. */
export function mvrStates(application: Application): string[] {
  const states: string[] = [];
  const items = (application.thirtyDay?.items ?? []).filter((item) => item.key.startsWith("mvr:"));
  for (const state of [...application.mvrStates, ...items.map(mvrItemState)]) if (state && !states.includes(state)) states.push(state);
  return states;
}

export function mvrRows(application: Application): MvrRow[] {
  const items = (application.thirtyDay?.items ?? []).filter((item) => item.key.startsWith("mvr:"));
  return mvrStates(application).map((state) => {
    const item = items.find((one) => mvrItemState(one) === state) ?? null;
    const step = application.steps.mvr.find((one) => one.state === state) ?? null;
    const symbol: ItemState = item?.state ?? (step?.receivedAt ? "ok" : step?.requestedAt ? "waiting" : "missing");
    return {
      state,
      // An item without a label of its own reads its key.
      label: item && item.label !== item.key ? item.label : `MVR — ${state}`,
      symbol,
      step,
      need: symbol === "ok" ? null : (item?.need ?? null),
      files: application.files.filter((file) => file.kind === "mvr" && (file.state ?? "").toUpperCase() === state),
    };
  });
}

export function mvrLine(step: MvrStep | null): string {
  const parts = [step?.requestedAt ? `requested ${fleetDate(step.requestedAt)}` : null, step?.receivedAt ? `received ${fleetDate(step.receivedAt)}` : null, step?.recordedByName ?? null].filter(Boolean);
  return parts.length && (step?.requestedAt || step?.receivedAt) ? parts.join(" · ") : "Not requested yet.";
}

// The previous employers.

/** Whether his release to contact previous employers is on file: signed through his link, or in his driver file. */
export function releaseSigned(application: Application): boolean {
  if (isRoster(application)) return application.employerRelease !== null && application.employerRelease.usable;
  return signatureOf(application, "employer_release") !== null;
}

export function rowsOf(application: Application): EmployerRow<HiringFile>[] {
  return employerRows({
    employers: application.applicant.employers,
    employerChecks: application.employerChecks,
    employersToVerify: application.employersToVerify,
    items: application.thirtyDay?.items ?? [],
    files: application.files,
    releaseSigned: releaseSigned(application),
  });
}

export type ApprovalBox =
  | { kind: "none" }
  | { kind: "note"; text: string; tone: "grey" | "amber" | "plain" }
  | { kind: "approve"; text: string };

const SENT = new Set(["submitted", "hired"]);

export function approvalBox(application: Application): ApprovalBox {
  const by = application.employerRequestsApprovedByName ? ` by ${application.employerRequestsApprovedByName}` : "";
  const on = fleetDate(application.employerRequestsApprovedAt);
  if (isRoster(application)) {
    return application.employerRequestsApprovedAt
      ? { kind: "note", tone: "grey", text: `Asked${by} on ${on}. The app sends the reminders and the good-faith record by itself, and files every answer in his driver file.` }
      : { kind: "none" };
  }
  if (application.source !== "careers_page" || application.employersToVerify.length === 0 || isClosed(application.status)) return { kind: "none" };
  if (application.employerRequestsApprovedAt) {
    return { kind: "note", tone: "grey", text: `Employer list approved${by} on ${on}. The app sends the reminders and the good-faith record for this application by itself.` };
  }
  if (!SENT.has(application.status ?? "")) {
    return {
      kind: "note",
      tone: "plain",
      text: "This application came from the careers page, so the app writes to none of his employers until you approve the list. You can approve it once he has sent the application.",
    };
  }
  if (!releaseSigned(application)) {
    return { kind: "note", tone: "amber", text: "This application came from the careers page. His employers can be approved and asked once he has signed the release to contact them." };
  }
  return {
    kind: "approve",
    text: "This application came from the careers page, where anyone can type any address, so the app has written to none of his employers. Look over the names and addresses below, then approve the list: the first requests go at once, and the reminders and the good-faith record follow by themselves.",
  };
}

export const APPROVE_QUESTION =
  "Approve this employer list? The request with his signed release is e-mailed to each employer that has an address — at most 10 addresses, one e-mail per address.";

/** The notice of an approval: the answer's, amber when a request did not go. */
export function approvedNotice(answer: unknown): { text: string; problem: boolean } {
  const fields = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : {};
  const requests = Array.isArray(fields.employerRequests) ? fields.employerRequests : [];
  const notSent = requests.some((one) => typeof one === "object" && one !== null && (one as Record<string, unknown>).outcome === "not_sent");
  const text = typeof fields.notice === "string" && fields.notice.trim() ? fields.notice.trim() : "Employer list approved.";
  return { text, problem: notSent };
}

// The PSP report.

export const PSP_BOX = "Get a PSP crash and inspection report for him. He signs a separate authorization on his link first.";

export const pspWantedNotice = (wanted: boolean): string =>
  wanted ? "PSP report wanted. He signs the PSP authorization on his link." : "PSP report no longer wanted.";

export function pspLine(psp: { orderedAt: string | null; receivedAt: string | null }): string {
  const parts = [psp.orderedAt ? `ordered ${fleetDate(psp.orderedAt)}` : null, psp.receivedAt ? `received ${fleetDate(psp.receivedAt)}` : null].filter(Boolean);
  return parts.length ? parts.join(" · ") : "Not ordered yet.";
}
