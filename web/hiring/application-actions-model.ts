// The office's actions on one application beyond its checks: his link sent again, a new
// link to share, an edit link; the hire and the close; a note.

import { asRecord, trimmedOf } from "@/shell/answer-records";
import { parseCalendarDate } from "@/shell/calendar";
import { formatLocalDate } from "@/shell/formats";
import { displayName, type Application } from "./application-model";
import { deliverySentence, readDelivery, readMadeLink, type MadeLink } from "./hiring-model";
import type { Channel } from "./new-candidate-model";

export const NOT_SAVED = "That was not saved.";

export interface Notice {
  text: string;
  problem: boolean;
}

/** The answer's own notice or message, where it gives one. */
export const answerNotice = (answer: unknown): string | null => trimmedOf(asRecord(answer)?.notice) ?? trimmedOf(asRecord(answer)?.message);

// His link.

export interface LinkBoxes {
  sms: boolean;
  email: boolean;
}

export const startingBoxes = (application: Application): LinkBoxes => ({ sms: application.phone !== null, email: application.email !== null });

export const smsBoxLabel = (phone: string | null, shown: (phone: string) => string): string => (phone ? `SMS ${shown(phone)}` : "SMS (no phone)");
export const emailBoxLabel = (email: string | null): string => (email ? `E-mail ${email}` : "E-mail (no address)");

/** The channels ticked that have a contact to go to. */
function channels(application: Application, boxes: LinkBoxes, canText: boolean): Channel[] {
  const send: Channel[] = [];
  if (canText && boxes.sms && application.phone) send.push("sms");
  if (boxes.email && application.email) send.push("email");
  return send;
}

export function resendBody(application: Application, boxes: LinkBoxes, canText: boolean): { body: { send: Channel[] } } | { problem: string } {
  if (!canText) {
    if (!application.email) return { problem: "There is no e-mail address on this application. Use “New link to share” to send him the link yourself." };
    if (!boxes.email) return { problem: "Check the e-mail box — or use “New link to share” to send it yourself." };
    return { body: { send: ["email"] } };
  }
  if (!boxes.sms && !boxes.email) return { problem: "Check the SMS or e-mail box." };
  const send = channels(application, boxes, canText);
  if (send.length === 0) return { problem: boxes.sms && !application.phone ? "There is no phone number on this application to text." : "There is no e-mail address on this application." };
  return { body: { send } };
}

export const NEW_LINK_QUESTION = "Make a new link to send him yourself? The link he has now stops working as soon as the new one is made.";
export const NEW_LINK_NOTICE = "A new link is ready in the card below to send him yourself. The one he had no longer works.";
export const EDIT_LINK_QUESTION =
  "Make an edit link? His signature on the application is removed: he changes what he needs, signs the application again and sends it. The link he has now stops working.";

export function editLinkBody(
  application: Application,
  boxes: LinkBoxes & { myself: boolean },
  canText: boolean,
): { body: { send: Channel[]; share?: true } } | { problem: string } {
  const send = channels(application, boxes, canText);
  const body = boxes.myself ? { send, share: true as const } : { send };
  if (canText) {
    if (!boxes.sms && !boxes.email && !boxes.myself) return { problem: "Check the SMS box, the e-mail box, or “I will send it myself”." };
    if (send.length === 0 && !boxes.myself) {
      return { problem: boxes.sms && !application.phone ? "There is no phone number on this application to text." : "There is no e-mail address on this application." };
    }
    return { body };
  }
  if (send.length === 0 && !boxes.myself) {
    return {
      problem: application.email
        ? "Check the e-mail box, or “I will send it myself”."
        : "There is no e-mail address on this application. Check “I will send it myself” to send him the link yourself.",
    };
  }
  return { body };
}

export interface LinkOutcome {
  notice: Notice;
  link: MadeLink | null;
}

const contactOf = (application: Application) => ({ phone: application.phone, email: application.email });

export function resendOutcome(application: Application, answer: unknown): LinkOutcome {
  const fields = asRecord(answer);
  const delivered = deliverySentence(readDelivery(fields?.delivery), contactOf(application));
  return {
    notice: delivered ?? { text: "A new link was sent. The old one no longer works.", problem: false },
    link: readMadeLink(fields?.link),
  };
}

export function shareOutcome(answer: unknown): LinkOutcome {
  return { notice: { text: NEW_LINK_NOTICE, problem: false }, link: readMadeLink(asRecord(answer)?.link) };
}

export function editLinkOutcome(application: Application, answer: unknown): LinkOutcome {
  const fields = asRecord(answer);
  const delivered = deliverySentence(readDelivery(fields?.delivery), contactOf(application));
  const link = readMadeLink(fields?.link);
  const parts = [
    delivered ? delivered.text.replace(/^Link /, "Edit link ") : null,
    link ? "The edit link is ready below to send him yourself." : null,
    !delivered && !link ? "The edit link was made." : null,
    "The link he had no longer works.",
    trimmedOf(fields?.notice),
  ];
  return { notice: { text: parts.filter(Boolean).join(" "), problem: delivered?.problem ?? false }, link };
}

export function bouncedLine(application: Application): string | null {
  const email = application.linkEmail;
  if (email?.delivery !== "bounced") return null;
  return `The e-mail with his link to ${email.to ?? application.email ?? "his address"} bounced${email.detail ? ` (${email.detail})` : ""}: it reached nobody. Check the address. If it is wrong, close this application and add him again with the right one — or press New link to share and send it to him yourself, by text, WhatsApp or Messenger.`;
}

// Hire and close.

export function stillOpen(application: Application): string[] {
  return (application.canDrive?.items ?? []).filter((item) => item.state !== "ok").map((item) => item.label);
}

export const HIRE_NEEDS_ALL = "Every item under “Can he drive?” has to be done first.";

export function hireCheck(application: Application, on: string): { body: { on: string }; question: string } | { problem: string } {
  if (!application.canDrive?.ready) return { problem: `He cannot be hired yet. Still open: ${stillOpen(application).join(", ")}.` };
  if (!parseCalendarDate(on.trim())) return { problem: "Pick the day he starts." };
  const day = on.trim();
  return {
    body: { on: day },
    question: `Hire ${displayName(application)} from ${formatLocalDate(day)}?\n\nHis account is switched on, and every signed form, result and photograph is filed into his driver qualification file. The 30 days for the MVRs and previous employers start on that day.`,
  };
}

export const HIRED = "Hired. His papers are filed into his qualification file.";
export const CLOSED = "The application is closed.";

export type CloseStatus = "withdrawn" | "rejected";
export const MOST_REASON = 2000;
export const FCRA_NOTE =
  "If the decision rests on a consumer report — an MVR or a PSP report — the FCRA requires a pre-adverse action notice, with a copy of the report and a summary of his rights, before the rejection is final.";

export function closeCheck(application: Application, status: CloseStatus, reason: string): { body: { status: CloseStatus; reason: string }; question: string } | { problem: string } {
  const text = reason.trim();
  if (!text) return { problem: "Write the reason — it stays on the record." };
  const name = displayName(application);
  return {
    body: { status, reason: text },
    question: status === "rejected" ? `Reject ${name}? His link stops working and the application is closed.` : `Close ${name}'s application as withdrawn? His link stops working.`,
  };
}

// Notes.

export const MOST_NOTE = 2000;
export const NOTE_PLACEHOLDER = "Add a note — called him about the medical, waiting on the Nevada MVR…";

export function noteBody(text: string): { body: { text: string } } | { problem: string } {
  const note = text.trim();
  return note ? { body: { text: note } } : { problem: "Write the note first." };
}
