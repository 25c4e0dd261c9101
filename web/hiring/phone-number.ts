// A driver's phone number as the office types it: shown grouped while typed, and read
// into the one form the service stores (+1 and ten digits, or + and a foreign number).

export const ONLY_DIGITS = "Use only the digits of the phone number, like (602) 555-0142.";
export const FOREIGN_NUMBER = "A number from another country starts with + and its country code, 8 to 15 digits in all, like +52 55 1234 5678.";
export const AREA_CODE = "An area code does not start with 0 or 1. Check the number.";
export const TEN_DIGITS = "Enter the 10-digit phone number with its area code, like (602) 555-0142.";
export const MORE_THAN_TEN = "That is more than 10 digits. A number from another country starts with + and its country code.";
export const EXCHANGE = "The 3 digits after the area code do not start with 0 or 1. Check the number.";
export const NOT_YET = "Not a phone number yet — 10 digits with the area code, like (602) 555-0142.";

const digitsOf = (text: string) => text.replace(/\D/g, "");

/** Up to 10 digits grouped as (XXX) XXX-XXXX, as far as they go. */
function grouped(digits: string): string {
  if (digits.length <= 3) return digits;
  if (digits.length <= 6) return `(${digits.slice(0, 3)}) ${digits.slice(3)}`;
  return `(${digits.slice(0, 3)}) ${digits.slice(3, 6)}-${digits.slice(6, 10)}`;
}

/** What the field shows for the text as typed. */
export function formatPhoneInput(typed: string): string {
  const text = typed.replace(/^\s+/, "");
  if (text.startsWith("+")) {
    const digits = digitsOf(text);
    // Nothing after the country code shows without its space, so that a backspace can take the 1 away.
    if (digits.startsWith("1")) return digits.length === 1 ? "+1" : `+1 ${grouped(digits.slice(1, 11))}`;
    let shown = "+";
    let count = 0;
    for (const character of text.slice(1)) {
      if (/\d/.test(character)) {
        if (count === 15) break;
        count++;
        shown += character;
      } else if (/[ ().-]/.test(character)) shown += character;
    }
    return shown;
  }
  const digits = digitsOf(text);
  if (digits.startsWith("1")) return digits.length === 1 ? "1" : `1 ${grouped(digits.slice(1, 11))}`;
  return grouped(digits.slice(0, 10));
}

export type PhoneReading =
  | { kind: "empty" }
  | { kind: "good"; e164: string }
  /** Too short to be a number yet: said only once the field is left. */
  | { kind: "incomplete"; problem: string }
  | { kind: "bad"; problem: string };

/** The number a text names, or why it names none. */
export function readPhone(typed: unknown): PhoneReading {
  const text = typeof typed === "string" ? typed.trim() : "";
  if (text === "") return { kind: "empty" };
  if (/[^\d\s().+-]/.test(text) || text.slice(1).includes("+")) return { kind: "bad", problem: ONLY_DIGITS };
  const plus = text.startsWith("+");
  let digits = digitsOf(text);
  if (plus && !digits.startsWith("1")) {
    if (digits.length < 8) return { kind: "incomplete", problem: FOREIGN_NUMBER };
    if (digits.length > 15 || digits.startsWith("0")) return { kind: "bad", problem: FOREIGN_NUMBER };
    return { kind: "good", e164: `+${digits}` };
  }
  if (digits.startsWith("1")) digits = digits.slice(1);
  if (/^[01]/.test(digits)) return { kind: "bad", problem: AREA_CODE };
  if (digits.length > 10) return { kind: "bad", problem: plus ? TEN_DIGITS : MORE_THAN_TEN };
  if (digits.length < 10) return { kind: "incomplete", problem: TEN_DIGITS };
  if (/^[01]/.test(digits.slice(3))) return { kind: "bad", problem: EXCHANGE };
  return { kind: "good", e164: `+1${digits}` };
}

/** A +1 number as (XXX) XXX-XXXX; any other text as it is. */
export function phoneShown(phone: string): string {
  const match = /^\+1(\d{3})(\d{3})(\d{4})$/.exec(phone.trim());
  return match ? `(${match[1]}) ${match[2]}-${match[3]}` : phone;
}

/** The line under the field: what a good number is, or what is wrong with it; null for none. */
export function phoneHint(typed: string, { canText, left }: { canText: boolean; left: boolean }): { text: string; problem: boolean } | null {
  const reading = readPhone(typed);
  switch (reading.kind) {
    case "empty":
      return null;
    case "good":
      if (!canText) return null;
      return { text: `Texts go to ${reading.e164.startsWith("+1") ? phoneShown(reading.e164) : typed.trim()}`, problem: false };
    case "incomplete":
      return left ? { text: NOT_YET, problem: true } : null;
    case "bad":
      return { text: reading.problem, problem: true };
  }
}
