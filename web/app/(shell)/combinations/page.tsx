import { CombinationsPage } from "@/units/combinations-page";

export default function Page() {
  return <CombinationsPage />;
}
