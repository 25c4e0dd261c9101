"use client";
// Until the documents pages open the viewer: on the home page, a field that opens a stored PDF
// by its API path.

import { useState, type FormEvent } from "react";
import { useDocumentViewer } from "./document-viewer";
import styles from "./interim-mount.module.css";

export function InterimMount() {
  const viewer = useDocumentViewer();
  const [path, setPath] = useState("");
  const open = (event: FormEvent) => {
    event.preventDefault();
    const apiPath = path.trim();
    if (apiPath) viewer.openPdf({ apiPath, title: apiPath.split("/").filter(Boolean).slice(-2, -1)[0] ?? apiPath });
  };
  return (
    <div className={`page ${styles.main}`}>
      <form className={styles.opener} onSubmit={open}>
        <div className="field">
          <label htmlFor="interim-api-path">API path of a stored PDF</label>
          <input id="interim-api-path" value={path} onChange={(event) => setPath(event.target.value)} />
        </div>
        <button type="submit" className="button button-primary">
          Open the PDF
        </button>
      </form>
    </div>
  );
}
