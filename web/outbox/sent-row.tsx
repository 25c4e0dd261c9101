// One sent message in a list: its subject to its page, its status, a line of who
// and when, and its files with how often each was opened.

import Link from "next/link";
import { StatusChip } from "@/shell/status-chip";
import { fileNamesLine, sentMessageHref, sentStatus, type SentMessage } from "./outbox-model";
import styles from "./outbox.module.css";

export function SentRow({ message, line }: { message: SentMessage; line: string }) {
  return (
    <li className={styles.sentRow}>
      <div className={styles.sentHead}>
        <Link href={sentMessageHref(message.id)} className={styles.sentSubject}>
          {message.subject.trim() || "—"}
        </Link>
        <StatusChip status={sentStatus(message)} />
      </div>
      <p className="hint">{line}</p>
      {message.files.length ? <p className={styles.fileNames}>{fileNamesLine(message.files)}</p> : null}
    </li>
  );
}
