import { Suspense } from "react";
import { ApplicationPage } from "@/hiring/application-page";

// The application comes from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <ApplicationPage />
    </Suspense>
  );
}
