"use client";

// "/geofences": the alert zones drivers are warned about before they reach them, the form
// that places one on the map, and what the last warnings did.

import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatRelative } from "@/shell/formats";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { usePageRead } from "@/shell/page-read";
import { isManager } from "@/shell/roles";
import { OfficeGate } from "@/documents/office-gate";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { UnitLink } from "@/shell/unit-link";
import { mapSearchHref } from "@/units/trailer-model";
import { zoneMiles } from "@/alerts/alert-model";
import { formatCoordinates } from "./coordinates";
import { ZoneForm } from "./zone-form";
import {
  NOT_THE_OFFICE,
  WARNINGS_READ,
  ZONES_NOT_LOADED,
  ZONE_NOT_DELETED,
  ZONE_NOT_UPDATED,
  coverageText,
  directionText,
  raisedByLabel,
  readWarnings,
  readZones,
  recentByZone,
  warningNote,
  warningStatus,
  type AlertZone,
  type ZoneWarning,
} from "./zones-model";
import styles from "./geofences.module.css";

const readOr = <T,>(path: string, read: (answer: unknown) => T, fallback: string) => () =>
  apiFetch(path).then(read, (failure: unknown) => {
    throw new Error(refusalText(failure, fallback));
  });

type Editing = { zone: AlertZone | null; key: number } | null;

function ZoneRow({
  zone,
  recent,
  busy,
  asking,
  onEdit,
  onToggle,
  onAskDelete,
}: {
  zone: AlertZone;
  recent: { count: number; warned: number } | undefined;
  busy: string | null;
  asking: boolean;
  onEdit: () => void;
  onToggle: () => void;
  onAskDelete: () => void;
}) {
  return (
    <tr>
      <td>
        <span className={styles.zoneName}>{zone.name}</span>
        {zone.message ? <span className={styles.cellLine}>{`“${zone.message}”`}</span> : null}
      </td>
      <td>
        <a href={mapSearchHref(zone.lat, zone.lon)} target="_blank" rel="noopener noreferrer">
          {formatCoordinates(zone)}
        </a>
      </td>
      <td>
        {`${zone.radiusKm} km`}
        <span className={styles.cellLine}>{zoneMiles(zone.radiusKm)}</span>
      </td>
      <td>
        {directionText(zone)}
        {zone.headingDeg !== null ? <span className={styles.cellLine}>{coverageText(zone.headingDeg, zone.headingToleranceDeg)}</span> : null}
      </td>
      <td>
        {recent ? (
          <>
            {recent.count}
            <span className={styles.cellLine}>{`${recent.warned} warned`}</span>
          </>
        ) : (
          "—"
        )}
      </td>
      <td>
        <StatusChip status={zone.active ? { label: "Active", tone: "green" } : { label: "Off", tone: "grey" }} />
      </td>
      <td>
        <div className={styles.rowButtons}>
          <button type="button" className="button button-small" onClick={onEdit} disabled={busy !== null}>
            Edit
          </button>
          <button type="button" className="button button-small" onClick={onToggle} disabled={busy !== null}>
            {busy === "toggle" ? (zone.active ? "Turning off…" : "Turning on…") : zone.active ? "Turn off" : "Turn on"}
          </button>
          <button type="button" className="button button-small" onClick={onAskDelete} disabled={busy !== null || asking}>
            Delete
          </button>
        </div>
      </td>
    </tr>
  );
}

function WarningRows({ warnings }: { warnings: readonly ZoneWarning[] }) {
  const now = Date.now();
  if (warnings.length === 0) return <p className={`muted ${styles.empty}`}>Nothing yet. Warnings appear here as trucks reach the zones.</p>;
  return (
    <div className="table-wrap">
      <table className="table" aria-label="What was sent">
        <thead>
          <tr>
            <th>When</th>
            <th>Truck</th>
            <th>Zone</th>
            <th>Driver</th>
            <th>Raised by</th>
            <th>What happened</th>
          </tr>
        </thead>
        <tbody>
          {warnings.map((warning) => {
            const note = warningNote(warning);
            return (
              <tr key={warning.id}>
                <td>{formatRelative(warning.occurredAt, { now })}</td>
                <td>{warning.unitNumber ? <UnitLink unitNumber={warning.unitNumber} unitId={warning.unitId ?? undefined} /> : "—"}</td>
                <td>{warning.geofenceName ?? "—"}</td>
                <td>{warning.driverName ?? "—"}</td>
                <td>{raisedByLabel(warning.origin)}</td>
                <td>
                  <StatusChip status={warningStatus(warning)} />
                  {note ? <span className={styles.cellLine}>{note}</span> : null}
                  {warning.error ? <span className={styles.cellError}>{warning.error}</span> : null}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function Zones() {
  const { role } = useShell();
  const zones = usePageRead(readOr("/geofences", readZones, ZONES_NOT_LOADED), [], ZONES_NOT_LOADED, { keep: true });
  // A failure leaves the history empty.
  const warnings = usePageRead(() => apiFetch(`/geofences/alerts?limit=${WARNINGS_READ}`).then(readWarnings, () => []), [], "", { keep: true });
  const { notice, show, clear } = useNotice(0);
  const [editing, setEditing] = useState<Editing>(null);
  const [asking, setAsking] = useState<string | null>(null);
  const [busy, setBusy] = useState<{ id: string; what: "toggle" | "delete" } | null>(null);
  const [dismissed, setDismissed] = useState(false);
  // A read that starts again brings its failure back to the notice line.
  useEffect(() => {
    if (zones.loading) setDismissed(false);
  }, [zones.loading]);

  const open = (zone: AlertZone | null) => setEditing((held) => ({ zone, key: (held?.key ?? 0) + 1 }));

  const act = async (zone: AlertZone, what: "toggle" | "delete", request: () => Promise<unknown>, done: string, fallback: string) => {
    if (busy) return;
    setBusy({ id: zone.id, what });
    try {
      await request();
      setAsking(null);
      show(done, "success");
      await Promise.all([zones.reload(), warnings.reload()]);
    } catch (failure) {
      show(refusalText(failure, fallback), "error");
    } finally {
      setBusy(null);
    }
  };

  const toggle = (zone: AlertZone) => {
    const active = !zone.active;
    void act(
      zone,
      "toggle",
      () => apiFetch(`/geofences/${encodeURIComponent(zone.id)}`, { method: "PATCH", body: JSON.stringify({ active }) }),
      active ? `“${zone.name}” is warning drivers again.` : `“${zone.name}” is switched off. Nothing is sent from it until it is turned back on.`,
      ZONE_NOT_UPDATED,
    );
  };

  const remove = (zone: AlertZone) =>
    void act(
      zone,
      "delete",
      () => apiFetch(`/geofences/${encodeURIComponent(zone.id)}`, { method: "DELETE" }),
      `“${zone.name}” is deleted. What was sent from it is still below.`,
      ZONE_NOT_DELETED,
    );

  const list = zones.data;
  const recent = recentByZone(warnings.data ?? []);
  // The read's failure stands in the notice line until it is dismissed or read again.
  const readFailure = zones.error && !dismissed ? { text: zones.error, tone: "error" as const } : null;

  let table;
  if (!list) {
    table = zones.error ? (
      <div className="table-state">
        <button type="button" className="button button-small" disabled={zones.loading} onClick={() => void zones.reload()}>
          Try again
        </button>
      </div>
    ) : (
      <p className="muted table-state" role="status">
        Loading…
      </p>
    );
  } else if (list.length === 0) {
    table = <p className={`muted ${styles.empty}`}>No zones yet. Add the first weigh station or port of entry.</p>;
  } else {
    table = (
      <div className="table-wrap">
        <table className="table" aria-label="Alert zones">
          <thead>
            <tr>
              <th>Zone</th>
              <th>Where</th>
              <th>Warns from</th>
              <th>Direction</th>
              <th>Recent</th>
              <th>Status</th>
              <th>
                <span className="sr-only">Actions</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {list.flatMap((zone) => {
              const rows = [
                <ZoneRow
                  key={zone.id}
                  zone={zone}
                  recent={recent.get(zone.id)}
                  busy={busy?.id === zone.id ? busy.what : busy ? "other" : null}
                  asking={asking === zone.id}
                  onEdit={() => open(zone)}
                  onToggle={() => toggle(zone)}
                  onAskDelete={() => setAsking(zone.id)}
                />,
              ];
              if (asking === zone.id) {
                rows.push(
                  <tr key={`${zone.id}-delete`} className={styles.askRow}>
                    <td colSpan={7}>
                      <div className={styles.ask} role="group" aria-label={`Delete “${zone.name}”`}>
                        <p>{`Delete “${zone.name}”? Drivers stop being warned about it. The warnings already sent from it stay in the history below.`}</p>
                        <div className={styles.rowButtons}>
                          <button type="button" className="button button-small button-danger" disabled={busy !== null} onClick={() => remove(zone)}>
                            {busy?.id === zone.id && busy.what === "delete" ? "Deleting…" : "Delete it"}
                          </button>
                          {zone.active ? (
                            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => toggle(zone)}>
                              Turn it off instead
                            </button>
                          ) : null}
                          <button type="button" className="button button-small" disabled={busy !== null} onClick={() => setAsking(null)}>
                            Cancel
                          </button>
                        </div>
                      </div>
                    </td>
                  </tr>,
                );
              }
              return rows;
            })}
          </tbody>
        </table>
      </div>
    );
  }

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Alert zones</h1>
          <button type="button" className="button button-primary" onClick={() => open(null)}>
            Add zone
          </button>
        </div>
        <ExpandableHint
          short="Weigh stations and inspection sites that drivers get warned about."
          details="Weigh stations, ports of entry and inspection sites. A driver is warned before reaching one — by text from here, or on their own phone if they are set that way on Users — in time to pull over and walk around the truck. The fines this catches are the cheap ones, and they are only found if somebody says so early enough."
        />
      </header>
      <PageNotice
        notice={notice ?? readFailure}
        onDismiss={() => {
          if (notice) clear();
          else setDismissed(true);
        }}
      />
      {editing ? (
        <ZoneForm
          key={editing.key}
          zone={editing.zone}
          canSearch={isManager(role)}
          onCancel={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            void zones.reload();
          }}
        />
      ) : null}
      {table}
      <p className="hint">
        <strong>Recent</strong> counts this zone out of the last 50 warnings the fleet raised, listed below — not everything it has ever sent.
      </p>
      <section id="zone-warnings" className={styles.section} aria-labelledby="zone-warnings-title">
        <h2 id="zone-warnings-title" className={styles.sectionTitle}>
          What was sent
        </h2>
        <ExpandableHint
          short="The latest times a truck reached a zone."
          details="The last 50 times a truck reached a zone, whether the office texted the driver or their own phone raised it. A row that warned nobody is not a failure — a truck with no driver signed in, or one running the other way, was never going to be warned."
        />
        {warnings.data ? <WarningRows warnings={warnings.data} /> : <p className="muted">Loading…</p>}
      </section>
    </div>
  );
}

export function ZonesPage() {
  return (
    <OfficeGate refusal={NOT_THE_OFFICE}>
      <Zones />
    </OfficeGate>
  );
}
