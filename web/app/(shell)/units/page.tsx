import { Suspense } from "react";
import { UnitsPage } from "@/units/units-page";

// The page reads ?kind= and ?edit= from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <UnitsPage />
    </Suspense>
  );
}
