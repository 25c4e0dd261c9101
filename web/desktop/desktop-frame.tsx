// The frame of the desktop program's own pages, and what they show in a browser.

import Link from "next/link";
import type { ReactNode } from "react";
import styles from "./desktop.module.css";

export type DesktopPage = "settings" | "scanner";

const PAGES: { page: DesktopPage; href: string; label: string }[] = [
  { page: "settings", href: "/desktop/", label: "This computer" },
  { page: "scanner", href: "/desktop/scanner/", label: "Scanned files" },
];

export function DesktopPageFrame({ current, children }: { current: DesktopPage; children: ReactNode }) {
  return (
    <div className={styles.page}>
      <div className={styles.column}>
        <nav className={styles.nav} aria-label="Desktop app">
          {PAGES.map(({ page, href, label }) => (
            <Link
              key={page}
              href={href}
              className={page === current ? styles.navSelected : styles.navItem}
              aria-current={page === current ? "page" : undefined}
            >
              {label}
            </Link>
          ))}
          <Link href="/" className={styles.back}>
            ← Back to Vantrelle
          </Link>
        </nav>
        {children}
      </div>
    </div>
  );
}

/** `what` says what the page does in the desktop program. */
export function DesktopOnlyNotice({ what }: { what: string }) {
  return (
    <p className={styles.notice}>
      This page is part of the Vantrelle desktop app — it {what}. There is nothing here for a web browser.
    </p>
  );
}
