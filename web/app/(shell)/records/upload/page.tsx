import { UploadInvoicesPage } from "@/units/receipts-upload-page";

export default function Page() {
  return <UploadInvoicesPage />;
}
