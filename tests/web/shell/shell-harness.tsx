// The app shell mounted in jsdom on a path, against a fake server, with the
// router faked (vi.mock of next/navigation lives in each test file and reads
// `navigation` from fake-navigation.ts).
import { act, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { vi } from "vitest";
import { AppShell } from "@/shell/app-shell";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

import { navigation } from "./fake-navigation";

export { navigation };

export const USERS = {
  admin: { id: "u1", name: "Olive Office", role: "admin" },
  manager: { id: "u2", name: "Mona Manager", role: "manager", driverViewAvailable: true },
  dispatcher: { id: "u3", name: "Dale Dispatcher", role: "dispatcher" },
  driver: { id: "u4", name: "Dora Driver", role: "driver" },
  auditor: { id: "u5", name: "Abe Auditor", role: "auditor" },
} as const;

export type Role = keyof typeof USERS;

export interface ServerPlan {
  me?: () => Answer | Promise<Answer>;
  config?: () => Answer;
  summary?: () => Answer;
  other?: (request: SeenRequest) => Answer;
}

export function shellServer(plan: ServerPlan) {
  return fakeServer((request) => {
    if (request.path === "/auth/me" && plan.me) return plan.me();
    if (request.path === "/config") return plan.config ? plan.config() : json({ fleetTimezone: "America/Chicago", eld: { available: true } });
    if (request.path === "/documents/batches/summary") return plan.summary ? plan.summary() : json({ pages: 0 });
    return plan.other ? plan.other(request) : json({ message: "no such path" }, 404);
  });
}

/** Signed in as `role`: a token, and the user record stored by an earlier sign-in unless `stored` is false. */
export function signedInAs(role: Role, { stored = true, extra = {} }: { stored?: boolean; extra?: Record<string, unknown> } = {}) {
  const user = { ...USERS[role], ...extra };
  localStorage.setItem("druvo_api_base", "https://fleet.example.com");
  localStorage.setItem("accessToken", `token-of-${role}`);
  localStorage.setItem("refreshToken", `refresh-of-${role}`);
  if (stored) localStorage.setItem("user", JSON.stringify(user));
  return user;
}

let root: Root | null = null;
let host: HTMLDivElement | null = null;

/** Lets every pending answer and the renders it causes run (under fake timers too). */
export async function settle(): Promise<void> {
  for (let round = 0; round < 5; round++) {
    await act(async () => {
      if (vi.isFakeTimers()) await vi.advanceTimersByTimeAsync(0);
      await new Promise<void>((done) => setImmediate(done));
    });
  }
}

const THE_PAGE = <p id="the-page">the page</p>;
let content: ReactElement = THE_PAGE;

function tree() {
  return <AppShell>{content}</AppShell>;
}

/** The shell on `path` around `page` (a paragraph with the id "the-page" unless given). */
export async function mountShell(path = "/", page: ReactElement = THE_PAGE): Promise<HTMLDivElement> {
  navigation.path = path;
  content = page;
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  await act(async () => root!.render(tree()));
  await settle();
  return host;
}

/** A client-side move to another path. */
export async function goTo(path: string): Promise<void> {
  navigation.path = path;
  await act(async () => root!.render(tree()));
  await settle();
}

export function unmountShell(): void {
  if (root) act(() => root!.unmount());
  host?.remove();
  root = null;
  host = null;
}

export const pageShown = () => document.getElementById("the-page") !== null;

/** The labels of the menu's entries, in order (grouped entries included, open or not). */
export function menuLabels(): string[] {
  return [...document.querySelectorAll('nav[aria-label="Main"] a')].map((link) => link.firstElementChild?.textContent ?? "");
}

export function buttonNamed(name: string): HTMLButtonElement | undefined {
  return [...document.querySelectorAll("button")].find(
    (node) => (node.getAttribute("aria-label") ?? node.textContent?.trim()) === name,
  );
}

export function linkNamed(name: string): HTMLAnchorElement | undefined {
  return [...document.querySelectorAll("a")].find((node) => node.textContent?.trim() === name);
}

export async function click(target: Element | undefined): Promise<void> {
  if (!target) throw new Error("nothing to click");
  await act(async () => (target as HTMLElement).click());
  await settle();
}
