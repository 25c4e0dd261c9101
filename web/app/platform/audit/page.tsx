import { Suspense } from "react";
import { AuditPage } from "@/portals/audit-page";

// The page reads the carrier it is narrowed to from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <AuditPage />
    </Suspense>
  );
}
