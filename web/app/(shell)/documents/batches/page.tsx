import { BatchesPage } from "@/documents/batches-page";

export default function Page() {
  return <BatchesPage />;
}
