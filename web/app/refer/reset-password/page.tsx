import { ReferResetPage } from "@/portals/refer-reset-page";

export default function Page() {
  return <ReferResetPage />;
}
