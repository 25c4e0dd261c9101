"use client";

// The MVRcheck card: the carrier's MVRcheck account, through which driving records are
// ordered. It stores the API token (never shown again), chooses the client and the
// products, keeps the job location, gives what MVRcheck's developer portal needs for the
// result webhook with a secret shown once, and sends test orders on a sandbox token.
// Each part reports in its own place.

import Link from "next/link";
import { useEffect, useId, useRef, useState, type ChangeEvent, type FormEvent, type ReactNode } from "react";
import { mvrHref } from "@/hiring/mvr-model";
import { apiFetch } from "@/core/api-client";
import { asRecord, trimmedOf } from "@/shell/answer-records";
import { CopyButton, copyText } from "@/shell/copy-button";
import { refusalText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { Field, SubmitButton } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import {
  KEEP,
  KINDS,
  KIND_LONG,
  KIND_SHORT,
  TEST_APPLICANTS,
  checkOutcome,
  clientIsChosen,
  clientOption,
  headerWith,
  isConnected,
  leftOutText,
  needsClientConfirmation,
  noProductFor,
  noProductsText,
  offersClientChoice,
  onSandbox,
  placeAttribution,
  placeBody,
  placeChanged,
  productChanges,
  productDetails,
  productOption,
  productsBody,
  productsFor,
  productsInUse,
  productsInUseUnknown,
  readMvrcheckCatalog,
  readMvrcheckConnection,
  secretButton,
  secretEntry,
  sentTestOrder,
  startingChoices,
  startingClient,
  statusView,
  storedChoices,
  storedClient,
  storedPlace,
  testOrderBody,
  testOrderPlace,
  testOrderSentText,
  tokenEntry,
  CHECK_TEXTS,
  type Kind,
  type MvrcheckCatalog,
  type MvrcheckConnection,
  type PlaceEntry,
  type ProductChoice,
  type TestApplicant,
} from "./mvrcheck-model";
import { post, SettingSection, useChange, type Change } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";
import own from "./mvrcheck.module.css";

export const MVRCHECK_SECTION = "settings-mvrcheck";

const HINT = {
  short: "Connects MVRcheck so driving records are ordered and filed from here.",
  details:
    "Driving records are ordered from MVRcheck through its API and come back by themselves: this app reads each one against the safety rules and files it onto the candidate's application or into the driver's qualification file. Connect your MVRcheck account with its API token, choose what this fleet orders, and give MVRcheck the webhook below so that a finished report is collected at once.",
};

export const MVRCHECK_TEXTS = {
  readFailed: "Could not read the MVRcheck connection.",
  noStatusTitle: "Where this fleet stands with MVRcheck could not be read",
  noStatusText: "Nothing has been disconnected by that. Try again in a moment.",
  tokenHint: "From the Tokens tab of your application in the MVRcheck (TazWorks) developer portal. It is checked with MVRcheck, stored sealed and never shown again.",
  tokenStored: "MVRcheck accepted the token. It is stored sealed, and only its last four characters are shown again.",
  tokenNotStored: "The token could not be checked, and nothing was stored.",
  orderingIntro:
    "The client to order as, and the product for each kind of record, as MVRcheck lists them for this token. The list is read from MVRcheck when you ask for it, and can take half a minute for an account with many products.",
  listFailed: "The list could not be read from MVRcheck.",
  noClients: "MVRcheck lists no client for this token. Ask MVRcheck support to attach your account to the application the token belongs to.",
  chooseClient: "Choose the MVRcheck client this fleet orders as, from the list MVRcheck gave.",
  clientQuestion: "The products are chosen per client. Changing the client clears all three, and nothing can be ordered from this app until they are chosen again.",
  clientSaved: "The client is saved. Choose its products below, and save them.",
  clientNotSaved: "The client could not be saved.",
  clientFirst: "Choose the client first. Its products are listed once it is saved.",
  notSavedYet:
    "Not saved yet: what is shown differs from what is stored. A product marked “suggested” is marked by the searches it runs, not by anybody here — read what it runs before saving.",
  productsSaved: "The products are saved.",
  productsNotSaved: "The products could not be saved.",
  placeIntro: "Where the driver works for this fleet. It is sent to MVRcheck with every order.",
  placeSaved: "The job location is saved. Every order from now on carries it.",
  placeQuestion: "Orders will go to MVRcheck without a job location from now on, and MVRcheck may refuse them. Remove it?",
  placeRemoved: "The job location is removed. Orders go to MVRcheck without one.",
  placeNotSaved: "The job location could not be saved.",
  webhookIntro:
    "MVRcheck tells this app the moment an order is finished, and the report is fetched and filed. In the MVRcheck (TazWorks) developer portal, open the Webhooks tab of your application and enter these four as they are named there.",
  noDeliveryUri: "This server has no public web address (APP_PUBLIC_URL), so there is no Delivery URI to give MVRcheck. Ask whoever runs the server to set it.",
  headerExplained: "The Authorization Header is the word Bearer, a space, and the webhook secret made below. MVRcheck sends that box's value exactly as it is typed. The secret never goes in the Delivery URI.",
  secretHint: "Paste one only when the portal already holds a value that has to stay — the secret itself, without the word Bearer.",
  secretQuestion:
    "Notices MVRcheck sends with the current secret will be refused from the moment a new one is made. Replace it only when you are ready to paste the new one into the MVRcheck developer portal.",
  copySecretNow: "Copy this into the Authorization Header box of the MVRcheck developer portal now. It is shown this once and cannot be shown again; if it is lost, generate a new one.",
  copied: "Copied.",
  notCopied: "Could not copy. Select the text and copy it by hand.",
  hideSecret: "It is in the portal — hide it",
  pasteWhole: "Paste it whole, the word Bearer included.",
  secretMissing: "The secret was replaced, but the answer did not carry it, so it cannot be shown. Generate another one.",
  secretNotMade: "Could not make a webhook secret.",
  testIntro:
    "Orders a record about one of MVRcheck's two published test applicants through the sandbox, to see an order go and its result come back and be read. It is about nobody, and it is never attached to a candidate or a driver.",
  testNotReady: "Choose the client and at least one product above, and save them. A test order can be sent after that.",
  testNotSent: "The test order could not be sent.",
} as const;

async function readConnection(): Promise<MvrcheckConnection> {
  let answer: unknown;
  try {
    answer = await apiFetch("/settings/mvrcheck");
  } catch (error) {
    throw new Error(refusalText(error, MVRCHECK_TEXTS.readFailed));
  }
  const connection = readMvrcheckConnection(answer);
  if (!connection) throw new Error(MVRCHECK_TEXTS.readFailed);
  return connection;
}

const put = (path: string, body: unknown) => apiFetch(path, { method: "PUT", body: JSON.stringify(body) });

/** A part's own error and notice. */
function Report({ change }: { change: Change }) {
  return (
    <>
      {change.error ? (
        <p className="notice notice-error" role="alert">
          {change.error}
        </p>
      ) : null}
      {change.notice ? (
        <p className={`notice ${change.notice.tone === "success" ? "notice-success" : "notice-warning"}`} role="status">
          {change.notice.text}
        </p>
      ) : null}
    </>
  );
}

/** Stops a change before it is sent, with the sentence that says why. */
function refuse(change: Change, problem: string) {
  change.say(null);
  change.fail(problem);
}

interface Parts {
  connection: MvrcheckConnection;
  /** Reads the card again; resolves with what it read. */
  reload: () => Promise<MvrcheckConnection | undefined>;
  /** Shows the connection an answer carries, or reads the card again when it carries none. */
  show: (answer: unknown) => void;
}

export function MvrcheckSection(_props: SectionProps) {
  const status = usePageRead(readConnection, [], MVRCHECK_TEXTS.readFailed);
  const [header, setHeader] = useState<string | null>(null);
  const current = status.data;

  const show = (answer: unknown) => {
    const next = readMvrcheckConnection(answer);
    if (next) status.replace(next);
    else void status.reload();
  };

  const parts: Parts | null = current ? { connection: current, reload: status.reload, show } : null;
  // A new token may belong to another account: what was read from MVRcheck for the old one goes.
  const account = current ? `${current.environment}|${current.maskedKey}|${current.keyStoredAt}` : "";
  return (
    <SettingSection id={MVRCHECK_SECTION} title="MVRcheck — driving records" hint={HINT} error={status.error}>
      {header ? <SecretBox header={header} onHide={() => setHeader(null)} /> : null}
      {status.loading && !current ? <p className="muted">Loading…</p> : null}
      {!status.loading && !current ? (
        <div className="error-state">
          <h3 className="state-title">{MVRCHECK_TEXTS.noStatusTitle}</h3>
          <p>{MVRCHECK_TEXTS.noStatusText}</p>
          <button type="button" className="button button-primary" onClick={() => void status.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {parts ? (
        <>
          <ConnectionState connection={parts.connection} />
          {parts.connection.apiKeyStored ? <CheckPart {...parts} /> : null}
          <TokenPart {...parts} />
          {isConnected(parts.connection) ? <OrderingPart key={account} {...parts} /> : null}
          {isConnected(parts.connection) ? <JobLocationPart {...parts} /> : null}
          <WebhookPart {...parts} onSecret={setHeader} />
          {onSandbox(parts.connection) ? <TestOrderPart {...parts} /> : null}
        </>
      ) : null}
    </SettingSection>
  );
}

const TONES = { ready: own.ready, sandbox: own.sandbox, incomplete: own.incomplete } as const;

function ConnectionState({ connection }: { connection: MvrcheckConnection }) {
  const view = statusView(connection, fleetTimezone());
  return (
    <div className={styles.state}>
      <div className={`${own.tone} ${TONES[view.tone]}`}>
        <p className={styles.headline}>{view.headline}</p>
        {view.connectedLine ? <p>{view.connectedLine}</p> : null}
        {view.sandboxNote ? <p className={styles.amberText}>{view.sandboxNote}</p> : null}
      </div>
      {view.lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
    </div>
  );
}

function CheckPart({ reload }: Parts) {
  const change = useChange();
  const check = () =>
    void change.run(
      "check",
      async () => {
        const outcome = checkOutcome(await post("/settings/mvrcheck/check", {}));
        change.say(outcome.text, outcome.tone);
        return null;
      },
      (error) => refusalText(error, CHECK_TEXTS.failed),
    ).then(() => reload());
  return (
    <div className={styles.change}>
      <button type="button" className="button button-secondary" disabled={change.running !== null} onClick={check}>
        {change.running === "check" ? "Asking MVRcheck…" : "Check connection"}
      </button>
      <Report change={change} />
    </div>
  );
}

function TokenPart({ connection, reload }: Parts) {
  const change = useChange();
  const [typed, setTyped] = useState("");
  const hintId = useId();
  const store = (event: FormEvent) => {
    event.preventDefault();
    const entry = tokenEntry(typed);
    if ("problem" in entry) return refuse(change, entry.problem);
    void change.run(
      "store",
      async () => {
        await put("/settings/mvrcheck", { apiKey: entry.apiKey });
        setTyped("");
        void reload();
        return MVRCHECK_TEXTS.tokenStored;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.tokenNotStored),
    );
  };
  return (
    <form className={styles.formStack} onSubmit={store}>
      <div className={styles.form}>
        <Field label={connection.apiKeyStored ? "Replace the MVRcheck API token" : "MVRcheck API token"} className={styles.wideField}>
          {(control) => (
            <input {...control} aria-describedby={hintId} type="password" autoComplete="off" autoCapitalize="off" autoCorrect="off" spellCheck={false} value={typed} onChange={(event) => setTyped(event.target.value)} />
          )}
        </Field>
        <SubmitButton busy={change.running === "store"} busyLabel="Checking with MVRcheck…" disabled={typed.trim() === ""}>
          Check and store the token
        </SubmitButton>
      </div>
      <p id={hintId} className="hint">
        {MVRCHECK_TEXTS.tokenHint}
      </p>
      <Report change={change} />
    </form>
  );
}

function Part({ title, intro, children }: { title: string; intro: string; children: ReactNode }) {
  return (
    <div className={styles.block}>
      <h3 className={styles.blockTitle}>{title}</h3>
      <p className="hint">{intro}</p>
      {children}
    </div>
  );
}

function OrderingPart({ connection, reload }: Parts) {
  const change = useChange();
  const [catalog, setCatalog] = useState<MvrcheckCatalog | null>(null);
  const [reading, setReading] = useState(false);
  const [listError, setListError] = useState<string | null>(null);
  const [client, setClient] = useState("");
  const [choices, setChoices] = useState<Record<Kind, ProductChoice> | null>(null);
  const ticket = useRef(0);

  // Reads MVRcheck's lists and starts the choices from what `basis` says is in use.
  const readList = async (basis: MvrcheckConnection) => {
    const mine = ++ticket.current;
    setReading(true);
    setListError(null);
    try {
      const read = readMvrcheckCatalog(await apiFetch("/settings/mvrcheck/catalog"));
      if (!read) throw new Error(MVRCHECK_TEXTS.listFailed);
      if (mine !== ticket.current) return;
      setCatalog(read);
      setClient(startingClient(read, basis));
      setChoices(startingChoices(read, basis));
    } catch (error) {
      if (mine === ticket.current) setListError(refusalText(error, MVRCHECK_TEXTS.listFailed));
    } finally {
      if (mine === ticket.current) setReading(false);
    }
  };

  const saveClient = (event: FormEvent) => {
    event.preventDefault();
    if (!catalog) return;
    const chosen = catalog.clients.find((one) => one.guid === client);
    if (!chosen) return refuse(change, MVRCHECK_TEXTS.chooseClient);
    if (needsClientConfirmation(connection) && !window.confirm(MVRCHECK_TEXTS.clientQuestion)) return;
    void change.run(
      "client",
      async () => {
        await put("/settings/mvrcheck/account", { clientGuid: chosen.guid });
        return MVRCHECK_TEXTS.clientSaved;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.clientNotSaved),
    ).then(async (saved) => {
      if (!saved) return;
      const fresh = await reload();
      if (fresh) await readList(fresh);
    });
  };

  const saveProducts = (event: FormEvent) => {
    event.preventDefault();
    if (!catalog || !choices) return;
    const body = productsBody(catalog, connection, choices);
    if ("problem" in body) return refuse(change, body.problem);
    void change.run(
      "products",
      async () => {
        const fresh = readMvrcheckConnection(await put("/settings/mvrcheck/account", body));
        const after = (await reload()) ?? fresh;
        if (after) setChoices(storedChoices(catalog, after));
        return MVRCHECK_TEXTS.productsSaved;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.productsNotSaved),
    );
  };

  const busy = reading || change.running !== null;
  const clientForm = catalog ? offersClientChoice(catalog, connection) : false;
  const stored = catalog ? storedClient(catalog, connection) : null;
  const chosen = clientIsChosen(connection);
  return (
    <Part title="What this fleet orders" intro={MVRCHECK_TEXTS.orderingIntro}>
      <div>
        <button type="button" className="button button-secondary" disabled={busy} onClick={() => void readList(connection)}>
          {reading ? "Reading from MVRcheck…" : catalog ? "Read the list again" : "Read my clients and products from MVRcheck"}
        </button>
      </div>
      {listError ? (
        <p className="notice notice-error" role="alert">
          {listError}
        </p>
      ) : null}
      <Report change={change} />
      {catalog && catalog.clients.length === 0 ? <p>{MVRCHECK_TEXTS.noClients}</p> : null}
      {catalog && clientForm ? (
        <form className={styles.form} onSubmit={saveClient}>
          <Field label="Order as this MVRcheck client" className={styles.wideField}>
            {(control) => (
              <select {...control} value={client} onChange={(event) => setClient(event.target.value)}>
                <option value="">Choose the client…</option>
                {catalog.clients.map((one) => (
                  <option key={one.guid} value={one.guid}>
                    {clientOption(one)}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <SubmitButton busy={change.running === "client"} busyLabel="Saving…" disabled={busy || client === "" || client === stored}>
            Order as this client
          </SubmitButton>
        </form>
      ) : null}
      {catalog && catalog.clients.length > 0 && !chosen ? <p>{MVRCHECK_TEXTS.clientFirst}</p> : null}
      {catalog && chosen && catalog.products.length === 0 ? <p>{noProductsText(connection.clientName, clientForm)}</p> : null}
      {catalog && chosen && catalog.products.length > 0 && choices ? (
        <ProductsForm catalog={catalog} connection={connection} choices={choices} onChoose={setChoices} busy={busy} saving={change.running === "products"} onSave={saveProducts} />
      ) : null}
    </Part>
  );
}

function ProductsForm({
  catalog,
  connection,
  choices,
  onChoose,
  busy,
  saving,
  onSave,
}: {
  catalog: MvrcheckCatalog;
  connection: MvrcheckConnection;
  choices: Record<Kind, ProductChoice>;
  onChoose: (choices: Record<Kind, ProductChoice>) => void;
  busy: boolean;
  saving: boolean;
  onSave: (event: FormEvent) => void;
}) {
  const unknown = productsInUseUnknown(catalog, connection);
  const leftOut = leftOutText(catalog.productsLeftOut);
  const unsaved = Object.keys(productChanges(catalog, connection, choices)).length > 0;
  return (
    <form className={styles.formStack} onSubmit={onSave}>
      {unknown.map((line) => (
        <p key={line} className={styles.amberText}>
          {line}
        </p>
      ))}
      {KINDS.map((kind) => {
        const fitting = productsFor(catalog, kind);
        const choice = choices[kind];
        const product = fitting.find((one) => one.guid === choice) ?? null;
        return (
          <div key={kind} className={styles.formStack}>
            {fitting.length > 0 || choice === KEEP ? (
              <Field label={KIND_SHORT[kind]} className={own.choice}>
                {(control) => (
                  <select {...control} value={choice} onChange={(event) => onChoose({ ...choices, [kind]: event.target.value })}>
                    {choice === KEEP ? <option value={KEEP}>{`Keep “${connection.products[kind] ?? ""}” as it is`}</option> : null}
                    <option value="">Not ordered from this app</option>
                    {fitting.map((one) => (
                      <option key={one.guid} value={one.guid}>
                        {productOption(one, kind)}
                      </option>
                    ))}
                  </select>
                )}
              </Field>
            ) : null}
            {fitting.length === 0 ? <p>{noProductFor(kind)}</p> : null}
            {product ? <p className="hint">{productDetails(product, kind)}</p> : null}
          </div>
        );
      })}
      {leftOut ? <p className="hint">{leftOut}</p> : null}
      {unsaved ? <p className={styles.amberText}>{MVRCHECK_TEXTS.notSavedYet}</p> : null}
      <div>
        <SubmitButton busy={saving} busyLabel="Saving…" disabled={busy}>
          Save the products
        </SubmitButton>
      </div>
    </form>
  );
}

function JobLocationPart({ connection, show }: Parts) {
  const change = useChange();
  const stored = storedPlace(connection);
  const storedKey = JSON.stringify(stored);
  const [entry, setEntry] = useState<PlaceEntry>(stored);
  // What the service holds now is what the boxes show.
  useEffect(() => setEntry(JSON.parse(storedKey) as PlaceEntry), [storedKey]);

  const changed = placeChanged(entry, connection);
  const busy = change.running !== null;
  const type = (field: keyof PlaceEntry) => (event: ChangeEvent<HTMLInputElement>) => setEntry({ ...entry, [field]: event.target.value });

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (!changed) return;
    const body = placeBody(entry);
    if ("problem" in body) return refuse(change, body.problem);
    void change.run(
      "save",
      async () => {
        show(await put("/settings/mvrcheck/job-location", body));
        return MVRCHECK_TEXTS.placeSaved;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.placeNotSaved),
    );
  };

  const remove = () => {
    if (!window.confirm(MVRCHECK_TEXTS.placeQuestion)) return;
    void change.run(
      "remove",
      async () => {
        show(await put("/settings/mvrcheck/job-location", { city: "", county: "", state: "" }));
        return MVRCHECK_TEXTS.placeRemoved;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.placeNotSaved),
    );
  };

  const attribution = placeAttribution(connection, fleetTimezone());
  return (
    <Part title="Job location" intro={MVRCHECK_TEXTS.placeIntro}>
      <form className={styles.formStack} onSubmit={save}>
        <div className={styles.form}>
          <Field label="City">{(control) => <input {...control} type="text" autoComplete="off" value={entry.city} onChange={type("city")} />}</Field>
          <Field label="County (optional)">{(control) => <input {...control} type="text" autoComplete="off" value={entry.county} onChange={type("county")} />}</Field>
          <Field label="State (two letters)" className={styles.narrowField}>
            {(control) => <input {...control} type="text" autoComplete="off" placeholder="AZ" value={entry.state} onChange={type("state")} />}
          </Field>
        </div>
        {connection.jobLocation && changed ? <p className={styles.amberText}>Not saved yet.</p> : null}
        <div className={styles.actions}>
          <SubmitButton busy={change.running === "save"} busyLabel="Saving…" disabled={busy || !changed}>
            Save the job location
          </SubmitButton>
          {connection.jobLocation ? (
            <button type="button" className="button button-secondary" disabled={busy} onClick={remove}>
              {change.running === "remove" ? "Removing…" : "Remove it"}
            </button>
          ) : null}
        </div>
        {attribution ? <p className="hint">{attribution}</p> : null}
        <Report change={change} />
      </form>
    </Part>
  );
}

function WebhookPart({ connection, show, onSecret }: Parts & { onSecret: (header: string) => void }) {
  const change = useChange();
  const [typed, setTyped] = useState("");
  const hintId = useId();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const entry = secretEntry(typed);
    if ("problem" in entry) return refuse(change, entry.problem);
    if (connection.webhookSecretSet && !window.confirm(MVRCHECK_TEXTS.secretQuestion)) return;
    void change.run(
      "secret",
      async () => {
        const answer = await post("/settings/mvrcheck/webhook-secret", entry.secret === null ? {} : { secret: entry.secret });
        setTyped("");
        show(answer);
        const secret = trimmedOf(asRecord(answer)?.secret);
        if (!secret) throw new Error(MVRCHECK_TEXTS.secretMissing);
        onSecret(headerWith(readMvrcheckConnection(answer)?.authorizationHeaderValue ?? connection.authorizationHeaderValue, secret));
        return null;
      },
      (error) => (error instanceof Error && error.message === MVRCHECK_TEXTS.secretMissing ? error.message : refusalText(error, MVRCHECK_TEXTS.secretNotMade)),
    );
  };

  return (
    <Part title="Results by webhook" intro={MVRCHECK_TEXTS.webhookIntro}>
      <dl className={styles.facts}>
        <dt>Delivery Method</dt>
        <dd>HTTPS</dd>
        <dt>Delivery URI</dt>
        <dd>
          {connection.webhookUrl ? (
            <span className={own.value}>
              <code>{connection.webhookUrl}</code>
              <CopyButton text={connection.webhookUrl} name="Copy the Delivery URI" />
            </span>
          ) : (
            <span className={styles.amberText}>{MVRCHECK_TEXTS.noDeliveryUri}</span>
          )}
        </dd>
        <dt>Authorization Header</dt>
        <dd>
          <code>{connection.authorizationHeaderValue}</code>
        </dd>
        <dt>Event Subscriptions</dt>
        <dd>
          <code>{connection.webhookEvents.join(", ")}</code>
        </dd>
      </dl>
      <p>{MVRCHECK_TEXTS.headerExplained}</p>
      <form className={styles.formStack} onSubmit={submit}>
        <div className={styles.form}>
          <Field label="Webhook secret (leave empty to have one generated)" className={styles.wideField}>
            {(control) => (
              <input {...control} aria-describedby={hintId} type="password" autoComplete="off" autoCapitalize="off" autoCorrect="off" spellCheck={false} value={typed} onChange={(event) => setTyped(event.target.value)} />
            )}
          </Field>
          <SubmitButton busy={change.running === "secret"} busyLabel="Saving…" className="button button-secondary">
            {secretButton(typed, connection)}
          </SubmitButton>
        </div>
        <p id={hintId} className="hint">
          {MVRCHECK_TEXTS.secretHint}
        </p>
        <Report change={change} />
      </form>
    </Part>
  );
}

/** The new webhook secret's whole header value, shown this once. */
function SecretBox({ header, onHide }: { header: string; onHide: () => void }) {
  const [copy, setCopy] = useState<"none" | "copied" | "failed">("none");
  const box = useRef<HTMLInputElement>(null);
  useEffect(() => setCopy("none"), [header]);
  return (
    <div className={styles.keyBox} role="status">
      <p className={styles.headline}>{MVRCHECK_TEXTS.copySecretNow}</p>
      <input ref={box} className={styles.key} readOnly aria-label="Webhook Authorization Header" value={header} spellCheck={false} onFocus={(event) => event.target.select()} />
      <div className={styles.actions}>
        <button type="button" className="button button-primary" onClick={() => void copyText(header, box.current).then((done) => setCopy(done ? "copied" : "failed"))}>
          Copy
        </button>
        <button type="button" className="button button-secondary" onClick={onHide}>
          {MVRCHECK_TEXTS.hideSecret}
        </button>
      </div>
      {copy === "copied" ? <p>{MVRCHECK_TEXTS.copied}</p> : null}
      {copy === "failed" ? <p className={styles.amberText}>{MVRCHECK_TEXTS.notCopied}</p> : null}
      <p>{MVRCHECK_TEXTS.pasteWhole}</p>
    </div>
  );
}

function TestOrderPart({ connection }: Parts) {
  const change = useChange();
  const kinds = productsInUse(connection);
  const [kind, setKind] = useState<Kind | "">(kinds[0] ?? "");
  const [applicant, setApplicant] = useState<TestApplicant>("clean");
  const [sent, setSent] = useState<{ id: string | null; number: string | null } | null>(null);
  const first = kinds[0] ?? "";
  // A product no longer saved cannot stay the one chosen.
  useEffect(() => {
    if (kind === "" || connection.products[kind] === null) setKind(first);
  }, [first, kind, connection]);

  const send = (event: FormEvent) => {
    event.preventDefault();
    const body = testOrderBody(connection, kind, applicant);
    setSent(null);
    if ("problem" in body) return refuse(change, body.problem);
    void change.run(
      "send",
      async () => {
        setSent(sentTestOrder(await post("/mvr-orders/test-order", body)));
        return null;
      },
      (error) => refusalText(error, MVRCHECK_TEXTS.testNotSent),
    );
  };

  return (
    <Part title="Send a test order" intro={MVRCHECK_TEXTS.testIntro}>
      <p>{testOrderPlace(connection)}</p>
      {connection.testOrderAvailable && kinds.length > 0 ? (
        <form className={styles.formStack} onSubmit={send}>
          <Field label="Product" className={own.choice}>
            {(control) => (
              <select {...control} value={kind} onChange={(event) => setKind(event.target.value as Kind)}>
                {kinds.map((one) => (
                  <option key={one} value={one}>
                    {`${KIND_LONG[one]} — ${connection.products[one]}`}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Field label="Test applicant" className={own.choice}>
            {(control) => (
              <select {...control} value={applicant} onChange={(event) => setApplicant(event.target.value as TestApplicant)}>
                <option value="clean">{TEST_APPLICANTS.clean}</option>
                <option value="records">{TEST_APPLICANTS.records}</option>
              </select>
            )}
          </Field>
          <div>
            <SubmitButton busy={change.running === "send"} busyLabel="Sending to the sandbox…" disabled={change.running !== null}>
              Send a test order
            </SubmitButton>
          </div>
        </form>
      ) : (
        <p>{MVRCHECK_TEXTS.testNotReady}</p>
      )}
      <Report change={change} />
      {sent ? (
        <p className="notice notice-success" role="status">
          {testOrderSentText(sent.number)} <Link href={sent.id ? mvrHref(sent.id) : "/mvr"}>Open it on Driving records</Link>
        </p>
      ) : null}
    </Part>
  );
}
