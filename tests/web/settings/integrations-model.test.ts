import { describe, expect, it } from "vitest";
import { readQuickBooksStatus } from "@/financials/reconcile-model";
import { linkState, readMotiveLink } from "@/settings/eld-model";
import { creatorGoneText, keyLine, readKelvandorStatus, useText } from "@/settings/kelvandor-model";
import { newlyConnected, offersConnecting } from "@/settings/quickbooks-card";
import { noRouterHasKey, readRouteProvider, routerState } from "@/settings/router-model";

const NOW = Date.parse("2026-04-10T18:00:00Z");
const MINUTE = 60_000;
const DAY = 1_440 * MINUTE;
const ZONE = "America/Phoenix";
const ago = (ms: number) => new Date(NOW - ms).toISOString();

describe("who measures the road", () => {
  const google = "Google has no truck at all";
  it.each([
    { answer: { provider: "google", label: "Google Maps", configured: true }, headline: "Google Maps measures the road on every run check.", amber: true, sentences: 3 },
    { answer: { provider: "here", label: "HERE" }, headline: "HERE measures the road on every run check.", amber: false, sentences: 1 },
    { answer: { provider: "tomtom", configured: false }, headline: "tomtom is the router in use here, but this server has no key for it.", amber: true, sentences: 2 },
    { answer: { provider: "osrm", label: "OSRM", note: "OSRM is being tried this week." }, headline: "OSRM is being tried this week.", amber: true, sentences: 1 },
    { answer: { label: "HERE" }, headline: "This screen could not read which router measures the road, so it will not name one.", amber: true, sentences: 1 },
  ])("$answer", ({ answer, headline, amber, sentences }) => {
    const state = routerState(readRouteProvider(answer));
    expect([state.headline, state.amber, state.details.length]).toEqual([headline, amber, sentences]);
    if (answer.provider === "google") expect(state.details[0].startsWith(google)).toBe(true);
  });

  it("lists the options it can read and tells when none has a key", () => {
    const reading = readRouteProvider({ provider: "here", options: [{ provider: "here", configured: false }, { label: "no key name" }, { provider: "google", label: "Google", configured: false }] });
    expect(reading.options).toEqual([
      { provider: "here", label: "here", configured: false },
      { provider: "google", label: "Google", configured: false },
    ]);
    expect(noRouterHasKey(reading)).toBe(true);
    expect(noRouterHasKey(readRouteProvider({ provider: "here" }))).toBe(false);
  });
});

describe("the Kelvandor key", () => {
  it.each([
    { last: ago(59 * MINUTE), want: "last used within the last hour" },
    { last: ago(60 * MINUTE), want: "last used 1 hr ago" },
    { last: ago(23 * 60 * MINUTE + 59 * MINUTE), want: "last used 23 hrs ago" },
    { last: ago(DAY), want: "last used 1 day ago" },
    { last: ago(29 * DAY), want: "last used 29 days ago" },
    { last: ago(30 * DAY), want: "last used on Mar 11, 2026" },
    { last: null, want: "not used yet" },
    { last: "yesterday", want: "not used yet" },
  ])("$last: $want", ({ last, want }) => expect(useText(last, NOW, ZONE)).toBe(want));

  it.each([
    { fields: { hint: "x9Qa", setByName: "Olive Office", setAt: "2026-03-05T21:07:00Z" }, want: "Key ••••x9Qa · created by Olive Office on Mar 5, 2026 · not used yet" },
    { fields: { hint: "x9Qa", setByName: "Olive Office" }, want: "Key ••••x9Qa · created by Olive Office · not used yet" },
    { fields: { setAt: "2026-03-05T21:07:00Z", lastUsedAt: ago(2 * DAY) }, want: "Key •••• · created on Mar 5, 2026 · last used 2 days ago" },
  ])("$want", ({ fields, want }) => {
    expect(keyLine(readKelvandorStatus({ connected: true, ...fields })!, NOW, ZONE)).toBe(want);
  });

  it("reads anything but connected true as no key, and what is not a record as nothing", () => {
    expect(readKelvandorStatus({ connected: "true", hint: "x9Qa", setByName: "Olive Office" })).toEqual({
      connected: false,
      hint: null,
      setAt: null,
      setByName: null,
      lastUsedAt: null,
      creatorCanUseIt: null,
    });
    expect(readKelvandorStatus("connected")).toBeNull();
  });

  it("names who can no longer use the key, or says the person who created it", () => {
    expect(creatorGoneText("Mona Manager")).toBe(
      "This key no longer works: Mona Manager is no longer an active manager or administrator here. Replace it, then paste the new key in Kelvandor → Settings → Pommeray.",
    );
    expect(creatorGoneText(null).startsWith("This key no longer works: The person who created it is no longer")).toBe(true);
  });
});

describe("the Motive link", () => {
  it.each([
    { answer: { status: "ok" }, headline: "Motive is connected", explanation: "Vehicles, drivers, inspections and hours arrive on their own.", amber: false },
    { answer: { status: "unreachable", message: " Motive answered 401. " }, headline: "Motive would not answer with the key on file", explanation: "Motive answered 401.", amber: true },
    { answer: { status: "not_connected", message: "" }, headline: "No Motive account is connected", explanation: "Everything on this platform works without one — connecting it only saves the typing.", amber: false },
  ])("$answer.status", ({ answer, headline, explanation, amber }) => {
    expect(linkState(readMotiveLink(answer)!)).toEqual({ headline, explanation, amber });
  });

  it("does not read a state it does not know", () => {
    expect(readMotiveLink({ status: "connected" })).toBeNull();
    expect(readMotiveLink(null)).toBeNull();
  });
});

describe("reading QuickBooks again when the window comes back", () => {
  const status = (fields: Record<string, unknown>) => readQuickBooksStatus({ configured: true, connected: true, connectedAt: "2026-04-01T00:00:00Z", ...fields })!;
  it.each([
    { name: "no status yet", before: null, offers: true },
    { name: "usable", before: status({}), offers: false },
    { name: "usable with a problem", before: status({ lastError: "Intuit refused the token." }), offers: true },
    { name: "not connected", before: status({ connected: false }), offers: true },
    { name: "run out", before: status({ refreshTokenExpiresAt: ago(MINUTE) }), offers: true },
    { name: "not set up", before: status({ configured: false }), offers: false },
  ])("$name offers connecting: $offers", ({ before, offers }) => expect(offersConnecting(before, NOW)).toBe(offers));

  it.each([
    { name: "turned usable", before: status({ connected: false }), after: status({}), said: true },
    { name: "connected anew", before: status({ lastError: "Refused." }), after: status({ connectedAt: "2026-04-10T17:59:00Z" }), said: true },
    { name: "nothing changed", before: status({ lastError: "Refused." }), after: status({ lastError: "Refused." }), said: false },
    { name: "still not connected", before: status({ connected: false }), after: status({ connected: false }), said: false },
  ])("$name", ({ before, after, said }) => expect(newlyConnected(before, after, NOW)).toBe(said));
});
