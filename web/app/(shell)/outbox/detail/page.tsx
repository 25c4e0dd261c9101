import { Suspense } from "react";
import { OutboxDetailPage } from "@/outbox/outbox-detail-page";

// The page reads the address's query, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <OutboxDetailPage />
    </Suspense>
  );
}
