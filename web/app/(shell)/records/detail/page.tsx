import { Suspense } from "react";
import { RecordDetailPage } from "@/units/records-detail-page";

// The page reads the record's id from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <RecordDetailPage />
    </Suspense>
  );
}
