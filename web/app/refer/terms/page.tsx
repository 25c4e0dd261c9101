import { ReferTermsPage } from "@/portals/refer-terms-page";

export default function Page() {
  return <ReferTermsPage />;
}
