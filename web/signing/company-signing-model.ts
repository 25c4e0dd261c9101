// Signing a form for the company: the signing the server opens, the check the
// sign button waits on, the request it sends, and how a failure reads.

import { ApiError } from "@/core/api-client";
import { asRecord, trimmedOf } from "@/documents/document-model";
import { formatFleetDateTime } from "@/shell/formats";
import { isPngDrawing, hasEnoughInk, isUsableDrawing, pngBase64, typedNameProblem, type Drawing } from "./signature-rules";

export interface CompanySigning {
  id: string;
  typeCode: string | null;
  formTitle: string | null;
  /** Whom it is about (the driver's name when the answer names no subject). */
  subjectName: string | null;
  driverName: string | null;
  carrierName: string | null;
  signerName: string | null;
  signerTitle: string | null;
  /** The SHA-256 of the PDF in lower-case hexadecimal; null when the answer had no usable one. */
  documentHash: string | null;
  expiresAt: string | null;
  /** The PDF's path under the API address. */
  pdfPath: string;
}

/** What the dialog opens: a form of a driver's file, a generated company paper, or a company paper template. */
export type SigningSubject =
  | { kind: "driver-form"; userId: string; typeCode: string }
  | { kind: "generated"; generationId: string }
  | { kind: "company-paper"; templateCode: string };

export type SigningOutcome = "signed" | "unsure" | "closed";

export function openRequest(subject: SigningSubject): { path: string; body: Record<string, string> } {
  switch (subject.kind) {
    case "driver-form":
      return { path: "/documents/company-signings", body: { userId: subject.userId, typeCode: subject.typeCode } };
    case "generated":
      return { path: "/documents/company-signings/generated", body: { generationId: subject.generationId } };
    case "company-paper":
      return { path: "/documents/company-signings/company-paper", body: { templateCode: subject.templateCode } };
  }
}

export const NOT_WHOLE_FORM =
  "The form came back without what it takes to sign it, so nothing can be signed. Close this and press Sign now again.";
export const NOT_WHOLE_PAPER =
  "The paper came back without what it takes to sign it, so nothing can be signed. Close this and press Sign and file again.";

export function notWholeText(subject: SigningSubject): string {
  return subject.kind === "generated" ? NOT_WHOLE_PAPER : NOT_WHOLE_FORM;
}

/** Where to look after a signing that may or may not have gone through. */
export function fileToCheck(subject: SigningSubject): string {
  return subject.kind === "driver-form" ? "the driver’s file" : "the company file";
}

const HASH = /^[0-9a-f]{64}$/;

export function usableSigningId(id: unknown): id is string {
  return typeof id === "string" && id !== "" && id !== "." && id !== "..";
}

/** The PDF's path under the API address, when the answer's address is the signing's own. */
function pdfPathOf(value: unknown, id: string): string | null {
  if (typeof value !== "string") return null;
  const path = value.startsWith("/api/v1/") ? value.slice("/api/v1".length) : value;
  const own = [id, encodeURIComponent(id)].map((segment) => `/documents/company-signings/${segment}/pdf`);
  return own.includes(path) ? path : null;
}

/** The signing of an open request's answer; null unless it is whole. */
export function readCompanySigning(answer: unknown): CompanySigning | null {
  const signing = asRecord(answer);
  const id = signing?.id;
  if (!signing || !usableSigningId(id)) return null;
  const pdfPath = pdfPathOf(signing.pdfUrl, id);
  if (!pdfPath) return null;
  const driverName = trimmedOf(signing.driverName);
  const hash = typeof signing.documentHash === "string" && HASH.test(signing.documentHash) ? signing.documentHash : null;
  return {
    id,
    typeCode: trimmedOf(signing.typeCode),
    formTitle: trimmedOf(signing.formTitle),
    subjectName: trimmedOf(signing.subjectName) ?? driverName,
    driverName,
    carrierName: trimmedOf(signing.carrierName),
    signerName: trimmedOf(signing.signerName),
    signerTitle: trimmedOf(signing.signerTitle),
    documentHash: hash,
    expiresAt: trimmedOf(signing.expiresAt),
    pdfPath,
  };
}

/** The SHA-256 of `bytes` in lower-case hexadecimal, through the platform's digest. */
export async function sha256Hex(bytes: ArrayBuffer): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Whether the PDF that arrived is the one the server hashed. */
export function arrivedWhole(expected: string | null, computed: string | null): boolean {
  return expected !== null && computed !== null && expected === computed;
}

// The texts of the button and the dialog.

export const SIGN_NOW = "Sign now";
export const SIGNED_IN_FILE = "Signed. It is in the file now.";
export const OPENING_FORM = "Opening the form…";
export const TITLE_PLACEHOLDER = "Owner, Safety Manager…";
export const PASSWORD_HELP = "The password you sign in with. It is asked again so that this signature can only be yours.";
export const TITLE_MOST = 80;

export function buttonTitle(formTitle: string | null | undefined): string {
  const title = formTitle?.trim();
  return title
    ? `Sign “${title}” here for the company, with your own password.`
    : "Sign this form here for the company, with your own password.";
}

const carrierOrCompany = (signing: CompanySigning) => signing.carrierName ?? "the company";

export function introText(signing: CompanySigning): string {
  return signing.signerName
    ? `You are signing for ${carrierOrCompany(signing)} as ${signing.signerName}. Your name is printed on the signed copy as the person signing for the company.`
    : `You are signing for ${carrierOrCompany(signing)} with your own account. Its name is printed on the signed copy as the person signing for the company.`;
}

export function agreeLabel(signing: CompanySigning | null): string {
  return `I agree to sign this record electronically for ${signing ? carrierOrCompany(signing) : "the company"}`;
}

export function formLine(signing: CompanySigning): string {
  return [signing.formTitle, signing.subjectName].filter(Boolean).join(" · ");
}

export function expiresText(signing: CompanySigning, zone?: string): string | null {
  return signing.expiresAt ? `Open to sign until ${formatFleetDateTime(signing.expiresAt, zone)}.` : null;
}

export function formFileName(signing: CompanySigning, given?: string | null): string {
  if (given?.trim()) return given.trim();
  const part = (text: string | null, fallback: string) => (text ?? fallback).replace(/[/\\]+/g, "-");
  return `${part(signing.formTitle, "form")}-${part(signing.subjectName, "company")}.pdf`;
}

// What the user has put in.

export interface SignatureInput {
  method: "typed" | "drawn";
  typedName: string;
  drawn: Drawing | null;
  signerTitle: string;
  password: string;
  agree: boolean;
}

/** Where the form stands: not shown yet, shown but not the one hashed, or shown whole. */
export type FormState = "opening" | "not-whole" | "whole";

/** The sentence that holds the sign button back, the first that applies; null when it may sign. */
export function signCheck(form: FormState, input: SignatureInput, accountName: string | null): string | null {
  if (form === "opening") return "The form is still opening.";
  if (form === "not-whole") return "The form did not arrive whole, so it cannot be signed. Open it again.";
  const title = input.signerTitle.trim();
  if (title === "" || title.length > TITLE_MOST) return "Type your title — for example Owner or Safety Manager.";
  if (input.method === "typed") {
    const problem = typedNameProblem(input.typedName, accountName, 2);
    if (problem === "no-name") return "Type your name the way you sign it.";
    if (problem === "not-account") return `That is not the name on this account. Type your own name: ${accountName}.`;
  } else {
    if (input.drawn === null) return "Draw your signature in the box.";
    if (!hasEnoughInk(input.drawn)) return "That is too little to be a signature — sign your name in the box.";
    if (!isPngDrawing(input.drawn)) return "The signature did not come off the pad as an image. Try clearing it.";
  }
  if (input.password === "") return "Type your password to sign.";
  if (!input.agree) return "Tick the box to sign this electronically.";
  return null;
}

export interface SignBody {
  method: "typed" | "drawn";
  signerTitle: string;
  documentHash: string;
  password: string;
  agree: true;
  typedName: string | null;
  drawnImage: string | null;
}

/** A sign request refused before it is sent; its sentence is the failure shown. */
export class SigningRefused extends Error {}

/** The path and body of the sign request; refused when something it needs is missing. */
export function signRequest(signing: Pick<CompanySigning, "id">, digest: string | null, input: SignatureInput): { path: string; body: SignBody } {
  if (!digest) throw new SigningRefused("Nothing may be signed without the digest of the form on the screen.");
  const typedName = input.typedName.trim();
  if (input.method === "typed" && typedName === "") throw new SigningRefused("A typed signature needs a name in it.");
  if (input.method === "drawn" && !isUsableDrawing(input.drawn)) throw new SigningRefused("A drawn signature needs something drawn in it.");
  if (!usableSigningId(signing.id)) throw new SigningRefused("This signing has no id a request can be sent to.");
  return {
    path: `/documents/company-signings/${encodeURIComponent(signing.id)}/sign`,
    body: {
      method: input.method,
      signerTitle: input.signerTitle.trim(),
      documentHash: digest,
      password: input.password,
      agree: true,
      typedName: input.method === "typed" ? typedName : null,
      drawnImage: input.method === "drawn" ? pngBase64(input.drawn!.image) : null,
    },
  };
}

// Failures.

export type FailureKind = "signed" | "unsure" | "reopen" | "password" | "other";
/** What was being done: opening the signing, showing its PDF, or signing. */
export type SigningStage = "open" | "show" | "sign";

const BY_CODE: Readonly<Record<string, FailureKind>> = {
  COMPANY_SIGNING_SIGNED: "signed",
  COMPANY_SIGNING_IN_PROGRESS: "unsure",
  COMPANY_SIGNING_CHANGED: "reopen",
  COMPANY_SIGNING_EXPIRED: "reopen",
  COMPANY_SIGNING_CLOSED: "reopen",
  COMPANY_SIGNING_PASSWORD: "password",
  COMPANY_SIGNING_PASSWORD_LOCKED: "password",
};

/** A request that never reached the server: the fetch itself failed. */
export function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError;
}

/** The API client's own words for a refusal that carried no sentence. */
export function isGenericMessage(message: string, status: number): boolean {
  return message === `Request failed (${status})` || message === `Failed to load resource (${status})`;
}

const changedWords = (message: string) => message.includes("has changed") || message.includes("not the one we are holding");

export function classifyFailure(error: unknown): FailureKind {
  if (isNetworkFailure(error)) return "unsure";
  if (!(error instanceof ApiError)) return "other";
  const byCode = error.code ? BY_CODE[error.code] : undefined;
  if (byCode) return byCode;
  const message = error.message.toLowerCase();
  switch (error.status) {
    case 404:
    case 410:
      return "reopen";
    case 409:
      if (message.includes("already signed")) return "signed";
      return changedWords(message) ? "reopen" : "unsure";
    case 400:
      return changedWords(message) ? "reopen" : "other";
    case 403:
      return "password";
    case 502:
    case 503:
    case 504:
      return isGenericMessage(error.message, error.status) ? "unsure" : "other";
    default:
      return "other";
  }
}

export function failureText(error: unknown, stage: SigningStage, where: string): string {
  const signing = stage === "sign";
  if (error instanceof ApiError && error.message && !isGenericMessage(error.message, error.status)) return error.message;
  if (error instanceof ApiError) {
    if (error.status >= 502 && error.status <= 504) {
      return signing
        ? `The server did not answer in time, so the form may or may not have been signed. Close this and look at ${where} before you sign it again.`
        : "The server did not answer in time. Try again in a minute.";
    }
    const what = stage === "sign" ? "signed" : stage === "open" ? "opened" : "shown";
    return `The form could not be ${what} (error ${error.status}).`;
  }
  if (isNetworkFailure(error)) {
    return signing
      ? `Could not reach the server, so the form may or may not have been signed. Close this and look at ${where} before you sign it again.`
      : "Could not reach the server. Check the connection and try again.";
  }
  if (error instanceof Error && error.message) return error.message;
  return signing ? "The form could not be signed. Try again." : "The form could not be opened. Try again.";
}
