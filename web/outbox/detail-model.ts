// One sent message's page: how its documents went and how often each was opened.

import { formatFleetDateTime } from "@/shell/formats";
import { sizeText, type SentFile, type SentMessage } from "./outbox-model";

/** The heading over the documents, by how they went. */
export function documentsHeading(message: Pick<SentMessage, "mode" | "fellBackToLinks" | "status">): string {
  if (message.fellBackToLinks && message.status === "failed") {
    return "Documents — not sent. The mail service would not take the attachments, and the same message with a link for each one could not be sent either.";
  }
  if (message.fellBackToLinks) {
    return "Documents — sent as links. The mail service would not take the attachments, so the same message went again with a link for each one.";
  }
  if (message.mode === "pdf") return "Documents — attached as one PDF";
  if (message.mode === "link") return "Documents — sent as links";
  return "Documents — attached";
}

/** The line over the photos one PDF was made of; none unless the documents went as one PDF. */
export function pdfLine(message: Pick<SentMessage, "mode" | "fellBackToLinks" | "pdf">): string | null {
  if (message.mode !== "pdf" || message.fellBackToLinks) return null;
  const pdf = message.pdf;
  const pages = pdf?.pages;
  if (pdf?.fileName && typeof pages === "number" && Number.isInteger(pages) && pages >= 1 && typeof pdf.bytes === "number" && pdf.bytes > 0) {
    return `${pdf.fileName} — one PDF with ${pages} ${pages === 1 ? "page" : "pages"}, ${sizeText(pdf.bytes)}, made of these photos:`;
  }
  return "One PDF, made of these photos:";
}

/** "opened 2×, last …" or "not opened yet" for a shared file; null for an attached one. */
export function openedLine(file: Pick<SentFile, "shared" | "opened" | "lastOpenedAt">, zone?: string): string | null {
  if (!file.shared) return null;
  if (file.opened <= 0) return "not opened yet";
  return file.lastOpenedAt ? `opened ${file.opened}×, last ${formatFleetDateTime(file.lastOpenedAt, zone)}` : `opened ${file.opened}×`;
}
