"use client";

// The files of an application under the check they belong to: each opens in a tab, a
// withheld one shows only who may see it, a replaced one is greyed.

import { useApplicationActions } from "./application-actions";
import { WITHHELD, fileLabel, fileMeta, fileSaveName, replacedLine, type HiringFile } from "./application-model";
import styles from "./application.module.css";

export function FileLine({ file, children }: { file: HiringFile; children?: React.ReactNode }) {
  const { open } = useApplicationActions();
  const replaced = replacedLine(file);
  return (
    <li className={`${styles.file} ${replaced ? styles.replaced : ""}`}>
      <span>{fileLabel(file)}</span>
      {file.withheld ? (
        <>
          <span>{file.originalName ?? fileLabel(file)}</span>
          <span className="hint">{WITHHELD}</span>
        </>
      ) : (
        <button type="button" className={styles.linkButton} onClick={() => open(file.id, fileSaveName(file))}>
          {file.originalName ?? fileLabel(file)}
        </button>
      )}
      <span className="hint">{fileMeta(file)}</span>
      {replaced ? <span>{replaced}</span> : null}
      {children}
    </li>
  );
}

export function FileList({ files }: { files: readonly HiringFile[] }) {
  if (files.length === 0) return null;
  return (
    <ul className={styles.files}>
      {files.map((file) => (
        <FileLine key={file.id} file={file} />
      ))}
    </ul>
  );
}
