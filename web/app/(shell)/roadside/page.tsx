import { Suspense } from "react";
import { RoadsidePage } from "@/roadside/roadside-page";

// The report or document to open comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <RoadsidePage />
    </Suspense>
  );
}
