"use client";

// /refer: what the referral programme pays and how it works, with the figures of today.

import Link from "next/link";
import { PRODUCT_NAME } from "@/shell/brand";
import { PortalBrand, useFigures } from "./portal-parts";
import { EXAMPLE_LINE, daysText, minimumText, monthsText, rateText } from "./referral-model";
import styles from "./portals.module.css";

const STEPS: readonly [string, string][] = [
  ["Sign up and get your code", "A code with your name on it and a link to the sign-up page. You need no trucks and no company."],
  ["Tell people, and say you are paid", "Share the link in a video, a post or a conversation. Each time, say that you earn a commission."],
  ["A company signs up with your code", "It sees your name and is told what you will see about it. You see it on your panel the day it joins."],
  [
    "It pays, you earn",
    "Every invoice it pays during the window earns you a commission. After the hold it becomes payable, and we send it to your PayPal or Wise by hand.",
  ],
];

export function ReferLandingPage() {
  const read = useFigures();
  const figures = read.state === "read" ? read.figures : null;

  return (
    <main className={styles.portalPage}>
      <PortalBrand title={`${PRODUCT_NAME} referral program`} />

      <section className={styles.hero}>
        <h1 className={styles.heroTitle}>
          {`Send a trucking company to ${PRODUCT_NAME}.`}
          {figures && ` Earn ${rateText(figures.ratePercent)} of what it pays, for ${monthsText(figures.windowMonths)}.`}
        </h1>
        <p className={styles.lead}>
          {`${PRODUCT_NAME} keeps a trucking company’s driver files, vehicle paperwork, expiration warnings and audit file in one place. If people who run trucks listen to you, this is a product you can recommend and get paid for.`}
        </p>
        <div className={styles.actions}>
          <Link className="button button-primary" href="/refer/signup/">
            Sign up
          </Link>
          <Link className="button button-secondary" href="/refer/login/">
            Already a referrer? Sign in
          </Link>
        </div>
      </section>

      <section aria-labelledby="landing-commission" className={styles.block}>
        <h2 id="landing-commission">The commission</h2>
        {read.state === "loading" && <p role="status">Loading the current numbers…</p>}
        {read.state === "failed" && (
          <p className="notice notice-error" role="alert">
            The current numbers could not be loaded just now. Reload this page in a moment.
          </p>
        )}
        {figures && (
          <div className={styles.tiles}>
            <div className={styles.tile}>
              <strong className={styles.tileFigure}>{rateText(figures.ratePercent)}</strong>
              <span>of what the company pays, excluding tax</span>
            </div>
            <div className={styles.tile}>
              <strong className={styles.tileFigure}>{monthsText(figures.windowMonths)}</strong>
              <span>from its first paid invoice</span>
            </div>
            <div className={styles.tile}>
              <strong className={styles.tileFigure}>{daysText(figures.holdDays)}</strong>
              <span>hold, in case of a refund</span>
            </div>
            <div className={styles.tile}>
              <strong className={styles.tileFigure}>{minimumText(figures.minPayoutCents)}</strong>
              <span>minimum payout</span>
            </div>
          </div>
        )}
      </section>

      <section aria-labelledby="landing-how" className={styles.block}>
        <h2 id="landing-how">How it works</h2>
        <ol className={styles.steps}>
          {STEPS.map(([title, text]) => (
            <li key={title}>
              <strong>{title}</strong>
              <p>{text}</p>
            </li>
          ))}
        </ol>
      </section>

      <div className={styles.twoCards}>
        <section className="card" aria-labelledby="landing-see">
          <h2 id="landing-see" className="card-title">
            What you see
          </h2>
          <p>
            Each company’s name, the day it signed up, whether it is paying, and the commission it has earned you. Nothing about its trucks,
            its drivers or its contact details — and the company is told exactly this before it signs up.
          </p>
        </section>
        <section className="card" aria-labelledby="landing-ask">
          <h2 id="landing-ask" className="card-title">
            What we ask of you
          </h2>
          <ul className={styles.plainList}>
            <li>{`Say that you are paid, every time you recommend ${PRODUCT_NAME}. For example: “${EXAMPLE_LINE}”`}</li>
            <li>No referring your own company, no spam, and no claims the product cannot back up.</li>
            <li>Taxes on what you earn are yours to report and pay.</li>
          </ul>
        </section>
      </div>

      <section className={`${styles.block} ${styles.closing}`} aria-labelledby="landing-ready">
        <h2 id="landing-ready">Ready when you are</h2>
        <p>It takes a minute, and it costs nothing.</p>
        <div className={styles.actions}>
          <Link className="button button-primary" href="/refer/signup/">
            Sign up
          </Link>
          <Link href="/refer/terms/">Read the program terms</Link>
        </div>
      </section>
    </main>
  );
}
