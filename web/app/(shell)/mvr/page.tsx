import { Suspense } from "react";
import { MvrPage } from "@/hiring/mvr-page";

// The page reads the order to bring into view from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <MvrPage />
    </Suspense>
  );
}
