import { Suspense } from "react";
import { DriverFilePage } from "@/drivers/driver-file-page";

// The page reads the driver's id from the address, which exists only in the browser.
export default function Page() {
  return (
    <Suspense>
      <DriverFilePage />
    </Suspense>
  );
}
