import { GeneratePage } from "@/company/generate-page";

export default function Page() {
  return <GeneratePage />;
}
