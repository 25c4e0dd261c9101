// @vitest-environment jsdom
// A page's own read: an answer that a newer read overtook is dropped, the page reads
// again when it becomes visible, and a failure keeps what was read before.
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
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

function Shown({ read, input = "a" }: { read: () => Promise<string>; input?: string }) {
  const page = usePageRead(read, [input], "It could not be read.");
  return (
    <p>
      {page.data ?? "nothing"}|{page.error ?? "no error"}|{page.loading ? "loading" : "still"}
    </p>
  );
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
});
