// "Fuel economy": miles per gallon, truck by truck, on both dashboards.

import { economyLine, type EconomyRow } from "./office-model";
import styles from "./dashboard.module.css";

function Pump({ lit }: { lit: boolean }) {
  return (
    <svg className={lit ? `${styles.pump} ${styles.pumpLit}` : styles.pump} viewBox="0 0 24 24" aria-hidden="true">
      <path d="M5 20V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v15M4 20h11M7 8h5M14 9h2l2 2v6a1.5 1.5 0 0 0 3 0V9l-2-2" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

/** Nothing without rows. */
export function FuelEconomy({ rows }: { rows: readonly EconomyRow[] }) {
  if (rows.length === 0) return null;
  return (
    <section id="fuel-economy" className={`card ${styles.section}`} aria-labelledby="fuel-economy-title">
      <h2 id="fuel-economy-title" className="card-title">
        Fuel economy
      </h2>
      <ul className={styles.economy}>
        {rows.map((row) => {
          const line = economyLine(row);
          return (
            <li key={row.unitId ?? row.unitNumber} className={styles.economyRow}>
              <Pump lit={"figure" in line} />
              <span className={styles.economyTruck}>{`Truck ${row.unitNumber}`}</span>
              {"figure" in line ? (
                <span>
                  <span className={styles.economyFigure}>{line.figure}</span> MPG <span className="hint">{line.note}</span>
                </span>
              ) : (
                <span className="muted">{line.text}</span>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
