"use client";

// The layout around every page of the signed-in application: who may be here,
// the side menu that fits the role, the quick actions, the switches, the
// read-only banner and the page guard.

import Link from "next/link";
import { usePathname, useRouter } from "next/navigation";
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { logout } from "@/core/api-client";
import { readStored } from "@/core/storage";
import { BRAND_MARK, HANDBOOK, LEGAL_PAGES, NEW_TAB, PRODUCT_NAME, PRODUCT_PAGE } from "./brand";
import { clearHat, setHat, useHat, type Hat } from "./hat";
import { Icon } from "./icons";
import { MenuList } from "./menu-list";
import { groupOfPath, mayVisit, menuFor, menuLayout, offersRoute, plainPath, quickActions } from "./navigation";
import { PHONE_ARRIVAL_KEY, handoffNeeded } from "./phone-handoff";
import { PhoneHandoffDialog } from "./phone-handoff-dialog";
import { QuickActions } from "./quick-actions";
import { ReadOnlyBanner } from "./read-only-banner";
import { useReadOnlyView } from "./read-only-view";
import { AUDITOR_HOME, isAuditor, isOffice, roleLabel } from "./roles";
import { STICKY_HEADER_ATTRIBUTE, useSectionLanding } from "./section-landing";
import { ShellContextProvider, type ShellContext } from "./shell-context";
import { useShellSession } from "./shell-session";
import { PageGuard, ServerUnreachable, ShellLoading } from "./shell-states";
import { HatSwitch, TextSizeSwitch } from "./switches";
import { useWaitingPages } from "./waiting-pages";
import { DocumentViewerProvider } from "./document-viewer";
import { SearchPalette } from "./search-palette";
import styles from "./app-shell.module.css";

export function AppShell({ children }: { children: ReactNode }) {
  return (
    <DocumentViewerProvider>
      <Shell>{children}</Shell>
    </DocumentViewerProvider>
  );
}

function Brand() {
  return (
    <Link href="/" className={styles.brand}>
      <img src={BRAND_MARK.src} alt={BRAND_MARK.alt} width={28} height={28} className={styles.brandMark} />
      {PRODUCT_NAME}
    </Link>
  );
}

/** Clicks on file inputs, caught before the page sees them, when the phone app cannot pick files. */
function usePhoneHandoff(): [boolean, () => void] {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!handoffNeeded(navigator.userAgent, readStored("session", PHONE_ARRIVAL_KEY))) return;
    const onClick = (event: MouseEvent) => {
      const target = event.target;
      if (!(target instanceof HTMLInputElement) || target.type !== "file") return;
      event.preventDefault();
      event.stopPropagation();
      setOpen(true);
    };
    document.addEventListener("click", onClick, true);
    return () => document.removeEventListener("click", onClick, true);
  }, []);
  return [open, () => setOpen(false)];
}

/** The large breakpoint, from which the side menu always shows. */
const WIDE = "(min-width: 1024px)";

function useWide(): boolean {
  return useSyncExternalStore(
    (changed) => {
      if (typeof window.matchMedia !== "function") return () => undefined;
      const query = window.matchMedia(WIDE);
      query.addEventListener?.("change", changed);
      return () => query.removeEventListener?.("change", changed);
    },
    () => typeof window.matchMedia === "function" && window.matchMedia(WIDE).matches,
    () => false,
  );
}

function Shell({ children }: { children: ReactNode }) {
  const router = useRouter();
  const path = plainPath(usePathname() ?? "/");
  const session = useShellSession();
  const { user, config, desktop } = session;
  const view = useReadOnlyView();
  const hat = useHat();
  const readOnly = view !== null;
  const role = user?.role ?? null;
  const driverScreen = readOnly || (user?.driverViewAvailable === true && hat === "driver");
  const officeScreen = user !== null && isOffice(role) && !driverScreen;

  const [menuOpen, setMenuOpen] = useState(false);
  const [searchOpen, setSearchOpen] = useState(false);
  const [openGroups, setOpenGroups] = useState<ReadonlySet<string>>(() => new Set());
  const [handoffOpen, closeHandoff] = usePhoneHandoff();
  const waitingPages = useWaitingPages(officeScreen);
  const landOnSection = useSectionLanding();
  const wide = useWide();
  const context = useMemo<ShellContext>(
    () => ({ user, role, driverScreen, readOnly, view, config, configState: session.configState, desktop }),
    [user, role, driverScreen, readOnly, view, config, session.configState, desktop],
  );

  const menu = useMemo(
    () =>
      user
        ? menuFor({ role, driverScreen, ownerViewAvailable: user.ownerViewAvailable, eldAvailable: config.eldAvailable })
        : [],
    [user, role, driverScreen, config.eldAvailable],
  );
  const layout = menuLayout(menu, isOffice(role) && !driverScreen);
  const actions = quickActions({ desktop, role, officeScreen });
  const offers = useCallback((route: string) => offersRoute(route, role, menu), [role, menu]);

  useEffect(() => {
    if (user && !user.driverViewAvailable) clearHat();
  }, [user]);

  useEffect(() => {
    if (isAuditor(role) && path === "/") router.replace(`${AUDITOR_HOME}/`);
  }, [role, path, router]);

  // Navigation opens the group of the current page and never closes one.
  useEffect(() => {
    const title = groupOfPath(path, menu);
    if (title) setOpenGroups((open) => (open.has(title) ? open : new Set(open).add(title)));
  }, [path, menu]);

  useEffect(() => setMenuOpen(false), [path]);

  if (!session.signedIn) return null;

  const toggleGroup = (title: string) =>
    setOpenGroups((open) => {
      const next = new Set(open);
      if (!next.delete(title)) next.add(title);
      return next;
    });
  const openSearch = () => {
    setMenuOpen(false);
    setSearchOpen(true);
  };
  const chooseHat = (next: Hat) => {
    setHat(next);
    router.push("/");
  };

  const banner = view && <ReadOnlyBanner view={view} />;
  if (!user) {
    return (
      <>
        {banner}
        {session.loadError !== null ? (
          <ServerUnreachable message={session.loadError} onRetry={session.retry} onSignOut={() => void logout()} />
        ) : (
          <ShellLoading />
        )}
      </>
    );
  }

  const allowed = mayVisit(path, readOnly ? "driver" : role);
  const searchButton = (className: string) =>
    officeScreen && (
      <button type="button" className={className} aria-keyshortcuts="Control+K Meta+K" onClick={openSearch}>
        <Icon name="search" />
        <span className={styles.searchLabel}>Search</span>
        <kbd className={`keycap ${styles.keycap}`}>Ctrl K</kbd>
      </button>
    );

  return (
    <ShellContextProvider value={context}>
      <div className={styles.shell}>
        {banner}
        <header className={styles.header} {...{ [STICKY_HEADER_ATTRIBUTE]: "" }}>
          <button type="button" className={styles.iconButton} aria-label="Open the menu" onClick={() => setMenuOpen(true)}>
            <Icon name="menu" />
          </button>
          <Brand />
          <span className={styles.headerSpacer} />
          {searchButton(`button button-quiet button-small ${styles.headerSearch}`)}
          <TextSizeSwitch />
        </header>

        {menuOpen && <div className={styles.overlay} onClick={() => setMenuOpen(false)} aria-hidden="true" />}
        {/* Slid away below the large breakpoint, the menu is out of the Tab order too. */}
        <aside className={`${styles.menu} ${menuOpen ? styles.menuOpen : ""}`} aria-label="Menu" inert={!wide && !menuOpen}>
          <div className={styles.menuTop}>
            <Brand />
            <button
              type="button"
              className={`${styles.iconButton} ${styles.menuClose}`}
              aria-label="Close the menu"
              onClick={() => setMenuOpen(false)}
            >
              <Icon name="close" />
            </button>
          </div>
          {searchButton(styles.search)}
          <nav aria-label="Main">
            <MenuList layout={layout} path={path} openGroups={openGroups} onToggleGroup={toggleGroup} waitingPages={waitingPages} />
          </nav>
          <QuickActions actions={actions} path={path} />
          <footer className={styles.footer}>
            <div className={styles.who}>
              <span className={styles.whoName}>{user.name ?? "—"}</span>
              <span className={styles.whoRole}>{roleLabel(role)}</span>
            </div>
            {user.driverViewAvailable && !readOnly && <HatSwitch hat={hat} onChoose={chooseHat} />}
            <ul className={styles.links}>
              <li>
                <Link href="/account">Your account</Link>
              </li>
              <li>
                <a href={HANDBOOK.href} {...NEW_TAB}>
                  {HANDBOOK.label}
                </a>
              </li>
              {!isAuditor(role) && !readOnly && (
                <li>
                  <Link href="/referrals">Refer &amp; earn</Link>
                </li>
              )}
            </ul>
            {config.fleetPhoneNumber && (
              <div className={styles.fleetLine}>
                <span className={styles.switchLabel}>Fleet line</span>
                <a href={`tel:${config.fleetPhoneNumber}`}>{config.fleetPhoneNumberFormatted ?? config.fleetPhoneNumber}</a>
              </div>
            )}
            <div className={styles.footerTextSize}>
              <span className={styles.switchLabel}>Text size</span>
              <TextSizeSwitch />
            </div>
            <button type="button" className={styles.logout} onClick={() => void logout()}>
              {readOnly ? "Exit this view" : "Logout"}
            </button>
            <nav aria-label="Privacy and account" className={styles.legal}>
              {LEGAL_PAGES.map((page) => (
                <a key={page.href} href={`${page.href}/`} {...NEW_TAB}>
                  {page.label}
                </a>
              ))}
              <a href={PRODUCT_PAGE} {...NEW_TAB}>
                {`About ${PRODUCT_NAME}`}
              </a>
            </nav>
          </footer>
        </aside>

        <main className={styles.main}>{allowed ? children : <PageGuard />}</main>

        {officeScreen && (
          <SearchPalette
            open={searchOpen}
            onOpen={openSearch}
            onClose={() => setSearchOpen(false)}
            role={role}
            hasEld={config.eldAvailable}
            offer={offers}
            landOnSection={landOnSection}
          />
        )}
        {handoffOpen && <PhoneHandoffDialog onClose={closeHandoff} />}
      </div>
    </ShellContextProvider>
  );
}
