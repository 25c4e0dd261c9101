import { HiringSettingsPage } from "@/hiring/settings-page";

export default function Page() {
  return <HiringSettingsPage />;
}
