// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ReferPanelPage } from "@/portals/refer-panel-page";
import { ReferLoginPage } from "@/portals/refer-login-page";
import { ReferResetPage } from "@/portals/refer-reset-page";
import { ReferralsPage } from "@/portals/referrals-page";
import { REFERRER_SESSION_KEY, readSignIn } from "@/portals/sign-in-record";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, heading, mount, submit, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ replace: vi.fn(), push: vi.fn() }));
vi.mock("next/navigation", () => ({ useRouter: () => router }));
vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const PROGRAM = { ratePercent: 20, windowMonths: 12, holdDays: 30, minPayoutCents: 5000 };
const PANEL = {
  program: PROGRAM,
  totals: { pendingCents: 4800, payableCents: -500, paidCents: 2500, earnedCents: 6800 },
  referrer: { status: "active", code: "RAE2026" },
  firms: [],
  commissions: [{ id: "c1", company: "Desert Haul Co", date: "2026-03-01", ratePercent: 20, commissionCents: -500, reversedCents: 0, kind: "adjustment", status: "payable" }],
  payouts: [],
  payout: { method: "paypal", handle: "rae@referrer.test" },
};

function signedIn(expiresAt = Date.now() + 60_000) {
  localStorage.setItem(REFERRER_SESSION_KEY, JSON.stringify({ token: "p1", name: "Rae", email: "rae@referrer.test", expiresAt }));
}

const server = (route: (request: SeenRequest) => Answer) => fakeServer(route);

beforeEach(() => {
  localStorage.clear();
  vi.clearAllMocks();
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the portal's panel", () => {
  test.each([
    ["nobody signed in", () => {}],
    ["a sign-in that ran out", () => signedIn(Date.now() - 1)],
  ])("%s goes to the portal's sign-in without asking the server", async (_, arrange) => {
    arrange();
    const { seen } = server(() => json(PANEL));
    await mount(<ReferPanelPage />, "/refer/panel/");
    expect(router.replace).toHaveBeenCalledWith("/refer/login/");
    expect(seen).toEqual([]);
  });

  test("a sign-in the server refuses is forgotten", async () => {
    signedIn();
    server(() => json({ message: "Unauthorized" }, 401));
    await mount(<ReferPanelPage />, "/refer/panel/");
    expect(localStorage.getItem(REFERRER_SESSION_KEY)).toBeNull();
    expect(router.replace).toHaveBeenCalledWith("/refer/login/");
  });

  test("reads with the portal's token; a negative payable total shows in red with the refund hint", async () => {
    signedIn();
    const { seen } = server(() => json(PANEL));
    await mount(<ReferPanelPage />, "/refer/panel/");
    expect(seen[0]).toMatchObject({ method: "GET", path: "/referrer/panel", authorization: "Bearer p1" });
    const payable = [...document.querySelectorAll("strong span")].find((node) => node.textContent === "\u2212$5.00");
    expect(payable?.className).toMatch(/negative/);
    expect(text()).toContain("A refund or chargeback came after a payout. Your next commissions make it up.");
    expect(text()).toContain("Refund or chargeback: comes off the next payout");
    expect(text()).toContain("Nobody has signed up with your code yet.");
    expect(text()).not.toContain("Paid to you");
  });

  test("a suspended referrer is told so, with where to write", async () => {
    signedIn();
    server(() => json({ ...PANEL, referrer: { status: "suspended", code: "RAE2026" } }));
    await mount(<ReferPanelPage />, "/refer/panel/");
    expect(text()).toContain("Your referrer account is suspended, so your code does not attach new sign-ups.");
    expect(text()).toContain("Write to support@vantrelle.com");
  });

  test("a handle shaped like a card number cannot be saved; an @handle is", async () => {
    signedIn();
    const { seen } = server((request) => (request.method === "PUT" ? json({ ...PANEL, payout: request.body }) : json(PANEL)));
    await mount(<ReferPanelPage />, "/refer/panel/");
    await type("Email or handle", "4111 1111 1111 1111");
    expect(text()).toContain("That looks like a card or bank account number");
    expect(button("Save").disabled).toBe(true);
    await type("Email or handle", "@rae-pays");
    await submit("Email or handle");
    expect(seen.filter((request) => request.method === "PUT").map((request) => [request.path, request.body, request.authorization])).toEqual([
      ["/referrer/panel/payout", { method: "paypal", handle: "@rae-pays" }, "Bearer p1"],
    ]);
    expect(text()).toContain("Saved.");
  });
});

describe("the portal's sign-in", () => {
  test("keeps the sign-in for as long as the server says, and opens the panel", async () => {
    const { seen } = server(() => json({ accessToken: "p9", referrer: { name: "Rae", email: "rae@referrer.test" }, expiresInSeconds: 3600 }));
    await mount(<ReferLoginPage />, "/refer/login/");
    await type("Email", " rae@referrer.test ");
    await type("Password", "secret-pass");
    const before = Date.now();
    await submit("Email");
    expect(seen[0]).toMatchObject({ path: "/referrer/auth/login", authorization: null, body: { email: "rae@referrer.test", password: "secret-pass" } });
    const kept = readSignIn(REFERRER_SESSION_KEY)!;
    expect(kept.token).toBe("p9");
    expect(kept.expiresAt - before).toBeGreaterThanOrEqual(3600_000);
    expect(router.replace).toHaveBeenCalledWith("/refer/panel/");
  });

  test.each([
    [json({ message: "Invalid email or password." }, 401), "Invalid email or password."],
    [json({}, 500), "Could not sign you in just now."],
    ["unreachable" as const, "Could not reach the server. Check your connection and try again."],
  ])("a failure shows its sentence (%#)", async (answer, shown) => {
    server(() => answer);
    await mount(<ReferLoginPage />, "/refer/login/");
    await type("Email", "rae@referrer.test");
    await type("Password", "x");
    await submit("Email");
    expect(text()).toContain(shown);
    expect(localStorage.getItem(REFERRER_SESSION_KEY)).toBeNull();
  });
});

describe("the portal's reset", () => {
  test.each([
    ["no code", "/refer/reset-password/", () => json({ valid: true })],
    ["a code the check says is not valid", "/refer/reset-password/?token=t1", () => json({ valid: false })],
    ["a check that fails", "/refer/reset-password/?token=t1", () => json({}, 500)],
  ])("%s: the link did not work", async (_, address, check) => {
    server(check);
    await mount(<ReferResetPage />, address);
    expect(heading()).toBe("That link did not work");
    expect(window.location.search).toBe("");
  });
});

describe("Refer & earn", () => {
  beforeEach(() => {
    localStorage.setItem("accessToken", "a1");
    localStorage.setItem("refreshToken", "r1");
  });

  test("the invitation joins once its box is ticked, and the panel follows", async () => {
    const { seen } = server((request) => (request.path === "/referrals/activate" ? json({ active: true, ...PANEL }) : json({ active: false, program: PROGRAM })));
    await mount(<ReferralsPage />, "/referrals/");
    expect(text()).toContain("When it pays, you earn 20% of what it paid, excluding tax, for 12 months from its first paid invoice.");
    expect(text()).toContain("we pay by hand once your payable total reaches $50.");
    expect(button("Start referring").disabled).toBe(true);
    await click(document.querySelector<HTMLInputElement>('input[type="checkbox"]')!);
    await click(button("Start referring"));
    expect(seen.find((request) => request.path === "/referrals/activate")).toMatchObject({ method: "POST", authorization: "Bearer a1", body: { acceptTerms: true, termsVersion: "2026-11-24" } });
    expect(text()).toContain("Your referrals");
    expect(field("Email or handle").value).toBe("rae@referrer.test");
  });

  test("a failed read offers to try again", async () => {
    let fail = true;
    server(() => (fail ? json({ message: "Down for a minute." }, 503) : json({ active: false, program: PROGRAM })));
    await mount(<ReferralsPage />, "/referrals/");
    expect(text()).toContain("Down for a minute.");
    fail = false;
    await click(button("Try again"));
    expect(text()).toContain("Know another trucking company");
  });
});
