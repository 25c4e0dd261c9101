// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FileDrop, type FileSource } from "@/shell/file-drop";
import { PHONE_ARRIVAL_KEY } from "@/shell/phone-handoff";
import { json } from "../fakes";
import { button, mount, unmount } from "../harness";
import { buttonNamed, click, mountShell, shellServer, signedInAs, unmountShell } from "./shell-harness";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));
vi.mock("next/navigation", async () => {
  const { navigation } = await import("./fake-navigation");
  return { usePathname: () => navigation.path, useRouter: () => ({ push: navigation.push, replace: navigation.replace }) };
});

const PDF = new File(["%PDF-1.4"], "inspection.pdf", { type: "application/pdf" });

/** A drag event carrying `types` (and `files`), as the browser makes it. */
function drag(type: string, types: string[], files: File[] = []) {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, "dataTransfer", { value: { types, files } });
  return event;
}

const area = () => document.querySelector(".file-drop")!;
let got: [File[], FileSource][];
const onFiles = (files: File[], source: FileSource) => void got.push([files, source]);

beforeEach(() => {
  got = [];
});

afterEach(() => {
  unmount();
  unmountShell();
  vi.restoreAllMocks();
});

describe("FileDrop", () => {
  it("takes files dropped on it, says so while they are dragged over, and leaves other drags alone", async () => {
    await mount(
      <FileDrop onFiles={onFiles} multiple>
        <p>Drop the scans here</p>
      </FileDrop>,
    );
    const text = drag("dragenter", ["text/plain"]);
    await act(async () => void area().dispatchEvent(text));
    expect(text.defaultPrevented).toBe(false);
    expect(area().textContent).toContain("Drop the scans here");

    await act(async () => void area().dispatchEvent(drag("dragenter", ["Files"])));
    expect(area().textContent).toContain("Drop it — anywhere on this page will do");
    const dropped = drag("drop", ["Files"], [PDF]);
    await act(async () => void area().dispatchEvent(dropped));
    expect(dropped.defaultPrevented).toBe(true);
    expect(got).toEqual([[[PDF], "drop"]]);
    expect(area().textContent).toContain("Drop the scans here");
  });

  it("takes a drop anywhere on the page when asked, and leaves a folder's drop to the page that walks it", async () => {
    const onDropData = vi.fn(() => true);
    await mount(<FileDrop onFiles={onFiles} wholePage onDropData={onDropData} />);
    await act(async () => void document.body.dispatchEvent(drag("drop", ["Files"], [PDF])));
    expect(onDropData).toHaveBeenCalledOnce();
    expect(got).toEqual([]);
  });

  it("gives the chosen files and lets the same file be chosen again", async () => {
    await mount(<FileDrop onFiles={onFiles} accept="application/pdf,.pdf" />);
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    expect(input.accept).toBe("application/pdf,.pdf");
    const opened = vi.spyOn(input, "click").mockImplementation(() => undefined);
    await act(async () => button("Choose a file").click());
    expect(opened).toHaveBeenCalledOnce();

    Object.defineProperty(input, "files", { value: [PDF], configurable: true });
    await act(async () => void input.dispatchEvent(new Event("change", { bubbles: true })));
    expect(got).toEqual([[[PDF], "picker"]]);
    expect(input.value).toBe("");
  });

  it("in the phone app that cannot pick files, the picker's click is handed to the phone hand-off", async () => {
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue("Mozilla/5.0 (Linux; Android 14; Pixel 8; wv) AppleWebKit/537.36");
    sessionStorage.setItem(PHONE_ARRIVAL_KEY, "1");
    signedInAs("dispatcher");
    shellServer({ other: (request) => (request.path === "/auth/office-handoff" ? json({ code: "c1" }) : json({}, 404)) });
    await mountShell("/documents/upload/", <FileDrop onFiles={onFiles} multiple />);
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    // The input's click as the browser makes it: the picker opens unless the click is cancelled.
    let allowed: boolean | undefined;
    vi.spyOn(input, "click").mockImplementation(() => {
      allowed = input.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
    });
    await click(buttonNamed("Choose files"));
    expect(allowed).toBe(false);
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain("Choose the file in your browser");
    sessionStorage.clear();
  });
});
