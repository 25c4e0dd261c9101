// @vitest-environment jsdom
import { act, useLayoutEffect } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { LockStatus } from "@/core/desktop-bridge";
import { alertText, button, click, field, mount, rerender, settle, text, type, unmount } from "./harness";
import { fakeDesktop, removeDesktop } from "./fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));
let pathname = "/";
vi.mock("next/navigation", () => ({ usePathname: () => pathname, useRouter: () => ({ push: vi.fn() }) }));

const PIN = "2468";
const WRONG = "That is not the PIN.";

/** The desktop side's lock, with `PIN` as this computer's PIN once one is set. */
function lockedDesktop(start: Partial<LockStatus>) {
  const state: LockStatus = {
    locked: false,
    hasPin: true,
    storeWorks: true,
    signedIn: true,
    lockAfterMinutes: 15,
    waitSeconds: 0,
    ...start,
  };
  const fake = fakeDesktop(
    { server_url: "https://fleet.example.com", access_token: "a1", refresh_token: "r1" },
    {
      answers: {
        lock_status: () => ({ ...state }),
        unlock_app: ({ pin }) => {
          if (pin !== PIN) throw WRONG;
          state.locked = false;
          return { ...state };
        },
        set_app_pin: () => {
          state.hasPin = true;
          return { ...state };
        },
        note_activity: () => null,
        forget_pin_and_session: () => {
          state.locked = false;
          state.hasPin = false;
          return null;
        },
      },
    },
  );
  const count = (command: string) => fake.calls.filter(([name]) => name === command).length;
  return { ...fake, state, count };
}

async function mountGate() {
  const { LockGate } = await import("@/core/lock-gate");
  // What the page is marked with at each render of the route's own content, before any effect
  // of the gate has run: what a driver of the page may read at that moment.
  const marks: (string | undefined)[] = [];
  function Marks() {
    useLayoutEffect(() => {
      marks.push(document.querySelector("main")!.parentElement!.dataset.lockCover);
    });
    return null;
  }
  // A new element each time, so that a render after a navigation reaches the gate.
  const page = () => (
    <LockGate>
      <main>
        <button type="button">a page button</button>
        <Marks />
      </main>
    </LockGate>
  );
  await mount(page(), pathname);
  const navigate = async (to: string) => {
    pathname = to;
    await rerender(page());
  };
  return { remount: () => mount(page(), pathname), navigate, marks };
}

const page = () => document.querySelector("main")!.parentElement!;
const dialog = () => document.querySelector('[role="dialog"]');

beforeEach(() => {
  pathname = "/";
  localStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  removeDesktop();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the lock screen", () => {
  test("covers the page, which is inert and hidden, and takes the focus", async () => {
    lockedDesktop({ locked: true });
    await mountGate();
    expect(dialog()?.textContent).toContain("Vantrelle is locked");
    expect(page().hasAttribute("inert")).toBe(true);
    expect(page().getAttribute("aria-hidden")).toBe("true");
    expect(document.activeElement).toBe(field("PIN"));
  });

  test("keeps only digits, at most eight", async () => {
    lockedDesktop({ locked: true });
    await mountGate();
    await type("PIN", "12a3-456789");
    expect(field("PIN").value).toBe("12345678");
  });

  test("with three digits Unlock is disabled and Enter sends nothing", async () => {
    const desktop = lockedDesktop({ locked: true });
    await mountGate();
    await type("PIN", "246");
    expect(button("Unlock").disabled).toBe(true);
    await act(async () => field("PIN").form!.requestSubmit());
    await settle();
    expect(desktop.count("unlock_app")).toBe(0);
  });

  test("a wrong PIN shows the desktop side's sentence and empties the field; the right one uncovers the page", async () => {
    lockedDesktop({ locked: true });
    await mountGate();
    await type("PIN", "1111");
    await click(button("Unlock"));
    await settle();
    expect(alertText()).toBe(WRONG);
    expect(field("PIN").value).toBe("");

    await type("PIN", PIN);
    await click(button("Unlock"));
    await settle();
    expect(dialog()).toBeNull();
    expect(page().hasAttribute("inert")).toBe(false);
    expect(page().hasAttribute("aria-hidden")).toBe(false);
  });

  test("locking from the menu while a page is open covers it at once", async () => {
    const desktop = lockedDesktop({});
    await mountGate();
    expect(dialog()).toBeNull();
    desktop.state.locked = true;
    await act(async () => desktop.emit("lock://locked"));
    await settle();
    expect(dialog()?.textContent).toContain("Vantrelle is locked");
  });

  test("a route change asks for the status again", async () => {
    const desktop = lockedDesktop({});
    const gate = await mountGate();
    desktop.state.locked = true;
    await gate.navigate("/units/");
    expect(desktop.count("lock_status")).toBe(2);
    expect(dialog()?.textContent).toContain("Vantrelle is locked");
  });

  test("until the new route's answer comes, the page is marked as asking, not with the last page's answer", async () => {
    // The sign-in page's answer (signed out) must not read as "nothing covers" on the page it
    // led to, where the PIN offer is about to come.
    let status: Partial<LockStatus> = { signedIn: false, hasPin: false };
    let answerHeld: (() => void) | null = null;
    fakeDesktop(
      {},
      {
        answers: {
          lock_status: () => {
            const now = { locked: false, hasPin: false, storeWorks: true, signedIn: true, lockAfterMinutes: 15, waitSeconds: 0, ...status };
            if (!now.signedIn) return now;
            return new Promise((done) => (answerHeld = () => done(now)));
          },
        },
      },
    );
    pathname = "/login/";
    const gate = await mountGate();
    expect(page().dataset.lockCover).toBe("none");
    status = {};
    await gate.navigate("/");
    // Even on the new route's first render, before its question has gone out.
    expect(gate.marks.at(-1)).toBe("asking");
    expect(page().dataset.lockCover).toBe("asking");
    expect(dialog()).toBeNull();
    await act(async () => answerHeld?.());
    await settle();
    expect(page().dataset.lockCover).toBe("prompt");
  });

  test("Sign in again forgets the PIN, then signs out to the sign-in page", async () => {
    const desktop = lockedDesktop({ locked: true });
    vi.resetModules();
    await (await import("@/core/api-client")).initApiClient();
    const { loadPage } = await import("@/core/page-load");
    await mountGate();
    await click(button("Sign in again"));
    expect(button("Signing out…").disabled).toBe(true);
    await settle();
    const commands = desktop.calls.map(([name]) => name).filter((name) => name !== "lock_status");
    // The sign-out itself forgets the PIN once more, after the credential deletes.
    expect(commands).toEqual([
      "load_credentials",
      "forget_pin_and_session",
      "delete_credential",
      "delete_credential",
      "forget_pin_and_session",
    ]);
    expect(vi.mocked(loadPage)).toHaveBeenCalledWith("/login/");
  });
});

describe("activity notes", () => {
  const keystroke = () => act(async () => void window.dispatchEvent(new KeyboardEvent("keydown")));

  test("at most one every 30 s", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_000_000);
    const desktop = lockedDesktop({});
    await mountGate();
    await keystroke();
    vi.setSystemTime(1_010_000);
    await keystroke();
    expect(desktop.count("note_activity")).toBe(1);
    vi.setSystemTime(1_031_000);
    await keystroke();
    expect(desktop.count("note_activity")).toBe(2);
  });

  test("none while locked, whatever the user does", async () => {
    const desktop = lockedDesktop({ locked: true });
    await mountGate();
    await act(async () => {
      for (const event of [new KeyboardEvent("keydown"), new Event("pointerdown"), new WheelEvent("wheel"), new FocusEvent("focus")]) {
        window.dispatchEvent(event);
      }
    });
    await type("PIN", "1234");
    expect(desktop.count("note_activity")).toBe(0);
  });
});

describe("the PIN prompt", () => {
  test.each<[string, Partial<LockStatus>, boolean]>([
    ["signed in without a PIN", { hasPin: false }, true],
    ["with a PIN", { hasPin: true }, false],
    ["a credential store that does not work", { hasPin: false, storeWorks: false }, false],
    ["signed out", { hasPin: false, signedIn: false }, false],
  ])("%s: offered %s", async (_, status, offered) => {
    lockedDesktop(status);
    await mountGate();
    expect(text().includes("Choose a PIN for this computer")).toBe(offered);
  });

  test("different entries are refused without sending; a PIN set takes the prompt away", async () => {
    const desktop = lockedDesktop({ hasPin: false });
    await mountGate();
    expect(document.activeElement).toBe(field("New PIN"));
    await type("New PIN", "1357");
    await type("The same PIN again", "1358");
    await click(button("Set the PIN"));
    await settle();
    expect(alertText()).toBe("The two do not match. Type the same PIN twice.");
    expect(desktop.count("set_app_pin")).toBe(0);

    await type("The same PIN again", "1357");
    await click(button("Set the PIN"));
    await settle();
    expect(desktop.calls).toContainEqual(["set_app_pin", { pin: "1357", current: null }]);
    expect(dialog()).toBeNull();
  });

  test("Not now holds across pages until the page is loaded again", async () => {
    const desktop = lockedDesktop({ hasPin: false });
    const gate = await mountGate();
    await click(button("Not now"));
    await gate.navigate("/units/");
    expect(desktop.count("lock_status")).toBe(2);
    expect(dialog()).toBeNull();
    unmount();
    await gate.remount();
    expect(dialog()?.textContent).toContain("Choose a PIN for this computer");
  });
});

// WebKitGTK scrolls the page far down when a focused field leaves with its overlay, so the
// field lets go of the focus while it is still in the page.
describe("a cover that goes away", () => {
  test.each<[string, Partial<LockStatus>, () => Promise<void>]>([
    ["the PIN offer, on Not now", { hasPin: false }, () => click(button("Not now"))],
    [
      "the PIN offer, once a PIN is set",
      { hasPin: false },
      async () => {
        await type("New PIN", PIN);
        await type("The same PIN again", PIN);
        await click(button("Set the PIN"));
        await settle();
      },
    ],
    [
      "the lock screen, on the right PIN",
      { locked: true },
      async () => {
        await type("PIN", PIN);
        await click(button("Unlock"));
        await settle();
      },
    ],
  ])("%s lets go of the focus before it leaves", async (_, status, leave) => {
    lockedDesktop(status);
    await mountGate();
    const focused = document.activeElement as HTMLElement;
    expect(dialog()?.contains(focused)).toBe(true);
    const letGo: boolean[] = [];
    const blur = HTMLElement.prototype.blur;
    vi.spyOn(HTMLElement.prototype, "blur").mockImplementation(function (this: HTMLElement) {
      letGo.push(this.isConnected);
      blur.call(this);
    });
    await leave();
    expect(dialog()).toBeNull();
    expect(letGo).toContain(true);
  });
});

describe("outside the desktop program", () => {
  test("the gate draws nothing and the page is not covered", async () => {
    await mountGate();
    expect(dialog()).toBeNull();
    expect(page().hasAttribute("inert")).toBe(false);
  });
});
