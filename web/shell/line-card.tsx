"use client";

// A card of one line an entry under its heading: a record's history.

import { useId } from "react";

export function LineCard({ title, lines }: { title: string; lines: readonly string[] }) {
  const id = useId();
  return (
    <section className="card" aria-labelledby={id}>
      <h2 id={id} className="card-title">
        {title}
      </h2>
      <ul className="line-list">
        {lines.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
    </section>
  );
}
