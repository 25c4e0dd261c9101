"use client";

// The side menu's entries: grouped under toggling headers for the office,
// a flat list for everyone else.

import Link from "next/link";
import { CountBadge } from "./count-badge";
import { Icon } from "./icons";
import { DOCUMENTS_ROUTE, isCurrentItem, type MenuItem, type MenuLayout } from "./navigation";
import { pagesWaitingLabel } from "@/documents/batch-model";
import styles from "./app-shell.module.css";

interface MenuListProps {
  layout: MenuLayout;
  path: string;
  openGroups: ReadonlySet<string>;
  onToggleGroup: (title: string) => void;
  waitingPages: number | null;
}

function Entry({ item, path, waitingPages }: { item: MenuItem; path: string; waitingPages: number | null }) {
  const current = isCurrentItem(item, path);
  return (
    <li>
      <Link href={item.route} className={styles.item} aria-current={current ? "page" : undefined}>
        <span className={styles.itemLabel}>{item.label}</span>
        {item.route === DOCUMENTS_ROUTE && <CountBadge value={waitingPages} label={pagesWaitingLabel} />}
      </Link>
    </li>
  );
}

function groupId(title: string): string {
  return `menu-group-${title.toLowerCase().replace(/[^a-z]+/g, "-")}`;
}

export function MenuList({ layout, path, openGroups, onToggleGroup, waitingPages }: MenuListProps) {
  const entry = (item: MenuItem) => <Entry key={item.route} item={item} path={path} waitingPages={waitingPages} />;

  if (layout.kind === "flat") {
    return <ul className={styles.list}>{layout.items.map(entry)}</ul>;
  }

  return (
    <div className={styles.nav}>
      {layout.dashboard && <ul className={styles.list}>{entry(layout.dashboard)}</ul>}
      {layout.groups.map((group) => {
        const open = openGroups.has(group.title);
        const id = groupId(group.title);
        return (
          <div key={group.title}>
            <button
              type="button"
              className={styles.groupHeader}
              aria-expanded={open}
              aria-controls={id}
              onClick={() => onToggleGroup(group.title)}
            >
              {group.title.toUpperCase()}
              <Icon name="chevron" className={styles.chevron} />
            </button>
            <ul id={id} className={`${styles.list} ${styles.groupItems}`} hidden={!open}>
              {group.items.map(entry)}
            </ul>
          </div>
        );
      })}
      {layout.rest.length > 0 && <ul className={styles.list}>{layout.rest.map(entry)}</ul>}
    </div>
  );
}
