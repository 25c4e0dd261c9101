"use client";

// "Your careers page": the carrier's public page where drivers ask for the
// application link, offered to share like any other link.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { errorText } from "@/shell/error-text";
import { fetchHiringSettings, type HiringSettings } from "./hiring-settings";
import { ShareLinkBox } from "./share-link-box";
import styles from "./hiring.module.css";

export const CAREERS_NOT_READ = "Could not read the careers page address.";
export const NO_CAREERS_URL = "The careers page address is not available on this server.";

type Read = { state: "reading" } | { state: "read"; settings: HiringSettings } | { state: "failed"; message: string };

export function CareersPanel() {
  const [open, setOpen] = useState(false);
  const [read, setRead] = useState<Read | null>(null);

  const toggle = () => {
    setOpen(!open);
    // The address is read the first time the panel opens, and kept.
    if (open || (read && read.state !== "failed")) return;
    setRead({ state: "reading" });
    fetchHiringSettings(CAREERS_NOT_READ).then(
      (settings) => setRead({ state: "read", settings }),
      (error: unknown) => setRead({ state: "failed", message: errorText(error, CAREERS_NOT_READ) }),
    );
  };

  return (
    <section id="careers-page" className="card" aria-labelledby="careers-title">
      <div className="card-head">
        <h2 id="careers-title" className="card-title">
          Your careers page
        </h2>
        <button type="button" className="button" aria-expanded={open} onClick={toggle}>
          {open ? "Hide" : "Share the careers page"}
        </button>
      </div>
      <ExpandableHint
        short="A public page where drivers ask for the application link."
        details="Post it as a job ad or send it to anyone who asks: a driver leaves his name and phone number there and gets the application link."
      />
      {open && read ? <CareersBody read={read} /> : null}
    </section>
  );
}

function CareersBody({ read }: { read: Read }) {
  if (read.state === "reading") return <p className="muted">Loading…</p>;
  if (read.state === "failed") {
    return (
      <p className="notice notice-error" role="alert">
        {read.message}
      </p>
    );
  }
  const { careersUrl, careersUrlProblem, carrierName } = read.settings;
  if (!careersUrl) {
    return (
      <p className={`notice notice-warning ${styles.careersProblem}`} role="status">
        {careersUrlProblem ?? NO_CAREERS_URL}
      </p>
    );
  }
  return <ShareLinkBox url={careersUrl} wording={{ kind: "careers", carrierName }} />;
}
