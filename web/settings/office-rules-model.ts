// The office rules of the carrier settings: the readers of their answers, what each
// setting means in plain sentences, and the sentences said after a change. A setting
// that does not read is said to be unreadable, never guessed.

import { asRecord, numberOf, trimmedOf } from "@/shell/answer-records";
import { formatFleetDateTime } from "@/shell/formats";
import { lengthOf, lengthWords, nextStartText, periodAfter, rangeText, runningPeriod, type DayRange, type PayPeriodSetting } from "./pay-period";
import { attribution, minutesText, type RuleState } from "./rule-state";

interface Stamp {
  updatedAt: string | null;
  setByName: string | null;
}

function stampOf(fields: Record<string, unknown> | null): Stamp {
  return { updatedAt: trimmedOf(fields?.updatedAt), setByName: trimmedOf(fields?.setByName) };
}

const booleanOf = (value: unknown): boolean | null => (typeof value === "boolean" ? value : null);

// Deletion PIN

export interface DeletionPin extends Stamp {
  configured: boolean;
}

export const PIN_UNREADABLE = "Could not read the PIN status";

/** GET /settings/deletion-pin; null when the answer is not a record. */
export function readDeletionPin(answer: unknown): DeletionPin | null {
  const fields = asRecord(answer);
  return fields ? { configured: fields.configured === true, ...stampOf(fields) } : null;
}

export function deletionPinLines(pin: DeletionPin, zone?: string): string[] {
  if (!pin.configured) {
    return [
      "No PIN is set, so nothing can be deleted.",
      "That is the safe side of it: with no PIN there is no deliberate act in front of a record leaving the file. An admin sets one here.",
    ];
  }
  const by = pin.setByName ? ` — by ${pin.setByName}` : "";
  const when = pin.updatedAt ? ` on ${formatFleetDateTime(pin.updatedAt, zone)}` : "";
  return [`A PIN is set${by}${when}. It is stored as a hash and cannot be read back, here or anywhere else; setting a new one replaces it.`];
}

/** Only digits stay in a PIN box. */
export const digitsOnly = (text: string): string => text.replace(/\D/g, "");

/** Whether "Set the PIN" may be pressed: four digits in the first box and something in the second. */
export function pinEntryReady(first: string, second: string): boolean {
  return first.length >= 4 && second.length > 0;
}

// Document PIN window

export const DOCUMENT_PIN_UNREADABLE = "Could not read the document PIN window";

/** GET /settings/document-access: the whole minutes, or null when they do not read. */
export function readUnlockMinutes(answer: unknown): number | null {
  const minutes = numberOf(asRecord(answer)?.unlockMinutes);
  return minutes !== null && Number.isInteger(minutes) && minutes > 0 ? minutes : null;
}

export const MOST_UNLOCK_MINUTES = 120;

/** The minutes typed, when they are a whole number from 1 to 120; else null. */
export function typedMinutes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const minutes = Number(trimmed);
  return minutes >= 1 && minutes <= MOST_UNLOCK_MINUTES ? minutes : null;
}

export const currentlyText = (minutes: number) => `Currently ${minutesText(minutes)}.`;
export const windowSavedText = (minutes: number) => `Documents now stay open for ${minutesText(minutes)} after the PIN.`;

// Asking for an account

export interface Switched extends Stamp {
  enabled: boolean | null;
}

export function readRegistration(answer: unknown): Switched {
  const fields = asRecord(answer);
  return { enabled: booleanOf(fields?.enabled), ...stampOf(fields) };
}

export const UNREADABLE_HEADLINE = "This screen could not read the setting, so it will not guess.";

export function registrationState(setting: Switched, zone?: string): RuleState<"on" | "off" | "unreadable"> {
  if (setting.enabled === true) {
    return {
      state: "on",
      headline: "Anybody with the app can ask for an account.",
      amber: true,
      details: [
        "An account made this way starts switched off. It cannot sign in, it cannot see a truck and it cannot file anything, until somebody in the office switches it on from the Users page.",
        "Everyone who asks appears on that page, whether you were expecting them or not, and stays there until you switch them on or remove them.",
        "In this fleet the office makes all the accounts, so this would usually be off. Leave it on only while you are expecting somebody to sign themselves up.",
      ],
      attribution: attribution("Turned on", setting.updatedAt, setting.setByName, zone),
    };
  }
  if (setting.enabled === false) {
    return {
      state: "off",
      headline: "Nobody can ask for an account. The office makes them.",
      amber: false,
      details: [
        "Somebody who tries from the app is told no, and nothing reaches you. You make the account yourself on the Users page — the way every account in this fleet was made.",
        "This is the ordinary state here. Turn it on only while you are expecting somebody to sign themselves up, and turn it off after.",
      ],
      attribution: attribution("Turned off", setting.updatedAt, setting.setByName, zone),
    };
  }
  return {
    state: "unreadable",
    headline: UNREADABLE_HEADLINE,
    amber: true,
    details: ["Nothing has changed either way. Reload the page; if it still cannot be read, nobody has been let in or shut out in the meantime — the setting is whatever it was."],
    attribution: null,
  };
}

export const REGISTRATION_TEXTS = {
  on: { label: "Turn it on", hint: "People will be able to ask. Nobody gets in until you switch them on from the Users page.", done: "Turned on. People can ask for an account now, and each one waits on the Users page until you switch them on." },
  off: {
    label: "Turn it off",
    hint: "Anybody who tries from the app is told no. Accounts already made are not touched — you keep making new ones on the Users page.",
    done: "Turned off. Anybody who tries from the app is told no. You make the accounts on the Users page, as before.",
  },
  whoMay: "Only an administrator can change this. Approving the people who ask is a manager’s job too, and that is on the Users page.",
  couldNotRead: "Could not read this setting just now. It has not changed — reload the page to try again.",
} as const;

/** The failure of a switch's change: it stays where it was. */
export const NOT_CHANGED = "Could not change the setting. It is still where it was.";

// Chasing signatures

export interface SigningPolicy extends Stamp {
  autoSend: boolean | null;
  remind: boolean | null;
  /** Hours between reminders, rounded, or 24 when the answer's do not read or lie outside 4 to 336. */
  remindEveryHours: number;
}

export function reminderHours(value: unknown): number {
  const hours = numberOf(value);
  if (hours === null) return 24;
  const rounded = Math.round(hours);
  return rounded >= 4 && rounded <= 336 ? rounded : 24;
}

export function readSigningPolicy(answer: unknown): SigningPolicy {
  const fields = asRecord(answer);
  return { autoSend: booleanOf(fields?.autoSend), remind: booleanOf(fields?.remind), remindEveryHours: reminderHours(fields?.remindEveryHours), ...stampOf(fields) };
}

/** "once a day", "every other day", "once a week", "every 3 days", "every hour", "every 8 hours". */
export function intervalWords(hours: number): string {
  if (hours === 24) return "once a day";
  if (hours === 48) return "every other day";
  if (hours === 168) return "once a week";
  if (hours % 24 === 0) return `every ${hours / 24} days`;
  if (hours === 1) return "every hour";
  return `every ${hours} hours`;
}

const HOW_OFTEN: readonly { hours: number; label: string }[] = [
  { hours: 8, label: "Three times a day" },
  { hours: 24, label: "Once a day" },
  { hours: 48, label: "Every other day" },
  { hours: 168, label: "Once a week" },
];

/** The choices of "How often", with the current interval when it is none of them. */
export function intervalChoices(current: number): { hours: number; label: string }[] {
  if (HOW_OFTEN.some((choice) => choice.hours === current)) return [...HOW_OFTEN];
  const words = intervalWords(current);
  return [...HOW_OFTEN, { hours: current, label: words.charAt(0).toUpperCase() + words.slice(1) }].sort((a, b) => a.hours - b.hours);
}

export function sendingState(policy: SigningPolicy, zone?: string): RuleState<"on" | "off" | "unreadable"> {
  if (policy.autoSend === true) {
    return {
      state: "on",
      headline: "Missing forms are sent to drivers on their own, without anybody pressing anything.",
      amber: true,
      details: [
        "When a driver is missing a document the system can produce — a policy, a consent, an acknowledgment — it fills the form in with his details, sends it to him, and tells him it is waiting. He signs it on his phone and it is filed against him.",
        "Only forms this system can actually produce. A medical certificate or a license is a thing the man goes and gets; nothing here can ask him for one by sending a form.",
        "Each form still carries the office behind it, and the record says it was raised automatically rather than by the person named on it.",
        "It fills in gradually rather than all at once, so the day you turn this on nobody gets eleven forms in one minute.",
      ],
      attribution: attribution("Turned on", policy.updatedAt, policy.setByName, zone),
    };
  }
  if (policy.autoSend === false) {
    return {
      state: "off",
      headline: "Nothing is sent unless somebody in the office sends it.",
      amber: false,
      details: [
        "Missing forms still show on each driver’s page, and each one has a button that fills it in and sends it to him. This switch only decides whether somebody has to press it.",
        "This is the ordinary state. Turn it on when you would rather the system kept the file complete without being asked.",
      ],
      attribution: attribution("Turned off", policy.updatedAt, policy.setByName, zone),
    };
  }
  return {
    state: "unreadable",
    headline: UNREADABLE_HEADLINE,
    amber: true,
    details: ["Nothing has changed either way. Reload the page; whatever was being sent to your drivers before is still what is being sent."],
    attribution: null,
  };
}

export function remindingState(policy: SigningPolicy, zone?: string): RuleState<"on" | "off" | "unreadable"> {
  if (policy.remind === true) {
    return {
      state: "on",
      headline: `A driver who has not signed is asked again ${intervalWords(policy.remindEveryHours)}.`,
      amber: true,
      details: [
        "A fresh notice each time, saying how many times he has been asked — so it is a reminder rather than the same message arriving twice.",
        "It is never a text message, whatever the count reaches. A form to sign is this week’s work, not a reason to pull a truck over.",
        "You can see how many times each man has been asked on the signatures list. Somebody on his fourth reminder wants a phone call, not a fifth.",
        "It stops the moment he signs.",
      ],
      attribution: attribution("Set", policy.updatedAt, policy.setByName, zone),
    };
  }
  if (policy.remind === false) {
    return {
      state: "off",
      headline: "A driver is told once and not asked again.",
      amber: false,
      details: ["The form still waits on his phone and still shows as missing on his page. Nobody puts it back in front of him.", "Chasing him is then the office’s own job, from the signatures list."],
      attribution: attribution("Set", policy.updatedAt, policy.setByName, zone),
    };
  }
  return { state: "unreadable", headline: UNREADABLE_HEADLINE, amber: true, details: ["Nothing has changed either way. Reload the page to try again."], attribution: null };
}

export const SIGNING_TEXTS = {
  sendOn: {
    label: "Send missing forms automatically",
    hint: "Drivers will start receiving the forms they are missing, a few at a time, and each will be told one is waiting.",
    done: "Turned on. Drivers will start receiving the forms they are missing, a few at a time, and each is told one is waiting.",
  },
  sendOff: {
    label: "Stop sending automatically",
    hint: "Forms already sent stay where they are. Nothing new goes out until somebody in the office sends it.",
    done: "Turned off. Nothing new goes out unless somebody in the office sends it. Forms already sent are untouched.",
  },
  remindOn: { label: "Keep asking until they sign", hint: "Anybody with a form still waiting gets asked again, on the interval below.", done: "Turned on. Anybody with a form still waiting will be asked again." },
  remindOff: { label: "Stop asking again", hint: "Drivers are told once. Chasing the rest is the office’s own job.", done: "Turned off. Drivers are told once and not asked again." },
  whoMay: "Only an administrator can change this. It decides what goes into a driver’s employment file without anybody pressing anything.",
  refused: "Only a manager or an administrator can see this.",
  couldNotRead: "Could not read this setting just now. It has not changed — reload the page to try again.",
} as const;

export const intervalSavedText = (hours: number) => `Saved. A driver who has not signed is now asked again ${intervalWords(hours)}.`;

// Inspections in the driver app

export interface DvirForm {
  form: "shown" | "hidden" | null;
  mayHide: boolean | null;
  hideRefusal: string | null;
}

export function readDvirForm(answer: unknown): DvirForm {
  const fields = asRecord(answer);
  const form = fields?.form;
  return { form: form === "shown" || form === "hidden" ? form : null, mayHide: booleanOf(fields?.mayHide), hideRefusal: trimmedOf(fields?.hideRefusal) };
}

export const DVIR_TEXTS = {
  unreadable: "This setting could not be read just now.",
  shown: ["Shown: drivers fill in their DVIR in the app.", "The Inspection button on the driver's home screen opens the form. DOT inspection reports are sent from the app's menu."],
  hidden: [
    "Hidden: drivers do not fill in a DVIR in the app.",
    "They do it in the ELD or on paper. The button in its place is DOT inspection, for photographing a roadside inspection report. Inspection reports already signed on a phone still go to the office.",
  ],
  always: "A phone on an older version of the driver app keeps the form until it is updated from Google Play.",
  saved: "Saved. A phone picks it up the next time the driver opens the app or pulls the home screen down.",
  notSaved: "It could not be saved just now. Nothing changed.",
  whoMay: "Only an administrator can change this.",
} as const;

/** Whether hiding the form is refused, and the service's reason when it gave one. */
export function hidingRefused(dvir: DvirForm): boolean {
  return dvir.mayHide === false || dvir.hideRefusal !== null;
}

// Pay period

export function payPeriodState(setting: PayPeriodSetting | null, today: string, zone?: string): RuleState<"set" | "unset" | "unreadable"> {
  if (!setting) {
    return {
      state: "unreadable",
      headline: "This screen could not read the pay period, so it will not name one.",
      amber: true,
      details: ["Nothing has changed. Reload the page to try again."],
      attribution: null,
    };
  }
  const running = runningPeriod(setting, today);
  if (!setting.firstDay || !running) {
    return {
      state: "unset",
      headline: "No pay period is set.",
      amber: false,
      details: ["Until one is, the fuel on a truck’s file and on a driver’s file is added up over the last 14 days."],
      attribution: attribution("Cleared", setting.updatedAt, setting.setByName, zone),
    };
  }
  return {
    state: "set",
    headline: `Pay periods run ${lengthWords(lengthOf(setting))}. The one running now is ${rangeText(running)}.`,
    amber: false,
    details: [
      `The next one starts on ${nextStartText(running)}.`,
      "The fuel on a truck’s file and on a driver’s file opens on the pay period running now, and the earlier ones can be picked there.",
    ],
    attribution: attribution("Set", setting.updatedAt, setting.setByName, zone),
  };
}

/** "With this, the pay period running now is …, and the next one is …." */
export function payPeriodPreview(running: DayRange, lengthDays: number): string {
  return `With this, the pay period running now is ${rangeText(running)}, and the next one is ${rangeText(periodAfter(running, lengthDays))}.`;
}

/** What the page says once a change was read back. */
export function payPeriodSavedText(setting: PayPeriodSetting | null, today: string): string {
  if (!setting) return "The pay period was changed. Reload the page to see it.";
  if (!setting.firstDay) return "No pay period is set now. The fuel on trucks and drivers is added up over the last 14 days until one is.";
  const running = runningPeriod(setting, today);
  const first = `Pay periods run ${lengthWords(lengthOf(setting))} from now on.`;
  return running ? `${first} The one running now is ${rangeText(running)}.` : first;
}

export const PAY_PERIOD_TEXTS = {
  noDay: "Pick the first day of a pay period.",
  noLength: "Pick every week or every 2 weeks.",
  clearNote: "Clearing it puts the fuel totals back on the last 14 days.",
  notSaved: "Could not save it. The pay period is still what it was.",
  refused: "Only a manager or an administrator can see or change the pay period.",
  couldNotRead: "Could not read the pay period. Nothing has changed — reload the page to try again.",
} as const;

// Office phone for drivers

export interface OfficePhone extends Stamp {
  phone: string | null;
  phoneFormatted: string | null;
}

/** GET /settings/office-phone; null when the answer is not a record holding `phone`. */
export function readOfficePhone(answer: unknown): OfficePhone | null {
  const fields = asRecord(answer);
  if (!fields || !Object.hasOwn(fields, "phone")) return null;
  return { phone: trimmedOf(fields.phone), phoneFormatted: trimmedOf(fields.phoneFormatted), ...stampOf(fields) };
}

/** The number as the page shows it: formatted, else as stored; "" for none. */
export function shownNumber(reading: OfficePhone | null): string {
  return reading?.phoneFormatted ?? reading?.phone ?? "";
}

export function officePhoneState(reading: OfficePhone | null, zone?: string): RuleState<"set" | "unset" | "unreadable"> {
  if (!reading) {
    return {
      state: "unreadable",
      headline: "This screen could not read the number, so it will not show one.",
      amber: true,
      details: ["Nothing has changed. Reload the page to try again."],
      attribution: null,
    };
  }
  if (!reading.phone) {
    return {
      state: "unset",
      headline: "No number is set, so the driver app shows no Call office button.",
      amber: true,
      details: ["Type the office’s number below and the button appears on the drivers’ phones."],
      attribution: attribution("Cleared", reading.updatedAt, reading.setByName, zone),
    };
  }
  return {
    state: "set",
    headline: `Drivers’ Call office button dials ${shownNumber(reading)}.`,
    amber: false,
    details: ["The call goes from the driver’s own phone, straight to this number."],
    attribution: attribution("Set", reading.updatedAt, reading.setByName, zone),
  };
}

/** "Hide the button" once the box is emptied of a number that is set; else "Save the number". */
export function phoneButtonLabel(typed: string, reading: OfficePhone | null): string {
  return typed.trim() === "" && reading?.phone ? "Hide the button" : "Save the number";
}

export function phoneSavedText(reading: OfficePhone | null): string {
  if (!reading) return "The number was changed. Reload the page to see it.";
  return reading.phone ? `The driver app’s Call office button will dial ${shownNumber(reading)}.` : "The driver app will show no Call office button.";
}

export const OFFICE_PHONE_TEXTS = {
  notSaved: "Could not save the number. It is still what it was.",
  refused: "Only a manager or an administrator can see or change this number.",
  couldNotRead: "Could not read the office number. Nothing has changed — reload the page to try again.",
} as const;
