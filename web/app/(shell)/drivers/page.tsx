import { Suspense } from "react";
import { DriversPage } from "@/drivers/drivers-page";

// The page reads ?folder= from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <DriversPage />
    </Suspense>
  );
}
