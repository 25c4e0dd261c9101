import { SignupConfirmPage } from "@/portals/signup-confirm-page";

export default function Page() {
  return <SignupConfirmPage />;
}
