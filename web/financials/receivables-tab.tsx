"use client";

export function ReceivablesTab() {
  return <p className="muted">Not built yet.</p>;
}
