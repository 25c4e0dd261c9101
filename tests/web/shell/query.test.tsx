// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Tabs, useQueryParam, useQueryTab, type TabChoice } from "@/shell/query";
import { click, mount, rerender, unmount } from "../harness";

// The router as pages see it: a client navigation changes the query without a page load.
const router = vi.hoisted(() => ({ path: "/financials", search: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => router.path,
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: router.replace, push: vi.fn() }),
}));

const KEYS = ["summary", "profit", "bank"] as const;
type Key = (typeof KEYS)[number];
const LABELS: Record<Key, string> = { summary: "Summary", profit: "Profit", bank: "Bank" };

function Financials({ keys = KEYS, choice }: { keys?: readonly Key[]; choice?: TabChoice<Key> }) {
  const [tab, choose] = useQueryTab(keys, "summary", choice);
  const id = useQueryParam("id");
  return (
    <Tabs label="Financials" idPrefix="financials" tabs={keys.map((key) => ({ key, label: LABELS[key] }))} current={tab} onChoose={choose}>
      <p id="shown">{`${tab} ${id ?? "no id"}`}</p>
    </Tabs>
  );
}

/** A client navigation to `search` on the same route, as the palette's jump makes it. */
async function navigate(search: string, page = <Financials />) {
  router.search = search;
  await rerender(page);
}

const shown = () => document.getElementById("shown")!.textContent;
const tab = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')].find((node) => node.textContent === label)!;

beforeEach(() => {
  router.search = "";
  router.replace.mockClear();
});
afterEach(() => unmount());

describe("the query reader", () => {
  it("follows a client navigation on the same route", async () => {
    router.search = "tab=profit&id= 12 ";
    await mount(<Financials />);
    expect(shown()).toBe("profit 12");
    await navigate("tab=bank");
    expect(shown()).toBe("bank no id");
    await navigate("tab=anything-else&id=");
    expect(shown()).toBe("summary no id");
  });

  it("shows a chosen tab at once and replaces the address without a scroll; the address then decides again", async () => {
    router.search = "tab=profit";
    await mount(<Financials />);
    await click(tab("Bank"));
    expect(shown()).toBe("bank no id");
    expect(router.replace).toHaveBeenCalledWith("/financials?tab=bank", { scroll: false });

    // The router lands on the chosen tab; then a jump from outside goes back to profit.
    await navigate("tab=bank");
    await navigate("tab=profit");
    expect(shown()).toBe("profit no id");
  });

  it("takes the page's own reading and address of a tab", async () => {
    const choice: TabChoice<Key> = {
      read: (value) => (value === "check" ? "bank" : "summary"),
      href: (key) => (key === "summary" ? "/financials" : `/financials?tab=${key}`),
    };
    router.search = "tab=check";
    const page = <Financials choice={choice} />;
    await mount(page);
    expect(shown()).toBe("bank no id");
    await click(tab("Summary"));
    expect(router.replace).toHaveBeenCalledWith("/financials", { scroll: false });
  });

  it("never opens a tab the page does not draw, even when the address names it", async () => {
    router.search = "tab=bank";
    await mount(<Financials keys={["summary", "profit"]} />);
    expect(shown()).toBe("summary no id");
    expect([...document.querySelectorAll('[role="tab"]')].map((node) => node.textContent)).toEqual(["Summary", "Profit"]);
  });
});

describe("Tabs", () => {
  it("is a named tab list over one panel, moved through with the arrow keys", async () => {
    await mount(<Financials />);
    const list = document.querySelector('[role="tablist"]')!;
    expect(list.getAttribute("aria-label")).toBe("Financials");
    expect(tab("Summary").id).toBe("financials-tab-summary");
    expect(tab("Summary").getAttribute("aria-selected")).toBe("true");
    expect(tab("Profit").getAttribute("aria-selected")).toBe("false");
    expect([...list.querySelectorAll('[role="tab"]')].map((node) => node.getAttribute("tabindex"))).toEqual(["0", "-1", "-1"]);
    const panel = document.querySelector('[role="tabpanel"]')!;
    expect(panel.id).toBe("financials-panel");
    expect(panel.getAttribute("aria-labelledby")).toBe("financials-tab-summary");

    tab("Summary").focus();
    await act(async () => {
      tab("Summary").dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowLeft", bubbles: true }));
    });
    expect(shown()).toBe("bank no id");
    expect(document.activeElement).toBe(tab("Bank"));
    await act(async () => {
      tab("Bank").dispatchEvent(new KeyboardEvent("keydown", { key: "Home", bubbles: true }));
    });
    expect(shown()).toBe("summary no id");
  });
});
