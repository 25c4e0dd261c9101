// The bridge script's activation, its capture of Quarro's sign-in and its ready() value.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { ENDPOINT, HOST, SIGN_IN, TOKEN, json, openPage } from "./page.mjs";

describe("activation", () => {
  const inert = [
    { name: "a document in a frame", options: { frame: "frame" } },
    { name: "a frame whose top cannot be read", options: { frame: "throws" } },
    { name: "a sign-in page on another host", options: { href: "https://login.quarro-id.com/authorize" } },
    { name: "the app host over plain http", options: { href: `http://${HOST}/acme` } },
    { name: "the app host with another port", options: { href: `https://${HOST}:8443/acme` } },
    { name: "a host that only ends like the app host", options: { href: `https://evil${HOST}/` } },
  ];
  for (const { name, options } of inert) {
    it(`leaves ${name} alone`, () => {
      const page = openPage(options);
      assert.equal(Object.hasOwn(page.window, "__druvoQuarroBridge"), false);
      assert.equal(page.window.fetch, page.nativeFetch);
    });
  }

  it("does nothing on a page without fetch", () => {
    const page = openPage({ withFetch: false });
    assert.equal(Object.hasOwn(page.window, "__druvoQuarroBridge"), false);
    assert.equal(page.window.fetch, undefined);
  });

  it("does not touch a page that already holds the name", () => {
    const taken = { ready: () => ({ ready: true }) };
    let fetchBefore;
    const page = openPage({
      before(window) {
        window.__druvoQuarroBridge = taken;
        fetchBefore = window.fetch;
      },
    });
    assert.equal(page.window.__druvoQuarroBridge, taken);
    assert.equal(page.window.fetch, fetchBefore);
  });

  it("defines a frozen object with exactly ready, run and take, fixed on the window", () => {
    const page = openPage();
    const descriptor = Object.getOwnPropertyDescriptor(page.window, "__druvoQuarroBridge");
    assert.equal(descriptor.writable, false);
    assert.equal(descriptor.configurable, false);
    assert.equal(descriptor.enumerable, false);
    assert.equal(Object.isFrozen(descriptor.value), true);
    assert.deepEqual(Object.keys(descriptor.value).sort(), ["ready", "run", "take"]);
    assert.throws(() => {
      page.window.__druvoQuarroBridge = {};
    }, TypeError);
    assert.equal(page.run("delete window.__druvoQuarroBridge"), false);
    assert.throws(() => {
      page.window.__druvoQuarroBridge.run = () => ({ started: true });
    }, TypeError);
    assert.equal(page.window.__druvoQuarroBridge, descriptor.value);
  });

  it("wraps fetch without changing the call: the window as this, the same arguments, the same answer", async () => {
    const page = openPage();
    assert.notEqual(page.window.fetch, page.nativeFetch);
    assert.equal(page.window.fetch.name, "fetch");
    assert.equal(page.window.fetch.toString(), page.nativeFetch.toString());
    const options = { headers: { accept: "text/html" } };
    const pending = page.window.fetch.call({ not: "the window" }, "/dispatch", options, "extra");
    assert.equal(pending instanceof Promise, true);
    const answer = await pending;
    assert.equal(answer.status, 200);
    const [call] = page.calls;
    assert.equal(call.self, page.window);
    assert.deepEqual(call.args, ["/dispatch", options, "extra"]);
    assert.equal(call.args[1], options);
  });

  it("gives each loaded document its own base-36 instance", () => {
    const one = openPage().bridge.ready().instance;
    const two = openPage().bridge.ready().instance;
    assert.match(one, /^[0-9a-z]+$/);
    assert.notEqual(one, two);
  });
});

describe("capture of the page's sign-in", () => {
  const slugAfter = async (calls) => {
    const page = openPage();
    for (const [headers, options, address] of calls) await page.call(headers, options, address);
    return json(page.bridge.ready());
  };

  const cases = [
    { name: "a call with sign-in and organization", calls: [[SIGN_IN]], ready: true, orgSlug: "acme" },
    { name: "the endpoint with a query part", calls: [[SIGN_IN, {}, `${ENDPOINT}?op=Loads`]], ready: true, orgSlug: "acme" },
    { name: "the endpoint's origin with another path", calls: [[SIGN_IN, {}, "https://api.quarro.com/v2/graphql"]], ready: false, orgSlug: null },
    { name: "the endpoint with a slash after its path", calls: [[SIGN_IN, {}, `${ENDPOINT}/`]], ready: false, orgSlug: null },
    { name: "the same path on the app host", calls: [[SIGN_IN, {}, "/graphql"]], ready: false, orgSlug: null },
    { name: "an address that cannot be resolved", calls: [[SIGN_IN, {}, "https://["]], ready: false, orgSlug: null },
    { name: "a call without authorization", calls: [[{ "x-organization-slug": "acme" }]], ready: false, orgSlug: null },
    { name: "an empty authorization", calls: [[{ authorization: "", "x-organization-slug": "acme" }]], ready: false, orgSlug: null },
    { name: "a sign-in without organization", calls: [[{ authorization: TOKEN }]], ready: false, orgSlug: null },
    {
      name: "a later call without organization keeps the one kept",
      calls: [[SIGN_IN], [{ authorization: "Bearer renewed-token" }]],
      ready: true,
      orgSlug: "acme",
    },
    {
      name: "a later call naming another organization replaces it",
      calls: [[SIGN_IN], [{ authorization: TOKEN, "x-organization-slug": "zenith" }]],
      ready: true,
      orgSlug: "zenith",
    },
    {
      name: "a later call without authorization changes nothing",
      calls: [[SIGN_IN], [{ "x-organization-slug": "zenith" }]],
      ready: true,
      orgSlug: "acme",
    },
    {
      name: "header names in any case, as a list of pairs",
      calls: [[[["Authorization", TOKEN], ["X-Organization-Slug", "acme"], ["short"]]]],
      ready: true,
      orgSlug: "acme",
    },
  ];
  for (const { name, calls, ready, orgSlug } of cases) {
    it(name, async () => {
      const value = await slugAfter(calls);
      assert.equal(value.ready, ready);
      assert.equal(value.orgSlug, orgSlug);
    });
  }

  // What the bridge then sends with its own request shows what it kept.
  const keptBy = async (call) => {
    const page = openPage();
    await call(page);
    page.calls.length = 0;
    assert.deepEqual(json(page.bridge.run(JSON.stringify([{ id: "a", query: "query { a }" }]))), { started: true });
    while (page.bridge.ready().busy) await new Promise((resolve) => setImmediate(resolve));
    const [sent] = page.sent();
    return { headers: Object.fromEntries(sent.headers), credentials: sent.init.credentials };
  };

  it("keeps only the sign-in headers, and the credentials mode of the options", async () => {
    const kept = await keptBy((page) =>
      page.call({ ...SIGN_IN, "x-client-build": "99", cookie: "c=1", "x-trace": "t" }, { credentials: "include" }),
    );
    assert.deepEqual(kept.headers, {
      authorization: TOKEN,
      "content-type": "application/json",
      "x-client-build": "99",
      "x-client-version": "7.2",
      "x-organization-slug": "acme",
    });
    assert.equal(kept.credentials, "include");
  });

  it("reads a request object and lets the options' headers and mode win", async () => {
    const kept = await keptBy((page) => {
      const request = new Request(ENDPOINT, {
        method: "POST",
        headers: { authorization: "Bearer from-the-request", "x-organization-slug": "acme", "x-client-a": "1" },
        credentials: "omit",
      });
      return page.window.fetch(request, { headers: new Headers({ authorization: TOKEN }), credentials: "same-origin" });
    });
    assert.equal(kept.headers.authorization, TOKEN);
    assert.equal(kept.headers["x-organization-slug"], "acme");
    assert.equal(kept.headers["x-client-a"], "1");
    assert.equal(kept.credentials, "same-origin");
  });

  it("takes the request object's mode when the options give none", async () => {
    const kept = await keptBy((page) => page.window.fetch(new Request(ENDPOINT, { headers: SIGN_IN, credentials: "omit" })));
    assert.equal(kept.credentials, "omit");
  });

  it("takes an address object as its text", async () => {
    const kept = await keptBy((page) => page.window.fetch(new URL(ENDPOINT), { headers: SIGN_IN }));
    assert.equal(kept.headers.authorization, TOKEN);
  });

  const modes = [
    { name: "a later call without a mode keeps the mode", second: {}, want: "include" },
    { name: "a mode it does not know is kept as none", second: { credentials: "bogus" }, want: undefined },
  ];
  for (const { name, second, want } of modes) {
    it(name, async () => {
      const kept = await keptBy(async (page) => {
        await page.call(SIGN_IN, { credentials: "include" });
        await page.call({ authorization: TOKEN }, second);
      });
      assert.equal(kept.credentials, want);
    });
  }

  it("never disturbs the page's call, whatever its arguments", async () => {
    const page = openPage();
    const hostile = { get headers() { throw new Error("no headers for you"); } };
    await page.window.fetch(ENDPOINT, hostile);
    await page.window.fetch(undefined);
    await page.window.fetch(ENDPOINT, { headers: [null, 5, ["authorization"]] });
    assert.equal(page.calls.length, 3);
    assert.equal(page.bridge.ready().ready, false);
  });

  it("answers ready() with the page's host, the run state and the instance, and changes nothing", async () => {
    const page = openPage();
    const before = json(page.bridge.ready());
    assert.deepEqual(before, { ready: false, orgSlug: null, host: HOST, busy: false, instance: before.instance });
    await page.call(SIGN_IN);
    assert.deepEqual(json(page.bridge.ready()), { ...before, ready: true, orgSlug: "acme" });
    assert.deepEqual(json(page.bridge.ready()), { ...before, ready: true, orgSlug: "acme" });
  });
});
