// The line that reaches a driver about an unfinished receipt: the number to call
// and the calls page with the message prepared, or why there is no number.

import Link from "next/link";
import type { ContactLine } from "./receipts-model";
import styles from "./records.module.css";

export function ContactLineView({ line }: { line: ContactLine }) {
  if (line.kind === "none") return <p className={styles.small}>{line.text}</p>;
  return (
    <p className={styles.contact}>
      <a href={line.tel}>{line.phone}</a> <Link href={line.calls}>Call or text from here →</Link>
    </p>
  );
}
