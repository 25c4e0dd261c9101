"use client";

// The driver's own dashboard: one column for a phone, everything read with "mine" so
// the service answers for him (or for the driver an administrator is looking through).

import Link from "next/link";
import { useEffect, useState } from "react";
import { apiFetch, queryString } from "@/core/api-client";
import { AlertList } from "@/alerts/alert-list";
import { readAlerts, type Alert } from "@/alerts/alert-model";
import { readReadiness } from "@/documents/readiness-model";
import { myFuelLine, myFuelTitle, namesPeriod, boughtNothing, readMyFuel } from "@/fuel/my-fuel-model";
import { readRows } from "@/signing/signing-page-model";
import { formatUsd } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { driverOrManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { readMyTutorials } from "@/training/training-model";
import { COSTS_PATH, NOT_COUNTED_NOTE, OWNER_CARD_TITLE, readOwnerCosts, unitLine } from "@/units/costs-model";
import { useCategories } from "@/units/records-data";
import { readRecordList } from "@/units/records-model";
import { readUnits } from "@/units/unit-model";
import { LinkCard, ReceiptCard, UnitCard } from "./driver-cards";
import {
  DASHBOARD_NOT_LOADED,
  RECENT_RECEIPTS,
  documentsCard,
  greeting,
  noReceiptsText,
  ownEconomy,
  papersCard,
  readMyHours,
  receiptsCard,
  showsHours,
  tutorialsLine,
} from "./driver-model";
import { FuelEconomy } from "./fuel-economy";
import { MyHoursCard } from "./my-hours-card";
import { readFuelEconomy, readTotal } from "./office-model";
import { TrailerCard } from "./trailer-card";
import styles from "./dashboard.module.css";

const MINE = { mine: true };
const mine = (path: string, extra: Record<string, unknown> = {}) => `${path}${queryString({ ...MINE, ...extra })}`;

/** One card's own read: its answer, or null while there is none or when it failed. */
function useCardRead<T>(path: string | null, normalise: (answer: unknown) => T): T | null {
  const read = usePageRead(async () => normalise(await apiFetch(path!)), [path], "", { enabled: path !== null, keep: true });
  return read.error ? null : read.data;
}

const emptyOnFailure = <T,>(request: Promise<T[]>): Promise<T[]> => request.catch(() => []);

export function DriverView() {
  const { user, role, readOnly, config } = useShell();
  const [acked, setAcked] = useState<ReadonlySet<string>>(new Set());
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, []);

  const main = usePageRead(
    async () => {
      const [units, alerts, receipts] = await Promise.all([
        emptyOnFailure(apiFetch(mine("/units")).then(readUnits)),
        emptyOnFailure(apiFetch(mine("/alerts")).then(readAlerts)),
        emptyOnFailure(apiFetch(mine("/records", { page: 1, limit: RECENT_RECEIPTS })).then((answer) => readRecordList(answer).rows)),
      ]);
      return { units, alerts, receipts };
    },
    [],
    DASHBOARD_NOT_LOADED,
    { keep: true },
  );
  const missingPages = useCardRead(mine("/records", { page: 1, limit: 1, awaitingPages: true }), readTotal) ?? 0;
  const awaitingCheck = useCardRead(mine("/records", { page: 1, limit: 1, awaitingDriverConfirmation: true }), readTotal) ?? 0;
  const economy = useCardRead(mine("/fuel-economy"), readFuelEconomy);
  const ownerCosts = useCardRead(user?.ownerViewAvailable ? "/stats/my-trucks" : null, readOwnerCosts);
  const hours = useCardRead("/hours/mine", readMyHours);
  const papers = useCardRead("/documents/signatures/mine", readRows);
  const readiness = useCardRead("/documents/readiness/mine", readReadiness);
  const tutorials = useCardRead("/training/mine", readMyTutorials);
  const fuel = useCardRead("/fuel-checks/mine", readMyFuel);
  const categories = useCategories();

  const mayFile = driverOrManager(role);
  const trailerButton = config.record?.trailerButtonEnabled === true;
  const loaded = main.data;
  const failed = main.error && !loaded ? main.error : null;
  const alerts: Alert[] = (loaded?.alerts ?? []).map((alert) => (typeof alert.messageId === "string" && acked.has(alert.messageId) ? { ...alert, acknowledged: true } : alert));
  const acknowledge = async (alert: Alert) => {
    const id = String(alert.messageId);
    await apiFetch(`/messages/${encodeURIComponent(id)}/ack`, { method: "POST" });
    setAcked((held) => new Set([...held, id]));
  };

  const waiting = receiptsCard(missingPages, awaitingCheck);
  const paperList = papers ? papersCard(papers) : null;
  const documents = readiness ? documentsCard(readiness.items) : null;
  const watchLine = tutorials ? tutorialsLine(tutorials) : null;
  const units = (loaded?.units ?? []).filter((unit): unit is typeof unit & { id: string } => unit.id !== null);

  return (
    <div className={`page page-narrow ${styles.dashboard}`}>
      <h1 className="page-title">{greeting(user?.name)}</h1>
      {failed ? (
        <div className="notice notice-error" role="alert">
          {failed}
        </div>
      ) : null}
      {mayFile ? (
        <Link href="/records/new" className={`button button-primary button-block ${styles.sendReceipt}`}>
          Send a receipt
        </Link>
      ) : null}
      {mayFile && trailerButton ? <TrailerCard /> : null}
      {config.fleetPhoneNumber ? (
        <a href={`tel:${config.fleetPhoneNumber}`} className={`card ${styles.linkCard}`}>
          <span className={styles.linkCardHead}>
            <span>
              <span className={styles.linkCardTitle}>Call office</span>
              <span className={`muted ${styles.phone}`}>{config.fleetPhoneNumberFormatted ?? config.fleetPhoneNumber}</span>
            </span>
            <span className={styles.linkCardAction}>Call →</span>
          </span>
        </a>
      ) : null}
      {!loaded ? (
        main.loading ? (
          <p className="muted">Loading…</p>
        ) : null
      ) : (
        <>
          {waiting ? (
            <section className={`card ${waiting.tone === "red" ? styles.redCard : styles.accentCard}`} aria-label={waiting.title}>
              <h2 className="card-title">{waiting.title}</h2>
              {waiting.lines.map((line) => (
                <p key={line}>{line}</p>
              ))}
              <Link href="/records" className="button button-primary button-block">
                {waiting.action}
              </Link>
            </section>
          ) : null}

          <section className={styles.section} aria-labelledby="my-vehicles-title">
            <h2 id="my-vehicles-title" className={styles.heading}>
              My vehicles
            </h2>
            {units.length === 0 ? (
              <p className="muted">No vehicles are assigned to you yet. Call the office and ask them to assign your truck.</p>
            ) : (
              units.map((unit) => <UnitCard key={unit.id} unit={unit} alerts={alerts} now={now} />)
            )}
          </section>

          {hours && showsHours(hours) ? <MyHoursCard hours={hours} /> : null}

          {paperList ? (
            <section className={`card ${styles.section}`} aria-labelledby="papers-title">
              <h2 id="papers-title" className="card-title">
                {paperList.title}
              </h2>
              <ul className={styles.plainList}>
                {paperList.links.map((link) => (
                  <li key={link.href}>
                    <Link href={link.href}>{link.label}</Link>
                  </li>
                ))}
                {paperList.more ? (
                  <li>
                    <Link href="/sign">{paperList.more}</Link>
                  </li>
                ) : null}
              </ul>
            </section>
          ) : null}

          {documents ? (
            <LinkCard href="/my-documents" title={documents.headline} action="See my documents →">
              {documents.offTheRoad ? <span className={styles.redText}>Do not drive until the office has this.</span> : null}
              {documents.items.map((item) => (
                <span key={item.label} className={styles.docLine}>
                  <span>{item.label}</span> <span className={styles[`tone_${item.tone}`]}>{item.line}</span>
                </span>
              ))}
              {documents.more ? <span className="muted">{documents.more}</span> : null}
            </LinkCard>
          ) : null}

          {watchLine ? (
            <LinkCard href="/my-tutorials" title="Tutorials" action="Open →">
              <span>{watchLine}</span>
            </LinkCard>
          ) : null}

          <FuelEconomy rows={ownEconomy(economy ?? [], units)} />

          {fuel && namesPeriod(fuel) ? (
            <LinkCard href="/my-fuel" title={myFuelTitle(fuel)} action="See fill-ups →">
              {boughtNothing(fuel) ? null : <span className={styles.figure}>{formatUsd(fuel.totals.cost)}</span>}
              <span className="muted">{myFuelLine(fuel)}</span>
            </LinkCard>
          ) : null}

          {ownerCosts ? (
            <LinkCard href={COSTS_PATH} title={OWNER_CARD_TITLE} action="See breakdown →">
              <span className={styles.figure}>{formatUsd(ownerCosts.totalCost)}</span>
              {unitLine(ownerCosts.unitNumbers) ? <span>{unitLine(ownerCosts.unitNumbers)}</span> : null}
              <span className="hint">{`Approved spend. ${NOT_COUNTED_NOTE}`}</span>
            </LinkCard>
          ) : null}

          <section className={`card ${styles.section}`} aria-labelledby="my-alerts-title">
            <div className={styles.sectionHead}>
              <h2 id="my-alerts-title" className="card-title">
                My alerts
              </h2>
              <Link href="/alerts">View all →</Link>
            </div>
            <AlertList alerts={alerts} onAcknowledge={acknowledge} readOnly={readOnly} />
          </section>

          <section className={styles.section} aria-labelledby="my-receipts-title">
            <div className={styles.sectionHead}>
              <h2 id="my-receipts-title" className={styles.heading}>
                My recent receipts
              </h2>
              <Link href="/records">View all →</Link>
            </div>
            {loaded.receipts.length === 0 ? (
              <p className="muted">{noReceiptsText(mayFile)}</p>
            ) : (
              <ul className={styles.receipts}>
                {loaded.receipts.map((record) => (
                  <ReceiptCard key={record.id} record={record} categories={categories.list} />
                ))}
              </ul>
            )}
          </section>
        </>
      )}
    </div>
  );
}
