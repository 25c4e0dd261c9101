"use client";

// "/contacts/detail?id=": one contact, how to reach them, and the documents the
// outbox has sent to their address.

import Link from "next/link";
import { apiFetch } from "@/core/api-client";
import { formatFleetDateTime, useQueryParam } from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { ReadFailure, RecordMissing } from "@/shell/record-missing";
import { SentRow } from "./sent-row";
import { contactById, contactLine, readContacts, type Contact } from "./contacts-model";
import { READ_FAILED, outboxHref, readSentMessages, sentMessagesPath, type SentMessage } from "./outbox-model";
import styles from "./outbox.module.css";

export const NO_SUCH_CONTACT = "No such contact.";
export const NO_ADDRESS = "This contact has no email address, so nothing has been sent to them from here.";

interface Loaded {
  contact: Contact | null;
  sent: SentMessage[];
}

async function readContact(id: string | null): Promise<Loaded> {
  const contact = contactById(readContacts(await apiFetch("/contacts")), id);
  const sent = contact?.email ? readSentMessages(await apiFetch(sentMessagesPath({ to: contact.email }))) : [];
  return { contact, sent };
}

export function ContactDetailPage() {
  const id = useQueryParam("id");
  const read = usePageRead(() => readContact(id), [id], READ_FAILED);
  const contact = read.data?.contact ?? null;
  const back = (
    <Link href="/contacts" className="back-link">
      ← Contacts
    </Link>
  );

  if (!contact) return <RecordMissing back={back} loading={read.loading && !read.error} text={read.error ?? NO_SUCH_CONTACT} />;

  const line = contactLine(contact);
  const sent = read.data?.sent ?? [];
  return (
    <div className="page">
      {back}
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">{contact.name || "—"}</h1>
          {contact.email ? (
            <Link href={outboxHref({ to: contact.email })} className="button button-primary">
              Send documents
            </Link>
          ) : null}
        </div>
        {line ? <p className="page-subline">{line}</p> : null}
      </header>
      <ReadFailure error={read.error} />

      <section className="card">
        <dl className={styles.facts}>
          <dt>Email</dt>
          <dd>{contact.email ?? "—"}</dd>
          <dt>Phone</dt>
          <dd className={styles.mono}>{contact.phone ?? "—"}</dd>
          <dt>Notes</dt>
          <dd className={styles.body}>{contact.notes ?? "Nothing written down."}</dd>
        </dl>
      </section>

      <section className="card" aria-labelledby="contact-sent">
        <h2 id="contact-sent" className="card-title">
          Documents sent to them
        </h2>
        {!contact.email ? (
          <p className="muted">{NO_ADDRESS}</p>
        ) : sent.length === 0 ? (
          <p className="muted">Nothing sent to {contact.email} yet.</p>
        ) : (
          <ul className={styles.sentList}>
            {sent.map((message) => (
              <SentRow
                key={message.id}
                message={message}
                line={`${message.sentByName ?? "—"} · ${formatFleetDateTime(message.sentAt)}${message.mode === "link" ? " · sent as links" : ""}`}
              />
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
