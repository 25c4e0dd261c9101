"use client";

// Pieces of the referral portal's pages: the brand line, and the programme's figures as the
// server has them right now.

import Link from "next/link";
import { useEffect, useState, type ReactNode } from "react";
import { BRAND_MARK } from "@/shell/brand";
import { portalRequest } from "./portal-client";
import { readFigures, type Figures } from "./referral-model";
import styles from "./portals.module.css";

export function PortalBrand({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <header className={styles.portalHeader}>
      <Link href="/refer/" className={styles.portalBrand}>
        <img src={BRAND_MARK.src} alt={BRAND_MARK.alt} width={32} height={32} />
        <span>{title}</span>
      </Link>
      {children}
    </header>
  );
}

export type FiguresRead = { state: "loading" } | { state: "failed" } | { state: "read"; figures: Figures };

/** GET /referrer/program once the page opens. */
export function useFigures(): FiguresRead {
  const [read, setRead] = useState<FiguresRead>({ state: "loading" });
  useEffect(() => {
    let alive = true;
    void portalRequest("GET", "/referrer/program").then((answer) => {
      if (alive) setRead(answer.ok ? { state: "read", figures: readFigures(answer.body) } : { state: "failed" });
    });
    return () => {
      alive = false;
    };
  }, []);
  return read;
}
