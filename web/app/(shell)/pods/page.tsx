import { Suspense } from "react";
import { PodsPage } from "@/pods/pods-page";

// The page reads its filters from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <PodsPage />
    </Suspense>
  );
}
