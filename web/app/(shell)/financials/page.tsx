import { FinancialsPage } from "@/financials/financials-page";

export default function Page() {
  return <FinancialsPage />;
}
