// How one document type's paper is made here, from its catalogue entry: the badge that
// names the verdict, the verdict's own action, and what the box "How this paper is made
// here" offers.

import { COMPANY_ROUTE, generateHref, isWritable, type CatalogueEntry } from "./company-model";

export const NO_HOW = "The server did not say how this paper is made.";

/** The compact badge of the verdict, with the entry's `how` as its tooltip; null without a verdict. */
export function verdictBadge(entry: Pick<CatalogueEntry, "verdict" | "scope" | "how" | "source">): { label: string; tooltip: string } | null {
  const how = entry.how ?? NO_HOW;
  switch (entry.verdict) {
    case "data":
      return { label: "Prepared by the app", tooltip: entry.source ? `${how} Read from: ${entry.source}.` : how };
    case "form":
      return { label: entry.scope === "company" ? "Your own paper" : "Printed by the app", tooltip: how };
    case "ai-draft":
      return { label: "AI can draft it", tooltip: how };
    case "outside":
      return { label: "Comes from outside", tooltip: how };
    case "request":
      return { label: "Not made here yet", tooltip: how };
    default:
      return null;
  }
}

export type MakingAction =
  | { kind: "link"; label: string; href: string }
  /** The AI drafting dialog of a company paper. */
  | { kind: "draft"; label: string }
  /** "Draft the form with AI": a form of another scope. */
  | { kind: "form-draft" }
  | { kind: "write" }
  | { kind: "request"; label: string }
  /** A request is open: its line stands in for an action. */
  | { kind: "requested" };

/** The verdict's own action, or null where the verdict has none. */
export function verdictAction(entry: Pick<CatalogueEntry, "verdict" | "scope" | "typeCode" | "generatorKey" | "openRequest">): MakingAction | null {
  switch (entry.verdict) {
    case "data":
      return entry.generatorKey ? { kind: "link", label: "Generate…", href: generateHref(entry.typeCode) } : null;
    case "form":
      return entry.scope === "company" ? { kind: "link", label: "On the Company page", href: `${COMPANY_ROUTE}#company-papers` } : { kind: "link", label: "On each driver’s file", href: "/drivers" };
    case "ai-draft":
      return entry.scope === "company" ? { kind: "draft", label: "Draft it with AI" } : { kind: "form-draft" };
    case "request":
      return entry.openRequest ? { kind: "requested" } : { kind: "request", label: "Request it" };
    default:
      return null;
  }
}

/** What the box offers: the writing actions for a type written here, else the verdict's, and the request for one the AI could draft. */
export function boxActions(entry: CatalogueEntry): MakingAction[] {
  const actions: MakingAction[] = [];
  const own = verdictAction(entry);
  if (isWritable(entry)) {
    actions.push({ kind: "draft", label: entry.verdict === "form" ? "Draft another with AI" : "Draft it with AI" }, { kind: "write" });
    if (entry.verdict === "form" && own) actions.push(own);
  } else if (own && !entry.openRequest) {
    actions.push(own);
  }
  if (entry.verdict === "ai-draft" && !entry.openRequest) actions.push({ kind: "request", label: "Ask us to prepare it instead" });
  return actions;
}

/** The company's papers of a type it prints here: "{label} — version {v}". */
export function printedPapers(entry: CatalogueEntry): string[] {
  if (entry.scope !== "company" || entry.verdict !== "form") return [];
  return entry.companyPapers.flatMap((paper) => (paper.label ? [paper.version ? `${paper.label} — version ${paper.version}` : paper.label] : []));
}
