// The Financials page mounted in jsdom for one role, on a tab, against a fake server.
// Each test file mocks next/navigation with `router` (vi.mock is hoisted per file).
import { act } from "react";
import { FinancialsPage } from "@/financials/financials-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { mount, settle } from "../harness";

import { router } from "./fake-router";

export { router };

export function page(role = "admin") {
  const user = readShellUser({ id: "u1", name: "Olive Office", role });
  return (
    <ShellContextProvider value={{ ...NO_SHELL, user, role }}>
      <FinancialsPage />
    </ShellContextProvider>
  );
}

export async function openTab(tab: string, route: (request: SeenRequest) => Answer | Promise<Answer> | undefined, role = "admin") {
  router.search = tab === "summary" ? "" : `tab=${tab}`;
  const server = fakeServer(async (request) => (await route(request)) ?? json({ message: `no route for ${request.method} ${request.path}` }, 404));
  await mount(page(role));
  return server;
}

export const panelText = () => document.getElementById("financials-panel")?.textContent ?? "";

export function buttonIn(scope: ParentNode, name: string | RegExp): HTMLButtonElement {
  const found = [...scope.querySelectorAll("button")].find((node) => (typeof name === "string" ? node.textContent?.trim() === name : name.test(node.textContent ?? "")));
  if (!found) throw new Error(`no button ${String(name)}`);
  return found as HTMLButtonElement;
}

export async function choose(select: HTMLSelectElement, value: string) {
  await act(async () => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await settle();
}

export async function typeIn(input: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const prototype = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

/** A promise and the functions that settle it, for answers the test lets go of. */
export function held<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}
