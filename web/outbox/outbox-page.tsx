"use client";

// "/outbox": e-mails documents of the fleet's records to somebody outside it, and
// lists what was sent with what the mail system reported.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { mediaKind } from "@/shell/document-viewer-item";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field, PageNotice, errorText, formatFleetDateTime, useNotice, useQueryParam } from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { ReadFailure } from "@/shell/record-missing";
import { AddressLine } from "./address-line";
import {
  ACCIDENT_SUBJECT,
  EXAMPLE_ADDRESS,
  NO_FILTERS,
  SOURCES,
  SOURCE_LABELS,
  accidentDocumentKeys,
  composeRefusal,
  documentFilePath,
  documentLabel,
  documentSubLine,
  filterChoices,
  filtersInUse,
  listedDocuments,
  onItsWay,
  readSendableDocuments,
  sendRequest,
  sendableFilesPath,
  totalBytes,
  type DocumentFilters,
  type SendableDocument,
} from "./compose-model";
import { ContactDialog } from "./contact-dialog";
import { ChosenTile } from "./chosen-tile";
import { SentRow } from "./sent-row";
import {
  addressLine,
  modeNote,
  READ_FAILED,
  normaliseAddress,
  readEmailContacts,
  readSentMessages,
  sizeNote,
  sizeText,
  withAddress,
  type EmailContact,
  type SentMessage,
  type TravelMode,
} from "./outbox-model";
import styles from "./outbox.module.css";

export const OUTBOX_HINT = "Email documents from the fleet’s records to someone outside it.";
export const OUTBOX_DETAILS =
  "Email papers out of the fleet’s own records — to an insurer, a lawyer, a state office. Pick who it goes to, check the documents, press send.";
export const REPLIES_NOTE = "Replies go to your company’s contact e-mail.";
export const SEND_FAILED = "Could not send it";

interface Lists {
  sent: SentMessage[];
  documents: SendableDocument[];
  contacts: EmailContact[];
}

async function readLists(accidentId: string | null): Promise<Lists> {
  const [sent, documents, contacts] = await Promise.all([
    apiFetch("/outbox"),
    apiFetch(sendableFilesPath(accidentId)),
    apiFetch("/contacts").catch(() => []),
  ]);
  return { sent: readSentMessages(sent), documents: readSendableDocuments(documents), contacts: readEmailContacts(contacts) };
}

export function OutboxPage() {
  const toParam = useQueryParam("to");
  const accidentId = useQueryParam("accidentId");
  const lists = usePageRead(() => readLists(accidentId), [accidentId], READ_FAILED);
  const viewer = useDocumentViewer();
  const notice = useNotice(0);

  const [to, setTo] = useState<string[]>(() => withAddress([], normaliseAddress(toParam ?? "")));
  const [typed, setTyped] = useState("");
  const [subject, setSubject] = useState("");
  const [body, setBody] = useState("");
  const [chosenKeys, setChosenKeys] = useState<string[]>([]);
  const [mode, setMode] = useState<TravelMode>("attachment");
  const [search, setSearch] = useState("");
  const [filters, setFilters] = useState<DocumentFilters>(NO_FILTERS);
  const [filtersOpen, setFiltersOpen] = useState(false);
  const [sending, setSending] = useState(false);
  const [contactFor, setContactFor] = useState<string | null>(null);
  // Each "Look" fetches the tiles again, so that a PIN entered in the viewer opens them too.
  const [lookRound, setLookRound] = useState(0);
  const lastTyped = useRef("");

  // The address's `to` starts the recipients once it is known.
  useEffect(() => {
    if (toParam) setTo((held) => withAddress(held, normaliseAddress(toParam)));
  }, [toParam]);

  // Opened for an accident: its documents are chosen once they are there.
  const accidentTaken = useRef<string | null>(null);
  useEffect(() => {
    if (!accidentId || !lists.data || accidentTaken.current === accidentId) return;
    accidentTaken.current = accidentId;
    const keys = accidentDocumentKeys(lists.data.documents, accidentId);
    setChosenKeys((held) => [...held, ...keys.filter((key) => !held.includes(key))]);
    setSubject((held) => (held.trim() === "" ? ACCIDENT_SUBJECT : held));
  }, [accidentId, lists.data]);

  const documents = lists.data?.documents ?? [];
  const byKey = new Map(documents.map((document) => [document.key, document]));
  const chosen = chosenKeys.flatMap((key) => byKey.get(key) ?? []);
  const listed = listedDocuments(documents, filters, search);
  const choices = filterChoices(documents);
  const inUse = filtersInUse(filters);
  const size = sizeNote(totalBytes(chosen), mode);

  const addAddress = (text: string) => {
    lastTyped.current = text;
    setTo((held) => withAddress(held, normaliseAddress(text)));
  };

  const toggle = (key: string) => setChosenKeys((held) => (held.includes(key) ? held.filter((one) => one !== key) : [...held, key]));

  const look = (document: SendableDocument) => {
    const item = {
      apiPath: documentFilePath(document),
      fileName: document.fileName,
      title: document.fileName,
      caption: document.about ?? undefined,
      mimeType: document.mimeType ?? undefined,
      bytes: document.bytes ?? undefined,
    };
    const kind = mediaKind(document.mimeType);
    if (kind === "pdf") viewer.openPdf(item);
    else if (kind === "image") viewer.openImage(item);
    else viewer.openMedia(item);
    setLookRound((round) => round + 1);
  };

  const send = async () => {
    if (sending) return;
    const form = { to, subject, body, mode, chosen };
    const refusal = composeRefusal(form);
    if (refusal) {
      notice.show(refusal, "error");
      return;
    }
    setSending(true);
    notice.clear();
    try {
      await apiFetch("/outbox", { method: "POST", body: JSON.stringify(sendRequest(form, accidentId)) });
      notice.show(onItsWay(to), "success");
      setTo([]);
      setSubject("");
      setBody("");
      setChosenKeys([]);
      void lists.reload();
    } catch (failure) {
      notice.show(errorText(failure, SEND_FAILED), "error");
    } finally {
      setSending(false);
    }
  };

  const onContactSaved = (address: string) => {
    setContactFor(null);
    setTo((held) => withAddress(held, address));
    setTyped("");
    notice.show("Saved to Contacts.", "success");
    void lists.reload();
  };

  const setFilter = (name: keyof DocumentFilters) => (value: string) => setFilters((held) => ({ ...held, [name]: value }));

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Send documents</h1>
        <ExpandableHint short={OUTBOX_HINT} details={OUTBOX_DETAILS} />
        <p className="hint">{REPLIES_NOTE}</p>
      </header>

      <ReadFailure error={lists.error} />

      <section className="card" aria-labelledby="outbox-who">
        <h2 id="outbox-who" className="card-title">
          1. Who it goes to
        </h2>
        <AddressLine
          labelledBy="outbox-who"
          addresses={to}
          contacts={lists.data?.contacts ?? []}
          contactsHeading="Choose…"
          placeholder={EXAMPLE_ADDRESS}
          onAdd={addAddress}
          onRemove={(address) => setTo((held) => held.filter((one) => one !== address))}
          typed={typed}
          onTyped={setTyped}
          after={
            <button
              type="button"
              className={`button button-quiet button-small ${styles.saveContact}`}
              // The typed address is added when the field is left; the dialog still starts with it.
              onClick={() => setContactFor(normaliseAddress(typed) || normaliseAddress(lastTyped.current))}
            >
              Save as a contact
            </button>
          }
        />
      </section>

      <section className="card" aria-labelledby="outbox-says">
        <h2 id="outbox-says" className="card-title">
          2. What it says
        </h2>
        <Field label="Subject">
          {(control) => (
            <input {...control} type="text" placeholder="Accident documents — unit 105" value={subject} onChange={(event) => setSubject(event.target.value)} />
          )}
        </Field>
        <Field label="Message">
          {(control) => (
            <textarea
              {...control}
              rows={4}
              placeholder="Good afternoon, please find the documents for the claim."
              value={body}
              onChange={(event) => setBody(event.target.value)}
            />
          )}
        </Field>
      </section>

      <section className="card" aria-labelledby="outbox-which">
        <h2 id="outbox-which" className="card-title">
          3. Which documents{chosen.length ? ` — ${chosen.length} chosen` : ""}
        </h2>
        <div className={styles.searchRow}>
          <input
            type="search"
            aria-label="Search the documents"
            className={styles.search}
            placeholder="Search: 105, insurance, medical…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <button type="button" className="button" aria-expanded={filtersOpen} onClick={() => setFiltersOpen((open) => !open)}>
            Filters{inUse ? ` (${inUse})` : ""}
          </button>
          {inUse ? (
            <button type="button" className="button button-quiet" onClick={() => setFilters(NO_FILTERS)}>
              Clear the filters
            </button>
          ) : null}
        </div>
        {filtersOpen ? (
          <div className={styles.filters}>
            <FilterList label="Where from" anyLabel="Everywhere" value={filters.source} onChange={setFilter("source")}
              choices={SOURCES.map((source) => ({ value: source, label: SOURCE_LABELS[source] }))} />
            <FilterList label="Driver" anyLabel="Anybody" value={filters.driver} onChange={setFilter("driver")} choices={choices.drivers} />
            <FilterList label="Unit" anyLabel="Any truck" value={filters.unit} onChange={setFilter("unit")} choices={choices.units} />
            <FilterList label="Kind of document" anyLabel="Any kind" value={filters.kind} onChange={setFilter("kind")} choices={choices.kinds} />
          </div>
        ) : null}

        {!lists.data && !lists.error ? (
          <p className="muted">Loading…</p>
        ) : listed.length === 0 ? (
          <p className="muted">Nothing matches. A message with no documents is fine too.</p>
        ) : (
          <ul className={styles.documentList} aria-label="Documents">
            {listed.map((document) => (
              <li key={document.key} className={styles.documentRow}>
                <label className={styles.documentPick} title={document.fileName}>
                  <input type="checkbox" checked={chosenKeys.includes(document.key)} onChange={() => toggle(document.key)} />
                  <span className={styles.documentText}>
                    <span className={styles.documentLabel}>{documentLabel(document)}</span>
                    <span className="hint">{documentSubLine(document)}</span>
                  </span>
                </label>
                <span className={styles.documentSize}>{sizeText(document.bytes)}</span>
                <button type="button" className="button button-small" title={`Look at ${document.fileName}`} onClick={() => look(document)}>
                  Look
                </button>
              </li>
            ))}
          </ul>
        )}

        {chosen.length ? (
          <div className={styles.chosen}>
            <p className="hint">Chosen — click one to look at it, × to take it off</p>
            <ul className={styles.tiles}>
              {chosen.map((document) => (
                <ChosenTile
                  key={`${document.key}:${lookRound}`}
                  document={document}
                  onLook={() => look(document)}
                  onRemove={() => toggle(document.key)}
                />
              ))}
            </ul>
          </div>
        ) : null}
      </section>

      <section className="card" aria-labelledby="outbox-how">
        <h2 id="outbox-how" className="card-title">
          4. How they travel
        </h2>
        <div className={styles.modes} role="radiogroup" aria-labelledby="outbox-how">
          <label>
            <input type="radio" name="outbox-mode" checked={mode === "attachment"} onChange={() => setMode("attachment")} /> Attach the files
          </label>
          <label>
            <input type="radio" name="outbox-mode" checked={mode === "link"} onChange={() => setMode("link")} /> Send links instead
          </label>
        </div>
        {mode === "link" ? (
          <ExpandableHint
            short="Each document goes as a link; you see when it opens."
            details="The message carries a link for each document. Anyone with the link can open it, and you can see here when they did."
          />
        ) : (
          <p className="hint">The documents go inside the email.</p>
        )}
        {size ? <p className={size.warn ? styles.sizeWarn : "hint"}>{size.text}</p> : null}
      </section>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      <div className="form-actions">
        <button type="button" className="button button-primary" disabled={sending} onClick={() => void send()}>
          {sending ? "Sending…" : "Send"}
        </button>
      </div>

      <SentList messages={lists.data?.sent ?? null} />

      {contactFor !== null ? <ContactDialog email={contactFor} onSaved={onContactSaved} onClose={() => setContactFor(null)} /> : null}
    </div>
  );
}

function FilterList(props: { label: string; anyLabel: string; value: string; onChange: (value: string) => void; choices: readonly { value: string; label: string }[] }) {
  return (
    <Field label={props.label}>
      {(control) => (
        <select {...control} value={props.value} onChange={(event) => props.onChange(event.target.value)}>
          <option value="">{props.anyLabel}</option>
          {props.choices.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}

function SentList({ messages }: { messages: readonly SentMessage[] | null }) {
  return (
    <section className="card" aria-labelledby="outbox-sent">
      <h2 id="outbox-sent" className="card-title">
        Sent
      </h2>
      {messages === null ? (
        <p className="muted">Loading…</p>
      ) : messages.length === 0 ? (
        <p className="muted">Nothing sent yet.</p>
      ) : (
        <ul className={styles.sentList}>
          {messages.map((message) => (
            <SentRow
              key={message.id}
              message={message}
              line={`${addressLine(message)}${message.sentByName ? ` · ${message.sentByName}` : ""} · ${formatFleetDateTime(message.sentAt)}${modeNote(message)}`}
            />
          ))}
        </ul>
      )}
    </section>
  );
}
