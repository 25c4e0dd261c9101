// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { announceSaved } from "@/core/desktop-bridge";
import { SavedToast } from "@/core/saved-toast";
import { button, click, mount, settle, text, unmount } from "./harness";
import { fakeDesktop, removeDesktop } from "./fakes";

const FIRST = { path: "/home/dana/Downloads/maintenance-file-unit-12.pdf", bytes: 1234 };
const SECOND = { path: "/home/dana/Downloads/receipts-unit-12.zip", bytes: 99 };

const notice = () => document.querySelector('[role="status"]');
const announce = (saved: typeof FIRST) => act(async () => announceSaved(saved));
const pass = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  unmount();
  removeDesktop();
  vi.restoreAllMocks();
});

describe("the notice after a desktop download", () => {
  test("shows the saved path whole as its tooltip, and only the latest save, for 12 s after it", async () => {
    await mount(<SavedToast />);
    expect(notice()).toBeNull();
    vi.useFakeTimers();

    await announce(FIRST);
    expect(notice()?.textContent).toContain(`Saved${FIRST.path}`);
    await pass(8_000);
    await announce(SECOND);
    expect(text()).toContain(SECOND.path);
    expect(text()).not.toContain(FIRST.path);
    expect(document.querySelector(`[title="${SECOND.path}"]`)).not.toBeNull();

    await pass(11_999);
    expect(notice()).not.toBeNull();
    await pass(1);
    expect(notice()).toBeNull();
  });

  test("Show in folder asks the desktop side to show the file; Dismiss closes the notice", async () => {
    const desktop = fakeDesktop({}, { answers: { reveal_saved_file: () => null } });
    await mount(<SavedToast />);
    await announce(FIRST);
    await click(button("Show in folder"));
    await settle();
    expect(desktop.calls).toEqual([["reveal_saved_file", { path: FIRST.path }]]);

    await click(document.querySelector<HTMLButtonElement>('button[aria-label="Dismiss"]')!);
    expect(notice()).toBeNull();
  });
});
