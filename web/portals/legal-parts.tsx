// The frame of the legal pages: the brand, the firm that runs the service, and the links
// between the pages.

import type { ReactNode } from "react";
import { BRAND_MARK, FIRM, PRODUCT_NAME } from "@/shell/brand";
import styles from "./legal.module.css";

export function LegalPage({ title, children }: { title: string; children: ReactNode }) {
  return (
    <main className={styles.page}>
      <header className={styles.brand}>
        <img src={BRAND_MARK.src} alt={BRAND_MARK.alt} width={32} height={32} />
        <span>{PRODUCT_NAME}</span>
      </header>
      <article className={styles.article}>
        <h1>{title}</h1>
        {children}
      </article>
      <footer className={styles.footer}>
        <nav aria-label="Privacy and account">
          <a href="/privacy/">Privacy Policy</a>
          <a href="/delete-account/">Delete your account</a>
          <a href="/login/">Sign in</a>
        </nav>
      </footer>
    </main>
  );
}

export function Section({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section id={id} aria-labelledby={`${id}-title`}>
      <h2 id={`${id}-title`}>{title}</h2>
      {children}
    </section>
  );
}

/** The firm's name, postal address and e-mail address, as configuration gives them. */
export function FirmAddress() {
  return (
    <address className={styles.address}>
      <span>{FIRM.legalName}</span>
      {FIRM.postalAddress.map((line) => (
        <span key={line}>{line}</span>
      ))}
      <a href={`mailto:${FIRM.contactEmail}`}>{FIRM.contactEmail}</a>
    </address>
  );
}
