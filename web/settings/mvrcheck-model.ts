// The carrier's MVRcheck account, through which driving records are ordered: what the
// service says of the connection and of MVRcheck's lists of clients and products, how
// the card words them, and the checks of what the office types before it is sent.

import { ORDER_TYPES, ORDER_TYPE_LABELS, SANDBOX_HEADLINE, type OrderType } from "@/hiring/mvr-model";
import { asRecord, idOf, readEach, trimmedOf, type Json } from "@/shell/answer-records";
import { formatLocalDate } from "@/shell/formats";

export type Kind = OrderType;
export const KINDS = ORDER_TYPES;

export const KIND_SHORT: Record<Kind, string> = { STATE_MVR: "State MVR", CDLIS: "CDLIS", PSP: "PSP" };
export const KIND_LONG: Record<Kind, string> = ORDER_TYPE_LABELS;

/** The search each kind of record needs a product to run. */
export const KIND_SEARCH: Record<Kind, string> = {
  STATE_MVR: "INSTANT_DRIVING",
  CDLIS: "COMMERCIAL_DRIVERS_LICENSE",
  PSP: "PSP_CRASH_INSPECTION",
};

const SEARCH_NAMES: Record<string, string> = {
  INSTANT_DRIVING: "state driving record",
  COMMERCIAL_DRIVERS_LICENSE: "CDLIS search",
  PSP_CRASH_INSPECTION: "PSP crash and inspection history",
};

export function searchName(code: string): string {
  return SEARCH_NAMES[code] ?? code.toLowerCase().replaceAll("_", " ");
}

const DEFAULT_EVENTS = ["order.completed", "order.canceled"];
const DEFAULT_HEADER = "Bearer <secret>";

export interface JobLocation {
  city: string;
  county: string | null;
  state: string;
}

export interface MvrcheckConnection {
  apiKeyStored: boolean;
  maskedKey: string | null;
  keyStoredAt: string | null;
  keyStoredByName: string | null;
  webhookSecretSet: boolean;
  maskedWebhookSecret: string | null;
  webhookSecretSetAt: string | null;
  webhookSecretSetByName: string | null;
  /** The Delivery URI; none when the server has no public address. */
  webhookUrl: string | null;
  secretHeaders: string[];
  environment: "sandbox" | "production" | null;
  craName: string | null;
  clientName: string | null;
  clientChosen: boolean;
  /** The name of the product in use for each kind, or null. */
  products: Record<Kind, string | null>;
  jobLocation: JobLocation | null;
  jobLocationSetAt: string | null;
  jobLocationSetByName: string | null;
  orderingAvailable: boolean;
  testOrderAvailable: boolean;
  webhookEvents: string[];
  authorizationHeaderValue: string;
  /** The service's own sentence, in place of the headline. */
  message: string | null;
}

const texts = (value: unknown): string[] => readEach(value, trimmedOf);

function readJobLocation(value: unknown): JobLocation | null {
  const fields = asRecord(value);
  const city = trimmedOf(fields?.city);
  const state = trimmedOf(fields?.state);
  return city && state ? { city, county: trimmedOf(fields?.county), state } : null;
}

/** GET /settings/mvrcheck and the answers of its saves; null when the answer is not a record. */
export function readMvrcheckConnection(answer: unknown): MvrcheckConnection | null {
  const fields = asRecord(answer);
  if (!fields) return null;
  const products = asRecord(fields.products) ?? {};
  const events = texts(fields.webhookEvents);
  const environment = fields.environment === "sandbox" || fields.environment === "production" ? fields.environment : null;
  return {
    apiKeyStored: fields.apiKeyStored === true,
    maskedKey: trimmedOf(fields.maskedKey),
    keyStoredAt: trimmedOf(fields.keyStoredAt),
    keyStoredByName: trimmedOf(fields.keyStoredByName),
    webhookSecretSet: fields.webhookSecretSet === true,
    maskedWebhookSecret: trimmedOf(fields.maskedWebhookSecret),
    webhookSecretSetAt: trimmedOf(fields.webhookSecretSetAt),
    webhookSecretSetByName: trimmedOf(fields.webhookSecretSetByName),
    webhookUrl: trimmedOf(fields.webhookUrl),
    secretHeaders: texts(fields.secretHeaders),
    environment,
    craName: trimmedOf(fields.craName),
    clientName: trimmedOf(fields.clientName),
    clientChosen: fields.clientChosen === true,
    products: { STATE_MVR: trimmedOf(products.STATE_MVR), CDLIS: trimmedOf(products.CDLIS), PSP: trimmedOf(products.PSP) },
    jobLocation: readJobLocation(fields.jobLocation),
    jobLocationSetAt: trimmedOf(fields.jobLocationSetAt),
    jobLocationSetByName: trimmedOf(fields.jobLocationSetByName),
    orderingAvailable: fields.orderingAvailable === true,
    testOrderAvailable: fields.testOrderAvailable === true,
    webhookEvents: events.length ? events : DEFAULT_EVENTS,
    authorizationHeaderValue: trimmedOf(fields.authorizationHeaderValue) ?? DEFAULT_HEADER,
    message: trimmedOf(fields.message),
  };
}

/** A token is stored and MVRcheck has said which environment it belongs to. */
export const isConnected = (connection: MvrcheckConnection): boolean => connection.apiKeyStored && connection.environment !== null;
export const onSandbox = (connection: MvrcheckConnection): boolean => connection.apiKeyStored && connection.environment === "sandbox";
export const clientIsChosen = (connection: MvrcheckConnection): boolean => connection.clientChosen || connection.clientName !== null;
export const productsInUse = (connection: MvrcheckConnection): Kind[] => KINDS.filter((kind) => connection.products[kind] !== null);

export type Tone = "ready" | "sandbox" | "incomplete";

export function toneOf(connection: MvrcheckConnection): Tone {
  if (!isConnected(connection)) return "incomplete";
  if (connection.environment === "sandbox") return "sandbox";
  return connection.orderingAvailable ? "ready" : "incomplete";
}

/** "{city}, {county} County, {state}"; a county that already says what it is stays as it is. */
export function placeText(place: JobLocation): string {
  const county = place.county ? (/(county|parish|borough)$/i.test(place.county) ? place.county : `${place.county} County`) : null;
  return [place.city, county, place.state].filter(Boolean).join(", ");
}

/** "{verb} by {name} on {date}" with the parts that are known; null when neither is. */
function byOn(verb: string, name: string | null, at: string | null, zone?: string): string | null {
  if (!name && !at) return null;
  return `${verb}${name ? ` by ${name}` : ""}${at ? ` on ${formatLocalDate(at, zone)}` : ""}`;
}

/** ": no client is chosen", ": no product is chosen", or nothing. */
function missingForOrders(connection: MvrcheckConnection): string {
  if (!clientIsChosen(connection)) return ": no client is chosen";
  return productsInUse(connection).length === 0 ? ": no product is chosen" : "";
}

export interface StatusView {
  tone: Tone;
  headline: string;
  /** "Connected to MVRcheck — Live · CRA … · ordering as …", when connected. */
  connectedLine: string | null;
  sandboxNote: string | null;
  lines: string[];
}

export function statusView(connection: MvrcheckConnection, zone?: string): StatusView {
  const connected = isConnected(connection);
  const sandbox = connection.environment === "sandbox";
  const headline = connection.message ?? (connected ? (sandbox ? "Connected to MVRcheck’s sandbox." : "Connected to MVRcheck.") : "Not connected to MVRcheck yet. Paste the API token below.");

  let connectedLine: string | null = null;
  if (connected) {
    const client = clientIsChosen(connection) ? ` · ordering as ${connection.clientName ?? "a client with no name"}` : " · no client chosen yet";
    connectedLine = `Connected to MVRcheck — ${sandbox ? "Sandbox" : "Live"}${connection.craName ? ` · CRA ${connection.craName}` : ""}${client}`;
  }

  const lines: string[] = [];
  if (!connection.apiKeyStored) lines.push("No API token stored.");
  else if (!connected) {
    lines.push(
      `A key ${connection.maskedKey ? `${connection.maskedKey} ` : ""}was stored before MVRcheck’s API was connected, and it has never been checked with MVRcheck. Store the API token below; it replaces the key.`,
    );
  } else {
    const entered = byOn("entered", connection.keyStoredByName, connection.keyStoredAt, zone);
    lines.push(`API token ${connection.maskedKey ?? "stored"}${entered ? `, ${entered}` : ""}.`);
  }
  if (connected) {
    lines.push(`${KINDS.map((kind) => `${KIND_SHORT[kind]}: ${connection.products[kind] ?? "not chosen"}`).join(" · ")}.`);
    lines.push(connection.jobLocation ? `Job location: ${placeText(connection.jobLocation)} — sent with every order.` : "No job location entered yet. MVRcheck may refuse an order without one.");
  }
  const tone = toneOf(connection);
  if (!connected) lines.push("Until a token is stored, orders are placed in the MVRcheck portal and recorded here with their order number.");
  else if (tone === "ready") lines.push("Records are ordered from this app and billed to your MVRcheck account.");
  else if (sandbox) lines.push(connection.testOrderAvailable ? "A test order can be sent from this card." : `A test order cannot be sent yet${missingForOrders(connection)}.`);
  else lines.push(`Records cannot be ordered from this app yet${missingForOrders(connection)}.`);
  if (connection.webhookSecretSet) {
    const set = byOn("set", connection.webhookSecretSetByName, connection.webhookSecretSetAt, zone);
    lines.push(`Webhook secret ${connection.maskedWebhookSecret ?? "set"}${set ? `, ${set}` : ""}.`);
  } else lines.push("No webhook secret yet.");

  return { tone, headline, connectedLine, sandboxNote: connected && sandbox ? SANDBOX_HEADLINE : null, lines };
}

// The check of the stored token.

export const CHECK_TEXTS = {
  accepted: "MVRcheck accepted the token just now.",
  refused: "MVRcheck did not accept the stored token. Store a new one from the Tokens tab of the developer portal.",
  unsaid: "The server did not say whether MVRcheck accepted the token. Reload the page and check again.",
  failed: "MVRcheck could not be asked just now.",
} as const;

/** What the answer of POST /settings/mvrcheck/check says, and how loudly. */
export function checkOutcome(answer: unknown): { text: string; tone: "success" | "warning" } {
  const fields = asRecord(answer);
  if (fields?.checkedOk === true) return { text: CHECK_TEXTS.accepted, tone: "success" };
  if (fields?.checkedOk === false) return { text: trimmedOf(fields.checkProblem) ?? CHECK_TEXTS.refused, tone: "warning" };
  return { text: CHECK_TEXTS.unsaid, tone: "warning" };
}

// The API token.

const TOKEN_SHAPE = /^[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+$/;

export const NOT_A_TOKEN =
  "That is not an MVRcheck API token. It is a long string in three parts separated by dots — copy the whole of it from the Tokens tab of your application in the MVRcheck (TazWorks) developer portal, with no spaces.";

/** The token to send, or the sentence that refuses what was typed. */
export function tokenEntry(typed: string): { apiKey: string } | { problem: string } {
  const apiKey = typed.trim();
  return TOKEN_SHAPE.test(apiKey) ? { apiKey } : { problem: NOT_A_TOKEN };
}

// MVRcheck's lists for the token: its clients, and the products of the chosen client.

export interface CatalogClient {
  guid: string;
  name: string;
  code: string | null;
}

export interface CatalogProduct {
  guid: string;
  name: string;
  searchTypes: string[];
  defaultSearchTypes: string[];
  suggestedFor: Kind | null;
  needsSsn: boolean;
  needsSsnFor: Partial<Record<Kind, boolean>>;
}

export interface MvrcheckCatalog {
  clients: CatalogClient[];
  products: CatalogProduct[];
  /** How many products the service left out as unreadable. */
  productsLeftOut: number;
}

function readClient(value: unknown): CatalogClient | null {
  const fields = asRecord(value);
  const guid = idOf(fields?.guid);
  if (!fields || !guid) return null;
  const code = trimmedOf(fields.code);
  return { guid, name: trimmedOf(fields.name) ?? code ?? "A client with no name", code };
}

function readProduct(value: unknown): CatalogProduct | null {
  const fields = asRecord(value);
  const guid = idOf(fields?.guid);
  if (!fields || !guid) return null;
  const searchTypes = texts(fields.searchTypes);
  const perKind: Json = asRecord(fields.needsSsnFor) ?? {};
  const needsSsnFor: Partial<Record<Kind, boolean>> = {};
  for (const kind of KINDS) if (typeof perKind[kind] === "boolean") needsSsnFor[kind] = perKind[kind] as boolean;
  return {
    guid,
    name: trimmedOf(fields.name) ?? "A product with no name",
    searchTypes,
    defaultSearchTypes: Array.isArray(fields.defaultSearchTypes) ? texts(fields.defaultSearchTypes) : searchTypes,
    suggestedFor: KINDS.find((kind) => kind === fields.suggestedFor) ?? null,
    needsSsn: fields.needsSsn === true,
    needsSsnFor,
  };
}

/** GET /settings/mvrcheck/catalog; null when the answer is not a record. */
export function readMvrcheckCatalog(answer: unknown): MvrcheckCatalog | null {
  const fields = asRecord(answer);
  if (!fields) return null;
  const leftOut = fields.productsLeftOut;
  return {
    clients: readEach(fields.clients, readClient),
    products: readEach(fields.products, readProduct),
    productsLeftOut: typeof leftOut === "number" && Number.isInteger(leftOut) && leftOut > 0 ? leftOut : 0,
  };
}

/** "{name} ({code})", or the name alone when the code is missing or the same. */
export function clientOption(client: CatalogClient): string {
  return client.code && client.code !== client.name ? `${client.name} (${client.code})` : client.name;
}

/** The products that run the search a kind needs. */
export function productsFor(catalog: MvrcheckCatalog, kind: Kind): CatalogProduct[] {
  return catalog.products.filter((product) => product.searchTypes.includes(KIND_SEARCH[kind]));
}

/** The guid of the client in use, when exactly one client of the list has its name. */
function clientInUse(catalog: MvrcheckCatalog, connection: MvrcheckConnection): string | null {
  const named = catalog.clients.filter((client) => client.name === connection.clientName);
  return connection.clientName && named.length === 1 ? named[0].guid : null;
}

/** The client the choice starts at: the one in use, or the only one while none is chosen; "" for none. */
export function startingClient(catalog: MvrcheckCatalog, connection: MvrcheckConnection): string {
  const inUse = clientInUse(catalog, connection);
  if (inUse) return inUse;
  return !clientIsChosen(connection) && catalog.clients.length === 1 ? catalog.clients[0].guid : "";
}

/** The stored client as a choice of the list, or null when none is chosen or it cannot be told. */
export function storedClient(catalog: MvrcheckCatalog, connection: MvrcheckConnection): string | null {
  return clientIsChosen(connection) ? clientInUse(catalog, connection) : null;
}

/** Whether the client form is offered: more than one client, none chosen, or the one in use is not listed. */
export function offersClientChoice(catalog: MvrcheckCatalog, connection: MvrcheckConnection): boolean {
  if (catalog.clients.length === 0) return false;
  return catalog.clients.length > 1 || !clientIsChosen(connection) || !catalog.clients.some((client) => client.name === connection.clientName);
}

export const needsClientConfirmation = (connection: MvrcheckConnection): boolean => clientIsChosen(connection) && productsInUse(connection).length > 0;

/** A product choice: a product's guid, "" for "not ordered from this app", or "keep" the one in use. */
export type ProductChoice = string;
export const KEEP = "keep";

/** What is stored, as a choice: the product of its name when exactly one has it, "" for none, else keep. */
function storedChoice(catalog: MvrcheckCatalog, connection: MvrcheckConnection, kind: Kind): ProductChoice {
  const name = connection.products[kind];
  if (name === null) return "";
  const named = productsFor(catalog, kind).filter((product) => product.name === name);
  return named.length === 1 ? named[0].guid : KEEP;
}

export function storedChoices(catalog: MvrcheckCatalog, connection: MvrcheckConnection): Record<Kind, ProductChoice> {
  return { STATE_MVR: storedChoice(catalog, connection, "STATE_MVR"), CDLIS: storedChoice(catalog, connection, "CDLIS"), PSP: storedChoice(catalog, connection, "PSP") };
}

/** Where the product choices start: what is stored, or, while no kind has a product yet, the suggested ones. */
export function startingChoices(catalog: MvrcheckCatalog, connection: MvrcheckConnection): Record<Kind, ProductChoice> {
  const stored = storedChoices(catalog, connection);
  if (productsInUse(connection).length > 0) return stored;
  const suggested = (kind: Kind) => productsFor(catalog, kind).find((product) => product.suggestedFor === kind)?.guid ?? "";
  return { STATE_MVR: suggested("STATE_MVR"), CDLIS: suggested("CDLIS"), PSP: suggested("PSP") };
}

/** The sentences for the kinds whose product in use the list cannot name. */
export function productsInUseUnknown(catalog: MvrcheckCatalog, connection: MvrcheckConnection): string[] {
  return KINDS.flatMap((kind) => {
    const name = connection.products[kind];
    if (name === null) return [];
    const count = productsFor(catalog, kind).filter((product) => product.name === name).length;
    if (count === 0) return [`${KIND_SHORT[kind]}: “${name}” is the product in use, but it is not in the list MVRcheck gave just now. It is kept as it is unless you choose another.`];
    if (count > 1) {
      return [`${KIND_SHORT[kind]}: “${name}” is the product in use, and MVRcheck lists more than one product by that name, so the one in use cannot be told apart here. It is kept as it is unless you choose another.`];
    }
    return [];
  });
}

export const productOption = (product: CatalogProduct, kind: Kind): string => `${product.name}${product.suggestedFor === kind ? " — suggested" : ""}`;

const searchList = (codes: readonly string[]) => codes.map(searchName).join(", ");

/** What ordering `product` for `kind` runs, what it offers besides, and whether it needs the SSN. */
export function productDetails(product: CatalogProduct, kind: Kind): string {
  const own = KIND_SEARCH[kind];
  const runs = [...new Set([...product.defaultSearchTypes, ...(product.searchTypes.includes(own) ? [own] : [])])];
  const parts: string[] = [];
  if (product.searchTypes.length === 0) parts.push("MVRcheck did not say which searches it runs");
  else if (product.defaultSearchTypes.length === 0) parts.push("No search of it runs on its own");
  else parts.push(`Every order runs: ${searchList(runs)}`);
  const others = product.searchTypes.filter((code) => !runs.includes(code));
  if (others.length) parts.push(`offers, never ordered from here: ${searchList(others)}`);
  if (product.needsSsnFor[kind] === true || product.needsSsn) parts.push("needs his Social Security number");
  return `${parts.join(" · ")}.`;
}

export const noProductFor = (kind: Kind): string => `MVRcheck lists no product for this client that runs a ${searchName(KIND_SEARCH[kind])}.`;

export function leftOutText(count: number): string | null {
  if (count <= 0) return null;
  return `MVRcheck lists ${count === 1 ? "one more product" : `${count} more products`} for this client that could not be read here, so the lists above may be missing one. If the product you need is not offered, tell whoever runs the server.`;
}

export function noProductsText(clientName: string | null, clientFormShown: boolean): string {
  return `MVRcheck lists no product for ${clientName ?? "this client"}. Ask MVRcheck support which products your account may order${clientFormShown ? ", or choose another client above" : ""}.`;
}

/** The kinds whose choice differs from what is stored, with what each is to become (null: not ordered). */
export function productChanges(catalog: MvrcheckCatalog, connection: MvrcheckConnection, choices: Record<Kind, ProductChoice>): Partial<Record<Kind, string | null>> {
  const stored = storedChoices(catalog, connection);
  const changes: Partial<Record<Kind, string | null>> = {};
  for (const kind of KINDS) {
    const choice = choices[kind];
    if (choice === KEEP || choice === stored[kind]) continue;
    changes[kind] = choice === "" ? null : choice;
  }
  return changes;
}

export const NOTHING_TO_SAVE = "There is nothing to save: each product is still the one in use. Choose another to change it.";

/** The body of the products' save, or the sentence that stops it. */
export function productsBody(catalog: MvrcheckCatalog, connection: MvrcheckConnection, choices: Record<Kind, ProductChoice>): { products: Partial<Record<Kind, string | null>> } | { problem: string } {
  for (const kind of KINDS) {
    const choice = choices[kind];
    if (choice !== KEEP && choice !== "" && !productsFor(catalog, kind).some((product) => product.guid === choice)) return { problem: `Choose the ${KIND_SHORT[kind]} product from the list MVRcheck gave.` };
  }
  const products = productChanges(catalog, connection, choices);
  return Object.keys(products).length ? { products } : { problem: NOTHING_TO_SAVE };
}

// The job location sent with every order.

export interface PlaceEntry {
  city: string;
  county: string;
  state: string;
}

const collapsed = (text: string) => text.replace(/\s+/g, " ").trim();

/** As the entry is compared and sent: runs of white space made one, the state in capitals. */
export function tidyPlace(entry: PlaceEntry): PlaceEntry {
  return { city: collapsed(entry.city), county: collapsed(entry.county), state: collapsed(entry.state).toUpperCase() };
}

export function storedPlace(connection: MvrcheckConnection): PlaceEntry {
  const place = connection.jobLocation;
  return tidyPlace({ city: place?.city ?? "", county: place?.county ?? "", state: place?.state ?? "" });
}

export function placeChanged(entry: PlaceEntry, connection: MvrcheckConnection): boolean {
  const typed = tidyPlace(entry);
  const stored = storedPlace(connection);
  return typed.city !== stored.city || typed.county !== stored.county || typed.state !== stored.state;
}

/** The entry to send, or the sentence that stops it. */
export function placeBody(entry: PlaceEntry): PlaceEntry | { problem: string } {
  const place = tidyPlace(entry);
  if (!place.city && !place.county && !place.state) return { problem: "Type the city and the two-letter state where the driver works for this fleet." };
  if (!place.city) return { problem: "Type the city where the driver works for this fleet." };
  if (!/^[A-Z]{2}$/.test(place.state)) return { problem: "The state is its two-letter code, for example AZ." };
  return place;
}

/** "Entered by … on …." while a location is stored, "Removed by … on …." after it was removed; null when nobody is known. */
export function placeAttribution(connection: MvrcheckConnection, zone?: string): string | null {
  const line = byOn(connection.jobLocation ? "Entered" : "Removed", connection.jobLocationSetByName, connection.jobLocationSetAt, zone);
  return line ? `${line}.` : null;
}

// The webhook secret.

/** The secret to send (null: have one generated), or the sentence that refuses what was typed. */
export function secretEntry(typed: string): { secret: string | null } | { problem: string } {
  let secret = typed.trim();
  if (/^bearer /i.test(secret)) secret = secret.slice("bearer ".length);
  if (secret === "") return { secret: null };
  if (/\s/.test(secret)) return { problem: "A webhook secret has no spaces in it. Paste it again, whole." };
  if ([...secret].length < 24) return { problem: "A webhook secret must be at least 24 characters. Leave the box empty to have one generated." };
  return { secret };
}

export function secretButton(typed: string, connection: MvrcheckConnection): string {
  if (typed.trim() !== "") return "Use this secret";
  return connection.webhookSecretSet ? "Replace the webhook secret" : "Generate a webhook secret";
}

/** The Authorization Header's whole value for a new secret. */
export function headerWith(value: string, secret: string): string {
  return value.includes("<secret>") ? value.replaceAll("<secret>", secret) : `Bearer ${secret}`;
}

// Test orders on a sandbox token.

export type TestApplicant = "clean" | "records";

/** MVRcheck's two published test applicants. */
export const TEST_APPLICANTS: Record<TestApplicant, string> = {
  clean: "Jordan MVRcheck Test Applicant — comes back clear",
  records: "Casey MVRcheck Test Applicant — comes back with records",
};

export const NO_TEST_PRODUCT = "Choose which product to test. Only one chosen and saved above can be ordered.";
export const NOT_SANDBOX = "A test order is sent with a sandbox token only. On a live token every order is about a real person, and MVRcheck bills it.";

/** The body of a test order, or the sentence that stops it. */
export function testOrderBody(connection: MvrcheckConnection, kind: Kind | "", applicant: TestApplicant): { orderType: Kind; applicant: TestApplicant } | { problem: string } {
  if (!onSandbox(connection)) return { problem: NOT_SANDBOX };
  if (kind === "" || connection.products[kind] === null) return { problem: NO_TEST_PRODUCT };
  return { orderType: kind, applicant };
}

export function testOrderPlace(connection: MvrcheckConnection): string {
  return connection.jobLocation
    ? `It carries this fleet’s job location, ${placeText(connection.jobLocation)}, as every live order does.`
    : "With no job location entered above, it carries Phoenix, Maricopa County, AZ: a test applicant’s job is nobody’s.";
}

/** The order a test order's answer names: its id and MVRcheck's number, either possibly missing. */
export function sentTestOrder(answer: unknown): { id: string | null; number: string | null } {
  const fields = asRecord(answer);
  return { id: idOf(fields?.id), number: idOf(fields?.providerOrderId) };
}

export function testOrderSentText(number: string | null): string {
  return `The test order went to MVRcheck’s sandbox${number ? ` as order ${number}` : ""}. Its canned result is read like a real one and listed on Driving records, attached to nobody.`;
}
