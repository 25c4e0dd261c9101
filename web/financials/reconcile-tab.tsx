"use client";

export function ReconcileTab() {
  return <p className="muted">Not built yet.</p>;
}
