// The new-candidate form: what it checks before the application is made, what it
// sends, and the sentence its answer is reported in.

import { trimmedOf } from "@/shell/answer-records";
import { deliverySentence, readDelivery, readMadeLink, type MadeLink } from "./hiring-model";
import { readPhone } from "./phone-number";

export interface CandidateForm {
  name: string;
  phone: string;
  email: string;
  position: string;
  bySms: boolean;
  byEmail: boolean;
}

export const EMPTY_FORM: CandidateForm = { name: "", phone: "", email: "", position: "", bySms: true, byEmail: true };

export type Channel = "sms" | "email";

export interface CandidateBody {
  name: string;
  phone?: string;
  email?: string;
  position?: string;
  send: Channel[];
}

const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** An address of the form name, at sign, domain with a dot. */
export const looksLikeEmail = (text: string): boolean => EMAIL_SHAPE.test(text);

export const collapsed = (text: string): string => text.trim().replace(/\s+/g, " ");

/** Whether a channel the link can go by is ticked: SMS counts only where the carrier can text. */
export const channelTicked = (form: CandidateForm, canText: boolean): boolean => (form.bySms && canText) || form.byEmail;

/** The body to send, or the first reason the form cannot go. */
export function candidateBody(form: CandidateForm, canText: boolean): { body: CandidateBody } | { problem: string } {
  const name = collapsed(form.name);
  if (name === "") return { problem: "Type his name." };
  const phoneText = form.phone.trim();
  const email = form.email.trim().toLowerCase();
  if (phoneText === "" && email === "") return { problem: "Add a phone number or an e-mail address — the link has to reach him." };
  const phone = readPhone(phoneText);
  if (phone.kind === "bad" || phone.kind === "incomplete") return { problem: `That phone number does not look right. ${phone.problem}` };
  if (email !== "" && !looksLikeEmail(email)) return { problem: "That e-mail address does not look right." };
  const send: Channel[] = [];
  const bySms = form.bySms && canText;
  if (bySms && phone.kind === "good") send.push("sms");
  if (form.byEmail && email !== "") send.push("email");
  if ((bySms || form.byEmail) && send.length === 0) {
    if (!canText) return { problem: "There is no e-mail address to send the link to. Add one — or uncheck E-mail to make the link and send it yourself." };
    if (bySms) return { problem: "There is no phone number to text. Add one, or check the e-mail box." };
    return { problem: "There is no e-mail address to send to. Add one, or check the SMS box." };
  }
  const body: CandidateBody = { name, send };
  if (phone.kind === "good") body.phone = phone.e164;
  if (email !== "") body.email = email;
  const position = collapsed(form.position);
  if (position !== "") body.position = position;
  return { body };
}

export interface Created {
  id: string | null;
  text: string;
  problem: boolean;
  link: MadeLink | null;
}

/** What the office is told once the application is made. */
export function createdResult(answer: unknown, body: CandidateBody): Created {
  const fields = (typeof answer === "object" && answer !== null ? answer : {}) as Record<string, unknown>;
  const id = typeof fields.id === "string" || typeof fields.id === "number" ? String(fields.id) : null;
  const delivery = deliverySentence(readDelivery(fields.delivery), { phone: body.phone, email: body.email });
  const lastSendProblem = trimmedOf(fields.lastSendProblem);
  let text: string;
  let problem = false;
  if (delivery) ({ text, problem } = delivery);
  else if (lastSendProblem) {
    text = `The link did not go: ${lastSendProblem}`;
    problem = true;
  } else if (body.send.length) text = "Saved, and the link is on its way.";
  else text = "Created. Copy the link below and send it to him yourself.";
  return { id, text: `${body.name}: ${text}`, problem, link: readMadeLink(fields.link) };
}
