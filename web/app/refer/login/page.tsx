import { ReferLoginPage } from "@/portals/refer-login-page";

export default function Page() {
  return <ReferLoginPage />;
}
