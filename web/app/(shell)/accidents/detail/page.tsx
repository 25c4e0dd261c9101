import { Suspense } from "react";
import { AccidentPage } from "@/safety/accident-page";

// The record comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <AccidentPage />
    </Suspense>
  );
}
