// A form drafted by the server's AI: the draft's reader, the checks before it is
// saved as the company's form, and how a failure of either request reads.

import { ApiError } from "@/core/api-client";
import { asRecord, trimmedOf } from "@/documents/document-model";
import { isGenericMessage, isNetworkFailure } from "./company-signing-model";

export type FormSigner = "driver" | "carrier";

export interface FormDraft {
  typeCode: string | null;
  typeLabel: string | null;
  label: string;
  body: string;
  signer: FormSigner;
  model: string | null;
}

export const TITLE_MOST = 120;
export const TEXT_MOST = 5000;

export const DRAFT_WITH_AI = "Draft the form with AI";
export const DRAFTING = "Drafting… This can take up to a minute.";
export const NO_FORM_IN_ANSWER = "The AI answered without a form. Nothing was saved — try again.";
export const PLACEHOLDERS_HINT =
  "{{driverName}}, {{carrierName}}, {{usdot}} and {{date}} are filled in when the form is printed or sent, and the signature box is added for you.";

/** The draft of the answer; null when it has no title or no text. */
export function readFormDraft(answer: unknown): FormDraft | null {
  const draft = asRecord(answer);
  const label = trimmedOf(draft?.label);
  const body = typeof draft?.body === "string" && draft.body.trim() !== "" ? draft.body : null;
  if (!draft || !label || !body) return null;
  return {
    typeCode: trimmedOf(draft.typeCode),
    typeLabel: trimmedOf(draft.typeLabel),
    label,
    body,
    signer: draft.signer === "carrier" ? "carrier" : "driver",
    model: trimmedOf(draft.model),
  };
}

export function draftWarning(typeLabel: string): string {
  return `Drafted with AI. Read every line and correct it before anyone signs it — once saved it becomes your company's form for ${typeLabel}.`;
}

export function signerHelp(signer: FormSigner): string {
  return signer === "carrier"
    ? "Signed by someone at the company about the driver, so it is never sent to the driver to sign."
    : "The driver signs it, and it can be sent to him like your other forms.";
}

/** What holds "Save as our form" back, the first that applies; null when it may be saved. */
export function draftCheck(label: string, body: string): string | null {
  const title = label.trim();
  if (title === "") return "Give the form a title.";
  if (title.length > TITLE_MOST) return "Keep the title under 120 characters.";
  if (body.trim() === "") return "The form has no text.";
  if (body.length > TEXT_MOST) return `The text is ${body.length.toLocaleString("en-US")} characters; a form is at most 5000.`;
  return null;
}

export function saveBody(typeCode: string, label: string, body: string, signer: FormSigner) {
  return { typeCode, label: label.trim(), body, signer };
}

export function draftFailureText(error: unknown, stage: "draft" | "save"): string {
  if (error instanceof ApiError && isGenericMessage(error.message, error.status)) {
    if (error.status >= 502 && error.status <= 504) {
      return stage === "draft"
        ? "No answer came back in time, so no form was drafted. Try again in a minute."
        : "The server did not answer in time, so the form may or may not have been saved. Reload the page before saving again.";
    }
    return stage === "draft"
      ? `The draft could not be made (error ${error.status}). Nothing was saved.`
      : `The form could not be saved (error ${error.status}).`;
  }
  if (isNetworkFailure(error)) return "Could not reach the server. Check the connection and try again.";
  if (error instanceof Error && error.message) return error.message;
  return stage === "draft" ? "The draft could not be made. Try again." : "The form could not be saved. Try again.";
}
