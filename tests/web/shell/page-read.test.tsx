// @vitest-environment jsdom
// A page's own read: an answer that a newer read overtook is dropped, the page reads
// again when it becomes visible, and a failure keeps what was read before.
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { usePageRead } from "@/shell/page-read";
import { mount, settle, text, unmount } from "../harness";

interface Pending {
  resolve: (value: string) => void;
  reject: (error: Error) => void;
}

/** Reads that wait until the test answers them, in the order they were made. */
function heldReads() {
  const pending: Pending[] = [];
  const read = () => new Promise<string>((resolve, reject) => pending.push({ resolve, reject }));
  return { pending, read };
}

let lastReload: (() => Promise<string | undefined>) | null = null;

function Shown({ read, input = "a", everyMs, enabled = true }: { read: () => Promise<string>; input?: string; everyMs?: number; enabled?: boolean }) {
  const page = usePageRead(read, [input], "It could not be read.", { everyMs, enabled });
  lastReload = page.reload;
  return (
    <p>
      {page.data ?? "nothing"}|{page.error ?? "no error"}|{page.loading ? "loading" : "still"}
    </p>
  );
}

let replaceWith: ((value: string) => void) | null = null;

function Replaced({ read }: { read: () => Promise<string> }) {
  const page = usePageRead(read, [], "It could not be read.");
  replaceWith = page.replace;
  return <p>{page.data ?? "nothing"}|{page.readAt === null ? "never read" : "read"}</p>;
}

afterEach(() => unmount());

describe("a page's read", () => {
  it("takes only the newest answer, and reads again when the page becomes visible", async () => {
    const reads = heldReads();
    await mount(<Shown read={reads.read} />);
    expect(reads.pending).toHaveLength(1);
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(reads.pending).toHaveLength(2);

    // The first read answers last: it was overtaken, so it is dropped.
    await act(async () => reads.pending[1].resolve("second"));
    await act(async () => reads.pending[0].resolve("first"));
    await settle();
    expect(text()).toBe("second|no error|still");

    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    await act(async () => reads.pending[2].reject(new Error("")));
    await settle();
    expect(text()).toBe("second|It could not be read.|still");
  });

  it("takes an answer the page got itself in place of a read still running", async () => {
    const reads = heldReads();
    await mount(<Replaced read={reads.read} />);
    expect(text()).toBe("nothing|never read");
    await act(async () => replaceWith!("its own"));
    // The read that was running answers later and is dropped.
    await act(async () => reads.pending[0].resolve("overtaken"));
    await settle();
    expect(text()).toBe("its own|read");
  });

  it("reads again on its timer only while the page shows, and stops once the page is left", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    try {
      const reads = heldReads();
      await mount(<Shown read={reads.read} everyMs={1000} />);
      expect(reads.pending).toHaveLength(1);
      await act(async () => vi.advanceTimersByTime(1000));
      expect(reads.pending).toHaveLength(2);

      const shown = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
      await act(async () => vi.advanceTimersByTime(3000));
      expect(reads.pending).toHaveLength(2);
      shown.mockRestore();

      unmount();
      vi.advanceTimersByTime(3000);
      expect(reads.pending).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("hands back the answer a reload took, and nothing for one overtaken or failed", async () => {
    const reads = heldReads();
    await mount(<Shown read={reads.read} />);
    await act(async () => reads.pending[0].resolve("first"));
    const older = lastReload!();
    const newer = lastReload!();
    await act(async () => reads.pending[2].resolve("third"));
    await act(async () => reads.pending[1].resolve("second"));
    expect(await newer).toBe("third");
    expect(await older).toBeUndefined();
    const failed = lastReload!();
    await act(async () => reads.pending[3].reject(new Error("")));
    expect(await failed).toBeUndefined();
  });

  it("reads nothing while it lacks what it reads by", async () => {
    const reads = heldReads();
    await mount(<Shown read={reads.read} enabled={false} />);
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(reads.pending).toHaveLength(0);
    expect(text()).toBe("nothing|no error|still");
  });
});
