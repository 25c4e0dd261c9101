import { ReferLandingPage } from "@/portals/refer-landing-page";

export default function Page() {
  return <ReferLandingPage />;
}
