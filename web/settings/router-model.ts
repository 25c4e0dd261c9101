// Who measures the road: the routing service the run check asks for road miles and
// driving time, what this page knows of each (a truck or a car), and what it says.

import { asRecord, recordsOf, trimmedOf } from "@/shell/answer-records";
import { attribution, type RuleState } from "./rule-state";

export interface RouterOption {
  provider: string;
  label: string;
  configured: boolean;
}

export interface RouteProvider {
  provider: string | null;
  label: string | null;
  /** Whether this server holds a key for it: false only when the answer says false. */
  configured: boolean;
  note: string | null;
  options: RouterOption[];
  updatedAt: string | null;
  setByName: string | null;
}

export function readRouteProvider(answer: unknown): RouteProvider {
  const fields = asRecord(answer);
  const provider = trimmedOf(fields?.provider);
  const options = recordsOf(fields?.options).flatMap((option): RouterOption[] => {
    const key = trimmedOf(option.provider);
    return key ? [{ provider: key, label: trimmedOf(option.label) ?? key, configured: option.configured !== false }] : [];
  });
  return {
    provider,
    label: trimmedOf(fields?.label) ?? provider,
    configured: fields?.configured !== false,
    note: trimmedOf(fields?.note),
    options,
    updatedAt: trimmedOf(fields?.updatedAt),
    setByName: trimmedOf(fields?.setByName),
  };
}

export interface RouterKind {
  tag: string;
  /** Its answer is short: it says a man has the hours when he has not. */
  caution: boolean;
  sentences: readonly string[];
}

const KINDS: Record<string, RouterKind> = {
  here: {
    tag: "A truck",
    caution: false,
    sentences: ["Routed and timed for a truck of this fleet’s weight, height, width, length and axle count. It keeps off the roads a truck may not take, and the hours it gives back are a truck’s."],
  },
  tomtom: {
    tag: "A truck, governed",
    caution: false,
    sentences: [
      "The same truck as HERE, and the only one of the three that is told the tractors are governed. Where the posted speed is above the limiter, this is the one that does not time the truck at it.",
    ],
  },
  google: {
    tag: "A car",
    caution: true,
    sentences: [
      "Google has no truck at all — no weight, no height, no length, no axles, and no way to route round the roads a truck may not take. Whatever it is asked, it answers for a car at posted speeds.",
      "Asked for this fleet’s own Phoenix to Dallas it answered 1,073 miles in 15h31 — an average of 69 mph, which no loaded tractor-trailer holds. Take a truck governed at 65 that loses time on the grades, nearer 62, and the same road is about 17h20: close to two hours more each way, four there and back.",
      "It is short every time, never long. On the one screen built to say whether the hours are there, it says they are when they are not.",
    ],
  },
};

const UNKNOWN: RouterKind = {
  tag: "Not known here",
  caution: true,
  sentences: ["This screen is older than this one and cannot say whether it measures a truck or a car. Ask whoever added it before putting the fleet on it."],
};

export function routerKind(provider: string): RouterKind {
  return Object.hasOwn(KINDS, provider) ? KINDS[provider] : UNKNOWN;
}

export function routerState(reading: RouteProvider, zone?: string): RuleState<"named" | "unreadable"> {
  if (!reading.provider) {
    return {
      state: "unreadable",
      headline: "This screen could not read which router measures the road, so it will not name one.",
      amber: true,
      details: ["Nothing has changed. Whichever was measuring still is — reload the page to try again."],
      attribution: null,
    };
  }
  const label = reading.label ?? reading.provider;
  const kind = routerKind(reading.provider);
  const headline = reading.note ?? (reading.configured ? `${label} measures the road on every run check.` : `${label} is the router in use here, but this server has no key for it.`);
  const noKey = reading.configured
    ? []
    : [
        "Until a key for it is put on the server, a run check against a town answers with a sentence instead of a figure. The driving hours can still be typed into the box on Driver hours, and the rest of the answer is worked out from them as it always was.",
      ];
  return {
    state: "named",
    headline,
    amber: !reading.configured || kind.caution,
    details: [...kind.sentences, ...noKey],
    attribution: attribution("Chosen", reading.updatedAt, reading.setByName, zone),
  };
}

/** Whether the service lists routers and holds a key for none of them. */
export function noRouterHasKey(reading: RouteProvider): boolean {
  return reading.options.length > 0 && reading.options.every((option) => !option.configured);
}

export const ROUTER_TEXTS = {
  noneHasKey:
    "This server holds no key for any of them, so no run check can measure a road at all — each one answers with a sentence instead. The driving hours are typed into the box on Driver hours, and everything else in the answer is worked out from them, as it was before any of this was here.",
  inUse: "In use now",
  useHint: "Every run check from then on is measured by it. Answers already given do not change.",
  useHintCaution: "Every run check from then on is worked out from its figure, and this one is short: it will say a man has the hours when he has not. Answers already given do not change.",
  notChanged: "Could not change it. The router named above is still the one measuring.",
  whoMay: "Only an administrator can change this. It decides what every dispatcher’s answer is worked out from, so it sits with the deletion PIN rather than with the lists anybody in the office keeps.",
  couldNotRead: "Could not read which router measures the road. Nothing has changed — reload the page to try again.",
} as const;

export const noKeyText = (label: string) =>
  `This server has no key for ${label}, so it cannot be chosen here. A run check would refuse and say so, and nobody in the office could mend it — the key goes on the server.`;

export const routerChosenText = (label: string) =>
  `${label} measures the road from now on. The next press asks it — a figure worked out by the one you have just left is not handed back under its name.`;
