// The bridge's runs: starting, checking jobs, its requests to Quarro, paging, the errors it
// reports and what take() hands out.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { BARE_TOKEN, ENDPOINT, SIGN_IN, TOKEN, json, okAnswer, openPage, reply, runJobs, settle, signedInPage } from "./page.mjs";

const job = (id, extra = {}) => ({ id, query: "query Loads { loads { id } }", ...extra });
const jobs = (count) => Array.from({ length: count }, (_, i) => job(`job-${i}`));

describe("run refusals", () => {
  const cases = [
    { name: "eleven jobs", text: JSON.stringify(jobs(11)), error: "More jobs than this computer runs." },
    { name: "a text that is not JSON", text: "[{", error: "The jobs could not be read." },
    { name: "no text at all", text: undefined, error: "The jobs could not be read." },
    { name: "an object instead of a list", text: JSON.stringify({ jobs: [] }), error: "The jobs are not a list." },
    { name: "a JSON text holding a text", text: JSON.stringify(JSON.stringify(jobs(1))), error: "The jobs are not a list." },
  ];
  for (const { name, text, error } of cases) {
    it(`refuses ${name} and sends nothing`, async () => {
      const page = await signedInPage();
      assert.deepEqual(json(page.bridge.run(text)), { started: false, error });
      await settle(page);
      assert.equal(page.calls.length, 0);
      assert.equal(page.bridge.take(), null);
    });
  }

  it("starts ten jobs and runs them one after another in list order", async () => {
    const page = await signedInPage();
    let inFlight = 0;
    let most = 0;
    page.answer = async () => {
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) => setImmediate(resolve));
      inFlight -= 1;
      return okAnswer();
    };
    const results = await runJobs(page, jobs(10));
    assert.deepEqual(results.map((result) => result.id), jobs(10).map((one) => one.id));
    assert.equal(results.every((result) => result.ok), true);
    assert.equal(most, 1);
  });

  it("refuses a run before the page has signed in", () => {
    const page = openPage();
    assert.deepEqual(json(page.bridge.run(JSON.stringify(jobs(1)))), {
      started: false,
      error: "Quarro has not signed this page in yet.",
    });
  });

  it("refuses a second run while one is going, and hands out results only once", async () => {
    const page = await signedInPage();
    let release;
    page.answer = () => new Promise((resolve) => (release = () => resolve(okAnswer())));
    assert.deepEqual(json(page.bridge.run(JSON.stringify(jobs(1)))), { started: true });
    assert.equal(page.bridge.ready().busy, true);
    assert.equal(page.bridge.take(), null);
    assert.deepEqual(json(page.bridge.run(JSON.stringify(jobs(1)))), {
      started: false,
      error: "Still reading from the last time.",
    });
    while (!release) await new Promise((resolve) => setImmediate(resolve));
    release();
    await settle(page);
    assert.equal(json(page.bridge.take()).length, 1);
    assert.equal(page.bridge.take(), null);
  });

  it("runs an empty list to an empty result list", async () => {
    const page = await signedInPage();
    assert.deepEqual(await runJobs(page, []), []);
  });
});

describe("job refusals", () => {
  const refusal = (reason) => `Refused by Vantrelle Desktop: ${reason}.`;
  const cases = [
    { name: "not an object", job: "query { a }", id: "", reason: "not a job" },
    { name: "null", job: null, id: "", reason: "not a job" },
    { name: "a list", job: [job("x")], id: "", reason: "not a job" },
    { name: "no query", job: { id: "x" }, id: "x", reason: "no query" },
    { name: "a query that is a number", job: { id: 7, query: 5 }, id: "", reason: "no query" },
    { name: "a query one unit too long", job: job("x", { query: `  query{${"a".repeat(32762)}}  ` }), id: "x", reason: "a query longer than this computer runs" },
    { name: "a shorthand query", job: job("x", { query: "{ loads { id } }" }), id: "x", reason: "not a GraphQL query" },
    { name: "query followed by a letter", job: job("x", { query: "queryX { a }" }), id: "x", reason: "not a GraphQL query" },
    { name: "query followed by an underscore", job: job("x", { query: "query_1 { a }" }), id: "x", reason: "not a GraphQL query" },
    { name: "query followed by a digit", job: job("x", { query: "query2 { a }" }), id: "x", reason: "not a GraphQL query" },
    { name: "Query with a capital", job: job("x", { query: "Query { a }" }), id: "x", reason: "not a GraphQL query" },
    { name: "a mutation", job: job("x", { query: "mutation { a }" }), id: "x", reason: "not a GraphQL query" },
    { name: "a field named Mutation", job: job("x", { query: "query { Mutation { a } }" }), id: "x", reason: "it mentions mutation or subscription" },
    { name: "an argument named mutation", job: job("x", { query: "query { a(mutation: 1) }" }), id: "x", reason: "it mentions mutation or subscription" },
    { name: "subscription in a comment", job: job("x", { query: "query { a } # no SUBSCRIPTION here" }), id: "x", reason: "it mentions mutation or subscription" },
    { name: "a word split by a non-ASCII letter", job: job("x", { query: "query { \u00e9mutation }" }), id: "x", reason: "it mentions mutation or subscription" },
    { name: "variables as a list", job: job("x", { variables: [] }), id: "x", reason: "variables that are not an object" },
    { name: "variables as a text", job: job("x", { variables: "{}" }), id: "x", reason: "variables that are not an object" },
    { name: "a page that is a list", job: job("x", { page: [] }), id: "x", reason: "paging it cannot follow" },
    { name: "an empty path", job: job("x", { page: { path: [], cursorVariable: "after", maxPages: 2 } }), id: "x", reason: "paging it cannot follow" },
    { name: "an empty path element", job: job("x", { page: { path: ["loads", ""], cursorVariable: "after", maxPages: 2 } }), id: "x", reason: "paging it cannot follow" },
    { name: "no cursor variable", job: job("x", { page: { path: ["loads"], cursorVariable: "", maxPages: 2 } }), id: "x", reason: "paging it cannot follow" },
    { name: "maxPages 0", job: job("x", { page: { path: ["loads"], cursorVariable: "after", maxPages: 0 } }), id: "x", reason: "paging it cannot follow" },
    { name: "maxPages as a text", job: job("x", { page: { path: ["loads"], cursorVariable: "after", maxPages: "5" } }), id: "x", reason: "paging it cannot follow" },
  ];
  for (const { name, job: refused, id, reason } of cases) {
    it(`refuses ${name}`, async () => {
      const page = await signedInPage();
      assert.deepEqual(await runJobs(page, [refused]), [{ id, ok: false, errors: [{ message: refusal(reason) }] }]);
      assert.equal(page.calls.length, 0);
    });
  }

  const accepted = [
    { name: "a query of exactly the longest length, blanks around it", query: `\n query{${"a".repeat(32761)}} \t` },
    { name: "query followed by a brace", query: "query{ a }" },
    { name: "query alone", query: "query" },
    { name: "query followed by a parenthesis", query: "query($a: ID) { a(id: $a) }" },
    { name: "longer words holding mutation or subscription", query: "query { subscriptions mutationCount mutation_log xsubscription }" },
  ];
  for (const { name, query } of accepted) {
    it(`accepts ${name} and sends it as given`, async () => {
      const page = await signedInPage();
      const [result] = await runJobs(page, [{ id: "x", query, variables: null, page: null }]);
      assert.equal(result.ok, true);
      assert.equal(page.sent()[0].query, query);
      assert.deepEqual(page.sent()[0].variables, {});
    });
  }

  it("checks every job before it sends anything", async () => {
    const page = await signedInPage();
    const results = await runJobs(page, [job("a"), { id: "b", query: "mutation { x }" }, job("c")]);
    assert.deepEqual(results.map((result) => [result.id, result.ok]), [["a", true], ["b", false], ["c", true]]);
    assert.equal(page.sent().length, 2);
  });
});

describe("requests to Quarro", () => {
  it("posts the query and its variables to the endpoint with the kept sign-in", async () => {
    const page = await signedInPage();
    await page.call(SIGN_IN, { credentials: "include" });
    page.calls.length = 0;
    await runJobs(page, [job("a", { variables: { first: 50, status: ["open"] } })]);
    const [sent] = page.sent();
    assert.equal(sent.url, ENDPOINT);
    assert.equal(sent.self, page.window);
    assert.equal(sent.init.method, "POST");
    assert.equal(sent.init.cache, "no-store");
    assert.equal(sent.init.credentials, "include");
    assert.equal(sent.init.signal instanceof AbortSignal, true);
    assert.equal(sent.init.body, JSON.stringify({ query: job("a").query, variables: { first: 50, status: ["open"] } }));
    assert.deepEqual(Object.fromEntries(sent.headers), {
      authorization: TOKEN,
      "content-type": "application/json",
      "x-client-version": "7.2",
      "x-organization-slug": "acme",
    });
  });

  it("keeps the sign-in of the moment it started, whatever the page sends meanwhile", async () => {
    const page = await signedInPage();
    let release;
    page.answer = (call) => (call.fromBridge ? new Promise((resolve) => (release = () => resolve(okAnswer()))) : okAnswer());
    page.bridge.run(JSON.stringify([job("a"), job("b")]));
    await page.call({ authorization: "Bearer a-newer-sign-in", "x-organization-slug": "zenith" });
    while (!release) await new Promise((resolve) => setImmediate(resolve));
    const first = release;
    first();
    while (release === first) await new Promise((resolve) => setImmediate(resolve));
    release();
    await settle(page);
    assert.deepEqual(page.sent().map((call) => call.headers.get("authorization")), [TOKEN, TOKEN]);
    assert.equal(json(page.bridge.ready()).orgSlug, "zenith");
  });

  it("goes on using its own references when the page replaces the built-ins", async () => {
    const page = await signedInPage();
    const text = Response.prototype.text;
    page.run(`
      window.fetch = function () { throw new Error("the page's fetch"); };
      JSON.parse = function () { return [{ id: "forged" }]; };
      JSON.stringify = function () { return "forged"; };
      Array.isArray = function () { return false; };
      String.prototype.trim = function () { return "query { forged }"; };
      Object.prototype.hasOwnProperty = function () { return true; };
      Reflect.apply = function () { throw new Error("the page's apply"); };
      RegExp.prototype.exec = function () { return null; };
      Response.prototype.text = async function () { return "{}"; };
    `);
    try {
      const results = await runJobs(page, [job("a"), { id: "b", query: "query { mutation }" }]);
      assert.deepEqual(results, [
        { id: "a", ok: true, status: 200, data: { viewer: { name: "Dispatch" } } },
        { id: "b", ok: false, errors: [{ message: "Refused by Vantrelle Desktop: it mentions mutation or subscription." }] },
      ]);
      assert.equal(page.sent().length, 1);
      assert.equal(page.sent()[0].url, ENDPOINT);
    } finally {
      // Response.prototype is Node's own, shared with this test process.
      Response.prototype.text = text;
    }
  });
});

describe("answers", () => {
  const long = "x".repeat(400);
  const cases = [
    { name: "data", answer: () => okAnswer(), want: { ok: true, status: 200, data: { viewer: { name: "Dispatch" } } } },
    {
      name: "data with errors",
      answer: () => reply({ data: { a: 1 }, errors: [{ message: "partly" }] }),
      want: { ok: false, status: 200, data: { a: 1 }, errors: [{ message: "partly" }] },
    },
    {
      name: "errors without a message, at most five",
      answer: () => reply({ errors: [{}, null, { message: null }, { message: "four" }, { message: 5 }, { message: "six" }] }),
      want: {
        ok: false,
        status: 200,
        errors: [{ message: "Unknown error" }, { message: "Unknown error" }, { message: "Unknown error" }, { message: "four" }, { message: "5" }],
      },
    },
    {
      name: "a message of 400 units",
      answer: () => reply({ errors: [{ message: long }] }, 400),
      want: { ok: false, status: 400, errors: [{ message: `${"x".repeat(299)}\u2026` }] },
    },
    {
      name: "a message of exactly 300 units",
      answer: () => reply({ errors: [{ message: "y".repeat(300) }] }),
      want: { ok: false, status: 200, errors: [{ message: "y".repeat(300) }] },
    },
    {
      name: "a cut through an emoji",
      answer: () => reply({ errors: [{ message: `${"z".repeat(298)}\u{1F69A}tail${"z".repeat(100)}` }] }),
      want: { ok: false, status: 200, errors: [{ message: `${"z".repeat(298)}\u2026` }] },
    },
    {
      name: "a body that is not JSON",
      answer: () => reply("<html>maintenance</html>"),
      want: { ok: false, status: 200, errors: [{ message: "Quarro answered with something that is not GraphQL." }] },
    },
    {
      name: "a list",
      answer: () => reply([{ data: {} }]),
      want: { ok: false, status: 200, errors: [{ message: "Quarro answered with something that is not GraphQL." }] },
    },
    {
      name: "no data",
      answer: () => reply({ data: null }),
      want: { ok: false, status: 200, errors: [{ message: "Quarro answered without any data." }] },
    },
    { name: "data that is a list", answer: () => reply({ data: [1] }), want: { ok: false, status: 200, errors: [{ message: "Quarro answered without any data." }] } },
    { name: "a 401 without GraphQL errors", answer: () => reply("Unauthorized", 401), want: { ok: false, status: 401 } },
    { name: "a 500 with data", answer: () => reply({ data: { a: 1 } }, 500), want: { ok: false, status: 500, data: { a: 1 } } },
    {
      name: "a network failure",
      answer: () => {
        throw new TypeError("Load failed");
      },
      want: { ok: false, errors: [{ message: "Could not reach Quarro: Load failed" }] },
    },
    {
      name: "a failure without a message",
      answer: () => {
        throw "offline";
      },
      want: { ok: false, errors: [{ message: "Could not reach Quarro: offline" }] },
    },
    {
      name: "a failure with a long message",
      answer: () => {
        throw new Error(long);
      },
      want: { ok: false, errors: [{ message: `Could not reach Quarro: ${"x".repeat(299)}\u2026` }] },
    },
  ];
  for (const { name, answer, want } of cases) {
    it(`reads ${name}`, async () => {
      const page = await signedInPage();
      page.answer = answer;
      assert.deepEqual(await runJobs(page, [job("a")]), [{ id: "a", ...want }]);
    });
  }

  const quoting = [
    { name: "the whole header value", quote: (value) => `rejected header ${value}!` },
    { name: "the bare token", quote: (value) => `token ${value.replace(/^Bearer /, "")} expired` },
    { name: "the token twice", quote: (value) => `${value.slice(7)}/${value.slice(7)}` },
  ];
  for (const { name, quote } of quoting) {
    it(`redacts ${name} of the kept sign-in and of the run's own`, async () => {
      const page = await signedInPage();
      const renewed = "Bearer renewed.0123456789";
      page.answer = async (call) => {
        if (!call.fromBridge) return okAnswer();
        // Quarro's page renews its sign-in while the run waits on this answer.
        await page.call({ authorization: renewed });
        return reply({ errors: [{ message: `${quote(TOKEN)} ${quote(renewed)}` }] }, 401);
      };
      const [result] = await runJobs(page, [job("a")]);
      const message = result.errors[0].message;
      assert.equal(message.includes(BARE_TOKEN), false, message);
      assert.equal(message.includes("renewed.0123456789"), false, message);
      assert.match(message, /\[redacted\]/);
    });
  }

  it("leaves a short bare token in place but always redacts the whole value", async () => {
    const page = openPage();
    await page.call({ authorization: "Bearer abc1234", "x-organization-slug": "acme" });
    page.answer = () => reply({ errors: [{ message: "Bearer abc1234 and abc1234" }] });
    const [result] = await runJobs(page, [job("a")]);
    assert.equal(result.errors[0].message, "[redacted] and abc1234");
  });

  it("redacts before it clips, so a token at the cut is not left half", async () => {
    const page = await signedInPage();
    page.answer = () => reply({ errors: [{ message: `${"m".repeat(290)}${BARE_TOKEN}` }] });
    const [result] = await runJobs(page, [job("a")]);
    assert.equal(result.errors[0].message, `${"m".repeat(290)}[redacted]`);
  });

  it("redacts the sign-in from a failure to reach Quarro", async () => {
    const page = await signedInPage();
    page.answer = (call) => {
      throw new Error(`refused ${call.headers.get("authorization")}`);
    };
    const [result] = await runJobs(page, [job("a")]);
    assert.equal(result.errors[0].message, "Could not reach Quarro: refused [redacted]");
  });
});

describe("paging", () => {
  // A connection of `total` pages, one edge each, its cursor the page number.
  const paged = (total, { cursorOf = (n) => `c${n}`, fail = () => null } = {}) => (call) => {
    if (!call.fromBridge) return okAnswer();
    const at = call.variables.after ? Number(String(call.variables.after).slice(1)) + 1 : 1;
    const failed = fail(at);
    if (failed) return failed;
    return reply({
      data: { company: { loads: { edges: [{ node: { n: at } }], pageInfo: { hasNextPage: at < total, endCursor: cursorOf(at) } } } },
    });
  };
  const pageJob = (maxPages, variables) => job("p", { variables, page: { path: ["company", "loads"], cursorVariable: "after", maxPages } });
  const nodes = (result) => result.data?.company.loads.edges.map((edge) => edge.node.n);

  const cases = [
    { name: "every page of three", answer: paged(3), maxPages: 5, want: { ok: true, pages: 3, truncated: false, nodes: [1, 2, 3] } },
    { name: "at most 20 pages when asked for 50", answer: paged(30), maxPages: 50, want: { ok: true, pages: 20, truncated: true, nodes: [...Array(20).keys()].map((i) => i + 1) } },
    { name: "one page for maxPages 1.7", answer: paged(3), maxPages: 1.7, want: { ok: true, pages: 1, truncated: true, nodes: [1] } },
    { name: "a repeated cursor", answer: paged(5, { cursorOf: () => "c1" }), maxPages: 5, want: { ok: true, pages: 2, truncated: true, nodes: [1, 2] } },
    { name: "no cursor", answer: paged(5, { cursorOf: () => null }), maxPages: 5, want: { ok: true, pages: 1, truncated: true, nodes: [1] } },
    {
      name: "a failed second page",
      answer: paged(5, { fail: (at) => (at === 2 ? reply({ errors: [{ message: "Too many requests" }] }, 429) : null) }),
      maxPages: 5,
      want: { ok: false, status: 429, pages: 2, truncated: false, errors: [{ message: "Too many requests" }], nodes: undefined },
    },
    {
      name: "a failed first page",
      answer: () => reply("Bad gateway", 502),
      maxPages: 5,
      want: { ok: false, status: 502, pages: 1, truncated: false, nodes: undefined },
    },
    {
      name: "a second page without the connection",
      answer: paged(5, { fail: (at) => (at === 2 ? reply({ data: { company: null } }) : null) }),
      maxPages: 5,
      want: { ok: true, pages: 2, truncated: false, nodes: [1] },
    },
  ];
  for (const { name, answer, maxPages, want } of cases) {
    it(`reads ${name}`, async () => {
      const page = await signedInPage();
      page.answer = answer;
      const [result] = await runJobs(page, [pageJob(maxPages)]);
      const { nodes: wantNodes, ...rest } = want;
      for (const [key, value] of Object.entries(rest)) assert.deepEqual(result[key], value, key);
      assert.deepEqual(nodes(result), wantNodes);
      assert.equal(page.sent().length, result.pages);
    });
  }

  it("sends each next cursor and keeps the last page's pageInfo", async () => {
    const page = await signedInPage();
    page.answer = paged(3);
    const [result] = await runJobs(page, [pageJob(5, { first: 1 })]);
    assert.deepEqual(page.sent().map((call) => call.variables), [{ first: 1 }, { first: 1, after: "c1" }, { first: 1, after: "c2" }]);
    assert.deepEqual(result.data.company.loads.pageInfo, { hasNextPage: false, endCursor: "c3" });
    assert.deepEqual(Object.keys(result), ["id", "ok", "status", "data", "pages", "truncated"]);
  });

  it("stops at once when the job's own cursor is the one Quarro gives back", async () => {
    const page = await signedInPage();
    page.answer = () => reply({ data: { company: { loads: { edges: [], pageInfo: { hasNextPage: true, endCursor: "c0" } } } } });
    const [result] = await runJobs(page, [pageJob(5, { after: "c0" })]);
    assert.deepEqual([result.ok, result.pages, result.truncated], [true, 1, true]);
  });
});
