import { Suspense } from "react";
import { PodPage } from "@/pods/pod-page";

// The POD comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <PodPage />
    </Suspense>
  );
}
