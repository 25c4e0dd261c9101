import { UploadPage } from "@/documents/upload-page";

export default function Page() {
  return <UploadPage />;
}
