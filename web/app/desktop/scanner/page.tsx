import type { Metadata } from "next";
import { ScannedFilesPage } from "@/scan/scanned-files-page";

export const metadata: Metadata = { title: "Scanned files on this computer" };

export default function Page() {
  return <ScannedFilesPage />;
}
