import { Suspense } from "react";
import { UnitDetailPage } from "@/units/unit-detail-page";

// The page reads the unit's id or number from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <UnitDetailPage />
    </Suspense>
  );
}
