// The carrier settings mounted in jsdom for one role against a small fake of the
// service's settings: each path answers what it holds, a change is kept, and a test
// replaces any answer by method and path.
import type { ReactElement } from "react";
import { act } from "react";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { mount, settle } from "../harness";

export const AT = "2026-03-05T21:07:00Z";

export function settingsState() {
  return {
    "/settings/deletion-pin": { configured: true, setByName: "Olive Office", updatedAt: AT } as Record<string, unknown>,
    "/settings/document-access": { unlockMinutes: 5 } as Record<string, unknown>,
    "/settings/public-registration": { enabled: false, updatedAt: AT, setByName: "Olive Office" } as Record<string, unknown>,
    "/settings/signing-policy": { autoSend: false, remind: true, remindEveryHours: 24, updatedAt: AT, setByName: "Mona Manager" } as Record<string, unknown>,
    "/settings/route-provider": {
      provider: "here",
      label: "HERE",
      configured: true,
      options: [
        { provider: "here", label: "HERE", configured: true },
        { provider: "tomtom", label: "TomTom", configured: true },
        { provider: "google", label: "Google Maps", configured: false },
      ],
      updatedAt: AT,
      setByName: "Olive Office",
    } as Record<string, unknown>,
    "/settings/dvir-form": { form: "shown", mayHide: true, hideRefusal: null } as Record<string, unknown>,
    "/settings/pay-period": { firstDay: "2026-01-05", lengthDays: 14, current: { from: "2026-03-30", to: "2026-04-12" }, updatedAt: AT, setByName: "Mona Manager" } as Record<string, unknown>,
    "/settings/office-phone": { phone: "+16025550199", phoneFormatted: "(602) 555-0199", updatedAt: AT, setByName: "Olive Office" } as Record<string, unknown>,
    "/settings/kelvandor": { connected: false } as Record<string, unknown>,
    "/quickbooks/status": {
      configured: true,
      environment: "production",
      connected: true,
      companyName: "Stand-in Freight LLC",
      connectedAt: "2026-02-01T17:00:00Z",
      connectedByName: "Olive Office",
      bankAccount: { id: "35", name: "Operating checking ··1234" },
    } as Record<string, unknown>,
  };
}

export type SettingsState = ReturnType<typeof settingsState>;
export type Override = (request: SeenRequest) => Answer | undefined;

/** Answers as the service would: GETs what the state holds, and a POST merged into it. */
export function settingsServer(state: SettingsState, override: Override = () => undefined) {
  return fakeServer((request) => {
    const overridden = override(request);
    if (overridden) return overridden;
    const path = request.path.split("?")[0] as keyof SettingsState;
    if (request.method === "GET" && path in state) return json(state[path]);
    if (request.method === "POST" && path in state && path !== "/settings/deletion-pin") {
      Object.assign(state[path], request.body, { updatedAt: "2026-04-10T17:00:00Z", setByName: "Olive Office" });
      return json(state[path]);
    }
    if (request.method === "POST" && path === "/settings/deletion-pin") {
      Object.assign(state[path], { configured: true });
      return json(state[path]);
    }
    if (request.method === "GET" && request.path.startsWith("/units")) return json({ items: [] });
    return json({ message: `no route for ${request.method} ${request.path}` }, 404);
  });
}

export function settingsPage(page: ReactElement, role: string | null, { desktop = false } = {}) {
  const user = role === null ? null : readShellUser({ id: "u1", name: "Olive Office", role });
  return (
    <ShellContextProvider value={{ ...NO_SHELL, user, role, desktop }}>
      {page}
    </ShellContextProvider>
  );
}

export async function show(page: ReactElement, role: string | null, { address = "/settings", desktop = false, state = settingsState(), override }: { address?: string; desktop?: boolean; state?: SettingsState; override?: Override } = {}) {
  const server = settingsServer(state, override);
  await mount(settingsPage(page, role, { desktop }), address);
  return { server, state };
}

/** The text of the section with `id`. */
export const sectionText = (id: string) => document.getElementById(id)?.textContent ?? "";

export function section(id: string): HTMLElement {
  const found = document.getElementById(id);
  if (!found) throw new Error(`no section ${id}`);
  return found;
}

export function buttonIn(scope: ParentNode, name: string): HTMLButtonElement {
  const found = [...scope.querySelectorAll("button")].find((node) => node.textContent?.trim() === name);
  if (!found) throw new Error(`no button "${name}"`);
  return found as HTMLButtonElement;
}

export function fieldIn(scope: ParentNode, label: string): HTMLInputElement & HTMLSelectElement {
  const found = [...scope.querySelectorAll("label")].find((node) => node.textContent === label);
  if (!found) throw new Error(`no field "${label}"`);
  return document.getElementById(found.htmlFor) as HTMLInputElement & HTMLSelectElement;
}

/** Types into or chooses in a control as the user would. */
export async function enter(control: HTMLInputElement | HTMLSelectElement, value: string) {
  const prototype = control instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(control, value);
    control.dispatchEvent(new Event(control instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
  });
  await settle();
}

export async function press(target: HTMLElement) {
  await act(async () => target.click());
  await settle();
}

export async function submitIn(scope: ParentNode, label: string) {
  const form = fieldIn(scope, label).form!;
  await act(async () => form.requestSubmit());
  await settle();
}
