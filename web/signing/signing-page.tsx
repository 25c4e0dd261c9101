"use client";

// "/sign": the documents waiting for the driver's signature, and the signing of
// one of them: the notice agreed to once, the film watched, the policy opened and
// the document read to its end, then a typed name or a drawn signature.

import Link from "next/link";
import { Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { apiBlob, apiFetch } from "@/core/api-client";
import { handOverDownload } from "@/core/save-api-file";
import { asRecord, trimmedOf } from "@/documents/document-model";
import { errorText } from "@/shell/error-text";
import { formatFleetDateTime } from "@/shell/formats";
import { objectAddress, releaseObjectAddress } from "@/shell/object-address";
import { PdfView } from "@/shell/pdf-view";
import { useQueryParam } from "@/shell/query";
import { POLICY_FOR_THE_DRIVER, SEE_WHAT_COMES_AFTER, SIGNATURE_HELD } from "@/shell/read-only-texts";
import { useShell } from "@/shell/shell-context";
import { usePageRead } from "@/shell/page-read";
import { FilmBox } from "./film-box";
import { SignatureMethod, type SignatureMethodName } from "./signature-method";
import type { Drawing } from "./signature-rules";
import {
  UNREADABLE,
  headerLine,
  holdReason,
  noticeProblem,
  paperLine,
  decodePdf,
  pdfFileName,
  readPacket,
  readRows,
  rowLine,
  shownName,
  signBody,
  sortRows,
  stepOf,
  waitingLine,
  type Packet,
  type SigningRow,
  type TrainingFilm,
} from "./signing-page-model";
import styles from "./signing-page.module.css";

const SOMETHING_WRONG = "Something went wrong.";
/** How close to the end (px) a scrolled box or the end marker counts as reached. */
const NEAR_END_PX = 24;

export function SigningPage() {
  return (
    <div className={`page ${styles.page}`}>
      <Link href="/" className="back-link">
        ← Dashboard
      </Link>
      <Suspense fallback={<p className="muted">Opening…</p>}>
        <SigningRoute />
      </Suspense>
    </div>
  );
}

function SigningRoute() {
  const id = useQueryParam("id");
  return id ? <OneRequest key={id} id={id} /> : <RequestList />;
}

function RequestList() {
  const read = usePageRead(async () => readRows(await apiFetch("/documents/signatures/mine")), [], SOMETHING_WRONG);
  const rows = read.data ? sortRows(read.data) : null;
  return (
    <>
      <header className="page-header">
        <h1 className="page-title">Documents to sign</h1>
        <p className="page-subline">{rows ? waitingLine(rows) : read.error ? null : "Loading…"}</p>
      </header>
      {read.error ? (
        <p className="notice notice-error" role="alert">
          {read.error}
        </p>
      ) : null}
      {rows && rows.length > 0 ? (
        <ul className={styles.rows}>
          {rows.map((row) => (
            <li key={row.id}>
              <RequestCard row={row} />
            </li>
          ))}
        </ul>
      ) : null}
    </>
  );
}

function RequestCard({ row }: { row: SigningRow }) {
  const signed = row.status === "signed";
  const inside = (
    <>
      <span className={styles.rowText}>
        <strong>{shownName(row)}</strong>
        <span className="muted">{rowLine(row)}</span>
      </span>
      <span className={signed ? `chip tone-green` : `chip tone-amber`}>{signed ? "Signed" : "To sign"}</span>
    </>
  );
  if (signed) return <div className={`card ${styles.row}`}>{inside}</div>;
  return (
    <Link href={`/sign?id=${encodeURIComponent(row.id)}`} className={`card ${styles.row} ${styles.rowLink}`}>
      {inside}
    </Link>
  );
}

// One request.

function packetPath(id: string) {
  return `/documents/signatures/mine/${encodeURIComponent(id)}`;
}

/** The PDF of the packet as an object address, made once per packet text. */
function usePdfAddress(base64: string | null): { address: string | null; broken: boolean } {
  const [state, setState] = useState<{ address: string | null; broken: boolean }>({ address: null, broken: false });
  useEffect(() => {
    if (!base64) {
      setState({ address: null, broken: false });
      return;
    }
    const bytes = decodePdf(base64);
    if (!bytes) {
      setState({ address: null, broken: true });
      return;
    }
    const address = objectAddress(new Blob([bytes as BlobPart], { type: "application/pdf" }));
    setState({ address, broken: false });
    return () => releaseObjectAddress(address);
  }, [base64]);
  return state;
}

/** Opens an address in a new window, or hands it over as a download when the window is refused. */
function openOrDownload(address: string, fileName: string) {
  const shown = window.open(address, "_blank");
  if (!shown) handOverDownload(address, fileName);
}

function OneRequest({ id }: { id: string }) {
  const { user, readOnly, config } = useShell();
  const phone = config.fleetPhoneNumberFormatted;
  const read = usePageRead(async () => readPacket(await apiFetch(packetPath(id)), id), [id], SOMETHING_WRONG);
  const [signedAt, setSignedAt] = useState<string | null>(null);
  const [consented, setConsented] = useState(false);
  const [endReached, setEndReached] = useState(false);
  const [policyOpened, setPolicyOpened] = useState(false);
  const [method, setMethod] = useState<SignatureMethodName>("typed");
  const [typedName, setTypedName] = useState(user?.name ?? "");
  const [drawn, setDrawn] = useState<Drawing | null>(null);
  const [signing, setSigning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  // The signed-in user's name fills the typed field once it is known.
  const named = useRef(false);
  useEffect(() => {
    if (!named.current && user?.name) {
      named.current = true;
      setTypedName((before) => before || user.name!);
    }
  }, [user?.name]);

  const loaded = read.data;
  const packet: Packet | "unreadable" | null =
    loaded && loaded !== "unreadable" && signedAt
      ? { ...loaded, request: { ...loaded.request, status: "signed", signedAt } }
      : (loaded ?? (read.error && !read.loading ? "unreadable" : null));
  const shown = packet && packet !== "unreadable" ? packet : null;
  const watched = shown?.film?.watched === true;
  const step = stepOf({ packet, consented, watched, endReached });
  const pdf = usePdfAddress(shown ? shown.pdfBase64 : null);

  // The packet read again for the film: a failure, or an answer that cannot be read, throws.
  const { reload } = read;
  const reloadPacket = useCallback(async () => {
    const answer = await reload();
    if (answer === undefined || answer === "unreadable") throw new Error(SOMETHING_WRONG);
    return answer;
  }, [reload]);

  const hold = holdReason({
    readOnly,
    step,
    policy: shown?.policy ?? null,
    policyOpened,
    method,
    typedName,
    accountName: user?.name ?? null,
    drawn,
  });

  const sign = async () => {
    if (!shown || hold !== null || signing) return;
    const body = signBody(shown, method, typedName, drawn);
    if (!body) return;
    setSigning(true);
    setFailure(null);
    try {
      const answer = asRecord(await apiFetch(`${packetPath(id)}/sign`, { method: "POST", body: JSON.stringify(body) }));
      setSignedAt(trimmedOf(asRecord(answer?.request)?.signedAt) ?? new Date().toISOString());
    } catch (error) {
      setFailure(errorText(error, SOMETHING_WRONG));
    } finally {
      setSigning(false);
    }
  };

  const openFull = () => {
    if (!shown) return;
    if (!pdf.address) {
      setFailure("This document could not be opened. Call the office for it on paper.");
      return;
    }
    // A copy of its own, so the page's own view keeps its address.
    const copy = objectAddress(new Blob([decodePdf(shown.pdfBase64)! as BlobPart], { type: "application/pdf" }));
    openOrDownload(copy, pdfFileName(shown));
    setTimeout(() => releaseObjectAddress(copy), 60_000);
  };

  const request = shown?.request ?? null;
  const errorLine = failure ?? (loaded ? read.error : null);

  let body: ReactNode = null;
  if (step === "loading") body = <p className="muted">Loading…</p>;
  else if (step === "unreadable") body = <p className="notice notice-error">{loaded === "unreadable" || !read.error ? UNREADABLE : read.error}</p>;
  else if (step === "closed") {
    body = <p className="notice">This document is no longer waiting for you. The office has taken it back. Nothing you do here would be recorded.</p>;
  } else if (step === "signed" && shown) {
    body = (
      <section className={`card ${styles.box}`}>
        <p className={styles.signedLine}>Signed {formatFleetDateTime(shown.request.signedAt)}. It is in your file at the office, and it stays there.</p>
        <div>
          <button type="button" className="button" onClick={openFull}>
            Print or save a paper copy
          </button>
        </div>
        <p className="hint">{paperLine(phone)}</p>
      </section>
    );
  } else if (step === "consent" && shown?.disclosure) {
    body = <ConsentBox packet={shown} readOnly={readOnly} phone={phone} onAgreed={() => setConsented(true)} />;
  } else if (shown) {
    body = (
      <>
        {shown.film ? (
          <FilmBox
            film={shown.film}
            watched={watched}
            readOnly={readOnly}
            phone={phone}
            onWatched={async () => {
              await reloadPacket();
            }}
            onRenew={async () => (await reloadPacket()).film as TrainingFilm | null}
          />
        ) : null}
        {step === "read" || step === "sign" ? (
          <>
            {shown.policy ? <PolicyBox packet={shown} readOnly={readOnly} opened={policyOpened} onOpened={() => setPolicyOpened(true)} /> : null}
            <DocumentBox address={pdf.address} broken={pdf.broken} title={shownName(shown.request)} phone={phone} onOpenFull={openFull} onEnd={setEndReached} />
            <section className={`card ${styles.box}`} aria-labelledby="sign-heading">
              <h2 id="sign-heading" className={styles.boxTitle}>
                Sign
              </h2>
              <p className="muted">Signing this says you have read it and you approve it. It is recorded against your account, with the time and this exact version.</p>
              <SignatureMethod
                method={method}
                typedName={typedName}
                disabled={signing}
                onMethod={(next) => {
                  setMethod(next);
                  setDrawn(null);
                }}
                onTypedName={setTypedName}
                onDrawn={setDrawn}
              />
              <div>
                <button type="button" className="button button-primary" disabled={hold !== null || signing} onClick={() => void sign()}>
                  {signing ? "Signing…" : "Sign this document"}
                </button>
              </div>
              {hold ? (
                <p className="hint">{hold}</p>
              ) : step === "sign" ? (
                <p className="hint">Your signature is recorded against this version of the document and nothing else — if the office changes the wording, you are asked again.</p>
              ) : null}
            </section>
          </>
        ) : null}
      </>
    );
  }

  return (
    <>
      <header className="page-header">
        <h1 className="page-title">{request ? shownName(request) : "Documents to sign"}</h1>
        {request ? <p className="page-subline">{headerLine(request)}</p> : null}
      </header>
      {errorLine ? (
        <p className="notice notice-error" role="alert">
          {errorLine}
        </p>
      ) : null}
      {body}
    </>
  );
}

/** Whether `box` is scrolled to within 24 px of its end (or needs no scrolling). */
function scrolledToEnd(box: HTMLElement): boolean {
  return box.scrollHeight - box.clientHeight - box.scrollTop <= NEAR_END_PX;
}

function ConsentBox({ packet, readOnly, phone, onAgreed }: { packet: Packet; readOnly: boolean; phone: string | null; onAgreed: () => void }) {
  const disclosure = packet.disclosure!;
  const problem = noticeProblem(disclosure.text);
  const box = useRef<HTMLDivElement>(null);
  const [atEnd, setAtEnd] = useState(false);
  const [recording, setRecording] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    const check = () => box.current && setAtEnd((before) => before || scrolledToEnd(box.current!));
    check();
    window.addEventListener("resize", check);
    return () => window.removeEventListener("resize", check);
  }, []);

  const agree = async () => {
    if (readOnly || problem || !atEnd || recording) return;
    setRecording(true);
    setFailure(null);
    try {
      await apiFetch("/documents/esign-consent", { method: "POST", body: JSON.stringify({ agreed: true, version: disclosure.version }) });
      onAgreed();
    } catch (error) {
      setFailure(errorText(error, SOMETHING_WRONG));
      setRecording(false);
    }
  };

  return (
    <section className={`card ${styles.box}`} aria-labelledby="consent-heading">
      <h2 id="consent-heading" className={styles.boxTitle}>
        Before you sign anything electronically
      </h2>
      <p className="muted">{disclosure.reason ?? "Read this once. It is asked of every company by federal law, and it is what makes an electronic signature count."}</p>
      <div
        ref={box}
        className={styles.notice}
        tabIndex={0}
        onScroll={() => box.current && setAtEnd((before) => before || scrolledToEnd(box.current!))}
      >
        {disclosure.text}
      </div>
      {failure ? (
        <p className="notice notice-error" role="alert">
          {failure}
        </p>
      ) : null}
      {problem ? (
        <div className="notice notice-warning" role="alert">
          <p>{problem}</p>
          {phone ? <p>Office: {phone}</p> : null}
        </div>
      ) : (
        <>
          <div>
            <button type="button" className="button button-primary" disabled={readOnly || !atEnd || recording} onClick={() => void agree()}>
              {recording ? "Recording…" : "I have read this and I agree"}
            </button>
          </div>
          {readOnly ? (
            <div className={styles.held}>
              <p className="hint">{SIGNATURE_HELD}</p>
              <button type="button" className="button button-small" onClick={onAgreed}>
                {SEE_WHAT_COMES_AFTER}
              </button>
            </div>
          ) : !atEnd ? (
            <p className="hint">Read the notice to the end before you agree to it.</p>
          ) : null}
          <p className="hint">
            You are agreeing to receive and sign these documents electronically. You can still ask for anything on paper, and you can change your mind later — the notice above says how.
          </p>
        </>
      )}
    </section>
  );
}

function PolicyBox({ packet, readOnly, opened, onOpened }: { packet: Packet; readOnly: boolean; opened: boolean; onOpened: () => void }) {
  const policy = packet.policy!;
  const [opening, setOpening] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const openedAny = opened || policy.opened;

  const open = async () => {
    if (readOnly || opening) return;
    setOpening(true);
    setFailure(null);
    // The window is opened on the press itself, so that it is not taken for a popup.
    const shown = window.open("", "_blank");
    try {
      const address = objectAddress(await apiBlob(policy.path));
      if (shown) shown.location.href = address;
      else handOverDownload(address, policy.originalName ?? "policy.pdf");
      setTimeout(() => releaseObjectAddress(address), 120_000);
      onOpened();
    } catch (error) {
      shown?.close();
      setFailure(errorText(error, SOMETHING_WRONG));
    } finally {
      setOpening(false);
    }
  };

  return (
    <section className={`card ${styles.box}`} aria-labelledby="policy-heading">
      <h2 id="policy-heading" className={styles.boxTitle}>
        Read the policy first
      </h2>
      <p>
        The document below is your acknowledgment of {policy.title}. Open the policy and read it before you sign: your signature says you received and read it.
      </p>
      <p className="hint">
        {policy.originalName ?? policy.title} · Document fingerprint {policy.version.slice(0, 12)}…
      </p>
      <div>
        <button type="button" className="button" disabled={readOnly || opening} onClick={() => void open()}>
          {opening ? "Opening…" : openedAny ? "Open the policy again" : "Open the policy (PDF)"}
        </button>
      </div>
      {readOnly ? <p className="hint">{POLICY_FOR_THE_DRIVER}</p> : null}
      {opened ? <p className={styles.okLine}>Opened. You can sign the acknowledgment below.</p> : null}
      {failure ? (
        <p className="notice notice-error" role="alert">
          {failure}
        </p>
      ) : null}
    </section>
  );
}

interface DocumentBoxProps {
  address: string | null;
  broken: boolean;
  title: string;
  phone: string | null;
  onOpenFull: () => void;
  onEnd: (reached: boolean) => void;
}

function DocumentBox({ address, broken, title, phone, onOpenFull, onEnd }: DocumentBoxProps) {
  const marker = useRef<HTMLDivElement>(null);
  const view = useRef<HTMLDivElement>(null);
  const latest = useRef(onEnd);
  latest.current = onEnd;

  // Until the document is drawn the box is short, and its end would be in sight unread.
  const [shownAddress, setShownAddress] = useState<string | null>(null);
  const shown = address !== null && shownAddress === address;

  useEffect(() => {
    let reached = false;
    const check = () => {
      const top = marker.current?.getBoundingClientRect().top;
      if (reached || top === undefined || !address || !shown) return;
      if (top - window.innerHeight <= NEAR_END_PX) {
        reached = true;
        latest.current(true);
      }
    };
    check();
    // The page's scroller may be any element: listen on the document, in the capture phase.
    document.addEventListener("scroll", check, true);
    window.addEventListener("resize", check);
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(check);
    if (view.current) observer?.observe(view.current);
    return () => {
      document.removeEventListener("scroll", check, true);
      window.removeEventListener("resize", check);
      observer?.disconnect();
    };
  }, [address, shown]);

  const markShown = useCallback(() => setShownAddress(address), [address]);
  const fileDrawn = useMemo(
    () => (address ? <PdfView src={address} title={title} layout="flow" onOpened={markShown} /> : null),
    [address, title, markShown],
  );

  return (
    <section className={`card ${styles.box}`} aria-labelledby="document-heading">
      <div className={styles.boxHead}>
        <h2 id="document-heading" className={styles.boxTitle}>
          Read all of it. Scroll down to the end to sign.
        </h2>
        <button type="button" className="button button-small" onClick={onOpenFull}>
          Open full size
        </button>
      </div>
      <div ref={view} className={styles.document}>
        {broken ? (
          <p className="notice notice-error">This document could not be opened. Call the office for it on paper.</p>
        ) : address ? (
          fileDrawn
        ) : (
          <p className="muted">Opening the document…</p>
        )}
      </div>
      <div ref={marker} className={styles.endMarker}>
        End of document
      </div>
      <p className="hint">{paperLine(phone)}</p>
    </section>
  );
}

