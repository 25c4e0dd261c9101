import { ReferForgotPage } from "@/portals/refer-forgot-page";

export default function Page() {
  return <ReferForgotPage />;
}
