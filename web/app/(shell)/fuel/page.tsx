import { Suspense } from "react";
import { FuelPage } from "@/fuel/fuel-page";

// The page reads ?tab=, ?purchase= and ?park= from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <FuelPage />
    </Suspense>
  );
}
