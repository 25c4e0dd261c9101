"use client";

// Pieces of the POD pages that the send dialog shares: a photo's thumbnail that
// opens the viewer, the "Download PDF" button and the "Send" button.

import { useState } from "react";
import { saveApiFile } from "@/core/save-api-file";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { useDocumentViewer } from "@/shell/document-viewer";
import { roleAtLeast } from "@/shell/roles";
import { pdfFileName, pdfPath, photoCaption, photoFileName, photoPath, podTitle, thumbPath, type Pod, type PodPhoto } from "./pod-record";
import { mayDownloadPdf, pdfFailureText } from "./pod-words";
import { SendPodDialog } from "./send-pod-dialog";
import styles from "./pods.module.css";

/** A photo's thumbnail; pressed, it opens the photo in the viewer under the POD's title. */
export function PodPhotoThumb({ pod, photo, caption = photoCaption(photo), className }: { pod: Pod; photo: PodPhoto; caption?: string; className?: string }) {
  const viewer = useDocumentViewer();
  const open = () =>
    viewer.openImage({ apiPath: photoPath(pod.id, photo.id), fileName: photoFileName(pod, photo), title: podTitle(pod), caption: photoCaption(photo), mimeType: photo.mimeType || undefined });
  return <ApiThumbnail path={thumbPath(pod.id, photo.id)} caption={caption} onOpen={open} className={className} />;
}

/** "Download PDF": the POD's photos as one PDF, for a dispatcher or above and an active POD with a photo. */
export function PodPdfButton({ pod, role, small = false }: { pod: Pod; role: unknown; small?: boolean }) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  if (!mayDownloadPdf(role, pod)) return null;
  const save = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await saveApiFile(pdfPath(pod.id), pdfFileName(pod));
    } catch (error) {
      setFailure(pdfFailureText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <span className={styles.pdfButton}>
      <button type="button" className={small ? "button button-small" : "button"} disabled={busy} onClick={() => void save()}>
        {busy ? "Building…" : "Download PDF"}
      </button>
      {failure ? (
        <span className={styles.pdfFailure} role="alert">
          {failure}
        </span>
      ) : null}
    </span>
  );
}

/** "Send": opens the send dialog; `onChanged` runs when it closes after a message went or the POD was refused. */
export function PodSendButton({ podId, role, onChanged, small = false }: { podId: string; role: unknown; onChanged: () => void; small?: boolean }) {
  const [open, setOpen] = useState(false);
  if (!roleAtLeast(role, "dispatcher")) return null;
  return (
    <>
      <button type="button" className={small ? "button button-small button-primary" : "button button-primary"} onClick={() => setOpen(true)}>
        Send
      </button>
      {open ? (
        <SendPodDialog
          podId={podId}
          onClose={(changed) => {
            setOpen(false);
            if (changed) onChanged();
          }}
        />
      ) : null}
    </>
  );
}
