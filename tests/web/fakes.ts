// The page's two platform seams, faked: the server behind fetch, and the
// desktop program's injected object.
import { vi } from "vitest";

export interface SeenRequest {
  method: string;
  path: string;
  authorization: string | null;
  body: unknown;
  /** A multipart body's parts in order, a file as its name. */
  form?: [string, string][];
}

/** The value of a multipart body's part named `name` (a file as its name), or null. */
export function formPart(request: SeenRequest | undefined, name: string): string | null {
  return request?.form?.find(([part]) => part === name)?.[1] ?? null;
}

/** The values of every part named `name`, in order. */
export function formParts(request: SeenRequest | undefined, name: string): string[] {
  return (request?.form ?? []).flatMap(([part, value]) => (part === name ? [value] : []));
}

export type Answer = Response | "unreachable";
export type Route = (request: SeenRequest) => Answer | Promise<Answer>;

export function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

/** A server at `origin`; `route` answers every request and each is recorded. */
export function fakeServer(route: Route, origin = "https://fleet.example.com") {
  const seen: SeenRequest[] = [];
  const fetch = vi.fn(async (input: string, init: RequestInit = {}) => {
    const url = new URL(input);
    if (url.origin !== origin || !url.pathname.startsWith("/api/v1")) throw new TypeError("Failed to fetch");
    const headers = new Headers(init.headers);
    const text = typeof init.body === "string" ? init.body : null;
    const request: SeenRequest = {
      method: init.method ?? "GET",
      path: url.pathname.slice("/api/v1".length) + url.search,
      authorization: headers.get("Authorization"),
      body: text === null ? null : JSON.parse(text),
    };
    if (init.body instanceof FormData) request.form = [...init.body.entries()].map(([name, value]) => [name, typeof value === "string" ? value : value.name]);
    seen.push(request);
    const answer = await route(request);
    if (answer === "unreachable") throw new TypeError("Failed to fetch");
    return answer;
  });
  vi.stubGlobal("fetch", fetch);
  return { seen, origin, count: (method: string, path: string) => seen.filter((r) => r.method === method && r.path === path).length };
}

export type Invocation = [command: string, args: Record<string, unknown>];

export interface FakeDesktopOptions {
  available?: boolean;
  delayMs?: number;
  /**
   * Refused calls, each with what it rejects with, by command ("delete_credential") or by
   * command and key ("delete_credential:refresh_token"); a refused call changes nothing.
   */
  refuse?: Record<string, unknown>;
  /** Answers of further commands, by name; a throw is a refusal. */
  answers?: Record<string, (args: Record<string, unknown>) => unknown>;
}

/** The desktop program with a credential store held in `store` (credential key → value). */
export function fakeDesktop(store: Record<string, string>, options: FakeDesktopOptions = {}) {
  const calls: Invocation[] = [];
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    // Calls are recorded as they complete: with a delay, calls made without
    // waiting for each other complete out of step.
    if (options.delayMs) await new Promise((done) => setTimeout(done, Math.random() * options.delayMs!));
    calls.push([command, args]);
    for (const refused of [command, `${command}:${String(args.key)}`]) {
      if (options.refuse && refused in options.refuse) throw options.refuse[refused];
    }
    const answer = options.answers?.[command];
    if (answer) return answer(args);
    switch (command) {
      case "load_credentials":
        return {
          serverUrl: store.server_url ?? null,
          accessToken: store.access_token ?? null,
          refreshToken: store.refresh_token ?? null,
          available: options.available ?? true,
        };
      case "save_credential":
        store[args.key as string] = args.value as string;
        return true;
      case "delete_credential":
        delete store[args.key as string];
        return null;
      default:
        throw `Command ${command} not found`;
    }
  });
  const handlers = new Map<string, Set<(message: { event: string; id: number; payload: unknown }) => void>>();
  const listen = vi.fn(async (event: string, handler: (message: { event: string; id: number; payload: unknown }) => void) => {
    const listening = handlers.get(event) ?? new Set();
    handlers.set(event, listening.add(handler));
    return () => void listening.delete(handler);
  });
  /** Sends `event` to every handler still listening. */
  const emit = (event: string, payload: unknown = null) => {
    for (const handler of [...(handlers.get(event) ?? [])]) handler({ event, id: 0, payload });
  };
  const desktop = { invoke, listen };
  Object.defineProperty(window, "__DRUVO_DESKTOP__", { value: desktop, configurable: true, writable: true });
  return { calls, invoke, desktop, emit };
}

export function removeDesktop(): void {
  delete (window as { __DRUVO_DESKTOP__?: unknown }).__DRUVO_DESKTOP__;
}
