import { Suspense } from "react";
import { ContactDetailPage } from "@/outbox/contact-detail-page";

// The page reads the address's query, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <ContactDetailPage />
    </Suspense>
  );
}
