import { ReferralsPage } from "@/portals/referrals-page";

export default function Page() {
  return <ReferralsPage />;
}
