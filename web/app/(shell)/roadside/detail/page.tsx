import { Suspense } from "react";
import { InspectionPage } from "@/roadside/inspection-page";

// The inspection comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <InspectionPage />
    </Suspense>
  );
}
