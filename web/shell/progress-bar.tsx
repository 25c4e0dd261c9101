// A thin bar of how far something has come, named for screen readers.

export function ProgressBar({ label, percent }: { label: string; percent: number }) {
  const value = Number.isFinite(percent) ? Math.min(100, Math.max(0, Math.round(percent))) : 0;
  return (
    <div className="progress" role="progressbar" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={value}>
      <span className="progress-done" style={{ width: `${value}%` }} />
    </div>
  );
}
