"use client";

// /refer/terms: the referral programme's terms, with the figures the server holds today.

import Link from "next/link";
import type { ReactNode } from "react";
import { FIRM, PRODUCT_NAME, RETIRED_HOSTS } from "@/shell/brand";
import { PortalBrand, useFigures, type FiguresRead } from "./portal-parts";
import { EXAMPLE_LINE, REFERRAL_CONTACT_EMAIL, TERMS_VERSION, daysText, minimumText, monthsText, rateText } from "./referral-model";
import styles from "./portals.module.css";

const FORMER_NAME = RETIRED_HOSTS[0].name;

function Earnings({ read }: { read: FiguresRead }) {
  if (read.state === "loading") return <p role="status">Loading the current rate, duration, hold and minimum payout…</p>;
  if (read.state === "failed") {
    return (
      <p className="notice notice-error" role="alert">
        The current rate, duration, hold and minimum payout could not be loaded just now. Reload this page before you rely on it.
      </p>
    );
  }
  const { ratePercent, windowMonths, holdDays, minPayoutCents } = read.figures;
  return (
    <>
      <p>{`You earn ${rateText(ratePercent)} of what a company you referred pays us, excluding tax, for ${monthsText(windowMonths)} counted from its first paid invoice that earns a commission.`}</p>
      <p>{`Each commission is held for ${daysText(holdDays)} after the invoice is paid, in case it is refunded. After the hold it becomes payable, and we pay once your payable total reaches ${minimumText(minPayoutCents)}.`}</p>
      <p>
        We may agree a different rate with you in writing; that rate then shows on your panel. A commission keeps the rate of the day it was
        earned, whatever the rate is later.
      </p>
    </>
  );
}

const SECTIONS: { id: string; title: string; body: (read: FiguresRead) => ReactNode }[] = [
  { id: "commission", title: "What you earn", body: (read) => <Earnings read={read} /> },
  {
    id: "referred",
    title: "Which companies count",
    body: () => (
      <>
        <p>A company counts as yours when it signs up with your code or through your link.</p>
        <p>The first code a company signs up with is the one that counts; a code given later does not move it to someone else.</p>
        <p>While your account is suspended, your code attaches nothing: companies that sign up with it in that time are not yours.</p>
      </>
    ),
  },
  {
    id: "refunds",
    title: "Refunds and chargebacks",
    body: () => (
      <p>
        When a payment is refunded or charged back, your commission on it goes down by the same share. If that commission was already paid to
        you, the difference comes off your later payouts.
      </p>
    ),
  },
  {
    id: "disclosure",
    title: "You must say you are paid",
    body: () => (
      <>
        <p>
          The Federal Trade Commission’s Endorsement Guides (16 CFR Part 255) require you to say that you are paid when you recommend a
          product you earn from. So:
        </p>
        <ul>
          <li>{`Say it every time you recommend ${PRODUCT_NAME}: in each post, each video and each message.`}</li>
          <li>A personal code or a link on its own is not enough to say it.</li>
          <li>Say it where people cannot miss it: in the post, the video or the message itself, not behind a “more” link.</li>
        </ul>
        <p>{`For example: “${EXAMPLE_LINE}”`}</p>
      </>
    ),
  },
  {
    id: "not-allowed",
    title: "What you may not do",
    body: () => (
      <>
        <ul>
          <li>Refer your own company, or a company you own or run.</li>
          <li>Send spam: messages to people who did not ask for them, in bulk or by automation.</li>
          <li>{`Make claims about ${PRODUCT_NAME} that it cannot back up, or promise what it does not do.`}</li>
          <li>{`Pretend to be ${FIRM.legalName} or to speak for it.`}</li>
        </ul>
        <p>If you break these rules we may suspend your account and withhold the commissions earned through the breach.</p>
      </>
    ),
  },
  {
    id: "seen",
    title: "What you see, and what you do not",
    body: () => (
      <p>
        You see each company’s name, the day it signed up, whether it is paying, and the commission it has earned you. You do not see its
        trucks, its drivers, its documents or its contact details. Each company is told this before it signs up with your code.
      </p>
    ),
  },
  {
    id: "payment",
    title: "Getting paid, and taxes",
    body: () => (
      <>
        <p>
          We pay by hand, by PayPal, Wise or another method we agree with you, to the email address or handle on your panel. Never give us a
          card or bank account number: we do not store them.
        </p>
        <p>Taxes on what you earn are yours to report and pay. You are an independent referrer, not our employee, agent or partner.</p>
      </>
    ),
  },
  {
    id: "changes",
    title: "Changes, and ending the program",
    body: () => (
      <p>
        We may change these terms or the figures above, or end the program. A change reaches what is earned from then on, never what you have
        already earned; if the program ends, commissions already earned are still paid under the terms they were earned under.
      </p>
    ),
  },
  {
    id: "contact",
    title: "Who to write to",
    body: () => (
      <address className={styles.address}>
        {FIRM.legalName}
        {FIRM.postalAddress.map((line) => (
          <span key={line}>{line}</span>
        ))}
        <a href={`mailto:${REFERRAL_CONTACT_EMAIL}`}>{REFERRAL_CONTACT_EMAIL}</a>
      </address>
    ),
  },
];

export function ReferTermsPage() {
  const read = useFigures();
  return (
    <main className={styles.portalPage}>
      <PortalBrand title={PRODUCT_NAME} />
      <article className={styles.terms}>
        <h1 className="page-title">Referral program terms</h1>
        <p className="page-subline">{`Version ${TERMS_VERSION}`}</p>
        <p>{`These are the terms of the referral program of ${PRODUCT_NAME} (formerly ${FORMER_NAME}), run by ${FIRM.legalName}, ${FIRM.postalAddress.join(", ")}. By signing up as a referrer you accept them.`}</p>
        {SECTIONS.map((section) => (
          <section key={section.id} id={section.id} aria-labelledby={`${section.id}-title`}>
            <h2 id={`${section.id}-title`}>{section.title}</h2>
            {section.body(read)}
          </section>
        ))}
      </article>
      <footer className={styles.portalFooter}>
        <span>Referral program</span>
        <nav aria-label="Referral program">
          <Link href="/refer/">About the program</Link>
          <Link href="/refer/signup/">Sign up</Link>
          <Link href="/refer/login/">Sign in</Link>
        </nav>
      </footer>
    </main>
  );
}
