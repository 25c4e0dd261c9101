import { MyDocumentsPage } from "@/documents/my-documents-page";

export default function Page() {
  return <MyDocumentsPage />;
}
