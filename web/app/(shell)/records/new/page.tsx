import { NewReceiptPage } from "@/units/receipts-new-page";

export default function Page() {
  return <NewReceiptPage />;
}
