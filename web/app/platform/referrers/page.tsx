import { ReferrersPage } from "@/portals/referrers-page";

export default function Page() {
  return <ReferrersPage />;
}
