// The status, start and take scripts as the desktop side runs them: one expression each,
// whose value is the answer.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { HOST, SIGN_IN, okAnswer, openPage, settle, signedInPage, startScriptFor } from "./page.mjs";

const JOBS = JSON.stringify([{ id: "a", query: "query { viewer { name } }", variables: {} }]);

// A page where the bridge did not come up: another host, or the name taken before it ran.
const pages = {
  elsewhere: () => openPage({ href: "https://login.quarro-id.com/authorize" }),
  overHttp: () => openPage({ href: `http://${HOST}/acme` }),
  withoutBridge: () => openPage({ before: (window) => Object.defineProperty(window, "__druvoQuarroBridge", { value: null }) }),
};

describe("status script", () => {
  const cases = [
    { name: "another host", page: pages.elsewhere, want: { bridge: false, ready: false, host: "login.quarro-id.com" } },
    { name: "plain http", page: pages.overHttp, want: { bridge: false, ready: false, host: HOST } },
    { name: "no bridge object", page: pages.withoutBridge, want: { bridge: false, ready: false, host: HOST } },
  ];
  for (const { name, page, want } of cases) {
    it(`answers no bridge on ${name}`, () => {
      assert.deepEqual(page().script("status.js"), want);
    });
  }

  it("answers the bridge's state before and after the sign-in", async () => {
    const page = openPage();
    const before = page.script("status.js");
    assert.deepEqual(before, { bridge: true, ready: false, orgSlug: null, host: HOST, busy: false, instance: before.instance });
    await page.call(SIGN_IN);
    assert.deepEqual(page.script("status.js"), { ...before, ready: true, orgSlug: "acme" });
  });

  it("answers an error when the bridge throws", () => {
    const page = openPage({
      before: (window) =>
        Object.defineProperty(window, "__druvoQuarroBridge", {
          value: {
            ready() {
              throw new Error("broken");
            },
          },
        }),
    });
    assert.deepEqual(page.script("status.js"), { error: "broken" });
  });
});

describe("start script", () => {
  it("answers that the window is not on Quarro", () => {
    for (const page of [pages.elsewhere(), pages.overHttp()]) {
      assert.deepEqual(page.drive(startScriptFor(JOBS)), { started: false, error: "The Quarro window is not on Quarro." });
    }
  });

  it("answers that the bridge is not on the page", () => {
    assert.deepEqual(pages.withoutBridge().drive(startScriptFor(JOBS)), { started: false, error: "The bridge is not on this page." });
  });

  it("hands run the jobs text and answers its value", async () => {
    const page = await signedInPage();
    assert.deepEqual(page.drive(startScriptFor(JOBS)), { started: true });
    await settle(page);
    assert.deepEqual(page.sent().map((call) => call.query), ["query { viewer { name } }"]);
    assert.deepEqual(page.drive(startScriptFor(JOBS)), { started: true });
  });

  it("hands over a text with quotes, line breaks and line separators unchanged", async () => {
    const page = await signedInPage();
    const query = 'query { a(note: "say \\"hi\\"\u2028\u2029") }\n# end';
    assert.deepEqual(page.drive(startScriptFor(JSON.stringify([{ id: "q", query }]))), { started: true });
    await settle(page);
    assert.equal(page.sent()[0].query, query);
  });

  it("answers run's refusal", () => {
    assert.deepEqual(openPage().drive(startScriptFor(JOBS)), { started: false, error: "Quarro has not signed this page in yet." });
  });

  it("answers the script's own failure as not started", () => {
    const page = openPage({
      before: (window) =>
        Object.defineProperty(window, "__druvoQuarroBridge", {
          value: {
            run() {
              throw new Error("broken");
            },
          },
        }),
    });
    assert.deepEqual(page.drive(startScriptFor(JOBS)), { started: false, error: "broken" });
  });
});

describe("take script", () => {
  it("answers no bridge off Quarro or without the object", () => {
    for (const page of [pages.elsewhere(), pages.overHttp(), pages.withoutBridge()]) {
      assert.deepEqual(page.script("take.js"), { bridge: false });
    }
  });

  it("answers busy while the run goes on, then the results once, then not busy", async () => {
    const page = await signedInPage();
    let release;
    page.answer = () => new Promise((resolve) => (release = () => resolve(okAnswer())));
    page.drive(startScriptFor(JOBS));
    assert.deepEqual(page.script("take.js"), { bridge: true, busy: true });
    while (!release) await new Promise((resolve) => setImmediate(resolve));
    release();
    await settle(page);
    assert.deepEqual(page.script("take.js"), {
      bridge: true,
      results: [{ id: "a", ok: true, status: 200, data: { viewer: { name: "Dispatch" } } }],
    });
    assert.deepEqual(page.script("take.js"), { bridge: true, busy: false });
  });

  it("answers an error when the bridge throws", () => {
    const page = openPage({
      before: (window) =>
        Object.defineProperty(window, "__druvoQuarroBridge", {
          value: {
            take() {
              throw "gone";
            },
          },
        }),
    });
    assert.deepEqual(page.script("take.js"), { error: "gone" });
  });
});
