"use client";

// One line of addresses a message goes to: its chips with "×", a contact chosen
// from the list, or an address typed and added on Enter, on leaving the field and
// with "Add". The caller normalises and places what is added.

import { useId, useState, type ReactNode } from "react";
import { contactChoiceLabel, type EmailContact } from "./outbox-model";
import styles from "./outbox.module.css";

export interface AddressLineProps {
  /** The line's own name; without one the group takes the name of `labelledBy`. */
  label?: ReactNode;
  labelledBy?: string;
  hint?: ReactNode;
  addresses: readonly string[];
  contacts: readonly EmailContact[];
  /** The contact list's first, empty choice ("Choose…"). */
  contactsHeading: string;
  placeholder: string;
  /** An address chosen or typed (not blank), as it was given. */
  onAdd: (text: string) => void;
  onRemove: (address: string) => void;
  disabled?: boolean;
  /** What the typed text is, for a caller that acts on it ("Save as a contact"). */
  typed?: string;
  onTyped?: (text: string) => void;
  /** Drawn under the fields. */
  after?: ReactNode;
}

export function AddressLine(props: AddressLineProps) {
  const { label, hint, addresses, contacts, contactsHeading, placeholder, onAdd, onRemove, disabled = false, after } = props;
  const [ownTyped, setOwnTyped] = useState("");
  const typed = props.typed ?? ownTyped;
  const setTyped = props.onTyped ?? setOwnTyped;
  const id = useId();

  const addTyped = () => {
    if (typed.trim() === "") return;
    onAdd(typed);
    setTyped("");
  };

  return (
    <div className={styles.addressLine} role="group" aria-labelledby={props.labelledBy ?? `${id}-label`}>
      {label ? (
        <p id={`${id}-label`} className="field-label">
          {label}
        </p>
      ) : null}
      {hint ? <p className="hint">{hint}</p> : null}
      {addresses.length ? (
        <ul className="chip-list" aria-label="Addresses">
          {addresses.map((address) => (
            <li key={address} className={`chip tone-blue ${styles.addressChip}`}>
              {address}
              <button
                type="button"
                className={styles.chipRemove}
                aria-label={`Remove ${address}`}
                disabled={disabled}
                onClick={() => onRemove(address)}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      <div className={styles.addressInputs}>
        <div className="field">
          <label htmlFor={`${id}-contact`}>From your contacts</label>
          <select
            id={`${id}-contact`}
            value=""
            disabled={disabled}
            onChange={(event) => {
              if (event.target.value) onAdd(event.target.value);
            }}
          >
            <option value="">{contactsHeading}</option>
            {contacts.map((contact) => (
              <option key={`${contact.id ?? ""}:${contact.email}`} value={contact.email}>
                {contactChoiceLabel(contact)}
              </option>
            ))}
          </select>
        </div>
        <div className="field">
          <label htmlFor={`${id}-typed`}>Or type an address</label>
          <span className={styles.typedRow}>
            <input
              id={`${id}-typed`}
              type="email"
              autoComplete="off"
              placeholder={placeholder}
              value={typed}
              disabled={disabled}
              onChange={(event) => setTyped(event.target.value)}
              onKeyDown={(event) => {
                if (event.key !== "Enter") return;
                event.preventDefault();
                addTyped();
              }}
              onBlur={addTyped}
            />
            <button type="button" className="button" disabled={disabled} onClick={addTyped}>
              Add
            </button>
          </span>
        </div>
      </div>
      {after}
    </div>
  );
}
