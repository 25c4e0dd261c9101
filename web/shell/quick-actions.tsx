"use client";

import Link from "next/link";
import { Icon } from "./icons";
import { isCurrentAction, type QuickAction } from "./navigation";
import styles from "./app-shell.module.css";

export function QuickActions({ actions, path }: { actions: QuickAction[]; path: string }) {
  if (actions.length === 0) return null;
  return (
    <section aria-labelledby="quick-actions-label">
      <h2 id="quick-actions-label" className={styles.sectionLabel}>
        Quick actions
      </h2>
      <ul className={styles.actions}>
        {actions.map((action) => {
          const hintId = `quick-action-${action.icon}`;
          return (
            <li key={action.route}>
              <Link
                href={action.route}
                className={styles.action}
                title={action.hint}
                aria-describedby={hintId}
                aria-current={isCurrentAction(action, path) ? "page" : undefined}
              >
                <Icon name={action.icon} className={styles.actionIcon} />
                {action.label}
              </Link>
              {/* The hint as screen readers hear it: described, not part of the name. */}
              <span id={hintId} hidden>
                {action.hint}
              </span>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
