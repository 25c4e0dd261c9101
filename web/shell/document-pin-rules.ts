// The document PIN form's rules: which mode the server's answer means, what the field
// keeps of what is typed, when it may be sent, and the texts around it.

export type PinMode = "choose" | "enter";

export const PIN_MIN_DIGITS = 4;
export const PIN_MAX_DIGITS = 8;

/** Only `hasPin` false means the user has none yet; anything else, a failure too, asks for it. */
export function pinMode(answer: unknown): PinMode {
  const hasPin = typeof answer === "object" && answer !== null ? (answer as { hasPin?: unknown }).hasPin : undefined;
  return hasPin === false ? "choose" : "enter";
}

export function pinDigits(typed: string): string {
  return typed.replace(/\D/g, "").slice(0, PIN_MAX_DIGITS);
}

export function maySubmitPin(pin: string, busy: boolean): boolean {
  return !busy && pin.length >= PIN_MIN_DIGITS;
}

export const PIN_MISMATCH = "The two do not match. Type the same PIN twice.";
export const PIN_FAILED = "That did not work. Try again.";

/** What stops a submit before anything is sent, or null. */
export function pinComplaint(mode: PinMode, pin: string, again: string): string | null {
  return mode === "choose" && pin !== again ? PIN_MISMATCH : null;
}

export function unlockedText(answer: unknown): string | null {
  const minutes = typeof answer === "object" && answer !== null ? (answer as { unlockMinutes?: unknown }).unlockMinutes : undefined;
  if (typeof minutes !== "number" || !Number.isFinite(minutes)) return null;
  return minutes === 1 ? "Open for 1 minute." : `Open for ${minutes} minutes.`;
}

export const PIN_TEXTS = {
  choose: {
    heading: "Choose a PIN",
    text: "Pick a PIN for this account — 4 to 8 digits. You will be asked for it when opening documents, and it stays open for a few minutes each time.",
    button: "Set the PIN and open",
    path: "/documents/unlock/pin",
  },
  enter: {
    heading: "Enter the PIN",
    text: "Documents are kept behind a PIN. It stays open for a few minutes.",
    button: "Open",
    path: "/documents/unlock",
  },
} as const;
