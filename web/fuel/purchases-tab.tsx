"use client";

// The "Purchases" tab: what waits on the fuel check, the fleet's fuel, and where the miles
// per gallon are.

import Link from "next/link";
import { waitingLine } from "./fuel-check-model";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { FleetPurchases } from "./fleet-purchases";
import { FuelTanksCard } from "./fuel-tanks-card";
import styles from "./fuel.module.css";

export interface PurchasesTabProps {
  /** How many things wait for an answer on the check tab; null until known. */
  waiting: number | null;
  onOpenCheck: () => void;
}

export function PurchasesTab({ waiting, onOpenCheck }: PurchasesTabProps) {
  const { role } = useShell();
  const line = waiting !== null && waiting > 0 ? waitingLine(waiting) : null;
  return (
    <div className={styles.tab}>
      {line ? (
        <div className={`notice notice-warning ${styles.waiting}`}>
          <p>{line.text}</p>
          <button type="button" className="button button-small" onClick={onOpenCheck}>
            {line.button}
          </button>
        </div>
      ) : null}
      <FuelTanksCard measure={isManager(role) ? "cost" : "gallons"} />
      <FleetPurchases onOpenCheck={onOpenCheck} />
      <p className="muted">
        Miles per gallon, truck by truck, are <Link href="/#fuel-economy">on the dashboard</Link>.
      </p>
    </div>
  );
}
