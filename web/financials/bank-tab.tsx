"use client";

export function BankTab() {
  return <p className="muted">Not built yet.</p>;
}
