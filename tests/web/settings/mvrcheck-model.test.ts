import { describe, expect, it } from "vitest";
import {
  KEEP,
  checkOutcome,
  clientOption,
  headerWith,
  offersClientChoice,
  placeAttribution,
  placeBody,
  placeText,
  productDetails,
  productsBody,
  productsInUseUnknown,
  readMvrcheckCatalog,
  readMvrcheckConnection,
  secretEntry,
  startingChoices,
  startingClient,
  statusView,
  testOrderBody,
  tokenEntry,
  type MvrcheckConnection,
} from "@/settings/mvrcheck-model";

const ZONE = "America/Phoenix";

const LIVE = {
  apiKeyStored: true,
  maskedKey: "••••Q7aZ",
  keyStoredAt: "2026-03-05T21:07:00Z",
  keyStoredByName: "Olive Office",
  environment: "production",
  craName: "Stand-in Screening",
  clientName: "Stand-in Freight LLC",
  clientChosen: true,
  products: { STATE_MVR: "Instant MVR", CDLIS: "CDLIS Search", PSP: null },
  jobLocation: { city: "Phoenix", county: "Maricopa", state: "AZ" },
  orderingAvailable: true,
  webhookSecretSet: true,
  maskedWebhookSecret: "••••3kPw",
  webhookSecretSetByName: "Mona Manager",
};

const connection = (fields: Record<string, unknown>): MvrcheckConnection => readMvrcheckConnection(fields)!;

describe("how the connection reads", () => {
  const cases: { name: string; fields: Record<string, unknown>; tone: string; headline: string; connected: string | null; lines: string[] }[] = [
    {
      name: "nothing stored",
      fields: {},
      tone: "incomplete",
      headline: "Not connected to MVRcheck yet. Paste the API token below.",
      connected: null,
      lines: ["No API token stored.", "Until a token is stored, orders are placed in the MVRcheck portal and recorded here with their order number.", "No webhook secret yet."],
    },
    {
      name: "a key stored before the API was connected",
      fields: { apiKeyStored: true, maskedKey: "••••9f2c", message: "The stored key predates the API." },
      tone: "incomplete",
      headline: "The stored key predates the API.",
      connected: null,
      lines: [
        "A key ••••9f2c was stored before MVRcheck’s API was connected, and it has never been checked with MVRcheck. Store the API token below; it replaces the key.",
        "Until a token is stored, orders are placed in the MVRcheck portal and recorded here with their order number.",
        "No webhook secret yet.",
      ],
    },
    {
      name: "live and ordering",
      fields: LIVE,
      tone: "ready",
      headline: "Connected to MVRcheck.",
      connected: "Connected to MVRcheck — Live · CRA Stand-in Screening · ordering as Stand-in Freight LLC",
      lines: [
        "API token ••••Q7aZ, entered by Olive Office on Mar 5, 2026.",
        "State MVR: Instant MVR · CDLIS: CDLIS Search · PSP: not chosen.",
        "Job location: Phoenix, Maricopa County, AZ — sent with every order.",
        "Records are ordered from this app and billed to your MVRcheck account.",
        "Webhook secret ••••3kPw, set by Mona Manager.",
      ],
    },
    {
      name: "live without a client",
      fields: { ...LIVE, clientName: null, clientChosen: false, craName: null, keyStoredAt: null, keyStoredByName: null, maskedKey: null, products: {}, jobLocation: null, orderingAvailable: false },
      tone: "incomplete",
      headline: "Connected to MVRcheck.",
      connected: "Connected to MVRcheck — Live · no client chosen yet",
      lines: [
        "API token stored.",
        "State MVR: not chosen · CDLIS: not chosen · PSP: not chosen.",
        "No job location entered yet. MVRcheck may refuse an order without one.",
        "Records cannot be ordered from this app yet: no client is chosen.",
        "Webhook secret ••••3kPw, set by Mona Manager.",
      ],
    },
    {
      name: "a sandbox whose client has no product yet",
      fields: { ...LIVE, environment: "sandbox", products: {}, orderingAvailable: false, testOrderAvailable: false, webhookSecretSet: false },
      tone: "sandbox",
      headline: "Connected to MVRcheck’s sandbox.",
      connected: "Connected to MVRcheck — Sandbox · CRA Stand-in Screening · ordering as Stand-in Freight LLC",
      lines: [
        "API token ••••Q7aZ, entered by Olive Office on Mar 5, 2026.",
        "State MVR: not chosen · CDLIS: not chosen · PSP: not chosen.",
        "Job location: Phoenix, Maricopa County, AZ — sent with every order.",
        "A test order cannot be sent yet: no product is chosen.",
        "No webhook secret yet.",
      ],
    },
  ];
  it.each(cases)("$name", ({ fields, tone, headline, connected, lines }) => {
    const view = statusView(connection(fields), ZONE);
    expect(view).toMatchObject({ tone, headline, connectedLine: connected });
    expect(view.lines).toEqual(lines);
  });

  it("notes a sandbox, says when a test order can go, and reads a live one without ordering as incomplete", () => {
    const sandbox = statusView(connection({ ...LIVE, environment: "sandbox", testOrderAvailable: true }), ZONE);
    expect(sandbox.sandboxNote).toBe("Sandbox: test orders only, never a real person");
    expect(sandbox.lines).toContain("A test order can be sent from this card.");
    expect(statusView(connection({ ...LIVE, orderingAvailable: false }), ZONE)).toMatchObject({ tone: "incomplete", sandboxNote: null });
    expect(statusView(connection({ ...LIVE, orderingAvailable: false }), ZONE).lines).toContain("Records cannot be ordered from this app yet.");
  });

  it("reads defensively: a job location needs its city and state, and the webhook's values have defaults", () => {
    const read = connection({ jobLocation: { city: "Phoenix", state: " " }, webhookEvents: "order.completed", authorizationHeaderValue: 7, environment: "staging" });
    expect([read.jobLocation, read.environment, read.webhookEvents, read.authorizationHeaderValue]).toEqual([null, null, ["order.completed", "order.canceled"], "Bearer <secret>"]);
    expect(readMvrcheckConnection([])).toBeNull();
  });

  it.each([
    [{ city: "Phoenix", county: "Maricopa", state: "AZ" }, "Phoenix, Maricopa County, AZ"],
    [{ city: "New Orleans", county: "Orleans Parish", state: "LA" }, "New Orleans, Orleans Parish, LA"],
    [{ city: "Fairbanks", county: "Fairbanks North Star borough", state: "AK" }, "Fairbanks, Fairbanks North Star borough, AK"],
    [{ city: "Tucson", county: "Pima county", state: "AZ" }, "Tucson, Pima county, AZ"],
    [{ city: "Tucson", county: null, state: "AZ" }, "Tucson, AZ"],
  ])("places %j as %s", (place, text) => expect(placeText(place)).toBe(text));
});

describe("what the office types", () => {
  it.each([
    ["eyJhbGciOi.eyJzdWIiOi.c2lnbmF0dXJl", { apiKey: "eyJhbGciOi.eyJzdWIiOi.c2lnbmF0dXJl" }],
    ["  a_b-c.d.e  ", { apiKey: "a_b-c.d.e" }],
    ["eyJhbGciOi.eyJzd WIiOi.c2lnbmF0dXJl", "refused"],
    ["eyJhbGciOi.eyJzdWIiOi", "refused"],
    ["a.b.c.d", "refused"],
    ["a..c", "refused"],
    ["Bearer a.b.c", "refused"],
  ])("a token typed %j", (typed, want) => {
    const entry = tokenEntry(typed);
    if (want === "refused") expect(entry).toEqual({ problem: expect.stringContaining("That is not an MVRcheck API token.") });
    else expect(entry).toEqual(want);
  });

  const c23 = "x".repeat(23);
  it.each([
    ["", { secret: null }],
    ["   ", { secret: null }],
    [`Bearer ${c23}`, { problem: "A webhook secret must be at least 24 characters. Leave the box empty to have one generated." }],
    [`Bearer ${c23}y`, { secret: `${c23}y` }],
    [`bEARER ${c23}y`, { secret: `${c23}y` }],
    [`${c23}y`, { secret: `${c23}y` }],
    [`Bearer${c23}y`, { secret: `Bearer${c23}y` }],
    [`${c23} y`, { problem: "A webhook secret has no spaces in it. Paste it again, whole." }],
    [`Bearer  ${c23}y`, { problem: "A webhook secret has no spaces in it. Paste it again, whole." }],
  ])("a webhook secret typed %j", (typed, want) => expect(secretEntry(typed)).toEqual(want));

  it("puts the secret in the header's place, or after Bearer", () => {
    expect(headerWith("Bearer <secret>", "s3cr3t")).toBe("Bearer s3cr3t");
    expect(headerWith("Token <secret>", "s3cr3t")).toBe("Token s3cr3t");
    expect(headerWith("whatever", "s3cr3t")).toBe("Bearer s3cr3t");
  });

  it.each([
    [{ city: "", county: "", state: "" }, "Type the city and the two-letter state where the driver works for this fleet."],
    [{ city: " ", county: "Pima", state: "AZ" }, "Type the city where the driver works for this fleet."],
    [{ city: "Tucson", county: "", state: "" }, "The state is its two-letter code, for example AZ."],
    [{ city: "Tucson", county: "", state: "Ariz" }, "The state is its two-letter code, for example AZ."],
    [{ city: "Tucson", county: "", state: "A1" }, "The state is its two-letter code, for example AZ."],
  ])("a job location %j is refused", (entry, problem) => expect(placeBody(entry)).toEqual({ problem }));

  it("sends a job location with its white space collapsed and the state in capitals", () => {
    expect(placeBody({ city: "  South   Tucson ", county: " Pima\tCounty ", state: " az " })).toEqual({ city: "South Tucson", county: "Pima County", state: "AZ" });
  });

  it("says who entered or removed the job location", () => {
    expect(placeAttribution(connection({ ...LIVE, jobLocationSetByName: "Olive Office", jobLocationSetAt: "2026-03-05T21:07:00Z" }), ZONE)).toBe("Entered by Olive Office on Mar 5, 2026.");
    expect(placeAttribution(connection({ ...LIVE, jobLocation: null, jobLocationSetByName: "Mona Manager" }), ZONE)).toBe("Removed by Mona Manager.");
    expect(placeAttribution(connection(LIVE), ZONE)).toBeNull();
  });
});

describe("MVRcheck's lists", () => {
  it("reads clients and products, dropping those without a guid, with their defaults", () => {
    const catalog = readMvrcheckCatalog({
      clients: [{ guid: "c1", name: "Fleet", code: "FL" }, { guid: "c2", code: "OO" }, { guid: "c3" }, { name: "no guid" }],
      products: [{ guid: "p1", searchTypes: ["INSTANT_DRIVING"], suggestedFor: "STATE_MVR" }, { guid: "p2", name: "Bundle", searchTypes: ["A"], defaultSearchTypes: [], suggestedFor: "MVR" }, { name: "lost" }],
      productsLeftOut: 2.5,
    })!;
    expect(catalog.clients.map(clientOption)).toEqual(["Fleet (FL)", "OO", "A client with no name"]);
    expect(catalog.products.map((one) => [one.name, one.defaultSearchTypes, one.suggestedFor])).toEqual([
      ["A product with no name", ["INSTANT_DRIVING"], "STATE_MVR"],
      ["Bundle", [], null],
    ]);
    expect(catalog.productsLeftOut).toBe(0);
    expect(readMvrcheckCatalog({ productsLeftOut: 3 })!.productsLeftOut).toBe(3);
  });

  const product = (guid: string, name: string, searchTypes: string[], more: Record<string, unknown> = {}) => ({ guid, name, searchTypes, ...more });
  const catalog = readMvrcheckCatalog({
    clients: [{ guid: "c1", name: "Stand-in Freight LLC" }, { guid: "c2", name: "Owner-operators" }],
    products: [
      product("mvr", "Instant MVR", ["INSTANT_DRIVING"], { suggestedFor: "STATE_MVR" }),
      product("cdlis-a", "CDLIS Search", ["COMMERCIAL_DRIVERS_LICENSE"]),
      product("cdlis-b", "CDLIS Search", ["COMMERCIAL_DRIVERS_LICENSE"], { suggestedFor: "CDLIS" }),
      product("psp", "PSP Report", ["PSP_CRASH_INSPECTION"], { suggestedFor: "PSP" }),
    ],
  })!;

  it("starts the choices at the products in use, on keep where the name does not tell one, else at the suggested ones", () => {
    const inUse = connection({ ...LIVE, products: { STATE_MVR: "Instant MVR", CDLIS: "CDLIS Search", PSP: "Retired PSP" } });
    expect(startingChoices(catalog, inUse)).toEqual({ STATE_MVR: "mvr", CDLIS: KEEP, PSP: KEEP });
    expect(productsInUseUnknown(catalog, inUse)).toEqual([
      "CDLIS: “CDLIS Search” is the product in use, and MVRcheck lists more than one product by that name, so the one in use cannot be told apart here. It is kept as it is unless you choose another.",
      "PSP: “Retired PSP” is the product in use, but it is not in the list MVRcheck gave just now. It is kept as it is unless you choose another.",
    ]);
    expect(startingChoices(catalog, connection({ ...LIVE, products: { PSP: "PSP Report" } }))).toEqual({ STATE_MVR: "", CDLIS: "", PSP: "psp" });
    expect(startingChoices(catalog, connection({ ...LIVE, products: {} }))).toEqual({ STATE_MVR: "mvr", CDLIS: "cdlis-b", PSP: "psp" });
  });

  it("sends only the kinds that changed, a product on keep never, and refuses one not in the list", () => {
    const inUse = connection({ ...LIVE, products: { STATE_MVR: "Instant MVR", CDLIS: "CDLIS Search", PSP: "PSP Report" } });
    expect(productsBody(catalog, inUse, { STATE_MVR: "mvr", CDLIS: KEEP, PSP: "psp" })).toEqual({ problem: "There is nothing to save: each product is still the one in use. Choose another to change it." });
    expect(productsBody(catalog, inUse, { STATE_MVR: "mvr", CDLIS: "cdlis-a", PSP: "" })).toEqual({ products: { CDLIS: "cdlis-a", PSP: null } });
    expect(productsBody(catalog, inUse, { STATE_MVR: "gone", CDLIS: KEEP, PSP: "psp" })).toEqual({ problem: "Choose the State MVR product from the list MVRcheck gave." });
    expect(productsBody(catalog, inUse, { STATE_MVR: "psp", CDLIS: KEEP, PSP: "psp" })).toEqual({ problem: "Choose the State MVR product from the list MVRcheck gave." });
    // Suggested choices are a change from nothing in use.
    expect(productsBody(catalog, connection({ ...LIVE, products: {} }), startingChoices(catalog, connection({ ...LIVE, products: {} })))).toEqual({ products: { STATE_MVR: "mvr", CDLIS: "cdlis-b", PSP: "psp" } });
  });

  it("starts at the client in use, or the only one while none is chosen, and offers the choice only where there is one", () => {
    const one = readMvrcheckCatalog({ clients: [{ guid: "c1", name: "Stand-in Freight LLC" }] })!;
    const none = connection({ ...LIVE, clientName: null, clientChosen: false });
    expect([startingClient(catalog, connection(LIVE)), startingClient(catalog, none), startingClient(one, none)]).toEqual(["c1", "", "c1"]);
    expect([offersClientChoice(one, connection(LIVE)), offersClientChoice(one, none), offersClientChoice(catalog, connection(LIVE))]).toEqual([false, true, true]);
    expect(offersClientChoice(one, connection({ ...LIVE, clientName: "Gone LLC" }))).toBe(true);
    expect(offersClientChoice(readMvrcheckCatalog({})!, none)).toBe(false);
  });

  it.each([
    ["its default searches and the kind's own", { searchTypes: ["INSTANT_DRIVING", "SSN_TRACE", "CRIMINAL_COUNTY"], defaultSearchTypes: ["SSN_TRACE"] }, "Every order runs: ssn trace, state driving record · offers, never ordered from here: criminal county."],
    ["no search of its own", { searchTypes: ["INSTANT_DRIVING", "SSN_TRACE"], defaultSearchTypes: [] }, "No search of it runs on its own · offers, never ordered from here: ssn trace."],
    ["searches not said", { searchTypes: [] }, "MVRcheck did not say which searches it runs."],
    ["the SSN for this kind", { searchTypes: ["INSTANT_DRIVING"], needsSsnFor: { STATE_MVR: true } }, "Every order runs: state driving record · needs his Social Security number."],
    ["the SSN in general", { searchTypes: ["INSTANT_DRIVING"], needsSsn: true }, "Every order runs: state driving record · needs his Social Security number."],
    ["the SSN for another kind", { searchTypes: ["INSTANT_DRIVING"], needsSsnFor: { PSP: true } }, "Every order runs: state driving record."],
  ])("describes a product with %s", (_name, fields, text) => {
    const read = readMvrcheckCatalog({ products: [{ guid: "p", name: "P", ...fields }] })!.products[0];
    expect(productDetails(read, "STATE_MVR")).toBe(text);
  });
});

describe("the answers of the checks and test orders", () => {
  it.each([
    [{ checkedOk: true }, { text: "MVRcheck accepted the token just now.", tone: "success" }],
    [{ checkedOk: false, checkProblem: " The token was revoked. " }, { text: "The token was revoked.", tone: "warning" }],
    [{ checkedOk: false }, { text: "MVRcheck did not accept the stored token. Store a new one from the Tokens tab of the developer portal.", tone: "warning" }],
    [{ checkedOk: "yes" }, { text: "The server did not say whether MVRcheck accepted the token. Reload the page and check again.", tone: "warning" }],
    [null, { text: "The server did not say whether MVRcheck accepted the token. Reload the page and check again.", tone: "warning" }],
  ])("a check answered %j", (answer, outcome) => expect(checkOutcome(answer)).toEqual(outcome));

  it("sends a test order only on a sandbox, for a kind with a saved product", () => {
    const sandbox = connection({ ...LIVE, environment: "sandbox" });
    expect(testOrderBody(sandbox, "CDLIS", "records")).toEqual({ orderType: "CDLIS", applicant: "records" });
    expect(testOrderBody(sandbox, "PSP", "clean")).toEqual({ problem: "Choose which product to test. Only one chosen and saved above can be ordered." });
    expect(testOrderBody(sandbox, "", "clean")).toEqual({ problem: "Choose which product to test. Only one chosen and saved above can be ordered." });
    expect(testOrderBody(connection(LIVE), "CDLIS", "clean")).toEqual({ problem: expect.stringContaining("A test order is sent with a sandbox token only.") });
  });
});
