import { Suspense } from "react";
import { HiringPage } from "@/hiring/hiring-page";

// Another page's link fills the new-candidate form from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <HiringPage />
    </Suspense>
  );
}
