"use client";

// The QR code of an authenticator's setup address: the smallest version from 1 to 10 at
// error correction M, else L, so that a telephone's camera reads it from the screen.

import { useMemo } from "react";
import { QrSquare, fittedQr } from "@/shell/qr-code";
import styles from "./console.module.css";

const MOST_VERSION = 10;
const DRAWN_PIXELS = 264;

export function AuthenticatorCode({ uri, email }: { uri: string; email: string }) {
  const code = useMemo(() => fittedQr(uri, ["M", "L"], MOST_VERSION), [uri]);
  if (!code) {
    return <p className="notice notice-warning">This address is too long to fit in a scannable code. Type the secret below into the app instead.</p>;
  }
  return (
    <figure className={styles.qr}>
      <QrSquare matrix={code.matrix} label={`Authenticator setup code for ${email}`} pixels={DRAWN_PIXELS} />
      <figcaption className="hint">{`Version ${code.version} · error correction ${code.level}`}</figcaption>
    </figure>
  );
}
