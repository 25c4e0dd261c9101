import { Suspense } from "react";
import { MessageDetailPage } from "@/messages/message-detail-page";

// The page reads the address's query, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <MessageDetailPage />
    </Suspense>
  );
}
