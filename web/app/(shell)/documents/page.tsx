import { Suspense } from "react";
import { DocumentsPage } from "@/documents/documents-page";

// The page reads its filters from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <DocumentsPage />
    </Suspense>
  );
}
