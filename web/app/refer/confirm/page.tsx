import { ReferConfirmPage } from "@/portals/refer-confirm-page";

export default function Page() {
  return <ReferConfirmPage />;
}
