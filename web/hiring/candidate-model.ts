// A recruited person who has no application yet: his account, the papers kept for him
// before Hiring, and the office's notes.

import { asRecord, idOf, numberOf, readEach, trimmedOf } from "@/shell/answer-records";
import { sizeText } from "./settings-model";
import { fleetDate } from "./hiring-model";

export const RECRUITING_HREF = "/drivers?folder=recruiting";

export interface CandidatePaper {
  id: string;
  originalName: string | null;
  mimeType: string | null;
  size: number | null;
  uploadedAt: string | null;
  attachedDocumentId: string | null;
}

export interface CandidateFiles {
  candidate: { id: string | null; name: string | null; email: string | null; phone: string | null; createdAt: string | null; active: boolean };
  files: CandidatePaper[];
  notes: { byName: string | null; at: string | null; note: string }[];
}

export function readCandidateFiles(answer: unknown): CandidateFiles {
  const fields = asRecord(answer) ?? {};
  const candidate = asRecord(fields.candidate) ?? {};
  return {
    candidate: {
      id: idOf(candidate.id),
      name: trimmedOf(candidate.name),
      email: trimmedOf(candidate.email),
      phone: trimmedOf(candidate.phone),
      createdAt: trimmedOf(candidate.createdAt),
      active: candidate.active === true,
    },
    files: readEach(fields.files, (entry) => {
      const file = asRecord(entry);
      const id = file ? idOf(file.id) : null;
      if (!file || !id) return null;
      return {
        id,
        originalName: trimmedOf(file.originalName),
        mimeType: trimmedOf(file.mimeType),
        size: numberOf(file.size),
        uploadedAt: trimmedOf(file.uploadedAt),
        attachedDocumentId: idOf(file.attachedDocumentId),
      };
    }),
    notes: readEach(fields.notes, (entry) => {
      const note = asRecord(entry);
      const text = note ? trimmedOf(note.note) : null;
      return note && text ? { byName: trimmedOf(note.byName), at: trimmedOf(note.at), note: text } : null;
    }),
  };
}

export function paperKind(mimeType: string | null): "PDF" | "Photo" | "File" {
  const type = (mimeType ?? "").toLowerCase();
  if (type === "application/pdf") return "PDF";
  if (type.startsWith("image/")) return "Photo";
  return "File";
}

/** Each paper's name by its kind, numbered where there are several of a kind: "PDF 1", "PDF 2", "Photo". */
export function paperNames(files: readonly CandidatePaper[]): string[] {
  const kinds = files.map((file) => paperKind(file.mimeType));
  const seen = new Map<string, number>();
  return kinds.map((kind) => {
    const total = kinds.filter((other) => other === kind).length;
    const n = (seen.get(kind) ?? 0) + 1;
    seen.set(kind, n);
    return total > 1 ? `${kind} ${n}` : kind;
  });
}

export const paperLine = (file: CandidatePaper): string => `${sizeText(file.size)} · ${fleetDate(file.uploadedAt)}`;

export const candidateFilePath = (fileId: string): string => `/candidates/files/${encodeURIComponent(fileId)}/file`;
