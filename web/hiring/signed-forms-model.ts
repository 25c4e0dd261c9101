// What he has signed through his link: the company policies he acknowledges and the
// hiring forms, each with the PDF of his signature or what is still owed.

import { formatFleetDateTime } from "@/shell/formats";
import { FORM_KINDS, POLICY_KIND_PREFIX, formLabel, isRoster, signatureOf, type Application, type Signature } from "./application-model";
import type { CompanyPolicy } from "./hiring-settings";

export const esignLine = (application: Application): string =>
  `${application.esignConsentAt ? `He agreed to sign electronically ${formatFleetDateTime(application.esignConsentAt)}.` : "He has not agreed to sign electronically yet."} Each PDF carries the text he read, his typed name and how the link proved it was him.`;

export interface SignedLine {
  kind: string;
  title: string;
  text: string;
  signature: Signature | null;
  /** The badge beside a line: owed, or signed for a PDF since replaced. */
  badge: "Needed" | "Waiting" | null;
  /** The name the signed PDF is saved under. */
  fileName: string;
}

const filedAs = (typeCode: string | null) => (typeCode ? ` · filed as ${typeCode}` : "");

function signedPolicyLine(kind: string, signature: Signature, title: string | null, listed: string | null = null): SignedLine {
  const typeCode = signature.policy?.typeCode ?? listed;
  return {
    kind,
    title: `Acknowledgement: ${title || "company policy"}`,
    text: `Signed ${formatFleetDateTime(signature.signedAt)} as “${signature.typedName ?? "—"}”${filedAs(typeCode)}`,
    signature,
    badge: null,
    fileName: `${typeCode ?? "POLICY_ACK"}.pdf`,
  };
}

/** The company policies: while he fills in, each policy on the list; then every other one he signed. */
export function policyLines(application: Application, policies: readonly CompanyPolicy[]): SignedLine[] {
  if (isRoster(application)) return [];
  const lines: SignedLine[] = [];
  const shown = new Set<string>();
  if (application.status === "invited" || application.status === "in_progress") {
    for (const policy of policies.filter((one) => one.retiredAt === null)) {
      const kind = `${POLICY_KIND_PREFIX}${policy.id}`;
      shown.add(kind);
      const signature = signatureOf(application, kind);
      const current = policy.file?.version ?? null;
      if (!signature) {
        lines.push({
          kind,
          title: `Acknowledgement: ${policy.title || "company policy"}`,
          text: `Not signed yet — he signs it through his link${filedAs(policy.typeCode)}.`,
          signature: null,
          badge: "Needed",
          fileName: `${policy.typeCode ?? "POLICY_ACK"}.pdf`,
        });
      } else if (current !== null && signature.policy?.version !== current) {
        lines.push({
          kind,
          title: `Acknowledgement: ${policy.title || "company policy"}`,
          text: `Signed ${formatFleetDateTime(signature.signedAt)} for an earlier PDF. The policy was replaced since, so he signs it again before he sends the application.`,
          signature,
          badge: "Waiting",
          fileName: `${signature.policy?.typeCode ?? policy.typeCode ?? "POLICY_ACK"}.pdf`,
        });
      } else lines.push(signedPolicyLine(kind, signature, policy.title, policy.typeCode));
    }
  }
  const kinds = [...new Set(application.signatures.map((one) => one.kind))].filter((kind) => kind.startsWith(POLICY_KIND_PREFIX) && !shown.has(kind));
  for (const kind of kinds) {
    const signature = signatureOf(application, kind) as Signature;
    const title = signature.policy?.title ?? policies.find((policy) => `${POLICY_KIND_PREFIX}${policy.id}` === kind)?.title ?? null;
    lines.push(signedPolicyLine(kind, signature, title));
  }
  return lines;
}

/** The hiring forms he signed or still owes, in their order. */
export function formLines(application: Application): SignedLine[] {
  return FORM_KINDS.flatMap((kind): SignedLine[] => {
    const signature = signatureOf(application, kind);
    if (!signature && !application.formsOutstanding.includes(kind)) return [];
    return [
      {
        kind,
        title: formLabel(kind),
        text: signature ? `Signed ${formatFleetDateTime(signature.signedAt)} as “${signature.typedName ?? "—"}” · version ${signature.formVersion ?? "—"}` : "Not signed yet",
        signature,
        badge: signature ? null : "Needed",
        fileName: `${kind}.pdf`,
      },
    ];
  });
}
