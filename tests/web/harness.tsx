// Mounting a page in jsdom and working it the way a user does.
import { act, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { stopLanding } from "@/shell/section-landing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export const ORIGIN = "https://fleet.example.com";

let root: Root | null = null;
let host: HTMLDivElement | null = null;

/** Lets every pending answer and the renders it causes run. */
export async function settle(): Promise<void> {
  for (let round = 0; round < 5; round++) {
    await act(async () => {
      await new Promise((done) => setTimeout(done, 0));
    });
  }
}

/** Lets the page's answers and renders run until `check` passes, for at most `ms` ms. */
export async function until(check: () => void, ms = 5000): Promise<void> {
  const end = Date.now() + ms;
  for (;;) {
    try {
      return check();
    } catch (error) {
      if (Date.now() > end) throw error;
      await settle();
    }
  }
}

/** A fresh page load at `address` (path and query), in a browser that knows the server. */
export async function mount(page: ReactElement, address = "/"): Promise<HTMLDivElement> {
  localStorage.setItem("druvo_api_base", ORIGIN);
  window.history.replaceState(null, "", address);
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  await act(async () => root!.render(page));
  await settle();
  return host;
}

/** Renders `page` again in the same root, as a navigation within the page does. */
export async function rerender(page: ReactElement): Promise<void> {
  await act(async () => root!.render(page));
  await settle();
}

export function unmount(): void {
  if (root) act(() => root!.unmount());
  // A page may start a landing of its own (a card coming back from a sign-in does); it must
  // not tick on into the next test or past the end of the file.
  stopLanding();
  host?.remove();
  root = null;
  host = null;
}

export function field(label: string): HTMLInputElement {
  const labels = [...document.querySelectorAll("label")].filter((node) => node.textContent === label);
  if (labels.length !== 1) throw new Error(`expected one field labelled "${label}", found ${labels.length}`);
  return document.getElementById(labels[0].htmlFor) as HTMLInputElement;
}

export function button(name: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find((node) => node.textContent?.trim() === name);
  if (!found) throw new Error(`no button "${name}"`);
  return found;
}

export function link(name: string): HTMLAnchorElement | undefined {
  return [...document.querySelectorAll("a")].find((node) => node.textContent?.trim() === name);
}

export async function type(label: string, value: string): Promise<void> {
  const input = field(label);
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

export async function click(target: HTMLElement): Promise<void> {
  await act(async () => target.click());
}

/** Submits the form that holds the field labelled `label`, then lets it finish. */
export async function submit(label: string): Promise<void> {
  const form = field(label).form!;
  await act(async () => form.requestSubmit());
  await settle();
}

export function alertText(): string | null {
  return document.querySelector('[role="alert"]')?.textContent ?? null;
}

export function text(): string {
  return document.body.textContent ?? "";
}

export function heading(): string | null {
  return document.querySelector("h1")?.textContent ?? null;
}
