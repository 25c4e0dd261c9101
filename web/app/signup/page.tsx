import { SignupPage } from "@/portals/signup-page";

export default function Page() {
  return <SignupPage />;
}
