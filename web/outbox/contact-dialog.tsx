"use client";

// "Add a contact" from the compose page: a name and an address saved to Contacts,
// so that the address need not be typed again.

import { useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { Field, SubmitButton, errorText } from "@/shell/kit";
import { EXAMPLE_ADDRESS, EXAMPLE_INSURER, newContactBody, newContactRefusal, type NewContact } from "./compose-model";
import { normaliseAddress } from "./outbox-model";

export const CONTACT_SAVE_FAILED = "Could not save the contact";

export interface ContactDialogProps {
  /** The address typed on the page, which the form starts with. */
  email: string;
  /** The contact was saved with this (normalised) address. */
  onSaved: (address: string) => void;
  onClose: () => void;
}

export function ContactDialog({ email, onSaved, onClose }: ContactDialogProps) {
  const [form, setForm] = useState<NewContact>({ name: "", company: "", email, phone: "" });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const set = (field: keyof NewContact) => (value: string) => setForm((held) => ({ ...held, [field]: value }));

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const address = normaliseAddress(form.email);
    const refusal = newContactRefusal(form, address);
    if (refusal) {
      setError(refusal);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await apiFetch("/contacts", { method: "POST", body: JSON.stringify(newContactBody(form, address)) });
      onSaved(address);
    } catch (failure) {
      setError(errorText(failure, CONTACT_SAVE_FAILED));
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose} busy={busy} initialFocus={name}>
      <form className="form" onSubmit={(event) => void save(event)} noValidate>
        <h2 id={titleId} className="dialog-title">
          Add a contact
        </h2>
        <p className="dialog-text">Saved to Contacts, so you do not have to type the address again.</p>
        <Field label="Name">
          {(control) => <input {...control} ref={name} type="text" placeholder="Claims department" value={form.name} onChange={(event) => set("name")(event.target.value)} />}
        </Field>
        <Field label="Company">
          {(control) => <input {...control} type="text" placeholder={EXAMPLE_INSURER} value={form.company} onChange={(event) => set("company")(event.target.value)} />}
        </Field>
        <Field label="Email">
          {(control) => <input {...control} type="email" placeholder={EXAMPLE_ADDRESS} value={form.email} onChange={(event) => set("email")(event.target.value)} />}
        </Field>
        <Field label="Phone — optional">
          {(control) => <input {...control} type="tel" placeholder="+16025551234" value={form.phone} onChange={(event) => set("phone")(event.target.value)} />}
        </Field>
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
            Save contact
          </SubmitButton>
        </div>
      </form>
    </Dialog>
  );
}
