"use client";
// Until the app shell mounts them: the document viewer's provider and the search
// palette on the home page, with a field that opens a stored PDF by its API path.
// The shell replaces all of this with its own mount points.

import { useEffect, useState, type FormEvent } from "react";
import { getConfig, getUser } from "@/core/api-client";
import { DocumentViewerProvider, useDocumentViewer } from "./document-viewer";
import { SearchPalette } from "./search-palette";
import { roleAtLeast } from "./search-offer";
import styles from "./interim-mount.module.css";

function OpenStoredPdf() {
  const viewer = useDocumentViewer();
  const [path, setPath] = useState("");
  const open = (event: FormEvent) => {
    event.preventDefault();
    const apiPath = path.trim();
    if (apiPath) viewer.openPdf({ apiPath, title: apiPath.split("/").filter(Boolean).slice(-2, -1)[0] ?? apiPath });
  };
  return (
    <form className={styles.opener} onSubmit={open}>
      <label htmlFor="interim-api-path">API path of a stored PDF</label>
      <input id="interim-api-path" value={path} onChange={(event) => setPath(event.target.value)} />
      <button type="submit">Open the PDF</button>
    </form>
  );
}

export function InterimMount() {
  const [role, setRole] = useState<string | null>(null);
  const [hasEld, setHasEld] = useState(true);
  const [open, setOpen] = useState(false);

  useEffect(() => {
    const user = getUser<{ role?: unknown }>();
    if (typeof user?.role !== "string") return;
    setRole(user.role);
    getConfig<{ eld?: { available?: unknown } }>().then(
      (config) => setHasEld(config?.eld?.available !== false),
      () => undefined,
    );
  }, []);

  return (
    <DocumentViewerProvider>
      <main className={styles.main}>{role ? <OpenStoredPdf /> : null}</main>
      {role && roleAtLeast(role, "dispatcher") ? (
        <SearchPalette open={open} onOpen={() => setOpen(true)} onClose={() => setOpen(false)} role={role} hasEld={hasEld} offer={() => true} />
      ) : null}
    </DocumentViewerProvider>
  );
}
