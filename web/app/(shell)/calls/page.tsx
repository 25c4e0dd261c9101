import { Suspense } from "react";
import { CallsPage } from "@/outbox/calls-page";

// The page reads the address's query, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <CallsPage />
    </Suspense>
  );
}
