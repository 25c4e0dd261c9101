"use client";

// A button that chooses one PDF from the computer.

import { useRef } from "react";

export function PdfButton({ label, busyLabel, busy, disabled = false, className = "button", onFile }: {
  label: string;
  busyLabel: string;
  busy: boolean;
  disabled?: boolean;
  className?: string;
  onFile: (file: File) => void;
}) {
  const chooser = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" className={className} disabled={busy || disabled} onClick={() => chooser.current?.click()}>
        {busy ? busyLabel : label}
      </button>
      <input
        ref={chooser}
        className="sr-only"
        type="file"
        accept="application/pdf,.pdf"
        tabIndex={-1}
        aria-label={label}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) onFile(file);
        }}
      />
    </>
  );
}
