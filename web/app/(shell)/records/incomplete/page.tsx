import { UnfinishedReceiptsPage } from "@/units/receipts-incomplete-page";

export default function Page() {
  return <UnfinishedReceiptsPage />;
}
