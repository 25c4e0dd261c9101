import { CompanyPage } from "@/company/company-page";

export default function Page() {
  return <CompanyPage />;
}
