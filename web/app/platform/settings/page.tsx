import { ProgrammeSettingsPage } from "@/portals/programme-settings-page";

export default function Page() {
  return <ProgrammeSettingsPage />;
}
