// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { PageNotice, useNotice, type Notice } from "@/shell/page-notice";
import { StatusChip } from "@/shell/status-chip";
import { alertSeverity, receiptStatus, type Status } from "@/shell/statuses";
import { button, click, mount, unmount } from "../harness";

afterEach(() => {
  unmount();
  vi.useRealTimers();
});

describe("StatusChip", () => {
  it.each<[string, Status | null | undefined, string, string]>([
    ["a receipt's status", receiptStatus("pending_review"), "Pending review", "chip tone-amber"],
    ["an alert's severity", alertSeverity("error"), "Critical", "chip tone-red"],
    ["a value its vocabulary does not know", receiptStatus("archived"), "archived", "chip tone-grey"],
    ["no value", receiptStatus(null), "—", "chip tone-grey"],
    ["no status", undefined, "—", "chip tone-grey"],
    ["a tone the style sheet lacks", { label: "Sky", tone: "sky" } as unknown as Status, "Sky", "chip tone-grey"],
    ["a label that is not text", { label: 7, tone: "green" } as unknown as Status, "—", "chip tone-green"],
  ])("draws %s", async (_, status, label, className) => {
    const host = await mount(<StatusChip status={status} />);
    expect(host.firstElementChild!.textContent).toBe(label);
    expect(host.firstElementChild!.className).toBe(className);
  });
});

describe("PageNotice", () => {
  it.each<[Notice | null, string | null, string | null]>([
    [{ text: "Saved.", tone: "success" }, "status", "notice notice-success page-notice"],
    [{ text: "The line was not deleted.", tone: "error" }, "alert", "notice notice-error page-notice"],
    [{ text: "Watching is off.", tone: "loud" as Notice["tone"] }, "status", "notice page-notice"],
    [{ text: "  ", tone: "info" }, null, null],
    [null, null, null],
  ])("shows %j", async (notice, role, className) => {
    const host = await mount(<PageNotice notice={notice} />);
    expect(host.firstElementChild?.getAttribute("role") ?? null).toBe(role);
    expect(host.firstElementChild?.className ?? null).toBe(className);
  });

  it("goes away after its time, each new one starting the clock again, or when dismissed", async () => {
    let notices!: ReturnType<typeof useNotice>;
    function Page() {
      notices = useNotice(4000);
      return <PageNotice notice={notices.notice} onDismiss={notices.clear} />;
    }
    const host = await mount(<Page />);
    vi.useFakeTimers();
    act(() => notices.show("Saved."));
    act(() => vi.advanceTimersByTime(3000));
    act(() => notices.show("Line deleted."));
    act(() => vi.advanceTimersByTime(3000));
    expect(host.textContent).toBe("Line deleted.✕");
    act(() => vi.advanceTimersByTime(1000));
    expect(host.textContent).toBe("");

    act(() => notices.show("Restored.", "info"));
    await click(button("✕"));
    expect(host.textContent).toBe("");
  });
});
