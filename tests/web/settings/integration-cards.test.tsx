// @vitest-environment jsdom
// The QuickBooks and Kelvandor cards against a fake service, in the desktop program
// and in a browser.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KelvandorCard } from "@/settings/kelvandor-card";
import { QuickBooksCard } from "@/settings/quickbooks-card";
import { json } from "../fakes";
import { settle, unmount, until } from "../harness";
import { buttonIn, fieldIn, press, section, sectionText, settingsState, show, submitIn } from "./settings-harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/settings" }));

// A page that comes back from QuickBooks lands on the card; jsdom has nothing to scroll.
beforeEach(() => {
  window.scrollTo = () => {};
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const card = () => section("settings-quickbooks");
const qbText = () => sectionText("settings-quickbooks");

describe("the QuickBooks card", () => {
  it("says how the connection page's answer went, and takes it out of the address", async () => {
    await show(<QuickBooksCard admin units={null} />, "admin", { address: "/settings?quickbooks=error&reason=access_denied&from=mail#top" });
    await until(() => expect(qbText()).toContain("QuickBooks was not connected: access was not allowed on Intuit’s page. Nothing was changed."));
    expect(`${window.location.pathname}${window.location.search}${window.location.hash}`).toBe("/settings?from=mail#top");
  });

  it("in the desktop program sends the user to the website, and says so once the window comes back connected", async () => {
    const state = settingsState();
    state["/quickbooks/status"] = { configured: true, connected: false, environment: "production" };
    const { server } = await show(<QuickBooksCard admin units={null} />, "admin", { desktop: true, state });
    await until(() => expect(qbText()).toContain("QuickBooks is not connected."));
    expect(qbText()).toContain("Intuit’s page does not open inside Vantrelle Desktop. Connect QuickBooks from the website in a web browser");
    expect(() => buttonIn(card(), "Connect QuickBooks")).toThrow();
    // Connected meanwhile in a browser.
    state["/quickbooks/status"] = { ...settingsState()["/quickbooks/status"], connectedAt: "2026-04-10T17:00:00Z" };
    await act(async () => window.dispatchEvent(new Event("focus")));
    await until(() => expect(qbText()).toContain("QuickBooks is connected."));
    expect(server.count("GET", "/quickbooks/status")).toBe(2);
    // Usable now: coming back again reads nothing.
    await act(async () => window.dispatchEvent(new Event("focus")));
    await settle();
    expect(server.count("GET", "/quickbooks/status")).toBe(2);
  });

  it("in a browser opens nothing for an address that is not Intuit's authorization page", async () => {
    const state = settingsState();
    state["/quickbooks/status"] = { configured: true, connected: false };
    const { server } = await show(<QuickBooksCard admin units={null} />, "admin", {
      state,
      override: (request) => (request.path === "/quickbooks/connect" ? json({ url: "https://appcenter.intuit.com.evil.example/connect/oauth2" }) : undefined),
    });
    await until(() => expect(buttonIn(card(), "Connect QuickBooks")).toBeTruthy());
    await press(buttonIn(card(), "Connect QuickBooks"));
    await until(() => expect(qbText()).toContain("The address of Intuit’s page could not be used, so nothing was opened. Try again."));
    expect(window.location.href).toBe(`${window.location.origin}/settings`);
    expect(server.count("POST", "/quickbooks/connect")).toBe(1);
  });

  it("asks before disconnecting, and reads the status again after", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const state = settingsState();
    const { server } = await show(<QuickBooksCard admin units={null} />, "admin", {
      state,
      override: (request) => {
        if (request.path !== "/quickbooks/disconnect") return undefined;
        state["/quickbooks/status"] = { configured: true, connected: false };
        return json({});
      },
    });
    await until(() => expect(buttonIn(card(), "Disconnect")).toBeTruthy());
    await press(buttonIn(card(), "Disconnect"));
    expect(server.count("POST", "/quickbooks/disconnect")).toBe(0);
    await press(buttonIn(card(), "Disconnect"));
    await until(() => expect(qbText()).toContain("QuickBooks is disconnected. The reasons already given for discrepancies stay."));
    expect(confirm).toHaveBeenCalledWith("Disconnect QuickBooks? The Reconcile tab stops reading it until it is connected again. The reasons already given for discrepancies stay.");
    await until(() => expect(qbText()).toContain("QuickBooks is not connected."));
  });

  it("opens the account picker by itself without a bank account, and saves the one chosen", async () => {
    const state = settingsState();
    state["/quickbooks/status"].bankAccount = null;
    const { server } = await show(<QuickBooksCard admin units={null} />, "admin", {
      state,
      override: (request) => {
        if (request.path === "/quickbooks/bank-accounts") return json({ items: [{ id: 36, name: "Payroll checking ··5678", currentBalance: -120.4 }] });
        if (request.method === "PUT") {
          state["/quickbooks/status"].bankAccount = { id: "36", name: "Payroll checking ··5678" };
          return json({});
        }
        return undefined;
      },
    });
    await until(() => expect(fieldIn(card(), "Bank account in QuickBooks").value).toBe("36"));
    expect(qbText()).toContain("None chosen yet.");
    expect(fieldIn(card(), "Bank account in QuickBooks").selectedOptions[0].textContent).toBe("Payroll checking ··5678 · −$120.40");
    // Without an account there is nothing to go back to.
    expect(() => buttonIn(card(), "Cancel")).toThrow();
    await submitIn(card(), "Bank account in QuickBooks");
    await until(() => expect(qbText()).toContain("The bank account to reconcile is saved: Payroll checking ··5678."));
    expect(server.seen.find((request) => request.method === "PUT")).toMatchObject({ path: "/quickbooks/bank-account", body: { accountId: "36" } });
    await until(() => expect(buttonIn(card(), "Change the account")).toBeTruthy());
    expect(server.count("GET", "/quickbooks/bank-accounts")).toBe(1);
  });

  it("offers to try again when the status cannot be read", async () => {
    let failing = true;
    await show(<QuickBooksCard admin units={null} />, "admin", { override: (request) => (failing && request.path === "/quickbooks/status" ? json({ message: "Cannot GET /api/v1/quickbooks/status" }, 404) : undefined) });
    await until(() => expect(qbText()).toContain("QuickBooks is not available on this server yet."));
    expect(qbText()).toContain("Where this fleet stands with QuickBooks could not be readNothing has been disconnected by that. Try again in a moment.");
    failing = false;
    await press(buttonIn(card(), "Try again"));
    await until(() => expect(qbText()).toContain("Connected to QuickBooks Online"));
  });
});

const kv = () => section("settings-kelvandor");
const kvText = () => sectionText("settings-kelvandor");
const KEY = "kv_9f2c1b7e0d4a4c8ab1e6f03d5a7cQ3zA";

describe("the Kelvandor card", () => {
  it("shows a new key once, copies it, and forgets it when hidden", async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const state = settingsState();
    const { server } = await show(<KelvandorCard />, "manager", {
      state,
      override: (request) => {
        if (request.path !== "/settings/kelvandor/key") return undefined;
        state["/settings/kelvandor"] = { connected: true, hint: "Q3zA", setAt: "2026-04-10T17:00:00Z", setByName: "Mona Manager", lastUsedAt: null, creatorCanUseIt: true };
        return json({ ...state["/settings/kelvandor"], key: KEY });
      },
    });
    await until(() => expect(kvText()).toContain("No key yet. Kelvandor cannot read this fleet’s alerts until a key is created here and pasted in Kelvandor → Settings → Pommeray."));
    await press(buttonIn(kv(), "Create a key"));
    await until(() => expect(kvText()).toContain("Copy this key now; it is not shown again."));
    const box = kv().querySelector<HTMLInputElement>('input[aria-label="Kelvandor key"]')!;
    expect(box.value).toBe(KEY);
    expect(kvText()).toContain("Paste it once in Kelvandor → Settings → Pommeray.");
    expect(kvText()).toContain("Key ••••Q3zA · created by Mona Manager on Apr 10, 2026 · not used yet");
    await press(buttonIn(kv(), "Copy"));
    expect(writeText).toHaveBeenCalledWith(KEY);
    expect(kvText()).toContain("Copied.");
    await press(buttonIn(kv(), "It is in Kelvandor — hide it"));
    expect(document.body.innerHTML).not.toContain(KEY);
    expect(server.count("POST", "/settings/kelvandor/key")).toBe(1);
  });

  it("asks before replacing a key, and says so when the answer carries none", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const state = settingsState();
    state["/settings/kelvandor"] = { connected: true, hint: "Q3zA", setByName: "Rita Retired", setAt: "2026-01-10T17:00:00Z", lastUsedAt: new Date(Date.now() - 26 * 3_600_000).toISOString(), creatorCanUseIt: false };
    const { server } = await show(<KelvandorCard />, "admin", { state, override: (request) => (request.path === "/settings/kelvandor/key" ? json({ connected: true, hint: "Zz91" }) : undefined) });
    await until(() => expect(kvText()).toContain("This key no longer works: Rita Retired is no longer an active manager or administrator here."));
    expect(kvText()).toContain("last used 1 day ago");
    await press(buttonIn(kv(), "Replace key"));
    expect(server.count("POST", "/settings/kelvandor/key")).toBe(0);
    await press(buttonIn(kv(), "Replace key"));
    await until(() => expect(kvText()).toContain("A new key was made, but the answer did not carry it, so it cannot be shown. The old key no longer works: create another one."));
    expect(confirm).toHaveBeenLastCalledWith("Replace the key? The old key stops working now. Paste the new one in Kelvandor → Settings → Pommeray.");
    expect(kvText()).toContain("Key ••••Zz91");
  });

  it("says when the key could not be copied", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: vi.fn(async () => Promise.reject(new Error("denied"))) } });
    document.execCommand = vi.fn(() => false);
    await show(<KelvandorCard />, "admin", { override: (request) => (request.path === "/settings/kelvandor/key" ? json({ connected: true, hint: "Q3zA", key: KEY }) : undefined) });
    await until(() => expect(buttonIn(kv(), "Create a key")).toBeTruthy());
    await press(buttonIn(kv(), "Create a key"));
    await until(() => expect(buttonIn(kv(), "Copy")).toBeTruthy());
    await press(buttonIn(kv(), "Copy"));
    await until(() => expect(kvText()).toContain("Could not copy. Select the key and copy it by hand."));
  });
});

