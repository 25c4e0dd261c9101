// Words and rules of password resets, shared by the password pages and the
// office's list of resets.

export const MIN_PASSWORD_LENGTH = 8;

export const TOO_SHORT = "Use at least 8 characters.";
export const PAIR_MISMATCH = "The two passwords do not match. Type the same one in both boxes.";

/** The complaint about a new password and its repetition, or null. Length comes first. */
export function passwordPairComplaint(password: string, repeated: string): string | null {
  if (password.length < MIN_PASSWORD_LENGTH) return TOO_SHORT;
  if (password !== repeated) return PAIR_MISMATCH;
  return null;
}

export type ForgotOutcome = "emailed" | "no_email_possible";

export const FORGOT_OUTCOMES: Record<ForgotOutcome, { heading: string; text: string }> = {
  emailed: {
    heading: "Reset link requested",
    text:
      "If that address is on an account here, a reset link has been sent to it. Email from this system does not always get through, so don't wait on it — call the office and they will set you a new password while you are on the phone.",
  },
  no_email_possible: {
    heading: "No link can be sent",
    text:
      "That account's email address cannot receive mail, so no link can be sent to it. Call the office — they will set you a new password while you are on the phone, and they can put a working address on the account at the same time.",
  },
};

export const DEAD_LINK_TEXT = "That link has expired or has already been used. Ask for a new one, or call the office.";
export const MISSING_LINK_TEXT =
  "This page needs the link from the email, and there is no link code in the address. Open the link from the email again, ask for a new one, or call the office.";
export const CHANGED_TEXT =
  "Your password has been changed. Sign in with the new one. Anywhere else you were signed in is signed out within 15 minutes.";
export const DRIVER_APP_TEXT = "If you use the driver app on your phone, open it and sign in there with the new password.";

export type DeliveryTone = "green" | "amber" | "red" | "grey";

export interface DeliveryResult {
  label: string;
  explanation: string;
  tone: DeliveryTone;
}

const DELIVERY_RESULTS: Record<string, DeliveryResult> = {
  sent: {
    label: "Emailed",
    explanation:
      "The mail service accepted it. If he says nothing arrived, do not wait — set him a password from Users while he is on the phone.",
    tone: "green",
  },
  unroutable: {
    label: "Address cannot receive mail",
    explanation: "Nothing will ever arrive at this address. Set them a password from Users, and put a real address on the account.",
    tone: "amber",
  },
  rejected: {
    label: "Refused by the mail service",
    explanation:
      "The mail service refused this one, so nothing was delivered — while the account is in the SES sandbox every unverified address is refused. Set them a password from Users.",
    tone: "red",
  },
  unavailable: {
    label: "Mail service unreachable",
    explanation:
      "The mail service could not be reached, so nothing was delivered. Set them a password from Users; do not wait for it to recover.",
    tone: "red",
  },
  not_configured: {
    label: "Email is not set up here",
    explanation:
      "This server could not send the email at all — either its mail settings are missing or the account it sends through is not allowed to send. Neither the office nor this page can tell which: set them a password from Users, and give whoever runs the server the gray line under this row, which is the only thing that says which of the two it was.",
    tone: "amber",
  },
  no_account: {
    label: "No account with that address",
    explanation:
      "Nobody here has that address — most often a typo in one letter. Call them back on the number in Users and check which address is on their account.",
    tone: "grey",
  },
  inactive_account: {
    label: "Account is switched off",
    explanation:
      "The account with that address is switched off — either a sign-up nobody has approved yet or a driver who was deactivated. No link was sent, and none would let them in while it is off. Open them in Users: switch the account back on if it should be on, then set them a password while they are on the phone.",
    tone: "amber",
  },
};

/** How the office's list shows the delivery result of one reset request. */
export function deliveryResult(result: string): DeliveryResult {
  if (Object.prototype.hasOwnProperty.call(DELIVERY_RESULTS, result)) return DELIVERY_RESULTS[result];
  return {
    label: "Result not recognized",
    explanation: `This page does not know the result “${result}” that the server reported. Do not assume anything arrived: set them a password from Users while they are on the phone.`,
    tone: "grey",
  };
}

/** "Link used {time}" for a reset row whose link was used, else null. */
export function linkUsedLine(
  row: { usedAt?: unknown; linkIssued?: unknown },
  formatTime: (time: string) => string,
): string | null {
  if (typeof row.usedAt !== "string" || row.usedAt === "" || row.linkIssued === false) return null;
  return `Link used ${formatTime(row.usedAt)}`;
}

// A run: characters other than white space, commas and quote marks.
const RUN = "[^\\s,'\"‘’“”]+";

const DETAIL_RULES: [RegExp, string][] = [
  [new RegExp(`(?:user:\\s*)?arn:aws:iam::\\d+:[A-Za-z0-9_-]+/${RUN}`, "gi"), "this server"],
  [new RegExp(`arn:aws:ses:[^:\\s]*:\\d*:identity/(${RUN})`, "gi"), "$1"],
  [new RegExp(`arn:aws:ses:[^:\\s]*:\\d+:configuration-set/${RUN}`, "gi"), "the mail service settings"],
  [new RegExp(`arn:aws:${RUN}`, "gi"), "an internal resource"],
  [/\b\d{12}\b/g, "this server's account"],
];

/** The server's detail line under a reset row, without the mail service's internal names. */
export function cleanServerDetail(detail: string): string {
  let text = detail;
  for (const [pattern, replacement] of DETAIL_RULES) text = text.replace(pattern, replacement);
  return text.replace(/\s+/g, " ").trim();
}
