import { ReferPanelPage } from "@/portals/refer-panel-page";

export default function Page() {
  return <ReferPanelPage />;
}
