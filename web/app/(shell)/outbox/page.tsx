import { Suspense } from "react";
import { OutboxPage } from "@/outbox/outbox-page";

// The page reads the address's query, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <OutboxPage />
    </Suspense>
  );
}
