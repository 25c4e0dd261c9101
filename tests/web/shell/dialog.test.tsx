// @vitest-environment jsdom
import { act, useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { Dialog } from "@/shell/dialog";
import { button, click, mount, settle, unmount } from "../harness";

const dialogs = () => [...document.querySelectorAll('[role="dialog"]')];

async function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.activeElement ?? document.body) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  await act(async () => {
    target.dispatchEvent(event);
  });
  return event;
}

/** A page with an opener button and a dialog of three controls, the middle one focused first. */
function Page({ busy = false, initial = true }: { busy?: boolean; initial?: boolean }) {
  const [open, setOpen] = useState(false);
  const middle = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open it
      </button>
      {open ? (
        <Dialog labelledBy="t" onClose={() => setOpen(false)} busy={busy} initialFocus={initial ? middle : undefined}>
          <h2 id="t">Rename the batch</h2>
          <button type="button">First</button>
          <input ref={middle} aria-label="Name" />
          <button type="button" disabled>
            Off
          </button>
          <button type="button">Last</button>
        </Dialog>
      ) : null}
    </>
  );
}

async function openPage(props: Parameters<typeof Page>[0] = {}) {
  await mount(<Page {...props} />);
  const opener = button("Open it");
  opener.focus();
  await click(opener);
  return opener;
}

afterEach(() => {
  unmount();
  vi.restoreAllMocks();
});

describe("Dialog", () => {
  it("is a named modal dialog that takes the focus, keeps Tab inside and gives the focus back on Escape", async () => {
    const opener = await openPage();
    const dialog = dialogs()[0];
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")!)!.textContent).toBe("Rename the batch");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Name");

    await press("Tab");
    expect(document.activeElement).toBe(button("Last"));
    await press("Tab");
    expect(document.activeElement).toBe(button("First"));
    await press("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(button("Last"));
    // A Tab pressed while the focus was lost to the page still lands inside.
    (document.activeElement as HTMLElement).blur();
    await press("Tab", {}, document.body);
    expect(document.activeElement).toBe(button("First"));

    const seenByPage = vi.fn();
    document.addEventListener("keydown", seenByPage);
    await press("Escape");
    document.removeEventListener("keydown", seenByPage);
    expect(dialogs()).toEqual([]);
    expect(seenByPage).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(opener);
  });

  it("without a control to start on, focuses its first one", async () => {
    await openPage({ initial: false });
    expect(document.activeElement).toBe(button("First"));
  });

  it.each([
    ["Escape", async () => void (await press("Escape"))],
    ["Escape with the focus lost", async () => void (await press("Escape", {}, document))],
    [
      "a press and release on the backdrop",
      async () =>
        act(async () => {
          const backdrop = dialogs()[0].parentElement!;
          backdrop.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
          backdrop.dispatchEvent(new MouseEvent("pointerup", { bubbles: true }));
        }),
    ],
  ])("closes on %s, but never while its request runs", async (_, closeIt) => {
    await openPage({ busy: true });
    await closeIt();
    expect(dialogs()).toHaveLength(1);
    expect(dialogs()[0].getAttribute("aria-busy")).toBe("true");

    unmount();
    await openPage();
    await closeIt();
    expect(dialogs()).toEqual([]);
  });

  it("inside another, only the newest answers Escape", async () => {
    function Nested() {
      const [inner, setInner] = useState(true);
      const [outer, setOuter] = useState(true);
      return outer ? (
        <Dialog label="Outer" onClose={() => setOuter(false)}>
          <button type="button">Outer button</button>
          {inner ? (
            <Dialog label="Inner" onClose={() => setInner(false)}>
              <button type="button">Inner button</button>
            </Dialog>
          ) : null}
        </Dialog>
      ) : null;
    }
    await mount(<Nested />);
    expect(document.activeElement).toBe(button("Inner button"));
    await press("Escape", {}, document);
    expect(dialogs().map((d) => d.getAttribute("aria-label"))).toEqual(["Outer"]);
    await press("Escape", {}, document);
    expect(dialogs()).toEqual([]);
  });

  it("inside another, Tab cycles through the newest one's own controls only", async () => {
    await mount(
      <Dialog label="Outer" onClose={() => undefined}>
        <button type="button">Outer button</button>
        <Dialog label="Inner" onClose={() => undefined}>
          <button type="button">Inner one</button>
          <button type="button">Inner two</button>
        </Dialog>
      </Dialog>,
    );
    expect(document.activeElement).toBe(button("Inner one"));
    await press("Tab");
    expect(document.activeElement).toBe(button("Inner two"));
    await press("Tab");
    expect(document.activeElement).toBe(button("Inner one"));
    await press("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(button("Inner two"));
  });
});

describe("Dialog leaving the page", () => {
  // WebKitGTK scrolls the page far down when a focused field leaves with its dialog.
  it("lets go of the focus inside before it leaves, then gives it back to the opener", async () => {
    const opener = await openPage();
    const letGo: boolean[] = [];
    const blur = HTMLElement.prototype.blur;
    vi.spyOn(HTMLElement.prototype, "blur").mockImplementation(function (this: HTMLElement) {
      letGo.push(this.isConnected);
      blur.call(this);
    });
    await press("Escape");
    expect(dialogs()).toEqual([]);
    expect(letGo).toEqual([true]);
    expect(document.activeElement).toBe(opener);
  });
});

describe("ConfirmDialog", () => {
  function Confirming({ onConfirm }: { onConfirm: () => Promise<unknown> }) {
    const [open, setOpen] = useState(true);
    return open ? (
      <ConfirmDialog
        title="Delete this line?"
        text="It was added by hand, and it leaves every total on this page."
        confirmLabel="Delete it"
        busyLabel="Deleting…"
        cancelLabel="Keep it"
        danger
        onConfirm={onConfirm}
        onClose={() => setOpen(false)}
      />
    ) : (
      <p>closed</p>
    );
  }

  it("starts on the safe answer, and closes by itself once the request succeeded", async () => {
    let finish!: () => void;
    const onConfirm = vi.fn(() => new Promise<void>((done) => (finish = done)));
    await mount(<Confirming onConfirm={onConfirm} />);
    expect(document.activeElement).toBe(button("Keep it"));
    expect(dialogs()[0].getAttribute("aria-labelledby")).toBeTruthy();

    await click(button("Delete it"));
    expect(button("Deleting…").disabled).toBe(true);
    expect(button("Keep it").disabled).toBe(true);
    await press("Escape", {}, document);
    await click(button("Deleting…"));
    expect(dialogs()).toHaveLength(1);
    expect(onConfirm).toHaveBeenCalledTimes(1);

    await act(async () => finish());
    await settle();
    expect(dialogs()).toEqual([]);
    expect(document.body.textContent).toContain("closed");
  });

  it.each<[string, unknown, string]>([
    ["the error's message", new Error("The line was not deleted. It is on a filed statement."), "The line was not deleted. It is on a filed statement."],
    ["the fallback for a failure without one", "nope", "That could not be done just now."],
  ])("a failure stays open with %s", async (_, failure, shown) => {
    await mount(<Confirming onConfirm={() => Promise.reject(failure)} />);
    await click(button("Delete it"));
    await settle();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(shown);
    expect(button("Delete it").disabled).toBe(false);
  });
});
