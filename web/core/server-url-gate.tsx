"use client";

// Shown instead of every page until a server address is known.

import { useState, type FormEvent } from "react";
import { credentialWrites, setApiBase } from "./api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { reloadPage } from "./page-load";
import { SERVER_URL_INVALID, normaliseServerUrl } from "./server-url";
import styles from "./server-url-gate.module.css";

export function ServerUrlGate() {
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (connecting) return;
    const address = normaliseServerUrl(text);
    if (address === null) {
      setError(SERVER_URL_INVALID);
      return;
    }
    setError(null);
    setConnecting(true);
    setApiBase(address);
    // The desktop side must hold the address before the page loads again.
    await credentialWrites();
    reloadPage();
  };

  return (
    <div className={styles.backdrop}>
      <div className={`card ${styles.card}`}>
        <div className={styles.heading}>
          <img src="/brand-mark.png" alt="Vantrelle" width={48} height={48} />
          <h1 className={styles.brand}>Vantrelle</h1>
          <p className={styles.subtitle}>Connect to your admin server</p>
        </div>
        <form className="form" onSubmit={submit} noValidate>
          {error && (
            <div className="notice notice-error" role="alert">
              {error}
            </div>
          )}
          <div className="field">
            <label htmlFor="server-url">Server URL</label>
            <input
              id="server-url"
              type="url"
              required
              autoComplete="off"
              spellCheck={false}
              placeholder="https://vantrelle.example.com"
              value={text}
              onChange={(event) => setText(event.target.value)}
            />
          </div>
          <button className="button button-primary" type="submit" disabled={connecting}>
            {connecting ? "Connecting…" : "Connect"}
          </button>
          <ExpandableHint
            short="Enter the address of your Vantrelle server."
            details="Enter the address where the Vantrelle backend API is served. It is kept in this computer's credential store, so it survives a reinstall. Help → Server URL in use shows the current one."
          />
        </form>
      </div>
    </div>
  );
}
