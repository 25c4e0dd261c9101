import { PaperFormsPage } from "@/hiring/paper-forms-page";

export default function Page() {
  return <PaperFormsPage />;
}
