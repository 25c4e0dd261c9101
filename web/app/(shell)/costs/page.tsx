import { CostsPage } from "@/units/costs-page";

export default function Page() {
  return <CostsPage />;
}
