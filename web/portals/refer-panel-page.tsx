"use client";

// /refer/panel: a signed-in referrer's panel, read with the portal's own sign-in. A
// sign-in that ran out, or that the server refuses, ends on the portal's sign-in page.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useCallback, useEffect, useState } from "react";
import { PRODUCT_NAME } from "@/shell/brand";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import { ReferralPanel, type SavePayout } from "./referral-panel";
import { readPanel, type Panel } from "./referral-model";
import { REFERRER_SESSION_KEY, forgetSignIn, readSignIn, type SignInRecord } from "./sign-in-record";
import styles from "./portals.module.css";

type Read = { state: "loading" } | { state: "failed"; text: string } | { state: "read"; panel: Panel };

export function ReferPanelPage() {
  const router = useRouter();
  const [signIn, setSignIn] = useState<SignInRecord | null>(null);
  const [read, setRead] = useState<Read>({ state: "loading" });

  const signOut = useCallback(() => {
    forgetSignIn(REFERRER_SESSION_KEY);
    router.replace("/refer/login/");
  }, [router]);

  const load = useCallback(
    async (record: SignInRecord) => {
      setRead({ state: "loading" });
      const answer = await portalRequest("GET", "/referrer/panel", { token: record.token });
      if (answer.status === 401) return signOut();
      setRead(answer.ok ? { state: "read", panel: readPanel(answer.body) } : { state: "failed", text: failureText(answer, "Could not load your panel.") });
    },
    [signOut],
  );

  useEffect(() => {
    const record = readSignIn(REFERRER_SESSION_KEY);
    if (!record) {
      router.replace("/refer/login/");
      return;
    }
    setSignIn(record);
    void load(record);
  }, [load, router]);

  const savePayout: SavePayout = async (method, handle) => {
    const record = readSignIn(REFERRER_SESSION_KEY);
    if (!record) {
      signOut();
      return { error: "Your sign-in has run out. Sign in again." };
    }
    const answer = await portalRequest("PUT", "/referrer/panel/payout", { token: record.token, body: { method, handle } });
    if (answer.status === 401) {
      signOut();
      return { error: "Your sign-in has run out. Sign in again." };
    }
    return answer.ok ? { panel: readPanel(answer.body) } : { error: failureText(answer, "Could not save that just now.") };
  };

  if (!signIn) return null;
  return (
    <main className={styles.portalPage}>
      <PortalBrand title={`${PRODUCT_NAME} referrals`}>
        <span className={styles.who}>{signIn.email}</span>
        <button type="button" className="button button-quiet button-small" onClick={signOut}>
          Sign out
        </button>
      </PortalBrand>
      {read.state === "loading" && <p role="status">Loading…</p>}
      {read.state === "failed" && (
        <div className="error-state" role="alert">
          <p>{read.text}</p>
          <button type="button" className="button button-primary" onClick={() => void load(signIn)}>
            Try again
          </button>
        </div>
      )}
      {read.state === "read" && <ReferralPanel panel={read.panel} onSavePayout={savePayout} />}
      <Link className={styles.footLink} href="/refer/">
        About the program
      </Link>
    </main>
  );
}
