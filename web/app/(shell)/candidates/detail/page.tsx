import { Suspense } from "react";
import { CandidatePage } from "@/hiring/candidate-page";

// The candidate comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <CandidatePage />
    </Suspense>
  );
}
