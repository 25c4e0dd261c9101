// A bank line's first row, in the transactions and in an upload's preview alike:
// the date, the words and the signed amount, money in green.

import { rowDetails, signedAmount } from "./bank-model";
import { dayLabel } from "./financial-formats";
import styles from "./financials.module.css";

export interface BankLineHeadProps {
  date: string | null;
  description: string;
  payee: string | null;
  reference: string | null;
  filedAs: string | null;
  amount: number;
}

export function BankLineHead(line: BankLineHeadProps) {
  const details = rowDetails(line);
  return (
    <div className={styles.bankLineHead}>
      <span className={styles.bankLineDate}>{line.date ? dayLabel(line.date) : "—"}</span>
      <span className={styles.bankLineText}>
        <span className={styles.strong}>{line.description || "No description"}</span>
        {line.payee ? <span className="muted">{line.payee}</span> : null}
        {details ? <span className="muted">{details}</span> : null}
      </span>
      <span className={`${styles.number} ${line.amount > 0.005 ? styles.gain : ""}`}>{signedAmount(line.amount)}</span>
    </div>
  );
}
