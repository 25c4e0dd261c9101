"use client";

// What the shell shows instead of a page: while the user loads, when the
// server could not be reached, and when the role may not open the page.

import Link from "next/link";
import styles from "./app-shell.module.css";

export function ShellLoading() {
  return (
    <div className={styles.centre} role="status">
      Loading…
    </div>
  );
}

export function ServerUnreachable({ message, onRetry, onSignOut }: { message: string; onRetry: () => void; onSignOut: () => void }) {
  return (
    <div className={styles.centre}>
      <section className="error-state" aria-labelledby="unreachable-title">
        <h1 id="unreachable-title" className="state-title">
          Could not reach the server
        </h1>
        <p role="alert">{message}</p>
        <div className="state-actions">
          <button type="button" className="button button-primary" onClick={onRetry}>
            Try again
          </button>
          <button type="button" className="button" onClick={onSignOut}>
            Sign out
          </button>
        </div>
      </section>
    </div>
  );
}

export function PageGuard() {
  return (
    <section className="empty-state state-solid" aria-labelledby="guard-title">
      <h1 id="guard-title" className="state-title">
        Not available for your role
      </h1>
      <p className="muted">This page is limited to other roles. Use the menu for what you have access to.</p>
      <Link href="/" className="button button-primary">
        Back to dashboard
      </Link>
    </section>
  );
}
