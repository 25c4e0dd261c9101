import { ReferSignupPage } from "@/portals/refer-signup-page";

export default function Page() {
  return <ReferSignupPage />;
}
