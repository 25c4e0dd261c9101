import { TemplatesPage } from "@/documents/templates-page";

export default function Page() {
  return <TemplatesPage />;
}
