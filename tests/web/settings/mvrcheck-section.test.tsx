// @vitest-environment jsdom
// The MVRcheck card against a small fake of the service's MVRcheck settings: what each part
// sends, where it reports, and that what the office types as a secret is never shown back.
import { afterEach, describe, expect, it, vi } from "vitest";
import { MvrcheckSection } from "@/settings/mvrcheck-section";
import { json, type SeenRequest } from "../fakes";
import { unmount, until } from "../harness";
import { buttonIn, enter, fieldIn, press, section, sectionText, show, submitIn } from "./settings-harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/settings" }));

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJmbGVldCJ9.c2lnbmF0dXJlUTdhWg";
const SECRET = "whsec_0123456789abcdefghijKLMN";

const PRODUCTS: Record<string, { guid: string; name: string; searchTypes: string[]; suggestedFor?: string }[]> = {
  c1: [
    { guid: "mvr", name: "Instant MVR", searchTypes: ["INSTANT_DRIVING"], suggestedFor: "STATE_MVR" },
    { guid: "cdlis-a", name: "CDLIS Search", searchTypes: ["COMMERCIAL_DRIVERS_LICENSE"] },
    { guid: "cdlis-b", name: "CDLIS Search", searchTypes: ["COMMERCIAL_DRIVERS_LICENSE"] },
  ],
  c2: [
    { guid: "oo-mvr", name: "Owner MVR", searchTypes: ["INSTANT_DRIVING"], suggestedFor: "STATE_MVR" },
    { guid: "oo-psp", name: "Owner PSP", searchTypes: ["PSP_CRASH_INSPECTION"], suggestedFor: "PSP" },
  ],
};
const CLIENTS = [
  { guid: "c1", name: "Stand-in Freight LLC", code: "SIF" },
  { guid: "c2", name: "Owner-operators", code: "OO" },
];

type Fields = Record<string, unknown> & { products: Record<string, string | null> };

function liveConnection(): Fields {
  return {
    apiKeyStored: true,
    maskedKey: "••••Q7aZ",
    keyStoredAt: "2026-03-05T21:07:00Z",
    keyStoredByName: "Olive Office",
    environment: "production",
    clientName: "Stand-in Freight LLC",
    clientChosen: true,
    products: { STATE_MVR: "Instant MVR", CDLIS: "CDLIS Search", PSP: null },
    jobLocation: { city: "Phoenix", county: "Maricopa", state: "AZ" },
    orderingAvailable: true,
    webhookSecretSet: false,
    webhookUrl: "https://fleet.example.com/api/v1/webhooks/mvrcheck",
  };
}

/** The service's MVRcheck paths over `fields`; `answers` replaces an answer by method and path. */
function mvrcheckService(fields: Fields, answers: Record<string, () => Response> = {}) {
  const guidOf = (client: string | undefined) => CLIENTS.find((one) => one.name === client)?.guid;
  return (request: SeenRequest) => {
    const path = request.path;
    if (!path.startsWith("/settings/mvrcheck") && !path.startsWith("/mvr-orders")) return undefined;
    const own = answers[`${request.method} ${path}`];
    if (own) return own();
    const body = (request.body ?? {}) as Record<string, unknown>;
    switch (`${request.method} ${path}`) {
      case "GET /settings/mvrcheck":
        return json(fields);
      case "PUT /settings/mvrcheck":
        Object.assign(fields, { apiKeyStored: true, maskedKey: `••••${String(body.apiKey).slice(-4)}`, environment: "production" });
        return json(fields);
      case "GET /settings/mvrcheck/catalog":
        return json({ clients: CLIENTS, products: PRODUCTS[guidOf(fields.clientName as string) ?? ""] ?? [] });
      case "PUT /settings/mvrcheck/account":
        if (body.clientGuid) Object.assign(fields, { clientName: CLIENTS.find((one) => one.guid === body.clientGuid)!.name, products: { STATE_MVR: null, CDLIS: null, PSP: null } });
        else {
          const list = PRODUCTS[guidOf(fields.clientName as string)!];
          for (const [kind, guid] of Object.entries(body.products as Record<string, string | null>)) fields.products[kind] = guid === null ? null : list.find((one) => one.guid === guid)!.name;
        }
        return json(fields);
      case "PUT /settings/mvrcheck/job-location":
        fields.jobLocation = body.city ? { ...body } : null;
        return json({ ...fields, jobLocationSetByName: "Olive Office" });
      case "POST /settings/mvrcheck/webhook-secret":
        Object.assign(fields, { webhookSecretSet: true, maskedWebhookSecret: "••••KLMN" });
        return json({ ...fields, secret: (body.secret as string | undefined) ?? SECRET, source: body.secret ? "pasted" : "generated" });
      case "POST /mvr-orders/test-order":
        return json({ id: "m9", providerOrderId: "SBX-7001" }, 201);
      default:
        return json({ message: `no route for ${request.method} ${path}` }, 404);
    }
  };
}

const card = () => section("settings-mvrcheck");
const cardText = () => sectionText("settings-mvrcheck");
const sent = (server: { seen: SeenRequest[] }, method: string, path: string) => server.seen.filter((one) => one.method === method && one.path === path).map((one) => one.body);

async function showCard(fields: Fields = liveConnection(), answers: Record<string, () => Response> = {}) {
  const shown = await show(<MvrcheckSection admin units={null} />, "manager", { override: mvrcheckService(fields, answers) });
  return { ...shown, fields };
}

describe("the MVRcheck card", () => {
  it("offers to try again when the connection cannot be read", async () => {
    let failing = true;
    const fields = liveConnection();
    await show(<MvrcheckSection admin units={null} />, "manager", {
      override: (request) => (failing && request.path === "/settings/mvrcheck" ? json({ message: "MVRcheck settings are down for maintenance." }, 503) : mvrcheckService(fields)(request)),
    });
    await until(() => expect(cardText()).toContain("MVRcheck settings are down for maintenance."));
    expect(cardText()).toContain("Where this fleet stands with MVRcheck could not be readNothing has been disconnected by that. Try again in a moment.");
    failing = false;
    await press(buttonIn(card(), "Try again"));
    await until(() => expect(cardText()).toContain("Connected to MVRcheck — Live · ordering as Stand-in Freight LLC"));
  });

  it("refuses a token of the wrong shape without sending it, and stores a right one that is then never shown", async () => {
    const { server } = await showCard();
    await until(() => expect(fieldIn(card(), "Replace the MVRcheck API token")).toBeTruthy());
    const box = fieldIn(card(), "Replace the MVRcheck API token");
    expect([box.type, box.getAttribute("autocomplete"), box.getAttribute("spellcheck")]).toEqual(["password", "off", "false"]);
    expect(buttonIn(card(), "Check and store the token").disabled).toBe(true);
    await enter(box, "eyJhbGciOi.eyJzd WIiOi.c2lnbmF0dXJl");
    await submitIn(card(), "Replace the MVRcheck API token");
    expect(cardText()).toContain("That is not an MVRcheck API token. It is a long string in three parts separated by dots");
    expect(sent(server, "PUT", "/settings/mvrcheck")).toEqual([]);

    await enter(box, ` ${TOKEN} `);
    await submitIn(card(), "Replace the MVRcheck API token");
    await until(() => expect(cardText()).toContain("MVRcheck accepted the token. It is stored sealed, and only its last four characters are shown again."));
    expect(sent(server, "PUT", "/settings/mvrcheck")).toEqual([{ apiKey: TOKEN }]);
    await until(() => expect(cardText()).toContain("API token ••••dhWg"));
    expect(fieldIn(card(), "Replace the MVRcheck API token").value).toBe("");
    expect(document.body.innerHTML).not.toContain(TOKEN);
  });

  it("says what the token check answered, in its own place", async () => {
    const answers: [Response | "unreachable", string][] = [
      [json({ checkedOk: true }), "MVRcheck accepted the token just now."],
      [json({ checkedOk: false, checkProblem: "MVRcheck says the token was revoked on Apr 2." }), "MVRcheck says the token was revoked on Apr 2."],
      [json({}), "The server did not say whether MVRcheck accepted the token. Reload the page and check again."],
      ["unreachable", "MVRcheck could not be asked just now."],
    ];
    const fields = liveConnection();
    let next: Response | "unreachable" = "unreachable";
    await show(<MvrcheckSection admin units={null} />, "manager", { override: (request) => (request.path === "/settings/mvrcheck/check" ? next : mvrcheckService(fields)(request)) });
    for (const [answer, sentence] of answers) {
      next = answer;
      await until(() => expect(buttonIn(card(), "Check connection").disabled).toBe(false));
      await press(buttonIn(card(), "Check connection"));
      await until(() => expect(buttonIn(card(), "Check connection").parentElement!.textContent).toContain(sentence));
    }
  });

  it("changes the client after asking, clears its products, reads the list again and saves only the products changed", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { server } = await showCard();
    await press(buttonIn(card(), "Read my clients and products from MVRcheck"));
    await until(() => expect(fieldIn(card(), "Order as this MVRcheck client").value).toBe("c1"));
    // The product in use shares its name with another: it is kept and not sent.
    expect(fieldIn(card(), "CDLIS").value).toBe("keep");
    expect(cardText()).toContain("CDLIS: “CDLIS Search” is the product in use, and MVRcheck lists more than one product by that name");
    expect(cardText()).toContain("MVRcheck lists no product for this client that runs a PSP crash and inspection history.");
    await submitIn(card(), "State MVR");
    expect(cardText()).toContain("There is nothing to save: each product is still the one in use. Choose another to change it.");
    expect(buttonIn(card(), "Order as this client").disabled).toBe(true);

    await enter(fieldIn(card(), "Order as this MVRcheck client"), "c2");
    await submitIn(card(), "Order as this MVRcheck client");
    expect(sent(server, "PUT", "/settings/mvrcheck/account")).toEqual([]);
    await submitIn(card(), "Order as this MVRcheck client");
    await until(() => expect(cardText()).toContain("The client is saved. Choose its products below, and save them."));
    expect(confirm).toHaveBeenLastCalledWith("The products are chosen per client. Changing the client clears all three, and nothing can be ordered from this app until they are chosen again.");
    await until(() => expect(fieldIn(card(), "PSP").value).toBe("oo-psp"));
    expect(server.count("GET", "/settings/mvrcheck/catalog")).toBe(2);
    expect(cardText()).toContain("State MVR: not chosen · CDLIS: not chosen · PSP: not chosen.");
    // Nothing in use: the suggested products are chosen, and say they are not saved.
    expect(fieldIn(card(), "State MVR").value).toBe("oo-mvr");
    expect(cardText()).toContain("Not saved yet: what is shown differs from what is stored.");
    await enter(fieldIn(card(), "PSP"), "");
    await submitIn(card(), "State MVR");
    await until(() => expect(cardText()).toContain("The products are saved."));
    expect(sent(server, "PUT", "/settings/mvrcheck/account")).toEqual([{ clientGuid: "c2" }, { products: { STATE_MVR: "oo-mvr" } }]);
    await until(() => expect(cardText()).toContain("State MVR: Owner MVR · CDLIS: not chosen · PSP: not chosen."));
    expect(cardText()).not.toContain("Not saved yet");
  });

  it("says when MVRcheck lists no client, and when the list cannot be read", async () => {
    let listed: Response = json({ message: "MVRcheck took too long to answer." }, 504);
    await showCard(liveConnection(), { "GET /settings/mvrcheck/catalog": () => listed });
    await press(buttonIn(card(), "Read my clients and products from MVRcheck"));
    await until(() => expect(cardText()).toContain("MVRcheck took too long to answer."));
    listed = json({ clients: [], products: [] });
    await press(buttonIn(card(), "Read my clients and products from MVRcheck"));
    await until(() => expect(cardText()).toContain("MVRcheck lists no client for this token. Ask MVRcheck support to attach your account to the application the token belongs to."));
    expect(buttonIn(card(), "Read the list again")).toBeTruthy();
  });

  it("saves the job location only once it changed, and removes it after asking", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const { server } = await showCard();
    await until(() => expect(fieldIn(card(), "City").value).toBe("Phoenix"));
    expect(buttonIn(card(), "Save the job location").disabled).toBe(true);
    await enter(fieldIn(card(), "City"), " Phoenix  ");
    expect(buttonIn(card(), "Save the job location").disabled).toBe(true);
    await enter(fieldIn(card(), "City"), "Tempe");
    await enter(fieldIn(card(), "State (two letters)"), "Arizona");
    expect(cardText()).toContain("Not saved yet.");
    await submitIn(card(), "City");
    expect(cardText()).toContain("The state is its two-letter code, for example AZ.");
    await enter(fieldIn(card(), "State (two letters)"), "az");
    await submitIn(card(), "City");
    await until(() => expect(cardText()).toContain("The job location is saved. Every order from now on carries it."));
    expect(cardText()).toContain("Job location: Tempe, Maricopa County, AZ — sent with every order.");
    expect(cardText()).toContain("Entered by Olive Office.");
    await press(buttonIn(card(), "Remove it"));
    await until(() => expect(cardText()).toContain("The job location is removed. Orders go to MVRcheck without one."));
    expect(confirm).toHaveBeenCalledWith("Orders will go to MVRcheck without a job location from now on, and MVRcheck may refuse them. Remove it?");
    expect(sent(server, "PUT", "/settings/mvrcheck/job-location")).toEqual([
      { city: "Tempe", county: "Maricopa", state: "AZ" },
      { city: "", county: "", state: "" },
    ]);
    expect(cardText()).toContain("No job location entered yet.");
    expect(fieldIn(card(), "City").value).toBe("");
  });

  it("shows a new webhook secret once at the top, as the whole header, and asks before replacing one", async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValue(true);
    const { server } = await showCard();
    await until(() => expect(cardText()).toContain("No webhook secret yet."));
    expect(cardText()).toContain("Delivery URIhttps://fleet.example.com/api/v1/webhooks/mvrcheck");
    expect(cardText()).toContain("Event Subscriptionsorder.completed, order.canceled");
    const box = fieldIn(card(), "Webhook secret (leave empty to have one generated)");
    expect(box.type).toBe("password");
    await enter(box, `Bearer ${"x".repeat(23)}`);
    await submitIn(card(), "Webhook secret (leave empty to have one generated)");
    expect(cardText()).toContain("A webhook secret must be at least 24 characters.");
    await enter(box, "");
    await press(buttonIn(card(), "Generate a webhook secret"));
    await until(() => expect(cardText()).toContain("Copy this into the Authorization Header box of the MVRcheck developer portal now."));
    const shown = card().querySelector<HTMLInputElement>('input[aria-label="Webhook Authorization Header"]')!;
    expect(shown.value).toBe(`Bearer ${SECRET}`);
    expect(card().firstElementChild!.nextElementSibling!.textContent).toContain("Copy this into the Authorization Header box");
    await press(buttonIn(card(), "Copy"));
    expect(writeText).toHaveBeenCalledWith(`Bearer ${SECRET}`);
    expect(cardText()).toContain("Copied.");
    await press(buttonIn(card(), "It is in the portal — hide it"));
    expect(document.body.innerHTML).not.toContain(SECRET);
    expect(cardText()).toContain("Webhook secret ••••KLMN.");

    // With a secret set, a pasted one is sent without the word Bearer, once the user agrees.
    const pasted = "p".repeat(24);
    await enter(box, `bearer ${pasted}`);
    expect(buttonIn(card(), "Use this secret")).toBeTruthy();
    await submitIn(card(), "Webhook secret (leave empty to have one generated)");
    expect(confirm).toHaveBeenCalledTimes(1);
    await submitIn(card(), "Webhook secret (leave empty to have one generated)");
    await until(() => expect(card().querySelector<HTMLInputElement>('input[aria-label="Webhook Authorization Header"]')?.value).toBe(`Bearer ${pasted}`));
    expect(sent(server, "POST", "/settings/mvrcheck/webhook-secret")).toEqual([{}, { secret: pasted }]);
    expect(confirm).toHaveBeenLastCalledWith(expect.stringContaining("Notices MVRcheck sends with the current secret will be refused"));
  });

  it("says so when the secret's answer does not carry it, and when the server has no public address", async () => {
    const fields = { ...liveConnection(), webhookUrl: null };
    await showCard(fields, { "POST /settings/mvrcheck/webhook-secret": () => json({ ...fields, webhookSecretSet: true }) });
    await until(() => expect(cardText()).toContain("This server has no public web address (APP_PUBLIC_URL), so there is no Delivery URI to give MVRcheck."));
    await press(buttonIn(card(), "Generate a webhook secret"));
    await until(() => expect(cardText()).toContain("The secret was replaced, but the answer did not carry it, so it cannot be shown. Generate another one."));
  });

  it("sends a test order on a sandbox token only, and links to it on Driving records", async () => {
    await showCard();
    await until(() => expect(cardText()).toContain("Results by webhook"));
    expect(cardText()).not.toContain("Send a test order");
    unmount();

    const fields = { ...liveConnection(), environment: "sandbox", testOrderAvailable: true, jobLocation: null };
    const { server } = await showCard(fields);
    await until(() => expect(cardText()).toContain("With no job location entered above, it carries Phoenix, Maricopa County, AZ: a test applicant’s job is nobody’s."));
    expect(cardText()).toContain("Sandbox: test orders only, never a real person");
    expect([...fieldIn(card(), "Product").options].map((one) => one.textContent)).toEqual(["State MVR — Instant MVR", "CDLIS — every state — CDLIS Search"]);
    await enter(fieldIn(card(), "Product"), "CDLIS");
    await enter(fieldIn(card(), "Test applicant"), "records");
    await submitIn(card(), "Product");
    await until(() => expect(cardText()).toContain("The test order went to MVRcheck’s sandbox as order SBX-7001. Its canned result is read like a real one and listed on Driving records, attached to nobody."));
    expect(sent(server, "POST", "/mvr-orders/test-order")).toEqual([{ orderType: "CDLIS", applicant: "records" }]);
    const link = [...card().querySelectorAll("a")].find((one) => one.textContent === "Open it on Driving records")!;
    expect(link.getAttribute("href")).toBe("/mvr?order=m9");
  });
});
