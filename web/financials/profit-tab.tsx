"use client";

export function ProfitTab() {
  return <p className="muted">Not built yet.</p>;
}
