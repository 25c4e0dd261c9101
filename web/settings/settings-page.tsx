"use client";

// "/settings": the lists and switches the office runs for the whole carrier. Every
// section reads and changes its own setting, so one that fails never holds up another.

import { useEffect, useState } from "react";
import { fetchAllPages } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { readUnits, type Unit } from "@/units/unit-model";
import { SETTINGS_SECTIONS, type SectionPlace } from "./settings-sections";
import styles from "./settings.module.css";

export const MANAGERS_ONLY = "Settings are available to managers and administrators only.";

const HINT = {
  short: "Lists the office runs itself; changes apply everywhere at once.",
  details: "The lists the office administers itself. Changes take effect everywhere immediately — the driver app, the review queue and the AI all read them from here.",
};

/** The places that draw something. */
const built = (places: readonly SectionPlace[]) => places.filter((place) => place.Section !== null);

export function SettingsPage() {
  const { user, role } = useShell();
  const allowed = isManager(role);
  const shown = built(SETTINGS_SECTIONS);
  const wantsUnits = allowed && shown.some((place) => place.needsUnits);
  const [units, setUnits] = useState<readonly Unit[] | null>(null);

  useEffect(() => {
    if (!wantsUnits) return;
    let live = true;
    // The sections that use the units do without them when they cannot be read.
    fetchAllPages("/units").then(
      (rows) => live && setUnits(readUnits(rows)),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [wantsUnits]);

  if (!user) return <p className="page muted">Loading…</p>;
  if (!allowed) {
    return (
      <div className="page">
        <p>{MANAGERS_ONLY}</p>
      </div>
    );
  }
  const admin = role === "admin";
  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Settings</h1>
        <ExpandableHint short={HINT.short} details={HINT.details} />
      </header>
      <div className={styles.sections}>
        {shown.map(({ key, Section }) => (Section ? <Section key={key} admin={admin} units={units} /> : null))}
      </div>
    </div>
  );
}
