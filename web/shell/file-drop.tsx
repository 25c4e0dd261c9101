"use client";

// Where files come into a page: dropped on the area (or anywhere on the page),
// or chosen with the browser's picker. The picker opens through a click on the
// file input itself, so the shell's phone hand-off still catches it in the
// phone app that cannot pick files.

import { useEffect, useRef, useState, type DragEvent, type ReactNode } from "react";

export type FileSource = "drop" | "picker" | "folder";

export interface FileDropProps {
  onFiles: (files: File[], source: FileSource) => void;
  /** The picker's accept list ("image/jpeg,application/pdf,.pdf"). */
  accept?: string;
  multiple?: boolean;
  /** Also "Choose a folder", where the browser can pick one. */
  folder?: boolean;
  /** Files dropped anywhere on the page count, not only on the area. */
  wholePage?: boolean;
  disabled?: boolean;
  /**
   * A drop, before its files are read: a page that walks dropped folders itself takes
   * the data here and returns true; otherwise the dropped files go to `onFiles`.
   */
  onDropData?: (data: DataTransfer) => boolean;
  chooseLabel?: string;
  folderLabel?: string;
  /** Shown while files are dragged over. */
  dropText?: string;
  /** The area's own text ("Drop the scans here"). */
  children?: ReactNode;
}

export const DROP_TEXT = "Drop it — anywhere on this page will do";

/** Only drags that carry files count; a dragged link or text does not. */
function carriesFiles(data: DataTransfer | null): boolean {
  return Boolean(data && [...data.types].includes("Files"));
}

export function canChooseFolder(): boolean {
  return typeof HTMLInputElement !== "undefined" && "webkitdirectory" in HTMLInputElement.prototype;
}

export function FileDrop({
  onFiles,
  accept,
  multiple = false,
  folder = false,
  wholePage = false,
  disabled = false,
  onDropData,
  chooseLabel = multiple ? "Choose files" : "Choose a file",
  folderLabel = "Choose a folder",
  dropText = DROP_TEXT,
  children,
}: FileDropProps) {
  const [dragging, setDragging] = useState(false);
  const [folders, setFolders] = useState(false);
  const depth = useRef(0);
  const picker = useRef<HTMLInputElement>(null);
  const folderPicker = useRef<HTMLInputElement>(null);
  const latest = useRef({ onFiles, onDropData, disabled });
  latest.current = { onFiles, onDropData, disabled };

  useEffect(() => setFolders(folder && canChooseFolder()), [folder]);

  // Drag and drop, on the area or on the whole page.
  useEffect(() => {
    if (!wholePage) return;
    const enter = (event: globalThis.DragEvent) => dragged(event, "enter");
    const over = (event: globalThis.DragEvent) => dragged(event, "over");
    const leave = (event: globalThis.DragEvent) => dragged(event, "leave");
    const drop = (event: globalThis.DragEvent) => dropped(event);
    window.addEventListener("dragenter", enter);
    window.addEventListener("dragover", over);
    window.addEventListener("dragleave", leave);
    window.addEventListener("drop", drop);
    return () => {
      window.removeEventListener("dragenter", enter);
      window.removeEventListener("dragover", over);
      window.removeEventListener("dragleave", leave);
      window.removeEventListener("drop", drop);
    };
  }, [wholePage]);

  function dragged(event: globalThis.DragEvent | DragEvent, phase: "enter" | "over" | "leave") {
    if (latest.current.disabled || !carriesFiles(event.dataTransfer)) return;
    event.preventDefault();
    if (phase === "enter") depth.current += 1;
    if (phase === "leave") depth.current = Math.max(0, depth.current - 1);
    setDragging(depth.current > 0 || phase === "over");
  }

  function dropped(event: globalThis.DragEvent | DragEvent) {
    depth.current = 0;
    setDragging(false);
    if (latest.current.disabled || !carriesFiles(event.dataTransfer)) return;
    event.preventDefault();
    const data = event.dataTransfer!;
    if (latest.current.onDropData?.(data)) return;
    const files = [...data.files];
    if (files.length > 0) latest.current.onFiles(files, "drop");
  }

  const chosen = (input: HTMLInputElement, source: FileSource) => {
    const files = [...(input.files ?? [])];
    // Emptied so that choosing the same file again is a change too.
    input.value = "";
    if (files.length > 0) onFiles(files, source);
  };

  const area = wholePage
    ? {}
    : {
        onDragEnter: (event: DragEvent) => dragged(event, "enter"),
        onDragOver: (event: DragEvent) => dragged(event, "over"),
        onDragLeave: (event: DragEvent) => dragged(event, "leave"),
        onDrop: (event: DragEvent) => dropped(event),
      };

  return (
    <div className={`file-drop${dragging ? " file-drop-over" : ""}`} {...area}>
      {dragging ? <p className="file-drop-text">{dropText}</p> : children}
      <div className="file-drop-actions">
        <button type="button" className="button" disabled={disabled} onClick={() => picker.current?.click()}>
          {chooseLabel}
        </button>
        {folders ? (
          <button type="button" className="button" disabled={disabled} onClick={() => folderPicker.current?.click()}>
            {folderLabel}
          </button>
        ) : null}
      </div>
      <input
        ref={picker}
        type="file"
        hidden
        accept={accept}
        multiple={multiple}
        disabled={disabled}
        onChange={(event) => chosen(event.currentTarget, "picker")}
      />
      {folders ? (
        <input
          ref={folderPicker}
          type="file"
          hidden
          multiple
          disabled={disabled}
          {...{ webkitdirectory: "" }}
          onChange={(event) => chosen(event.currentTarget, "folder")}
        />
      ) : null}
    </div>
  );
}
