// The handbook and the product page as the program serves them: files of their own, the
// handbook written from its chapters, and its finder run as the page runs it.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { JSDOM } from "jsdom";
import { describe, expect, test } from "vitest";
import { handbookHtml } from "@/portals/handbook/page.mjs";

const publicFile = (name: string) => readFileSync(fileURLToPath(new URL(`../../../web/public/${name}`, import.meta.url)), "utf8");
const HANDBOOK = publicFile("handbook.html");

test("the handbook served is the one its chapters make (run web/scripts/write-handbook.mjs after a change)", () => {
  expect(HANDBOOK === handbookHtml()).toBe(true);
});

describe.each(["handbook.html", "product.html"])("%s", (name) => {
  test("fetches nothing: pictures are data addresses, and no style sheet or script comes from elsewhere", () => {
    const { document } = new JSDOM(publicFile(name)).window;
    expect([...document.images].filter((image) => !image.src.startsWith("data:image/"))).toEqual([]);
    expect(document.querySelectorAll("link[rel=stylesheet], script[src], iframe, object")).toHaveLength(0);
    // Inline handlers would not run under the page's policy; the packer refuses them.
    expect([...document.querySelectorAll("*")].flatMap((node) => node.getAttributeNames().filter((attribute) => attribute.startsWith("on")))).toEqual([]);
  });
});

function openHandbook() {
  const { window } = new JSDOM(HANDBOOK, { runScripts: "dangerously" });
  const { document } = window;
  const box = document.getElementById("find") as HTMLInputElement;
  const screens = [...document.querySelectorAll<HTMLDetailsElement>("details.screen")];
  const chapters = [...document.querySelectorAll<HTMLElement>("section.part")];
  const find = (text: string) => {
    box.value = text;
    box.dispatchEvent(new window.Event("input", { bubbles: true }));
  };
  const count = () => document.getElementById("find-count")!.textContent;
  const hidden = (node: Element) => node.classList.contains("no-match");
  return { document, find, count, screens, chapters, hidden };
}

describe("the finder", () => {
  test("typing opens every screen that mentions it, hides the rest, and keeps the chapters without screens", () => {
    const page = openHandbook();
    expect(page.screens).toHaveLength(150);
    page.find("  PIN ");
    const mentions = (screen: HTMLDetailsElement) => `${screen.dataset.find} ${screen.textContent!.toLowerCase()}`.includes("pin");
    const matching = page.screens.filter(mentions);
    expect(matching.length).toBeGreaterThan(3);
    expect(page.screens.filter((screen) => screen.open)).toEqual(matching);
    expect(page.screens.filter((screen) => page.hidden(screen))).toEqual(page.screens.filter((screen) => !mentions(screen)));
    expect(page.count()).toBe(`${matching.length} screens`);

    const withScreens = page.chapters.filter((chapter) => chapter.querySelector("details.screen"));
    const withoutMatch = withScreens.filter((chapter) => !matching.some((screen) => chapter.contains(screen)));
    expect(withoutMatch.length).toBeGreaterThan(0);
    expect(page.chapters.filter((chapter) => page.hidden(chapter))).toEqual(withoutMatch);
    expect(page.hidden(page.document.getElementById("drivers-first")!)).toBe(false);
  });

  test("one match is counted as one screen, and clearing the box closes every screen again", () => {
    const page = openHandbook();
    page.find("clearinghouse");
    expect(page.count()).toBe("1 screen");
    expect(page.screens.filter((screen) => screen.open).map((screen) => screen.querySelector("strong")!.textContent)).toEqual(["Hiring application"]);

    page.find("");
    expect(page.count()).toBe("");
    expect(page.screens.filter((screen) => screen.open || page.hidden(screen))).toEqual([]);
    expect(page.chapters.filter((chapter) => page.hidden(chapter))).toEqual([]);
  });
});
