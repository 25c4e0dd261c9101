"use client";

// "/contacts": the phone book of drivers, customers, vendors and others, with its
// form for a new contact or a change, and deleting one (managers and above).

import Link from "next/link";
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { DataTable, Field, PageNotice, SubmitButton, errorText, useNotice, useShell, type Column } from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { isManager } from "@/shell/roles";
import { UnitLink } from "@/shell/unit-link";
import { KindChip } from "./contact-parts";
import {
  CONTACT_KINDS,
  EMPTY_CONTACT,
  SEARCH_WAIT_MS,
  contactBody,
  contactFormRefusal,
  contactHref,
  contactKindLabel,
  contactsPath,
  deleteQuestion,
  formOf,
  readContacts,
  type Contact,
  type ContactFilters,
  type ContactForm,
} from "./contacts-model";
import { outboxHref } from "./outbox-model";
import styles from "./outbox.module.css";

export const CONTACTS_FAILED = "Failed to load contacts";
export const SAVE_FAILED = "Failed to save contact";
export const DELETE_FAILED = "Failed to delete contact";

const NO_FILTERS: ContactFilters = { search: "", kind: "", active: "" };

/** The filters the list is read with: a typed search waits until typing stops. */
function useAppliedFilters(filters: ContactFilters): ContactFilters {
  const [applied, setApplied] = useState(filters);
  useEffect(() => {
    if (filters.search.trim() === "") {
      setApplied(filters);
      return;
    }
    const timer = setTimeout(() => setApplied(filters), SEARCH_WAIT_MS);
    return () => clearTimeout(timer);
  }, [filters]);
  return applied;
}

type Editing = { contact: Contact | null } | null;

export function ContactsPage() {
  const { role } = useShell();
  const manager = isManager(role);
  const [filters, setFilters] = useState<ContactFilters>(NO_FILTERS);
  const applied = useAppliedFilters(filters);
  const path = contactsPath(applied);
  const list = usePageRead(async () => readContacts(await apiFetch(path)), [path], CONTACTS_FAILED, { keep: true });
  const [editing, setEditing] = useState<Editing>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const notice = useNotice(0);

  const set = (name: keyof ContactFilters) => (value: string) => setFilters((held) => ({ ...held, [name]: value }));

  const remove = async (contact: Contact) => {
    if (deleting || !window.confirm(deleteQuestion(contact))) return;
    setDeleting(contact.id);
    notice.clear();
    try {
      await apiFetch(`/contacts/${encodeURIComponent(contact.id)}`, { method: "DELETE" });
      setEditing((held) => (held?.contact?.id === contact.id ? null : held));
      await list.reload();
    } catch (failure) {
      notice.show(errorText(failure, DELETE_FAILED), "error");
    } finally {
      setDeleting(null);
    }
  };

  const columns: Column<Contact>[] = ([
    { key: "name", header: "Name", cell: (contact) => contact.name },
    { key: "phone", header: "Phone", cell: (contact) => (contact.phone ? <span className={`${styles.mono} ${styles.noWrap}`}>{contact.phone}</span> : null) },
    { key: "kind", header: "Kind", cell: (contact) => <KindChip kind={contact.kind} /> },
    { key: "company", header: "Company", cell: (contact) => contact.company },
    { key: "email", header: "Email", cell: (contact) => contact.email },
    { key: "unit", header: "Unit #", cell: (contact) => (contact.unitNumber ? <UnitLink unitNumber={contact.unitNumber} /> : null) },
    {
      key: "notes",
      header: "Notes",
      cell: (contact) =>
        contact.notes ? (
          <span className={styles.oneLine} title={contact.notes}>
            {contact.notes}
          </span>
        ) : null,
    },
    {
      key: "status",
      header: "Status",
      cell: (contact) => <span className={`chip ${contact.active ? "tone-green" : "tone-grey"}`}>{contact.active ? "Active" : "Inactive"}</span>,
    },
    {
      key: "actions",
      header: <span className="sr-only">Actions</span>,
      className: styles.actionsCell,
      cell: (contact) => (
        <span className={styles.rowActions}>
          {contact.email ? (
            <Link href={outboxHref({ to: contact.email })} className="button button-small" title={`Email ${contact.email}`}>
              Email
            </Link>
          ) : null}
          <Link href={contactHref(contact.id)} className="button button-small">
            Open
          </Link>
          <button type="button" className="button button-small" onClick={() => setEditing({ contact })}>
            Edit
          </button>
          {manager ? (
            <button type="button" className="button button-small button-danger" disabled={deleting !== null} onClick={() => void remove(contact)}>
              {deleting === contact.id ? "Deleting…" : "Delete"}
            </button>
          ) : null}
        </span>
      ),
    },
  ] as Column<Contact>[]).map((column) => ({ ...column, className: [column.className, styles.tight].filter(Boolean).join(" ") }));

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Contacts</h1>
          <button type="button" className="button button-primary" onClick={() => setEditing({ contact: null })}>
            Add contact
          </button>
        </div>
        <p className="page-subline">Phone book for calls and SMS — drivers, customers, and vendors</p>
      </header>

      <div className={styles.filters} role="search" aria-label="Filter the contacts">
        <Field label="Search">
          {(control) => <input {...control} type="search" placeholder="Name, phone, company…" value={filters.search} onChange={(event) => set("search")(event.target.value)} />}
        </Field>
        <Field label="Kind">
          {(control) => (
            <select {...control} value={filters.kind} onChange={(event) => set("kind")(event.target.value)}>
              <option value="">All kinds</option>
              {CONTACT_KINDS.map((kind) => (
                <option key={kind} value={kind}>
                  {contactKindLabel(kind)}
                </option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Status">
          {(control) => (
            <select {...control} value={filters.active} onChange={(event) => set("active")(event.target.value)}>
              <option value="">All</option>
              <option value="true">Active</option>
              <option value="false">Inactive</option>
            </select>
          )}
        </Field>
      </div>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      <DataTable
        label="Contacts"
        columns={columns}
        rows={list.data}
        rowKey={(contact) => contact.id}
        loading={list.loading}
        error={list.error}
        onRetry={() => void list.reload()}
        empty="No contacts found."
      />

      {editing ? (
        <ContactFormDialog
          contact={editing.contact}
          onClose={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            void list.reload();
          }}
        />
      ) : null}
    </div>
  );
}

function ContactFormDialog({ contact, onClose, onSaved }: { contact: Contact | null; onClose: () => void; onSaved: () => void }) {
  const [form, setForm] = useState<ContactForm>(contact ? formOf(contact) : EMPTY_CONTACT);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const set = <K extends keyof ContactForm>(key: K, value: ContactForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const editing = contact !== null;

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const refusal = contactFormRefusal(form);
    if (refusal) {
      setError(refusal);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const body = JSON.stringify(contactBody(form, editing));
      if (contact) await apiFetch(`/contacts/${encodeURIComponent(contact.id)}`, { method: "PATCH", body });
      else await apiFetch("/contacts", { method: "POST", body });
      onSaved();
    } catch (failure) {
      setError(errorText(failure, SAVE_FAILED));
      setBusy(false);
    }
  };

  const text = (key: "name" | "phone" | "company" | "email" | "unitNumber", label: string, extra: { placeholder?: string; required?: boolean; type?: string } = {}) => (
    <Field label={label}>
      {(control) => (
        <input
          {...control}
          ref={key === "name" ? name : undefined}
          type={extra.type ?? "text"}
          required={extra.required}
          placeholder={extra.placeholder}
          value={form[key]}
          onChange={(event) => set(key, event.target.value)}
        />
      )}
    </Field>
  );

  return (
    <Dialog labelledBy={titleId} onClose={onClose} busy={busy} initialFocus={name}>
      <form className="form" onSubmit={(event) => void save(event)}>
        <h2 id={titleId} className="dialog-title">
          {editing ? "Edit contact" : "New contact"}
        </h2>
        {text("name", "Name *", { required: true })}
        {text("phone", "Phone (E.164) *", { required: true, placeholder: "+16025551234", type: "tel" })}
        <Field label="Kind *">
          {(control) => (
            <select {...control} value={form.kind} onChange={(event) => set("kind", event.target.value)}>
              {CONTACT_KINDS.map((kind) => (
                <option key={kind} value={kind}>
                  {contactKindLabel(kind)}
                </option>
              ))}
            </select>
          )}
        </Field>
        {text("company", "Company")}
        {text("email", "Email", { type: "email" })}
        {text("unitNumber", "Unit #")}
        <Field label="Notes">{(control) => <textarea {...control} rows={3} value={form.notes} onChange={(event) => set("notes", event.target.value)} />}</Field>
        {editing ? (
          <label className={styles.check}>
            <input type="checkbox" checked={form.active} onChange={(event) => set("active", event.target.checked)} /> Active
          </label>
        ) : null}
        {error ? (
          <p className="notice notice-error" role="alert">
            {error}
          </p>
        ) : null}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            Cancel
          </button>
          <SubmitButton busy={busy} busyLabel="Saving…">
            Save
          </SubmitButton>
        </div>
      </form>
    </Dialog>
  );
}
