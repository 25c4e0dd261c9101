// A synthetic Quarro page for the bridge scripts: a vm context that plays the window, its
// location and frame, and a page fetch that records every call and answers like Quarro's
// GraphQL endpoint. The scripts are the real texts with the settings written in as
// page_scripts.cpp writes them.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

export const HOST = "app.quarro.com";
export const ENDPOINT = "https://api.quarro.com/graphql";
export const TOKEN = "Bearer eyJhbGciOi.first-sign-in";
export const BARE_TOKEN = "eyJhbGciOi.first-sign-in";
export const SIGN_IN = { authorization: TOKEN, "x-organization-slug": "acme", "x-client-version": "7.2" };

const scriptDir = path.join(path.dirname(fileURLToPath(import.meta.url)), "../../../bridge/scripts");

export function scriptText(name) {
  return fs
    .readFileSync(path.join(scriptDir, name), "utf8")
    .replaceAll("__DRUVO_QUARRO_HOST__", JSON.stringify(HOST))
    .replaceAll("__DRUVO_QUARRO_ENDPOINT__", JSON.stringify(ENDPOINT));
}

// The start script as the desktop side hands it over: the jobs text as a string literal.
export function startScriptFor(jobsText) {
  return scriptText("start.js").replaceAll("__DRUVO_QUARRO_JOBS__", JSON.stringify(jobsText));
}

// Values as the desktop side reads them: through JSON, and free of the context's prototypes.
export function json(value) {
  const text = JSON.stringify(value);
  return text === undefined ? undefined : JSON.parse(text);
}

export function reply(body, status = 200) {
  return new Response(typeof body === "string" ? body : JSON.stringify(body), {
    status,
    headers: { "content-type": "application/json" },
  });
}

export const okAnswer = () => reply({ data: { viewer: { name: "Dispatch" } } });

// frame: "top", "frame" (a window inside another) or "throws" (reading top throws).
export function openPage({ href = `https://${HOST}/acme/loads`, frame = "top", withFetch = true, before } = {}) {
  const url = new URL(href);
  const context = vm.createContext({});
  const window = vm.runInContext("globalThis", context);
  window.window = window;
  if (frame === "top") window.top = window;
  else if (frame === "frame") window.top = {};
  else {
    Object.defineProperty(window, "top", {
      get() {
        throw new Error("Blocked a frame from accessing a cross-origin frame.");
      },
    });
  }
  window.location = { href: url.href, protocol: url.protocol, host: url.host };
  Object.assign(window, { URL, Headers, Request, Response, AbortSignal });

  const page = {
    window,
    calls: [],
    // Answers one recorded call; may throw to play a network failure.
    answer: okAnswer,
    run: (text) => json(vm.runInContext(text, context)),
    // A driving script, read as the desktop side reads it: one string of JSON text.
    drive(text) {
      const answer = vm.runInContext(text, context);
      if (typeof answer !== "string") throw new Error(`a driving script answered ${typeof answer}, not JSON text`);
      return JSON.parse(answer);
    },
    script: (name) => page.drive(scriptText(name)),
    get bridge() {
      return window.__druvoQuarroBridge;
    },
    // The page's own API call with these headers (through whatever window.fetch is now).
    call(headers, options = {}, address = ENDPOINT) {
      return window.fetch(address, { method: "POST", body: "{}", ...options, headers });
    },
    // The calls the bridge made, as the endpoint saw them.
    sent() {
      return page.calls.filter((call) => call.fromBridge);
    },
  };

  if (withFetch) {
    window.fetch = async function fetch(input, init) {
      const call = { self: this, args: [...arguments], url: typeof input === "string" ? input : String(input?.url ?? input), init };
      call.fromBridge = !!init && typeof init.body === "string" && init.body.startsWith('{"query"');
      if (call.fromBridge) {
        call.headers = new Headers(init.headers);
        Object.assign(call, JSON.parse(init.body));
      }
      page.calls.push(call);
      return page.answer(call);
    };
  }
  page.nativeFetch = window.fetch;
  before?.(window);
  vm.runInContext(scriptText("quarro_bridge.js"), context);
  return page;
}

// A signed-in page whose calls are forgotten, ready for a run.
export async function signedInPage(options) {
  const page = openPage(options);
  await page.call(SIGN_IN);
  page.calls.length = 0;
  return page;
}

// Lets the run go on until the bridge is no longer busy.
export async function settle(page) {
  for (let i = 0; i < 10_000 && page.bridge.ready().busy; i++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
}

// Starts a run of these jobs and answers what take() gives once it ended.
export async function runJobs(page, jobs) {
  const started = json(page.bridge.run(JSON.stringify(jobs)));
  if (!started.started) return started;
  await settle(page);
  return json(page.bridge.take());
}
