// Pieces the sign-in and password pages share.

import type { ReactNode } from "react";
import type { PublicConfig } from "./public-api";
import styles from "./account.module.css";

export function BrandHeader({ children }: { children?: ReactNode }) {
  return (
    <header className={styles.brand}>
      <img src="/brand-mark.png" alt="Vantrelle" width={48} height={48} className={styles.brandMark} />
      <span className={styles.brandName}>Vantrelle</span>
      {children}
    </header>
  );
}

/** The office's telephone, for when e-mail does not get through. */
export function OfficeCard({ config }: { config: PublicConfig | null }) {
  const number = config?.fleetPhoneNumber ?? null;
  return (
    <section className={`card ${styles.officeCard}`} aria-labelledby="office-card-title">
      <h2 id="office-card-title" className="card-title">
        The office
      </h2>
      <p>They can set you a new password while you are on the phone.</p>
      {number ? (
        <a className={styles.phone} href={`tel:${number}`}>
          {config?.fleetPhoneNumberFormatted ?? number}
        </a>
      ) : (
        <p>Call the office on the number you have for them.</p>
      )}
    </section>
  );
}

export function ErrorBox({ children }: { children: ReactNode }) {
  return (
    <div className="notice notice-error" role="alert">
      {children}
    </div>
  );
}

interface FieldProps {
  id: string;
  label: string;
  name: string;
  type: "email" | "password";
  autoComplete: string;
  value: string;
  onChange: (value: string) => void;
  disabled: boolean;
  minLength?: number;
  describedBy?: string;
}

/** One labelled, required input of the sign-in and password forms. */
export function Field({ id, label, name, type, autoComplete, value, onChange, disabled, minLength, describedBy }: FieldProps) {
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        name={name}
        type={type}
        autoComplete={autoComplete}
        minLength={minLength}
        required
        value={value}
        disabled={disabled}
        aria-describedby={describedBy}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
