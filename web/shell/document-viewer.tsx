"use client";
// The full-screen viewer any page can open a stored picture, PDF or recording in,
// through the context its provider gives.

import { Suspense, createContext, lazy, useContext, useMemo, useRef, useState, type ReactNode } from "react";
import type { ViewerItem, ViewerKind } from "./document-viewer-item";

// The dialog and what it draws with load when something is first opened, not with every page.
const ViewerDialog = lazy(() => import("./viewer-dialog").then((loaded) => ({ default: loaded.ViewerDialog })));

export interface DocumentViewer {
  openImage(item: ViewerItem): void;
  openPdf(item: ViewerItem): void;
  openMedia(item: ViewerItem): void;
  close(): void;
}

const nothing = () => undefined;
const OUTSIDE: DocumentViewer = { openImage: nothing, openPdf: nothing, openMedia: nothing, close: nothing };
const ViewerContext = createContext<DocumentViewer>(OUTSIDE);

/** The viewer of the nearest provider; outside one, every call does nothing. */
export function useDocumentViewer(): DocumentViewer {
  return useContext(ViewerContext);
}

interface Opened {
  kind: ViewerKind;
  item: ViewerItem;
  serial: number;
}

export function DocumentViewerProvider({ children }: { children: ReactNode }) {
  const [opened, setOpened] = useState<Opened | null>(null);
  const serial = useRef(0);
  const viewer = useMemo<DocumentViewer>(() => {
    const open = (kind: ViewerKind) => (item: ViewerItem) => setOpened({ kind, item, serial: ++serial.current });
    return { openImage: open("image"), openPdf: open("pdf"), openMedia: open("media"), close: () => setOpened(null) };
  }, []);
  return (
    <ViewerContext.Provider value={viewer}>
      {children}
      {opened ? (
        <Suspense fallback={null}>
          <ViewerDialog key={opened.serial} kind={opened.kind} item={opened.item} onClose={viewer.close} />
        </Suspense>
      ) : null}
    </ViewerContext.Provider>
  );
}
