"use client";

// The two banners over the office widgets, which cannot be hidden.

import Link from "next/link";
import { alertHref, type Alert } from "@/alerts/alert-model";
import { apiFetch } from "@/core/api-client";
import { usePageRead } from "@/shell/page-read";
import { blockedItemLine, blockedLine, blockerHref, blockerTitle, closingLink, nextThirtyDays, readBlockers, upcomingHeadline, upcomingWhen } from "./banner-model";
import styles from "./dashboard.module.css";

export function DispatchBanner() {
  const read = usePageRead(async () => readBlockers(await apiFetch("/documents/readiness")), [], "", { keep: true });
  const blockers = read.data ?? [];
  if (blockers.length === 0) return null;
  const closing = closingLink(blockers);
  return (
    <section className={`${styles.banner} ${styles.bannerRed}`} aria-labelledby="do-not-dispatch">
      <h2 id="do-not-dispatch" className={styles.bannerTitle}>
        DO NOT DISPATCH
      </h2>
      <p>{blockedLine(blockers)}</p>
      <ul className={styles.bannerList}>
        {blockers.map((blocker) => (
          <li key={`${blocker.scope}-${blocker.key}`}>
            <Link href={blockerHref(blocker)} className={styles.bannerEntry}>
              {blockerTitle(blocker)}
            </Link>
            {blocker.items.map((item, at) => (
              <p key={`${item.typeCode ?? item.label}-${at}`} className={styles.bannerLine}>
                {blockedItemLine(item)}
              </p>
            ))}
          </li>
        ))}
      </ul>
      <Link href={closing.href} className={styles.bannerLink}>
        {closing.text}
      </Link>
    </section>
  );
}

export function NextThirtyBanner({ alerts }: { alerts: readonly Alert[] }) {
  const upcoming = nextThirtyDays(alerts, Date.now());
  if (upcoming.length === 0) return null;
  return (
    <section className={`${styles.banner} ${styles.bannerAmber}`} aria-labelledby="next-thirty-days">
      <h2 id="next-thirty-days" className={styles.bannerTitle}>
        Next 30 days
      </h2>
      <p>{upcomingHeadline(upcoming.length)}</p>
      <ul className={styles.bannerList}>
        {upcoming.map((item, at) => {
          const unit = typeof item.alert.unitNumber === "string" && item.alert.unitNumber.trim() ? item.alert.unitNumber.trim() : null;
          return (
            <li key={`${item.date}-${at}`}>
              <Link href={alertHref(item.alert)} className={styles.upcoming}>
                <span>
                  {unit ? `Unit ${unit} · ` : ""}
                  {typeof item.alert.message === "string" ? item.alert.message : ""}
                </span>
                <span className={styles.upcomingWhen}>{upcomingWhen(item)}</span>
              </Link>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
