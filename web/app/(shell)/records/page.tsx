import { Suspense } from "react";
import { RecordsListPage } from "@/units/records-list-page";

// The page reads its filters from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <RecordsListPage />
    </Suspense>
  );
}
