"use client";

// The frame of every /platform page: the dark header with the console's navigation and the
// operator signed in, and the rule that sends a visitor without a sign-in to the console's
// own sign-in page (the sign-in, enrolment and password pages excepted).

import Link from "next/link";
import { usePathname, useRouter } from "next/navigation";
import { useEffect, useState, type ReactNode } from "react";
import { PRODUCT_NAME } from "@/shell/brand";
import { PLATFORM_SESSION_KEY, forgetSignIn, readSignIn, type SignInRecord } from "./sign-in-record";
import styles from "./console.module.css";

const OPEN_PAGES = ["/platform/login", "/platform/enrol", "/platform/forgot-password", "/platform/reset-password"];

const NAVIGATION = [
  { href: "/platform/", path: "/platform", label: "Carriers" },
  { href: "/platform/referrers/", path: "/platform/referrers", label: "Referrers" },
  { href: "/platform/audit/", path: "/platform/audit", label: "Audit trail" },
];

const plain = (path: string) => (path.length > 1 ? path.replace(/\/+$/, "") : path);

/** Whether a console page opens without a sign-in. */
export function isOpenConsolePage(path: string): boolean {
  return OPEN_PAGES.includes(plain(path));
}

/** The navigation entry a path falls under: a carrier's own page is under Carriers. */
function currentEntry(path: string): string | null {
  const here = plain(path);
  if (here === "/platform" || here.startsWith("/platform/carriers")) return "/platform";
  if (here.startsWith("/platform/referrers") || here === "/platform/settings") return "/platform/referrers";
  if (here === "/platform/audit") return "/platform/audit";
  return null;
}

export function ConsoleFrame({ children }: { children: ReactNode }) {
  const path = usePathname() ?? "/platform";
  const router = useRouter();
  const open = isOpenConsolePage(path);
  // undefined until the record is read on this path.
  const [record, setRecord] = useState<SignInRecord | null | undefined>(undefined);

  useEffect(() => {
    const found = readSignIn(PLATFORM_SESSION_KEY);
    setRecord(found);
    if (!found && !isOpenConsolePage(path)) router.replace("/platform/login/");
  }, [path, router]);

  const signOut = () => {
    forgetSignIn(PLATFORM_SESSION_KEY);
    setRecord(null);
    router.push("/platform/login/");
  };

  const current = currentEntry(path);
  const showPage = open || (record !== undefined && record !== null);

  return (
    <div className={styles.console}>
      <header className={styles.header}>
        <span className={styles.chip}>Platform</span>
        <span className={styles.title}>{`${PRODUCT_NAME} control plane`}</span>
        {!open && (
          <nav aria-label="Console" className={styles.nav}>
            {NAVIGATION.map((entry) => (
              <Link key={entry.path} href={entry.href} aria-current={current === entry.path ? "page" : undefined}>
                {entry.label}
              </Link>
            ))}
          </nav>
        )}
        <span className={styles.spacer} />
        {record && (
          <span className={styles.who}>
            <span className={styles.whoLabel}>Signed in as</span> {record.email}
            <button type="button" className={styles.signOut} onClick={signOut}>
              Sign out
            </button>
          </span>
        )}
      </header>
      <main className={styles.main}>{showPage ? children : <p role="status">Loading…</p>}</main>
    </div>
  );
}
