// The number on a button or a navigation entry, with a spoken label.

export interface CountBadgeText {
  text: string;
  label: string;
}

/** No badge for a value that is not a finite number or whose whole part is 0 or less. */
export function countBadgeText(value: unknown, label: (count: number) => string): CountBadgeText | null {
  if (typeof value !== "number" || !Number.isFinite(value)) return null;
  const count = Math.trunc(value);
  if (count <= 0) return null;
  return { text: count > 99 ? "99+" : String(count), label: label(count) };
}

export function CountBadge({ value, label }: { value: unknown; label: (count: number) => string }) {
  const badge = countBadgeText(value, label);
  if (!badge) return null;
  return (
    <span className="badge">
      <span aria-hidden="true" title={badge.label}>
        {badge.text}
      </span>
      <span className="sr-only">{badge.label}</span>
    </span>
  );
}
